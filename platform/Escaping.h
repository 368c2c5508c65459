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

// How one byte is shown: control bytes, and the bytes in alsoEscaped, as \xNN. A quoted name
// escapes its quotes and backslashes, while a file name keeps them, so that Windows paths read
// as typed. Needs no memory: the text is built in shown.
inline std::string_view Byte(char c, std::string_view alsoEscaped, char (&shown)[4])
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || alsoEscaped.find(c) != std::string_view::npos)
        return Hex(c, shown);
    shown[0] = c;
    return {shown, 1};
}

// What follows a text cut short.
inline constexpr std::string_view kCut = "...";

// The first limit bytes of text, each shown as Byte shows it, and kCut after them when text is
// longer.
inline std::string Text(std::string_view text, std::string_view alsoEscaped, std::size_t limit = std::string_view::npos)
{
    std::string shown;
    for (const char c : text.substr(0, limit))
    {
        char byte[4];
        shown += Byte(c, alsoEscaped, byte);
    }
    if (text.size() > limit)
        shown += kCut;
    return shown;
}
} // namespace escaping
