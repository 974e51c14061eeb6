#pragma once
// Runs the command line in-process and keeps what it printed.

#include "cli/cli.hpp"

#include <sstream>
#include <string>
#include <vector>

namespace haldren::testing {

inline int runCli(const std::vector<std::string> &args, std::string &out, std::string &err) {
    std::ostringstream o, e;
    const int status = haldren::runCli(args, o, e);
    out = o.str();
    err = e.str();
    return status;
}

} // namespace haldren::testing
