// Package files as the system holds them: found once, known by what they are, read in blocks.
#pragma once

#include "Diagnostic.h"
#include "FileIdentity.h"
#include "OpenedFile.h"
#include "PackageFileParser.h"

#include <memory>
#include <string>

namespace qtxidic_stand_in
{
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
    std::unique_ptr<OpenedFile> mFile; // null for a name refused before opening
};
} // namespace qtxidic_stand_in
