// A file opened by name, as one system or the other holds it; each system's source makes it.
#pragma once

#include "FileIdentity.h"

#include <cstddef>
#include <memory>
#include <string>

namespace qtxidic_stand_in
{
enum class FileKind
{
    Regular,
    Directory,
    Other // a device, a pipe, a socket: reading it may block or never end
};

class OpenedFile
{
public:
    // Finds the file of that name, whether or not it can be opened (IsOpen tells); null for a
    // name refused before it is opened. Directories are found too, so that they can be named
    // as such. Every other program may still read, write, rename or delete the file meanwhile.
    static std::unique_ptr<OpenedFile> Find(const std::string& name);

    virtual ~OpenedFile() = default;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    virtual bool IsOpen() const = 0;
    // Of an open file: what it is, and its identity.
    virtual FileKind Kind(FileIdentity& identity) const = 0;
    virtual bool State(FileState& state) const = 0;
    // Of a regular file: makes it ready for ReadSome; false when it cannot be read.
    virtual bool BeginReading() = 0;
    // The next bytes into buffer; got is 0 at the end of the file.
    virtual bool ReadSome(char* buffer, std::size_t size, std::size_t& got) = 0;

    // Why the file did not open, or the last call failed, in the system's words.
    virtual std::string OpenError() const = 0;
    virtual std::string LastError() const = 0;

protected:
    OpenedFile() = default;
};
} // namespace qtxidic_stand_in
