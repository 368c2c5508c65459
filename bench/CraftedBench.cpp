// Loads of names crafted to collide under the standard library's string hash, whose seed is
// fixed, against loads of as many names of the same length that are not; then look-ups of
// names of both kinds that no file defines.
#include "Benchmarks.h"
#include "PackageFiles.h"

#include "ComPtr.h"
#include "GetQTXIDicMgr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// libstdc++'s 64-bit string hash, whose every step can be undone: for any first eight bytes
// there are last eight that bring its state to one chosen value, and so the hash, which
// only mixes that state further.
constexpr std::uint64_t kMultiplier = 0xc6a4a7935bd1e995;
constexpr std::uint64_t kSeed = 0xc70f6907;
constexpr std::size_t kNameBytes = 16;

std::uint64_t ShiftMix(std::uint64_t value)
{
    return value ^ value >> 47; // its own inverse, the shift being over half the word
}

std::uint64_t Inverse(std::uint64_t odd)
{
    std::uint64_t inverse = odd; // right in the lowest 3 bits; each step doubles them
    for (int step = 0; step < 5; ++step)
        inverse *= 2 - odd * inverse;
    return inverse;
}

std::uint64_t Word(const char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::uint64_t Mixed(std::uint64_t word)
{
    return ShiftMix(word * kMultiplier) * kMultiplier;
}

std::uint64_t StateAfter(std::uint64_t state, std::uint64_t word)
{
    return (state ^ Mixed(word)) * kMultiplier;
}

// A name's bytes, none that a package file's line may not hold in a name.
bool Usable(std::string_view name)
{
    for (const char c : name)
        if (c == '\0' || c == '\n' || c == '\r')
            return false;
    return name.back() != ' ' && name.back() != '\t';
}

// Names of 16 bytes; with collide, all of them of one hash. Numbered from first on, so that
// every load's names are its own.
std::vector<std::string> Names(std::size_t first, std::size_t count, bool collide)
{
    static const std::uint64_t inverse = Inverse(kMultiplier);
    const std::uint64_t start = kSeed ^ kNameBytes * kMultiplier;
    const std::uint64_t target = StateAfter(StateAfter(start, Word("Crafted.")), Word("Crafted."));
    std::mt19937_64 random(first);
    std::vector<std::string> names;
    for (std::size_t number = first; names.size() < count; ++number)
    {
        char head[9];
        std::snprintf(head, sizeof head, "C%07zu", number);
        std::uint64_t tail = random();
        if (collide)
            tail = ShiftMix(((target * inverse) ^ StateAfter(start, Word(head))) * inverse) * inverse;
        std::string name(head, 8);
        name.append(reinterpret_cast<const char*>(&tail), sizeof tail);
        if (Usable(name))
            names.push_back(std::move(name));
    }
    return names;
}

// Whether the names do collide where the benchmark runs: another standard library hashes
// them its own way.
bool AllCollide(const std::vector<std::string>& names)
{
    const std::size_t hash = std::hash<std::string_view>()(names.front());
    return std::all_of(names.begin(), names.end(),
                       [hash](const std::string& name) { return std::hash<std::string_view>()(name) == hash; });
}

std::size_t gNamesUsed = 0;

// One load per round of a file of count packages, or of one package of count elements.
void Load(benchmark::State& state, bool collide, bool elements)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::vector<std::string> names = Names(gNamesUsed, count, collide);
        gNamesUsed += 2 * count;
        if (collide && !AllCollide(names))
        {
            state.SkipWithError("this standard library hashes strings otherwise");
            break;
        }
        const std::string fileName = "crafted-" + std::to_string(gNamesUsed) + ".pkg";
        std::string content;
        if (elements)
            content = "package Crafted" + std::to_string(gNamesUsed) + "\n";
        for (const std::string& name : names)
            content += (elements ? "element " : "package ") + name + "\n";
        WriteScratchFile(fileName, content);
        state.ResumeTiming();

        const bool loaded = LoadFile(fileName);

        state.PauseTiming();
        std::remove(fileName.c_str());
        if (!loaded)
            state.SkipWithError("cannot load the file");
        state.ResumeTiming();
    }
}
// After the loads: look-ups of names of either kind that no file defines, ten in turn.
void FindMissing(benchmark::State& state, bool collide)
{
    constexpr std::size_t kPastEveryLoad = 9000000;
    std::vector<std::unique_ptr<WYMString>> names;
    for (const std::string& name : Names(kPastEveryLoad, 10, collide))
        names.push_back(std::make_unique<WYMString>(name.c_str()));
    ComPtr<QTXIDicMgr> manager;
    if (FAILED(GetQTXIDicMgr(manager.put())))
        return state.SkipWithError("no manager");
    std::size_t next = 0;
    for (auto _ : state)
    {
        QTXIDicPackage* package = nullptr;
        benchmark::DoNotOptimize(manager->FindPackage(*names[next], &package));
        if (++next == names.size())
            next = 0;
    }
}
} // namespace

void RegisterCraftedLoadBenchmarks(int rounds)
{
    constexpr std::int64_t kCount = 50000;
    for (int round = 0; round < rounds; ++round)
        for (const bool elements : {false, true})
            for (const bool collide : {true, false})
            {
                const std::string name =
                    std::string(collide ? "LoadCrafted" : "LoadPlain") + (elements ? "_elements" : "_packages");
                benchmark::RegisterBenchmark(name.c_str(),
                                             [=](benchmark::State& state) { Load(state, collide, elements); })
                    ->Arg(kCount)
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
            }
    for (int round = 0; round < rounds; ++round)
        for (const bool collide : {true, false})
            benchmark::RegisterBenchmark(collide ? "FindPackage_missing_crafted" : "FindPackage_missing_plain",
                                         [=](benchmark::State& state) { FindMissing(state, collide); })
                ->MinTime(0.2);
}
