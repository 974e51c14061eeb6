#include "cli/cli_options.hpp"
#include "cli/cli_option_readers.hpp"

#include "cli/cost_file.hpp"
#include "cli/usage.hpp"
#include "common/number_text.hpp"
#include "common/parallel_for.hpp"
#include "common/text_encoding.hpp"
#include "project/project_costs.hpp"

#include "haldren_version.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace haldren {
namespace {

using namespace cli_readers;

std::string versionText() {
    return "haldren-calc " + std::string(kVersion) + "\n";
}

/// One option: its names, the value it takes and what it does with it.
struct OptionRow {
    std::string_view name;
    std::string_view alias = {};
    /// The value as the message for a missing one names it ("needs a file"); empty: the option
    /// takes none.
    std::string_view value = {};
    /// Takes the value into the options, or refuses it.
    Refusal (*apply)(CliOptions &, const std::string &option, const std::string &value) = nullptr;
    /// The text printed instead of any calculation (--help, --version).
    std::string (*answer)() = nullptr;
    bool optimiseOnly = false;      ///< refused without --optimise
    bool usageAfterRefusal = false; ///< a refused value is followed by the usage text
    /// The value as the help shows it ("FILE"); empty: the option takes none.
    std::string_view valueName = {};
    /// What the option does, as --help prints it: its lines, each ended by "\n" but the last.
    /// An option without one is left out of the help (refused, or kept for old scripts).
    std::string_view help = {};
};

constexpr OptionRow kOptionRows[] = {
    {.name = "--json",
     .apply = setFlag<&CliOptions::json>,
     .help = "print one JSON document per project instead of text:\n"
             "{\"file\", \"status\": \"ok\" | \"abnormal-permeate\" | \"error\", \"message\",\n"
             " \"scalingRecovery\", \"tables\": {...}, \"passes\": [...]}; each pass gives\n"
             "\"feedPressurePsi\" (stage 1's searched pressure) and \"systemFeedPressurePsi\"\n"
             "(the feed pressure the design page and the report show: pass 1's is stage\n"
             "1's plus 3 psi, pass 2's is the same as \"feedPressurePsi\"); the cases and\n"
             "the optimiser's arrays below carry both members likewise. \"tables\" holds\n"
             "\"scaling\" (the scaling page's grid) and \"scalingAtDesignRecovery\": where\n"
             "pass 1's recovery differs from the scaling page's by more than 0.05 points,\n"
             "the concentrate at pass 1's recovery ({\"recoveryPercent\", \"rows\": [[caption,\n"
             "value], ...], \"messages\": [...]}), else null, and \"scalingThermodynamic\"\n"
             "(the thermodynamic saturation of the scaling page's streams as the text prints\n"
             "it). The top-level \"scalingThermodynamic\" gives its numbers: {\"model\",\n"
             "\"columns\": [{\"column\", \"ionicStrength\" (mol/kg), \"saturationIndex\" and\n"
             "\"saturationPercent\" of calcite, gypsum, barite, celestite and amorphousSilica,\n"
             "\"waterActivity\", \"osmoticPressureBar\"}]}, null in TDS-only mode"},
    {.name = "--data",
     .value = "a folder",
     .apply = setDataFolder,
     .valueName = "DIR",
     .help = "read the membrane catalogue and limit files from DIR\n"
             "(default: the dat folder beside this program, else that of its\n"
             "installation, ../share/haldren/dat from the program's folder)"},
    {.name = "--pdf",
     .value = "a file",
     .apply = addReport<ReportFormat::Pdf>,
     .valueName = "FILE",
     .help = "also write the printed report (the A4 pages of the preview) to FILE as PDF"},
    {.name = "--html",
     .value = "a file",
     .apply = addReport<ReportFormat::Html>,
     .valueName = "FILE",
     .help = "also write it as HTML, its page-header picture beside it as NAME-header.png"},
    {.name = "--jpeg",
     .value = "a file",
     .apply = addReport<ReportFormat::Jpeg>,
     .valueName = "FILE",
     .help = "also write it as JPEG, one image per page: for FILE = DIR/NAME.jpg the pages\n"
             "are DIR/NAME-1.jpg, DIR/NAME-2.jpg, ..."},
    {.name = "--csv",
     .value = "a folder",
     .apply = addCsv,
     .valueName = "DIR",
     .help = "also write every result table as a CSV file in DIR, named after its JSON key\n"
             "(projectInformation.csv, systemSummary1.csv, ..., warnings1.csv, scaling.csv,\n"
             "scalingAtDesignRecovery.csv where pass 1's recovery is not the scaling page's,\n"
             "scalingThermodynamic.csv):\n"
             "RFC 4180, UTF-8, CRLF line ends, a warning list one line per row"},
    {.name = "--cases",
     .value = "KEY=V1,V2,...",
     .apply = addCases,
     .usageAfterRefusal = true,
     .valueName = "KEY=V1,V2,...",
     .help = "also compute each project at other operating conditions, KEY \"temperature\"\n"
             "(C, as typed into the analysis page: above 0, at most 40) or \"fouling\" (the\n"
             "fouling factor of every pass); given twice, the lists combine, every\n"
             "temperature with every fouling factor (\"--cases temperature=5,25,35\n"
             "--cases fouling=1,0.85\": six cases). The cases are computed in parallel and\n"
             "printed after the project's tables as a \"Case Comparison\" table; --json adds\n"
             "\"cases\": [{\"temperature\", \"foulingFactor\", \"status\", \"message\",\n"
             "\"feedPressurePsi\": [...], \"systemFeedPressurePsi\": [...], \"permeateTds\",\n"
             "\"powerKw\", \"specificEnergyKwhM3\", \"specificEnergyWithRecoveryKwhM3\",\n"
             "\"lcowPerM3\", \"warnings\": [...]}], a pressure per pass. The table gives each\n"
             "pass a \"Feed pressure (system) pass N (psi)\" and a \"Feed pressure (stage 1)\n"
             "pass N (psi)\" column. At most 12 values a list; a value its field refuses\n"
             "stops the run (exit status 2). A case that cannot be computed shows its\n"
             "message in its row.\n"
             "With --pdf, --html or --jpeg the report gets a \"Case Comparison\" page after\n"
             "its own pages: the table and each case's warnings."},
    {.name = "--profiles",
     .apply = setFlag<&CliOptions::profiles>,
     .help = "add \"Element Profiles\" pages to the --pdf, --html and --jpeg reports: feed\n"
             "pressure and net driving pressure, flux against the element permeate-flow\n"
             "limit, permeate TDS and the polarisation factor of every element, per pass"},
    {.name = "--scaling-chart",
     .apply = setFlag<&CliOptions::scalingChart>,
     .help = "add a \"Scaling by Recovery\" page to those reports: the concentrate's LSI (or\n"
             "Stiff & Davis from 10,000 mg/L) and saturations from 0 to 95 % recovery, with\n"
             "and without the pre-treatment, against the limits of the scaling messages.\n"
             "Needs individual solutes; in TDS-only mode a message says so and the page is\n"
             "left out"},
    {.name = "--costs",
     .apply = setFlag<&CliOptions::costs>,
     .help =
         "add what the plant costs: the cost inputs (unit, source, basis year) and the\n"
         "\"Costs and Energy\" table after the result tables (capital by item, operating\n"
         "cost a year, the levelised cost of water of the RO island and of the whole\n"
         "plant item by item, the specific energy with and without energy recovery, the\n"
         "energy floor of the feed, CO2 per m3); --json adds \"costs\": {\"costYear\",\n"
         "\"inputs\": {KEY: {\"value\", \"unit\", \"source\", \"basisYear\"}}, \"outputs\":\n"
         "{\"capitalTotal\", \"operatingTotalPerYear\", \"lcowPerM3\",\n"
         "\"specificEnergyKwhM3\", \"minimumEnergyKwhM3\", \"co2KgPerM3\", \"capital\": {...},\n"
         "\"operating\": {...}, \"withExchangerMixing\", \"wholePlant\", ...}}; --csv adds\n"
         "costs.csv"},
    {.name = "--costs-file",
     .value = "a file",
     .apply = setCostsFile,
     .valueName = "FILE",
     .help = "the cost inputs from FILE, a JSON object of KEY: value as the window's Tools >\n"
             "Costs saves it (at most 1 MiB), set over each project's own; their source\n"
             "names FILE"},
    {.name = "--cost",
     .value = "KEY=VALUE",
     .apply = addCost,
     .valueName = "KEY=VALUE",
     .help = "one cost input, set after --costs-file over each project's own (repeatable):\n"
             "energyRecovery (none, pressure-exchanger, turbine; by default a pressure\n"
             "exchanger for a seawater type, else none), costYear (2000-2024, every price\n"
             "escalated to it), electricityPrice ($/kWh), interestRate, plantLifeYears,\n"
             "utilisation, membranePricePerM2, highPressureMembranePricePerM2, vesselPrice,\n"
             "installationFactor, ... (--json --costs lists every key with its unit, source\n"
             "and basis year). An unknown key or a value outside its range: exit status 2.\n"
             "Cases and optimiser candidates carry \"lcowPerM3\" computed with these inputs"},
    {.name = "--user-elements",
     .value = "a file",
     .apply = setUserElements,
     .valueName = "FILE",
     .help = "read the user elements (membrane elements of any maker fitted to their\n"
             "datasheet, Tools > Membrane Elements in the window) from FILE instead of\n"
             "the user's, haldren/user-elements.dat in $XDG_DATA_HOME (default\n"
             "~/.local/share). A project may name them as any model; one naming a model\n"
             "that neither the catalogue nor this file holds stops with both files named\n"
             "(exit status 2). A design computing with user elements adds a \"User\n"
             "Elements\" table (each one's base model, water factor and salt factor) to\n"
             "the text and the report, and --json adds \"userElements\": [{\"name\", \"base\",\n"
             "\"waterFactor\", \"saltFactor\"}]"},
    {.name = "--fit-element",
     .value = "KEY=VALUE,...",
     .apply = setFitElement,
     .valueName = "KEY=VALUE,...",
     .help = "fit a datasheet instead of computing projects: the water factor (times the\n"
             "water permeability) and the salt factor (times every solute's salt passage)\n"
             "on the fits of a catalogue model for which one element at the test point\n"
             "gives the datasheet's flow and rejection; the element is added to the user\n"
             "elements, or replaces the one of its name. Keys: name (no \",\" or \"=\", not a\n"
             "catalogue model's), base (a catalogue model), areaFt2, testNaclMgL (mg/L),\n"
             "testPressurePsi, testTemperatureC, testRecoveryPercent (of the element),\n"
             "flowGpd, rejectionPercent; optional size (4040 or 8040) and spacer (28, 31,\n"
             "34, 34-LD), both the base's by default, testPh (7) and maxPressurePsi (the\n"
             "base's limit). Prints the factors, the difference that remains and the base\n"
             "model's own flow and rejection at the test conditions; --json prints\n"
             "{\"name\", \"base\", \"waterFactor\", \"saltFactor\", \"baseFlowGpd\",\n"
             "\"baseRejectionPercent\", \"residualFlow\", \"residualRejection\"}. A datasheet\n"
             "that no factors from 0.2 to 5 can meet, or a value refused: exit status 2,\n"
             "the reason on standard error, the file as it was"},
    {.name = "--save-as",
     .value = "a file",
     .apply = setSaveAs,
     .valueName = "FILE",
     .help = "also write the one project given to FILE, as opened (its user elements and\n"
             "cost inputs with it): a project document (JSON, every input of the design,\n"
             "the records of the user elements it names, its own cost inputs) when FILE\n"
             "ends in \".hdpx\" (letter case ignored), else the 118-line project file, for\n"
             "which standard error names what that file cannot keep. A project is read in\n"
             "either format the same way. A file that cannot be written: exit status 4"},
    {.name = "--optimise",
     .apply = setFlag<&CliOptions::optimise>,
     .help =
         "search single-pass arrays for the one project given instead of computing it:\n"
         "1 to 3 stages, 4 to 8 elements per vessel, every 8-inch model of the catalogue\n"
         "(4-inch ones too when the permeate is at most 50 gpm), the element count that\n"
         "puts the pass's mean flux within 0.8 to 1.1 (0.5 to 1.1 for a feed above 3000\n"
         "mg/L or seawater) times the water type's usual design flux (gfd: RO permeate\n"
         "25, well 17, tap 16, surface SDI<3 14, SDI<5 12, wastewater MF/UF 12,\n"
         "conventional 10, seawater MF/UF 9, conventional 8), later stages tapered by 1.2\n"
         "to 3, both bounds held. Arrays certain to break a limit of the limit file\n"
         "are rejected first (the prefilter); every other one is set through the design\n"
         "page's rules on a copy of the project and bounded by an estimate, its own or\n"
         "that of an array with as many vessels or more in every stage; those that can\n"
         "still reach the listed ranks are computed as \"Calculation\" does, and each one\n"
         "within its limits is checked at the coldest temperature with the lowest fouling\n"
         "factor and at the warmest with the highest (5 and 35 C, the design's fouling\n"
         "factor and 0.85 of it, or those of --cases). Every array falls in a tier: a, within "
         "every\n"
         "limit at the design point and both corners; b, corners not computed; c, a corner\n"
         "fails; d, a limit broken at the design point; e, abnormal or an error. The list\n"
         "is ranked by tier, then by --rank; the listed ranks are exactly those of\n"
         "computing every array. Every array outside tier a says why; the warnings every\n"
         "array shares (solubility: changed by the pre-treatment or the recovery) are told\n"
         "once. When no array ends normally the reason is printed, exit status 2.\n"
         "--json prints {\"file\", \"enumerated\", \"evaluated\", \"prefiltered\", "
         "\"passedOver\",\n"
         "\"passedOverOnACorner\" (of those, passed over on a corner computed in full),\n"
         "\"seconds\", \"rankBy\", \"designPointOnly\", \"designFluxGfd\", \"fluxWindow\",\n"
         "\"corners\", \"tiers\", \"sharedWarnings\": [{\"text\", \"changedBy\"}], \"notes\",\n"
         "\"mixedModels\", \"nothingFound\", \"candidates\": [{\"rank\", \"tier\", \"stages\": "
         "[{\"vessels\",\n"
         "\"elementsPerVessel\", \"model\"}], \"status\", \"message\", \"feedPressurePsi\",\n"
         "\"systemFeedPressurePsi\", \"permeateTds\", \"powerKw\", \"specificEnergyKwhM3\",\n"
         "\"lcowPerM3\", \"elements\", \"meanFluxGfd\", \"warnings\", \"why\": [{\"limit\", "
         "\"stage\",\n"
         "\"value\", \"limitValue\", \"unit\", \"corner\"}], \"withinLimits\", \"robust\":\n"
         "[{\"temperature\", \"foulingFactor\", \"withinLimits\", \"status\", \"message\",\n"
         "\"feedPressurePsi\", \"systemFeedPressurePsi\", \"permeateTds\", \"why\"}] or null}]};\n"
         "the text lists \"Feed pressure (system) (psi)\", the pressure the design page\n"
         "shows once the array is applied, and \"Feed pressure (stage 1) (psi)\". A\n"
         "two-pass project is refused (exit status 2). With --optimise:"},
    {.name = "--top",
     .value = "a value",
     .apply = readTop,
     .optimiseOnly = true,
     .valueName = "N",
     .help = "list the N best arrays (default 20)"},
    {.name = "--all",
     .apply = setEveryArray,
     .optimiseOnly = true,
     .help = "compute every array in full, none passed over on an estimate"},
    {.name = "--models",
     .value = "a value",
     .apply = readModels,
     .optimiseOnly = true,
     .valueName = "A,B,...",
     .help = "search these models only (4-inch ones and user elements\n"
             "included when named)"},
    {.name = "--stages",
     .value = "a value",
     .apply = readStages,
     .optimiseOnly = true,
     .valueName = "L-H",
     .help = "stage counts (default 1-3, at most 4)"},
    {.name = "--elements",
     .value = "a value",
     .apply = readElements,
     .optimiseOnly = true,
     .valueName = "L-H",
     .help = "elements per vessel (default 4-8)"},
    {.name = "--taper",
     .value = "a value",
     .apply = readTaper,
     .optimiseOnly = true,
     .valueName = "L-H",
     .help = "vessels of a stage over those of the next (default 1.2-3)"},
    {.name = "--flux-window",
     .value = "a value",
     .apply = readFluxWindow,
     .optimiseOnly = true,
     .valueName = "L-H",
     .help = "the mean flux over the design flux (default 0.8-1.1; 0.5-1.1 for a feed\n"
             "above 3000 mg/L or seawater)"},
    {.name = "--mixed-models",
     .value = "a value",
     .apply = readMixedModels,
     .optimiseOnly = true,
     .valueName = "N",
     .help = "also search arrays whose stages take their own models among N\n"
             "(2 to 4): the model of rank 1, then those whose arrays within the\n"
             "limits at the design point rank best by --rank, whatever their\n"
             "corners (a lower-flux lead stage, a cheaper tail; default: one\n"
             "model in every stage)"},
    {.name = "--design-flux",
     .value = "a value",
     .apply = readDesignFlux,
     .optimiseOnly = true,
     .valueName = "GFD",
     .help = "the design flux instead of the water type's usual one"},
    {.name = "--rank",
     .value = "a value",
     .apply = readRankKey,
     .optimiseOnly = true,
     .valueName = "KEY",
     .help = "cost (default: the levelised cost of water), energy, tds or\n"
             "elements"},
    {.name = "--rank-worst", .apply = refuseRankWorst, .optimiseOnly = true},
    {.name = "--design-point",
     .apply = setDesignPoint,
     .optimiseOnly = true,
     .help = "rank at the design point only; the corners do not move the ranks"},
    {.name = "--robust",
     .value = "a value",
     .apply = readRobust,
     .optimiseOnly = true,
     .valueName = "N",
     .help = "with --design-point: check the N best at the corners (default 10)"},
    {.name = "--max-permeate-tds",
     .value = "a value",
     .apply = readMaxTds,
     .optimiseOnly = true,
     .valueName = "X",
     .help = "arrays above X mg/L rank with those that break a limit"},
    {.name = "--threads",
     .value = "a value",
     .apply = readThreads,
     .optimiseOnly = true,
     .valueName = "N",
     .help = "compute on N threads, 1 to 256 (default: one per core)"},
    {.name = "--max-arrays",
     .value = "a value",
     .apply = readMaxArrays,
     .optimiseOnly = true,
     .valueName = "N",
     .help = "refuse a search of more than N arrays before it starts\n"
             "(default 5000000; at most 50000000)"},
    {.name = "--write-best",
     .value = "a value",
     .apply = setWriteBest,
     .optimiseOnly = true,
     .valueName = "FILE",
     .help = "save the best array as a project file when it is in tier a\n"
             "(else nothing is written: exit status 5): a project document\n"
             "when FILE ends in \".hdpx\", else a 118-line file (a FILE\n"
             "without \".hdp\" gets it, and standard error names the file\n"
             "written)"},
    {.name = "--help", .alias = "-h", .answer = usageText, .help = "show this text"},
    {.name = "--version", .answer = versionText, .help = "print the program's version"},
};

/// One option's help: its name and value, then its text from `column` on (on the next line
/// when the name leaves no room), each further line indented to the column.
std::string optionHelp(const OptionRow &row, std::size_t indent, std::size_t column) {
    std::string name = std::string(indent, ' ') + std::string(row.name);
    if (!row.valueName.empty())
        name += " " + std::string(row.valueName);
    std::string out = name.size() + 2 <= column ? name + std::string(column - name.size(), ' ')
                                                : name + "\n" + std::string(column, ' ');
    for (const char c : row.help) {
        out += c;
        if (c == '\n')
            out += std::string(column, ' ');
    }
    return out + "\n";
}

const OptionRow *findRow(const std::string &argument) {
    const auto row =
        std::find_if(std::begin(kOptionRows), std::end(kOptionRows), [&](const OptionRow &r) {
            return argument == r.name || (!r.alias.empty() && argument == r.alias);
        });
    return row == std::end(kOptionRows) ? nullptr : row;
}

CliRefusal refusal(const std::string &message, bool withUsage) {
    return {"haldren-calc: " + message + "\n" + (withUsage ? usageText() : "")};
}

/// What the options ask as a whole: a datasheet to fit alone, else a project at least, and the
/// optimiser's options only with it, on one project and without exports.
/// Why `name`, given to `option` as a file or folder to write, cannot be written, or nothing: an
/// empty name, or a device (/dev/full, a pipe) where a file belongs.
Refusal outputNameRefusal(const std::string &option, const std::string &name) {
    if (name.empty())
        return option + " needs a file name, not an empty one";
    std::error_code ec;
    const auto type = std::filesystem::status(name, ec).type();
    if (!ec &&
        (type == std::filesystem::file_type::character ||
         type == std::filesystem::file_type::block || type == std::filesystem::file_type::fifo ||
         type == std::filesystem::file_type::socket))
        return option + " " + name + ": is a device, not a file";
    return std::nullopt;
}

/// Whether `name` stands for a folder the files go into: it ends in a separator or is one.
bool namesAFolder(const std::string &name) {
    std::error_code ec;
    return name.back() == '/' || name.back() == '\\' || std::filesystem::is_directory(name, ec);
}

/// Checks every name the run will write before any work: none empty, none a device, and no
/// two files named alike (the CSV folder and a folder a report goes into excepted).
Refusal outputNamesRefusal(const CliOptions &o) {
    struct Named {
        std::string option, name;
        bool file;
    };
    std::vector<Named> named;
    for (const ExportRequest &e : o.exports)
        named.push_back({e.option, e.pattern, e.format.has_value()});
    if (o.saveAs)
        named.push_back({"--save-as", *o.saveAs, true});
    if (o.optimiseRequest.writeBest)
        named.push_back({"--write-best", *o.optimiseRequest.writeBest, true});
    for (std::size_t i = 0; i < named.size(); ++i) {
        if (auto why = outputNameRefusal(named[i].option, named[i].name))
            return why;
        if (!named[i].file || namesAFolder(named[i].name))
            continue;
        const auto path = std::filesystem::path(named[i].name).lexically_normal();
        for (std::size_t j = 0; j < i; ++j)
            if (named[j].file && std::filesystem::path(named[j].name).lexically_normal() == path)
                return named[j].option + " " + named[j].name + " and " + named[i].option + " " +
                       named[i].name + " name the same file";
    }
    return std::nullopt;
}

ParsedArguments checked(CliOptions options) {
    if (options.fitElement) {
        if (!options.files.empty() || options.optimise || !options.optimiseOnly.empty() ||
            !options.exports.empty() || options.cases || options.costs || options.profiles ||
            options.scalingChart)
            return refusal("--fit-element takes no project; only --user-elements, --data and "
                           "--json go with it",
                           false);
        return options;
    }
    if (options.files.empty())
        return CliRefusal{usageText()};
    if (!options.optimise && !options.optimiseOnly.empty())
        return refusal(options.optimiseOnly.front() + " needs --optimise", false);
    if (options.saveAs && (options.files.size() != 1 || options.optimise))
        return refusal("--save-as takes one project and no --optimise", false);
    if (options.optimise && (options.files.size() != 1 || !options.exports.empty()))
        return refusal("--optimise takes one project and no report or CSV export", false);
    if (options.optimiseRequest.robustGiven && !options.optimiseRequest.options.designPointOnly)
        return refusal("--robust applies with --design-point only: ranked by tier, every array "
                       "that can reach the listed ranks is checked at both corners",
                       false);
    if (const auto why = outputNamesRefusal(options))
        return refusal(printableText(*why), false);
    return options;
}

} // namespace

std::string usageText() {
    // The options in the order of their rows; the optimiser's own under --optimise.
    constexpr std::size_t kColumn = 15;
    constexpr std::size_t kOptimiserColumn = 26;
    std::string options;
    for (const OptionRow &row : kOptionRows)
        if (!row.help.empty() && !row.optimiseOnly) {
            options += optionHelp(row, 2, kColumn);
            if (row.name == "--optimise")
                for (const OptionRow &own : kOptionRows)
                    if (!own.help.empty() && own.optimiseOnly)
                        options += optionHelp(own, 4, kOptimiserColumn);
        }
    return kUsageHead + options + kUsageTail;
}

std::vector<OptionSummary> optionSummaries() {
    std::vector<OptionSummary> out;
    for (const OptionRow &row : kOptionRows)
        out.push_back({row.name, row.valueName, !row.help.empty()});
    return out;
}

ParsedArguments parseArguments(const std::vector<std::string> &args) {
    CliOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        const OptionRow *row = findRow(a);
        if (!row) {
            // A lone "-" is a file name.
            if (a.size() > 1 && a[0] == '-')
                return refusal("unknown option " + printableText(a), true);
            options.files.push_back(a);
            continue;
        }
        if (row->answer)
            return CliAnswer{row->answer()};
        std::string value;
        if (!row->value.empty()) {
            if (++i == args.size())
                return refusal(a + " needs " + std::string(row->value), true);
            value = args[i];
        }
        if (const auto why = row->apply(options, a, value))
            return refusal(printableText(*why), row->usageAfterRefusal);
        if (row->optimiseOnly)
            options.optimiseOnly.push_back(a);
    }
    orderCostSettings(options);
    return checked(std::move(options));
}

CostInputs CliOptions::costInputsFor(const Project &project) const {
    CostInputs inputs = costInputsOf(project);
    for (const CostSettingBy &s : costSettings)
        (void)setCostInput(inputs, s.setting.key, s.setting.text, s.setBy);
    return inputs;
}

} // namespace haldren
