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

// Takes the lock, unless the process is exiting and another thread left it taken: false then.
inline bool TakeUnlessAbandoned(std::unique_lock<std::mutex>& lock)
{
    if (!ProcessIsExiting())
    {
        lock.lock();
        return true;
    }
    return lock.try_lock();
}
} // namespace qtxidic_stand_in
