// What Windows takes a name for, on every system: devices, pipes and mailslots however spelled,
// and the names that merely resemble them.
#include "files/WindowsNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using qtxidic_stand_in::ClassifyWindowsName;
using qtxidic_stand_in::WindowsName;

struct NameCase
{
    const char* name;
    WindowsName expected;
};

// The names by what Windows takes them for.
struct NameGroup
{
    WindowsName expected;
    std::vector<const char*> names;
};

const NameGroup kGroups[] = {
    // Files, also with names that resemble a device's or a pipe's.
    {WindowsName::MayBeAFile,
     {"parts.pkg", R"(C:\dir\parts.pkg)", "CONSOLE.pkg", "COM10", "COM0", "NULL.txt", "com", "file.pkg:NUL",
      R"(pipe\x)", R"(C:\pipe\x)", R"(\pipe\x)", R"(\\server\share\pipe\x)", R"(\\server\pipes\x)",
      R"(\\.\C:\dir\parts.pkg)", R"(\\?\C:\dir\parts.pkg)", R"(\\?\C:\)", R"(\\?\UNC\server\share\parts.pkg)",
      R"(\\server)"}},
    // Devices, in any directory, with any extension, blanks before it and a colon after it.
    {WindowsName::Device,
     {"NUL", "nul.pkg", "CON .pkg", "nul   .txt", "AUX ", "Com9.pkg", "lpt1.x.y", "CON:", "nul.txt:", "C:NUL",
      R"(C:\dir\conin$.txt)", "dir/CONOUT$", R"(\\.\C:)", R"(\\.\PhysicalDrive0)", R"(\\?\GLOBALROOT\Device\Null)"}},
    // Named pipes and mailslots, however spelled.
    {WindowsName::PipeOrMailslot,
     {R"(\\.\pipe\x)", "//./pipe/x", R"(\\?\pipe\x)", R"(\\.\PIPE\x)", R"(/\.//Pipe\\x)", R"(\??\pipe\x)",
      R"(\\server\pipe\x)", R"(\\?\UNC\server\pipe\x)", R"(\\.\GLOBALROOT\Device\NamedPipe\x)", R"(\\.\mailslot\x)",
      "//./MailSlot/x", R"(\\*\mailslot\x)"}},
};

// A row a name, in the order above, which numbers the tests.
std::vector<NameCase> Names()
{
    std::vector<NameCase> rows;
    for (const NameGroup& group : kGroups)
        for (const char* name : group.names)
            rows.push_back({name, group.expected});
    return rows;
}

void PrintTo(const NameCase& row, std::ostream* out)
{
    *out << row.name;
}

class WindowsNameTest : public testing::TestWithParam<NameCase>
{
};

// Narrow and wide: the system reads the wide name.
TEST_P(WindowsNameTest, IsTakenForWhatWindowsTakesItFor)
{
    const NameCase& row = GetParam();
    const std::string narrow = row.name;
    EXPECT_EQ(ClassifyWindowsName(std::string_view(narrow)), row.expected);
    const std::u16string wide(narrow.begin(), narrow.end());
    EXPECT_EQ(ClassifyWindowsName(std::u16string_view(wide)), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Spellings, WindowsNameTest, testing::ValuesIn(Names()),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::to_string(info.index); });

// Superscript digits make ports too, in the wide names that can spell them.
TEST(WindowsNamesTest, SuperscriptDigitsMakePorts)
{
    EXPECT_EQ(ClassifyWindowsName(std::u16string_view(u"COM\u00B9.pkg")), WindowsName::Device);
    EXPECT_EQ(ClassifyWindowsName(std::u16string_view(u"lpt\u00B3")), WindowsName::Device);
    EXPECT_EQ(ClassifyWindowsName(std::u16string_view(u"COM\u2074")), WindowsName::MayBeAFile);
    // In a narrow name the byte of a superscript digit is part of another character.
    EXPECT_EQ(ClassifyWindowsName(std::string_view("COM\xB9")), WindowsName::MayBeAFile);
}

// A character of a multibyte code page that ends in the byte of a backslash is no separator,
// once the name is read as the system reads it.
TEST(WindowsNamesTest, AMultibyteCharacterEndingInABackslashIsNoSeparator)
{
    // U+8868 and U+80FD, each ending in 0x5C in code page 932.
    const std::u16string files[] = {u"\u8868CON.pkg", u"\u80FDNUL.pkg", u"dir\\\u8868AUX"};
    for (const std::u16string& file : files)
        EXPECT_EQ(ClassifyWindowsName(std::u16string_view(file)), WindowsName::MayBeAFile);
#ifdef _WIN32
    constexpr unsigned kShiftJis = 932;
    for (const char* file : {"\x95\x5C"
                             "CON.pkg",
                             "\x94\x5C"
                             "NUL.pkg"})
        EXPECT_EQ(qtxidic_stand_in::ClassifyNarrowName(file, kShiftJis), WindowsName::MayBeAFile) << file;
    EXPECT_EQ(qtxidic_stand_in::ClassifyNarrowName("\x95\x5C\\CON .pkg", kShiftJis), WindowsName::Device);
#endif
}
} // namespace
