// Where a test may stop a thread inside a lock of the dictionary, to fork or exit the process
// while that lock is held.
#pragma once

#include <atomic>
#include <mutex>

// No hit takes a lock, so a hook costs hits nothing; a load pays a load and a branch for each
// lock it takes. Each module that links the stand-in has a hook of its own, unset but by tests.
namespace qtxidic_stand_in::lock_seam
{
// The dictionary's locks, in the order in which the fork handlers take them.
enum class Lock
{
    kLoading,    // the manager's
    kPublishing, // the directory's
    kLinePool    // the line pool's
};

enum class Moment
{
    kTaken,    // a thread has just taken the lock
    kForkTakes // the fork handler is about to take it
};

using Hook = void (*)(Lock, Moment);

inline std::atomic<Hook> gHook{nullptr};

inline void Reached(Lock lock, Moment moment)
{
    if (const Hook hook = gHook.load(std::memory_order_acquire))
        hook(lock, moment);
}

// Takes the lock, where a test may then stop the thread.
inline std::unique_lock<std::mutex> Take(std::mutex& mutex, Lock lock)
{
    std::unique_lock<std::mutex> held(mutex);
    Reached(lock, Moment::kTaken);
    return held;
}

// The fork handler's taking of the lock, before which a test lets its stopped thread go on.
inline void TakeForFork(std::mutex& mutex, Lock lock)
{
    Reached(lock, Moment::kForkTakes);
    mutex.lock();
}
} // namespace qtxidic_stand_in::lock_seam
