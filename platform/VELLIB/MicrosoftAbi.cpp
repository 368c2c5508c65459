// WYMString where a caller built by Microsoft's compiler meets GCC's code. Its ABI differs in two
// points: a constructor returns this, and every member of an exported class is exported, inline
// ones too, which such a caller may call rather than inline. VELLIB.def exports the entry points
// below and GCC's own members under Microsoft's names.
#include "WYMString.h"

#include <new>

// GCC's members, like Microsoft's, take this in ECX and pop their own arguments (__thiscall), so
// a member of this empty class, called on a WYMString's storage, is the constructor's entry point.
class WYMStringMicrosoftAbi
{
public:
    WYMString* Construct(const char* iText) noexcept;
};

// Flattened: where GCC's constructor is in the same translation unit, it is made here inline.
[[gnu::flatten]] WYMString* WYMStringMicrosoftAbi::Construct(const char* iText) noexcept
{
    return new (static_cast<void*>(this)) WYMString(iText);
}

// GCC emits an inline member only where it is used: this makes it emit it out of line.
extern const auto kWYMStringGetLengthInBytes = &WYMString::GetLengthInBytes;
