// A caller whose standard output and standard error take wide characters, set up in the way its
// argument names. Between two lines of its own it has the library report twice and the
// dictionary write a diagnostic.
#include "ZelDicMacroServices.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace
{
// Sets both streams up as way says and writes the first line; false for an unknown way. Says
// whether the caller's own lines are wide.
bool Begin(const char* way, bool* wide)
{
    *wide = true;
    if (std::strcmp(way, "fwide") == 0)
    {
        std::fwide(stdout, 1);
        std::fwide(stderr, 1);
        std::fputws(L"caller\n", stdout);
        std::fputws(L"caller\n", stderr);
        return true;
    }
    if (std::strcmp(way, "wcout") == 0)
    {
        std::wcout << L"caller\n" << std::flush;
        std::wcerr << L"caller\n";
        return true;
    }
    if (std::strcmp(way, "wprintf") == 0)
    {
        std::wprintf(L"%ls\n", L"caller");
        std::fwprintf(stderr, L"%ls\n", L"caller");
        return true;
    }
#ifdef _WIN32
    // Bytes as they are, as before: the library's line and the caller's own alike.
    if (std::strcmp(way, "binary") == 0)
    {
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
        std::fputs("caller\n", stdout);
        std::fputs("caller\n", stderr);
        *wide = false;
        return true;
    }
    struct Mode
    {
        const char* name;
        int mode;
    };
    for (const Mode& text : {Mode{"u16text", _O_U16TEXT}, Mode{"u8text", _O_U8TEXT}, Mode{"wtext", _O_WTEXT}})
    {
        if (std::strcmp(way, text.name) != 0)
            continue;
        _setmode(_fileno(stdout), text.mode);
        _setmode(_fileno(stderr), text.mode);
        std::fputws(L"caller\n", stdout);
        std::fputws(L"caller\n", stderr);
        return true;
    }
#endif
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    bool wide = true;
    if (argc != 2 || !Begin(argv[1], &wide))
        return 2;
    ZelDicMacroServices::GetPackage("Mechanical", "no-such-file.pkg");
    ZelDicMacroServices::GetElement(nullptr, "Mass");
    if (wide)
        std::fputws(L"done\n", stdout);
    else
        std::fputs("done\n", stdout);
    std::fflush(stdout);
    return 0;
}
