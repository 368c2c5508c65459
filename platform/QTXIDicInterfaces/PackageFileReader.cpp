// Package files read: found once, known by what they are, read in blocks.
#include "PackageFileReader.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

namespace qtxidic_stand_in
{
namespace
{
// In large blocks: a character at a time costs more than parsing the file.
constexpr std::size_t kBlockBytes = 1 << 16;

bool Fail(PackageFileError& error, std::string what)
{
    return Fail(error, 0, std::move(what));
}
} // namespace

PackageFileReader::PackageFileReader(const std::string& fileName) : mFile(OpenedFile::Find(fileName)) {}

PackageFileReader::~PackageFileReader() = default;

bool PackageFileReader::Identify(FileIdentity& identity, FileState& state, PackageFileError& error) const
{
    if (!mFile)
        return Fail(error, "is not a regular file");
    if (!mFile->IsOpen())
        return Fail(error, "cannot open the file: " + mFile->OpenError());
    switch (mFile->Kind(identity))
    {
    case FileKind::Directory:
        return Fail(error, "is a directory, not a package file");
    case FileKind::Other:
        return Fail(error, "is not a regular file");
    case FileKind::Regular:
        break;
    }
    if (!mFile->State(state))
        return Fail(error, "cannot read the file: " + mFile->LastError());
    return true;
}

bool PackageFileReader::Read(PackageFileParser& parser, const FileState& identified, PackageFileError& error)
{
    if (!mFile->BeginReading())
        return Fail(error, "cannot read the file: " + mFile->LastError());
    // On the heap: a host's thread may have a small stack.
    const std::unique_ptr<char[]> block(new char[kBlockBytes]);
    for (;;)
    {
        std::size_t got = 0;
        if (!mFile->ReadSome(block.get(), kBlockBytes, got))
            return Fail(error, "cannot read the file: " + mFile->LastError());
        if (got != 0 && parser.Feed(std::string_view(block.get(), got), error))
            continue;
        // At the end, or at the parser's first fault. A file written to meanwhile may have been
        // read in part, or in parts of two versions; that is also what a fault found in it most
        // likely means.
        FileState now;
        if (!mFile->State(now) || !(now == identified))
            return Fail(error, "changed while it was read");
        return got == 0;
    }
}
} // namespace qtxidic_stand_in
