// What Windows takes a name for, on every system: devices, pipes and mailslots however spelled,
// and the names that merely resemble them.
#include "WindowsNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace
{
using qtxidic_stand_in::ClassifyWindowsName;
using qtxidic_stand_in::WindowsName;

struct NameCase
{
    const char* name;
    WindowsName expected;
};

const NameCase kNames[] = {
    // Files, also with names that resemble a device's or a pipe's.
    {"parts.pkg", WindowsName::MayBeAFile},
    {R"(C:\dir\parts.pkg)", WindowsName::MayBeAFile},
    {"CONSOLE.pkg", WindowsName::MayBeAFile},
    {"COM10", WindowsName::MayBeAFile},
    {"COM0", WindowsName::MayBeAFile},
    {"NULL.txt", WindowsName::MayBeAFile},
    {"com", WindowsName::MayBeAFile},
    {"file.pkg:NUL", WindowsName::MayBeAFile},
    {R"(pipe\x)", WindowsName::MayBeAFile},
    {R"(C:\pipe\x)", WindowsName::MayBeAFile},
    {R"(\pipe\x)", WindowsName::MayBeAFile},
    {R"(\\server\share\pipe\x)", WindowsName::MayBeAFile},
    {R"(\\server\pipes\x)", WindowsName::MayBeAFile},
    {R"(\\.\C:\dir\parts.pkg)", WindowsName::MayBeAFile},
    {R"(\\?\C:\dir\parts.pkg)", WindowsName::MayBeAFile},
    {R"(\\?\C:\)", WindowsName::MayBeAFile},
    {R"(\\?\UNC\server\share\parts.pkg)", WindowsName::MayBeAFile},
    {R"(\\server)", WindowsName::MayBeAFile},
    // Devices, in any directory, with any extension, blanks before it and a colon after it.
    {"NUL", WindowsName::Device},
    {"nul.pkg", WindowsName::Device},
    {"CON .pkg", WindowsName::Device},
    {"nul   .txt", WindowsName::Device},
    {"AUX ", WindowsName::Device},
    {"Com9.pkg", WindowsName::Device},
    {"lpt1.x.y", WindowsName::Device},
    {"CON:", WindowsName::Device},
    {"nul.txt:", WindowsName::Device},
    {"C:NUL", WindowsName::Device},
    {R"(C:\dir\conin$.txt)", WindowsName::Device},
    {"dir/CONOUT$", WindowsName::Device},
    {R"(\\.\C:)", WindowsName::Device},
    {R"(\\.\PhysicalDrive0)", WindowsName::Device},
    {R"(\\?\GLOBALROOT\Device\Null)", WindowsName::Device},
    // Named pipes and mailslots, however spelled.
    {R"(\\.\pipe\x)", WindowsName::PipeOrMailslot},
    {"//./pipe/x", WindowsName::PipeOrMailslot},
    {R"(\\?\pipe\x)", WindowsName::PipeOrMailslot},
    {R"(\\.\PIPE\x)", WindowsName::PipeOrMailslot},
    {R"(/\.//Pipe\\x)", WindowsName::PipeOrMailslot},
    {R"(\??\pipe\x)", WindowsName::PipeOrMailslot},
    {R"(\\server\pipe\x)", WindowsName::PipeOrMailslot},
    {R"(\\?\UNC\server\pipe\x)", WindowsName::PipeOrMailslot},
    {R"(\\.\GLOBALROOT\Device\NamedPipe\x)", WindowsName::PipeOrMailslot},
    {R"(\\.\mailslot\x)", WindowsName::PipeOrMailslot},
    {"//./MailSlot/x", WindowsName::PipeOrMailslot},
    {R"(\\*\mailslot\x)", WindowsName::PipeOrMailslot},
};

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

INSTANTIATE_TEST_SUITE_P(Spellings, WindowsNameTest, testing::ValuesIn(kNames),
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
