// Report lines as a caller's standard output gets them: whole when threads report at once, and
// written whatever the caller did to std::cout, which the library neither throws through nor changes.
#include "ReportLines.h"
#include "TempFile.h"
#include "ZelDicMacroServices.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace
{
const std::string kNullPackageLine =
    ReportLines(kGetElementPrefix, {"*** ERROR *** Input argument (Package) is NULL !"});
const std::string kNoNameLine = ReportLines(kGetPackagePrefix, {"*** ERROR *** Invalid Package Name !"});

// Both failing calls that need no package file; each writes one line.
void ReportTwice()
{
    EXPECT_EQ(ZelDicMacroServices::GetElement(nullptr, "Mass"), nullptr);
    EXPECT_EQ(ZelDicMacroServices::GetPackage(nullptr, nullptr), nullptr);
}

// Runs work(thread) on each of count threads at once.
void OnThreads(int count, const std::function<void(int)>& work)
{
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t)
        threads.emplace_back(work, t);
    for (std::thread& thread : threads)
        thread.join();
}

constexpr int kThreads = 8;
constexpr int kCallsPerThread = 1000;

void ReportTwiceOnThreads()
{
    OnThreads(kThreads, [](int) {
        for (int call = 0; call < kCallsPerThread; ++call)
            ReportTwice();
    });
}

// The first line of output that is not one of the two whole, or nothing; with CR LF for LF.
std::string FirstTornLine(const std::string& output, int& whole)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        line += '\n';
        if (line != kNullPackageLine && line != kNoNameLine)
            return line;
        ++whole;
    }
    return {};
}

TEST(ReportLineTest, LinesOfThreadsReportingAtOnceStayWhole)
{
    testing::internal::CaptureStdout();
    ReportTwiceOnThreads();
    int whole = 0;
    EXPECT_EQ(FirstTornLine(testing::internal::GetCapturedStdout(), whole), "");
    EXPECT_EQ(whole, 2 * kThreads * kCallsPerThread);
}

// In a process of its own, whose standard output, once it takes wide characters, takes no
// other: reports from threads at once into the file at path through a wide standard output,
// and ends with 0 when every line reached it whole, its end included.
[[noreturn]] void ReportOnThreadsThroughAWideStandardOutput(const std::string& path)
{
    // Opened afresh, the stream has no orientation yet: gtest has written narrow text to it.
    if (!std::freopen(path.c_str(), "w", stdout))
        std::exit(2);
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_U8TEXT);
#else
    std::fwide(stdout, 1);
#endif
    ReportTwiceOnThreads();
    std::fflush(stdout);
    std::ifstream written(path, std::ios::binary);
    const std::string output{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
    int whole = 0;
    const std::string torn = FirstTornLine(output, whole);
    if (!torn.empty())
        std::fprintf(stderr, "torn: %s", torn.c_str());
    std::exit(torn.empty() && whole == 2 * kThreads * kCallsPerThread ? 0 : 1);
}

TEST(ReportLineTest, LinesOfThreadsReportingAtOnceStayWholeOnAWideStandardOutput)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TempFile output("wide", "");
    EXPECT_EXIT(ReportOnThreadsThroughAWideStandardOutput(output.Path()), testing::ExitedWithCode(0), "");
}

// A stream buffer that fails every write by throwing, as a caller's own may.
class ThrowingBuffer : public std::streambuf
{
protected:
    std::streamsize xsputn(const char*, std::streamsize) override { throw std::runtime_error("write refused"); }
    int_type overflow(int_type) override { throw std::runtime_error("write refused"); }
    int sync() override { throw std::runtime_error("flush refused"); }
};

// The standard output file closed under the C runtime, as a caller started without one has it.
class ClosedStandardOutput
{
public:
    ClosedStandardOutput()
    {
        std::fflush(stdout);
        mSaved = dup(1);
        close(1);
    }
    ~ClosedStandardOutput()
    {
        std::fflush(stdout);
        std::clearerr(stdout);
        dup2(mSaved, 1);
        close(mSaved);
    }

    ClosedStandardOutput(const ClosedStandardOutput&) = delete;
    ClosedStandardOutput& operator=(const ClosedStandardOutput&) = delete;

private:
    int mSaved;
};

// What a caller may have done to std::cout, each undone after the test.
class CallerStreamTest : public testing::Test
{
protected:
    void SetUp() override { mSaved.copyfmt(std::cout); }
    void TearDown() override
    {
        std::cout.exceptions(std::ios::goodbit);
        std::cout.rdbuf(mBuffer);
        std::cout.copyfmt(mSaved);
        std::cout.clear();
    }

    // Reports with std::cout as the caller left it: nothing may be thrown, both results are null,
    // and its state, exception mask, width and buffer are as before. Gives what went wrong, or
    // nothing, for the test to check once standard output works again and can show a failure.
    static std::string ReportUnchanged()
    {
        const std::ios::iostate state = std::cout.rdstate();
        const std::ios::iostate mask = std::cout.exceptions();
        const std::streamsize width = std::cout.width();
        std::streambuf* const buffer = std::cout.rdbuf();
        std::string changed;
        try
        {
            if (ZelDicMacroServices::GetElement(nullptr, "Mass") || ZelDicMacroServices::GetPackage(nullptr, nullptr))
                changed += "result; ";
        }
        catch (const std::exception& thrown)
        {
            changed += std::string("threw: ") + thrown.what() + "; ";
        }
        if (std::cout.rdstate() != state)
            changed += "state; ";
        if (std::cout.exceptions() != mask)
            changed += "exception mask; ";
        if (std::cout.width() != width)
            changed += "width; ";
        if (std::cout.rdbuf() != buffer)
            changed += "buffer; ";
        return changed;
    }

    static constexpr std::ios::iostate kFailures = std::ios::badbit | std::ios::failbit;

private:
    std::streambuf* const mBuffer = std::cout.rdbuf();
    std::ios mSaved{nullptr};
};

TEST_F(CallerStreamTest, ExceptionsOnAndStandardOutputClosed)
{
    std::cout.exceptions(kFailures);
    std::string changed;
    {
        const ClosedStandardOutput closed;
        changed = ReportUnchanged();
    }
    EXPECT_EQ(changed, "");
}

TEST_F(CallerStreamTest, ExceptionsOnAndStandardOutputClosedWhileThreadsReport)
{
    constexpr int kThreads = 8;
    std::cout.exceptions(kFailures);
    std::vector<std::string> changed(kThreads);
    {
        const ClosedStandardOutput closed;
        OnThreads(kThreads, [&changed](int t) {
            for (int call = 0; call < 200 && changed[t].empty(); ++call)
                changed[t] = ReportUnchanged();
        });
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(changed[t], "") << "thread " << t;
}

// Before, a failed write left the stream that the library writes to failed, and every later
// line was lost.
TEST_F(CallerStreamTest, LinesComeOutAgainOnceStandardOutputWorks)
{
    std::string changed;
    {
        const ClosedStandardOutput closed;
        changed = ReportUnchanged();
    }
    EXPECT_EQ(changed, "");
    testing::internal::CaptureStdout();
    ReportTwice();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kNullPackageLine + kNoNameLine);
}

TEST_F(CallerStreamTest, BufferThatThrows)
{
    ThrowingBuffer throwing;
    std::cout.rdbuf(&throwing);
    std::cout.exceptions(kFailures);
    EXPECT_EQ(ReportUnchanged(), "");
}

TEST_F(CallerStreamTest, NoBuffer)
{
    std::cout.rdbuf(nullptr); // which sets badbit
    EXPECT_EQ(ReportUnchanged(), "");
}

// A stream left failed, or formatted for the caller's own output, still gets the lines byte
// for byte, and keeps its formatting for the caller.
TEST_F(CallerStreamTest, FailedOrFormattedStreamGetsWholeLines)
{
    struct Case
    {
        const char* name;
        void (*prepare)();
    };
    for (const Case& row :
         {Case{"failbit set", [] { std::cout.setstate(std::ios::failbit); }}, Case{"width 70, filled", [] {
                                                                                       std::cout.width(70);
                                                                                       std::cout.fill('*');
                                                                                   }}})
    {
        SCOPED_TRACE(row.name);
        row.prepare();
        testing::internal::CaptureStdout();
        EXPECT_EQ(ReportUnchanged(), "");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), kNullPackageLine + kNoNameLine);
        std::cout.clear();
        std::cout.width(0);
    }
}
} // namespace
