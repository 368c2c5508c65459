// Runs the benchmarks in alternating rounds and ends with each benchmark's median and the
// goals as ratios of medians from this same run.
#include "Benchmarks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
// The constants here name comparisons between benchmarks, and a console reporter works them out
// once everything has run. As results arrive, it files each run's time and counters under a name
// rebuilt from the function, its arguments and its thread count. At the end it takes medians of
// those lists and looks up both sides of every goal by that same name. The goal tables and the
// registered benchmark names therefore have to agree to the letter.
constexpr int kRounds = 10;

struct Goal
{
    const char* what;
    const char* measured;
    const char* against;
    const char* counter; // compared instead of the time when set
    double limit;
    // An aim, shown beside its figure but never missed: a design that this interface rules out
    // would reach it (bench/README.md says which).
    bool aim = false;
};

// Both sides of a ratio share a time unit.
const std::vector<Goal> kGoals = {
    {"GetPackage / same calls by hand, 10 packages", "GetPackage_hit/10", "ByHand_GetPackage_hit/10", nullptr, 1.05},
    {"GetPackage / same calls by hand, 1M packages", "GetPackage_hit/1000000", "ByHand_GetPackage_hit/1000000", nullptr,
     1.05},
    {"GetElement / FindElement by hand, 10 elements", "GetElement_hit/10", "ByHand_FindElement_hit/10", nullptr, 1.05},
    {"GetElement / FindElement by hand, 1M elements", "GetElement_hit/1000000", "ByHand_FindElement_hit/1000000",
     nullptr, 1.05},
    {"GetPackage / unordered_map find, 10 packages", "GetPackage_hit/10", "StdUnorderedMap_find/10", nullptr, 3.0,
     true},
    {"GetPackage / unordered_map find, 1M packages", "GetPackage_hit/1000000", "StdUnorderedMap_find/1000000", nullptr,
     3.0, true},
    {"GetPackage shuffled / map find shuffled, 1M", "GetPackage_hit_shuffled/1000000",
     "StdUnorderedMap_find_shuffled/1000000", nullptr, 1.5, true},
    {"GetPackage shuffled / flat_hash_map find and count, 1M", "GetPackage_hit_shuffled/1000000",
     "AbslFlatHashMap_find_shuffled/1000000", nullptr, 1.5, true},
    {"GetPackage shuffled / the road's limit, 1M", "GetPackage_hit_shuffled/1000000", "Limit_road_shuffled/1000000",
     nullptr, 1.1},
    {"FindPackage, 1,000 / 10 packages", "FindPackage/1000", "FindPackage/10", nullptr, 1.3},
    {"FindPackage, 1M / 10 packages", "FindPackage/1000000", "FindPackage/10", nullptr, 1.3},
    {"FindElement, 1,000 / 10 elements", "FindElement/1000", "FindElement/10", nullptr, 1.3},
    {"FindElement, 1M / 10 elements", "FindElement/1000000", "FindElement/10", nullptr, 1.3},
    {"LoadPackage / unordered_set read, time", "LoadPackage/1000000", "StdUnorderedSet_read/1000000", nullptr, 2.0},
    {"LoadPackage / unordered_set read, bytes", "LoadPackage/1000000", "StdUnorderedSet_read/1000000",
     "bytes_per_element", 2.0},
    {"Crafted / plain names, load of 50,000 packages", "LoadCrafted_packages/50000", "LoadPlain_packages/50000",
     nullptr, 2.0},
    {"Crafted / plain names, load of 50,000 elements", "LoadCrafted_elements/50000", "LoadPlain_elements/50000",
     nullptr, 2.0},
    {"Crafted / plain names, missing package", "FindPackage_missing_crafted", "FindPackage_missing_plain", nullptr,
     2.0},
};

// Goals on the total rate of calls over several threads, met when at least the limit: the
// measured rate over factor times the rate against.
struct RateGoal
{
    std::string what;
    std::string measured;
    std::string against;
    double factor;
    double limit;
    int threads;
};

std::vector<RateGoal> RateGoals()
{
    std::vector<RateGoal> goals;
    for (const auto& [count, size] : {std::pair{"16", "16"}, std::pair{"1000000", "1M"}})
        for (const int threads : {2, 4, 8})
        {
            const std::string suffix = std::string("/") + count + "/threads:" + std::to_string(threads);
            const std::string shown = std::to_string(threads) + " threads, " + size;
            goals.push_back({"GetPackage own / T x 1 thread, " + shown + " packages", "GetPackage_threads_own" + suffix,
                             std::string("GetPackage_threads_own/") + count + "/threads:1", double(threads), 0.8,
                             threads});
            goals.push_back({"GetPackage one / GetElement one, " + shown, "GetPackage_threads_one" + suffix,
                             "GetElement_threads_one" + suffix, 1.0, 0.8, threads});
            goals.push_back({"GetElement own / T x 1 thread, " + shown + " elements", "GetElement_threads_own" + suffix,
                             std::string("GetElement_threads_own/") + count + "/threads:1", double(threads), 0.8,
                             threads});
        }
    return goals;
}

// Checked in every round, not only in the median one.
const std::vector<const char*> kAllocationFree = {"GetPackage_hit/10", "GetPackage_hit/1000000", "GetElement_hit/10",
                                                  "GetElement_hit/1000000"};

// Takes a copy, so sorting leaves the caller's rounds in the order they ran. The list must not be
// empty: with no values the even branch would index before the start. For 4, 1, 3, 2 it gives (2 +
// 3) / 2 = 2.5.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// What a goal's limit bounds.
enum class Bound
{
    AtMost,
    AtLeast,
    AimAtMost // shown as "aim<=", never missed
};

// One row of the goals: the ratio of the medians, the range of the rounds' own ratios (the
// rounds of both sides alternate, so the i-th of each ran side by side) and the limit, which
// the ratio may not pass, or must reach.
void PrintGoal(const std::string& what, double ratio, const std::vector<double>& rounds, double limit, Bound bound)
{
    const auto [low, high] = std::minmax_element(rounds.begin(), rounds.end());
    const bool met = bound == Bound::AtLeast ? ratio >= limit : bound == Bound::AimAtMost || ratio <= limit;
    const char* const shown = bound == Bound::AtLeast ? ">=" : bound == Bound::AtMost ? "<=" : "aim<=";
    std::printf("%-56s %8.2f %6.2f-%-6.2f %s%.2f %s\n", what.c_str(), ratio, *low, *high, shown, limit,
                met ? "" : "MISSED");
}

// The rounds' ratios measured[i] / against[i], each divided by factor.
std::vector<double> RoundRatios(const std::vector<double>& measured, const std::vector<double>& against, double factor)
{
    std::vector<double> ratios;
    for (std::size_t round = 0; round < std::min(measured.size(), against.size()); ++round)
        ratios.push_back(measured[round] / against[round] / factor);
    return ratios;
}

// The console's report, gathering every round of each benchmark for the summary.
class RoundsReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            // Failed runs carry no usable time, and aggregate rows would be counted as further
            // rounds.
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            // Leaves out the parts for minimum time and fixed iterations that the full name
            // carries: "LoadPackage/1000000/iterations:1" is filed as "LoadPackage/1000000", the
            // form the goals use.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            if (!run.run_name.threads.empty())
                name += "/" + run.run_name.threads;
            Rounds& rounds = mRounds[name];
            rounds.unit = benchmark::GetTimeUnitString(run.time_unit);
            // Time per iteration in the run's own unit, so a ratio is meaningful only between
            // benchmarks registered with the same unit.
            rounds.values[""].push_back(run.GetAdjustedRealTime());
            for (const auto& [counter, value] : run.counters)
                rounds.values[counter].push_back(value.value);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-46s %12s  %s\n", "Median of the rounds", "time", "counters");
        for (const auto& [name, rounds] : mRounds)
        {
            std::printf("%-46s %9.4g %-2s", name.c_str(), Median(rounds.values.at("")), rounds.unit);
            for (const auto& [counter, values] : rounds.values)
                if (!counter.empty())
                    std::printf("  %s=%.4g", counter.c_str(), Median(values));
            std::printf("\n");
        }

        std::printf("\n%-56s %8s %13s %s\n", "Goal", "ratio", "rounds", "limit");
        for (const Goal& goal : kGoals)
        {
            const std::vector<double>* measured = Values(goal.measured, goal.counter);
            const std::vector<double>* against = Values(goal.against, goal.counter);
            if (!measured || !against)
                continue;
            const double ratio = Median(*measured) / Median(*against);
            PrintGoal(goal.what, ratio, RoundRatios(*measured, *against, 1), goal.limit,
                      goal.aim ? Bound::AimAtMost : Bound::AtMost);
        }
        for (const RateGoal& goal : RateGoals())
        {
            const std::vector<double>* measured = Values(goal.measured, nullptr);
            const std::vector<double>* against = Values(goal.against, nullptr);
            if (goal.threads > MostMeasuredThreads())
            {
                std::printf("%-56s %8s %13s >=%.2f not measured: needs %d free CPUs\n", goal.what.c_str(), "-", "-",
                            goal.limit, goal.threads);
                continue;
            }
            if (!measured || !against)
                continue;
            // Times per call over all threads: the rates are their inverses.
            const double ratio = Median(*against) / Median(*measured) / goal.factor;
            PrintGoal(goal.what, ratio, RoundRatios(*against, *measured, goal.factor), goal.limit, Bound::AtLeast);
        }
        for (const char* name : kAllocationFree)
            if (const std::vector<double>* allocations = Values(name, "allocs"))
            {
                const double most = *std::max_element(allocations->begin(), allocations->end());
                PrintGoal(std::string(name) + " allocations", most, *allocations, 0.0, Bound::AtMost);
            }
    }

private:
    struct Rounds
    {
        const char* unit = "";
        std::map<std::string, std::vector<double>> values; // "" for the time
    };

    // Null when the benchmark did not run or has no such counter.
    const std::vector<double>* Values(const std::string& name, const char* counter) const
    {
        const auto rounds = mRounds.find(name);
        if (rounds == mRounds.end())
            return nullptr;
        // A null counter selects the time, stored under the empty name. The pointer returned stays
        // valid through the summary because nothing is added to the maps there.
        const auto values = rounds->second.values.find(counter ? counter : "");
        return values == rounds->second.values.end() ? nullptr : &values->second;
    }

    // Ordered by name as text, which sets the order of the median table.
    std::map<std::string, Rounds> mRounds;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so whatever is left is a mistake and
    // stops the program before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Benchmarks run in the order registered. Look-ups come first because loaded packages stay in
    // the dictionary for the rest of the process, and the load benchmarks would otherwise enlarge
    // it beyond the sizes the look-ups are meant to measure.
    RegisterLookUpBenchmarks(kRounds);
    RegisterLoadBenchmarks(kRounds);
    RegisterCraftedLoadBenchmarks(kRounds);
    RoundsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A missed goal is only marked in the printed summary and does not change the exit status.
    return 0;
}
