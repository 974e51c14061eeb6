#include "cli/cli.hpp"
#include "cli/standard_output.hpp"
#include "common/text_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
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
    // Only beside this program: where its folder cannot be told (no /proc), a program of that
    // name in the working folder is not started in its place.
    const std::filesystem::path folder = haldren::executableFolder();
    if (!folder.is_absolute()) {
        std::cerr << "haldren-calc: cannot tell the folder of this program, where "
                  << haldren::kReportProgram << " is (is /proc mounted?)\n";
        return haldren::kExitInvalidInput;
    }
    std::string program = (folder / haldren::kReportProgram).string();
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
