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

bool Fail(PackageFileError& error, const char* what, const std::error_code& cause)
{
    return Fail(error, what + cause.message());
}
} // namespace

PackageFileReader::Outcome PackageFileReader::Failed(PackageFileError& error, Outcome outcome, std::string what)
{
    Fail(error, std::move(what));
    return outcome;
}

PackageFileReader::PackageFileReader(const std::string& fileName) : mFile(OpenedFile::Find(fileName, mFindError)) {}

PackageFileReader::~PackageFileReader() = default;

bool PackageFileReader::Identify(FileIdentity& identity, FileState& state, PackageFileError& error) const
{
    if (mFindError)
        return Fail(error, "cannot open the file: ", mFindError);
    if (!mFile)
        return Fail(error, "is not a regular file");
    FileKind kind = FileKind::Other;
    if (const std::error_code failed = mFile->Describe(kind, identity))
        return Fail(error, "cannot read the file: ", failed);
    switch (kind)
    {
    case FileKind::Directory:
        return Fail(error, "is a directory, not a package file");
    case FileKind::Other:
        return Fail(error, "is not a regular file");
    case FileKind::Regular:
        break;
    }
    if (const std::error_code failed = mFile->State(state))
        return Fail(error, "cannot read the file: ", failed);
    return true;
}

bool PackageFileReader::Read(PackageFileParser& parser, const FileState& identified, PackageFileError& error,
                             bool& lasting)
{
    const Outcome outcome = ReadOnce(parser, identified, error);
    // The one place that tells the file's own failures from the others: only what its bytes
    // show stays while they do. A failed call may pass with the file as it is, and a file
    // written to meanwhile is in another state already.
    lasting = outcome == Outcome::Read || outcome == Outcome::FaultInTheBytes;
    return outcome == Outcome::Read;
}

PackageFileReader::Outcome PackageFileReader::ReadOnce(PackageFileParser& parser, const FileState& identified,
                                                       PackageFileError& error)
{
    if (const std::error_code failed = mFile->BeginReading())
        return Failed(error, Outcome::CallFailed, "cannot read the file: " + failed.message());
    // On the heap: a host's thread may have a small stack.
    const std::unique_ptr<char[]> block(new char[kBlockBytes]);
    for (;;)
    {
        std::size_t got = 0;
        if (const std::error_code failed = mFile->ReadSome(block.get(), kBlockBytes, got))
            return Failed(error, Outcome::CallFailed, "cannot read the file: " + failed.message());
        if (got != 0 && parser.Feed(std::string_view(block.get(), got), error))
            continue;
        // At the end, or at the parser's first fault. A file written to meanwhile may have been
        // read in part, or in parts of two versions; that is also what a fault found in it most
        // likely means.
        FileState now;
        if (mFile->State(now) || !(now == identified))
            return Failed(error, Outcome::Changed, "changed while it was read");
        return got == 0 ? Outcome::Read : Outcome::FaultInTheBytes;
    }
}
} // namespace qtxidic_stand_in
