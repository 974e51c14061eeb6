#pragma once

#include "results/report_data.hpp"
#include "results/result_tables.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace haldren {

/// Rows of text cells, the first row first.
using CsvRows = std::vector<std::vector<std::string>>;

/// A set of rows to write besides the result tables (the scaling grid), under its key.
struct NamedRows {
    std::string key;
    CsvRows rows;
};

/// One CSV file: its name without a folder, and its bytes.
struct CsvFile {
    std::string name;
    std::string bytes;
};

/// `rows` as RFC 4180 CSV text: UTF-8 without a byte order mark (a byte sequence that is not
/// UTF-8 becomes U+FFFD, as in the JSON output), every record ended by CR LF. A field holding a
/// comma, a quote, a CR or an LF is quoted, its quotes doubled. A record of one empty field is
/// written as "" so that it is not an empty line, which many readers skip.
std::string csvText(const CsvRows &rows);

/// Every result table and warning list of `tables` as a CSV file named after its JSON key
/// ("systemSummary1.csv"), in the order of the JSON output, a warning list one line per record;
/// then `more`, each as "KEY.csv".
std::vector<CsvFile> tablesToCsv(const ResultTables &tables,
                                 const std::vector<NamedRows> &more = {});

/// The CSV files of a report: its tables, and the scaling grid as "scaling.csv" when the
/// project names its solutes (the JSON output's "scaling"), and the concentrate at the design's
/// recovery as "scalingAtDesignRecovery.csv" where it differs from the scaling page's.
std::vector<CsvFile> reportCsv(const ReportData &report);

/// The warning for the files in `folder` that are named as a report's CSV files can be but are
/// not among `files` (the pass-2 tables and "scaling.csv" of an earlier export of another
/// design), each shown as `folder` / its name; empty when there are none. A file whose
/// presence the system cannot tell is not named.
std::string earlierCsvWarning(const std::filesystem::path &folder,
                              const std::vector<CsvFile> &files);

} // namespace haldren
