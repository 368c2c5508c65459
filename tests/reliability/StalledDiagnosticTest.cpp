// A failed load whose diagnostic cannot be written yet, since standard error is a full pipe
// that nobody reads: other loads and look-ups go on meanwhile.
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{
const std::string kData = ZELDIC_TEST_DATA;

#ifndef _WIN32
// Standard error turned into a full pipe, so that the next write to it waits until Drain.
class StalledStandardError
{
public:
    StalledStandardError()
    {
        std::fflush(stderr);
        EXPECT_EQ(::pipe(mPipe), 0);
        mSaved = ::dup(STDERR_FILENO);
        ::dup2(mPipe[1], STDERR_FILENO);
        const int flags = ::fcntl(mPipe[1], F_GETFL);
        ::fcntl(mPipe[1], F_SETFL, flags | O_NONBLOCK);
        const char filler = '.';
        while (::write(mPipe[1], &filler, 1) == 1)
        {
        }
        ::fcntl(mPipe[1], F_SETFL, flags);
    }

    ~StalledStandardError() { Drain(); }

    StalledStandardError(const StalledStandardError&) = delete;
    StalledStandardError& operator=(const StalledStandardError&) = delete;

    // Gives standard error back and returns what was written to it meanwhile, once every
    // write begun on the pipe has ended.
    std::string Drain()
    {
        if (mSaved < 0)
            return {};
        ::dup2(mSaved, STDERR_FILENO);
        ::close(mSaved);
        ::close(mPipe[1]);
        mSaved = -1;
        std::string written;
        char block[4096];
        for (ssize_t got; (got = ::read(mPipe[0], block, sizeof block)) > 0;)
            written.append(block, static_cast<std::size_t>(got));
        ::close(mPipe[0]);
        const std::size_t filled = written.find_first_not_of('.');
        return filled == std::string::npos ? std::string() : written.substr(filled);
    }

private:
    int mPipe[2] = {-1, -1};
    int mSaved = -1;
};
#endif

TEST(StandInStalledDiagnosticTest, HoldsUpNoOtherLoadNorLookUp)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a pipe in place of standard error";
#else
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    const TempFile clashing("clashing", "package Mechanical\n");
    const TempFile other("other", "package Stalled other\n");

    StalledStandardError stalled;
    std::thread failing([&] { EXPECT_LT(LoadFile(clashing.Path()), 0); });
    // Time for the failed load to reach its write; should it come later, the test proves less
    // but still holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto meanwhile =
        std::async(std::launch::async, [&] { return LoadFile(other.Path()) == S_OK && HasPackage("Mechanical"); });
    const bool finished = meanwhile.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    const std::string written = stalled.Drain();
    failing.join();

    EXPECT_TRUE(finished) << "another load and a look-up while the diagnostic waited";
    EXPECT_TRUE(meanwhile.get());
    EXPECT_EQ(written,
              clashing.Path() + ":1: package \"Mechanical\" is already defined by " + kData + "mechanical.pkg\n");
#endif
}
} // namespace
