#include "ui/report_preview.hpp"

namespace haldren::ui {

void showReportPreview(const ReportData &, QWidget *) {}

} // namespace haldren::ui
