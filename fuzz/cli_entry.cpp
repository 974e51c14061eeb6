// The command line's arguments (see fuzzCli). The input bytes choose the arguments from a small
// grammar over the options of `haldren-calc`; the run happens in-process in a scratch folder,
// where every path an argument names lies.
#include "fuzz_entries.hpp"

#include "fuzz_support.hpp"

#include "cli/cli.hpp"
#include "cli/cli_options.hpp"
#include "costs/cost_inputs.hpp"
#include "project/project_file.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <variant>
#include <vector>

namespace haldren::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceFolder(HALDREN_SOURCE_DIR);

/// The options of the command line's own table: a new option is drawn with no edit here.
const std::vector<OptionSummary> &tableOptions() {
    static const std::vector<OptionSummary> options = optionSummaries();
    return options;
}

bool takesValue(const std::string &argument) {
    const auto &options = tableOptions();
    return std::any_of(options.begin(), options.end(), [&](const OptionSummary &o) {
        return o.name == argument && !o.valueName.empty();
    });
}

/// The user elements every run writes and reads: a file of the scratch folder, never the user's
/// own library.
constexpr const char *kUserElementsFile = "user-elements.dat";

/// The calculations a run may make without the optimiser: each takes some 30 ms with the
/// sanitizers.
constexpr std::size_t kMostCalculations = 60;

/// What keeps the optimiser's work small, put after every option drawn so that it wins: one
/// model, few stages and vessel lengths, two ranks found exactly, one thread. The first is
/// decided by the prefilter alone for the examples; the second computes a few arrays and
/// checks the best at the corners.
const std::vector<std::string> kBoundedSearches[] = {
    {"--models", "EM-101", "--stages", "1-1", "--elements", "4-4", "--top", "2", "--robust", "0",
     "--threads", "1"},
    {"--models", "EM-115", "--stages", "1-2", "--elements", "6-6", "--top", "2", "--robust", "1",
     "--threads", "1"},
};

std::vector<fs::path> exampleProjects() {
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(kSourceFolder / "examples"))
        if (entry.path().extension() == ".hdp")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

/// A text an argument can hold: no NUL, which no command line can carry.
std::string argumentText(std::string s) {
    std::replace(s.begin(), s.end(), '\0', '_');
    return s;
}

/// A relative path that stays inside the working folder: no leading "/", no "..".
std::string relativeText(std::string s) {
    s = argumentText(std::move(s));
    s.erase(0, s.find_first_not_of('/'));
    for (std::size_t at = s.find(".."); at != std::string::npos; at = s.find("..", at))
        s.replace(at, 2, "__");
    return s.empty() ? "e" : s;
}

/// A datasheet of --fit-element: KEY=VALUE settings, usual ones or drawn from the input.
std::string datasheetText(InputBytes &in) {
    static const char *const kSheet[] = {"name=F1",
                                         "base=EM-120",
                                         "areaFt2=400",
                                         "testNaclMgL=2000",
                                         "testPressurePsi=225",
                                         "testTemperatureC=25",
                                         "testRecoveryPercent=15",
                                         "flowGpd=10500",
                                         "rejectionPercent=99.5"};
    std::string sheet;
    for (const char *setting : kSheet)
        if (in.pick(8) != 0)
            sheet += (sheet.empty() ? "" : ",") + std::string(setting);
    if (in.pick(3) == 0)
        sheet += "," + argumentText(in.text(24));
    return sheet;
}

/// One of a few paths, or one drawn from the input.
std::string pathText(InputBytes &in) {
    static const char *const kPaths[] = {"out",    "out/",      "out/{name}",
                                         "{name}", "deep/er/",  "a b/\xC3\xBC.x",
                                         "plant",  "plant.hdp", "{name}/{name}.x"};
    const std::size_t i = in.pick(std::size(kPaths) + 1);
    return i < std::size(kPaths) ? kPaths[i] : relativeText(in.text(24));
}

/// A value: one of `usual`, a number made of two bytes, or a text drawn from the input.
std::string valueText(InputBytes &in, const std::vector<std::string> &usual) {
    const std::size_t i = in.pick(usual.size() + 2);
    if (i < usual.size())
        return usual[i];
    if (i == usual.size()) {
        const int whole = in.byte();
        return std::to_string(whole) + "." + std::to_string(in.byte() % 100);
    }
    return argumentText(in.text(16));
}

/// "V1,V2,..." of up to 14 values, so that a list can pass the cap of 12.
std::string listText(InputBytes &in, const std::vector<std::string> &usual) {
    const std::size_t count = in.pick(15);
    std::string list;
    for (std::size_t k = 0; k < count; ++k)
        list += (k ? "," : "") + valueText(in, usual);
    return list;
}

/// The text of one cost input's value: its range's ends, its default, just outside its range,
/// or drawn.
std::string costValue(InputBytes &in, std::string_view key) {
    if (key == kEnergyRecoveryKey)
        return valueText(in, {"none", "pressure-exchanger", "turbine", "Turbine", ""});
    for (const CostInputInfo &i : costInputInfos())
        if (i.key == key)
            return valueText(in, {std::to_string(i.min), std::to_string(i.max),
                                  std::to_string(i.defaultValue), std::to_string(i.min - 1),
                                  std::to_string(i.max * 2), "nan", "1e999"});
    return valueText(in, {"1", "-1"});
}

std::string costKey(InputBytes &in) {
    const std::vector<std::string_view> keys = costInputKeys();
    const std::size_t i = in.pick(keys.size() + 2);
    if (i < keys.size())
        return std::string(keys[i]);
    return i == keys.size() ? "membranePrice" : argumentText(in.text(12));
}

/// A cost file: a JSON object of cost inputs, or bytes drawn from the input.
std::string costFileText(InputBytes &in) {
    if (in.pick(4) == 0)
        return in.text(256);
    std::string json = "{";
    const std::size_t count = in.pick(6);
    for (std::size_t k = 0; k < count; ++k) {
        const std::string key = costKey(in);
        std::string value = costValue(in, key);
        switch (in.pick(4)) {
        case 0:
            value = "\"" + value + "\""; // a text, as the file may hold numbers
            break;
        case 1:
            value = in.pick(2) ? "true" : "null";
            break;
        default:
            break; // as it is: a number when it reads as one, else broken JSON
        }
        json += (k ? "," : "") + ("\"" + key + "\":" + value);
    }
    return json + "}";
}

void writeFile(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// The arguments the input makes, after "--data" and the shipped data folder. Every other path
/// they hold is relative, so all the run writes stays in the scratch folder.
std::vector<std::string> arguments(InputBytes &in) {
    static const std::vector<fs::path> examples = exampleProjects();
    std::vector<std::string> args = {"--data", (kSourceFolder / "data" / "dat").string(),
                                     "--user-elements", kUserElementsFile};
    const std::size_t count = 1 + in.pick(10);
    for (std::size_t k = 0; k < count; ++k) {
        switch (in.pick(20)) {
        case 0:
        case 1: {
            // A copy in the working folder: an option drawn without its value takes the next
            // argument as its file, which must not be one outside the scratch folder.
            const fs::path &example = examples[in.pick(examples.size())];
            fs::copy_file(example, example.filename(), fs::copy_options::skip_existing);
            args.push_back(example.filename().string());
            break;
        }
        case 2: {
            const std::string name = "p" + std::to_string(k) + ".hdp";
            writeFile(name, in.text(2048));
            args.push_back(name);
            break;
        }
        case 3:
            args.push_back(in.pick(2) ? "missing.hdp" : "-");
            break;
        case 4:
            args.push_back("--json");
            break;
        case 5:
            args.insert(args.end(),
                        {"--cases", "temperature=" + listText(in, {"5", "25", "35", "0", "40",
                                                                   "40.5", "-3", "1e1"})});
            break;
        case 6:
            args.insert(args.end(),
                        {"--cases", "fouling=" + listText(in, {"1", "0.85", "0.5", "0", "1.5"})});
            break;
        case 7:
            args.insert(args.end(), {"--csv", pathText(in)});
            break;
        case 8: {
            static const char *const kReports[] = {"--pdf", "--html", "--jpeg"};
            args.insert(args.end(), {kReports[in.pick(3)], pathText(in)});
            break;
        }
        case 9: {
            static const char *const kSwitches[] = {"--profiles", "--costs", "--scaling-chart",
                                                    "--all", "--rank-worst"};
            args.push_back(kSwitches[in.pick(std::size(kSwitches))]);
            break;
        }
        case 10: {
            const std::string key = costKey(in);
            args.insert(args.end(), {"--cost", key + "=" + costValue(in, key)});
            break;
        }
        case 11: {
            const std::string name =
                in.pick(4) ? "costs" + std::to_string(k) + ".json" : pathText(in);
            if (!fs::exists(name))
                writeFile(name, costFileText(in));
            args.insert(args.end(), {"--costs-file", name});
            break;
        }
        case 12:
            args.push_back("--optimise");
            break;
        case 13:
            args.insert(args.end(), {"--write-best", pathText(in)});
            break;
        case 14: {
            static const char *const kSearch[] = {"--top",     "--stages", "--elements",
                                                  "--taper",   "--robust", "--max-permeate-tds",
                                                  "--threads", "--models"};
            args.insert(args.end(),
                        {kSearch[in.pick(std::size(kSearch))],
                         valueText(in, {"1", "2", "1-2", "3-1", "0", "EM-101,EM-115", "9"})});
            break;
        }
        case 15:
            args.insert(args.end(), {"--data", pathText(in)});
            break;
        case 16: {
            // Any option of the table alone, or one it does not know; one that takes a value
            // takes the next argument.
            const auto &options = tableOptions();
            const std::size_t i = in.pick(options.size() + 1);
            args.push_back(i < options.size() ? std::string(options[i].name) : "--unknown");
            break;
        }
        case 17: {
            // Any option of the table with a value drawn for it.
            const auto &options = tableOptions();
            const OptionSummary &o = options[in.pick(options.size())];
            args.push_back(std::string(o.name));
            if (!o.valueName.empty())
                args.push_back(valueText(in, {"1", "0", "1-2", "x", "EM-101", "out/"}));
            break;
        }
        case 18:
            args.insert(args.end(), {"--fit-element", datasheetText(in)});
            break;
        default:
            args.push_back(relativeText(in.text(16)));
            break;
        }
    }
    if (std::find(args.begin(), args.end(), "--optimise") != args.end()) {
        if (takesValue(args.back()))
            args.push_back("v"); // the last option drawn takes this, not the first of the bounds
        const auto &bounds = kBoundedSearches[in.pick(std::size(kBoundedSearches))];
        args.insert(args.end(), bounds.begin(), bounds.end());
    }
    return args;
}

/// Whether a search stays as small as `kBoundedSearches` make it.
bool boundedSearch(const OptimiseRequest &r) {
    const OptimiseOptions &o = r.options;
    return o.models.size() == 1 && o.stages.high <= 2 &&
           o.elementsPerVessel.low == o.elementsPerVessel.high && r.top <= 2 &&
           o.robustCount <= 1 && o.threads == 1;
}

/// The calculations a run without the optimiser makes at most: every project at every case.
std::size_t calculations(const CliOptions &o) {
    std::size_t cases = 1;
    if (o.cases)
        cases += std::max<std::size_t>(o.cases->temperatures.size(), 1) *
                 std::max<std::size_t>(o.cases->foulingFactors.size(), 1);
    return o.files.size() * cases;
}

/// A temporary file of the file writer left anywhere in the working folder.
std::string leftTemporary() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(".", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename().string().rfind(".haldren-", 0) == 0)
            return it->path().string();
    return {};
}

/// The checks of a run whose arguments were taken.
std::string checkRun(const CliOptions &options, int exit, const std::string &out,
                     const std::string &err) {
    if (exit != kExitOk && err.empty())
        return "exit status " + std::to_string(exit) + " without a message";
    const bool reports = std::any_of(options.exports.begin(), options.exports.end(),
                                     [](const ExportRequest &e) { return e.format.has_value(); });
    if (reports && !options.optimise && (exit != kExitInvalidInput || !out.empty()))
        return "a report export without a report library was not refused";
    if (options.json && !out.empty()) {
        const std::size_t expected = options.optimise ? 1 : options.files.size();
        const auto documents = jsonDocuments(out);
        if (out.back() != '\n' || documents != expected)
            return "the output is not " + std::to_string(expected) + " JSON documents";
    }
    if (const std::string left = leftTemporary(); !left.empty())
        return "a temporary file is left: " + left;
    if (options.optimise && options.optimiseRequest.writeBest && exit == kExitOk)
        if (const auto best = openProjectFile(*options.optimiseRequest.writeBest); !best)
            return "the project of --write-best does not open: " + best.error().message;
    if (!options.optimise && exit == kExitOk && options.files.size() == 1)
        for (const ExportRequest &e : options.exports)
            if (!e.format && e.pattern.find("{name}") == std::string::npos &&
                !fs::is_regular_file(fs::path(e.pattern) / "projectInformation.csv"))
                return "the CSV tables are not in " + e.pattern;
    return {};
}

} // namespace

std::string fuzzCli(const std::uint8_t *data, std::size_t size) {
    InputBytes in(data, size);
    const ScratchFolder scratch;
    const std::vector<std::string> args = arguments(in);
    const ParsedArguments parsed = parseArguments(args);
    const auto *options = std::get_if<CliOptions>(&parsed);
    // A search beyond the bounds, or a dozen projects each at a dozen temperatures times a dozen
    // fouling factors, would take seconds to minutes: no input for a fuzzer.
    if (options && (options->optimise ? !boundedSearch(options->optimiseRequest)
                                      : calculations(*options) > kMostCalculations))
        return {};

    std::ostringstream outStream, errStream;
    const int exit = runCli(args, outStream, errStream); // no report library here
    const std::string out = outStream.str(), err = errStream.str();
    if (exit != kExitOk && exit != kExitInvalidInput && exit != kExitAbnormalPermeate &&
        exit != kExitExportFailed)
        return "exit status " + std::to_string(exit);
    if (!isValidUtf8(out))
        return "the output is not valid UTF-8";
    if (!isValidUtf8(err))
        return "the messages are not valid UTF-8";
    if (const auto *answer = std::get_if<CliAnswer>(&parsed)) {
        if (exit != kExitOk || out != answer->text || !err.empty())
            return "--help or --version did not print its text alone";
        return {};
    }
    if (const auto *refusal = std::get_if<CliRefusal>(&parsed)) {
        if (exit != kExitInvalidInput || !out.empty() || err != refusal->message)
            return "refused arguments did not end with their message and status 2";
        return {};
    }
    return checkRun(*options, exit, out, err);
}

} // namespace haldren::fuzz
