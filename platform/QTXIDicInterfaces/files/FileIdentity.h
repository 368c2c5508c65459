// A file as the system knows it, apart from any name: what it is, and the state it is in.
#pragma once

#include <cstdint>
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

    bool operator<(const FileIdentity& other) const
    {
        return std::tie(volume, index, indexHigh, born) <
               std::tie(other.volume, other.index, other.indexHigh, other.born);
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
} // namespace qtxidic_stand_in
