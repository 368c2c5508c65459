// A plug-in whose DllMain asks for a package as the process exits and detaches it, as a host's
// plug-in may that saves or closes its work there.
#include "ZelDicMacroServices.h"

#include <windows.h>

#include <string>

namespace
{
std::string fileAsked;

// Past the C runtime, whose streams the process's exit has already flushed and may have closed.
void Say(const std::string& line)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
} // namespace

// The file whose package Big the plug-in asks for at exit.
extern "C" __declspec(dllexport) void AskAtExit(const char* fileName)
{
    fileAsked = fileName;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID exiting)
{
    if (reason == DLL_PROCESS_DETACH && exiting && !fileAsked.empty())
    {
        QTXIDicPackage* const package = ZelDicMacroServices::GetPackage("Big", fileAsked.c_str());
        Say(package ? "found at exit\r\n" : "not found at exit\r\n");
        if (package)
            package->Release();
        DeleteFileA(fileAsked.c_str());
    }
    return TRUE;
}
