// Base library string: an immutable narrow string built from a NUL-terminated text.
//
// The library calls only what the maker documents: the constructor, GetLengthInChar and the
// destructor, each exported by the base library. What it still assumes of the maker's class is
// its size (and alignment): a name's string lives on the caller's stack for one call, so the
// caller reserves the storage that the maker's constructor fills. The fields below are the
// stand-in's own; nothing of the library reads them.
#pragma once

#include "VELLIBExport.h"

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
    // wrapped: a long text must not look empty or negative. Out of line: the maker's class
    // answers it, whose fields are not the caller's to read.
    int GetLengthInChar() const noexcept;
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
