// A host whose worker thread loads a large file while main returns: the process's exit ends
// the worker mid-load, and a plug-in then asks for the same file as it is detached.
#include "ZelDicMacroServices.h"

#include <windows.h>

#include <fstream>
#include <string>

extern "C" __declspec(dllimport) void AskAtExit(const char* fileName);

namespace
{
// Long enough to load that the worker is still at it when main returns.
constexpr int kElements = 1000000;

DWORD WINAPI LoadBig(LPVOID fileName)
{
    QTXIDicPackage* const package = ZelDicMacroServices::GetPackage("Big", static_cast<const char*>(fileName));
    if (package)
        package->Release();
    return 0;
}
} // namespace

int main()
{
    char directory[MAX_PATH];
    GetTempPathA(sizeof directory, directory);
    static const std::string file =
        std::string(directory) + "zeldic-exiting-loader-" + std::to_string(GetCurrentProcessId()) + ".pkg";
    {
        std::ofstream out(file, std::ios::binary);
        out << "package Big\n";
        for (int i = 0; i < kElements; ++i)
            out << "element e" << i << "\n";
    }
    AskAtExit(file.c_str());
    const HANDLE worker = CreateThread(nullptr, 0, LoadBig, const_cast<char*>(file.c_str()), 0, nullptr);
    Sleep(300);
    if (WaitForSingleObject(worker, 0) != WAIT_TIMEOUT)
    {
        // Done before the exit: the test shows nothing, and fails.
        return 1;
    }
    return 0;
}
