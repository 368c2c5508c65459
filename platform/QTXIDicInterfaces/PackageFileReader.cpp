// Package files read: found once, known by what they are, read in blocks.
#include "PackageFileReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace qtxidic_stand_in
{
namespace
{
// In large blocks: a character at a time costs more than parsing the file. A file smaller than
// a block takes a block one byte larger than itself, so that its one read still shows its end
// and a small file's load takes no 64 KiB of the heap. bench/load-costs.sh: instructions per
// element line, and a small file's load against the block loader's.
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

PackageFileReader::PackageFileReader(const char* fileName) : mFile(OpenedFile::Open(fileName, mOpenError)) {}

PackageFileReader::~PackageFileReader() = default;

// A digest of bytes, to tell two reads of a file apart (64-bit FNV-1a).
class PackageFileReader::Digest
{
public:
    void Add(std::string_view bytes)
    {
        for (const char byte : bytes)
            mValue = (mValue ^ static_cast<unsigned char>(byte)) * 0x100000001B3u;
        mBytes += bytes.size();
    }

    bool operator==(const Digest& other) const { return mValue == other.mValue && mBytes == other.mBytes; }
    std::uint64_t Bytes() const { return mBytes; }

private:
    std::uint64_t mValue = 0xCBF29CE484222325u;
    std::uint64_t mBytes = 0;
};

bool PackageFileReader::Identify(FileIdentity& identity, FileState& state, PackageFileError& error) const
{
    if (mOpenError)
        return Fail(error, "cannot open the file: ", mOpenError);
    if (!mFile)
        return Fail(error, "is not a regular file");
    FileKind kind = FileKind::Other;
    if (const std::error_code failed = mFile->Describe(kind, identity, state))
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
    return true;
}

bool PackageFileReader::Read(PackageFileParser& parser, const FileState& identified, PackageFileError& error,
                             bool& lasting)
{
    // A file changed before the read by more than its times can tell apart shows any later
    // change in its state. One changed more recently may be written to without a trace: it is
    // read twice, and the two reads must agree.
    const bool recent = ChangedRecently(identified, OpenedFile::Now());
    lasting = false;
    if (const std::error_code failed = mFile->OpenForReading())
        return Fail(error, "cannot open the file: ", failed);
    Digest first;
    Digest second;
    const auto blockBytes = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, identified.size + 1));
    const std::unique_ptr<char[]> block(new char[blockBytes]);
    const Block buffer{block.get(), blockBytes};
    Outcome outcome = ReadOnce(buffer, &parser, identified, recent ? &first : nullptr, error, UINT64_MAX);
    if (recent && (outcome == Outcome::Read || outcome == Outcome::FaultInTheBytes))
    {
        // As far as the parser went: to the end, or to the block of its first fault.
        const std::uint64_t limit = outcome == Outcome::Read ? UINT64_MAX : first.Bytes();
        PackageFileError again;
        const Outcome reread = ReadOnce(buffer, nullptr, identified, &second, again, limit);
        if (reread == Outcome::CallFailed || reread == Outcome::MadeAsRead)
        {
            outcome = reread;
            error = std::move(again);
        }
        else if (reread == Outcome::Changed || !(first == second))
            outcome = Failed(error, Outcome::Changed, "changed while it was read");
    }
    // The one place that tells the file's own failures from the others: only what its bytes
    // show stays while they do, and only while a change would show. A failed call may pass
    // with the file as it is, and a file written to meanwhile is in another state already.
    lasting = !recent && (outcome == Outcome::Read || outcome == Outcome::FaultInTheBytes);
    return outcome == Outcome::Read;
}

bool PackageFileReader::InState(const FileState& identified) const
{
    FileState now;
    return !mFile->State(now) && now == identified;
}

// From the first byte into parser, or for the digest alone without one, up to limit bytes.
PackageFileReader::Outcome PackageFileReader::ReadOnce(const Block& block, PackageFileParser* parser,
                                                       const FileState& identified, Digest* digest,
                                                       PackageFileError& error, std::uint64_t limit)
{
    if (const std::error_code failed = mFile->BeginReading())
        return Failed(error, Outcome::CallFailed, "cannot read the file: " + failed.message());
    for (std::uint64_t read = 0;;)
    {
        std::size_t got = 0;
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(block.size, limit - read));
        if (const std::error_code failed = size == 0 ? std::error_code() : mFile->ReadSome(block.bytes, size, got))
            return Failed(error, Outcome::CallFailed, "cannot read the file: " + failed.message());
        read += got;
        // More than its size: a file written to meanwhile, or, where its state shows no change,
        // one made as it is read (those of /proc say 0), which no state tells a change of.
        if (read > identified.size)
            return InState(identified)
                       ? Failed(error, Outcome::MadeAsRead, "holds more than its size says: a file made as it is read")
                       : Failed(error, Outcome::Changed, "changed while it was read");
        const std::string_view bytes(block.bytes, got);
        if (digest)
            digest->Add(bytes);
        const bool fed = got != 0 && (!parser || parser->Feed(bytes, error));
        // A short read that ends where the file ended when it was found is its end, as its
        // state below confirms: a small file's load spares the read that would find it.
        const bool ended = got == 0 || (fed && got < size && read == identified.size);
        if (fed && !ended)
            continue;
        // At the end, or at the parser's first fault. A file written to meanwhile may have been
        // read in part, or in parts of two versions; that is also what a fault found in it most
        // likely means.
        if (!InState(identified))
            return Failed(error, Outcome::Changed, "changed while it was read");
        return ended ? Outcome::Read : Outcome::FaultInTheBytes;
    }
}
} // namespace qtxidic_stand_in
