#include "cli/cli.hpp"
#include "cli/standard_output.hpp"
#include "report/report_export.hpp"

#include <QtGlobal>
#include <iostream>

namespace {

// The command line's own messages are its output; of Qt's, only errors are passed on.
void qtMessages(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << message.toStdString() << '\n';
}

} // namespace

// haldren-report: haldren-calc's options with the report exports drawn by Qt Gui. haldren-calc
// hands it every run that writes a report; run by itself it does what haldren-calc does.
int main(int argc, char **argv) {
    // The report is drawn without a window: with no display given, Qt's offscreen platform
    // serves. The application object itself is created only when a report is exported.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(qtMessages);
    haldren::reportBrokenPipes();
    haldren::report::FileReportExporter exporter;
    const int status = haldren::runCli(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                       std::cerr, &exporter);
    return haldren::finishOutput("haldren-calc", status, haldren::kExitExportFailed);
}
