// Files as Windows holds them: opened once, by a wide name of any length.
#include <windows.h>

#include "OpenedFile.h"

#include "UniqueHandle.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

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

class WindowsFile final : public OpenedFile
{
public:
    explicit WindowsFile(const std::string& name)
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
        mHandle.Reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        mOpenError = IsOpen() ? ERROR_SUCCESS : GetLastError();
    }

    bool IsOpen() const override { return mHandle.IsValid(); }

    FileKind Kind(FileIdentity& identity) const override
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileType(mHandle.Get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(mHandle.Get(), &info))
            return FileKind::Other;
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
        return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Directory : FileKind::Regular;
    }

    bool State(FileState& state) const override
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(mHandle.Get(), &info))
            return false;
        state.size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
        state.modified = Time(info.ftLastWriteTime);
        return true;
    }

    // Open for reading since it was found.
    bool BeginReading() override { return true; }

    bool ReadSome(char* buffer, std::size_t size, std::size_t& got) override
    {
        DWORD read = 0;
        if (!ReadFile(mHandle.Get(), buffer, static_cast<DWORD>(size), &read, nullptr))
            return false;
        got = read;
        return true;
    }

    std::string OpenError() const override { return Reason(mOpenError); }
    std::string LastError() const override { return Reason(GetLastError()); }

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

    FileHandle mHandle;
    DWORD mOpenError = ERROR_SUCCESS;
};
} // namespace

std::unique_ptr<OpenedFile> OpenedFile::Find(const std::string& name)
{
    if (NamesADevice(name))
        return nullptr;
    return std::make_unique<WindowsFile>(name);
}
} // namespace qtxidic_stand_in
