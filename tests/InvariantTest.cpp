// What the line pool and the package directory rely on, broken on purpose through their own
// interfaces: a build that checks its invariants aborts and names the one broken, where it
// would otherwise corrupt the pool or lose a package without a word.
#include "Invariant.h"
#include "CacheLine.h"
#include "LinePool.h"
#include "PackageDirectory.h"
#include "PackageTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

using namespace qtxidic_stand_in;

namespace
{
void FreeLineTwice()
{
    void* const line = LinePool::Allocate();
    LinePool::Free(line);
    LinePool::Free(line);
}

// A batch takes its lines from the pool by another road than Allocate.
void FreeBatchLineTwice()
{
    LinePool::Batch lines;
    void* const line = lines.Allocate();
    LinePool::Free(line);
    LinePool::Free(line);
}

// The line after the first of a fresh block: carved by no one yet. A death test's process is
// new, so the pool's first block is.
void FreeLineNeverHandedOut()
{
    auto* const line = static_cast<unsigned char*>(LinePool::Allocate());
    LinePool::Free(line + kCacheLine);
}

void FreeStackObject()
{
    alignas(kCacheLine) unsigned char object[kCacheLine] = {};
    static_cast<void>(LinePool::Allocate()); // so that the pool has a block
    LinePool::Free(object);
}

void FreeInsideLine()
{
    auto* const line = static_cast<unsigned char*>(LinePool::Allocate());
    LinePool::Free(line + 8);
}

// A table of packages keyed by a hash other than their names': published, the package would
// lie where no look-up of its name goes.
void PublishUnderAnotherHash()
{
    PackageDirectory directory;
    PackageRef package(new Package("Misplaced", std::make_shared<const std::string>("misplaced.pkg"), 1));
    HashedName key(package->Name());
    key.hash ^= 1;
    PackageTable packages;
    packages.emplace(key, std::move(package));
    const Package* parsed = nullptr;
    const Package* defined = nullptr;
    directory.Publish(packages, parsed, defined);
}

struct BrokenCase
{
    const char* name;
    void (*breakIt)();
    const char* invariant; // as the report names it
};

void PrintTo(const BrokenCase& row, std::ostream* out)
{
    *out << row.name;
}

class InvariantDeathTest : public testing::TestWithParam<BrokenCase>
{
protected:
    void SetUp() override
    {
        // Debug builds and those under a sanitizer check them, whatever the header says.
#if !ZELDIC_BUILD_CHECKS_INVARIANTS && !defined(ZELDIC_INVARIANTS_CHECKED)
        GTEST_SKIP() << "a build with NDEBUG and no sanitizer checks no invariant";
#endif
        // Each case in a process of its own, started afresh: the pool holds nothing of another.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_P(InvariantDeathTest, AbortsNamingTheInvariant)
{
    const BrokenCase& row = GetParam();
    EXPECT_DEATH(row.breakIt(), std::string("invariant broken: ") + row.invariant);
}

INSTANTIATE_TEST_SUITE_P(
    Broken, InvariantDeathTest,
    testing::Values(
        BrokenCase{"LineFreedTwice", FreeLineTwice, "a line is freed once, by the object that held it"},
        BrokenCase{"BatchLineFreedTwice", FreeBatchLineTwice, "a line is freed once, by the object that held it"},
        BrokenCase{"LineNeverHandedOut", FreeLineNeverHandedOut, "a line is freed once, by the object that held it"},
        BrokenCase{"StackObject", FreeStackObject, "a freed line is one of the pool's"},
        BrokenCase{"InsideLine", FreeInsideLine, "a freed line is one of the pool's"},
        BrokenCase{"PackageUnderAnotherHash", PublishUnderAnotherHash, "a parsed name's hash is the directory's"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });
} // namespace
