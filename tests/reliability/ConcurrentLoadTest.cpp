// Callers that ask for one file at the same moment: one of them reads it, and the others wait
// for that load and take its result, rather than each holding a parsed copy of the whole file.
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Starts every caller at once and gives each one's result.
std::vector<HRESULT> LoadAtOnce(const std::string& fileName, int callers)
{
    std::vector<HRESULT> results(static_cast<std::size_t>(callers), S_OK);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    threads.reserve(results.size());
    for (HRESULT& result : results)
        threads.emplace_back([&] {
            ++ready;
            while (ready.load() < callers)
                std::this_thread::yield();
            result = LoadFile(fileName);
        });
    for (std::thread& thread : threads)
        thread.join();
    return results;
}

TEST(StandInConcurrentLoadTest, CallersOfOneFileTakeTheResultOfOneRead)
{
    constexpr int kCallers = 12;
    // Long enough to read that every caller asks while the first still reads it, and broken on
    // its last line, so that every read of it writes a diagnostic.
    std::string content;
    for (int i = 0; i < 200000; ++i)
        content += "package Concurrent" + std::to_string(i) + "\n";
    const TempFile file("file", content + "broken\n");

    testing::internal::CaptureStderr();
    const std::vector<HRESULT> results = LoadAtOnce(file.Path(), kCallers);
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_EQ(diagnostics, file.Path() + ":200001: unknown keyword \"broken\"\n") << "one read of the file";
    EXPECT_TRUE(std::all_of(results.begin(), results.end(), [](HRESULT result) { return result == E_FAIL; }));
    EXPECT_FALSE(HasPackage("Concurrent0"));

    // Mended, it is read again, and once more every caller takes the one result.
    std::ofstream(file.Path(), std::ios::binary | std::ios::trunc) << content;
    testing::internal::CaptureStderr();
    const std::vector<HRESULT> mended = LoadAtOnce(file.Path(), kCallers);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(std::all_of(mended.begin(), mended.end(), [](HRESULT result) { return result == S_OK; }));
    EXPECT_TRUE(HasPackage("Concurrent0"));
    EXPECT_TRUE(HasPackage("Concurrent199999"));
}
} // namespace
