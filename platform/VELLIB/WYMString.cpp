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

// A long text copied to the heap, to then pointing to the copy and length set; counted is what
// the caller counted of its length. Out of memory empties the inline text that to points to and
// leaves length at 0, rather than throwing out of a constructor that callers treat as
// infallible. Out of line and called last, so that the constructor of a short text makes no
// call and finds no GOT. bench/instructions.sh: GetPackage.
[[gnu::noinline]] void CopyLong(const char* text, std::size_t counted, char*& to, std::size_t& length)
{
    const std::size_t textLength = counted + std::strlen(text + counted);
    char* const copy = static_cast<char*>(std::malloc(textLength + 1));
    if (!copy)
    {
        to[0] = '\0';
        return;
    }
    std::memcpy(copy, text, textLength + 1);
    to = copy;
    length = textLength;
}
} // namespace

WYMString::WYMString(const char* iText) noexcept : mText(mInline)
{
    if (!iText)
    {
        mInline[0] = '\0';
        return;
    }
    const std::size_t counted = TextLengthUpTo<kInlineCapacity + 1>(iText);
    if (counted <= kInlineCapacity)
    {
        mLength = counted;
        CopyShort(mInline, iText, counted + 1);
    }
    else
        CopyLong(iText, counted, mText, mLength);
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
