// The stand-in dictionary on its own: package files, look-ups, references, interfaces.
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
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

// Wine gives a file's inode as its file ID, without the count of reuses that NTFS keeps, and
// the time of its last change as its time of making: a file made where a deleted one was, that
// the system gives the same inode, is taken there for the deleted one. Windows cannot show that.
constexpr const char* kWineReusesNumbers = "Wine's file IDs do not tell a reused number apart";

bool UnderWine()
{
#ifdef _WIN32
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// Lines "element e0", "element e1", ...
std::string NumberedElements(int count)
{
    std::string elements;
    for (int i = 0; i < count; ++i)
        elements += "element e" + std::to_string(i) + "\n";
    return elements;
}

TEST(StandInManagerTest, IsOneProcessWideObjectThatNoNumberOfReleasesEnds)
{
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    QTXIDicMgr* first = nullptr;
    ASSERT_EQ(GetQTXIDicMgr(&first), S_OK);
    // Far more releases than references taken: a manager that counted would be gone.
    for (int i = 0; i < 1000; ++i)
        first->Release();
    QTXIDicMgr* second = nullptr;
    ASSERT_EQ(GetQTXIDicMgr(&second), S_OK);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Init(QTXIDicMgr::kInitMode), S_OK);
    EXPECT_TRUE(HasPackage("Mechanical"));
    second->Release();
    EXPECT_EQ(GetQTXIDicMgr(nullptr), E_POINTER);
}

TEST(StandInManagerTest, InitAcceptsModeOneEveryTime)
{
    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    EXPECT_EQ(manager->Init(QTXIDicMgr::kInitMode), S_OK);
    EXPECT_EQ(manager->Init(QTXIDicMgr::kInitMode), S_OK);
    EXPECT_EQ(manager->Init(0), E_INVALIDARG);
    EXPECT_EQ(manager->Init(QTXIDicMgr::kLoadMode), E_INVALIDARG);
}

TEST(StandInManagerTest, LoadAcceptsTheLoadModeOnly)
{
    // A file of its own, which no other test loads first.
    const TempFile file("file", "package Loaded in load mode\n");
    const WYMString fileName(file.Path().c_str());
    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    for (const int mode : {QTXIDicMgr::kInitMode, 0, QTXIDicMgr::kLoadMode + 1})
    {
        EXPECT_EQ(manager->LoadPackage(fileName, mode), E_INVALIDARG) << mode;
        EXPECT_FALSE(HasPackage("Loaded in load mode")) << mode;
    }
    EXPECT_EQ(manager->LoadPackage(fileName, QTXIDicMgr::kLoadMode), S_OK);
    EXPECT_TRUE(HasPackage("Loaded in load mode"));
}

TEST(StandInManagerTest, FindsEveryPackageAndElementOfALoadedFile)
{
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    EXPECT_TRUE(HasElement("Mechanical", "Length"));
    EXPECT_TRUE(HasElement("Mechanical", "Mass"));
    EXPECT_TRUE(HasElement("Thermal", "Temperature"));
    EXPECT_FALSE(HasElement("Thermal", "Mass"));
}

TEST(StandInManagerTest, ComparesNamesByExactBytes)
{
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    for (const char* name : {"mechanical", "MECHANICAL", "Mechanical ", " Mechanical", "Mechanica", ""})
        EXPECT_FALSE(HasPackage(name)) << '"' << name << '"';
    EXPECT_FALSE(HasElement("Mechanical", "mass"));
}

TEST(StandInManagerTest, MissGivesNullAndNegativeResult)
{
    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    ComPtr<QTXIDicPackage> package;
    EXPECT_LT(manager->FindPackage(WYMString("Nowhere"), package.put()), 0);
    EXPECT_EQ(package.get(), nullptr);
    EXPECT_EQ(manager->FindPackage(WYMString("Nowhere"), nullptr), E_POINTER);
}

// Spellings of the file at path, other than path, that name the file itself.
std::vector<std::pair<std::string, std::string>> OtherSpellings(const std::string& path)
{
    const std::filesystem::path file(path);
    std::vector<std::pair<std::string, std::string>> spellings = {
        {"through its parent",
         (file.parent_path() / ".." / file.parent_path().filename() / "." / file.filename()).string()},
        {"hard link", path + ".link"}};
    std::filesystem::create_hard_link(path, spellings.back().second);
#ifdef _WIN32
    std::string upper = path;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    spellings.emplace_back("upper case", upper);
    spellings.emplace_back("device namespace", "\\\\.\\" + std::filesystem::absolute(file).make_preferred().string());
    char shortName[MAX_PATH];
    const DWORD length = GetShortPathNameA(path.c_str(), shortName, sizeof shortName);
    if (length != 0 && length < sizeof shortName && path != shortName)
        spellings.emplace_back("short name", shortName);
    else
        ADD_FAILURE() << "no short name for " << path;
#endif
    return spellings;
}

TEST(StandInManagerTest, ALoadedFileUnderAnySpellingIsNotReadAgain)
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
TEST(StandInManagerTest, AFileMadeAfreshWhereALoadedOneWasIsLoaded)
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
TEST(StandInManagerTest, LoadedFilesAreNotKeptOpen)
{
    const auto openDescriptors = [] {
#ifdef _WIN32
        DWORD handles = 0;
        EXPECT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &handles));
        return static_cast<std::ptrdiff_t>(handles);
#else
        const std::filesystem::directory_iterator listed("/proc/self/fd");
        return std::distance(begin(listed), end(listed));
#endif
    };
    const auto before = openDescriptors();
    for (int i = 0; i < 20; ++i)
    {
        const TempFile file("open" + std::to_string(i), "package Not kept open " + std::to_string(i) + "\n");
        ASSERT_EQ(LoadFile(file.Path()), S_OK);
    }
    EXPECT_EQ(openDescriptors(), before);
}

// Nothing of a loaded file is held: another program may replace it, delete it and remove its
// directory, as an editor's save does. Windows failed each of these while the file was open.
TEST(StandInManagerTest, ALoadedFileMayBeSavedAnewDeletedAndItsDirectoryRemoved)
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

// A file that failed to load is read and reported once while it stays as it is: a host that
// asks in a loop would fill its log. Changed, it is read afresh.
TEST(StandInManagerTest, ABrokenFileIsReportedOnceUntilItChanges)
{
    const TempFile file("broken", "package Reported once\nbroken\n");
    const auto load = [&](const std::string& diagnostic) {
        testing::internal::CaptureStderr();
        const HRESULT loaded = LoadFile(file.Path());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), diagnostic);
        return loaded;
    };
    EXPECT_LT(load(file.Path() + ":2: unknown keyword \"broken\"\n"), 0);
    for (int again = 0; again < 3; ++again)
        EXPECT_LT(load(""), 0) << again;

    // Broken otherwise, at the same size: its time of writing tells.
    const auto written = std::filesystem::last_write_time(file.Path());
    std::ofstream(file.Path(), std::ios::binary) << "package Reported once\nbrokeN\n";
    std::filesystem::last_write_time(file.Path(), written + std::chrono::seconds(2));
    EXPECT_LT(load(file.Path() + ":2: unknown keyword \"brokeN\"\n"), 0);
    EXPECT_LT(load(""), 0);

    std::ofstream(file.Path(), std::ios::binary) << "package Reported once\n";
    EXPECT_EQ(load(""), S_OK);
    EXPECT_TRUE(HasPackage("Reported once"));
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
#ifndef _WIN32
    cases.push_back({"ChangedThroughSymlink", Spelling::ThroughSymlink, kChanged});
    cases.push_back({"BrokenThroughSymlink", Spelling::ThroughSymlink, kBroken});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LoadedFile, ReloadTest, testing::ValuesIn(ReloadCases()),
                         [](const testing::TestParamInfo<ReloadCase>& info) { return info.param.name; });

TEST(StandInManagerTest, PackageAndElementOutliveTheirFinders)
{
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    ComPtr<QTXIDicPackage> package;
    {
        ComPtr<QTXIDicMgr> manager;
        ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
        ASSERT_EQ(manager->FindPackage(WYMString("Mechanical"), package.put()), S_OK);
    }
    ComPtr<QTXIDicElement> element;
    ASSERT_EQ(package->FindElement(WYMString("Mass"), element.put()), S_OK);
    // The dictionary, the package's table and each finder hold one reference each.
    EXPECT_EQ(package->AddRef(), 3u);
    EXPECT_EQ(package->Release(), 2u);
    EXPECT_EQ(element->AddRef(), 3u);
    EXPECT_EQ(element->Release(), 2u);
    package.reset();
    EXPECT_EQ(element->AddRef(), 3u);
    EXPECT_EQ(element->Release(), 2u);
}

// A caller's references are its own: one that releases once too often, or many times over,
// takes nothing from the dictionary, and every later caller finds and counts as before.
TEST(StandInManagerTest, ReleasesOnceTooOftenHarmNoLaterLookUp)
{
    const TempFile file("file", "package Over-released\nelement Kept\n");
    ASSERT_EQ(LoadFile(file.Path()), S_OK);
    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    // References of the package and its element while the caller holds one of each.
    const auto held = [&manager]() -> std::pair<ULONG, ULONG> {
        ComPtr<QTXIDicPackage> package;
        EXPECT_EQ(manager->FindPackage(WYMString("Over-released"), package.put()), S_OK);
        if (!package)
            return {0, 0};
        ComPtr<QTXIDicElement> element;
        EXPECT_EQ(package->FindElement(WYMString("Kept"), element.put()), S_OK);
        return {References(package.get()), element ? References(element.get()) : 0};
    };
    const std::pair<ULONG, ULONG> before = held();
    EXPECT_EQ(before, (std::pair<ULONG, ULONG>(2, 2))) << "the dictionary's reference and the caller's";

    for (const int releases : {2, 3, 1000})
    {
        SCOPED_TRACE(releases);
        QTXIDicPackage* package = nullptr;
        ASSERT_EQ(manager->FindPackage(WYMString("Over-released"), &package), S_OK);
        QTXIDicElement* element = nullptr;
        ASSERT_EQ(package->FindElement(WYMString("Kept"), &element), S_OK);
        for (int i = 0; i < releases; ++i)
        {
            EXPECT_GE(element->Release(), 1u);
            EXPECT_GE(package->Release(), 1u);
        }
        EXPECT_EQ(held(), before);
    }
}

TEST(StandInManagerTest, LargePackageFindsEveryElementAndNoOther)
{
    // Enough elements for the package's table to grow many times over.
    constexpr int kCount = 20000;
    const TempFile file("large", "package Large\n" + NumberedElements(kCount));
    ASSERT_EQ(LoadFile(file.Path()), S_OK);

    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    ComPtr<QTXIDicPackage> package;
    ASSERT_EQ(manager->FindPackage(WYMString("Large"), package.put()), S_OK);
    int missing = 0;
    for (int i = 0; i < kCount; ++i)
    {
        ComPtr<QTXIDicElement> element;
        if (FAILED(package->FindElement(WYMString(("e" + std::to_string(i)).c_str()), element.put())) || !element)
            ++missing;
    }
    EXPECT_EQ(missing, 0);
    for (const char* other : {"e", "e20000", "e-1", "E0", "e0 ", "e00"})
    {
        ComPtr<QTXIDicElement> element;
        EXPECT_LT(package->FindElement(WYMString(other), element.put()), 0) << other;
        EXPECT_EQ(element.get(), nullptr) << other;
    }
}

// A pipe with no writer, made for the test: reading it would wait for ever. On Windows a named
// pipe, which no name check can tell from a file, so that the opened file's own kind decides.
class Pipe
{
public:
#ifdef _WIN32
    Pipe()
        : mPath("\\\\.\\pipe\\" + std::filesystem::path(TempFile::Directory()).parent_path().filename().string()),
          mServer(CreateNamedPipeA(mPath.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr))
    {
        EXPECT_NE(mServer, INVALID_HANDLE_VALUE) << mPath;
    }
    ~Pipe()
    {
        CloseHandle(mServer);
    }
#else
    Pipe() : mPath(TempFile::Directory() + "fifo")
    {
        EXPECT_EQ(mkfifo(mPath.c_str(), 0600), 0) << mPath;
    }
    ~Pipe()
    {
        unlink(mPath.c_str());
    }
#endif

    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    const std::string& Path() const
    {
        return mPath;
    }

private:
    std::string mPath;
#ifdef _WIN32
    HANDLE mServer;
#endif
};

TEST(StandInManagerTest, OnlyARegularFileLoads)
{
    const Pipe pipe;
#ifdef _WIN32
    // Device names, in any case, with or without an extension, in any directory.
    // A colon may follow the name. Wine opens "COM1:" as a serial port, and fails to open "CON:";
    // the console's names open there as consoles, which only Windows may wait on.
    const std::vector<std::string> notRegular = {pipe.Path(), "NUL",        "nul.pkg",        "CON",          "COM1",
                                                 "Com9.pkg",  "lpt1.x.y",   "AUX .txt",       kData + "PRN",  "CON:",
                                                 "COM1:",     "NUL:",       "nul.txt:",       kData + "aux:", "CONIN$",
                                                 "conout$",   "CONIN$.pkg", kData + "CONOUT$"};
#else
    const std::vector<std::string> notRegular = {pipe.Path(), "/dev/null", "/dev/zero"};
#endif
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
TEST(StandInManagerTest, AStreamNamedLikeADeviceIsNoDevice)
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
#else
// The kind of a file is known before it is opened: opened for reading, a FIFO would let a
// writer that waits for a reader go on, and what it wrote would be lost.
TEST(StandInManagerTest, AFifoWriterWaitingForAReaderGoesOnWaiting)
{
    const Pipe pipe;
    std::atomic<bool> opened{false};
    std::thread writer([&] {
        const int written = open(pipe.Path().c_str(), O_WRONLY | O_CLOEXEC);
        opened = true;
        close(written);
    });
    // Time for the writer to reach its open; should it come later, the test proves less.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    testing::internal::CaptureStderr();
    EXPECT_LT(LoadFile(pipe.Path()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), pipe.Path() + ": is not a regular file\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(opened) << "the writer was let go";

    const int reader = open(pipe.Path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    close(reader);
}
#endif

// Paths longer than the 260 characters that Windows allows a path without the \\?\ prefix.
TEST(StandInManagerTest, LongPathsLoad)
{
    std::string directory = TempFile::Directory() + "long";
    while (directory.size() < 300)
        directory += "/" + std::string(40, 'd');
#ifdef _WIN32
    // What the test itself writes goes through the prefix as well.
    const std::string writable = "\\\\?\\" + std::filesystem::absolute(directory).make_preferred().string() + "\\";
    const std::vector<std::pair<std::string, std::string>> spellings = {{directory + "/plain.pkg", "plain.pkg"},
                                                                        {writable + "prefixed.pkg", "prefixed.pkg"}};
#else
    const std::string writable = directory + "/";
    const std::vector<std::pair<std::string, std::string>> spellings = {{directory + "/plain.pkg", "plain.pkg"}};
#endif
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
TEST(StandInManagerTest, HugeFileFailsAtItsFirstNulByteWithoutBeingReadOn)
{
    for (const auto& [start, line] : {std::pair{""s, 1}, std::pair{"package HugeBefore\n# end of the text\n"s, 3}})
    {
        SCOPED_TRACE(line);
        const TempFile file("huge" + std::to_string(line), start);
        // Sparse: the rest of the file reads as NUL bytes and takes no room on the disk.
        std::filesystem::resize_file(file.Path(), std::uintmax_t{6} << 30);
        testing::internal::CaptureStderr();
        EXPECT_LT(LoadFile(file.Path()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  file.Path() + ":" + std::to_string(line) + ": NUL byte in the line\n");
        EXPECT_FALSE(HasPackage("HugeBefore"));
    }
}

TEST(StandInManagerTest, PackagesOfManyFilesAreAllFound)
{
    // Enough packages for the dictionary's table to grow many times over, some with names
    // longer than a cache line.
    constexpr int kFiles = 40;
    constexpr int kPackagesPerFile = 50;
    const auto name = [](int file, int package) {
        return "Many" + std::to_string(file) + "." + std::to_string(package) +
               (package % 10 == 0 ? std::string(100, 'l') : "");
    };
    std::vector<std::unique_ptr<TempFile>> files;
    for (int file = 0; file < kFiles; ++file)
    {
        std::string content;
        for (int package = 0; package < kPackagesPerFile; ++package)
            content += "package " + name(file, package) + "\n";
        files.push_back(std::make_unique<TempFile>(std::to_string(file), content));
        ASSERT_EQ(LoadFile(files.back()->Path()), S_OK);
    }
    int missing = 0;
    for (int file = 0; file < kFiles; ++file)
        for (int package = 0; package < kPackagesPerFile; ++package)
            missing += HasPackage(name(file, package)) ? 0 : 1;
    EXPECT_EQ(missing, 0);
    for (const std::string& other : {"Many0"s, "Many0."s, "Many0.0"s, "Many40.1"s, "many0.1"s, name(0, 0) + "l"})
        EXPECT_FALSE(HasPackage(other)) << other;
}

TEST(StandInInterfaceTest, QueryInterfaceAnswersIUnknownAndOwnInterfaceOnly)
{
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    ComPtr<QTXIDicPackage> package;
    ASSERT_EQ(manager->FindPackage(WYMString("Mechanical"), package.put()), S_OK);
    ComPtr<QTXIDicElement> element;
    ASSERT_EQ(package->FindElement(WYMString("Mass"), element.put()), S_OK);

    struct Object
    {
        const char* name;
        IUnknown* object;
        const IID& own;
    };
    const IID* const kInterfaces[] = {&IID_QTXIDicMgr, &IID_QTXIDicPackage, &IID_QTXIDicElement};
    for (const Object& row :
         {Object{"manager", manager.get(), IID_QTXIDicMgr}, Object{"package", package.get(), IID_QTXIDicPackage},
          Object{"element", element.get(), IID_QTXIDicElement}})
    {
        SCOPED_TRACE(row.name);
        const ULONG held = References(row.object);
        for (const IID* iid : kInterfaces)
        {
            void* answer = &answer;
            const bool own = *iid == row.own;
            EXPECT_EQ(row.object->QueryInterface(*iid, &answer), own ? S_OK : E_NOINTERFACE);
            EXPECT_EQ(answer, own ? static_cast<void*>(row.object) : nullptr);
            if (answer)
                static_cast<IUnknown*>(answer)->Release();
        }
        void* unknown = nullptr;
        ASSERT_EQ(row.object->QueryInterface(IID_IUnknown, &unknown), S_OK);
        EXPECT_EQ(unknown, static_cast<void*>(row.object));
        EXPECT_EQ(static_cast<IUnknown*>(unknown)->Release(), held);
        EXPECT_EQ(row.object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    }
}

struct WellFormedCase
{
    const char* name;
    std::string content;
    std::vector<std::pair<std::string, std::string>> found; // package, element
};

void PrintTo(const WellFormedCase& row, std::ostream* out)
{
    *out << row.name;
}

class WellFormedFileTest : public testing::TestWithParam<WellFormedCase>
{
};

TEST_P(WellFormedFileTest, LoadsEveryPackageAndElement)
{
    const TempFile file("file", GetParam().content);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFile(file.Path()), S_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const auto& [package, element] : GetParam().found)
        EXPECT_TRUE(element.empty() ? HasPackage(package) : HasElement(package, element))
            << '"' << package << "\" \"" << element << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Format, WellFormedFileTest,
    testing::Values(
        WellFormedCase{"CommentsAndBlankLines",
                       "# comment\n\n   \npackage WfComments\n# element Hidden\nelement Shown\n",
                       {{"WfComments", "Shown"}}},
        WellFormedCase{"ElementsGoToNearestPackageAbove",
                       "package WfFirst\nelement A\npackage WfSecond\nelement B\n",
                       {{"WfFirst", "A"}, {"WfSecond", "B"}}},
        WellFormedCase{"CrLfLineEnds", "package WfCrLf\r\nelement Volt\r\n", {{"WfCrLf", "Volt"}}},
        WellFormedCase{"TrailingBlanksAndTabsAreCut", "package WfTrail \t \nelement Mass\t\t\n", {{"WfTrail", "Mass"}}},
        WellFormedCase{"TabsAndRunsOfBlanksSeparate",
                       "package\t \tWfTabs\nelement     Inner blanks  kept\n",
                       {{"WfTabs", "Inner blanks  kept"}}},
        WellFormedCase{"NamesHoldAnyOtherBytes",
                       "package Wf#\xC3\xA9\x01\"\nelement \xFF\\x\n",
                       {{"Wf#\xC3\xA9\x01\"", "\xFF\\x"}}},
        WellFormedCase{"LastLineWithoutEndOfLine", "package WfNoEol\nelement Last", {{"WfNoEol", "Last"}}},
        WellFormedCase{"PackageWithoutElements", "package WfEmpty\n", {{"WfEmpty", ""}}},
        WellFormedCase{"ByteOrderMark", "\xEF\xBB\xBFpackage WfBom\n", {{"WfBom", ""}}},
        WellFormedCase{"VeryLongName",
                       "package WfLong\nelement " + std::string(1 << 20, 'x') + "\n",
                       {{"WfLong", std::string(1 << 20, 'x')}}},
        WellFormedCase{"EmptyFile", "", {}}),
    [](const testing::TestParamInfo<WellFormedCase>& info) { return info.param.name; });

// The system's words for a missing file.
#ifdef _WIN32
const std::string kNoSuchFile = "File not found";
#else
const std::string kNoSuchFile = "No such file or directory";
#endif

enum class Source
{
    Content,
    MissingFile,
    Directory
};

struct BrokenCase
{
    const char* name;
    std::string content;
    std::string diagnostic; // after the file's name
    Source source = Source::Content;
};

void PrintTo(const BrokenCase& row, std::ostream* out)
{
    *out << row.name;
}

// References of each package and element, 0 for one that is missing.
std::vector<ULONG> References(const std::vector<std::pair<std::string, std::string>>& objects)
{
    std::vector<ULONG> references;
    for (const auto& [packageName, elementName] : objects)
    {
        ComPtr<QTXIDicMgr> manager;
        EXPECT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
        ComPtr<QTXIDicPackage> package;
        ComPtr<QTXIDicElement> element;
        if (SUCCEEDED(manager->FindPackage(WYMString(packageName.c_str()), package.put())))
            package->FindElement(WYMString(elementName.c_str()), element.put());
        references.push_back(package ? References(package.get()) : 0);
        references.push_back(element ? References(element.get()) : 0);
    }
    return references;
}

// A dictionary that already holds a file, so that a broken file has something to disturb.
class BrokenFileTest : public testing::TestWithParam<BrokenCase>
{
protected:
    void SetUp() override { ASSERT_EQ(LoadFile(kHeld), S_OK); }

    static inline const std::string kHeld = kData + "mechanical.pkg";
    static inline const std::vector<std::pair<std::string, std::string>> kHeldObjects = {
        {"Mechanical", "Length"}, {"Mechanical", "Mass"}, {"Thermal", "Temperature"}};
};

TEST_P(BrokenFileTest, FailsWithDiagnosticAndLeavesTheDictionaryAsBefore)
{
    const BrokenCase& row = GetParam();
    const TempFile file("file", row.content);
    const std::string& path = file.Path();
    if (row.source != Source::Content)
        std::filesystem::remove(path);
    if (row.source == Source::Directory)
        std::filesystem::create_directory(path);
    const std::vector<ULONG> held = References(kHeldObjects);

    testing::internal::CaptureStderr();
    EXPECT_LT(LoadFile(path), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), path + row.diagnostic + "\n");
    EXPECT_FALSE(HasPackage("BfBefore")) << "a package before the broken line";
    EXPECT_FALSE(HasPackage("BfAfter"));
    EXPECT_EQ(References(kHeldObjects), held) << "the held packages and elements, with their references";
    EXPECT_FALSE(HasElement("Mechanical", "Torque"));

    // The broken file was not taken as loaded: mended, it loads.
    const std::string mended = std::string("BfMended") + row.name;
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << "package " << mended << "\n";
    EXPECT_EQ(LoadFile(path), S_OK);
    EXPECT_TRUE(HasPackage(mended));
}

// File names keep their quotes and backslashes, so that paths read as typed, but not their
// control bytes: at the start of the line and where another file already defines a package.
TEST(StandInDiagnosticTest, FileNamesAreShownWithControlBytesEscaped)
{
    const auto shown = [](std::string path) { return path.replace(path.find('\x7f'), 1, "\\x7f"); };
    const TempFile held("held\x7f", "package Escaped\n");
    ASSERT_EQ(LoadFile(held.Path()), S_OK);
    const TempFile clash("clash\x7f", "# the same package\npackage Escaped\n");
    testing::internal::CaptureStderr();
    EXPECT_LT(LoadFile(clash.Path()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              shown(clash.Path()) + ":2: package \"Escaped\" is already defined by " + shown(held.Path()) + "\n");
}

#ifdef _WIN32
// Held open by another without sharing, the file does not open, and the diagnostic says why.
TEST(StandInDiagnosticTest, AFileHeldWithoutSharingSaysWhy)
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

INSTANTIATE_TEST_SUITE_P(
    Format, BrokenFileTest,
    testing::Values(
        BrokenCase{"UnknownKeyword", "package BfBefore\nelement A\nquantity B\n", ":3: unknown keyword \"quantity\""},
        BrokenCase{"KeywordGluedToName", "package BfBefore\nelementA\n", ":2: unknown keyword \"elementA\""},
        BrokenCase{"PackageWithoutName", "package BfBefore\npackage \t\n", ":2: package without a name"},
        BrokenCase{"ElementWithoutName", "package BfBefore\nelement\r\n", ":2: element without a name"},
        BrokenCase{"ElementBeforeAnyPackage", "# parts\nelement Mass\npackage BfAfter\n",
                   ":2: element \"Mass\" comes before any package"},
        BrokenCase{"ElementTwice", "package BfBefore\nelement A\nelement B\nelement A\n",
                   ":4: element \"A\" is defined twice in package \"BfBefore\""},
        BrokenCase{"ElementTwiceFarApart", "package BfBefore\nelement A\n" + NumberedElements(5000) + "element A\n",
                   ":5003: element \"A\" is defined twice in package \"BfBefore\""},
        BrokenCase{"PackageTwice", "package BfBefore\npackage BfAfter\npackage BfBefore\n",
                   ":3: package \"BfBefore\" is defined twice in this file"},
        BrokenCase{"PackageAnotherFileDefines", "package BfBefore\nelement A\npackage Mechanical\nelement Torque\n",
                   ":3: package \"Mechanical\" is already defined by " + kData + "mechanical.pkg"},
        // The first of them in the file is named, whatever order they are kept in.
        BrokenCase{"PackagesOtherFilesDefine", "package BfBefore\npackage Thermal\npackage Mechanical\n",
                   ":2: package \"Thermal\" is already defined by " + kData + "mechanical.pkg"},
        BrokenCase{"PackagesOtherFilesDefineTheOtherWayRound",
                   "package BfBefore\npackage Mechanical\npackage Thermal\n",
                   ":2: package \"Mechanical\" is already defined by " + kData + "mechanical.pkg"},
        BrokenCase{"NulByte", "package BfBefore\nelement A\0B\n"s, ":2: NUL byte in the line"},
        BrokenCase{"CrOnlyLineEnds", "package BfBefore\relement A\relement B\r",
                   ":1: CR inside the line (lines end in LF or CR LF)"},
        BrokenCase{"CrInsideAName", "package BfBefore\r\nelement A\rB\r\n",
                   ":2: CR inside the line (lines end in LF or CR LF)"},
        BrokenCase{"BrokenLastLineWithoutEndOfLine", "package BfBefore\nelement A\nquantity B",
                   ":3: unknown keyword \"quantity\""},
        BrokenCase{"ControlBytesAreShownEscaped", "package BfBefore\n\x1b[2J x\n", ":2: unknown keyword \"\\x1b[2J\""},
        BrokenCase{"QuotesAndBackslashesInNamesAreShownEscaped",
                   "package BfBefore\nelement \"a\\b\"\nelement \"a\\b\"\n",
                   ":3: element \"\\x22a\\x5cb\\x22\" is defined twice in package \"BfBefore\""},
        BrokenCase{"QuoteInAKeywordIsShownEscaped", "package BfBefore\n\"x\\ y\n",
                   ":2: unknown keyword \"\\x22x\\x5c\""},
        BrokenCase{"LongNamesAreShownCut", "element " + std::string(100, 'n') + "\n",
                   ":1: element \"" + std::string(64, 'n') + "...\" comes before any package"},
        BrokenCase{"VeryLongLine", "package BfBefore\n" + std::string(1 << 20, 'k') + " x\npackage BfAfter\n",
                   ":2: unknown keyword \"" + std::string(64, 'k') + "...\""},
        BrokenCase{"MissingFile", "", ": cannot open the file: " + kNoSuchFile, Source::MissingFile},
        BrokenCase{"Utf16WithByteOrderMark", "\xFF\xFEp\0a\0c\0k\0a\0g\0e\0 \0B\0\n\0"s,
                   ":1: NUL byte in the line (the file looks like UTF-16)"},
        BrokenCase{"Utf16BigEndianWithoutByteOrderMark", "\0p\0a\0c\0k\0a\0g\0e\0 \0B\0\n"s,
                   ":1: NUL byte in the line (the file looks like UTF-16)"},
        BrokenCase{"BinaryStart", "\0\0\0\x01\x02"s, ":1: NUL byte in the line"},
        BrokenCase{"Directory", "", ": is a directory, not a package file", Source::Directory}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });
} // namespace
