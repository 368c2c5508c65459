// Base library string.
#include "WYMString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
template <class Word>
void CopyWord(char*& to, const char*& from)
{
    Word word;
    std::memcpy(&word, from, sizeof(Word));
    std::memcpy(to, &word, sizeof(Word));
    to += sizeof(Word);
    from += sizeof(Word);
}

// Copies 1 to 16 bytes in at most four loads and stores of falling sizes, none overlapping: a
// call of memcpy took longer to copy a short name, and stores that overlap would keep the
// look-up that hashes the name at once from reading its words straight from them.
void CopyShort(char* to, const char* from, std::size_t size)
{
    if (size & 16)
    {
        CopyWord<std::uint64_t>(to, from);
        CopyWord<std::uint64_t>(to, from);
        return;
    }
    if (size & 8)
        CopyWord<std::uint64_t>(to, from);
    if (size & 4)
        CopyWord<std::uint32_t>(to, from);
    if (size & 2)
        CopyWord<std::uint16_t>(to, from);
    if (size & 1)
        *to = *from;
}

// Out of line, so that the destructor of an inline text makes no call and, on i686, finds no GOT.
[[gnu::noinline]] void FreeText(char* text)
{
    std::free(text);
}
} // namespace

WYMString::WYMString(const char* iText) noexcept : mText(mInline)
{
    const char* text = iText ? iText : "";
    const std::size_t length = std::strlen(text);
    if (length <= kInlineCapacity)
    {
        CopyShort(mInline, text, length + 1);
        mLength = length;
        return;
    }
    // Out of memory leaves the string empty rather than throwing out of a constructor that
    // callers treat as infallible.
    char* const copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy)
    {
        mInline[0] = '\0';
        return;
    }
    std::memcpy(copy, text, length + 1);
    mText = copy;
    mLength = length;
}

WYMString::~WYMString()
{
    if (mText != mInline)
        FreeText(mText);
}

const char* WYMString::GetText() const noexcept
{
    return mText;
}
