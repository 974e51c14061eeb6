#include "fuzz_entries.hpp"

#include "fuzz_support.hpp"

#include "cli/cli.hpp"
#include "design/membrane_catalogue.hpp"
#include "project/project_file.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace haldren::fuzz {
namespace {

// Splits the input into lines the way the text-file reader does (LF ends, a CR before it is
// dropped, a last line without LF counts).
std::vector<std::string> inputLines(const std::uint8_t *data, std::size_t size) {
    std::vector<std::string> lines;
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return lines;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A word of the output that a non-finite number printed as text would make ("nan", "-nan",
// "inf", "infgpm"); "Information" is the only word of the program's own that starts so.
std::string nonFiniteWord(const std::string &lowerText) {
    for (std::size_t i = 0; i < lowerText.size();) {
        if (!isLetter(lowerText[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < lowerText.size() && isLetter(lowerText[end]))
            ++end;
        const std::string_view w(lowerText.data() + i, end - i);
        if ((w.rfind("nan", 0) == 0 || w.rfind("inf", 0) == 0) && w != "information")
            return std::string(w);
        i = end;
    }
    return {};
}

const char *statusOf(int exit) {
    switch (exit) {
    case kExitOk:
        return "ok";
    case kExitAbnormalPermeate:
        return "abnormal-permeate";
    case kExitInvalidInput:
        return "error";
    default:
        return nullptr;
    }
}

} // namespace

std::string fuzzProjectFile(const std::uint8_t *data, std::size_t size) {
    const auto parsed = parseProjectFile(inputLines(data, size));
    if (!parsed)
        return {};
    const auto written = projectFileLines(*parsed);
    const auto again = parseProjectFile(written);
    if (!again)
        return "a project file the reader accepted does not read back after writing: " +
               again.error().message;
    if (projectFileLines(*again) != written)
        return "a project file written and read back writes different lines";
    return {};
}

std::string fuzzDataFiles(const std::uint8_t *data, std::size_t size) {
    const TextLines file{"fuzz.dat", inputLines(data, size)};
    const std::string designation = file.lines.empty() ? "EM-115" : file.lines.front();
    if (const auto r = readMembraneRecord(file, designation))
        (void)sizeCodeOf(*r, file.path);
    (void)readElementLimits(file, designation);
    (void)readElementLimits(file, "em-115");
    (void)catalogueRows(file.lines, 37);
    return {};
}

std::string fuzzPipeline(const std::uint8_t *data, std::size_t size) {
    static const std::filesystem::path dataFolder =
        std::filesystem::path(HALDREN_SOURCE_DIR) / "data" / "dat";
    // The input is a file on disk, read by the program's own reader with its size and line
    // limits and its decoding, as `haldren-calc --json fuzz.hdp` reads it.
    const ScratchFolder scratch;
    std::ofstream(scratch.path() / "fuzz.hdp", std::ios::binary)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    std::ostringstream out, err;
    const int exit = runCli({"--json", "--data", dataFolder.string(), "fuzz.hdp"}, out, err);
    const char *status = statusOf(exit);
    if (!status)
        return "exit status " + std::to_string(exit);
    const std::string json = out.str();
    if (!isValidUtf8(json))
        return "the output is not valid UTF-8";
    if (json.empty() || json.back() != '\n' || !isJsonDocument(json))
        return "the output is not one JSON document";
    const std::string head = std::string("{\"file\":\"fuzz.hdp\",\"status\":\"") + status + '"';
    if (json.rfind(head, 0) != 0)
        return "the output does not start with " + head;
    const std::string input = lowered(std::string_view(reinterpret_cast<const char *>(data), size));
    if (input.find("nan") == std::string::npos && input.find("inf") == std::string::npos)
        if (const std::string w = nonFiniteWord(lowered(json)); !w.empty())
            return "the output holds \"" + w + "\"";
    return {};
}

} // namespace haldren::fuzz
