#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string reason(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// What a path that is not a regular file is, for the message that refuses it.
const char* kindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

FileRead failed(FileRead::Result result, int error)
{
    FileRead read;
    read.result = result;
    read.reason = std::strerror(error);
    return read;
}

FileRead notRegular(mode_t mode)
{
    FileRead read;
    read.result = FileRead::Result::NotRegular;
    read.kind = kindOfFile(mode);
    return read;
}

FileRead tooLarge(std::uintmax_t size)
{
    FileRead read;
    read.result = FileRead::Result::TooLarge;
    read.size = size;
    return read;
}

// What is left of an open regular file, appended to contents; the file may grow while it is read.
FileRead readRest(int fd, std::uintmax_t maxBytes, std::string& contents)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(FileRead::Result::Failed, errno);
        if (got == 0) {
            FileRead read;
            read.result = FileRead::Result::Read;
            return read;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
        if (contents.size() > maxBytes)
            return tooLarge(contents.size());
    }
}

bool writeAll(int fd, const std::string& contents)
{
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

FileRead readRegularFile(const std::string& path, std::uintmax_t maxBytes, std::string& contents)
{
    contents.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info {};
    if (fd < 0) {
        const int openError = errno;
        // A socket cannot be opened at all; say what it is rather than why the open failed.
        if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return notRegular(info.st_mode);
        // No file, or no folder to hold one.
        const bool missing = openError == ENOENT || openError == ENOTDIR;
        return failed(missing ? FileRead::Result::Missing : FileRead::Result::Failed, openError);
    }
    FileRead read;
    if (::fstat(fd, &info) != 0)
        read = failed(FileRead::Result::Failed, errno);
    else if (!S_ISREG(info.st_mode))
        read = notRegular(info.st_mode);
    else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        read = tooLarge(static_cast<std::uintmax_t>(info.st_size));
    else
        read = readRest(fd, maxBytes, contents);
    ::close(fd);
    return read;
}

FolderLock::FolderLock(const std::string& folder) : folder_(folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error_ = reason(folder);
        return;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        error_ = reason("locking " + folder);
        ::close(fd);
        return;
    }
    handle_ = fd;
}

FolderLock::~FolderLock()
{
    if (handle_ != kNone)
        ::close(static_cast<int>(handle_)); // lets go of the flock
}

bool FolderLock::replace(const std::string& name, const std::string& contents, std::string& error) const
{
    if (!locked()) {
        error = error_;
        return false;
    }
    const int folder = static_cast<int>(handle_);
    const std::string lock = name + ".lock";
    // The player's choice of who may read the file (0600, 0444) outlives the replacement.
    struct stat old {};
    const bool kept = ::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    int fd = ::openat(folder, lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        // We hold the folder lock, so no living writer owns it: left by one that died.
        ::unlinkat(folder, lock.c_str(), 0);
        fd = ::openat(folder, lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
        error = reason(lock);
        return false;
    }
    // Set outright: the creation mode passes through the umask. A new file keeps what that gives.
    bool written = !kept || ::fchmod(fd, old.st_mode & 07777) == 0;
    if (!written)
        error = reason("chmod " + lock);
    if (written && !writeAll(fd, contents)) {
        error = reason("writing " + lock);
        written = false;
    }
    if (written && ::fsync(fd) != 0) {
        error = reason("fsync " + lock);
        written = false;
    }
    if (::close(fd) != 0 && written) {
        error = reason("closing " + lock);
        written = false;
    }
    if (written && ::renameat(folder, lock.c_str(), folder, name.c_str()) != 0) {
        error = reason("renaming " + lock);
        written = false;
    }
    if (!written) {
        ::unlinkat(folder, lock.c_str(), 0);
        return false;
    }
    // The rename is in the folder's own data.
    if (::fsync(folder) != 0) {
        error = reason("fsync of the folder");
        return false;
    }
    return true;
}

std::string linkTarget(const std::string& path)
{
    // As the kernel does: at most this many links in a row, else it is a loop.
    constexpr int kMaxLinks = 40;
    std::string target = path;
    for (int links = 0; !target.empty(); ++links) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target;
        if (links == kMaxLinks)
            return "";
        std::string next(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096), '\0');
        const ssize_t n = ::readlink(target.c_str(), next.data(), next.size());
        if (n <= 0)
            return target;
        next.resize(static_cast<std::size_t>(n));
        if (next[0] != '/') {
            const std::size_t slash = target.rfind('/');
            next = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + next;
        }
        target = next;
    }
    return target;
}

bool FolderLock::remove(const std::string& name) const
{
    return locked() && ::unlinkat(static_cast<int>(handle_), name.c_str(), 0) == 0;
}

bool makeFolder(const std::string& path, std::string& error)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = reason(path);
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = path + ": not a folder";
        return false;
    }
    return true;
}

bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isReadOnlyFile(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // The bits first: root may write any file, but a file without a write bit was made so.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::string parentFolder(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool pathExists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool renamePath(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

bool fileStamp(const std::string& path, FileStamp& stamp)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    stamp.size = static_cast<std::uintmax_t>(info.st_size);
    stamp.changedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

// A redirect of the descriptor catches whatever library writes there, where a per-library error
// hook would catch only that library. Only at start-up, before any other thread of ours runs.
QuietStandardError::QuietStandardError()
{
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0)
        ::dup2(null, STDERR_FILENO);
    if (null >= 0)
        ::close(null);
}

QuietStandardError::~QuietStandardError()
{
    std::fflush(stderr);
    if (saved_ >= 0) {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
}
