// An event that threads of a test wait on: set once, it lets every waiter go until reset.
#pragma once

#include <condition_variable>
#include <mutex>

class Event
{
public:
    void Set()
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mSet = true;
        }
        mChanged.notify_all();
    }
    void Reset()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mSet = false;
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mSet; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mSet = false;
};
