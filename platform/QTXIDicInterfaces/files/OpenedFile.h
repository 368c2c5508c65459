// A file opened by name, as one system or the other holds it; each system's source makes it.
#pragma once

#include "FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <system_error>

namespace qtxidic_stand_in
{
enum class FileKind
{
    Regular,
    Directory,
    Other // a device, a pipe, a socket: reading it may block or never end
};

// Each call that fails returns the error of the system's call that failed, taken at that call,
// whose message is the system's words for it; an empty error is success.
class OpenedFile
{
public:
    // Opens the file of that name so far as to tell what it is, and for reading only a file
    // known to be regular: directories are opened too, so that they can be named as such, and
    // no FIFO or device is ever opened for reading. Null with error set when the system finds no
    // file; null with error empty for a name that the system takes for no file at all (a device,
    // a pipe), which is refused before it is opened. Every other program may still read, write,
    // rename or delete the file meanwhile.
    static std::unique_ptr<OpenedFile> Open(const char* name, std::error_code& error);

    // The time now, in the units and from the origin of the times in FileState: nanoseconds.
    static std::uint64_t Now();

    virtual ~OpenedFile() = default;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    // What the file is, its identity and, of a regular file, its state.
    virtual std::error_code Describe(FileKind& kind, FileIdentity& identity, FileState& state) const = 0;
    virtual std::error_code State(FileState& state) const = 0;
    // Of a regular file: opens it for reading, as any program would, where it was only found
    // (another's lease on it is broken and waited for); once, before the first BeginReading.
    virtual std::error_code OpenForReading() = 0;
    // Of a file opened for reading: makes it ready for ReadSome from its first byte, also again.
    virtual std::error_code BeginReading() = 0;
    // The next bytes into buffer; got is 0 at the end of the file.
    virtual std::error_code ReadSome(char* buffer, std::size_t size, std::size_t& got) = 0;

protected:
    OpenedFile() = default;
};
} // namespace qtxidic_stand_in
