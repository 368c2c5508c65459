// Fuzz target: properties of the package file parser that hold whatever the bytes, checked
// without a second parser. The bytes are a package file as they are, and also the makings of a
// dictionary that is written out in the format.
#include "ComPtr.h"
#include "PackageFileParser.h"

#include "WYMString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace qtxidic_stand_in;

namespace
{
constexpr std::string_view kFileName = "fuzzed.pkg";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A broken promise stops the run, and libFuzzer keeps the input that broke it.
void Require(bool promise)
{
    if (!promise)
        std::abort();
}

struct GeneratedPackage
{
    std::string name;
    std::vector<std::string> elements;
};
using Dictionary = std::vector<GeneratedPackage>;

// A name as the format can hold it: no line end, no NUL, no CR, and no blank at either end.
std::string Storable(std::string_view bytes)
{
    std::string name;
    for (const char c : bytes)
        if (c != '\0' && c != '\n' && c != '\r')
            name += c;
    const std::size_t end = name.find_last_not_of(" \t\r");
    if (end == std::string::npos)
        return {};
    name.erase(end + 1);
    return name.substr(name.find_first_not_of(" \t"));
}

// Each line of the bytes whose first byte is odd names a package, and each other line an
// element of the package above it.
Dictionary Generate(std::string_view bytes)
{
    Dictionary dictionary;
    std::set<std::string> packageNames;
    std::set<std::string> elementNames;
    while (!bytes.empty())
    {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        const std::string name = Storable(line.substr(line.empty() ? 0 : 1));
        if (name.empty())
            continue;
        if (line.front() & 1)
        {
            if (packageNames.insert(name).second)
            {
                dictionary.push_back({name, {}});
                elementNames.clear();
            }
        }
        else if (!dictionary.empty() && elementNames.insert(name).second)
            dictionary.back().elements.push_back(name);
    }
    return dictionary;
}

std::string Write(const Dictionary& dictionary)
{
    std::string file;
    for (const GeneratedPackage& package : dictionary)
    {
        file += "package " + package.name + "\n";
        for (const std::string& element : package.elements)
            file += "element " + element + "\n";
    }
    return file;
}

// The same file with what the format ignores added: blanks around each line, CR LF line ends,
// and a comment or a blank line before each line, so that line n becomes line 2n.
std::string Decorate(std::string_view file)
{
    std::string decorated;
    if (file.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    {
        decorated += kByteOrderMark;
        file.remove_prefix(kByteOrderMark.size());
    }
    for (std::size_t line = 1; !file.empty(); ++line)
    {
        const std::size_t end = file.find('\n');
        decorated += line % 2 ? "# package Decoy\r\n" : " \t\r\n";
        decorated += "\t ";
        decorated += file.substr(0, end);
        decorated += " \t\r\n";
        file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
    }
    return decorated;
}

// The table starts with a package no file can define, which parsing must drop; a failed
// parse leaves it empty.
bool Parse(std::string_view file, PackageTable& packages, PackageFileError& error)
{
    PackageRef stale(new Package("stale\n", std::make_shared<const std::string>(kFileName), 1));
    const std::string_view key = stale->Name();
    packages.emplace(key, std::move(stale));
    const bool parsed = ParsePackageFile(file, kFileName, packages, error);
    Require(packages.count("stale\n") == 0);
    if (!parsed)
        Require(packages.empty() && !error.what.empty() && error.line >= 1);
    return parsed;
}

// The element is found as itself and carries one reference for the caller beside the package's own.
void RequireElement(const Package& package, const std::string& name)
{
    ComPtr<QTXIDicElement> found;
    Require(package.FindElement(WYMString(name.c_str()), found.put()) == S_OK && found);
    Require(static_cast<Element*>(found.get())->Name() == name);
    Require(found->AddRef() == 3 && found->Release() == 2);
}

void RequireNoElement(const Package& package, const std::string& name)
{
    ComPtr<QTXIDicElement> found;
    Require(FAILED(package.FindElement(WYMString(name.c_str()), found.put())) && !found);
}

// A generated dictionary, written out plainly or decorated, loads whole and nothing more.
void RequireLoads(const Dictionary& dictionary, const std::string& file)
{
    PackageTable packages;
    PackageFileError error;
    Require(Parse(file, packages, error));
    Require(packages.size() == dictionary.size());
    for (const GeneratedPackage& generated : dictionary)
    {
        const auto found = packages.find(generated.name);
        Require(found != packages.end() && found->second->Name() == generated.name);
        const std::set<std::string> elements(generated.elements.begin(), generated.elements.end());
        for (const std::string& element : generated.elements)
        {
            RequireElement(*found->second.get(), element);
            if (elements.count(element + "\x01") == 0)
                RequireNoElement(*found->second.get(), element + "\x01");
        }
        if (elements.count(generated.name) == 0)
            RequireNoElement(*found->second.get(), generated.name);
    }
}

// The error without the remark on the file's first bytes, which decorating changes.
std::string WithoutEncodingRemark(std::string what)
{
    constexpr std::string_view kRemark = " (the file looks like UTF-16)";
    if (what.size() >= kRemark.size() && what.compare(what.size() - kRemark.size(), kRemark.size(), kRemark) == 0)
        what.resize(what.size() - kRemark.size());
    return what;
}

// Whatever the bytes, decorating them changes neither whether they load, nor the packages
// they define, nor the error, except that line n is now line 2n and that the file no longer
// starts as it did.
void RequireDecorationChangesNothing(std::string_view file)
{
    PackageTable plain;
    PackageFileError plainError;
    const bool loaded = Parse(file, plain, plainError);
    PackageTable decorated;
    PackageFileError decoratedError;
    Require(Parse(Decorate(file), decorated, decoratedError) == loaded);
    if (!loaded)
    {
        Require(WithoutEncodingRemark(decoratedError.what) == WithoutEncodingRemark(plainError.what) &&
                decoratedError.line == 2 * plainError.line);
        return;
    }
    Require(decorated.size() == plain.size());
    for (const auto& [name, package] : plain)
    {
        Require(name == package->Name() && package->File() == kFileName);
        const auto found = decorated.find(name);
        Require(found != decorated.end() && found->second->Line() == 2 * package->Line());
    }
}

// Parsed as blocks of any size arrive, the bytes give what they give as one block: the same
// packages on the same lines, or the same error.
void RequireBlocksChangeNothing(std::string_view file)
{
    PackageTable whole;
    PackageFileError wholeError;
    const bool loaded = ParsePackageFile(file, kFileName, whole, wholeError);
    for (const std::size_t blockSize : {1, 2, 3, 7})
    {
        PackageFileParser parser(kFileName);
        PackageTable packages;
        PackageFileError error;
        bool fed = true;
        for (std::size_t at = 0; fed && at < file.size(); at += blockSize)
            fed = parser.Feed(file.substr(at, blockSize), error);
        Require((fed && parser.Finish(packages, error)) == loaded);
        if (!loaded)
        {
            Require(error.what == wholeError.what && error.line == wholeError.line);
            continue;
        }
        Require(packages.size() == whole.size());
        for (const auto& [name, package] : whole)
        {
            const auto found = packages.find(name);
            Require(found != packages.end() && found->second->Line() == package->Line());
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RequireDecorationChangesNothing(bytes);
    RequireBlocksChangeNothing(bytes);
    const Dictionary dictionary = Generate(bytes);
    const std::string written = Write(dictionary);
    RequireLoads(dictionary, written);
    RequireLoads(dictionary, Decorate(written));
    return 0;
}
