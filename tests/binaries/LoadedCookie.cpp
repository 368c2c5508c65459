// Loads each DLL named on the command line and prints the value its security cookie holds once
// loaded, as its load configuration registers the cookie: "NAME: cookie XXXXXXXX", or
// "NAME: no cookie".
#include <windows.h>
#include <cstdio>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        HMODULE module = LoadLibraryA(argv[i]);
        if (module == nullptr)
        {
            std::printf("%s: not loaded (%lu)\n", argv[i], GetLastError());
            return 1;
        }
        const auto* base = reinterpret_cast<const unsigned char*>(module);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG];
        const auto* config = reinterpret_cast<const IMAGE_LOAD_CONFIG_DIRECTORY32*>(base + directory.VirtualAddress);
        if (directory.Size == 0 || config->SecurityCookie == 0)
        {
            std::printf("%s: no cookie\n", argv[i]);
        }
        else
        {
            std::printf("%s: cookie %08lx\n", argv[i], *reinterpret_cast<const unsigned long*>(config->SecurityCookie));
        }
    }
    return 0;
}
