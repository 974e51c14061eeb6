#pragma once

#include <string_view>

namespace haldren {

/// Makes a write to a pipe whose reader has gone fail with an error the program sees (EPIPE)
/// instead of ending it silently (SIGPIPE).
void reportBrokenPipes();

/// Ends a command's output: flushes standard output and standard error and checks both. A write
/// that failed (a full disk, a closed pipe, /dev/full) is said on standard error as
/// "<program>: cannot write to standard output: <reason>" and gives `failed` whatever `status`
/// was; otherwise `status`.
int finishOutput(std::string_view program, int status, int failed);

} // namespace haldren
