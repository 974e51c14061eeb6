// From a click on "Calculation" to the report preview painted on screen, for the brackish
// example on Qt's offscreen platform: in a window just made (its first calculation), and
// again in the same window. The very first preview of the process, which also pays for what Qt
// loads once (fonts, styles), is reported as the counter `process_first_ms`.
#include "ui/main_window.hpp"
#include "ui/notifier.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

using namespace haldren;
using namespace haldren::ui;

namespace {

const std::filesystem::path kSource(HALDREN_SOURCE_DIR);

/// The widget application every benchmark of the window needs, made before any benchmark
/// runs so no other one makes a plain Gui application first.
QApplication &widgetApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "haldren_window_bench";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}
[[maybe_unused]] const bool kApplicationMade = (widgetApplication(), true);

/// Stops the clock when the preview's page has been painted, then closes the preview.
class PaintWatch : public QObject {
public:
    QElapsedTimer clock;
    qint64 paintedNs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && paintedNs < 0 &&
            watched->objectName() == QLatin1String("pageView")) {
            paintedNs = clock.nsecsElapsed();
            if (QWidget *preview = QApplication::activeModalWidget())
                QTimer::singleShot(0, preview, [preview] { preview->close(); });
        }
        return false;
    }
};

struct Window {
    RecordingNotifier notifier;
    StandardProjectFileDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    QPushButton *calculation = nullptr;

    Window() {
        window =
            std::make_unique<MainWindow>(notifier, dialogs, Catalogue(kSource / "data" / "dat"));
        window->show();
        window->openProject(
            QString::fromStdString((kSource / "examples" / "brackish-2to1.hdp").string()));
        window->showPage(Page::DesignSystem);
        QApplication::processEvents();
        calculation = window->findChild<QPushButton *>("Button5");
    }
    /// Seconds from the click to the preview's page painted; negative when nothing painted.
    double clickToPreview() {
        PaintWatch watch;
        qApp->installEventFilter(&watch);
        watch.clock.start();
        calculation->click(); // returns when the preview closes
        qApp->removeEventFilter(&watch);
        return watch.paintedNs < 0 ? -1 : watch.paintedNs / 1e9;
    }
};

double &processFirst() {
    static double seconds = -1;
    return seconds;
}

void record(benchmark::State &state, double seconds) {
    if (seconds < 0) {
        state.SkipWithError("the preview was not painted");
        return;
    }
    if (processFirst() < 0)
        processFirst() = seconds;
    state.SetIterationTime(seconds);
}

void BM_previewFirstInWindow(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        Window w;
        state.ResumeTiming();
        record(state, w.clickToPreview());
    }
    state.counters["process_first_ms"] = processFirst() * 1e3;
}
BENCHMARK(BM_previewFirstInWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_previewRepeated(benchmark::State &state) {
    Window w;
    if (const double first = w.clickToPreview(); processFirst() < 0)
        processFirst() = first;
    for (auto _ : state)
        record(state, w.clickToPreview());
    state.counters["process_first_ms"] = processFirst() * 1e3;
}
BENCHMARK(BM_previewRepeated)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
