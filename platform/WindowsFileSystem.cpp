#include "platform/FileSystem.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include <windows.h>

#include "platform/WindowsText.h"

namespace {

// The file every writer of a folder holds locked while it writes there. Its name has no ".lock"
// ending, so it can never be taken for a writer's leftover.
constexpr const char* kWritersFile = ".writers";
// A virus scanner or an indexer may hold a file just written, and a reader may hold the old one:
// the move is tried again for up to about two seconds before the write counts as failed.
constexpr int kMoveTries = 40;
constexpr DWORD kMoveWaitMs = 50;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The system's words for the last error, without its full stop and line end.
std::string lastErrorText(DWORD code = GetLastError())
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT),
                                        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words = length ? utf8FromWide(std::wstring(text, length)) : "error " + std::to_string(code);
    LocalFree(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.' ||
                              words.back() == ' '))
        words.pop_back();
    return words;
}

std::string reason(const std::string& what)
{
    return what + ": " + lastErrorText();
}

bool isMissing(DWORD code)
{
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME;
}

FileRead failed(FileRead::Result result, DWORD code)
{
    FileRead read;
    read.result = result;
    read.reason = lastErrorText(code);
    return read;
}

FileRead notRegular(const char* kind)
{
    FileRead read;
    read.result = FileRead::Result::NotRegular;
    read.kind = kind;
    return read;
}

FileRead tooLarge(std::uintmax_t size)
{
    FileRead read;
    read.result = FileRead::Result::TooLarge;
    read.size = size;
    return read;
}

// What an open handle is when it is not a file on a disk.
const char* kindOfHandle(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return "a folder";
    switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
        return nullptr;
    case FILE_TYPE_PIPE:
        return "a FIFO";
    case FILE_TYPE_CHAR:
        return "a device";
    default:
        return "not a regular file";
    }
}

FileRead readRest(HANDLE file, std::uintmax_t maxBytes, std::string& contents)
{
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr))
            return failed(FileRead::Result::Failed, GetLastError());
        if (got == 0) {
            FileRead read;
            read.result = FileRead::Result::Read;
            return read;
        }
        contents.append(buffer, got);
        if (contents.size() > maxBytes)
            return tooLarge(contents.size());
    }
}

bool writeAll(HANDLE file, const std::string& contents)
{
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

bool isSharingTrouble(DWORD code)
{
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

// Moves from over to, through the disk's cache, waiting out whoever holds to for a moment.
bool moveOver(const std::wstring& from, const std::wstring& to)
{
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        if (attempt + 1 >= kMoveTries || !isSharingTrouble(GetLastError()))
            return false;
        Sleep(kMoveWaitMs);
    }
}

std::string inFolder(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

} // namespace

FileRead readRegularFile(const std::string& path, std::uintmax_t maxBytes, std::string& contents)
{
    contents.clear();
    // Shared for deleting too: a writer may move a new file over this one while it is read.
    const HANDLE file = CreateFileW(widePath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return failed(isMissing(code) ? FileRead::Result::Missing : FileRead::Result::Failed, code);
    }
    FileRead read;
    LARGE_INTEGER size {};
    if (const char* kind = kindOfHandle(file))
        read = notRegular(kind);
    else if (!GetFileSizeEx(file, &size))
        read = failed(FileRead::Result::Failed, GetLastError());
    else if (static_cast<std::uintmax_t>(size.QuadPart) > maxBytes)
        read = tooLarge(static_cast<std::uintmax_t>(size.QuadPart));
    else
        read = readRest(file, maxBytes, contents);
    CloseHandle(file);
    return read;
}

FolderLock::FolderLock(const std::string& folder) : folder_(folder)
{
    const HANDLE file = CreateFileW(widePath(inFolder(folder, kWritersFile)).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    kShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error_ = reason(folder);
        return;
    }
    // Waits for the writer before; the system lets go of the lock when its holder ends.
    OVERLAPPED whole {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        error_ = reason("locking " + folder);
        CloseHandle(file);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

FolderLock::~FolderLock()
{
    if (handle_ != kNone)
        CloseHandle(reinterpret_cast<HANDLE>(handle_)); // lets go of the lock
}

bool FolderLock::replace(const std::string& name, const std::string& contents, std::string& error) const
{
    if (!locked()) {
        error = error_;
        return false;
    }
    const std::string lock = name + ".lock";
    const std::wstring lockPath = widePath(inFolder(folder_, lock));
    HANDLE file = CreateFileW(lockPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
        // We hold the folder's lock, so no living writer owns it: left by one that died.
        DeleteFileW(lockPath.c_str());
        file = CreateFileW(lockPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) {
        error = reason(lock);
        return false;
    }
    bool written = writeAll(file, contents);
    if (!written)
        error = reason("writing " + lock);
    if (written && !FlushFileBuffers(file)) {
        error = reason("flushing " + lock);
        written = false;
    }
    if (!CloseHandle(file) && written) {
        error = reason("closing " + lock);
        written = false;
    }
    // MOVEFILE_WRITE_THROUGH returns once the move is on the disk: the folder needs no flush of
    // its own, which Windows does not offer anyway.
    if (written && !moveOver(lockPath, widePath(inFolder(folder_, name)))) {
        error = reason("renaming " + lock);
        written = false;
    }
    if (!written)
        DeleteFileW(lockPath.c_str());
    return written;
}

bool FolderLock::remove(const std::string& name) const
{
    return locked() && DeleteFileW(widePath(inFolder(folder_, name)).c_str());
}

bool makeFolder(const std::string& path, std::string& error)
{
    const std::wstring wide = widePath(path);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    // A drive's root or a protected folder above ours may refuse a creation it does not need.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            error = reason(path);
            return false;
        }
        attributes = GetFileAttributesW(wide.c_str());
    }
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = path + ": not a folder";
        return false;
    }
    return true;
}

bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isRegularFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isReadOnlyFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

// Both separators: the game writes '/', and paths from Windows itself (a folder asked of it, a
// std::filesystem path) bring '\\'.
std::string parentFolder(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return path.substr(0, 1);
    return path.substr(0, slash);
}

std::string linkTarget(const std::string& path)
{
    // The player's settings are never a link here: a shortcut is a file of its own.
    return path;
}

bool pathExists(const std::string& path)
{
    return GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool renamePath(const std::string& from, const std::string& to)
{
    return MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found {};
    const HANDLE search = FindFirstFileW(widePath(inFolder(folder, "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = utf8FromWide(found.cFileName);
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

bool fileStamp(const std::string& path, FileStamp& stamp)
{
    WIN32_FILE_ATTRIBUTE_DATA info {};
    if (!GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &info))
        return false;
    stamp.size = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const std::uint64_t ticks = (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                info.ftLastWriteTime.dwLowDateTime; // 100 ns since 1601
    stamp.changedNs = static_cast<std::int64_t>(ticks) * 100;
    return true;
}

QuietStandardError::QuietStandardError()
{
    std::fflush(stderr);
    saved_ = _dup(_fileno(stderr));
    const int null = _open("NUL", _O_WRONLY);
    if (saved_ >= 0 && null >= 0)
        _dup2(null, _fileno(stderr));
    if (null >= 0)
        _close(null);
}

QuietStandardError::~QuietStandardError()
{
    std::fflush(stderr);
    if (saved_ >= 0) {
        _dup2(saved_, _fileno(stderr));
        _close(saved_);
    }
}
