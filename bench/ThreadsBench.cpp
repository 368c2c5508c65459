// Look-ups from several threads at once, each on an object of its own or all on one: the
// total rate of calls over all threads in a window of time. Thread i runs on the i-th CPU that
// the program may use, so that every case of T threads runs on the same CPUs; a case of more
// threads than those CPUs is not run, as its threads would share CPUs and measure the sharing.
#include "Benchmarks.h"
#include "CallWindow.h"
#include "PackageFiles.h"

#include "ComPtr.h"
#include "ZelDicMacroServices.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kMostThreads = 8;
constexpr std::chrono::milliseconds kWindow(200);

enum class Target
{
    Own,
    Shared
};

// The index of the name that thread looks up among count names: its own, spread over all
// of them, or the one that every thread shares.
std::size_t NameIndex(std::size_t count, int thread, Target target)
{
    return target == Target::Own ? static_cast<std::size_t>(thread) * (count / kMostThreads) : 3;
}

// The CPUs that the program may use, in order.
std::vector<int> AllowedCpus()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    std::vector<int> cpus;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed))
                cpus.push_back(cpu);
    return cpus;
}

const std::vector<int>& Cpus()
{
    static const std::vector<int> cpus = AllowedCpus();
    return cpus;
}

// The calling thread runs on the index-th of cpus.
void RunOn(const std::vector<int>& cpus, int index)
{
    if (static_cast<std::size_t>(index) >= cpus.size())
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpus[static_cast<std::size_t>(index)], &one);
    ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one);
}

// One window per iteration. The time reported is that of one call over all threads, the
// inverse of the rate, so that ratios of times compare rates too.
template <class Call>
void TimeWindow(benchmark::State& state, const Call& call)
{
    const auto pin = [](int thread) { RunOn(Cpus(), thread); };
    const int threads = static_cast<int>(state.range(1));
    double rate = 0;
    for (auto _ : state)
    {
        rate = CallsPerSecond(threads, kWindow, pin, call);
        state.SetIterationTime(1 / rate);
    }
    state.counters["calls_per_second"] = rate;
}

template <Target target>
void GetPackageThreads(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    if (!GrowPackagesTo(count))
        return state.SkipWithError("cannot load the packages");
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(kMostThreads));
    for (int thread = 0; thread < kMostThreads; ++thread)
        names.push_back(PackageName(NameIndex(count, thread, target)));
    const std::string fileName = PackagesFileName(count);
    TimeWindow(state, [&](int thread) {
        QTXIDicPackage* package =
            ZelDicMacroServices::GetPackage(names[static_cast<std::size_t>(thread)].c_str(), fileName.c_str());
        benchmark::DoNotOptimize(package);
        package->Release();
    });
}

template <Target target>
void GetElementThreads(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const ComPtr<QTXIDicPackage> package = PackageOfElements(count);
    if (!package)
        return state.SkipWithError("cannot load the package");
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(kMostThreads));
    for (int thread = 0; thread < kMostThreads; ++thread)
        names.push_back(ElementName(NameIndex(count, thread, target)));
    TimeWindow(state, [&](int thread) {
        QTXIDicElement* element =
            ZelDicMacroServices::GetElement(package.get(), names[static_cast<std::size_t>(thread)].c_str());
        benchmark::DoNotOptimize(element);
        element->Release();
    });
}

void Register(int rounds, std::int64_t count, const char* own, void (*runOwn)(benchmark::State&), const char* shared,
              void (*runShared)(benchmark::State&))
{
    for (int round = 0; round < rounds; ++round)
        for (int threads = 1; threads <= MostMeasuredThreads(); threads *= 2)
            for (const auto& [name, run] : {std::pair{own, runOwn}, std::pair{shared, runShared}})
                benchmark::RegisterBenchmark(name, run)
                    ->Args({count, threads})
                    ->ArgNames({"", "threads"})
                    ->Iterations(1)
                    ->UseManualTime();
}
} // namespace

int MostMeasuredThreads()
{
    static const int most = [] {
        const int cpus = static_cast<int>(std::min<std::size_t>(Cpus().size(), kMostThreads));
        int threads = 1;
        while (threads * 2 <= cpus)
            threads *= 2;
        if (threads < kMostThreads)
            std::printf("threads: %d threads need %d free CPUs, and this run may use %zu: measured up to %d\n",
                        kMostThreads, kMostThreads, Cpus().size(), threads);
        return threads;
    }();
    return most;
}

void RegisterThreadedPackageLookUps(int rounds, std::int64_t packageCount)
{
    Register(rounds, packageCount, "GetPackage_threads_own", GetPackageThreads<Target::Own>, "GetPackage_threads_one",
             GetPackageThreads<Target::Shared>);
}

void RegisterThreadedElementLookUps(int rounds, std::int64_t elementCount)
{
    Register(rounds, elementCount, "GetElement_threads_own", GetElementThreads<Target::Own>, "GetElement_threads_one",
             GetElementThreads<Target::Shared>);
}
