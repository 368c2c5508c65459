// What Windows takes a name for before any file system sees it: pure string logic, so that
// every system tests it. Names are the wide ones the system reads, of any character type.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace qtxidic_stand_in
{
enum class WindowsName
{
    MayBeAFile,
    Device,        // "NUL", "com1.pkg", "CON:", "C:\\dir\\conin$.txt", "\\\\.\\PhysicalDrive0"
    PipeOrMailslot // "\\\\.\\pipe\\x", "//server/PIPE/x", "\\\\?\\mailslot\\x"
};

namespace windows_names
{
template <class Char>
constexpr bool IsSeparator(Char c)
{
    return c == Char('\\') || c == Char('/');
}

// Whether text is word in any case of its ASCII letters.
template <class Char>
bool IsWord(std::basic_string_view<Char> text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
    {
        Char c = text[i];
        if (c >= Char('a') && c <= Char('z'))
            c = static_cast<Char>(c - Char('a') + Char('A'));
        const char w = word[i] >= 'a' && word[i] <= 'z' ? static_cast<char>(word[i] - 'a' + 'A') : word[i];
        if (c != Char(w))
            return false;
    }
    return true;
}

// The components of a path, one by one, skipping empty ones.
template <class Char>
class Components
{
public:
    explicit Components(std::basic_string_view<Char> path) : mRest(path) {}

    bool Next(std::basic_string_view<Char>& component)
    {
        while (!mRest.empty() && IsSeparator(mRest.front()))
            mRest.remove_prefix(1);
        if (mRest.empty())
            return false;
        std::size_t end = 0;
        while (end < mRest.size() && !IsSeparator(mRest[end]))
            ++end;
        component = mRest.substr(0, end);
        mRest.remove_prefix(end);
        return true;
    }

    // Whether nothing but separators follows.
    bool AtEnd() const { return mRest.empty(); }

private:
    std::basic_string_view<Char> mRest;
};

template <class Char>
bool IsPipeShare(std::basic_string_view<Char> share)
{
    return IsWord(share, "pipe") || IsWord(share, "mailslot");
}

// A path after two separators: "server\\share\\..." or, after "." or "?", a name of the
// system's device namespace.
template <class Char>
WindowsName AfterTwoSeparators(std::basic_string_view<Char> rest)
{
    Components<Char> components(rest);
    std::basic_string_view<Char> first;
    std::basic_string_view<Char> second;
    if (!components.Next(first))
        return WindowsName::MayBeAFile;
    const bool deviceNamespace = first.size() == 1 && (first[0] == Char('.') || first[0] == Char('?'));
    if (!components.Next(second))
        return WindowsName::MayBeAFile; // a server alone, or the namespace's root
    if (!deviceNamespace)
        return IsPipeShare(second) ? WindowsName::PipeOrMailslot : WindowsName::MayBeAFile;
    if (IsPipeShare(second))
        return WindowsName::PipeOrMailslot;
    std::basic_string_view<Char> third;
    if (IsWord(second, "UNC"))
    {
        // "\\\\?\\UNC\\server\\share\\..."
        return components.Next(third) && components.Next(third) && IsPipeShare(third) ? WindowsName::PipeOrMailslot
                                                                                      : WindowsName::MayBeAFile;
    }
    if (IsWord(second, "GLOBALROOT"))
    {
        // The system's own objects: "\\\\.\\GLOBALROOT\\Device\\NamedPipe\\x" and the like.
        while (components.Next(third))
            if (IsWord(third, "NamedPipe") || IsWord(third, "Mailslot") || IsPipeShare(third))
                return WindowsName::PipeOrMailslot;
        return WindowsName::Device;
    }
    // One name alone in the namespace is a device or a volume: "\\\\.\\C:", "\\\\.\\COM1".
    return components.AtEnd() && !components.Next(third) ? WindowsName::Device : WindowsName::MayBeAFile;
}

// Whether the last component names a device, which it does in any directory, with any
// extension, blanks before it and a colon after it. A colon after a file's name begins the
// name of one of its streams: "file.pkg:NUL" is a file.
template <class Char>
bool NamesADevice(std::basic_string_view<Char> path)
{
    std::size_t begin = path.size();
    while (begin > 0 && !IsSeparator(path[begin - 1]))
        --begin;
    std::basic_string_view<Char> base = path.substr(begin);
    const auto isLetter = [](Char c) {
        return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z'));
    };
    if (begin == 0 && base.size() >= 2 && base[1] == Char(':') && isLetter(base[0]))
        base.remove_prefix(2);
    std::size_t end = 0;
    while (end < base.size() && base[end] != Char('.') && base[end] != Char(':'))
        ++end;
    while (end > 0 && base[end - 1] == Char(' '))
        --end;
    base = base.substr(0, end);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (IsWord(base, device))
            return true;
    if (base.size() != 4 || !(IsWord(base.substr(0, 3), "COM") || IsWord(base.substr(0, 3), "LPT")))
        return false;
    // Superscript digits count as well, where the name has room for them.
    const auto digit = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(base[3]));
    return (digit >= '1' && digit <= '9') || (sizeof(Char) > 1 && (digit == 0xB9 || digit == 0xB2 || digit == 0xB3));
}
} // namespace windows_names

// What Windows takes path for: a path that no file system sees (a device, a pipe or a mailslot,
// however spelled) is refused before it is opened, since opening one may wait for a console,
// stir a port or take a pipe server's client place.
template <class Char>
WindowsName ClassifyWindowsName(std::basic_string_view<Char> path)
{
    using namespace windows_names;
    // "\\??\\" reaches the system's namespace as "\\\\?\\" does.
    const bool twoSeparators = path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
    const bool objectNamespace = path.size() >= 4 && IsSeparator(path[0]) && path[1] == Char('?') &&
                                 path[2] == Char('?') && IsSeparator(path[3]);
    if (twoSeparators || objectNamespace)
    {
        const WindowsName name = AfterTwoSeparators(path.substr(2));
        if (name != WindowsName::MayBeAFile)
            return name;
    }
    return NamesADevice(path) ? WindowsName::Device : WindowsName::MayBeAFile;
}

#ifdef _WIN32
// What Windows takes name for, a narrow name in codePage, as it reads it once widened: a byte
// 0x5C inside a character of a multibyte code page is no separator.
WindowsName ClassifyNarrowName(const std::string& name, unsigned codePage);
#endif
} // namespace qtxidic_stand_in
