// What a host pays for loading the library for each run of a macro, in time and in memory kept
// per cycle once the first cycles have loaded the component for good.
#include "LoadCycle.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kWarmUpCycles = 500;
constexpr int kCycles = 5000;

void LoadCycle_GetPackage_hit(benchmark::State& state)
{
    const CycleFile file;
    for (int cycle = 0; cycle < kWarmUpCycles; ++cycle)
        if (!LoadCycle(file.Path()))
            return state.SkipWithError("a warm-up cycle failed");
    const MemoryUse before = CurrentMemoryUse();
    for (auto _ : state)
        if (!LoadCycle(file.Path()))
            return state.SkipWithError("a cycle failed");
    const MemoryUse after = CurrentMemoryUse();
    const auto cycles = static_cast<double>(state.iterations());
    state.counters["heap_bytes_per_cycle"] = (after.heap - before.heap) / cycles;
    state.counters["resident_bytes_per_cycle"] = (after.resident - before.resident) / cycles;
    state.counters["mapped_bytes_per_cycle"] = (after.committed - before.committed) / cycles;
}
BENCHMARK(LoadCycle_GetPackage_hit)->Iterations(kCycles)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
