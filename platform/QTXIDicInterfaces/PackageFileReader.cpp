// Package files as the system holds them.
#include "PackageFileReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#include <cctype>
#include <cstring>
#else
#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
enum class FileKind
{
    Regular,
    Directory,
    Other // a device, a pipe, a socket: reading it may block or never end
};

// In large blocks: a character at a time costs more than parsing the file.
constexpr std::size_t kBlockBytes = 1 << 16;

bool Fail(PackageFileError& error, std::string what)
{
    error.line = 0;
    error.what = std::move(what);
    return false;
}

#ifdef _WIN32
// Whether the system takes the name for a device, which it does in any directory, with any
// extension and with a colon after it: "NUL", "com1.pkg", "CON:", "C:\\dir\\conin$.txt".
// Opening one may wait for a console or stir a port, so such a name is refused before it is
// opened; the opened file is checked as well. A colon after a file's name begins the name of
// one of its streams: "file.pkg:NUL" is a file.
bool NamesADevice(const std::string& fileName)
{
    const std::size_t lastSeparator = fileName.find_last_of("\\/");
    std::string base = fileName.substr(lastSeparator == std::string::npos ? 0 : lastSeparator + 1);
    const bool afterDrive = lastSeparator == std::string::npos && base.size() >= 2 && base[1] == ':' &&
                            std::isalpha(static_cast<unsigned char>(base[0]));
    if (afterDrive)
        base.erase(0, 2);
    base = base.substr(0, base.find_first_of(".:"));
    base = base.substr(0, base.find_last_not_of(' ') + 1);
    for (char& c : base)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" || base == "CONOUT$")
        return true;
    const std::string port = base.substr(0, 3);
    return base.size() == 4 && (port == "COM" || port == "LPT") && base[3] >= '1' && base[3] <= '9';
}
#endif
} // namespace

#ifdef _WIN32
class PackageFileReader::OpenedFile
{
public:
    // Directories open too, so that they can be named as such. Every other program may still
    // read, write, rename or delete the file meanwhile.
    explicit OpenedFile(const std::string& name)
    {
        std::wstring wide;
        if (!Widen(name, wide))
        {
            mOpenError = GetLastError();
            return;
        }
        const std::wstring path = WithoutLengthLimit(wide);
        // The system counts a path in 16 bits of bytes; a longer one would be cut, not refused.
        if (path.size() > kLongestPath)
        {
            mOpenError = ERROR_FILENAME_EXCED_RANGE;
            return;
        }
        mHandle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        mOpenError = IsOpen() ? ERROR_SUCCESS : GetLastError();
    }
    ~OpenedFile()
    {
        if (IsOpen())
            CloseHandle(mHandle);
    }

    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    bool IsOpen() const { return mHandle != INVALID_HANDLE_VALUE; }

    FileKind Kind(FileIdentity& identity) const
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileType(mHandle) != FILE_TYPE_DISK || !GetFileInformationByHandle(mHandle, &info))
            return FileKind::Other;
        // Where the file system offers it, the whole file ID, which counts the reuses of a
        // number; else the index, and the time the file was made to tell a reused one apart.
        FILE_ID_INFO id;
        const bool wholeId = GetFileInformationByHandleEx(mHandle, FileIdInfo, &id, sizeof id);
        if (wholeId)
        {
            static_assert(sizeof id.FileId.Identifier == 2 * sizeof identity.index);
            identity.volume = id.VolumeSerialNumber;
            std::memcpy(&identity.index, id.FileId.Identifier, sizeof identity.index);
            std::memcpy(&identity.indexHigh, id.FileId.Identifier + sizeof identity.index, sizeof identity.indexHigh);
        }
        else
        {
            identity.volume = info.dwVolumeSerialNumber;
            identity.index = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
        }
        // Files of two volumes without a serial number, as Wine gives some, may have one number:
        // the time tells them apart. Wine's time of making is that of the file's last change,
        // so a file written to on such a volume is taken there for a new one.
        if (!wholeId || identity.volume == 0)
            identity.born = Time(info.ftCreationTime);
        return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Directory : FileKind::Regular;
    }

    bool State(FileState& state) const
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(mHandle, &info))
            return false;
        state.size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
        state.modified = Time(info.ftLastWriteTime);
        return true;
    }

    // Open for reading since it was found.
    static bool BeginReading(PackageFileError&) { return true; }

    // The next bytes into buffer; got is 0 at the end of the file.
    bool ReadSome(char* buffer, std::size_t size, std::size_t& got) const
    {
        DWORD read = 0;
        if (!ReadFile(mHandle, buffer, static_cast<DWORD>(size), &read, nullptr))
            return false;
        got = read;
        return true;
    }

    // Why the file did not open, or the last read failed, in the system's words.
    std::string OpenError() const { return Reason(mOpenError); }
    static std::string ReadError() { return Reason(GetLastError()); }

private:
    static constexpr std::size_t kLongestPath = 32767;

    static std::uint64_t Time(const FILETIME& time)
    {
        return std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
    }

    // Names are narrow strings in the process's code page; the wide ones reach every path.
    static bool Widen(const std::string& name, std::wstring& wide)
    {
        if (name.empty())
            return true;
        const int narrowLength = static_cast<int>(name.size());
        const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), narrowLength, nullptr, 0);
        wide.resize(static_cast<std::size_t>(length));
        return length > 0 && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), narrowLength, wide.data(),
                                                 length) == length;
    }

    // A path that would reach MAX_PATH in full, made absolute and given the prefix that lifts
    // the limit; a path that has a prefix already, or is short, stays as given.
    static std::wstring WithoutLengthLimit(const std::wstring& name)
    {
        if (name.rfind(L"\\\\?\\", 0) == 0 || name.rfind(L"\\\\.\\", 0) == 0)
            return name;
        std::wstring full(GetFullPathNameW(name.c_str(), 0, nullptr, nullptr), L'\0');
        const DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0 || length >= full.size() || length < MAX_PATH)
            return name;
        full.resize(length);
        if (full.rfind(L"\\\\", 0) == 0)
            return L"\\\\?\\UNC\\" + full.substr(2);
        return L"\\\\?\\" + full;
    }

    static std::string Reason(DWORD code)
    {
        char text[512];
        DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
        // Without the end of line and the full stop that close a system message.
        while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == '.'))
            --length;
        return length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    }

    HANDLE mHandle = INVALID_HANDLE_VALUE;
    DWORD mOpenError = ERROR_SUCCESS;
};
#else
class PackageFileReader::OpenedFile
{
public:
    // Only finds the file: a path descriptor reads nothing, and opens no FIFO or device.
    explicit OpenedFile(const std::string& name)
        : mPath(::open(name.c_str(), O_PATH | O_CLOEXEC)), mOpenError(IsOpen() ? 0 : errno)
    {
    }
    ~OpenedFile()
    {
        Close(mRead);
        Close(mPath);
    }

    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    bool IsOpen() const { return mPath >= 0; }

    FileKind Kind(FileIdentity& identity) const
    {
        struct stat info = {};
        if (::fstat(mPath, &info) != 0)
            return FileKind::Other;
        identity.volume = static_cast<std::uint64_t>(info.st_dev);
        identity.index = static_cast<std::uint64_t>(info.st_ino);
        struct statx made = {};
        if (::statx(mPath, "", AT_EMPTY_PATH, STATX_BTIME, &made) == 0 && (made.stx_mask & STATX_BTIME))
            identity.born = Nanoseconds(made.stx_btime.tv_sec, made.stx_btime.tv_nsec);
        if (S_ISDIR(info.st_mode))
            return FileKind::Directory;
        return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other;
    }

    bool State(FileState& state) const
    {
        struct stat info = {};
        if (::fstat(mPath, &info) != 0)
            return false;
        state.size = static_cast<std::uint64_t>(info.st_size);
        state.modified = Nanoseconds(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
        state.changed = Nanoseconds(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
        return true;
    }

    // Opens the file found, of a kind already known, for reading: through its path descriptor,
    // so that no other file put under its name meanwhile is opened.
    bool BeginReading(PackageFileError& error)
    {
        const std::string found = "/proc/self/fd/" + std::to_string(mPath);
        mRead = ::open(found.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        return mRead >= 0 || Fail(error, "cannot read the file: " + ReadError());
    }

    // The next bytes into buffer; got is 0 at the end of the file.
    bool ReadSome(char* buffer, std::size_t size, std::size_t& got) const
    {
        for (;;)
        {
            const ssize_t read = ::read(mRead, buffer, size);
            if (read >= 0)
            {
                got = static_cast<std::size_t>(read);
                return true;
            }
            if (errno != EINTR)
                return false;
        }
    }

    // Why the file was not found, or the last read failed, in the system's words.
    std::string OpenError() const { return std::generic_category().message(mOpenError); }
    static std::string ReadError() { return std::generic_category().message(errno); }

private:
    template <class Seconds, class Fraction>
    static std::uint64_t Nanoseconds(Seconds seconds, Fraction nanoseconds)
    {
        return static_cast<std::uint64_t>(seconds) * 1000000000 + static_cast<std::uint64_t>(nanoseconds);
    }

    // close acts on a pending cancellation of the thread, which may not unwind out of a
    // destructor; the descriptor is closed either way.
    static void Close(int fd)
    {
        if (fd < 0)
            return;
        int state = 0;
        ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
        ::close(fd);
        ::pthread_setcancelstate(state, nullptr);
    }

    int mPath;
    int mOpenError;
    int mRead = -1;
};
#endif

PackageFileReader::PackageFileReader(const std::string& fileName)
{
#ifdef _WIN32
    if (NamesADevice(fileName))
        return;
#endif
    mFile = std::make_unique<OpenedFile>(fileName);
}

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
    return mFile->State(state) || Fail(error, "cannot read the file: " + OpenedFile::ReadError());
}

bool PackageFileReader::Read(PackageFileParser& parser, const FileState& identified, PackageFileError& error)
{
    if (!mFile->BeginReading(error))
        return false;
    // A file written to meanwhile may have been read in part, or in parts of two versions;
    // that is also what a fault found in it most likely means.
    const auto changed = [&] {
        FileState now;
        return !mFile->State(now) || !(now == identified);
    };
    // On the heap: a host's thread may have a small stack.
    const std::unique_ptr<char[]> block(new char[kBlockBytes]);
    for (;;)
    {
        std::size_t got = 0;
        if (!mFile->ReadSome(block.get(), kBlockBytes, got))
            return Fail(error, "cannot read the file: " + OpenedFile::ReadError());
        if (got == 0)
            return !changed() || Fail(error, "changed while it was read");
        if (!parser.Feed(std::string_view(block.get(), got), error))
            return changed() ? Fail(error, "changed while it was read") : false;
    }
}
