// Narrow text written to a wide stream: every character kept, every byte that is none shown.
#include "StreamText/StreamText.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace
{
// The bytes that reach a file through a wide stream, under the C library's locale named.
std::string ThroughWideStream(const std::string& text, const char* locale)
{
    const TempFile file("out", "");
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    EXPECT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    std::FILE* const stream = std::fopen(file.Path().c_str(), "w");
#ifdef _WIN32
    // As a console program sets it up; the runtime writes the characters as UTF-8.
    _setmode(_fileno(stream), _O_U8TEXT);
#else
    std::fwide(stream, 1);
#endif
    EXPECT_TRUE(stream_text::TakesWide(stream));
    stream_text::WriteWide(stream, text.data(), text.size());
    std::fclose(stream);
    std::setlocale(LC_ALL, saved.c_str());
    // Read as text: on Windows, where the file was written in a text mode, CR LF ends a line.
    std::ifstream in(file.Path());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StreamTextTest, KeepsEveryCharacterAndShowsOtherBytes)
{
    const std::string longName(700, 'n');
    struct Case
    {
        const char* name;
        const char* locale;
        std::string text;
        std::string written;
    };
    for (const Case& row : {
             Case{"a line", "C", "file.pkg:3: no name\n", "file.pkg:3: no name\n"},
             // Longer than a piece of the conversion: the pieces join without a gap.
             Case{"a name of 700 bytes", "C", longName + ": cannot open\n", longName + ": cannot open\n"},
             // A NUL would end the wide string that is written.
             Case{"a NUL", "C", std::string("a\0b\n", 4), "a\\x00b\n"},
#ifndef _WIN32
             // Windows' C locale takes every byte for the character of its value.
             Case{"bytes that are no character", "C", "caf\xc3\xa9 \xff\n", "caf\\xc3\\xa9 \\xff\n"},
             Case{"UTF-8 in a UTF-8 locale", "C.UTF-8", "caf\xc3\xa9 \xff\n", "caf\xc3\xa9 \\xff\n"},
             // A character cut off at the end of the text.
             Case{"a cut character", "C.UTF-8", "caf\xc3", "caf\\xc3"},
#endif
         })
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ThroughWideStream(row.text, row.locale), row.written);
    }
}
} // namespace
