// Runs the benchmarks and ends with the goals as ratios of results from this same run.
#include "Benchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
struct Result
{
    double realTime; // in the benchmark's own unit; each ratio compares like units
    benchmark::UserCounters counters;
};

struct Goal
{
    const char* what;
    const char* measured;
    const char* against;
    const char* counter; // compared instead of the time when set
    double limit;
};

// Sides of a ratio share a time unit; the hit paths count their allocations.
const std::vector<Goal> kGoals = {
    {"GetPackage hit / the same calls by hand", "GetPackage_hit", "ByHand_GetPackage_hit", nullptr, 1.05},
    {"GetElement hit / FindElement by hand", "GetElement_hit", "ByHand_FindElement_hit", nullptr, 1.05},
    {"GetPackage hit / std::unordered_map find", "GetPackage_hit", "StdUnorderedMap_find", nullptr, 3.0},
    {"FindPackage in 1,000 / in 10 packages", "FindPackage/1000", "FindPackage/10", nullptr, 1.3},
    {"FindPackage in 1,000,000 / in 10 packages", "FindPackage/1000000", "FindPackage/10", nullptr, 1.3},
    {"FindElement in 1,000 / in 10 elements", "FindElement/1000", "FindElement/10", nullptr, 1.3},
    {"FindElement in 1,000,000 / in 10 elements", "FindElement/1000000", "FindElement/10", nullptr, 1.3},
    {"LoadPackage / unordered_set read, time", "LoadPackage/1000000", "StdUnorderedSet_read/1000000", nullptr, 2.0},
    {"LoadPackage / unordered_set read, bytes", "LoadPackage/1000000", "StdUnorderedSet_read/1000000",
     "bytes_per_element", 2.0},
};

const std::vector<const char*> kAllocationFree = {"GetPackage_hit", "GetElement_hit"};

// The console's report, keeping each benchmark's median (or its only run) for the goals.
class GoalReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median))
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            if (median || mResults.count(name) == 0)
                mResults[name] = {run.GetAdjustedRealTime(), run.counters};
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-44s %8s %8s\n", "Goal", "ratio", "limit");
        for (const Goal& goal : kGoals)
        {
            const auto measured = Value(goal.measured, goal.counter);
            const auto against = Value(goal.against, goal.counter);
            if (measured < 0 || against <= 0)
                continue;
            const double ratio = measured / against;
            std::printf("%-44s %8.2f %8.2f %s\n", goal.what, ratio, goal.limit, ratio <= goal.limit ? "" : "MISSED");
        }
        for (const char* name : kAllocationFree)
        {
            const double allocations = Value(name, "allocs");
            if (allocations >= 0)
                std::printf("%-44s %8.2f %8.2f %s\n", (std::string(name) + " allocations per call").c_str(),
                            allocations, 0.0, allocations == 0 ? "" : "MISSED");
        }
    }

private:
    // Negative when the benchmark did not run.
    double Value(const std::string& name, const char* counter) const
    {
        const auto found = mResults.find(name);
        if (found == mResults.end())
            return -1;
        if (!counter)
            return found->second.realTime;
        const auto value = found->second.counters.find(counter);
        return value == found->second.counters.end() ? -1 : value->second.value;
    }

    std::map<std::string, Result> mResults;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterLookUpBenchmarks();
    RegisterLoadBenchmarks();
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
