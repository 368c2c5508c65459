// A failed load whose diagnostic cannot be written yet, since standard error is a full pipe
// that nobody reads: other loads and look-ups go on meanwhile.
#include "StandInDictionary.h"
#include "TempFile.h"

#ifndef _WIN32
#include "BlockedIn.h"
#include "StalledStandardError.h"
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace
{
// A thread fails a load and blocks writing its diagnostic; once it is seen blocked, a second
// thread loads another file and looks a package up, and standard error is drained only after that
// thread finishes or its time runs out.
const std::string kData = ZELDIC_TEST_DATA;

TEST(StandInStalledDiagnosticTest, HoldsUpNoOtherLoadNorLookUp)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a pipe in place of standard error";
#else
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    const TempFile clashing("clashing", "package Mechanical\n");
    const TempFile other("other", "package Stalled other\n");

    StalledStandardError stalled;
    // The wait below needs the thread's kernel id, which gettid gives only from inside that
    // thread.
    std::promise<pid_t> failingId;
    std::thread failing([&] {
        failingId.set_value(gettid());
        EXPECT_LT(LoadFile(clashing.Path()), 0);
    });
    EXPECT_TRUE(WaitUntilBlockedIn(failingId.get_future().get(), "the diagnostic's write", WriteTo(STDERR_FILENO)));
    auto meanwhile =
        std::async(std::launch::async, [&] { return LoadFile(other.Path()) == S_OK && HasPackage("Mechanical"); });
    // Bounded, since a held-up load would otherwise keep the test from ever reaching the drain.
    const bool finished = meanwhile.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Drained before the join, which would otherwise wait forever on the blocked write.
    const std::string written = stalled.Drain();
    failing.join();

    EXPECT_TRUE(finished) << "another load and a look-up while the diagnostic waited";
    EXPECT_TRUE(meanwhile.get());
    EXPECT_EQ(written,
              clashing.Path() + ":1: package \"Mechanical\" is already defined by " + kData + "mechanical.pkg\n");
#endif
}
} // namespace
