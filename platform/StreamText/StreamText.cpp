// Narrow text for a standard stream that takes wide characters.
#include "StreamText.h"

#include "Escaping.h"

#include <cwchar>

namespace stream_text
{
namespace
{
// Also given back when a thread cancelled at a write unwinds from it.
class StreamLock
{
public:
    explicit StreamLock(std::FILE* stream) : mStream(stream) { LockStream(mStream); }
    ~StreamLock() { UnlockStream(mStream); }

    StreamLock(const StreamLock&) = delete;
    StreamLock& operator=(const StreamLock&) = delete;

private:
    std::FILE* const mStream;
};
} // namespace

void WriteWide(std::FILE* stream, const char* text, std::size_t length)
{
    // Room for a report line at once; a longer text goes in pieces, still under the lock.
    constexpr std::size_t kPiece = 256;
    wchar_t piece[kPiece + 1];
    std::size_t used = 0;
    std::mbstate_t state{};
    const StreamLock locked(stream);
    for (std::size_t at = 0; at < length;)
    {
        if (used + 4 > kPiece)
        {
            piece[used] = L'\0';
            std::fputws(piece, stream);
            used = 0;
        }
        wchar_t character = 0;
        const std::size_t taken = std::mbrtowc(&character, text + at, length - at, &state);
        if (taken == 0 || taken > length - at)
        {
            // Not a character of the locale, or a NUL, which would end the wide string early.
            char shown[4];
            for (const char c : escaping::Hex(text[at], shown))
                piece[used++] = static_cast<wchar_t>(c);
            state = std::mbstate_t{};
            ++at;
            continue;
        }
        piece[used++] = character;
        at += taken;
    }
    piece[used] = L'\0';
    std::fputws(piece, stream);
}
} // namespace stream_text
