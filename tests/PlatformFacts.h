// What the tests of the system's files must know of the system they run on, in one place.
#pragma once

#include "TempFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

// Wine gives a file's inode as its file ID, without the count of reuses that NTFS keeps, and
// the time of its last change as its time of making: a file made where a deleted one was, that
// the system gives the same inode, is taken there for the deleted one. Windows cannot show that.
inline constexpr const char* kWineReusesNumbers = "Wine's file IDs do not tell a reused number apart";

inline bool UnderWine()
{
#ifdef _WIN32
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// Grows the file at path to size bytes without taking room on the disk: Linux gives a grown file
// no blocks, NTFS gives it its clusters unless it is marked sparse first.
inline void GrowSparse(const std::string& path, std::uintmax_t size)
{
#ifdef _WIN32
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD returned = 0;
    const BOOL marked = DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(file);
    ASSERT_TRUE(marked) << error;
#endif
    std::filesystem::resize_file(path, size);
}

// Why a file of size bytes cannot be grown sparse in the tests' directory, or empty: Wine gives a
// grown file its room on the disk, sparse or not, and refuses to grow it past the room left.
inline std::string NoRoomToGrowSparse(std::uintmax_t size)
{
    if (!UnderWine())
        return "";
    const std::uintmax_t available = std::filesystem::space(TempFile::Directory()).available;
    if (available >= size)
        return "";
    return "Wine gives a grown file its room on the disk: " + std::to_string(size) + " bytes, and " +
           std::to_string(available) + " are free";
}

// The system's words for a missing file.
#ifdef _WIN32
inline const std::string kNoSuchFile = "File not found";
#else
inline const std::string kNoSuchFile = "No such file or directory";
#endif

// Whether a test may make symbolic links: Windows lets only a privileged process make them.
#ifdef _WIN32
inline constexpr bool kMakesSymlinks = false;
#else
inline constexpr bool kMakesSymlinks = true;
#endif

// Spellings of the file at path that only this system has, each with a label: on Windows its
// name in upper case, in the device namespace and in short.
inline std::vector<std::pair<std::string, std::string>> SystemSpellings(const std::string& path)
{
    std::vector<std::pair<std::string, std::string>> spellings;
#ifdef _WIN32
    std::string upper = path;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    spellings.emplace_back("upper case", upper);
    spellings.emplace_back("device namespace", "\\\\.\\" + std::filesystem::absolute(path).make_preferred().string());
    char shortName[MAX_PATH];
    const DWORD length = GetShortPathNameA(path.c_str(), shortName, sizeof shortName);
    if (length != 0 && length < sizeof shortName && path != shortName)
        spellings.emplace_back("short name", shortName);
    else
        ADD_FAILURE() << "no short name for " << path;
#else
    static_cast<void>(path);
#endif
    return spellings;
}

// The descriptors or handles the process holds.
inline std::ptrdiff_t OpenHandles()
{
#ifdef _WIN32
    DWORD handles = 0;
    EXPECT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &handles));
    return static_cast<std::ptrdiff_t>(handles);
#else
    const std::filesystem::directory_iterator listed("/proc/self/fd");
    return std::distance(begin(listed), end(listed));
#endif
}

// Names of files that are no regular file, some in directory data.
inline std::vector<std::string> NotRegularFiles(const std::string& data)
{
#ifdef _WIN32
    // Device names, in any case, with or without an extension, in any directory.
    // A colon may follow the name. Wine opens "COM1:" as a serial port, and fails to open "CON:";
    // the console's names open there as consoles, which only Windows may wait on.
    return {"NUL",        "nul.pkg",        "CON",         "COM1",      "Com9.pkg",
            "lpt1.x.y",   "AUX .txt",       data + "PRN",  "CON:",      "COM1:",
            "NUL:",       "nul.txt:",       data + "aux:", "CONIN$",    "conout$",
            "CONIN$.pkg", data + "CONOUT$", "CON .pkg",    "nul   .txt"};
#else
    static_cast<void>(data);
    return {"/dev/null", "/dev/zero"};
#endif
}

// Directory as a path to write under beyond the length Windows allows a path without the
// \\?\ prefix: with the prefix there, as it is elsewhere; ends with a separator.
inline std::string DirectoryForLongPaths(const std::string& directory)
{
#ifdef _WIN32
    return "\\\\?\\" + std::filesystem::absolute(directory).make_preferred().string() + "\\";
#else
    return directory + "/";
#endif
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
