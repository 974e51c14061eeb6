// The printed report of the brackish example: laid out from its result tables, and laid out and
// written as PDF (fonts embedded), as the preview's export and `haldren-calc --pdf` do.
#include "project/project.hpp"
#include "report/report_export.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace haldren;

namespace {

const std::filesystem::path kSource(HALDREN_SOURCE_DIR);

ReportData brackishReport() {
    const auto c = openAndCalculate(kSource / "examples" / "brackish-2to1.hdp",
                                    Catalogue(kSource / "data" / "dat"));
    if (!c)
        throw std::runtime_error(c.error().message);
    return reportData(c->project, c->calculation);
}

void BM_reportLayoutBrackish(benchmark::State &state) {
    report::ensureGuiApplication();
    const ReportData data = brackishReport();
    for (auto _ : state) {
        report::ReportDocument report(data);
        benchmark::DoNotOptimize(report.pageCount());
    }
}
BENCHMARK(BM_reportLayoutBrackish)->Unit(benchmark::kMillisecond);

void BM_reportPdfBrackish(benchmark::State &state) {
    report::ensureGuiApplication();
    const ReportData data = brackishReport();
    const auto path = std::filesystem::temp_directory_path() / "haldren-report-bench.pdf";
    for (auto _ : state) {
        const QString error =
            report::exportPdf(report::ReportDocument(data), QString::fromStdString(path.string()));
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_reportPdfBrackish)->Unit(benchmark::kMillisecond);

} // namespace
