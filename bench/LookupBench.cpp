// Look-ups: the library's hit paths against the same component calls by hand and against a
// bare hash map, and the component's look-ups in dictionaries of growing size.
#include "Benchmarks.h"
#include "CountingAllocator.h"
#include "PackageFiles.h"
#include "ShuffledHits.h"

#include "CacheLine.h"
#include "ComPtr.h"
#include "GetQTXIDicMgr.h"
#include "ZelDicMacroServices.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The hit paths look up one name that every size holds.
const std::string kPackage = PackageName(3);
const std::string kElement = ElementName(3);
// Each size is looked up on the same number of names, spread evenly over it: the working
// set is then alike in every size, and only the size of the table differs.
constexpr std::size_t kRotation = 10;

std::size_t Size(const benchmark::State& state)
{
    return static_cast<std::size_t>(state.range(0));
}

// Heap allocations per iteration, reported as a counter.
class AllocationsPerIteration
{
public:
    explicit AllocationsPerIteration(benchmark::State& state) : mState(state), mBefore(AllocationCount()) {}
    ~AllocationsPerIteration()
    {
        mState.counters["allocs"] =
            benchmark::Counter(static_cast<double>(AllocationCount() - mBefore), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& mState;
    std::size_t mBefore;
};

void GetPackageHit(benchmark::State& state, const char* fileNamePrefix)
{
    if (!GrowPackagesTo(Size(state)))
        return state.SkipWithError("cannot load the packages");
    const std::string fileName = fileNamePrefix + PackagesFileName(Size(state));
    const AllocationsPerIteration allocations(state);
    for (auto _ : state)
    {
        QTXIDicPackage* package = ZelDicMacroServices::GetPackage(kPackage.c_str(), fileName.c_str());
        benchmark::DoNotOptimize(package);
        package->Release();
    }
}

void ByHandGetPackageHit(benchmark::State& state)
{
    if (!GrowPackagesTo(Size(state)))
        return state.SkipWithError("cannot load the packages");
    const std::string fileName = PackagesFileName(Size(state));
    const AllocationsPerIteration allocations(state);
    for (auto _ : state)
    {
        const WYMString packageName(kPackage.c_str());
        const WYMString file(fileName.c_str());
        QTXIDicMgr* manager = nullptr;
        QTXIDicPackage* package = nullptr;
        // The road's calls, the base library's length of the name included.
        if (SUCCEEDED(GetQTXIDicMgr(&manager)) && SUCCEEDED(manager->Init(QTXIDicMgr::kInitMode)) &&
            packageName.GetLengthInChar() != 0)
            manager->FindPackage(packageName, &package);
        manager->Release();
        benchmark::DoNotOptimize(package);
        package->Release();
    }
}

// Built once per size: the benchmark runs several times per repetition.
const std::unordered_map<std::string, int>& PackageNameMap(std::size_t count)
{
    static std::map<std::size_t, std::unordered_map<std::string, int>> maps;
    std::unordered_map<std::string, int>& names = maps[count];
    for (std::size_t i = names.size(); i < count; ++i)
        names.emplace(PackageName(i), 0);
    return names;
}

void StdUnorderedMapFind(benchmark::State& state)
{
    const std::unordered_map<std::string, int>& packages = PackageNameMap(Size(state));
    const std::string name = kPackage;
    for (auto _ : state)
        benchmark::DoNotOptimize(packages.find(name));
}

void GetPackageHitShuffled(benchmark::State& state)
{
    if (!GrowPackagesTo(Size(state)))
        return state.SkipWithError("cannot load the packages");
    const std::string fileName = PackagesFileName(Size(state));
    RotateShuffled(state, [&](const std::string& name) {
        QTXIDicPackage* package = ZelDicMacroServices::GetPackage(name.c_str(), fileName.c_str());
        benchmark::DoNotOptimize(package);
        package->Release();
    });
}

// The component's look-up alone over the same names, the manager held: what a hit costs
// beneath the library's calls, and how much of a shuffled hit they add.
void FindPackageHitShuffled(benchmark::State& state)
{
    ComPtr<QTXIDicMgr> manager;
    if (!GrowPackagesTo(Size(state)) || FAILED(GetQTXIDicMgr(manager.put())))
        return state.SkipWithError("cannot load the packages");
    RotateShuffled(state, [&](const std::string& name) {
        QTXIDicPackage* package = nullptr;
        manager->FindPackage(WYMString(name.c_str()), &package);
        benchmark::DoNotOptimize(package);
        package->Release();
    });
}

void StdUnorderedMapFindShuffled(benchmark::State& state)
{
    const std::unordered_map<std::string, int>& packages = PackageNameMap(Size(state));
    RotateShuffled(state, [&](const std::string& name) { benchmark::DoNotOptimize(packages.find(name)); });
}

// An object of its own per name, on lines of its own, as a package is.
struct alignas(qtxidic_stand_in::kCacheLine) CountedObject
{
    std::atomic<long> count{1};
};

struct CountedObjects
{
    absl::flat_hash_map<std::string, CountedObject*> names;
    std::vector<std::unique_ptr<CountedObject>> objects; // one heap block each, as packages
};

// The same names in an open-addressing map that keeps each key in its slot and points to an
// object whose count each hit takes and gives back, as a hit takes and drops its package's: the
// count a line away from the name, as this interface needs, since the caller releases what it
// holds through the object alone.
void AbslFlatHashMapFindShuffled(benchmark::State& state)
{
    static std::map<std::size_t, CountedObjects> maps;
    CountedObjects& packages = maps[Size(state)];
    for (std::size_t i = packages.names.size(); i < Size(state); ++i)
    {
        packages.objects.push_back(std::make_unique<CountedObject>());
        packages.names.emplace(PackageName(i), packages.objects.back().get());
    }
    RotateShuffled(state, [&](const std::string& name) {
        CountedObject& object = *packages.names.find(name)->second;
        object.count.fetch_add(1);
        return object.count.fetch_sub(1);
    });
}

void GetElementHit(benchmark::State& state)
{
    const ComPtr<QTXIDicPackage> package = PackageOfElements(Size(state));
    if (!package)
        return state.SkipWithError("cannot load the package");
    const AllocationsPerIteration allocations(state);
    for (auto _ : state)
    {
        QTXIDicElement* element = ZelDicMacroServices::GetElement(package.get(), kElement.c_str());
        benchmark::DoNotOptimize(element);
        element->Release();
    }
}

void ByHandFindElementHit(benchmark::State& state)
{
    const ComPtr<QTXIDicPackage> package = PackageOfElements(Size(state));
    if (!package)
        return state.SkipWithError("cannot load the package");
    const AllocationsPerIteration allocations(state);
    for (auto _ : state)
    {
        const WYMString elementName(kElement.c_str());
        QTXIDicElement* element = nullptr;
        if (elementName.GetLengthInChar() != 0)
            package->FindElement(elementName, &element);
        benchmark::DoNotOptimize(element);
        element->Release();
    }
}

// kRotation names spread evenly over count names.
std::vector<std::unique_ptr<WYMString>> SpreadNames(std::size_t count, std::string (*name)(std::size_t))
{
    std::vector<std::unique_ptr<WYMString>> names;
    for (std::size_t i = 0; i < kRotation; ++i)
        names.push_back(std::make_unique<WYMString>(name(i * (count / kRotation)).c_str()));
    return names;
}

template <class Find>
void RotateLookUps(benchmark::State& state, const std::vector<std::unique_ptr<WYMString>>& names, Find find)
{
    std::size_t next = 0;
    for (auto _ : state)
    {
        IUnknown* found = find(*names[next]);
        benchmark::DoNotOptimize(found);
        found->Release();
        if (++next == names.size())
            next = 0;
    }
}

void FindPackage(benchmark::State& state)
{
    ComPtr<QTXIDicMgr> manager;
    if (FAILED(GetQTXIDicMgr(manager.put())) || !GrowPackagesTo(Size(state)))
        return state.SkipWithError("cannot load the packages");
    RotateLookUps(state, SpreadNames(Size(state), PackageName), [&](const WYMString& name) {
        QTXIDicPackage* package = nullptr;
        manager->FindPackage(name, &package);
        return package;
    });
}

void FindElement(benchmark::State& state)
{
    const ComPtr<QTXIDicPackage> package = PackageOfElements(Size(state));
    if (!package)
        return state.SkipWithError("cannot load the package");
    RotateLookUps(state, SpreadNames(Size(state), ElementName), [&](const WYMString& name) {
        QTXIDicElement* element = nullptr;
        package->FindElement(name, &element);
        return element;
    });
}
} // namespace

void RegisterLookUpBenchmarks(int rounds)
{
    constexpr std::int64_t kSizes[] = {10, 1000, 1000000};
    // Between the first two sizes, and the largest.
    constexpr std::int64_t kThreadedSizes[] = {16, 1000000};
    constexpr double kSecondsPerRun = 0.2;
    const auto add = [&](const char* name, auto&& run, std::int64_t size) {
        benchmark::RegisterBenchmark(name, run)->Arg(size)->MinTime(kSecondsPerRun);
    };
    // Smallest to largest, since the dictionary only grows; all packages before the
    // element packages, so that each size of dictionary holds that many packages.
    for (const std::int64_t size : kSizes)
    {
        for (int round = 0; round < rounds; ++round)
        {
            add(
                "GetPackage_hit", [](benchmark::State& state) { GetPackageHit(state, ""); }, size);
            add("ByHand_GetPackage_hit", ByHandGetPackageHit, size);
            add("StdUnorderedMap_find", StdUnorderedMapFind, size);
            // Informative: a file name past 15 characters costs its name string a malloc.
            add(
                "GetPackage_hit_long_file_name",
                [](benchmark::State& state) { GetPackageHit(state, "a-long-directory/"); }, size);
            add("FindPackage", FindPackage, size);
            if (size != kSizes[0])
            {
                add("GetPackage_hit_shuffled", GetPackageHitShuffled, size);
                add("FindPackage_hit_shuffled", FindPackageHitShuffled, size);
                add("StdUnorderedMap_find_shuffled", StdUnorderedMapFindShuffled, size);
                add("AbslFlatHashMap_find_shuffled", AbslFlatHashMapFindShuffled, size);
                add("Limit_two_lines_shuffled", LimitTwoLinesShuffled, size);
                add("Limit_one_line_shuffled", LimitOneLineShuffled, size);
                add("Limit_road_shuffled", LimitRoadShuffled, size);
            }
        }
        if (size == kSizes[0])
            RegisterThreadedPackageLookUps(rounds, kThreadedSizes[0]);
    }
    RegisterThreadedPackageLookUps(rounds, kThreadedSizes[1]);
    for (const std::int64_t size : kSizes)
        for (int round = 0; round < rounds; ++round)
        {
            add("GetElement_hit", GetElementHit, size);
            add("ByHand_FindElement_hit", ByHandFindElementHit, size);
            add("FindElement", FindElement, size);
        }
    for (const std::int64_t size : kThreadedSizes)
        RegisterThreadedElementLookUps(rounds, size);
}
