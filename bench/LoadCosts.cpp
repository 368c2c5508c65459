// Loads measured by a plain program, so that bench/load-costs.sh builds it against another
// revision's libraries too: many small files, each a load of its own, and one large file of
// element lines or of one-element packages, in functions that callgrind counts alone. The
// files are written by a run of their own and dated an hour back, so that a load takes the
// common road: a file changed moments ago is read twice on purpose.
#include "ZelDicMacroServices.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/time.h>
#include <unordered_map>
#include <unordered_set>

namespace
{
constexpr int kSmallFiles = 10000;
constexpr int kLargeLines = 100000;

std::string SmallFile(const std::string& folder, int index)
{
    return folder + "/small/f" + std::to_string(index) + ".pkg";
}

std::string SmallPackage(int index)
{
    return "Small" + std::to_string(index);
}

bool Write(const std::string& path, const std::string& text)
{
    std::FILE* const file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written)
        return false;
    timeval times[2] = {};
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    return ::utimes(path.c_str(), times) == 0;
}

bool WriteAll(const std::string& folder)
{
    ::mkdir(folder.c_str(), 0755);
    ::mkdir((folder + "/small").c_str(), 0755);
    for (int index = 0; index < kSmallFiles; ++index)
        if (!Write(SmallFile(folder, index), "package " + SmallPackage(index) + "\nelement Mass\n"))
            return false;
    std::string elements = "package Elements\n";
    std::string packages;
    for (int index = 0; index < kLargeLines; ++index)
    {
        const std::string number = std::to_string(1000000 + index);
        elements += "element Element" + number + "\n";
        packages += "package Package" + number + "\nelement Mass\n";
    }
    return Write(folder + "/elements.pkg", elements) && Write(folder + "/packages.pkg", packages);
}

bool Load(const char* package, const std::string& file)
{
    QTXIDicPackage* const loaded = ZelDicMacroServices::GetPackage(package, file.c_str());
    if (!loaded)
        return false;
    loaded->Release();
    return true;
}

[[gnu::noinline]] bool CountedSmallLoads(const std::string& folder, int count)
{
    for (int index = 0; index < count; ++index)
        if (!Load(SmallPackage(index).c_str(), SmallFile(folder, index)))
            return false;
    return true;
}

// The anchor of a small file's load: the plainest loader, which reads the whole file in one
// block and keeps each package's element names in the standard containers.
bool BlockLoads(const std::string& folder, int count)
{
    std::unordered_map<std::string, std::unordered_set<std::string>> packages;
    for (int index = 0; index < count; ++index)
    {
        std::FILE* const file = std::fopen(SmallFile(folder, index).c_str(), "rb");
        if (!file)
            return false;
        char block[4096];
        const std::size_t size = std::fread(block, 1, sizeof block, file);
        std::fclose(file);
        std::unordered_set<std::string>* current = nullptr;
        for (std::string_view rest(block, size); !rest.empty();)
        {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            const std::string_view line = rest.substr(0, end);
            if (line.rfind("package ", 0) == 0)
                current = &packages[std::string(line.substr(8))];
            else if (current && line.rfind("element ", 0) == 0)
                current->emplace(line.substr(8));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
    return packages.size() == static_cast<std::size_t>(count);
}

[[gnu::noinline]] bool CountedLargeLoad(const char* package, const std::string& file)
{
    return Load(package, file);
}
} // namespace

int main(int argc, char** argv)
{
    const char* const what = argc == 3 ? argv[1] : "";
    const std::string folder = argc == 3 ? argv[2] : "";
    bool done = false;
    if (std::strcmp(what, "write") == 0)
        done = WriteAll(folder);
    else if (std::strcmp(what, "small") == 0 || std::strcmp(what, "small-block") == 0)
    {
        const bool block = std::strcmp(what, "small-block") == 0;
        const auto start = std::chrono::steady_clock::now();
        done = block ? BlockLoads(folder, kSmallFiles) : CountedSmallLoads(folder, kSmallFiles);
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%s %.2f us a load\n", what, elapsed.count() / kSmallFiles);
    }
    else if (std::strcmp(what, "elements") == 0)
        done = CountedLargeLoad("Elements", folder + "/elements.pkg");
    else if (std::strcmp(what, "packages") == 0)
        done = CountedLargeLoad("Package1000000", folder + "/packages.pkg");
    else
    {
        std::fprintf(stderr, "usage: %s write|small|small-block|elements|packages FOLDER\n", argv[0]);
        return 2;
    }
    return done ? 0 : 1;
}
