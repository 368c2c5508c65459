// When a file's state shows every change: only then is a failure to load it remembered, and the
// file read once. Through the dictionary, tests/StandInSystemFilesTest.cpp shows the same. And
// which identities are one file, as the loaded files are kept by them.
#include "files/FileIdentity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <unordered_set>

namespace
{
using qtxidic_stand_in::ChangedRecently;
using qtxidic_stand_in::FileState;

constexpr std::int64_t kMillisecond = 1000000;
constexpr std::int64_t kSecond = 1000 * kMillisecond;
constexpr std::int64_t kDay = 86400 * kSecond;
// Now, in nanoseconds since 1970: not a whole second, as the clock mostly is not.
constexpr std::int64_t kNow = 1798761600 * kSecond + 123456789;

// A time of a file apart from now; at a whole second where asked.
struct Time
{
    std::int64_t fromNow;
    bool wholeSecond = false;

    std::uint64_t Value() const
    {
        const std::int64_t time = kNow + fromNow;
        return static_cast<std::uint64_t>(wholeSecond ? time - time % kSecond : time);
    }
};

constexpr Time kNone = {-kNow}; // where the system keeps no time of change: 0

struct TimesCase
{
    const char* name;
    Time modified;
    Time changed;
    bool recent;
};

void PrintTo(const TimesCase& row, std::ostream* out)
{
    *out << row.name;
}

class ChangedRecentlyTest : public testing::TestWithParam<TimesCase>
{
};

TEST_P(ChangedRecentlyTest, OnlyTimesThatAChangeNowMightStampAreRecent)
{
    const TimesCase& row = GetParam();
    FileState state;
    state.modified = row.modified.Value();
    state.changed = row.changed.Value();
    EXPECT_EQ(ChangedRecently(state, static_cast<std::uint64_t>(kNow)), row.recent);
}

INSTANTIATE_TEST_SUITE_P(FileState, ChangedRecentlyTest,
                         testing::Values(
                             // Fine times tell apart changes a tenth of a second apart.
                             TimesCase{"FineAndJustChanged", {-kDay}, {-50 * kMillisecond}, true},
                             TimesCase{"FineAndJustWritten", {-50 * kMillisecond}, {-50 * kMillisecond}, true},
                             TimesCase{"FineAndChangedAWhileAgo", {-kDay}, {-200 * kMillisecond}, false},
                             // Whole seconds, of either time, leave changes within seconds alike.
                             TimesCase{"CoarseAndChangedSecondsAgo", {-2 * kSecond, true}, {-2 * kSecond, true}, true},
                             TimesCase{"CoarseWriteTimeAndFineChangeTime", {-2 * kSecond, true}, {-2 * kSecond}, true},
                             TimesCase{"FineWriteTimeAndCoarseChangeTime", {-2 * kSecond}, {-2 * kSecond, true}, true},
                             TimesCase{"CoarseAndChangedLongAgo", {-4 * kSecond, true}, {-4 * kSecond, true}, false},
                             TimesCase{"NoChangeTimeKeptAndWrittenSecondsAgo", {-2 * kSecond}, kNone, true},
                             TimesCase{"NoChangeTimeKeptAndWrittenLongAgo", {-kDay}, kNone, false},
                             // A time to come: as an archive from another time zone dates a file, or as a clock since
                             // set back stamped it. A change now would stamp neither.
                             TimesCase{"WrittenADayAheadAndChangedAWhileAgo", {kDay}, {-200 * kMillisecond}, false},
                             TimesCase{"WrittenADayAheadAndJustChanged", {kDay}, {-50 * kMillisecond}, true},
                             TimesCase{"ChangedADayAhead", {kDay}, {kDay}, false},
                             TimesCase{"WrittenAMomentAhead", {50 * kMillisecond}, {-kDay}, true},
                             TimesCase{"CoarseAndSecondsAhead", {2 * kSecond, true}, {2 * kSecond, true}, true}),
                         [](const testing::TestParamInfo<TimesCase>& info) { return info.param.name; });

// Files that differ in one part of their identity alone are two files: a file system that gives
// a deleted file's number to a new one, two volumes with one number, two halves of a file ID.
TEST(FileIdentityTest, IdentitiesThatDifferInAnyPartAreTwoFiles)
{
    using qtxidic_stand_in::FileIdentity;
    const FileIdentity file{1, 2, 3, 4};
    const FileIdentity others[] = {{9, 2, 3, 4}, {1, 9, 3, 4}, {1, 2, 9, 4}, {1, 2, 3, 9}};
    std::unordered_set<FileIdentity, qtxidic_stand_in::FileIdentityHash> files{file};
    for (const FileIdentity& other : others)
    {
        EXPECT_FALSE(other == file);
        EXPECT_EQ(files.count(other), 0U);
        files.insert(other);
    }
    EXPECT_EQ(files.size(), 5U);
    EXPECT_EQ(files.count(FileIdentity{1, 2, 3, 4}), 1U);
}
} // namespace
