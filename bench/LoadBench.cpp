// Loading: a package file through the stand-in against reading the same file into a
// std::unordered_set of its names, in time and in heap bytes kept per element.
#include "Benchmarks.h"
#include "PackageFiles.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_set>

namespace
{
// Numbers the files and their packages across all loads of the process.
std::size_t gFileNumber = 0;

// Bytes of the heap in use, malloc's own bookkeeping included, as the process sees it.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Every load keeps its package for the rest of the process, so fewer for larger files.
benchmark::IterationCount LoadsPerRound(std::size_t elementCount)
{
    constexpr std::size_t kElementsPerRound = 100000;
    return static_cast<benchmark::IterationCount>(std::max<std::size_t>(1, kElementsPerRound / elementCount));
}

// Times load(fileName) on a freshly written file of elementCount elements under a package
// name of its own, and reports the heap bytes it kept per element; discard() then drops
// them, untimed.
template <class Load, class Discard>
void TimeOnFreshFiles(benchmark::State& state, Load load, Discard discard)
{
    const auto elementCount = static_cast<std::size_t>(state.range(0));
    std::size_t keptBytes = 0;
    std::size_t fileBytes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string number = std::to_string(++gFileNumber);
        const std::string fileName = "load-" + number + ".pkg";
        const std::string content = ElementsFileContent("Load" + number, elementCount);
        fileBytes = content.size();
        WriteScratchFile(fileName, content);
        const std::size_t before = HeapInUse();
        state.ResumeTiming();

        const bool loaded = load(fileName);

        state.PauseTiming();
        keptBytes += HeapInUse() - before;
        discard();
        std::remove(fileName.c_str());
        if (!loaded)
            state.SkipWithError("cannot load the file");
        state.ResumeTiming();
    }
    state.counters["bytes_per_element"] = benchmark::Counter(
        static_cast<double>(keptBytes) / static_cast<double>(elementCount), benchmark::Counter::kAvgIterations);
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
}

void LoadPackage(benchmark::State& state)
{
    // The dictionary keeps every package for the rest of the process.
    TimeOnFreshFiles(state, LoadFile, [] {});
}

// The plainest reader: the whole file at once, then the names after "element ".
std::unordered_set<std::string> ReadElementNames(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    std::string content(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0).read(content.data(), static_cast<std::streamsize>(content.size()));
    constexpr std::string_view kKeyword = "element ";
    std::unordered_set<std::string> names;
    std::string_view rest = content;
    while (!rest.empty())
    {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        if (line.substr(0, kKeyword.size()) == kKeyword)
            names.emplace(line.substr(kKeyword.size()));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return names;
}

void StdUnorderedSetRead(benchmark::State& state)
{
    std::unordered_set<std::string> names;
    TimeOnFreshFiles(
        state,
        [&](const std::string& fileName) {
            names = ReadElementNames(fileName);
            return !names.empty();
        },
        [&] { names = {}; });
}
} // namespace

void RegisterLoadBenchmarks(int rounds)
{
    for (const std::size_t elementCount : {1000, 10000, 100000, 1000000})
        for (int round = 0; round < rounds; ++round)
            for (const auto& [name, run] :
                 {std::pair{"LoadPackage", &LoadPackage}, std::pair{"StdUnorderedSet_read", &StdUnorderedSetRead}})
                benchmark::RegisterBenchmark(name, run)
                    ->Arg(static_cast<std::int64_t>(elementCount))
                    ->Iterations(LoadsPerRound(elementCount))
                    ->Unit(benchmark::kMillisecond);
}
