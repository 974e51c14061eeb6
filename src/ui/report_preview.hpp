#pragma once

#include "results/report_data.hpp"

class QWidget;

namespace haldren::ui {

/// Prepares the report of the last calculation anew and opens it in the modal preview, from
/// which the user prints it or exports it to PDF, HTML or JPEG.
void showReportPreview(const ReportData &report, QWidget *parent);

} // namespace haldren::ui
