#pragma once
// The machine's files as the game needs them: a whole regular file read without hanging on a FIFO
// or a device, a folder's writers taking turns, a file replaced so that a crash leaves the old or
// the new one, and the few folder operations around that. PosixFileSystem.cpp answers on Linux and
// in the page, WindowsFileSystem.cpp on Windows. Paths are UTF-8 and use '/' (Windows takes it too).

#include <cstdint>
#include <string>
#include <vector>

// What reading a whole file found.
struct FileRead {
    enum class Result { Read, Missing, NotRegular, TooLarge, Failed };
    Result result = Result::Failed;
    std::string reason;    // Failed, Missing: the system's words ("Permission denied")
    std::string kind;      // NotRegular: what it is instead ("a folder", "a FIFO", ...)
    std::uintmax_t size = 0; // TooLarge: the size found (a lower bound when it grew while read)
};

// The whole regular file at path into contents, at most maxBytes of it. The open never waits (a
// FIFO nobody writes, a device), and nothing but a regular file is read.
FileRead readRegularFile(const std::string& path, std::uintmax_t maxBytes, std::string& contents);

// An open folder whose writers take turns: held exclusively for the life of this object, and let
// go of by the system when its holder dies, so a "name.lock" the holder finds was left by a writer
// that died.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool locked() const { return handle_ != kNone; }
    const std::string& folder() const { return folder_; }
    const std::string& error() const { return error_; }

    // Replaces name in this folder by contents: written to "name.lock", flushed to the disk and
    // moved over name, then the move itself made durable. On failure false with the reason in
    // error, the lock removed and name as it was.
    bool replace(const std::string& name, const std::string& contents, std::string& error) const;
    // Removes name from this folder; false when it could not (a missing file included).
    bool remove(const std::string& name) const;

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone; // a descriptor, or a Windows handle
    std::string folder_;
    std::string error_;
};

// Creates the one folder path (its parent must exist; mode 0700 where modes exist). True when it
// is there afterwards, as a folder; else false with the reason.
bool makeFolder(const std::string& path, std::string& error);

// Whether path is a folder (after links), and whether it is a regular file.
bool isFolder(const std::string& path);
bool isRegularFile(const std::string& path);
// Whether path is a regular file the player made read-only (no write permission for anyone, or
// none for this user; the read-only attribute on Windows): the game then leaves it as it is, even
// where the folder would let it replace the file.
bool isReadOnlyFile(const std::string& path);

// The folder path names its file or folder in: "a/b/c" -> "a/b", "/c" -> "/", "c" -> ".".
std::string parentFolder(const std::string& path);

// The file path names once its symbolic links are followed (a link to a link too, a relative one
// from the link's own folder): a file replaced there keeps the player's link to it. path itself
// when it is no link (always, where there are no links); a link to nowhere names the file it would
// be; "" for a loop of links.
std::string linkTarget(const std::string& path);

// Whether anything (a dangling link too) has that name.
bool pathExists(const std::string& path);

// Renames from to to (both in the same folder); false when it could not.
bool renamePath(const std::string& from, const std::string& to);

// The names in folder, without "." and ".."; empty when it cannot be listed.
std::vector<std::string> folderEntries(const std::string& folder);

// A file's size and last change, to tell a file that changed from one that did not; false when it
// cannot be read.
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
    auto operator<=>(const FileStamp&) const = default;
};
bool fileStamp(const std::string& path, FileStamp& stamp);

// While it lives, whatever any library writes to standard error is dropped (the sound libraries'
// reports of every back-end that finds no card); held only around a start-up step.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};
