// Load cycles measured without Google Benchmark, which is not built for Windows: N cycles
// (5,000 unless given) after 500 to warm up, then the time and the memory kept per cycle.
#include "LoadCycle.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    constexpr int kWarmUpCycles = 500;
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 5000;
    if (cycles <= 0)
    {
        std::fprintf(stderr, "usage: %s [CYCLES]\n", argv[0]);
        return 2;
    }
    const CycleFile file;
    for (int cycle = 0; cycle < kWarmUpCycles; ++cycle)
        if (!LoadCycle(file.Path()))
        {
            std::fprintf(stderr, "warm-up cycle %d failed\n", cycle);
            return 1;
        }
    const MemoryUse before = CurrentMemoryUse();
    const auto start = std::chrono::steady_clock::now();
    for (int cycle = 0; cycle < cycles; ++cycle)
        if (!LoadCycle(file.Path()))
        {
            std::fprintf(stderr, "cycle %d failed\n", kWarmUpCycles + cycle);
            return 1;
        }
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    const MemoryUse after = CurrentMemoryUse();
    std::printf("cycles %d after %d, %.0f us a cycle\n", cycles, kWarmUpCycles, elapsed.count() / cycles);
    std::printf("heap          %+9.1f bytes a cycle\n", (after.heap - before.heap) / cycles);
    std::printf("resident      %+9.1f bytes a cycle\n", (after.resident - before.resident) / cycles);
    std::printf("committed     %+9.1f bytes a cycle\n", (after.committed - before.committed) / cycles);
}
