// The thread that reads a file for others, as those who wait for its load may ask after it.
#pragma once

namespace qtxidic_stand_in
{
// On Windows a thread may end without unwinding, so without ending its load: the exit of the
// process ends every other thread at once, before DLLs are told of it, and a DLL may then ask
// for the same file. On Linux such a thread unwinds (cancellation) or is not in the process any
// more (fork), which the manager sees to otherwise. Each system's source makes it.
class LoadingThread
{
public:
    // The calling thread.
    LoadingThread();
    // Closes the handle on Windows, so not trivial there.
    ~LoadingThread(); // NOLINT(performance-trivially-destructible)

    LoadingThread(const LoadingThread&) = delete;
    LoadingThread& operator=(const LoadingThread&) = delete;

    // Whether the thread has ended.
    bool HasEnded() const;

private:
    void* mThread = nullptr; // a handle of the thread, where the system needs one
};
} // namespace qtxidic_stand_in
