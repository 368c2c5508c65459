// Wide streams on Windows: a file in text mode, which the C runtime writes from wide characters.
#include "StreamText.h"

#include <fcntl.h>
#include <io.h>

namespace stream_text
{
bool TakesWide(std::FILE* stream)
{
    // The runtime has no call that only reads a file's mode, and _setmode cannot give back the
    // one it replaced: it answers _O_WTEXT for _O_U8TEXT too. A duplicate of the file keeps
    // whether it is text, so that one is asked, and the caller's file is left alone. In the
    // ANSI text mode, wide characters are turned back into the very bytes of the code page.
    const int duplicate = _dup(_fileno(stream));
    if (duplicate < 0)
        return false;
    const int mode = _setmode(duplicate, _O_BINARY);
    _close(duplicate);
    return mode != -1 && mode != _O_BINARY;
}

void LockStream(std::FILE* stream)
{
    _lock_file(stream);
}

void UnlockStream(std::FILE* stream)
{
    _unlock_file(stream);
}
} // namespace stream_text
