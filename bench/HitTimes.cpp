// GetPackage and GetElement hits on one name, timed: a plain program, so that it builds
// wherever the library does (32-bit Windows, where Google Benchmark is not at hand, i386 Linux)
// and runs against another revision's libraries too (bench/hit-times.sh). Prints each row's
// fastest round, in nanoseconds a call: on a shared machine the others' load only ever slows a
// round down, and the fastest is the one it disturbed least.
#include "ZelDicMacroServices.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kRounds = 40;
constexpr int kCallsPerRound = 100000;
constexpr char kPackage[] = "Mechanical";
constexpr char kElement[] = "Mass";

template <class Call>
double NanosecondsPerCall(const Call& call)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsPerRound; ++i)
        call();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / kCallsPerRound;
}

double Fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s PACKAGE-FILE\n", argv[0]);
        return 2;
    }
    const char* const file = argv[1];
    // Loads the file; the caller's reference is released at the end.
    QTXIDicPackage* const package = ZelDicMacroServices::GetPackage(kPackage, file);
    QTXIDicElement* const element = package ? ZelDicMacroServices::GetElement(package, kElement) : nullptr;
    if (!element)
        return 1;
    element->Release();
    const auto packageHit = [file] { ZelDicMacroServices::GetPackage(kPackage, file)->Release(); };
    const auto elementHit = [package] { ZelDicMacroServices::GetElement(package, kElement)->Release(); };
    // The rows alternate, so that a change in the machine's load falls on both.
    std::vector<double> packageTimes;
    std::vector<double> elementTimes;
    for (int round = 0; round < kRounds; ++round)
    {
        packageTimes.push_back(NanosecondsPerCall(packageHit));
        elementTimes.push_back(NanosecondsPerCall(elementHit));
    }
    std::printf("GetPackage_hit %.2f\nGetElement_hit %.2f\n", Fastest(packageTimes), Fastest(elementTimes));
    package->Release();
    return 0;
}
