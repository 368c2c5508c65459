// Base library string: an immutable narrow string built from a NUL-terminated text.
#pragma once

#include "VELLIBExport.h"

#include <climits>
#include <cstddef>

class VELLIB_API WYMString
{
public:
    // Copies iText (null is taken as empty). Texts of up to 15 characters stay inline.
    explicit WYMString(const char* iText) noexcept;
    ~WYMString();

    WYMString(const WYMString&) = delete;
    WYMString& operator=(const WYMString&) = delete;

    // Number of narrow characters; 0 for the empty string and no other. Clamped, never
    // wrapped: a long text must not look empty or negative.
    int GetLengthInChar() const noexcept
    {
        return mLength > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(mLength);
    }
    // NUL-terminated text; it may hold no other NUL since it was built from a C string.
    const char* GetText() const noexcept;

    std::size_t GetLengthInBytes() const noexcept { return mLength; }

private:
    // An enumerator, not a static member: Microsoft's compiler would export a static member of an
    // exported class as data, and no caller needs it.
    enum : std::size_t
    {
        kInlineCapacity = 15
    };

    char* mText;
    std::size_t mLength = 0;
    char mInline[kInlineCapacity + 1];
};
