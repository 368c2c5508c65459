// The benchmarks, registered in the order they run: the dictionary only grows.
#pragma once

void RegisterLookUpBenchmarks();
void RegisterLoadBenchmarks();
