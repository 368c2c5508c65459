// The total rate of calls of several threads at once in a window of time. Each thread counts
// its own calls, so a thread that the machine slows down counts fewer, rather than holding up
// the others.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

// Calls between two looks at the end of the window.
constexpr std::uint64_t kCallsPerLook = 64;

// Each thread runs start(thread), then call(thread) again and again for one window; the calls
// per second over all threads together.
template <class Start, class Call>
double CallsPerSecond(int threads, std::chrono::milliseconds window, const Start& start, const Call& call)
{
    std::atomic<int> ready{0};
    std::atomic<bool> started{false};
    std::atomic<bool> stopped{false};
    std::vector<std::uint64_t> calls(static_cast<std::size_t>(threads));
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int thread = 0; thread < threads; ++thread)
    {
        workers.emplace_back([&, thread] {
            start(thread);
            ++ready;
            while (!started.load(std::memory_order_relaxed))
                std::this_thread::yield();
            std::uint64_t made = 0;
            while (!stopped.load(std::memory_order_relaxed))
            {
                for (std::uint64_t i = 0; i < kCallsPerLook; ++i)
                    call(thread);
                made += kCallsPerLook;
            }
            calls[static_cast<std::size_t>(thread)] = made;
        });
    }
    while (ready.load() < threads)
        std::this_thread::yield();
    const auto begin = std::chrono::steady_clock::now();
    started = true;
    std::this_thread::sleep_for(window);
    stopped = true;
    const auto end = std::chrono::steady_clock::now();
    for (std::thread& worker : workers)
        worker.join();
    std::uint64_t total = 0;
    for (const std::uint64_t made : calls)
        total += made;
    return static_cast<double>(total) / std::chrono::duration<double>(end - begin).count();
}
