// Whether the process is exiting, as a DLL told of it sees it.
#pragma once

#include <mutex>

namespace qtxidic_stand_in
{
// On Windows the exit of the process ends every other thread at once, wherever it was, before
// the DLLs are told: a lock that one of them held stays taken for good, and a load it had begun
// never ends. On Linux exit is no such state: a thread ends only unwinding (cancellation), and a
// fork leaves the other threads behind, which the fork handlers see to. Each system's source
// makes it.
bool ProcessIsExiting() noexcept;

// The lock taken, unless the process is exiting and another thread left it taken: then one
// that owns nothing.
inline std::unique_lock<std::mutex> TakeUnlessAbandoned(std::mutex& mutex)
{
    if (!ProcessIsExiting())
        return std::unique_lock<std::mutex>(mutex);
    return {mutex, std::try_to_lock};
}

// Whether no thread holds the lock; for a process that is exiting, where none can take it.
inline bool HeldByNone(std::mutex& mutex)
{
    return std::unique_lock<std::mutex>(mutex, std::try_to_lock).owns_lock();
}
} // namespace qtxidic_stand_in
