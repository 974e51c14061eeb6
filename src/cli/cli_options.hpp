#pragma once

#include "costs/cost_json.hpp"
#include "design/catalogue.hpp"
#include "design/membrane_catalogue.hpp"
#include "optimise/optimise.hpp"
#include "project/operating_cases.hpp"
#include "results/report_exporter.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace haldren {

/// An export asked for on the command line: a report's format and the FILE given, or the CSV
/// tables and their DIR.
struct ExportRequest {
    std::optional<ReportFormat> format; ///< none: the CSV tables
    std::string option;
    std::string extension; ///< a report's file extension; "" for the CSV folder
    std::string pattern;
};

/// What --optimise was given.
struct OptimiseRequest {
    OptimiseOptions options;
    std::size_t top = 20;
    bool everyArray = false;  ///< every array computed in full
    bool robustGiven = false; ///< --robust, which only --design-point takes
    std::optional<std::string> writeBest;
};

/// One cost input given on the command line, and who set it: a cost file's name or the user.
struct CostSettingBy {
    CostSetting setting;
    std::string setBy;
};

/// What the arguments of the command line ask for.
struct CliOptions {
    bool json = false;
    std::filesystem::path dataFolder = defaultDataFolder();
    std::vector<std::string> files; ///< the projects, in the order given
    std::vector<ExportRequest> exports;
    std::optional<CaseSpec> cases;
    bool profiles = false;
    /// --costs: the cost table in the text, "costs" in JSON, costs.csv with --csv.
    bool costs = false;
    /// The cost inputs of every --costs-file, in order, each noted as set by its file's name;
    /// then every --cost, noted as set by the user. They are set over each project's own.
    std::vector<CostSettingBy> costSettings;
    /// --save-as: the file the one project is written to, in the format its name says.
    std::optional<std::string> saveAs;
    bool scalingChart = false;
    bool optimise = false;
    std::vector<std::string> optimiseOnly; ///< the options given that only --optimise takes
    OptimiseRequest optimiseRequest;
    /// --user-elements: the user elements the models are looked up in; empty: the user's.
    std::filesystem::path userElementsFile;
    /// The models every look-up of this run reads: the data folder's catalogue and the user
    /// elements of --user-elements, else the user's own.
    /// The cost inputs `project` is priced with: its own (`costInputsOf`) with every cost file
    /// and --cost set over them.
    CostInputs costInputsFor(const Project &project) const;
    bool costInputsGiven() const { return !costSettings.empty(); }
    Catalogue catalogue() const {
        return {dataFolder,
                userElementsFile.empty() ? defaultUserElementsFile() : userElementsFile};
    }
    /// --fit-element: the datasheet's KEY=VALUE list, fitted instead of any calculation.
    std::optional<std::string> fitElement;
};

/// A text printed on standard output instead of any calculation (--help, --version); the exit
/// status is 0.
struct CliAnswer {
    std::string text;
};

/// Arguments the command line refuses: the message for standard error, the usage text after
/// it where it belongs; the exit status is 2.
struct CliRefusal {
    std::string message;
};

using ParsedArguments = std::variant<CliOptions, CliAnswer, CliRefusal>;

/// Reads the arguments (the program name excluded) in order: the first one refused, --help or
/// --version ends the reading.
ParsedArguments parseArguments(const std::vector<std::string> &args);

/// What --help prints, and what follows a refused argument: the synopsis, each option's help
/// from its row of the option table (the optimiser's own under --optimise), then the export
/// names, CSV files and exit statuses.
std::string usageText();

/// One row of the option table as the help and the tests see it.
struct OptionSummary {
    std::string_view name;      ///< "--pdf"
    std::string_view valueName; ///< "FILE"; empty for an option without a value
    bool documented = false;    ///< the help lists it
};
/// Every option the command line takes, in the order of its table.
std::vector<OptionSummary> optionSummaries();

} // namespace haldren
