#include "files/KeptFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string reason(const std::string& what)
{
    return what + ": " + std::strerror(errno);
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

FolderLock::FolderLock(const std::string& folder)
{
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = reason(folder);
        return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        error_ = reason("locking " + folder);
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_); // lets go of the flock
}

bool replaceKeptFile(const FolderLock& folder, const std::string& name, const std::string& contents,
                     std::string& error)
{
    if (!folder.locked()) {
        error = folder.error();
        return false;
    }
    const std::string lock = name + ".lock";
    // The player's choice of who may read the file (0600, 0444) outlives the replacement.
    struct stat old {};
    const bool kept = ::fstatat(folder.fd(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    int fd = ::openat(folder.fd(), lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        // We hold the folder lock, so no living writer owns it: left by one that died.
        ::unlinkat(folder.fd(), lock.c_str(), 0);
        fd = ::openat(folder.fd(), lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
    if (written && ::renameat(folder.fd(), lock.c_str(), folder.fd(), name.c_str()) != 0) {
        error = reason("renaming " + lock);
        written = false;
    }
    if (!written) {
        ::unlinkat(folder.fd(), lock.c_str(), 0);
        return false;
    }
    // The rename is in the folder's own data.
    if (::fsync(folder.fd()) != 0) {
        error = reason("fsync of the folder");
        return false;
    }
    return true;
}

bool readKeptFile(const std::string& path, std::string& contents, bool& missing, std::string& error)
{
    contents.clear();
    missing = false;
    // Non-blocking: opening a FIFO would otherwise wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        missing = errno == ENOENT || errno == ENOTDIR; // no file, or no folder to hold one
        error = reason(path);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + ": not a regular file";
        ::close(fd);
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = reason(path);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string keptFileTarget(const std::string& path)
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

bool makeFolders(const std::string& folder, std::string& error)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = reason(part);
            return false;
        }
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = folder + ": not a folder";
        return false;
    }
    return true;
}

std::string moveAside(const std::string& path)
{
    for (int n = 1; n <= 100; ++n) {
        const std::string aside = path + ".bad" + (n == 1 ? "" : "." + std::to_string(n));
        struct stat info {};
        if (::lstat(aside.c_str(), &info) == 0)
            continue; // an older damaged file: kept
        if (::rename(path.c_str(), aside.c_str()) == 0)
            return aside;
        return "";
    }
    return "";
}

std::string playerDataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/kesto";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/kesto";
    return "";
}
