// Test double of the base library's string, under the base library's name.
#include "RecordingWYMString.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
WYMStringRecorder& Recorder()
{
    static WYMStringRecorder recorder;
    return recorder;
}

void Record(const char* call, const char* text)
{
    if (Recorder())
        Recorder()(call, text);
}
} // namespace

void RecordWYMStrings(WYMStringRecorder recorder)
{
    Recorder() = std::move(recorder);
}

WYMString::WYMString(const char* iText) noexcept : mText(mInline)
{
    const char* text = iText ? iText : "";
    mLength = std::strlen(text);
    if (mLength > kInlineCapacity)
        mText = static_cast<char*>(std::malloc(mLength + 1));
    if (!mText)
        std::abort(); // a test's memory, not a fault of the code under test
    std::memcpy(mText, text, mLength + 1);
    Record("WYMString", mText);
}

WYMString::~WYMString()
{
    Record("~WYMString", mText);
    if (mText != mInline)
        std::free(mText);
}

int WYMString::GetLengthInChar() const noexcept
{
    Record("GetLengthInChar", mText);
    return mLength > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(mLength);
}

const char* WYMString::GetText() const noexcept
{
    return mText;
}
