// Package files as the system holds them: opened once, known by what they are, read in blocks.
#pragma once

#include "PackageFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

// The file itself, whatever path names it: device and inode, or volume and file index. The
// system may give the number of a deleted file to a new one. On Linux the time the file was
// made, where the file system keeps it, tells the two apart. Windows keeps no such time
// apart from what a writer may set, and only some of its file systems count the reuses of a
// number, so a loaded file stays open there, which keeps its number from any other file.
// Handles are plentiful, while a Linux process has about a thousand descriptors in all.
#ifdef _WIN32
constexpr bool kLoadedFilesStayOpen = true;
#else
constexpr bool kLoadedFilesStayOpen = false;
#endif

struct FileIdentity
{
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t born = 0; // 0 where there is no such time

    bool operator<(const FileIdentity& other) const
    {
        return std::tie(volume, index, born) < std::tie(other.volume, other.index, other.born);
    }
};

// One opened package file: what is checked, identified and read is that one file.
class PackageFileReader
{
public:
    // Opens the file for reading, without waiting for a writer of a FIFO.
    explicit PackageFileReader(const std::string& fileName);
    ~PackageFileReader();

    PackageFileReader(const PackageFileReader&) = delete;
    PackageFileReader& operator=(const PackageFileReader&) = delete;

    // False with error set when the file did not open or is no regular file: a device or a
    // FIFO may block or never end. On success, identity is the file's.
    bool Identify(FileIdentity& identity, PackageFileError& error) const;

    // Of an identified file: reads it block by block into parser, and stops at the first
    // fault; false with error set when reading fails or parser finds a fault. May throw
    // std::bad_alloc.
    bool Read(PackageFileParser& parser, PackageFileError& error) const;

private:
    class OpenedFile;
    std::unique_ptr<OpenedFile> mFile; // null for a name refused before opening
};
