// A file as the system knows it, apart from any name: what it is, the state it is in, and
// whether that state shows every change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <tuple>

namespace qtxidic_stand_in
{
// The file itself, whatever path names it: device and inode, or volume and file ID. The
// system may give the number of a deleted file to a new one. On Linux the time the file was
// made, where the file system keeps it, tells the two apart. On Windows the file ID of 128
// bits counts the reuses of a number where the file system has one (NTFS, ReFS); elsewhere,
// and on a volume without a serial number, the time the file was made goes with the number.
struct FileIdentity
{
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t indexHigh = 0; // of a file ID of 128 bits
    std::uint64_t born = 0;      // 0 where there is no such time

    // Every part that tells two files apart, listed once for both comparisons.
    auto Parts() const { return std::tie(volume, index, indexHigh, born); }

    bool operator<(const FileIdentity& other) const { return Parts() < other.Parts(); }
    bool operator==(const FileIdentity& other) const { return Parts() == other.Parts(); }
};

// For the loaded files, which a host adds to by the thousand: a look-up costs as much at the
// last as at the first. The numbers are the system's, not a caller's, so no key is needed.
struct FileIdentityHash
{
    std::size_t operator()(const FileIdentity& identity) const noexcept
    {
        constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15;
        std::uint64_t hash = identity.index;
        for (const std::uint64_t part : {identity.volume, identity.indexHigh, identity.born})
            hash = (hash ^ part) * kOdd;
        return static_cast<std::size_t>(hash ^ (hash >> 32));
    }
};

// What changes when the file is written to.
struct FileState
{
    std::uint64_t size = 0;
    std::uint64_t modified = 0;
    std::uint64_t changed = 0; // where the system keeps it apart from the time of modification

    bool operator==(const FileState& other) const
    {
        return size == other.size && modified == other.modified && changed == other.changed;
    }
};

// Whether a change now might leave the file's times as they are, as git's index calls an entry
// "racily clean": file systems keep times to the second (ext2, ext3), or to two (FAT), and the
// finest ones stamp them from a clock that moves on in ticks of some milliseconds. A file
// system that keeps either time in whole seconds is taken for the coarse kind. A time further
// from now than that, before or after, is one that a change now would not stamp: a time to come
// (from an archive made in another time zone, or a clock set back since) does not make a file
// recent for ever, while the time of its last change, which only the system sets, still tells.
// now is in the units of the times, nanoseconds.
inline bool ChangedRecently(const FileState& state, std::uint64_t now)
{
    constexpr std::uint64_t kSecond = 1000000000;
    const bool wholeSeconds = state.modified % kSecond == 0 || state.changed % kSecond == 0;
    const std::uint64_t indistinct = wholeSeconds ? 3 * kSecond : kSecond / 10;
    const auto nearNow = [&](std::uint64_t time) { return (time > now ? time - now : now - time) <= indistinct; };
    return nearNow(state.modified) || nearNow(state.changed);
}
} // namespace qtxidic_stand_in
