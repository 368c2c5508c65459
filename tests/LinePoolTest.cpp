// The line pool gives its blocks back: a load that fails leaves no memory behind. The aligned
// operator new, which the pool's blocks come from, is replaced here to count what is held.
#include "LinePool.h"
#include "AlignedBlock.h"
#include "PackageFileParser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

using namespace qtxidic_stand_in;

namespace
{
std::atomic<long> gAlignedHeld{0};
} // namespace

void* operator new(std::size_t size, std::align_val_t alignment)
{
    void* const block = TakeAlignedBlock(size, alignment);
    gAlignedHeld.fetch_add(1);
    return block;
}

void operator delete(void* block, std::align_val_t) noexcept
{
    if (!block)
        return;
    gAlignedHeld.fetch_sub(1);
    GiveAlignedBlock(block);
}

void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept
{
    operator delete(block, alignment);
}

namespace
{
TEST(LinePoolTest, LoadThatFailsAtItsLastLineGivesItsElementsBlocksBack)
{
    constexpr int kElements = 50000; // about fifty blocks of lines
    std::string content = "package Failing\n";
    for (int index = 0; index < kElements; ++index)
        content += "element e" + std::to_string(index) + "\n";
    content += "element e0\n";
    const long before = gAlignedHeld.load();

    PackageTable packages;
    PackageFileError error;
    ASSERT_FALSE(ParsePackageFile(content, "failing.pkg", packages, error));
    EXPECT_EQ(error.line, static_cast<LineNumber>(kElements + 2));

    // One block may stay, kept for the next lines.
    EXPECT_LE(gAlignedHeld.load() - before, 1);
}

// A batch takes lines in runs, so it holds lines it has not handed out: they go back as it
// ends, and a block whose handed lines are all freed can go back too.
TEST(LinePoolTest, BatchGivesBackTheLinesItDidNotHandOut)
{
    // Afterwards the pool keeps a spare block and holds no other.
    LinePool::Free(LinePool::Allocate());
    const long before = gAlignedHeld.load();

    constexpr int kLines = 3000; // about three blocks, the last run's lines partly unused
    std::vector<void*> lines;
    {
        LinePool::Batch batch;
        for (int index = 0; index < kLines; ++index)
            lines.push_back(batch.Allocate());
        for (void* const line : lines)
            LinePool::Free(line);
    }
    EXPECT_EQ(gAlignedHeld.load(), before);
}

// Threads that take and give back lines at once, as loads that fail on several threads do:
// each line is handed to one of them at a time, and once all are given back the blocks go too.
TEST(LinePoolTest, LinesGivenBackOnManyThreadsAreHandedOutOnceAndTheirBlocksGo)
{
    LinePool::Free(LinePool::Allocate());
    const long before = gAlignedHeld.load();

    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    constexpr int kLinesARound = 40;
    std::atomic<int> overwritten{0};
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([thread, &overwritten] {
            std::vector<void*> lines(kLinesARound);
            for (int round = 0; round < kRounds; ++round)
            {
                for (void*& line : lines)
                    std::memset(line = LinePool::Allocate(), thread, sizeof(int));
                for (void* const line : lines)
                {
                    int stamp = 0;
                    std::memset(&stamp, thread, sizeof stamp);
                    if (std::memcmp(line, &stamp, sizeof stamp) != 0)
                        overwritten.fetch_add(1);
                    LinePool::Free(line);
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(overwritten.load(), 0);
    EXPECT_LE(gAlignedHeld.load() - before, 1);
}
} // namespace
