// Files as Windows holds them: opened once, by a wide name of any length.
#include <windows.h>

#include "OpenedFile.h"

#include "UniqueHandle.h"
#include "WindowsNames.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace qtxidic_stand_in
{
namespace
{
struct FileHandleTraits
{
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle handle) { CloseHandle(handle); }
};

using FileHandle = UniqueHandle<FileHandleTraits>;

// Codes of the system's calls, in its words.
class SystemErrors final : public std::error_category
{
public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int code) const override
    {
        char text[512];
        DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
        // Without the end of line and the full stop that close a system message.
        while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == '.'))
            --length;
        return length > 0 ? std::string(text, length) : "error " + std::to_string(static_cast<DWORD>(code));
    }
};

std::error_code SystemError(DWORD code)
{
    static const SystemErrors errors;
    return {static_cast<int>(code), errors};
}

// The error of the call that just failed.
std::error_code LastCallsError()
{
    return SystemError(GetLastError());
}

// In nanoseconds, as the times of FileState are on every system.
std::uint64_t Nanoseconds(std::uint64_t ticks)
{
    return ticks * 100;
}

std::uint64_t Time(const FILETIME& time)
{
    return Nanoseconds(std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime);
}

// Names are narrow strings in a code page; the wide ones reach every path.
bool Widen(std::string_view name, unsigned codePage, std::wstring& wide)
{
    if (name.empty())
        return true;
    const int narrowLength = static_cast<int>(name.size());
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, name.data(), narrowLength, nullptr, 0);
    wide.resize(static_cast<std::size_t>(length));
    return length > 0 && MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, name.data(), narrowLength, wide.data(),
                                             length) == length;
}

// The absolute path that the system makes of name, which spells it in one way; empty when it
// makes none.
std::wstring FullPath(const std::wstring& name)
{
    std::wstring full(GetFullPathNameW(name.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size())
        return {};
    full.resize(length);
    return full;
}

// As the name is given, and as the system makes it absolute: "//./pipe/x" becomes "\\.\pipe\x".
WindowsName Classify(const std::wstring& name, const std::wstring& full)
{
    const WindowsName given = ClassifyWindowsName(std::wstring_view(name));
    return given != WindowsName::MayBeAFile || full.empty() ? given : ClassifyWindowsName(std::wstring_view(full));
}

class WindowsFile final : public OpenedFile
{
public:
    // The wide name, with the prefix that lifts the length limit where it needs one.
    explicit WindowsFile(const std::wstring& path)
    {
        // The system counts a path in 16 bits of bytes; a longer one would be cut, not refused.
        if (path.size() > kLongestPath)
        {
            mOpenError = SystemError(ERROR_FILENAME_EXCED_RANGE);
            return;
        }
        mHandle.Reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!mHandle.IsValid())
            mOpenError = LastCallsError();
    }

    const std::error_code& OpenError() const { return mOpenError; }

    std::error_code Describe(FileKind& kind, FileIdentity& identity, FileState& state) const override
    {
        SetLastError(ERROR_SUCCESS);
        if (GetFileType(mHandle.Get()) != FILE_TYPE_DISK)
        {
            if (GetLastError() != ERROR_SUCCESS)
                return LastCallsError();
            kind = FileKind::Other;
            return {};
        }
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(mHandle.Get(), &info))
            return LastCallsError();
        // Where the file system offers it, the whole file ID, which counts the reuses of a
        // number; else the index, and the time the file was made to tell a reused one apart.
        FILE_ID_INFO id;
        const bool wholeId = GetFileInformationByHandleEx(mHandle.Get(), FileIdInfo, &id, sizeof id);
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
        kind = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Directory : FileKind::Regular;
        return kind == FileKind::Regular ? State(state) : std::error_code();
    }

    std::error_code State(FileState& state) const override
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(mHandle.Get(), &info))
            return LastCallsError();
        state.size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
        state.modified = Time(info.ftLastWriteTime);
        // The time of the last change of any kind, where the file system keeps one: a file
        // written to whose time of writing is put back still shows it.
        FILE_BASIC_INFO basic;
        if (GetFileInformationByHandleEx(mHandle.Get(), FileBasicInfo, &basic, sizeof basic))
            state.changed = Nanoseconds(static_cast<std::uint64_t>(basic.ChangeTime.QuadPart));
        return {};
    }

    // Opened for reading as it was found.
    std::error_code OpenForReading() override { return {}; }

    // Again, it starts over.
    std::error_code BeginReading() override
    {
        LARGE_INTEGER start = {};
        return SetFilePointerEx(mHandle.Get(), start, nullptr, FILE_BEGIN) ? std::error_code() : LastCallsError();
    }

    std::error_code ReadSome(char* buffer, std::size_t size, std::size_t& got) override
    {
        DWORD read = 0;
        if (!ReadFile(mHandle.Get(), buffer, static_cast<DWORD>(size), &read, nullptr))
            return LastCallsError();
        got = read;
        return {};
    }

private:
    static constexpr std::size_t kLongestPath = 32767;

    FileHandle mHandle;
    std::error_code mOpenError;
};

// A path that would reach MAX_PATH in full, made absolute and given the prefix that lifts the
// limit; a path that has a prefix already, or is short, stays as given.
std::wstring PrefixedIfLong(const std::wstring& name, const std::wstring& full)
{
    if (name.rfind(L"\\\\?\\", 0) == 0 || name.rfind(L"\\\\.\\", 0) == 0 || full.size() < MAX_PATH)
        return name;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
} // namespace

WindowsName ClassifyNarrowName(const std::string& name, unsigned codePage)
{
    std::wstring wide;
    if (!Widen(name, codePage, wide))
        return WindowsName::MayBeAFile;
    return Classify(wide, FullPath(wide));
}

std::unique_ptr<OpenedFile> OpenedFile::Open(const char* name, std::error_code& error)
{
    // Names are narrow strings in the process's code page, checked as the system reads them.
    std::wstring wide;
    if (!Widen(name, CP_ACP, wide))
    {
        error = LastCallsError();
        return nullptr;
    }
    const std::wstring full = FullPath(wide);
    error.clear();
    if (Classify(wide, full) != WindowsName::MayBeAFile)
        return nullptr;
    auto file = std::make_unique<WindowsFile>(PrefixedIfLong(wide, full));
    error = file->OpenError();
    if (error)
        file.reset();
    return file;
}

std::uint64_t OpenedFile::Now()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Time(now);
}
} // namespace qtxidic_stand_in
