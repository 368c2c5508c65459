// A file written to while it is read: the load fails and says so, and nothing of it is published.
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#ifndef _WIN32
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace
{
TEST(StandInChangingFileTest, AFileWrittenToWhileItIsReadLoadsNothing)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs to learn when the file is first read";
#else
    // Long enough to read that the line added at the first read lands while the rest is read.
    std::string content;
    for (int i = 0; i < 100000; ++i)
        content += "package Changing" + std::to_string(i) + "\n";
    const TempFile file("file", content);
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, file.Path().c_str(), IN_ACCESS), 0);
    std::thread writer([&] {
        pollfd read = {watch, POLLIN, 0};
        EXPECT_EQ(poll(&read, 1, 10000), 1) << "the file was never read";
        std::ofstream(file.Path(), std::ios::binary | std::ios::app) << "package ChangingLast\n";
    });

    testing::internal::CaptureStderr();
    EXPECT_LT(LoadFile(file.Path()), 0);
    writer.join();
    close(watch);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), file.Path() + ": changed while it was read\n");
    EXPECT_FALSE(HasPackage("Changing0"));

    // Left alone since, it loads whole.
    EXPECT_EQ(LoadFile(file.Path()), S_OK);
    EXPECT_TRUE(HasPackage("Changing0"));
    EXPECT_TRUE(HasPackage("ChangingLast"));
#endif
}
} // namespace
