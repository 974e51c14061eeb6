#include "cli/standard_output.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <poll.h>
#include <unistd.h>

namespace haldren {
namespace {

// Why a write that failed before the end failed, as far as standard output still tells: a pipe
// whose reader has gone reports an error when polled.
const char *earlierFailure() {
    pollfd out{STDOUT_FILENO, 0, 0};
    if (::poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0)
        return std::strerror(EPIPE);
    return "an earlier write failed";
}

} // namespace

void reportBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

int finishOutput(std::string_view program, int status, int failed) {
    // The streams write through the C streams: flushing those finds a write that fails now,
    // their error flags one that failed before.
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = errno;
    if (flushed && !std::ferror(stdout) && std::cout.good()) {
        std::cerr.flush();
        return std::fflush(stderr) == 0 && !std::ferror(stderr) ? status : failed;
    }
    std::cerr << program << ": cannot write to standard output: "
              << (reason != 0 ? std::strerror(reason) : earlierFailure()) << '\n';
    std::cerr.flush();
    return failed;
}

} // namespace haldren
