#pragma once

#include "results/report_data.hpp"

#include <string>

namespace haldren {

/// The files the report can be exported to.
enum class ReportFormat { Pdf, Html, Jpeg };

/// Writes the printed report of one calculation to a file. The command line reaches the report
/// through this interface, so it needs no window code of its own.
class ReportExporter {
public:
    virtual ~ReportExporter() = default;
    /// Writes `report` as `format` to `path` (JPEG: one file per page, `path` without its
    /// extension + "-1.jpg", "-2.jpg", ...). Returns an empty text on success, else the message.
    virtual std::string exportReport(const ReportData &report, ReportFormat format,
                                     const std::string &path) = 0;
};

} // namespace haldren
