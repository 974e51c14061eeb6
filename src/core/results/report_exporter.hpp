#pragma once

#include "results/report_data.hpp"

#include <string>

namespace haldren {

/// The files the report can be exported to.
enum class ReportFormat { Pdf, Html, Jpeg };

/// What became of an export.
struct ExportOutcome {
    std::string error;   ///< why nothing was written; empty when the export was written
    std::string warning; ///< after a written export: files beside it from an earlier one
};

/// Writes the printed report of one calculation to a file. The command line reaches the report
/// through this interface, so it needs no window code of its own.
class ReportExporter {
public:
    virtual ~ReportExporter() = default;
    /// Writes `report` as `format` to `path` (JPEG: one file per page, `path` without its
    /// extension + "-1.jpg", "-2.jpg", ...). The warning names the files of an earlier export
    /// of the same name that this one did not replace (JPEG pages beyond the report's).
    virtual ExportOutcome exportReport(const ReportData &report, ReportFormat format,
                                       const std::string &path) = 0;
};

} // namespace haldren
