// The stand-in dictionary on the system's files: a file known by what it is, whatever names it,
// read again once it changed, and never held; devices, pipes and long paths.
#include "PlatformFacts.h"
#include "SettledFile.h"
#include "StandInDictionary.h"
#include "TempFile.h"

#ifndef _WIN32
#include "BlockedIn.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
using namespace std::string_literals;

const std::string kData = ZELDIC_TEST_DATA;

// Spellings of the file at path, other than path, that name the file itself.
std::vector<std::pair<std::string, std::string>> OtherSpellings(const std::string& path)
{
    const std::filesystem::path file(path);
    std::vector<std::pair<std::string, std::string>> spellings = {
        {"through its parent",
         (file.parent_path() / ".." / file.parent_path().filename() / "." / file.filename()).string()},
        {"hard link", path + ".link"}};
    std::filesystem::create_hard_link(path, spellings.back().second);
    for (auto& spelling : SystemSpellings(path))
        spellings.push_back(std::move(spelling));
    return spellings;
}

TEST(StandInSystemFilesTest, ALoadedFileUnderAnySpellingIsNotReadAgain)
{
    const TempFile file("file", "package Spelled\n");
    ASSERT_EQ(LoadFile(file.Path()), S_OK);
    const std::vector<std::pair<std::string, std::string>> spellings = OtherSpellings(file.Path());
    // Broken in place, the same file still: a load that read it again would fail.
    std::ofstream(file.Path(), std::ios::binary | std::ios::trunc) << "broken\n";
    for (const auto& [label, spelling] : spellings)
    {
        SCOPED_TRACE(testing::Message() << label << ": " << spelling);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadFile(spelling), S_OK);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_EQ(LoadFile(file.Path()), S_OK);
    EXPECT_TRUE(HasPackage("Spelled"));
    std::filesystem::remove(file.Path() + ".link");
}

// Another file made under a loaded file's name, after that one is deleted, is loaded: on Linux
// the system may give it the deleted file's number.
TEST(StandInSystemFilesTest, AFileMadeAfreshWhereALoadedOneWasIsLoaded)
{
    if (UnderWine())
        GTEST_SKIP() << kWineReusesNumbers;
    for (const std::string generation : {"First", "Second", "Third"})
    {
        SCOPED_TRACE(generation);
        const TempFile file("afresh", "package Afresh " + generation + "\n");
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadFile(file.Path()), S_OK);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(HasPackage("Afresh " + generation));
    }
}

// A loaded file is not kept open: a host that loads many files would run out of descriptors
// or handles. Wine's count of a process's handles does not grow with the files it opens, so
// there this proves nothing; the test of a file saved anew shows it there.
TEST(StandInSystemFilesTest, LoadedFilesAreNotKeptOpen)
{
    const std::ptrdiff_t before = OpenHandles();
    for (int i = 0; i < 20; ++i)
    {
        const TempFile file("open" + std::to_string(i), "package Not kept open " + std::to_string(i) + "\n");
        ASSERT_EQ(LoadFile(file.Path()), S_OK);
    }
    EXPECT_EQ(OpenHandles(), before);
}

// Nothing of a loaded file is held: another program may replace it, delete it and remove its
// directory, as an editor's save does. Windows failed each of these while the file was open.
TEST(StandInSystemFilesTest, ALoadedFileMayBeSavedAnewDeletedAndItsDirectoryRemoved)
{
    const std::filesystem::path directory = TempFile::Directory() + "saved";
    std::filesystem::create_directory(directory);
    const std::filesystem::path loaded = directory / "file.pkg";
    std::ofstream(loaded, std::ios::binary) << "package Saved first\n";
    ASSERT_EQ(LoadFile(loaded.string()), S_OK);

    // Written beside it, then put in its place.
    const std::filesystem::path written = directory / "file.pkg.new";
    std::ofstream(written, std::ios::binary) << "package Saved second\n";
    std::error_code error;
    std::filesystem::rename(written, loaded, error);
    EXPECT_FALSE(error) << "replaced: " << error.message();
    EXPECT_EQ(LoadFile(loaded.string()), S_OK);
    EXPECT_TRUE(HasPackage("Saved second"));

    // Deleted, then made anew.
    EXPECT_TRUE(std::filesystem::remove(loaded, error)) << error.message();
    EXPECT_FALSE(std::filesystem::exists(loaded)) << "deleted, but still there";
    std::ofstream(loaded, std::ios::binary) << "package Saved third\n";
    EXPECT_EQ(LoadFile(loaded.string()), S_OK);
    // Under Wine the new file may get the deleted one's number: see kWineReusesNumbers.
    if (!UnderWine())
    {
        EXPECT_TRUE(HasPackage("Saved third"));
    }

    std::filesystem::remove(loaded, error);
    EXPECT_TRUE(std::filesystem::remove(directory, error)) << "the directory: " << error.message();
}

// A file's time of writing put back, and its change a while ago by more than its file system
// can tell apart: as an old file is.
void MakeOld(const std::string& path, std::chrono::seconds age)
{
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
    WaitUntilSettled(path);
}

// A file that failed to load is read and reported once while it stays as it is: a host that
// asks in a loop would fill its log. Changed, it is read afresh.
TEST(StandInSystemFilesTest, ABrokenFileIsReportedOnceUntilItChanges)
{
    const TempFile file("broken", "package Reported once\nbroken\n");
    MakeOld(file.Path(), std::chrono::seconds(20));
    const auto load = [&](const std::string& diagnostic) {
        testing::internal::CaptureStderr();
        const HRESULT loaded = LoadFile(file.Path());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), diagnostic);
        return loaded;
    };
    EXPECT_LT(load(file.Path() + ":2: unknown keyword \"broken\"\n"), 0);
    for (int again = 0; again < 3; ++again)
        EXPECT_LT(load(""), 0) << again;

    // Broken otherwise, at the same size: its times tell.
    std::ofstream(file.Path(), std::ios::binary) << "package Reported once\nbrokeN\n";
    MakeOld(file.Path(), std::chrono::seconds(10));
    EXPECT_LT(load(file.Path() + ":2: unknown keyword \"brokeN\"\n"), 0);
    EXPECT_LT(load(""), 0);

    std::ofstream(file.Path(), std::ios::binary) << "package Reported once\n";
    EXPECT_EQ(load(""), S_OK);
    EXPECT_TRUE(HasPackage("Reported once"));
}

struct RecentCase
{
    const char* name;
    std::chrono::hours written; // from now
    bool changeSettled;         // its change a while ago, or just now
    bool remembered;            // its failure, so that it is reported once
};

void PrintTo(const RecentCase& row, std::ostream* out)
{
    *out << row.name;
}

class RecentlyChangedTest : public testing::TestWithParam<RecentCase>
{
};

// Changed so recently that another change might keep its size and times, a broken file is read
// and reported again on each load: its failure is not remembered. Dated ahead, as an archive
// made in another time zone dates it, a file is recent only while its change is: a change now
// would not stamp that date.
TEST_P(RecentlyChangedTest, ABrokenFileIsReportedAgainOnlyWhileItsChangeIsRecent)
{
    const RecentCase& row = GetParam();
    const TempFile file("broken", "package Recently broken\nbroken\n");
    if (row.written.count() != 0)
    {
        // A time of no whole second, as a file system of fine times keeps it.
        const auto dated = std::chrono::time_point_cast<std::filesystem::file_time_type::duration>(
            std::filesystem::file_time_type::clock::now() + row.written + std::chrono::microseconds(123457));
        std::filesystem::last_write_time(file.Path(), dated);
    }
    if (row.changeSettled)
        WaitUntilSettled(file.Path());
    std::string diagnostics[2];
    for (std::string& diagnostic : diagnostics)
    {
        testing::internal::CaptureStderr();
        EXPECT_LT(LoadFile(file.Path()), 0);
        diagnostic = testing::internal::GetCapturedStderr();
    }
    if (!row.changeSettled && !StillRecent(file.Path()))
        GTEST_SKIP() << "the loads took longer than the file stays recent";
    const std::string diagnostic = file.Path() + ":2: unknown keyword \"broken\"\n";
    EXPECT_EQ(diagnostics[0], diagnostic);
    EXPECT_EQ(diagnostics[1], row.remembered ? "" : diagnostic);
}

INSTANTIATE_TEST_SUITE_P(
    StandInSystemFilesTest, RecentlyChangedTest,
    testing::Values(RecentCase{"JustChanged", std::chrono::hours(0), false, false},
                    RecentCase{"DatedADayAheadAndJustChanged", std::chrono::hours(24), false, false},
                    RecentCase{"DatedADayAheadAndChangedAWhileAgo", std::chrono::hours(24), true, true}),
    [](const testing::TestParamInfo<RecentCase>& info) { return info.param.name; });

// Files of two volumes may have one number, and Wine gives some volumes (tmpfs) no serial number
// to tell them apart: each is a file of its own all the same. The folders of two such volumes,
// each mounted afresh, come from the test's driver, which mounts them as root.
TEST(StandInSystemFilesTest, FilesOfTwoVolumesWithOneNumberAreTwoFiles)
{
    const char* const volumes = std::getenv("ZELDIC_TWO_VOLUMES");
    if (!volumes)
        GTEST_SKIP() << "needs two volumes mounted afresh, which the test's driver mounts as root";
    const std::string both = volumes;
    const std::size_t bar = both.find('|');
    ASSERT_NE(bar, std::string::npos) << both;
    const std::string paths[] = {both.substr(0, bar) + "/volume.pkg", both.substr(bar + 1) + "/volume.pkg"};
    // Made first on each volume, so with one number, and read at once, so both are recent:
    // their times of making differ by less than a second.
    for (std::size_t volume = 0; volume < 2; ++volume)
        std::ofstream(paths[volume], std::ios::binary) << "package On volume " << volume << "\n";
    for (const std::string& path : paths)
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadFile(path), S_OK) << path;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_TRUE(HasPackage("On volume 0"));
    EXPECT_TRUE(HasPackage("On volume 1"));
    for (const std::string& path : paths)
        std::filesystem::remove(path);
}

enum class Spelling
{
    AsLoaded,
    ThroughDot,
    ThroughSymlink
};

struct ReloadCase
{
    const char* name;
    Spelling spelling;
    std::string content; // of the file after its first load
};

void PrintTo(const ReloadCase& row, std::ostream* out)
{
    *out << row.name;
}

class ReloadTest : public testing::TestWithParam<ReloadCase>
{
};

// A file that is loaded is not read again: whatever it holds now, a second load succeeds in
// silence and the dictionary holds what the first load found.
TEST_P(ReloadTest, SucceedsWithoutReadingTheFileAgain)
{
    const ReloadCase& row = GetParam();
    const std::string loaded = std::string("Reload first ") + row.name;
    const TempFile file("file", "package " + loaded + "\n");
    ASSERT_EQ(LoadFile(file.Path()), S_OK);
    std::ofstream(file.Path(), std::ios::binary | std::ios::trunc) << row.content;

    const std::string& path = file.Path();
    const std::size_t slash = path.find_last_of("/\\");
    std::string spelled = path;
    if (row.spelling == Spelling::ThroughDot)
        spelled = path.substr(0, slash + 1) + "." + path.substr(slash);
    const std::string link = path + ".link";
    if (row.spelling == Spelling::ThroughSymlink)
    {
        std::filesystem::create_symlink(path.substr(slash + 1), link);
        spelled = link;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFile(spelled), S_OK) << spelled;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(HasPackage(loaded));
    EXPECT_FALSE(HasPackage("Reload second"));
    std::filesystem::remove(link);
}

const std::string kChanged = "package Reload second\nelement E\n";
const std::string kBroken = "element Reload second\nquantity Q\0\n"s;

std::vector<ReloadCase> ReloadCases()
{
    std::vector<ReloadCase> cases = {{"ChangedAsLoaded", Spelling::AsLoaded, kChanged},
                                     {"BrokenAsLoaded", Spelling::AsLoaded, kBroken},
                                     {"EmptiedAsLoaded", Spelling::AsLoaded, ""},
                                     {"ChangedThroughDot", Spelling::ThroughDot, kChanged},
                                     {"BrokenThroughDot", Spelling::ThroughDot, kBroken}};
    if (kMakesSymlinks)
    {
        cases.push_back({"ChangedThroughSymlink", Spelling::ThroughSymlink, kChanged});
        cases.push_back({"BrokenThroughSymlink", Spelling::ThroughSymlink, kBroken});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LoadedFile, ReloadTest, testing::ValuesIn(ReloadCases()),
                         [](const testing::TestParamInfo<ReloadCase>& info) { return info.param.name; });

TEST(StandInSystemFilesTest, OnlyARegularFileLoads)
{
    const Pipe pipe;
    std::vector<std::string> notRegular = NotRegularFiles(kData);
    notRegular.insert(notRegular.begin(), pipe.Path());
    for (const std::string& path : notRegular)
    {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        EXPECT_LT(LoadFile(path), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), path + ": is not a regular file\n");
    }
    // Names that merely resemble a device's are ordinary files. Each is kept to the end, so
    // that under Wine no file gets the number of a deleted one (see below).
    std::vector<std::string> deviceLike;
    for (const std::string name : {"CONSOLE", "COM10", "NULL", "com"})
    {
        const std::string& path = deviceLike.emplace_back(TempFile::Directory() + name + ".pkg");
        std::ofstream(path, std::ios::binary) << "package Device-like " << name << "\n";
        EXPECT_EQ(LoadFile(path), S_OK) << path;
        EXPECT_TRUE(HasPackage("Device-like " + name));
    }
    for (const std::string& path : deviceLike)
        std::filesystem::remove(path);
}

#ifdef _WIN32
// A colon after a file's name begins the name of one of its streams: that is no device.
TEST(StandInSystemFilesTest, AStreamNamedLikeADeviceIsNoDevice)
{
    const TempFile file("streamed", "package Streamed\n");
    const std::string stream = file.Path() + ":NUL";
    std::ofstream(stream, std::ios::binary) << "package Stream named NUL\n";
    testing::internal::CaptureStderr();
    const HRESULT loaded = LoadFile(stream);
    const std::string diagnostic = testing::internal::GetCapturedStderr();
    // Wine keeps no streams: there the stream is neither written nor opened.
    if (SUCCEEDED(loaded))
        EXPECT_TRUE(HasPackage("Stream named NUL"));
    else
        EXPECT_EQ(diagnostic.rfind(stream + ": cannot open the file: ", 0), 0u) << diagnostic;
}

// A named pipe is never opened, however spelled: a client's open would take the place of the
// client its server waits for, and the server's message would be lost.
TEST(StandInSystemFilesTest, ANamedPipeIsNeverOpenedHoweverSpelled)
{
    const std::string name = "zeldic-listening-" + std::to_string(GetCurrentProcessId()) + "-";
    int round = 0;
    for (const std::string prefix : {"\\\\.\\pipe\\", "//./pipe/", "\\\\?\\pipe\\", "\\\\.\\PIPE\\", "\\\\.\\pipe/"})
    {
        const std::string pipe = "\\\\.\\pipe\\" + name + std::to_string(++round);
        const std::string spelled = prefix + name + std::to_string(round);
        SCOPED_TRACE(spelled);
        const HANDLE server = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                               PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
        ASSERT_NE(server, INVALID_HANDLE_VALUE);
        OVERLAPPED connected = {};
        connected.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        EXPECT_FALSE(ConnectNamedPipe(server, &connected));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));

        testing::internal::CaptureStderr();
        EXPECT_LT(LoadFile(spelled), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), spelled + ": is not a regular file\n");
        EXPECT_EQ(WaitForSingleObject(connected.hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "a client came";

        // The client the server waits for still gets the message.
        const HANDLE client = CreateFileA(pipe.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(client, INVALID_HANDLE_VALUE);
        DWORD moved = 0;
        EXPECT_TRUE(GetOverlappedResult(server, &connected, &moved, TRUE));
        OVERLAPPED written = {};
        written.hEvent = connected.hEvent;
        ResetEvent(written.hEvent);
        const bool wrote = WriteFile(server, "message", 7, nullptr, &written);
        EXPECT_TRUE(wrote || GetLastError() == ERROR_IO_PENDING);
        char message[8] = {};
        EXPECT_TRUE(ReadFile(client, message, 7, &moved, nullptr));
        EXPECT_TRUE(GetOverlappedResult(server, &written, &moved, TRUE));
        EXPECT_STREQ(message, "message");
        CloseHandle(client);
        CloseHandle(connected.hEvent);
        CloseHandle(server);
    }
}
#else
// The kind of a file is known before it is opened: opened for reading, a FIFO would let a
// writer that waits for a reader go on, and what it wrote would be lost.
TEST(StandInSystemFilesTest, AFifoWriterWaitingForAReaderGoesOnWaiting)
{
    const Pipe pipe;
    const char* const path = pipe.Path().c_str();
    std::atomic<bool> opened{false};
    std::promise<pid_t> writerId;
    std::thread writer([&] {
        writerId.set_value(gettid());
        const int written = open(path, O_WRONLY | O_CLOEXEC);
        opened = true;
        close(written);
    });
    const pid_t writerTid = writerId.get_future().get();
    EXPECT_TRUE(WaitUntilBlockedIn(writerTid, "its open of the FIFO", OpenOf(path)));
    testing::internal::CaptureStderr();
    EXPECT_LT(LoadFile(pipe.Path()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), pipe.Path() + ": is not a regular file\n");
    // A reader's open wakes the writer before the open returns: let go, it is out of its open.
    EXPECT_TRUE(OpenOf(path)(CallOf(writerTid))) << "the writer was let go";
    EXPECT_FALSE(opened) << "the writer was let go";

    const int reader = open(pipe.Path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    close(reader);
}
#endif

// Paths longer than the 260 characters that Windows allows a path without the \\?\ prefix.
TEST(StandInSystemFilesTest, LongPathsLoad)
{
    std::string directory = TempFile::Directory() + "long";
    while (directory.size() < 300)
        directory += "/" + std::string(40, 'd');
    // What the test itself writes goes through the prefix as well.
    const std::string writable = DirectoryForLongPaths(directory);
    std::vector<std::pair<std::string, std::string>> spellings = {{directory + "/plain.pkg", "plain.pkg"}};
    if (writable != directory + "/")
        spellings.emplace_back(writable + "prefixed.pkg", "prefixed.pkg");
    std::filesystem::create_directories(writable);
    for (const auto& [spelling, file] : spellings)
    {
        SCOPED_TRACE(spelling);
        std::ofstream(std::filesystem::path(writable + file), std::ios::binary) << "package Long path " << file << "\n";
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadFile(spelling), S_OK);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(HasPackage("Long path " + file));
    }
}

// A binary file named by mistake: gigabytes, its first block holding NUL bytes. Read whole it
// would exhaust memory (at once, in a 32-bit process); it fails as soon as the block is parsed.
TEST(StandInSystemFilesTest, HugeFileFailsAtItsFirstNulByteWithoutBeingReadOn)
{
    constexpr std::uintmax_t kSize = std::uintmax_t{6} << 30;
    if (const std::string why = NoRoomToGrowSparse(kSize); !why.empty())
        GTEST_SKIP() << why;
    for (const auto& [start, line] : {std::pair{""s, 1}, std::pair{"package HugeBefore\n# end of the text\n"s, 3}})
    {
        SCOPED_TRACE(line);
        const TempFile file("huge" + std::to_string(line), start);
        // Sparse: the rest of the file reads as NUL bytes and takes no room on the disk.
        GrowSparse(file.Path(), kSize);
        if (HasFatalFailure())
            return;
        testing::internal::CaptureStderr();
        EXPECT_LT(LoadFile(file.Path()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  file.Path() + ":" + std::to_string(line) + ": NUL byte in the line\n");
        EXPECT_FALSE(HasPackage("HugeBefore"));
    }
}

#ifndef _WIN32
// Dated after January 2038, as a clock set wrong or a copy from another system may date it: the
// time does not fit 32 bits, and the file loads all the same. The date is set and read back by
// means that take no time_t of this build.
TEST(StandInSystemFilesTest, AFileDatedAfter2038Loads)
{
    const TempFile file("late", "package Dated late\n");
    const long long after2038 = 2208988800; // 2040-01-01
    ASSERT_EQ(std::system(("touch -d @" + std::to_string(after2038) + " '" + file.Path() + "'").c_str()), 0);
    struct statx dated = {};
    ASSERT_EQ(::statx(AT_FDCWD, file.Path().c_str(), 0, STATX_MTIME, &dated), 0);
    if (dated.stx_mtime.tv_sec != after2038)
        GTEST_SKIP() << "the file system keeps no date after 2038";
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFile(file.Path()), S_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(HasPackage("Dated late"));
}

// Regular files of /proc: their bytes are made as they are read, and their size, 0, counts
// none of them; a read may fail, as a disk's may, and is then no end of the file.
TEST(StandInSystemFilesTest, FilesOfProcSayWhyTheyDoNotLoad)
{
    const std::pair<std::string, std::string> files[] = {
        {"/proc/self/status", "holds more than its size says: a file made as it is read"},
        // Its contents change from one read to the next.
        {"/proc/self/io", "holds more than its size says: a file made as it is read"},
        // The memory of the process, whose first page is never mapped.
        {"/proc/self/mem", "cannot read the file: Input/output error"}};
    for (const auto& [path, diagnostic] : files)
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadFile(path), E_FAIL) << path;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(path).append(": ").append(diagnostic) + "\n");
    }
}
#endif

#ifdef _WIN32
// Held open by another without sharing, the file does not open, and the diagnostic says why.
TEST(StandInSystemFilesTest, AFileHeldWithoutSharingSaysWhy)
{
    const TempFile file("held", "package Held without sharing\n");
    const HANDLE held = CreateFileA(file.Path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    testing::internal::CaptureStderr();
    EXPECT_LT(LoadFile(file.Path()), 0);
    const std::string diagnostic = testing::internal::GetCapturedStderr();
    CloseHandle(held);
    EXPECT_EQ(diagnostic, file.Path() + ": cannot open the file: Sharing violation\n");
    EXPECT_EQ(LoadFile(file.Path()), S_OK) << "free again";
}
#endif
} // namespace
