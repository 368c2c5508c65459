// Narrow text for a standard stream that takes wide characters.
#pragma once

#include <cstddef>
#include <cstdio>

namespace stream_text
{
// Whether stream takes wide characters: it is wide-oriented (fwide), or on Windows its file is
// in a text mode, where the runtime turns wide characters into the file's own encoding. Such a
// stream loses narrow writes, or shows them as garbage.
bool TakesWide(std::FILE* stream);

// Writes length bytes of text to stream as wide characters, under the stream's lock, so that
// it reaches the stream whole as one narrow write would. Each character is converted as the
// C library's locale reads it; a byte that is no character there is shown as \xNN. Needs no
// memory, and ignores whether the writes succeed. A thread cancelled at a write unwinds from
// it, leaving the stream unlocked.
void WriteWide(std::FILE* stream, const char* text, std::size_t length);

// Held while the pieces of one text are written; each system's own.
void LockStream(std::FILE* stream);
void UnlockStream(std::FILE* stream);
} // namespace stream_text
