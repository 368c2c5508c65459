// The road's limit as the host and the library make it: the two-lines limit's look-up reached
// in the shapes that the interfaces give every hit, each step as little as it can be. Its
// component (LimitBench.cpp) is seen only through its interfaces, as a module's.
#include "Benchmarks.h"
#include "LimitComponent.h"
#include "PackageFiles.h"
#include "ShuffledHits.h"

#include "WYMString.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace
{
// The library's entry, which the host calls in another module: both names wrapped first, the
// manager taken and checked, initialised, the length asked, the look-up's answer checked, the
// manager released.
[[gnu::noinline]] LimitObject* RoadHit(const char* iPackageName, const char* iFileName)
{
    const WYMString packageName(iPackageName ? iPackageName : "");
    const WYMString fileName(iFileName ? iFileName : "");
    LimitManager* manager = nullptr;
    if (TakeLimitManager(&manager) < 0 || !manager)
        return nullptr;
    LimitObject* found = nullptr;
    if (manager->Init(1) >= 0 && packageName.GetLengthInChar() != 0 && manager->Find(packageName, &found) < 0)
        found = nullptr;
    manager->Release();
    return found;
}
} // namespace

void LimitRoadShuffled(benchmark::State& state)
{
    UseLimitTables(static_cast<std::size_t>(state.range(0)));
    const std::string fileName = PackagesFileName(static_cast<std::size_t>(state.range(0)));
    RotateShuffled(state, [&](const std::string& name) {
        LimitObject* const found = RoadHit(name.c_str(), fileName.c_str());
        benchmark::DoNotOptimize(found);
        found->Release();
    });
}
