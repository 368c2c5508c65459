// The package directory on its own: what readers see while loads publish, and the table at
// each of its sizes. Every test has a directory of its own.
#include "PackageDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

using namespace qtxidic_stand_in;

namespace
{
std::string Name(int load, int index)
{
    return "L" + std::to_string(load) + "." + std::to_string(index);
}

// Packages of the given names, the i-th defined on line i + 1.
PackageTable Packages(const std::vector<std::string>& names)
{
    PackageTable packages;
    const auto file = std::make_shared<const std::string>("directory.pkg");
    for (std::size_t index = 0; index < names.size(); ++index)
    {
        PackageRef package(new Package(names[index], file, index + 1));
        const std::string_view key = package->Name();
        packages.emplace(key, std::move(package));
    }
    return packages;
}

// The packages of one load, named Name(load, 0), Name(load, 1), ...
PackageTable Packages(int load, int count)
{
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
        names.push_back(Name(load, index));
    return Packages(names);
}

// Packages of names that the directory does not hold yet.
void PublishNew(PackageDirectory& directory, PackageTable& packages)
{
    const Package* parsed = nullptr;
    const Package* defined = nullptr;
    EXPECT_TRUE(directory.Publish(packages, parsed, defined));
}

bool Has(const PackageDirectory& directory, const std::string& name)
{
    const Package* const found = directory.Find(name);
    return found && found->Name() == name;
}

// How many packages of that load the directory does not find.
int MissingOfLoad(const PackageDirectory& directory, int load, int count)
{
    int missing = 0;
    for (int index = 0; index < count; ++index)
        missing += Has(directory, Name(load, index)) ? 0 : 1;
    return missing;
}

struct GrowthCase
{
    const char* name;
    std::vector<int> loads; // packages per load, in order
};

void PrintTo(const GrowthCase& row, std::ostream* out)
{
    *out << row.name;
}

class PackageDirectoryGrowthTest : public testing::TestWithParam<GrowthCase>
{
};

// A walk for a missing name ends only at a free slot, so these look-ups also hang on a table
// left full.
TEST_P(PackageDirectoryGrowthTest, FindsEveryPackageAndNoOtherAfterEachLoad)
{
    PackageDirectory directory;
    const std::vector<int>& loads = GetParam().loads;
    int total = 0;
    for (int load = 0; load < static_cast<int>(loads.size()); ++load)
    {
        PackageTable packages = Packages(load, loads[load]);
        PublishNew(directory, packages);
        EXPECT_TRUE(packages.empty());
        total += loads[load];
        int missing = 0;
        for (int earlier = 0; earlier <= load; ++earlier)
            missing += MissingOfLoad(directory, earlier, loads[earlier]);
        EXPECT_EQ(missing, 0) << "after load " << load << ", " << total << " packages in all";
        for (const std::string& other : {Name(load, loads[load]), Name(load + 1, 0), Name(-1, 0), std::string()})
            EXPECT_EQ(directory.Find(other), nullptr) << other << ", " << total << " packages in all";
    }
}

// Totals of packages at, below and above each size where the table grows.
std::vector<int> OneAtATime(int count)
{
    std::vector<int> loads(static_cast<std::size_t>(count), 1);
    return loads;
}

INSTANTIATE_TEST_SUITE_P(
    Totals, PackageDirectoryGrowthTest,
    testing::Values(GrowthCase{"OneAtATime", OneAtATime(1100)},
                    GrowthCase{"ToHalfEachSizeThenOneMore", {8, 1, 7, 1, 15, 1, 31, 1, 63, 1, 127, 1, 255, 1}},
                    GrowthCase{"JustBelowHalfThenPastIt", {7, 2, 6, 2, 14, 2, 30, 2, 62, 2, 126, 2}},
                    GrowthCase{"OneLoadPassesSeveralSizes", {1000, 1, 3000, 5000}},
                    GrowthCase{"OneLoadPassesSeveralSizesToAPowerOfTwo", {64, 192, 768}},
                    GrowthCase{"EmptyLoads", {0, 8, 0, 1, 0}},
                    // Tables of 2 MiB and 4 MiB of slots, which take memory of another kind.
                    GrowthCase{"PastMebibytesOfSlots", {65536, 70000}}),
    [](const testing::TestParamInfo<GrowthCase>& info) { return info.param.name; });

// What readers check while one thread publishes loads of many packages.
constexpr int kRounds = 8;
constexpr int kLoads = 24;
constexpr int kPackagesPerLoad = 2000;
constexpr int kReaders = 3;

// The first and last package that a load inserts, in the order of its table.
struct Ends
{
    std::string first;
    std::string last;
};

struct Faults
{
    std::atomic<int> halfLoads{0};
    std::atomic<int> earlierMissing{0};
};

// One round: a new directory filled load after load, each load large enough for readers to
// look while it is halfway in and for the table to grow under them.
class Round
{
public:
    void Run(Faults& faults)
    {
        std::vector<std::thread> readers;
        readers.reserve(kReaders);
        for (int reader = 0; reader < kReaders; ++reader)
            readers.emplace_back(&Round::Read, this, std::ref(faults));
        while (mStarted.load() < kReaders)
            std::this_thread::yield();
        for (int load = 0; load < kLoads; ++load)
        {
            PackageTable packages = Packages(load, kPackagesPerLoad);
            mEnds[load] = {std::string(packages.begin()->first.name),
                           std::string(std::next(packages.begin(), kPackagesPerLoad - 1)->first.name)};
            mPublishing.store(load, std::memory_order_release);
            PublishNew(mDirectory, packages);
        }
        mDone.store(true);
        for (std::thread& reader : readers)
            reader.join();
    }

    int Missing() const
    {
        int missing = 0;
        for (int load = 0; load < kLoads; ++load)
            missing += MissingOfLoad(mDirectory, load, kPackagesPerLoad);
        return missing;
    }

private:
    // Loads before the one being published have completed: their packages are all there.
    // Of the one being published, none or all are.
    void Read(Faults& faults)
    {
        mStarted.fetch_add(1);
        for (int turn = 0; !mDone.load(); ++turn)
        {
            const int load = mPublishing.load(std::memory_order_acquire);
            if (load < 0)
                continue;
            const Ends& now = mEnds[load];
            if (Has(mDirectory, now.first) && !Has(mDirectory, now.last))
                faults.halfLoads.fetch_add(1);
            if (load == 0)
                continue;
            const Ends& earlier = mEnds[turn % load];
            if (!Has(mDirectory, earlier.first) || !Has(mDirectory, earlier.last))
                faults.earlierMissing.fetch_add(1);
        }
    }

    PackageDirectory mDirectory;
    std::vector<Ends> mEnds = std::vector<Ends>(kLoads);
    std::atomic<int> mPublishing{-1};
    std::atomic<int> mStarted{0};
    std::atomic<bool> mDone{false};
};

// A slot's tag tells apart names that share an index: hashes that differ in any one bit above
// the widest index, which every table of fewer than 2^32 slots gives them alike, have tags of
// their own. A tag that repeated the index's bits would leave a large table few to compare.
TEST(PackageDirectoryTagTest, HashesOfOneIndexDifferingAboveItHaveOtherTags)
{
    constexpr unsigned kHashBits = 8 * sizeof(std::size_t);
    if (kHashBits <= 32)
        GTEST_SKIP() << "a hash of 32 bits has no bits above the widest index";
    const auto hash = static_cast<std::size_t>(0x9e3779b97f4a7c15ull);
    for (unsigned bit = 32; bit < kHashBits; ++bit)
    {
        const std::size_t other = hash ^ (std::size_t{1} << bit);
        EXPECT_NE(PackageDirectory::Tag(hash), PackageDirectory::Tag(other)) << "bit " << bit;
    }
}

TEST(PackageDirectoryReadersTest, SeeEachLoadWholeOrNotAtAllAndEveryEarlierOneAlways)
{
    Faults faults;
    for (int round = 0; round < kRounds; ++round)
    {
        Round current;
        current.Run(faults);
        EXPECT_EQ(current.Missing(), 0) << "round " << round << ": packages missing once every load is in";
    }
    EXPECT_EQ(faults.halfLoads.load(), 0) << "looks that found the first package of a load but not its last";
    EXPECT_EQ(faults.earlierMissing.load(), 0) << "looks that missed a package of a completed load";
}

TEST(PackageDirectoryConflictTest, LoadWithADefinedNameNamesTheFirstAndPublishesNothing)
{
    PackageDirectory directory;
    PackageTable first = Packages({"A", "B", "C"});
    PublishNew(directory, first);
    const Package* const definedB = directory.Find("B");
    PackageTable second = Packages({"New1", "C", "New2", "B", "New3"});

    const Package* parsed = nullptr;
    const Package* defined = nullptr;
    EXPECT_FALSE(directory.Publish(second, parsed, defined));
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->Name(), "C");
    EXPECT_EQ(parsed->Line(), 2U);
    EXPECT_EQ(defined, directory.Find("C"));
    EXPECT_EQ(second.size(), 5U) << "the packages stay with the caller";
    for (const char* name : {"New1", "New2", "New3"})
        EXPECT_EQ(directory.Find(name), nullptr) << name;
    EXPECT_EQ(directory.Find("B"), definedB);
}

// Publishers on threads of their own, each with names of its own and one name they all try:
// every load of its own names is in, and exactly one of the shared name.
TEST(PackageDirectoryConflictTest, PublishersOnManyThreadsEachGetTheirOwnAndOneTheSharedName)
{
    constexpr int kPublishers = 4;
    constexpr int kLoadsEach = 20;
    constexpr int kPackagesEach = 300;
    PackageDirectory directory;
    std::atomic<int> sharedWon{0};
    std::vector<std::thread> publishers;
    publishers.reserve(kPublishers);
    for (int publisher = 0; publisher < kPublishers; ++publisher)
        publishers.emplace_back([&, publisher] {
            for (int load = 0; load < kLoadsEach; ++load)
            {
                PackageTable packages = Packages(publisher * kLoadsEach + load, kPackagesEach);
                PublishNew(directory, packages);
            }
            PackageTable shared = Packages({"Shared"});
            const Package* parsed = nullptr;
            const Package* defined = nullptr;
            if (directory.Publish(shared, parsed, defined))
                sharedWon.fetch_add(1);
            else
                EXPECT_EQ(defined, directory.Find("Shared"));
        });
    for (std::thread& publisher : publishers)
        publisher.join();

    EXPECT_EQ(sharedWon.load(), 1);
    int missing = 0;
    for (int load = 0; load < kPublishers * kLoadsEach; ++load)
        missing += MissingOfLoad(directory, load, kPackagesEach);
    EXPECT_EQ(missing, 0);
}
} // namespace
