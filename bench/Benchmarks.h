// The benchmarks, registered in the order they run: the dictionary only grows. Each runs
// once per round, and the rounds of the benchmarks compared with each other alternate, so
// that a change in the machine's load over time falls on both sides of a ratio.
#pragma once

void RegisterLookUpBenchmarks(int rounds);
void RegisterLoadBenchmarks(int rounds);
