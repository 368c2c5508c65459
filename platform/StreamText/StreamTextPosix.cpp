// Wide streams as the C library marks them: by their orientation.
#include "StreamText.h"

#include <cwchar>

namespace stream_text
{
bool TakesWide(std::FILE* stream)
{
    // A mode of 0 only asks.
    return std::fwide(stream, 0) > 0;
}

void LockStream(std::FILE* stream)
{
    flockfile(stream);
}

void UnlockStream(std::FILE* stream)
{
    funlockfile(stream);
}
} // namespace stream_text
