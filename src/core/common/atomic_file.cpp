// The one place of the core that talks to the operating system directly: replacing a file
// safely needs exclusive creation, permission bits and syncing, which the standard library
// does not offer.
#include "common/atomic_file.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace haldren {
namespace {

/// How often a temporary name is drawn again when the one drawn exists already.
constexpr int kNameAttempts = 100;
/// Symbolic links followed from a target before giving up, as the system itself does.
constexpr int kMaxLinkHops = 40;
/// How every temporary name of the writer begins.
constexpr std::string_view kTemporaryPrefix = ".haldren-";
/// A temporary file nobody holds locked and this much older is a killed write's: removed.
constexpr std::chrono::seconds kAbandonedAge{60};
/// The most entries of a folder looked at for abandoned temporary files.
constexpr std::size_t kMostEntriesLookedAt = 100000;
/// Why another user's file was not replaced.
constexpr const char *kOthersFileReason = "it belongs to another user and was not replaced";

FileWriteCalls &activeCalls() {
    static FileWriteCalls calls = systemFileWriteCalls();
    return calls;
}

std::string reasonText(int error) {
    return std::generic_category().message(error);
}

Error writeError(const std::filesystem::path &shown, const std::string &reason) {
    return Error{"Cannot write " + shown.string() + ": " + reason};
}

Error writeError(const std::filesystem::path &shown, int error) {
    return writeError(shown, reasonText(error));
}

/// ".haldren-" + eight random letters and digits, in the folder of `file`. The name does not
/// grow with the file's own, so a file whose name is as long as the file system allows still
/// gets one.
std::filesystem::path randomSibling(const std::filesystem::path &file) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name(kTemporaryPrefix);
    for (int k = 0; k < 8; ++k)
        name += kLetters[pick(generator)];
    return file.parent_path() / name;
}

/// One file of a call on its way to the disk.
struct Target {
    std::filesystem::path shown; ///< as the caller named it, for messages
    std::filesystem::path real;  ///< after following symbolic links
    bool existed = false;
    struct stat previous {};
    std::filesystem::path temp;
    std::optional<std::filesystem::path> backup; ///< a second name of the previous file
    int lock = -1; ///< holds the temporary file locked while the call lives
};

/// Closes the temporary files' locks when a call ends, however it ends.
struct HeldLocks {
    std::vector<Target> &targets;
    ~HeldLocks() {
        for (Target &t : targets)
            if (t.lock >= 0)
                ::close(t.lock);
    }
};

/// Removes the temporary files of this writer in `folder` that a write killed before it ended
/// left behind: those nobody holds locked and older than `kAbandonedAge`.
void removeAbandonedTemporaries(const std::filesystem::path &folder) {
    std::error_code ec;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, ec);
    const auto now = std::chrono::system_clock::now();
    for (std::size_t seen = 0;
         !ec && entries != std::filesystem::directory_iterator() && seen < kMostEntriesLookedAt;
         entries.increment(ec), ++seen) {
        const std::filesystem::path path = entries->path();
        const std::string name = path.filename().string();
        if (name.size() != kTemporaryPrefix.size() + 8 || !name.starts_with(kTemporaryPrefix))
            continue;
        struct stat s {};
        if (::lstat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode) ||
            now - std::chrono::system_clock::from_time_t(s.st_mtime) < kAbandonedAge)
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

void removeQuietly(const std::filesystem::path &path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

/// The file a path finally names: symbolic links followed, each relative to its own folder.
/// Returns 0 or the error number.
int followLinks(std::filesystem::path &path) {
    for (int hops = 0;; ++hops) {
        struct stat s {};
        if (::lstat(path.c_str(), &s) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(s.st_mode))
            return 0;
        if (hops == kMaxLinkHops)
            return ELOOP;
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
        if (ec)
            return ec.value();
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
}

/// Finds the real target and checks that it may be replaced.
std::optional<Error> prepare(Target &t) {
    if (const int error = followLinks(t.real))
        return writeError(t.shown, error);
    if (::stat(t.real.c_str(), &t.previous) != 0) {
        if (errno != ENOENT)
            return writeError(t.shown, errno);
        return std::nullopt;
    }
    t.existed = true;
    if (S_ISDIR(t.previous.st_mode))
        return writeError(t.shown, EISDIR);
    if (!S_ISREG(t.previous.st_mode))
        return writeError(t.shown, "it is not a regular file");
    // Decided by the mode bits: the system would let the superuser write the file anyway.
    if ((t.previous.st_mode & S_IWUSR) == 0)
        return writeError(t.shown, EACCES);
    return std::nullopt;
}

/// Writes every byte, going on after partial writes and interruptions. Returns 0 or the error
/// number.
int writeAll(const FileWriteCalls &calls, int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = calls.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0) // nothing taken and no reason given: the disk can take no more
            return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

/// Gives the temporary file `fd` the owner, group and permission bits of the file it replaces,
/// the owner first, as a change of owner may clear set-user-ID bits. Another user's file is
/// replaced only where the system lets the new file be given to that user (the superuser); a
/// group the system refuses is left as the new file has it. Returns why the file cannot be
/// replaced, or nothing.
std::optional<std::string> takeOverOwnerAndMode(const FileWriteCalls &calls, int fd,
                                                const struct stat &previous) {
    const bool othersFile = previous.st_uid != ::geteuid();
    const unsigned owner = othersFile ? previous.st_uid : static_cast<unsigned>(-1);
    if (calls.fchown(fd, owner, previous.st_gid) != 0 && othersFile)
        return std::string(kOthersFileReason);
    if (::fchmod(fd, previous.st_mode & 07777) != 0)
        return reasonText(errno);
    return std::nullopt;
}

/// Creates the temporary file of a target and writes, syncs and closes it. On failure the
/// temporary file is gone again.
std::optional<Error> writeTemporary(const FileWriteCalls &calls, Target &t,
                                    std::string_view bytes) {
    // A previous file's contents never sit in a file more open than its own; a new file gets
    // the usual bits less the umask, as any new file of the user would.
    const unsigned createMode = t.existed ? 0600 : 0666;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        if (attempt == kNameAttempts)
            return writeError(t.shown, EEXIST);
        t.temp = randomSibling(t.real);
        fd = calls.open(t.temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST && errno != EINTR)
            return writeError(t.shown, errno);
    }
    // Held while the call lives, so that no other write takes it for a killed write's.
    t.lock = ::open(t.temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (t.lock >= 0)
        ::flock(t.lock, LOCK_EX | LOCK_NB);
    std::optional<std::string> why;
    if (t.existed)
        why = takeOverOwnerAndMode(calls, fd, t.previous);
    int error = 0;
    if (!why)
        error = writeAll(calls, fd, bytes);
    while (!why && !error && calls.fsync(fd) != 0)
        if (errno != EINTR)
            error = errno;
    if (calls.close(fd) != 0 && !why && !error)
        error = errno;
    if (error)
        why = reasonText(error);
    if (why) {
        removeQuietly(t.temp);
        return writeError(t.shown, *why);
    }
    return std::nullopt;
}

/// A second name for the previous file of a target, so that it can be put back when a later
/// target of the same call cannot be replaced. Where the file system has no such names the
/// previous file cannot be put back; the call goes on without.
void keepPrevious(Target &t) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::filesystem::path name = randomSibling(t.real);
        std::error_code ec;
        std::filesystem::create_hard_link(t.real, name, ec);
        if (!ec) {
            t.backup = name;
            return;
        }
        if (ec != std::errc::file_exists)
            return;
    }
}

} // namespace

FileWriteCalls systemFileWriteCalls() {
    return {
        [](const char *path, int flags, unsigned mode) {
            return ::open(path, flags, static_cast<mode_t>(mode));
        },
        [](int fd, const void *data, std::size_t size) {
            return static_cast<long>(::write(fd, data, size));
        },
        [](int fd) { return ::fsync(fd); },
        [](int fd) { return ::close(fd); },
        [](const char *from, const char *to) { return std::rename(from, to); },
        [](int fd, unsigned owner, unsigned group) {
            return ::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group));
        },
    };
}

FileWriteCalls setFileWriteCalls(FileWriteCalls calls) {
    std::swap(activeCalls(), calls);
    return calls;
}

Result<void> writeFilesAtomically(const std::vector<FileContent> &files) {
    const FileWriteCalls calls = activeCalls();
    std::vector<Target> targets;
    const HeldLocks held{targets};
    targets.reserve(files.size());
    for (const FileContent &f : files) {
        Target t;
        t.shown = f.path;
        t.real = f.path;
        if (auto error = prepare(t))
            return *error;
        targets.push_back(std::move(t));
    }

    std::vector<std::filesystem::path> folders;
    for (const Target &t : targets)
        if (std::find(folders.begin(), folders.end(), t.real.parent_path()) == folders.end())
            folders.push_back(t.real.parent_path());
    for (const std::filesystem::path &folder : folders)
        removeAbandonedTemporaries(folder);

    const auto removeTemporaries = [&](std::size_t from) {
        for (std::size_t k = from; k < targets.size(); ++k)
            if (!targets[k].temp.empty())
                removeQuietly(targets[k].temp);
    };
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (auto error = writeTemporary(calls, targets[i], files[i].bytes)) {
            targets[i].temp.clear();
            removeTemporaries(0);
            return *error;
        }

    // A single rename replaces a file whole; with several, each previous file is kept under a
    // second name until all are replaced.
    if (targets.size() > 1)
        for (Target &t : targets)
            if (t.existed)
                keepPrevious(t);
    const auto dropBackups = [&] {
        for (const Target &t : targets)
            if (t.backup)
                removeQuietly(*t.backup);
    };
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (calls.rename(targets[i].temp.c_str(), targets[i].real.c_str()) == 0)
            continue;
        const int error = errno;
        for (std::size_t k = 0; k < i; ++k) {
            std::error_code ec;
            if (targets[k].backup)
                std::filesystem::rename(*targets[k].backup, targets[k].real, ec);
            else if (!targets[k].existed)
                std::filesystem::remove(targets[k].real, ec);
            // Put back, or left under its second name when even that failed: either way the
            // name is no longer to be removed.
            targets[k].backup.reset();
        }
        removeTemporaries(i);
        dropBackups();
        return writeError(targets[i].shown, error);
    }
    dropBackups();
    return {};
}

Result<void> writeFileAtomically(const std::filesystem::path &path, std::string_view bytes) {
    return writeFilesAtomically({FileContent{path, std::string(bytes)}});
}

Result<FolderLock> FolderLock::take(const std::filesystem::path &file,
                                    std::chrono::milliseconds wait) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Error{"Cannot change " + file.string() + ": its folder cannot be opened (" +
                     std::generic_category().message(errno) + ")"};
    const auto until = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until) {
            ::close(fd);
            return Error{"Cannot change " + file.string() + ": another program is changing it (" +
                         std::to_string(wait.count() / 1000) + " s waited); nothing was changed"};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return FolderLock(fd);
}

FolderLock::FolderLock(FolderLock &&other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0)
        ::close(fd_); // closing releases the lock
}

} // namespace haldren
