// A plug-in whose DllMain asks the dictionary for a package as the process exits, as a host's
// plug-in may that saves or closes its work there, after the exit has ended the host's loading
// threads at a moment that the plug-in arranged: each stopped by the dictionary's seam, which
// this module reaches as it links the dictionary's own library.
#include "ComPtr.h"
#include "LockSeam.h"
#include "Manager.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>

namespace
{
using qtxidic_stand_in::Manager;
using qtxidic_stand_in::lock_seam::Lock;
using qtxidic_stand_in::lock_seam::Moment;

// Enough that a thread signalled at its first element is still loading when the process exits.
constexpr int kElements = 20000;

std::string gBig;
std::string gOther;

// What a loading thread does at the first lock of that kind that it takes.
enum class AtLock
{
    kNothing,
    kSignal, // says so, and goes on
    kStop    // says so, and stops there for good
};

struct Loader
{
    const std::string* file;
    Lock lock;
    AtLock action;
    HANDLE reached;
};

thread_local Loader* tLoader = nullptr;

void AtSeam(Lock lock, Moment moment)
{
    Loader* const loader = tLoader;
    if (moment != Moment::kTaken || !loader || loader->action == AtLock::kNothing || lock != loader->lock)
        return;
    const AtLock action = loader->action;
    loader->action = AtLock::kNothing;
    SetEvent(loader->reached);
    if (action == AtLock::kStop)
        WaitForSingleObject(CreateEventW(nullptr, TRUE, FALSE, nullptr), INFINITE);
}

HRESULT Load(const std::string& file)
{
    return Manager::Instance().LoadPackage(WYMString(file.c_str()), QTXIDicMgr::kLoadMode);
}

// As the library's GetPackage asks: the package first, the file only when it is not found.
bool Find(const char* name, const std::string& file)
{
    ComPtr<QTXIDicPackage> package;
    if (SUCCEEDED(Manager::Instance().FindPackage(WYMString(name), package.put())))
        return true;
    return SUCCEEDED(Load(file)) && SUCCEEDED(Manager::Instance().FindPackage(WYMString(name), package.put()));
}

DWORD WINAPI LoadOnThread(LPVOID argument)
{
    tLoader = static_cast<Loader*>(argument);
    Load(*tLoader->file);
    return 0;
}

// A thread that loads file, and has reached the lock, when asked to, as it returns.
HANDLE StartLoader(Loader& loader)
{
    loader.reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE thread = CreateThread(nullptr, 0, LoadOnThread, &loader, 0, nullptr);
    if (loader.action != AtLock::kNothing)
        WaitForSingleObject(loader.reached, INFINITE);
    return thread;
}

void Write(const std::string& file, const char* package)
{
    std::ofstream out(file, std::ios::binary);
    out << "package " << package << "\n";
    for (int i = 0; i < kElements; ++i)
        out << "element e" << i << "\n";
}

// Past the C runtime, whose streams the process's exit has already flushed and may have closed.
void Say(const char* line)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
}

Loader gLoaders[2];

bool Is(const char* row, const char* name)
{
    return std::strcmp(row, name) == 0;
}

// The lock of a row named after it, with the prefix before.
bool LockOf(const char* row, const char* prefix, Lock& lock)
{
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(row, prefix, length) != 0)
        return false;
    const char* const name = row + length;
    for (const auto& [text, value] :
         {std::pair{"loading", Lock::kLoading}, {"line-pool", Lock::kLinePool}, {"publishing", Lock::kPublishing}})
        if (std::strcmp(name, text) == 0)
        {
            lock = value;
            return true;
        }
    return false;
}
} // namespace

// Brings the process to the moment that row names, from which it then exits; 2 for a row
// unknown. The file asked for at exit is the first loader's, whose package is Big.
extern "C" __declspec(dllexport) int ReachMoment(const char* row)
{
    char directory[MAX_PATH];
    GetTempPathA(sizeof directory, directory);
    const std::string stem = std::string(directory) + "zeldic-exit-" + std::to_string(GetCurrentProcessId());
    gBig = stem + "-big.pkg";
    gOther = stem + "-other.pkg";
    Write(gBig, "Big");
    Write(gOther, "Other");
    qtxidic_stand_in::lock_seam::gHook.store(AtSeam);

    Lock lock = Lock::kLoading;
    if (Is(row, "before"))
        return 0;
    if (Is(row, "after"))
    {
        gLoaders[0] = {&gBig, Lock::kLoading, AtLock::kNothing, nullptr};
        WaitForSingleObject(StartLoader(gLoaders[0]), INFINITE);
        return 0;
    }
    if (LockOf(row, "stopped-at-", lock) || LockOf(row, "killed-at-", lock))
    {
        gLoaders[0] = {&gBig, lock, AtLock::kStop, nullptr};
        const HANDLE thread = StartLoader(gLoaders[0]);
        if (row[0] == 'k')
        {
            TerminateThread(thread, 1);
            WaitForSingleObject(thread, INFINITE);
        }
        return 0;
    }
    if (Is(row, "two-files-stopped"))
    {
        gLoaders[0] = {&gBig, Lock::kLinePool, AtLock::kStop, nullptr};
        gLoaders[1] = {&gOther, Lock::kLoading, AtLock::kStop, nullptr};
    }
    else if (Is(row, "one-file-stopped-one-waiting"))
    {
        gLoaders[0] = {&gBig, Lock::kLinePool, AtLock::kStop, nullptr};
        gLoaders[1] = {&gBig, Lock::kLoading, AtLock::kSignal, nullptr};
    }
    else if (Is(row, "amid-one-load"))
        gLoaders[0] = {&gBig, Lock::kLinePool, AtLock::kSignal, nullptr};
    else if (Is(row, "amid-two-loads"))
    {
        gLoaders[0] = {&gBig, Lock::kLinePool, AtLock::kSignal, nullptr};
        gLoaders[1] = {&gOther, Lock::kLinePool, AtLock::kSignal, nullptr};
    }
    else
        return 2;
    for (Loader& loader : gLoaders)
        if (loader.file)
            StartLoader(loader);
    return 0;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID exiting)
{
    if (reason == DLL_PROCESS_DETACH && exiting && !gBig.empty())
    {
        Say(Find("Big", gBig) ? "found at exit\r\n" : "not found at exit\r\n");
        DeleteFileA(gBig.c_str());
        DeleteFileA(gOther.c_str());
    }
    return TRUE;
}
