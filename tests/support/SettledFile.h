// A file whose times are old enough for the dictionary to trust its state, as docs/package-files.md
// says: a failure to load it is remembered, and it is read once.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

// A file's times of writing and of any change, in nanoseconds since 1970, as the clock gives now.
struct FileTimes
{
    std::int64_t modified = 0;
    std::int64_t changed = 0;
};

inline FileTimes TimesOf(const std::string& path)
{
    FileTimes times;
#ifdef _WIN32
    const HANDLE file =
        CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    FILE_BASIC_INFO basic = {};
    EXPECT_TRUE(file != INVALID_HANDLE_VALUE && GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
        << path;
    CloseHandle(file);
    // From 1601 in ticks of 100 ns.
    constexpr std::int64_t k1970 = 116444736000000000;
    times.modified = (basic.LastWriteTime.QuadPart - k1970) * 100;
    times.changed = basic.ChangeTime.QuadPart == 0 ? 0 : (basic.ChangeTime.QuadPart - k1970) * 100;
#else
    struct statx info = {};
    EXPECT_EQ(statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_CTIME, &info), 0) << path;
    times.modified = std::int64_t{info.stx_mtime.tv_sec} * 1000000000 + info.stx_mtime.tv_nsec;
    times.changed = std::int64_t{info.stx_ctime.tv_sec} * 1000000000 + info.stx_ctime.tv_nsec;
#endif
    return times;
}

inline std::int64_t NowInNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

// How far from now the file's times must lie for the file to be settled: 3 seconds where
// either is a whole second, else a tenth of a second.
inline std::int64_t Indistinct(const FileTimes& times)
{
    constexpr std::int64_t kSecond = 1000000000;
    const bool wholeSeconds = times.modified % kSecond == 0 || times.changed % kSecond == 0;
    return wholeSeconds ? 3 * kSecond : kSecond / 10;
}

// Waits until the file's times, both of them, lie further from now than its file system tells
// times apart. A time to come is left so, and must lie further ahead.
inline void WaitUntilSettled(const std::string& path)
{
    const FileTimes times = TimesOf(path);
    const std::int64_t indistinct = Indistinct(times);
    const std::int64_t now = NowInNanoseconds();
    std::int64_t until = now;
    for (const std::int64_t time : {times.modified, times.changed})
    {
        ASSERT_FALSE(time > now && time - now <= indistinct) << path << ": a time too near to come";
        if (time <= now)
            until = std::max(until, time + indistinct + indistinct / 10);
    }
    using namespace std::chrono;
    while (NowInNanoseconds() < until)
        std::this_thread::sleep_until(
            system_clock::time_point(duration_cast<system_clock::duration>(nanoseconds(until))));
}

// Whether the file's last change is still recent now: a test that needs a file to stay recent
// until it has loaded it can tell a machine too slow for that.
inline bool StillRecent(const std::string& path)
{
    const FileTimes times = TimesOf(path);
    return NowInNanoseconds() - times.changed <= Indistinct(times);
}
