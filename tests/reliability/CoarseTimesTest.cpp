// Files on a file system that keeps times to the second (ext2 with inodes of 128 bytes): a file
// may change within a second and keep its size and times, so neither a failure nor a read of
// a file that changed that recently may be taken on its state alone.
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace
{
// One image for the suite: the files of two images mounted in turn, with no time of making,
// would have one identity.
class StandInCoarseTimesTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (geteuid() != 0)
        {
            mWhyNot = "needs root, to mount a file system image";
            return;
        }
        std::filesystem::create_directory(mMounted);
        std::ofstream(mImage, std::ios::binary).close();
        std::filesystem::resize_file(mImage, 32 << 20);
        const std::string tools = "PATH=\"$PATH:/sbin:/usr/sbin\" ";
        if (std::system((tools + "mkfs.ext2 -q -F -I 128 " + mImage + " >/dev/null 2>&1").c_str()) != 0 ||
            std::system((tools + "mount -o loop " + mImage + " " + mMounted + " >/dev/null 2>&1").c_str()) != 0)
            mWhyNot = "cannot make and mount an ext2 image here";
    }

    static void TearDownTestSuite()
    {
        if (mWhyNot.empty())
        {
            EXPECT_EQ(std::system(("umount " + mMounted).c_str()), 0);
        }
        std::filesystem::remove(mImage);
    }

    void SetUp() override
    {
        if (!mWhyNot.empty())
            GTEST_SKIP() << mWhyNot;
    }

    static inline std::string mWhyNot;
    static inline const std::string mImage = TempFile::Directory() + "ext2.img";
    static inline const std::string mMounted = TempFile::Directory() + "ext2/";

    // Waits for the start of a second, so that what follows at once happens within it.
    static void AtTheStartOfASecond()
    {
        using namespace std::chrono;
        const auto now = system_clock::now().time_since_epoch();
        std::this_thread::sleep_until(
            system_clock::time_point(duration_cast<seconds>(now) + seconds(1) + milliseconds(20)));
    }
};

// Fixed in place within the second it broke in, at the same size, the file shows no change in
// its state: its failure must not have been remembered.
TEST_F(StandInCoarseTimesTest, ABrokenFileFixedWithinTheSameSecondLoads)
{
    const std::string path = mMounted + "fixed.pkg";
    AtTheStartOfASecond();
    std::ofstream(path, std::ios::binary) << "package Fixed at once\nelemenT E\n";
    testing::internal::CaptureStderr();
    EXPECT_LT(LoadFile(path), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), path + ":2: unknown keyword \"elemenT\"\n");
    std::ofstream(path, std::ios::binary | std::ios::in) << "package Fixed at once\nelement E\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFile(path), S_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(HasElement("Fixed at once", "E"));
}

// Rewritten in place while it loads, at the same size and within the same second, the file
// loads as one of its versions whole or fails as changed: never as a mix of the two.
TEST_F(StandInCoarseTimesTest, AFileRewrittenWhileItLoadsNeverLoadsAsAMix)
{
    const auto version = [](int round, char name) {
        std::string content;
        for (int i = 0; i < 50000; ++i)
            content += "package R" + std::to_string(round) + name + std::to_string(i) + "\n";
        return content;
    };
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE(round);
        const std::string path = mMounted + "rewritten" + std::to_string(round) + ".pkg";
        const std::string first = "R" + std::to_string(round) + "A";
        const std::string second = "R" + std::to_string(round) + "B";
        AtTheStartOfASecond();
        std::ofstream(path, std::ios::binary) << version(round, 'A');
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_ACCESS), 0);
        std::thread writer([&] {
            pollfd read = {watch, POLLIN, 0};
            EXPECT_EQ(poll(&read, 1, 10000), 1) << "the file was never read";
            std::ofstream(path, std::ios::binary | std::ios::in) << version(round, 'B');
        });
        testing::internal::CaptureStderr();
        const HRESULT loaded = LoadFile(path);
        writer.join();
        close(watch);
        const std::string diagnostic = testing::internal::GetCapturedStderr();
        if (FAILED(loaded))
        {
            EXPECT_EQ(diagnostic, path + ": changed while it was read\n");
            continue;
        }
        const bool wholeFirst = HasPackage(first + "0") && HasPackage(first + "49999");
        const bool wholeSecond = HasPackage(second + "0") && HasPackage(second + "49999");
        EXPECT_TRUE(wholeFirst || wholeSecond) << "loaded as a mix";
    }
}
} // namespace
