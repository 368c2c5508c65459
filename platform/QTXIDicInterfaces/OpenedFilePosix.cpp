// Files as Linux holds them: found through a path descriptor, read through a second one.
#include "OpenedFile.h"

#include "UniqueHandle.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <system_error>
#include <unistd.h>

// On a 32-bit system stat fails on a file of 2 GiB or more, or dated after 2038, unless both
// types are of 64 bits: CMake defines the macros for every build, and a build by other means
// stops here.
static_assert(sizeof(off_t) == 8, "build with -D_FILE_OFFSET_BITS=64");
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
static_assert(sizeof(time_t) == 8, "build with -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64");
#endif

namespace qtxidic_stand_in
{
namespace
{
struct DescriptorTraits
{
    using Handle = int;
    static constexpr int Invalid() { return -1; }
    // close acts on a pending cancellation of the thread, which may not unwind out of a
    // destructor; the descriptor is closed either way.
    static void Close(int fd)
    {
        int state = 0;
        ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
        ::close(fd);
        ::pthread_setcancelstate(state, nullptr);
    }
};

using Descriptor = UniqueHandle<DescriptorTraits>;

template <class Seconds, class Fraction>
std::uint64_t Nanoseconds(Seconds seconds, Fraction nanoseconds)
{
    return static_cast<std::uint64_t>(seconds) * 1000000000 + static_cast<std::uint64_t>(nanoseconds);
}

// The error of the call that just failed.
std::error_code LastCallsError()
{
    return {errno, std::generic_category()};
}

class PosixFile final : public OpenedFile
{
public:
    // Opens the file as a path descriptor only, which reads nothing and opens no FIFO or device.
    explicit PosixFile(const std::string& name)
        : mPath(::open(name.c_str(), O_PATH | O_CLOEXEC)),
          mOpenError(mPath.IsValid() ? std::error_code() : LastCallsError())
    {
    }

    const std::error_code& OpenError() const { return mOpenError; }

    // One call tells all: each call costs a load of a small file a tenth of its time.
    std::error_code Describe(FileKind& kind, FileIdentity& identity, FileState& state) const override
    {
        struct statx info = {};
        if (const std::error_code failed = Stat(info))
            return failed;
        identity.volume = static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor));
        identity.index = info.stx_ino;
        if (info.stx_mask & STATX_BTIME)
            identity.born = Nanoseconds(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
        kind = S_ISDIR(info.stx_mode)   ? FileKind::Directory
               : S_ISREG(info.stx_mode) ? FileKind::Regular
                                        : FileKind::Other;
        StateOf(info, state);
        return {};
    }

    std::error_code State(FileState& state) const override
    {
        struct statx info = {};
        if (const std::error_code failed = Stat(info))
            return failed;
        StateOf(info, state);
        return {};
    }

    // Opens the file found, known to be regular, for reading as any program would, so that
    // another's lease is broken and waited for: through its path descriptor, so that no other
    // file put under its name meanwhile is opened. Again, it starts over.
    std::error_code BeginReading() override
    {
        if (mRead.IsValid())
            return ::lseek(mRead.Get(), 0, SEEK_SET) == 0 ? std::error_code() : LastCallsError();
        const std::string found = "/proc/self/fd/" + std::to_string(mPath.Get());
        mRead.Reset(::open(found.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        return mRead.IsValid() ? std::error_code() : LastCallsError();
    }

    std::error_code ReadSome(char* buffer, std::size_t size, std::size_t& got) override
    {
        for (;;)
        {
            const ssize_t read = ::read(mRead.Get(), buffer, size);
            if (read >= 0)
            {
                got = static_cast<std::size_t>(read);
                return {};
            }
            if (errno != EINTR)
                return LastCallsError();
        }
    }

private:
    std::error_code Stat(struct statx& info) const
    {
        return ::statx(mPath.Get(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) == 0 ? std::error_code()
                                                                                                    : LastCallsError();
    }

    static void StateOf(const struct statx& info, FileState& state)
    {
        state.size = info.stx_size;
        state.modified = Nanoseconds(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
        state.changed = Nanoseconds(info.stx_ctime.tv_sec, info.stx_ctime.tv_nsec);
    }

    Descriptor mPath;
    std::error_code mOpenError;
    Descriptor mRead;
};
} // namespace

std::unique_ptr<OpenedFile> OpenedFile::Open(const std::string& name, std::error_code& error)
{
    auto file = std::make_unique<PosixFile>(name);
    error = file->OpenError();
    if (error)
        file.reset();
    return file;
}

std::uint64_t OpenedFile::Now()
{
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now.tv_sec, now.tv_nsec);
}
} // namespace qtxidic_stand_in
