#include "cli/cli.hpp"
#include "cli/standard_output.hpp"
#include "common/text_file.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

/// A run that writes a report is handed whole to the report program beside this one, which takes
/// the same options: the same arguments, the same standard streams and environment, and its exit
/// status becomes the run's. Returns only when that program could not be started: nothing when
/// it is not installed (the run goes on here, where the export is refused naming the package),
/// else the exit status of the failure, said on standard error.
std::optional<int> handToReportProgram(int argc, char **argv) {
    std::string program = (haldren::executableFolder() / haldren::kReportProgram).string();
    std::vector<char *> arguments(argv, argv + argc + 1); // with the closing null pointer
    arguments[0] = program.data();
    ::execv(program.c_str(), arguments.data());
    if (errno == ENOENT)
        return std::nullopt;
    std::cerr << "haldren-calc: cannot start " << program << ": " << std::strerror(errno) << '\n';
    return haldren::kExitInvalidInput;
}

} // namespace

int main(int argc, char **argv) {
    haldren::reportBrokenPipes();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (haldren::asksForReport(args))
        if (const auto failed = handToReportProgram(argc, argv))
            return *failed;
    const int status = haldren::runCli(args, std::cout, std::cerr);
    return haldren::finishOutput("haldren-calc", status, haldren::kExitExportFailed);
}
