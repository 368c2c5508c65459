// Package files as the system holds them: found once, known by what they are, read in blocks.
#pragma once

#include "PackageFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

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

// One package file: what is checked, identified and read is that one file. Nothing stays
// open once the reader is gone, so a loaded file may be deleted, replaced or saved anew.
class PackageFileReader
{
public:
    // Finds the file. On Linux it is not yet opened for reading, so that a FIFO, a device or
    // a socket never is; on Windows a name the system takes for a device is not opened at all.
    explicit PackageFileReader(const std::string& fileName);
    ~PackageFileReader();

    PackageFileReader(const PackageFileReader&) = delete;
    PackageFileReader& operator=(const PackageFileReader&) = delete;

    // False with error set when the file was not found or is no regular file: a device or a
    // FIFO may block or never end. On success, identity and state are the file's.
    bool Identify(FileIdentity& identity, FileState& state, PackageFileError& error) const;

    // Of an identified file, in the state identified: reads it block by block into parser,
    // and stops at the first fault; false with error set when reading fails, the file changed
    // or parser finds a fault. May throw std::bad_alloc.
    bool Read(PackageFileParser& parser, const FileState& identified, PackageFileError& error);

private:
    class OpenedFile;
    std::unique_ptr<OpenedFile> mFile; // null for a name refused before opening
};
