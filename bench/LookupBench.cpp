// Look-ups: the library's hit paths against the same component calls by hand and against a
// bare hash map, and the component's look-ups in dictionaries of growing size.
#include "Benchmarks.h"
#include "CountingAllocator.h"
#include "PackageFiles.h"

#include "ComPtr.h"
#include "GetQTXIDicMgr.h"
#include "ZelDicMacroServices.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The hit paths run in the smallest dictionary, on names in the middle of its packages.
constexpr std::size_t kSmall = 10;
const std::string kPackage = PackageName(3);
const std::string kElement = ElementName(3);
// Each size is looked up on the same number of names, spread evenly over it: the working
// set is then alike in every size, and only the size of the table differs.
constexpr std::size_t kRotation = 10;

// Heap allocations per iteration, reported as a counter.
class AllocationsPerIteration
{
public:
    explicit AllocationsPerIteration(benchmark::State& state) : mState(state), mBefore(AllocationCount()) {}
    ~AllocationsPerIteration()
    {
        mState.counters["allocs"] = benchmark::Counter(static_cast<double>(AllocationCount() - mBefore),
                                                       benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& mState;
    std::size_t mBefore;
};

// The package with one reference for the caller, or null.
QTXIDicPackage* FindPackageByName(const std::string& name)
{
    QTXIDicPackage* package = nullptr;
    ComPtr<QTXIDicMgr> manager;
    if (SUCCEEDED(GetQTXIDicMgr(manager.put())))
        manager->FindPackage(WYMString(name.c_str()), &package);
    return package;
}

void GetPackageHit(benchmark::State& state, const std::string& fileName)
{
    if (!GrowPackagesTo(kSmall))
        return state.SkipWithError("cannot load the packages");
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
    if (!GrowPackagesTo(kSmall))
        return state.SkipWithError("cannot load the packages");
    const std::string fileName = PackagesFileName(kSmall);
    const AllocationsPerIteration allocations(state);
    for (auto _ : state)
    {
        const WYMString packageName(kPackage.c_str());
        const WYMString file(fileName.c_str());
        QTXIDicMgr* manager = nullptr;
        QTXIDicPackage* package = nullptr;
        if (SUCCEEDED(GetQTXIDicMgr(&manager)) && SUCCEEDED(manager->Init(1)))
            manager->FindPackage(packageName, &package);
        manager->Release();
        benchmark::DoNotOptimize(package);
        package->Release();
    }
}

void StdUnorderedMapFind(benchmark::State& state)
{
    std::unordered_map<std::string, int> packages;
    for (std::size_t i = 0; i < kSmall; ++i)
        packages.emplace(PackageName(i), 0);
    const std::string name = kPackage;
    for (auto _ : state)
        benchmark::DoNotOptimize(packages.find(name));
}

void GetElementHit(benchmark::State& state)
{
    ComPtr<QTXIDicPackage> package;
    *package.put() = FindPackageByName(PackageOfElements(kSmall));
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
    ComPtr<QTXIDicPackage> package;
    *package.put() = FindPackageByName(PackageOfElements(kSmall));
    if (!package)
        return state.SkipWithError("cannot load the package");
    const AllocationsPerIteration allocations(state);
    for (auto _ : state)
    {
        const WYMString elementName(kElement.c_str());
        QTXIDicElement* element = nullptr;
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
    const auto count = static_cast<std::size_t>(state.range(0));
    ComPtr<QTXIDicMgr> manager;
    if (FAILED(GetQTXIDicMgr(manager.put())) || !GrowPackagesTo(count))
        return state.SkipWithError("cannot load the packages");
    RotateLookUps(state, SpreadNames(count, PackageName), [&](const WYMString& name) {
        QTXIDicPackage* package = nullptr;
        manager->FindPackage(name, &package);
        return package;
    });
}

void FindElement(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    ComPtr<QTXIDicPackage> package;
    *package.put() = FindPackageByName(PackageOfElements(count));
    if (!package)
        return state.SkipWithError("cannot load the package");
    RotateLookUps(state, SpreadNames(count, ElementName), [&](const WYMString& name) {
        QTXIDicElement* element = nullptr;
        package->FindElement(name, &element);
        return element;
    });
}
} // namespace

void RegisterLookUpBenchmarks()
{
    benchmark::RegisterBenchmark("GetPackage_hit", GetPackageHit, PackagesFileName(kSmall));
    benchmark::RegisterBenchmark("ByHand_GetPackage_hit", ByHandGetPackageHit);
    benchmark::RegisterBenchmark("StdUnorderedMap_find", StdUnorderedMapFind);
    // Informative: a file name past the inline 15 characters costs its name string a malloc.
    benchmark::RegisterBenchmark("GetPackage_hit_long_file_name", GetPackageHit,
                                 "a-package-file-of-the-dictionary-" + PackagesFileName(kSmall));
    benchmark::RegisterBenchmark("GetElement_hit", GetElementHit);
    benchmark::RegisterBenchmark("ByHand_FindElement_hit", ByHandFindElementHit);
    // Smallest to largest: the dictionary only grows.
    benchmark::RegisterBenchmark("FindPackage", FindPackage)->Arg(10)->Arg(1000)->Arg(1000000);
    benchmark::RegisterBenchmark("FindElement", FindElement)->Arg(10)->Arg(1000)->Arg(1000000);
}
