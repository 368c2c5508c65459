// Base library string.
#include "WYMString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
template <class Word>
void CopyWords(char* to, const char* from, std::size_t size)
{
    Word first;
    Word last;
    std::memcpy(&first, from, sizeof(Word));
    std::memcpy(&last, from + size - sizeof(Word), sizeof(Word));
    std::memcpy(to, &first, sizeof(Word));
    std::memcpy(to + size - sizeof(Word), &last, sizeof(Word));
}

// Copies 1 to 16 bytes in two pairs of loads and stores that may overlap: nearly every text is a
// short name, which a call of memcpy took longer to copy than this.
void CopyShort(char* to, const char* from, std::size_t size)
{
    if (size >= 8)
        CopyWords<std::uint64_t>(to, from, size);
    else if (size >= 4)
        CopyWords<std::uint32_t>(to, from, size);
    else if (size >= 2)
        CopyWords<std::uint16_t>(to, from, size);
    else
        to[0] = from[0];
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

// GCC emits an inline member only where it is used: this makes it emit GetText out of line.
extern const auto kWYMStringGetText = &WYMString::GetText;
