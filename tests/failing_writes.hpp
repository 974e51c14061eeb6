#pragma once

// Makes the file writer meet a full disk, a broken disk, a refused rename or a file it may not
// give to another user, which a test run (as the superuser, on a roomy disk) cannot provoke for
// real. The tests and the writer's fuzz target (fuzz/writer_entry.cpp) share it.
#include "common/atomic_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace haldren::test_support {

/// Fails a call as the system does: -1, the reason in errno.
inline int failWith(int error) {
    errno = error;
    return -1;
}

/// Where the writer fails, and how.
struct WriteFault {
    enum class Step { None, Open, Write, Fsync, Close, Rename, Chown };
    Step step = Step::None;
    int error = 0; ///< the errno the failing call sets
    /// Write: bytes the disk takes in all (over every file of the call) before it is full.
    std::size_t bytesBefore = 0;
    /// Rename: the rename (counted from 1) that fails.
    int renameCall = 1;
    /// Every write takes at most this many bytes, as a writer may meet on any disk.
    std::size_t chunk = std::numeric_limits<std::size_t>::max();
    /// Every this many writes (2 or more), one is interrupted before it takes anything (0:
    /// never); so is the first sync.
    int interruptEvery = 0;
    /// The first this many temporary names drawn are reported as existing already.
    int takenNames = 0;
    /// Open, Fsync, Close, Chown: the calls before this one (counted from 1) go through, this
    /// one and every later one fail; a later file of a call can so fail after earlier ones.
    int failFrom = 1;
};

/// What the writer did while a `ScopedWriteFault` was in force.
struct WriteLog {
    std::vector<std::string> opened; ///< paths handed to open, in order
    std::vector<int> openFlags;
    std::size_t bytes = 0; ///< bytes the disk took
    int writes = 0;
    int syncs = 0;
    int closes = 0;
    int chowns = 0;
    int renames = 0;
    int failures = 0; ///< calls failed with the fault's error
};

/// Installs the fault for its lifetime and puts the previous calls back at the end.
class ScopedWriteFault {
public:
    explicit ScopedWriteFault(WriteFault fault = {})
        : log_(std::make_shared<WriteLog>()), system_(systemFileWriteCalls()) {
        FileWriteCalls calls;
        const auto log = log_;
        const FileWriteCalls system = system_;
        const auto fail = [log](int error) {
            ++log->failures;
            return failWith(error);
        };
        calls.open = [=](const char *path, int flags, unsigned mode) {
            log->opened.emplace_back(path);
            log->openFlags.push_back(flags);
            if (fault.step == WriteFault::Step::Open &&
                static_cast<int>(log->opened.size()) >= fault.failFrom)
                return fail(fault.error);
            if (static_cast<int>(log->opened.size()) <= fault.takenNames)
                return failWith(EEXIST);
            return system.open(path, flags, mode);
        };
        calls.write = [=](int fd, const void *data, std::size_t size) -> long {
            ++log->writes;
            if (fault.interruptEvery > 0 && log->writes % fault.interruptEvery == 0)
                return failWith(EINTR);
            std::size_t take = std::min(size, fault.chunk);
            if (fault.step == WriteFault::Step::Write) {
                if (log->bytes >= fault.bytesBefore)
                    return fail(fault.error);
                take = std::min(take, fault.bytesBefore - log->bytes);
            }
            const long n = system.write(fd, data, take);
            if (n > 0)
                log->bytes += static_cast<std::size_t>(n);
            return n;
        };
        calls.fsync = [=](int fd) {
            ++log->syncs;
            if (fault.interruptEvery > 0 && log->syncs == 1)
                return failWith(EINTR);
            if (fault.step == WriteFault::Step::Fsync && log->syncs >= fault.failFrom)
                return fail(fault.error);
            return system.fsync(fd);
        };
        calls.close = [=](int fd) {
            const int closed = system.close(fd);
            ++log->closes;
            if (fault.step == WriteFault::Step::Close && log->closes >= fault.failFrom)
                return fail(fault.error);
            return closed;
        };
        calls.rename = [=](const char *from, const char *to) {
            ++log->renames;
            if (fault.step == WriteFault::Step::Rename && log->renames == fault.renameCall)
                return fail(fault.error);
            return system.rename(from, to);
        };
        calls.fchown = [=](int fd, unsigned owner, unsigned group) {
            ++log->chowns;
            if (fault.step == WriteFault::Step::Chown && log->chowns >= fault.failFrom)
                return fail(fault.error);
            return system.fchown(fd, owner, group);
        };
        previous_ = setFileWriteCalls(std::move(calls));
    }
    ~ScopedWriteFault() { setFileWriteCalls(std::move(previous_)); }
    ScopedWriteFault(const ScopedWriteFault &) = delete;
    ScopedWriteFault &operator=(const ScopedWriteFault &) = delete;

    const WriteLog &log() const { return *log_; }

private:
    std::shared_ptr<WriteLog> log_;
    FileWriteCalls system_;
    FileWriteCalls previous_;
};

} // namespace haldren::test_support
