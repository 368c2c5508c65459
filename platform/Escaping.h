// Text as the dictionary's diagnostics show it: no byte can move a terminal's cursor or rewrite
// its screen. Shared by the stand-in's diagnostics and the example caller, which show names alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace escaping
{
// One byte as \xNN, whatever it is, built in shown.
inline std::string_view Hex(char c, char (&shown)[4])
{
    static constexpr char kHex[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    shown[0] = '\\';
    shown[1] = 'x';
    shown[2] = kHex[byte >> 4];
    shown[3] = kHex[byte & 0xF];
    return {shown, 4};
}

// Whether the byte at text[at] is one of a C1 control character written in UTF-8 (U+0080 to
// U+009F, the bytes C2 80 to C2 9F), which a terminal may act on as on any control: U+009B is
// CSI, the start of a sequence. Every other character of UTF-8 is shown as it is.
inline bool InC1Control(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto secondOfC1 = [&](std::size_t i) { return i < text.size() && byte(i) >= 0x80 && byte(i) <= 0x9F; };
    if (byte(at) == 0xC2)
        return secondOfC1(at + 1);
    return secondOfC1(at) && at > 0 && byte(at - 1) == 0xC2;
}

// How the byte text[at] is shown: control bytes, those of C1 controls, and the bytes in
// alsoEscaped, as \xNN. A quoted name escapes its quotes and backslashes, while a file name
// keeps them, so that Windows paths read as typed. Needs no memory: the text is built in shown.
inline std::string_view Byte(std::string_view text, std::size_t at, std::string_view alsoEscaped, char (&shown)[4])
{
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || InC1Control(text, at) || alsoEscaped.find(c) != std::string_view::npos)
        return Hex(c, shown);
    shown[0] = c;
    return {shown, 1};
}

// What follows a text cut short.
inline constexpr std::string_view kCut = "...";

// The first limit bytes of text, each shown as Byte shows it (a C1 control cut in two is
// escaped all the same), and kCut after them when text is longer.
inline std::string Text(std::string_view text, std::string_view alsoEscaped, std::size_t limit = std::string_view::npos)
{
    std::string shown;
    for (std::size_t at = 0; at < text.size() && at < limit; ++at)
    {
        char byte[4];
        shown += Byte(text, at, alsoEscaped, byte);
    }
    if (text.size() > limit)
        shown += kCut;
    return shown;
}
} // namespace escaping
