// Prints the version resource of each file named, as Windows reads it: the fixed numbers, the
// file type, then each string of the first translation, one "name: value" line each.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Runs each file named on the command line through one routine that copies its version resource
// into a buffer and queries that buffer for the fixed block, the translation table and then the
// strings. The pointers the queries return lie inside the buffer, so they are good only while it
// lives. A string that is absent prints an empty value and does not count as a failure; an
// unreadable fixed block or translation does, and the exit status reports it.
constexpr const wchar_t* kStrings[] = {L"CompanyName",    L"FileDescription",  L"FileVersion", L"InternalName",
                                       L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion"};

std::string Narrow(const wchar_t* text)
{
    // A length of -1 makes the size include the terminating null: "DLL" gives 4, so the string
    // gets 3 characters and the second call's null lands on its own terminator.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

std::wstring Widen(const char* text)
{
    // The arguments of main arrive in the ANSI code page, hence CP_ACP here and not UTF-8.
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(size > 0 ? size - 1 : 0, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
    return wide;
}

// Version numbers as four parts, high word first.
void PrintVersion(const char* name, DWORD high, DWORD low)
{
    // For example, high 0x00010002 and low 0x00030004 print as 1.2.3.4.
    std::printf("%s: %u.%u.%u.%u\n", name, unsigned{HIWORD(high)}, unsigned{LOWORD(high)}, unsigned{HIWORD(low)},
                unsigned{LOWORD(low)});
}

const char* FileType(DWORD type)
{
    if (type == VFT_DLL)
        return "DLL";
    if (type == VFT_APP)
        return "program";
    return "other";
}

bool PrintResource(const char* fileName)
{
    const std::wstring file = Widen(fileName);
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
    std::vector<char> resource(size);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, resource.data()))
    {
        std::printf("%s: no version resource\n", fileName);
        return false;
    }
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(resource.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return false;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    std::printf("file: %s\n", fileName);
    PrintVersion("fixed file version", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    PrintVersion("fixed product version", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    std::printf("file type: %s\n", FileType(fixed->dwFileType));

    if (!VerQueryValueW(resource.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 2 * sizeof(WORD))
        return false;
    const auto* translation = static_cast<const WORD*>(value);
    wchar_t block[64];
    for (const wchar_t* name : kStrings)
    {
        // Language 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\FileVersion; the
        // longest name makes 41 characters, within the block's 64.
        swprintf(block, sizeof block / sizeof *block, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0],
                 translation[1], name);
        const bool found = VerQueryValueW(resource.data(), block, &value, &length) && length > 0;
        std::printf("%s: %s\n", Narrow(name).c_str(), found ? Narrow(static_cast<const wchar_t*>(value)).c_str() : "");
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    bool all = argc > 1;
    // The call stands left of &&, so later files are still printed after one has failed.
    for (int i = 1; i < argc; ++i)
        all = PrintResource(argv[i]) && all;
    return all ? 0 : 1;
}
