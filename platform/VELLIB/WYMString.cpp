// Base library string.
#include "WYMString.h"

#include <cstdlib>
#include <cstring>

WYMString::WYMString(const char* iText) noexcept : mText(mInline)
{
    const char* text = iText ? iText : "";
    const std::size_t length = std::strlen(text);
    if (length > kInlineCapacity)
    {
        // Out of memory leaves the string empty rather than throwing out of a constructor
        // that callers treat as infallible.
        mText = static_cast<char*>(std::malloc(length + 1));
        if (!mText)
        {
            mText = mInline;
            return;
        }
    }
    std::memcpy(mText, text, length + 1);
    mLength = length;
}

WYMString::~WYMString()
{
    if (mText != mInline)
        std::free(mText);
}

const char* WYMString::GetText() const noexcept
{
    return mText;
}
