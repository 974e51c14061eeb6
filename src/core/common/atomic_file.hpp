#pragma once

#include "common/result.hpp"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

/// A file to write: where, and its whole contents.
struct FileContent {
    std::filesystem::path path;
    std::string bytes;
};

/// Writes files all or nothing. Each file goes to a new temporary file of a short random name
/// (".haldren-" and eight letters or digits) in the folder of its target, created
/// exclusively, given the target's owner, group and permission bits, written whole and synced
/// to the disk; only when every file of the call got that far are the targets replaced by
/// renaming. On any failure the temporary files are removed and every target keeps its
/// previous contents.
///
/// A symbolic link is saved through: its final target is replaced and the link stays a link.
/// A target whose owner may not write it is refused, and so is another user's file unless the
/// new one can be given to that user (only the superuser can): "Cannot write /x/plant.hdp: it
/// belongs to another user and was not replaced". The error names the file and gives the
/// system's reason: "Cannot write /x/plant.hdp: No space left on device".
Result<void> writeFilesAtomically(const std::vector<FileContent> &files);

/// One file written as `writeFilesAtomically` writes it.
Result<void> writeFileAtomically(const std::filesystem::path &path, std::string_view bytes);

/// An advisory lock on the folder of a file, held while the object lives: programs that change a
/// file of that folder by reading it and writing it back take turns, so no change is lost. The
/// system releases it when a program ends, however it ends.
class FolderLock {
public:
    /// Takes the lock of `file`'s folder, waiting up to `wait`. Another program holding it that
    /// long, or a folder that cannot be opened, is an error naming the file.
    static Result<FolderLock> take(const std::filesystem::path &file,
                                   std::chrono::milliseconds wait);
    FolderLock(FolderLock &&other) noexcept;
    FolderLock &operator=(FolderLock &&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

/// How long a program waits for another to finish changing a file before it gives up.
inline constexpr std::chrono::milliseconds kFolderLockWait{5000};

/// The system calls the writer uses for the temporary files. Each behaves as its POSIX
/// namesake: -1 with `errno` set on failure. Tests replace some to make a disk fill up or a
/// rename fail; the program never changes them.
struct FileWriteCalls {
    std::function<int(const char *path, int flags, unsigned mode)> open;
    std::function<long(int fd, const void *data, std::size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char *from, const char *to)> rename;
    /// fchown; an owner or group of -1 stays as it is.
    std::function<int(int fd, unsigned owner, unsigned group)> fchown;
};

/// The calls of the operating system.
FileWriteCalls systemFileWriteCalls();

/// Makes the writer use `calls` from now on and returns the ones used before. Not for use while
/// another thread writes files.
FileWriteCalls setFileWriteCalls(FileWriteCalls calls);

} // namespace haldren
