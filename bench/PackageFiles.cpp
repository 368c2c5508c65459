// Package files that the benchmarks generate and the dictionaries they load from them.
#include "PackageFiles.h"

#include "ComPtr.h"
#include "GetQTXIDicMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

namespace
{
// The number is padded to seven digits, so names keep one length up to index 9999999 and grow by a
// character from there.
std::string Numbered(const char* prefix, std::size_t index)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%07zu", prefix, index);
    return name;
}

class ScratchDirectory
{
public:
    ScratchDirectory()
    {
        // mkdtemp replaces the six X in place, so it needs a writable string, which afterwards
        // holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "zeldic-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
        {
            std::perror("cannot create a scratch directory");
            std::exit(1);
        }
        mPath = pattern;
        std::filesystem::current_path(mPath);
    }
    ~ScratchDirectory()
    {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do at exit.
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }

private:
    std::filesystem::path mPath;
};
} // namespace

std::string PackageName(std::size_t index)
{
    return Numbered("Pkg", index);
}

std::vector<std::string> ShuffledPackageNames(std::size_t count)
{
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        names.push_back(PackageName(i));
    // Seeded with the count alone, so a given count yields the same order on each call.
    std::shuffle(names.begin(), names.end(), std::mt19937_64(count));
    return names;
}

std::string ElementName(std::size_t index)
{
    return Numbered("Elt", index);
}

std::string ElementsFileContent(const std::string& packageName, std::size_t elementCount)
{
    std::string content = "package " + packageName + "\n";
    for (std::size_t i = 0; i < elementCount; ++i)
        content += "element " + ElementName(i) + "\n";
    return content;
}

void WriteScratchFile(const std::string& fileName, const std::string& content)
{
    // Built on the first call, before the file is opened, because its constructor changes the
    // working directory that the relative name is resolved against.
    static const ScratchDirectory directory;
    // The temporary stream closes at the end of the statement, so the content is in the file
    // before a loader opens it.
    std::ofstream(fileName, std::ios::binary) << content;
}

bool LoadFile(const std::string& fileName)
{
    // The manager reference is given up on return, yet what was loaded stays: PackageOfElements
    // finds its package through another reference.
    ComPtr<QTXIDicMgr> manager;
    return SUCCEEDED(GetQTXIDicMgr(manager.put())) &&
           SUCCEEDED(manager->LoadPackage(WYMString(fileName.c_str()), QTXIDicMgr::kLoadMode));
}

std::string PackagesFileName(std::size_t count)
{
    return "p" + std::to_string(count) + ".pkg";
}

bool GrowPackagesTo(std::size_t count)
{
    // The highest count loaded so far in this process. After 10, a call for 1000 writes only
    // packages 10 to 999 into p1000.pkg; a later call for 100 writes nothing, so p100.pkg does not
    // exist.
    static std::size_t loaded = 0;
    if (count <= loaded)
        return true;
    std::string content;
    for (std::size_t i = loaded; i < count; ++i)
        content += "package " + PackageName(i) + "\n";
    const std::string fileName = PackagesFileName(count);
    WriteScratchFile(fileName, content);
    if (!LoadFile(fileName))
        return false;
    // Raised only after a successful load, so a failed call leaves the same range to be tried
    // again.
    loaded = count;
    return true;
}

ComPtr<QTXIDicPackage> PackageOfElements(std::size_t elementCount)
{
    // Maps an element count to the name of its loaded package, so each size is written and loaded
    // once. A failed load is not entered and is tried again on the next call.
    static std::map<std::size_t, std::string> loaded;
    auto found = loaded.find(elementCount);
    if (found == loaded.end())
    {
        const std::string name = "Elements" + std::to_string(elementCount);
        const std::string fileName = "e" + std::to_string(elementCount) + ".pkg";
        WriteScratchFile(fileName, ElementsFileContent(name, elementCount));
        if (!LoadFile(fileName))
            return {};
        found = loaded.emplace(elementCount, name).first;
    }
    // Looked up anew on each call, so that each caller gets a reference of its own; if the manager
    // or the package cannot be had, the result stays null.
    ComPtr<QTXIDicPackage> package;
    ComPtr<QTXIDicMgr> manager;
    if (SUCCEEDED(GetQTXIDicMgr(manager.put())))
        manager->FindPackage(WYMString(found->second.c_str()), package.put());
    return package;
}
