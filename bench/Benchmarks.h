// The benchmarks, registered in the order they run: the dictionary only grows. Each runs
// once per round, and the rounds of the benchmarks compared with each other alternate, so
// that a change in the machine's load over time falls on both sides of a ratio.
#pragma once

#include <cstdint>

namespace benchmark
{
class State;
}

void RegisterLookUpBenchmarks(int rounds);
// The most threads that the look-ups from several threads run: 8, or the largest power of two
// within the CPUs that the program may use, said on the output when fewer.
int MostMeasuredThreads();
// At 1, 2, 4 and 8 threads, as far as MostMeasuredThreads(); packageCount packages, or one
// package of elementCount elements.
void RegisterThreadedPackageLookUps(int rounds, std::int64_t packageCount);
void RegisterThreadedElementLookUps(int rounds, std::int64_t elementCount);
void RegisterLoadBenchmarks(int rounds);
// Loads of names that collide under a hash of fixed seed, against loads of names that do not.
void RegisterCraftedLoadBenchmarks(int rounds);
// Hand-written limits of a shuffled hit over state.range(0) names: a slot that points to the
// object whose count a hit writes, and a slot that holds the name and the count.
void LimitTwoLinesShuffled(benchmark::State& state);
void LimitOneLineShuffled(benchmark::State& state);
// The two-lines limit on the road of every hit, in the interfaces' shapes: an entry that the
// host calls, both names wrapped in the base library's strings, a manager handed out through
// a pointer, initialised, looked up through and released, and the object released by the
// caller through its interface.
void LimitRoadShuffled(benchmark::State& state);
