// Memory of one load, each in a process of its own: the peak resident during the load and
// what stays resident and in the heap after it, per package or element, for the dictionary
// and for the plainest loaders into the standard containers, its anchors, which read the file
// in one block; and the load's time, which runs of the two by turns compare.
#include "PackageFiles.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace
{
// A figure of /proc/self/status, in bytes.
std::size_t StatusBytes(const char* field)
{
    // Only the start of a line is compared, so the field is given with its colon. strtoull skips
    // the blanks after it and stops at the unit: "VmRSS:    2048 kB" gives 2048 * 1024 = 2097152.
    // A field that is not listed gives 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtoull(line.c_str() + std::strlen(field), nullptr, 10) * 1024;
    return 0;
}

// glibc counts blocks it maps on their own, as it does for large ones, apart from those in its
// arenas, so the sum needs both figures.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::string ReadWhole(const std::string& fileName)
{
    // Opened at its end, the file tells its size through tellg, so a single allocation and a
    // single read take it all.
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    std::string content(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0).read(content.data(), static_cast<std::streamsize>(content.size()));
    return content;
}

// The lines of a whole file, each split into its keyword and name.
void EachLine(std::string_view content, const std::function<void(std::string_view, std::string_view)>& line)
{
    while (!content.empty())
    {
        // Without a final newline find gives npos, which min turns into the rest of the content.
        const std::size_t end = std::min(content.find('\n'), content.size());
        const std::string_view text = content.substr(0, end);
        // The first blank splits the line, so a name may itself hold blanks; a line without one is
        // skipped.
        const std::size_t blank = text.find(' ');
        if (blank != std::string_view::npos)
            line(text.substr(0, blank), text.substr(blank + 1));
        // Drops the newline too; min keeps an unterminated last line from asking for one character
        // more than is left.
        content.remove_prefix(std::min(end + 1, content.size()));
    }
}

// Globals, so that what was loaded is still held when main measures after the load.
std::unordered_map<std::string, std::unordered_set<std::string>> gMap;
std::unordered_set<std::string> gSet;

bool LoadIntoMap(const std::string& fileName)
{
    std::unordered_set<std::string>* current = nullptr;
    // The temporary text lives until EachLine returns, so the views stay valid, but names must be
    // copied to be kept. The text adds to the peak, yet is freed before the later figures are
    // taken.
    EachLine(ReadWhole(fileName), [&](std::string_view keyword, std::string_view name) {
        if (keyword == "package")
            current = &gMap[std::string(name)];
        else if (current)
            current->emplace(name);
    });
    return !gMap.empty();
}

bool LoadIntoSet(const std::string& fileName)
{
    EachLine(ReadWhole(fileName), [&](std::string_view keyword, std::string_view name) {
        if (keyword == "element")
            gSet.emplace(name);
    });
    return !gSet.empty();
}

std::string OneElementPackages(std::size_t count)
{
    std::string content;
    for (std::size_t i = 0; i < count; ++i)
        content += "package " + PackageName(i) + "\nelement " + ElementName(0) + "\n";
    return content;
}

// The repeated first name comes last, so all count distinct elements precede the line meant to
// fail the load.
std::string FailingElements(std::size_t count)
{
    return ElementsFileContent("Failing", count) + "element " + ElementName(0) + "\n";
}

struct Case
{
    std::string (*content)(std::size_t count);
    bool (*load)(const std::string& fileName);
    // Whether LoadFile is expected to return false; main ignores it for the other loaders.
    bool fails;
};

const std::map<std::string, Case> kCases = {
    {"packages", {OneElementPackages, LoadFile, false}},
    {"packages-map", {OneElementPackages, LoadIntoMap, false}},
    {"elements", {[](std::size_t count) { return ElementsFileContent("Elements", count); }, LoadFile, false}},
    {"elements-set", {[](std::size_t count) { return ElementsFileContent("Elements", count); }, LoadIntoSet, false}},
    {"failed-elements", {FailingElements, LoadFile, true}},
};
} // namespace

int main(int argc, char** argv)
{
    const auto found = argc == 3 ? kCases.find(argv[1]) : kCases.end();
    if (found == kCases.end())
    {
        std::fprintf(stderr,
                     "usage: zeldic_memory_bench packages|packages-map|elements|elements-set|failed-elements COUNT\n");
        return 2;
    }
    const Case& run = found->second;
    const auto count = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
    // The generated text is freed when this statement ends, and the trim then hands free heap
    // pages back, so that they don't raise the baselines taken below.
    WriteScratchFile("memory.pkg", run.content(count));
    ::malloc_trim(0);
    // Peak resident from here on.
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::size_t resident = StatusBytes("VmRSS:");
    const std::size_t heap = HeapInUse();

    const auto start = std::chrono::steady_clock::now();
    // For LoadFile, a result equal to fails is the unexpected one: with fails true, a load that
    // returns true counts as failed.
    const bool failed = LoadFile == run.load ? LoadFile("memory.pkg") == run.fails : !run.load("memory.pkg");
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (failed)
    {
        std::fprintf(stderr, "the load of %s did not go as expected\n", argv[1]);
        return 1;
    }
    // Growth since the baseline, shared among the items: from 4,000,000 to 104,000,000 bytes over
    // 1,000,000 items is 100.0. A figure below its baseline gives 0, as the unsigned difference
    // would wrap.
    const auto perItem = [&](std::size_t bytes, std::size_t before) {
        return bytes > before ? static_cast<double>(bytes - before) / static_cast<double>(count) : 0.0;
    };
    std::printf("%-16s %9zu  peak %7.1f  resident %7.1f  heap %7.1f  bytes per item  time %.1f ms\n", argv[1], count,
                perItem(StatusBytes("VmHWM:"), resident), perItem(StatusBytes("VmRSS:"), resident),
                perItem(HeapInUse(), heap), took.count());
    return 0;
}
