// Hits that go over all state.range(0) package names in one shuffled order, the same in every
// run, rather than over ten: each then finds its slot and its package in memory rather than in
// a cache, as look-ups of many names would.
#pragma once

#include "PackageFiles.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

// hit(name) once an iteration, on the names in turn.
template <class Hit>
void RotateShuffled(benchmark::State& state, Hit hit)
{
    const std::vector<std::string> names = ShuffledPackageNames(static_cast<std::size_t>(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state)
    {
        hit(names[next]);
        if (++next == names.size())
            next = 0;
    }
}
