// The sample file of zeldic-lookup on Windows. The program's folder may hold letters of any
// script, so its path is read through the wide API; the narrow calls would give it in the code
// page, with a letter that the page lacks replaced.
#include "SampleFile.h"

#include <filesystem>

#include <windows.h>

namespace
{
// The program's own file, however long; empty when the system does not tell it.
std::wstring ProgramFile()
{
    std::wstring file(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (length == 0)
            return {};
        if (length < file.size())
        {
            file.resize(length);
            return file;
        }
        file.resize(file.size() * 2);
    }
}

// name in the process's code page, as the library takes it; false when the page lacks one of its
// letters, which narrow then holds replaced.
bool Narrow(const std::wstring& name, std::string& narrow)
{
    // The UTF-8 code page spells every letter, and takes no question about a lacking one.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL lacking = FALSE;
    BOOL* const ask = utf8 ? nullptr : &lacking;
    const int wideLength = static_cast<int>(name.size());
    const int length = WideCharToMultiByte(CP_ACP, flags, name.data(), wideLength, nullptr, 0, nullptr, ask);
    narrow.assign(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    return length > 0 &&
           WideCharToMultiByte(CP_ACP, flags, name.data(), wideLength, narrow.data(), length, nullptr, ask) == length &&
           !lacking;
}

// The short (8.3) name of an existing file, in letters that every code page has where the volume
// keeps short names; empty when it has none.
std::wstring ShortName(const std::wstring& name)
{
    std::wstring shortName(GetShortPathNameW(name.c_str(), nullptr, 0), L'\0');
    const DWORD length = GetShortPathNameW(name.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
    if (length == 0 || length >= shortName.size())
        return {};
    shortName.resize(length);
    return shortName;
}
} // namespace

std::string SampleFile(const char* argv0)
{
    const std::wstring program = ProgramFile();
    if (program.empty())
        return (std::filesystem::path(argv0).parent_path() / ZELDIC_SAMPLE_FROM_PROGRAM).lexically_normal().string();
    const std::wstring sample =
        (std::filesystem::path(program).parent_path() / ZELDIC_SAMPLE_FROM_PROGRAM).lexically_normal().wstring();
    std::string narrow;
    if (Narrow(sample, narrow))
        return narrow;
    // Failing that, the name with its lacking letters replaced, which the dictionary then reports
    // it cannot open.
    std::string shortNarrow;
    return Narrow(ShortName(sample), shortNarrow) ? shortNarrow : narrow;
}
