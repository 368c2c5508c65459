// What a load allocates does not grow with the length of the file's name: the packages of a
// file share one copy of it.
#include "CountingAllocator.h"
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr int kPackages = 1000;

std::string PackagesNamed(const std::string& prefix)
{
    std::string content;
    for (int i = 0; i < kPackages; ++i)
        content += "package " + prefix + std::to_string(10000 + i) + "\n";
    return content;
}

// The allocations of loading fileName.
std::size_t LoadAllocations(const std::string& fileName)
{
    const std::size_t before = AllocationCount();
    EXPECT_EQ(LoadFile(fileName), S_OK) << fileName;
    return AllocationCount() - before;
}

TEST(LoadAllocationTest, PackagesOfAFileShareOneCopyOfItsName)
{
    // Files alike but for one letter of their package names, one named within a name string's
    // inline buffer, from its own directory, the other through thousands of characters.
    const std::string directory = TempFile::Directory();
    const std::string shortName = "alloc-s.pkg";
    const std::string longFile = "alloc-l.pkg";
    std::ofstream(directory + shortName, std::ios::binary) << PackagesNamed("PkgS");
    std::ofstream(directory + longFile, std::ios::binary) << PackagesNamed("PkgL");
    std::string longName = directory;
    for (int i = 0; i < 1000; ++i)
        longName += "./";
    longName += longFile;

    const std::filesystem::path workingDirectory = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    const std::size_t shortAllocations = LoadAllocations(shortName);
    std::filesystem::current_path(workingDirectory);
    const std::size_t longAllocations = LoadAllocations(longName);
    EXPECT_LT(longAllocations, shortAllocations + kPackages / 10) << "a copy of the name per package";
    EXPECT_TRUE(HasPackage("PkgS10999"));
    EXPECT_TRUE(HasPackage("PkgL10999"));
    std::filesystem::remove(directory + shortName);
    std::filesystem::remove(directory + longFile);
}
} // namespace
