// Base library string.
#include "WYMString.h"

#include "TextLength.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// A copy of a constant size, which the compiler makes in one load and store of that size (two
// of half the size where the machine has no wider words).
template <std::size_t size>
void CopyPiece(char*& to, const char*& from)
{
    std::memcpy(to, from, size);
    to += size;
    from += size;
}

// Copies 1 to 16 bytes in at most four loads and stores of falling sizes, none overlapping: a
// call of memcpy took longer to copy a short name, and stores that overlap would keep the
// look-up that hashes the name at once from reading its words straight from them.
void CopyShort(char* to, const char* from, std::size_t size)
{
    if (size & 16)
    {
        CopyPiece<8>(to, from);
        CopyPiece<8>(to, from);
        return;
    }
    if (size & 8)
        CopyPiece<8>(to, from);
    if (size & 4)
        CopyPiece<4>(to, from);
    if (size & 2)
        CopyPiece<2>(to, from);
    if (size & 1)
        *to = *from;
}

// Out of line, so that the destructor of an inline text makes no call and, on i686, finds no GOT.
[[gnu::noinline]] void FreeText(char* text)
{
    std::free(text);
}

// A long text, of length bytes, copied to the heap: to then points to the copy. Out of memory
// empties the inline text that to points to and sets length to 0, rather than throwing out of a
// constructor that callers treat as infallible. Out of line, so that the constructor of a short
// text saves and restores only the two registers its own path needs. bench/instructions.sh:
// GetPackage.
[[gnu::noinline]] void CopyLong(const char* text, char*& to, std::size_t& length)
{
    char* const copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy)
    {
        to[0] = '\0';
        length = 0;
        return;
    }
    std::memcpy(copy, text, length + 1);
    to = copy;
}
} // namespace

WYMString::WYMString(const char* iText) noexcept : mText(mInline), mLength(TextLength(iText ? iText : ""))
{
    const char* const text = iText ? iText : "";
    if (mLength <= kInlineCapacity)
        CopyShort(mInline, text, mLength + 1);
    else
        CopyLong(text, mText, mLength);
}

WYMString::~WYMString()
{
    if (mText != mInline)
        FreeText(mText);
}

int WYMString::GetLengthInChar() const noexcept
{
    return mLength > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(mLength);
}

const char* WYMString::GetText() const noexcept
{
    return mText;
}
