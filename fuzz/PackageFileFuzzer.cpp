// Fuzz target: arbitrary bytes as a package file, then look-ups of everything it defines.
#include "ComPtr.h"
#include "PackageFile.h"

#include "WYMString.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr std::string_view kBlanks = " \t";

// A broken promise stops the run, and libFuzzer keeps the input that broke it.
void Require(bool promise)
{
    if (!promise)
        std::abort();
}

struct Definition
{
    bool isPackage;
    std::string name;
};

// The package and element lines of a file as its format describes them: a keyword, blanks,
// then the name, less trailing blanks, tabs and CR.
std::vector<Definition> Definitions(std::string_view content)
{
    std::vector<Definition> definitions;
    while (!content.empty())
    {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);

        line.remove_prefix(std::min(line.size(), line.find_first_not_of(kBlanks)));
        const std::size_t keywordEnd = line.find_first_of(kBlanks);
        if (keywordEnd == std::string_view::npos)
            continue;
        const std::string_view keyword = line.substr(0, keywordEnd);
        std::string_view name = line.substr(keywordEnd);
        name.remove_prefix(std::min(name.size(), name.find_first_not_of(kBlanks)));
        name = name.substr(0, name.find_last_not_of(" \t\r") + 1);
        if ((keyword == "package" || keyword == "element") && !name.empty())
            definitions.push_back({keyword == "package", std::string(name)});
    }
    return definitions;
}

// Looks name up in package; a found element is the one asked for and carries one reference
// for the caller beside the package's own.
bool HoldsElement(const Package& package, const std::string& name)
{
    ComPtr<QTXIDicElement> found;
    const HRESULT result = package.FindElement(WYMString(name.c_str()), found.put());
    Require(SUCCEEDED(result) == (found.get() != nullptr));
    if (!found)
        return false;
    Require(static_cast<Element*>(found.get())->Name() == name);
    Require(found->AddRef() == 3 && found->Release() == 2);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    PackageTable packages;
    PackageFileError error;
    if (!ParsePackageFile(content, "fuzzed.pkg", packages, error))
    {
        Require(packages.empty() && !error.what.empty());
        return 0;
    }

    for (const auto& [key, package] : packages)
        Require(key == package->Name() && package->File() == "fuzzed.pkg" && package->Line() >= 1);
    // Every package line names a package of the file, and every element line an element of one.
    for (const Definition& definition : Definitions(content))
    {
        if (definition.isPackage)
        {
            Require(packages.count(definition.name) == 1);
            continue;
        }
        bool held = false;
        for (const auto& entry : packages)
            held = HoldsElement(*entry.second, definition.name) || held;
        Require(held);
    }
    return 0;
}
