// What a load allocates does not grow with the length of the file's name, since the packages
// of a file share one copy of it, nor with the length of a line that can become no valid line.
#include "CountingAllocator.h"
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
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

struct UnendedLineCase
{
    const char* name;
    std::string start;  // of the file
    std::string repeat; // after the start, until the file is large
    std::string diagnostic;
};

void PrintTo(const UnendedLineCase& row, std::ostream* out)
{
    *out << row.name;
}

class UnendedLineTest : public testing::TestWithParam<UnendedLineCase>
{
};

// A file of one line with no end in sight fails in the block whose bytes show that no end can
// make it valid: held whole before it was refused, a file of a gigabyte took a gigabyte, and
// under a limit of memory named no fault but the lack of memory.
TEST_P(UnendedLineTest, FailsWithinItsFirstBlocks)
{
    constexpr std::size_t kFileBytes = std::size_t{32} << 20;
    constexpr std::size_t kFewBlocks = std::size_t{1} << 20;
    const UnendedLineCase& row = GetParam();
    std::string content = row.start;
    while (content.size() < kFileBytes)
        content += row.repeat;
    const TempFile file("unended", content);
    content = std::string();

    testing::internal::CaptureStderr();
    ForgetLargestAllocation();
    EXPECT_LT(LoadFile(file.Path()), 0);
    const std::size_t largest = LargestAllocation();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), file.Path() + row.diagnostic + "\n");
    EXPECT_LT(largest, kFewBlocks) << "the largest allocation of the load";
}

INSTANTIATE_TEST_SUITE_P(
    Refused, UnendedLineTest,
    testing::Values(
        UnendedLineCase{"UnknownKeyword", "", "A", ":1: unknown keyword \"" + std::string(64, 'A') + "...\""},
        UnendedLineCase{"KeywordRunsOn", "package Before\n  packaged", "d",
                        ":2: unknown keyword \"packaged" + std::string(56, 'd') + "...\""},
        UnendedLineCase{"CrAlone", "package One\r", "element Two\r",
                        ":1: CR inside the line (lines end in LF or CR LF)"},
        UnendedLineCase{"CrAfterBlanks", "# a comment \r \t", "x", ":1: CR inside the line (lines end in LF or CR LF)"},
        UnendedLineCase{"NoNameBeforeCrs", "package", "\r", ":1: package without a name"}),
    [](const testing::TestParamInfo<UnendedLineCase>& info) { return std::string(info.param.name); });
} // namespace
