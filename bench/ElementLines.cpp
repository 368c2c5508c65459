// GetElement from 1, 2 and 4 threads at once, each on an element of its own, in the 32-bit
// Windows build: neighbours (elements loaded one after the other, which the heap puts side by
// side) and, for comparison, elements far apart. An element there is smaller than a cache line,
// so a neighbour's count may share one. Prints where each element lies, and per case and count
// of threads the median over the rounds of the calls per second of all threads together,
// against that count times one thread's.
#include "CallWindow.h"
#include "ZelDicMacroServices.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kMostThreads = 4;
constexpr int kElements = 64;
constexpr int kApart = kElements / kMostThreads;
constexpr int kRounds = 10;
constexpr std::chrono::milliseconds kWindow(200);
constexpr std::uintptr_t kLine = 64;
constexpr double kGoal = 0.8;
constexpr char kPackageFile[] = "element-lines.pkg";

std::string ElementName(int index)
{
    return "Elem" + std::to_string(100000 + index);
}

bool WritePackageFile()
{
    std::FILE* file = std::fopen(kPackageFile, "w");
    if (!file)
        return false;
    std::fputs("package Lines\n", file);
    for (int index = 0; index < kElements; ++index)
        std::fprintf(file, "element %s\n", ElementName(index).c_str());
    return std::fclose(file) == 0;
}

// The calling thread, the i-th, runs on the i-th CPU that the process may use.
void RunOnCpu(int index)
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        return;
    for (int bit = 0; bit < static_cast<int>(8 * sizeof process); ++bit)
        if ((process >> bit) & 1 && index-- == 0)
        {
            SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << bit);
            return;
        }
}

// GetElement of the thread-th of names.
auto LookUp(const QTXIDicPackage* package, const std::vector<std::string>& names)
{
    return [package, &names](int thread) {
        ZelDicMacroServices::GetElement(package, names[static_cast<std::size_t>(thread)].c_str())->Release();
    };
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The names of the elements the threads look up, every step-th from the first; says where each lies.
std::vector<std::string> NamesEvery(const QTXIDicPackage* package, int step)
{
    std::vector<std::string> names;
    for (int thread = 0; thread < kMostThreads; ++thread)
    {
        names.push_back(ElementName(thread * step));
        QTXIDicElement* element = ZelDicMacroServices::GetElement(package, names.back().c_str());
        const auto address = reinterpret_cast<std::uintptr_t>(element);
        std::printf("  %s at line %#lx + %2lu\n", names.back().c_str(), static_cast<unsigned long>(address / kLine),
                    static_cast<unsigned long>(address % kLine));
        element->Release();
    }
    return names;
}
} // namespace

int main()
{
    QTXIDicPackage* package = WritePackageFile() ? ZelDicMacroServices::GetPackage("Lines", kPackageFile) : nullptr;
    if (!package)
    {
        std::fprintf(stderr, "cannot load %s\n", kPackageFile);
        return 1;
    }
    const char* cases[] = {"neighbours", "apart"};
    std::printf("%s:\n", cases[0]);
    const std::vector<std::string> neighbours = NamesEvery(package, 1);
    std::printf("%s:\n", cases[1]);
    const std::vector<std::string> apart = NamesEvery(package, kApart);

    // The rounds of every case and count of threads alternate, so that a change in the
    // machine's load falls on all of them.
    std::vector<double> rates[2][kMostThreads + 1];
    for (int round = 0; round < kRounds; ++round)
        for (int threads = 1; threads <= kMostThreads; threads *= 2)
        {
            rates[0][threads].push_back(CallsPerSecond(threads, kWindow, RunOnCpu, LookUp(package, neighbours)));
            rates[1][threads].push_back(CallsPerSecond(threads, kWindow, RunOnCpu, LookUp(package, apart)));
        }
    std::printf("case        threads  calls/s (median)  against threads x one (goal >= %.1f)\n", kGoal);
    for (int which = 0; which < 2; ++which)
    {
        const double one = Median(rates[which][1]);
        for (int threads = 1; threads <= kMostThreads; threads *= 2)
        {
            const double rate = Median(rates[which][threads]);
            const double ratio = rate / (threads * one);
            std::printf("%-10s  %7d  %16.0f  %.2f%s\n", cases[which], threads, rate, ratio,
                        ratio < kGoal ? "  MISSED" : "");
        }
    }
    package->Release();
    return 0;
}
