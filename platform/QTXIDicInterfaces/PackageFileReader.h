// Package files as the system holds them: opened once, known by what they are, read in blocks.
#pragma once

#include "Diagnostic.h"
#include "PackageFileParser.h"
#include "files/FileIdentity.h"
#include "files/OpenedFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

namespace qtxidic_stand_in
{
// One package file: what is checked, identified and read is that one file. Nothing stays
// open once the reader is gone, so a loaded file may be deleted, replaced or saved anew.
class PackageFileReader
{
public:
    // Opens the file: for reading only once it is known to be regular, so that a FIFO, a device
    // or a socket never is; on Windows a name the system takes for a device or a pipe is not
    // opened at all.
    explicit PackageFileReader(const char* fileName);
    ~PackageFileReader();

    PackageFileReader(const PackageFileReader&) = delete;
    PackageFileReader& operator=(const PackageFileReader&) = delete;

    // False with error set when the file was not found or is no regular file: a device or a
    // FIFO may block or never end. On success, identity and state are the file's.
    bool Identify(FileIdentity& identity, FileState& state, PackageFileError& error) const;

    // Of an identified file, in the state identified: reads it block by block into parser,
    // and stops at the first fault; false with error set when reading fails, the file changed
    // or parser finds a fault. lasting tells whether a failure of the read, or a fault that
    // parser finds later, is the file's own: one that stays while the file does, and so may be
    // remembered with the file's state. May throw std::bad_alloc.
    bool Read(PackageFileParser& parser, const FileState& identified, PackageFileError& error, bool& lasting);

private:
    // How a read ended.
    enum class Outcome
    {
        Read,
        FaultInTheBytes, // the parser's
        CallFailed,      // a call of the system's: descriptors, rights, a lease, memory, the disk
        Changed,         // the file was written to meanwhile
        MadeAsRead       // its bytes are not those its size counts
    };

    class Digest;
    static Outcome Failed(PackageFileError& error, Outcome outcome, std::string what);
    // Whether the file is in the state it was identified in; false where that cannot be told.
    bool InState(const FileState& identified) const;
    // Where a read puts its bytes.
    struct Block
    {
        char* bytes;
        std::size_t size;
    };
    Outcome ReadOnce(const Block& block, PackageFileParser* parser, const FileState& identified, Digest* digest,
                     PackageFileError& error, std::uint64_t limit);

    std::error_code mOpenError;        // why it was not opened; set as mFile is made
    std::unique_ptr<OpenedFile> mFile; // null when not found, or for a name refused before opening
};
} // namespace qtxidic_stand_in
