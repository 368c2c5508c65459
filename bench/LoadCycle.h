// A host that loads the library for each run of a macro and unloads it after (LoadCycle): the
// package file of its cycles, and what the process holds in memory meanwhile.
#pragma once

#include "LoadedLibrary.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <psapi.h>
#else
#include <malloc.h>
#include <unistd.h>
#endif

// The package file of the cycles, written for the run and removed after it.
class CycleFile
{
public:
    CycleFile()
        : mPath((std::filesystem::temp_directory_path() /
                 ("zeldic-load-cycles-" + std::to_string(CurrentProcess()) + ".pkg"))
                    .string())
    {
        std::ofstream(mPath, std::ios::binary) << "package Mechanical\nelement Mass\n";
    }
    ~CycleFile()
    {
        std::error_code ignored;
        std::filesystem::remove(mPath, ignored);
    }

    CycleFile(const CycleFile&) = delete;
    CycleFile& operator=(const CycleFile&) = delete;

    const std::string& Path() const { return mPath; }

private:
    static unsigned long CurrentProcess()
    {
#ifdef _WIN32
        return GetCurrentProcessId();
#else
        return static_cast<unsigned long>(getpid());
#endif
    }

    std::string mPath;
};

// Bytes the process holds: in use on the heap (with the allocator's own headers), resident in
// memory (the working set on Windows), and committed (Windows' commit charge; on Linux the
// address space mapped).
struct MemoryUse
{
    double heap = 0;
    double resident = 0;
    double committed = 0;
};

#ifdef _WIN32
inline double HeapInUse()
{
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    double used = 0;
    for (DWORD h = 0; h < count && h < 64; ++h)
    {
        PROCESS_HEAP_ENTRY entry{};
        HeapLock(heaps[h]);
        while (HeapWalk(heaps[h], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                used += entry.cbData + entry.cbOverhead;
        HeapUnlock(heaps[h]);
    }
    return used;
}

inline MemoryUse CurrentMemoryUse()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return {HeapInUse(), static_cast<double>(counters.WorkingSetSize), static_cast<double>(counters.PagefileUsage)};
}
#else
inline MemoryUse CurrentMemoryUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    std::size_t mapped = 0;
    std::size_t resident = 0;
    std::ifstream("/proc/self/statm") >> mapped >> resident;
    const auto page = static_cast<double>(sysconf(_SC_PAGESIZE));
    return {static_cast<double>(info.uordblks + info.hblkhd), static_cast<double>(resident) * page,
            static_cast<double>(mapped) * page};
}
#endif
