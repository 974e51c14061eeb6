// haldren-calc's report exports: --pdf, --html and --jpeg with one project and several, the
// refusals, exports that fail, paths the system cannot reach for every output, the project's
// own letters in every output, and the installed program drawing without a display.
#include "../failing_writes.hpp"
#include "../support/shut_folder.hpp"
#include "../support/source_paths.hpp"
#include "cli/cli.hpp"
#include "common/text_encoding.hpp"
#include "common/text_file.hpp"
#include "report/report_export.hpp"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

using namespace haldren;

namespace {

using haldren::testing::exampleFile;
using haldren::testing::kCatalogue;
using haldren::testing::kDataFolder;

// Both example paths are turned into plain strings once, before any test runs. Every row then
// passes the same text that the program repeats in its file names and messages.
const std::string kBrackish = exampleFile("brackish-2to1.hdp").string();
const std::string kTwoPass = exampleFile("two-pass-recycle.hdp").string();

// The result of one in-process command-line run: the exit status and everything written to
// standard output and to standard error, kept apart so tests can check each stream on its own.
struct Run {
    int status;
    std::string out;
    std::string err;
};

// Puts "--data" and the test data folder in front of every argument list, so each run reads the
// same catalogue. The list is taken by value because it is changed here. The exporter may be null,
// and the refusal and text-listing checks rely on that.
Run run(std::vector<std::string> args, ReportExporter *exporter) {
    args.insert(args.begin(), {"--data", kDataFolder.string()});
    std::ostringstream out, err;
    const int status = runCli(args, out, err, exporter);
    return {status, out.str(), err.str()};
}

// Lists every regular file under the folder, subfolders included, as paths relative to it, such as
// "out/r.pdf". Folders themselves are not listed. Sorting makes comparisons independent of the
// order the directory is walked in.
QStringList filesIn(const QTemporaryDir &dir) {
    QStringList files;
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir.path()).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Looks only at the first eight bytes. A file that cannot be opened, or that is shorter or starts
// with another version's header, gives false.
bool isPdf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(8) == "%PDF-1.6";
}

// Takes a byte-for-byte snapshot of every file, keyed by relative path. A file that cannot be
// opened is left out of the map.
std::map<QString, QByteArray> contentsOf(const QTemporaryDir &dir) {
    std::map<QString, QByteArray> files;
    for (const QString &name : filesIn(dir)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files[name] = f.readAll();
    }
    return files;
}

/// A copy of the brackish example in `dir` whose first line (the project name) is `name`, as
/// bytes.
std::string withProjectName(const QTemporaryDir &dir, const QByteArray &name) {
    // The copy is always named named.hdp inside the test's folder, so the PDF and HTML exports can
    // sit beside it.
    const std::string path = dir.filePath(QStringLiteral("named.hdp")).toStdString();
    std::ifstream in(kBrackish, std::ios::binary);
    std::string first, rest;
    // Reading up to the first newline drops the stored name line, including any carriage return
    // before the newline. Everything after it is copied as raw bytes, so only the name changes.
    std::getline(in, first);
    rest.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The name is written as raw bytes with no conversion, so Windows-1252 bytes reach the project
    // file unchanged. The temporary stream is flushed and closed at the end of this statement,
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << name.toStdString() << "\r\n" << rest;
    return path;
}

QString pdfText(const QString &pdf) {
    QProcess process;
    // pdftotext writes to standard output when the output file is "-". -raw keeps the text in
    // content-stream order.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    // A timeout after 60 seconds, or a non-zero exit, stops the whole test program through qFatal
    // instead of failing one row.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("pdftotext failed");
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class ReportCliTest : public QObject {
    Q_OBJECT
private slots:
    void exportsWriteTheNamedFiles_data();
    void exportsWriteTheNamedFiles();
    void refusals_data();
    void refusals();
    void abnormalRunIsNotExported();
    void failedExportExitsWithTheReason_data();
    void failedExportExitsWithTheReason();
    void earlierJpegPagesAreNamedAndLeft_data();
    void earlierJpegPagesAreNamedAndLeft();
    void unreachablePathsAreNamedWithTheReason_data();
    void unreachablePathsAreNamedWithTheReason();
    void projectNameLettersReachEveryOutput_data();
    void projectNameLettersReachEveryOutput();
    void programDrawsWithoutADisplay();
};

// Arguments use DIR for the temporary folder; the files expected there, sorted.
void ReportCliTest::exportsWriteTheNamedFiles_data() {
    // Each argument is matched as text against "DIR", so a project path that contained those
    // letters would be changed too.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");
    const QString b = QString::fromStdString(kBrackish);
    const QString t = QString::fromStdString(kTwoPass);
    // One output name can give several files. "r.jpg" becomes the pages r-1.jpg and r-2.jpg, and
    // the HTML page brings r-header.png beside it.
    QTest::newRow("one project, every format")
        << QStringList{"--pdf", "DIR/r.pdf", "--html", "DIR/r.html", "--jpeg", "DIR/r.jpg", b}
        << QStringList{"r-1.jpg", "r-2.jpg", "r-header.png", "r.html", "r.pdf"};
    // 246 'p' characters plus ".pdf" make the 250-byte name the row title promises.
    const QString longest = QString(246, QLatin1Char('p')) + QStringLiteral(".pdf");
    QTest::newRow("a 250-byte name")
        << QStringList{"--pdf", "DIR/" + longest, b} << QStringList{longest};
    // {name} becomes each project's file name without ".hdp". The missing "out" folder is created.
    QTest::newRow("several projects, {name}")
        << QStringList{"--pdf", "DIR/out/{name}-report.pdf", b, t}
        << QStringList{"out/brackish-2to1-report.pdf", "out/two-pass-recycle-report.pdf"};
    // Both targets are folders, one that already exists and one named with a trailing slash that
    // does not exist yet. Each project's files are named after the project, and the two-pass
    // example gives four JPEG pages where the brackish one gives two.
    QTest::newRow("several projects, a folder")
        << QStringList{"--jpeg", "DIR", "--pdf", "DIR/new/", b, t}
        << QStringList{"brackish-2to1-1.jpg",    "brackish-2to1-2.jpg",
                       "new/brackish-2to1.pdf",  "new/two-pass-recycle.pdf",
                       "two-pass-recycle-1.jpg", "two-pass-recycle-2.jpg",
                       "two-pass-recycle-3.jpg", "two-pass-recycle-4.jpg"};
}

void ReportCliTest::exportsWriteTheNamedFiles() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    std::vector<std::string> args;
    for (const QString &a : arguments)
        args.push_back(QString(a).replace(QStringLiteral("DIR"), dir.path()).toStdString());
    report::FileReportExporter exporter;
    const Run r = run(args, &exporter);
    QCOMPARE(r.status, kExitOk);
    QVERIFY2(r.err.empty(), r.err.c_str());
    // Exporting does not replace the text tables on standard output.
    QVERIFY(r.out.find("System Summary -- Pass 1") != std::string::npos); // tables still printed
    QCOMPARE(filesIn(dir), files);
    for (const QString &file : files) {
        const QString path = dir.filePath(file);
        // Only PDFs and JPEGs are checked by content. The HTML page and its PNG header are checked
        // only by name, through the file list above.
        if (file.endsWith(QStringLiteral(".pdf")))
            QVERIFY2(isPdf(path), qPrintable(file));
        else if (file.endsWith(QStringLiteral(".jpg")))
            QCOMPARE(QImageReader(path).format(), QByteArray("jpeg"));
    }
}

void ReportCliTest::refusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withExporter");
    QTest::addColumn<QString>("message");
    const QString b = QString::fromStdString(kBrackish);
    const QString t = QString::fromStdString(kTwoPass);
    // Several projects cannot share one plain file name. The message names the two forms that
    // work.
    QTest::newRow("several projects, one file")
        << QStringList{"--pdf", "DIR/r.pdf", b, t} << true
        << "with several projects, --pdf needs a FILE containing {name} or a folder";
    QTest::newRow("no file after the option")
        << QStringList{b, "--html"} << true << "--html needs a file";
    // The --csv output comes before the refused --jpeg in the arguments. The empty output and
    // empty folder checks below show that the refusal comes before anything is written.
    QTest::newRow("no exporter")
        << QStringList{b, "--csv", "DIR/csv", "--jpeg", "DIR/r.jpg"} << false
        << "--jpeg is written by the program haldren-report, which is not installed: install "
           "the package of that name";
}

void ReportCliTest::refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, withExporter);
    QFETCH(QString, message);
    QTemporaryDir dir;
    std::vector<std::string> args;
    for (const QString &a : arguments)
        args.push_back(QString(a).replace(QStringLiteral("DIR"), dir.path()).toStdString());
    report::FileReportExporter exporter;
    // Rows without an exporter pass null, as an installation without the report program would.
    const Run r = run(args, withExporter ? &exporter : nullptr);
    QCOMPARE(r.status, kExitInvalidInput);
    QVERIFY2(QString::fromStdString(r.err).contains(message), r.err.c_str());
    QVERIFY(r.out.empty());
    // Nothing at all is written when a refusal happens, not even a folder.
    QVERIFY(filesIn(dir).isEmpty());
}

void ReportCliTest::abnormalRunIsNotExported() {
    QTemporaryDir dir;
    // value() assumes the example file reads successfully. The lines are counted from zero.
    auto lines = readTextLines(kBrackish).value().lines;
    lines[98] = "99"; // pass-1 recovery no element can give
    lines[99] = "79.2";
    const std::string abnormal = dir.filePath(QStringLiteral("abnormal.hdp")).toStdString();
    {
        std::ofstream o(abnormal, std::ios::binary);
        // The lines are written back with CRLF endings, the same line ending that withProjectName
        // writes.
        for (const auto &l : lines)
            o << l << "\r\n";
    }
    report::FileReportExporter exporter;
    const std::string pattern = dir.filePath(QStringLiteral("{name}.pdf")).toStdString();
    const Run r = run({"--pdf", pattern, abnormal, kBrackish}, &exporter);
    // The abnormal project sets the exit status and gets no report. The normal brackish project
    // that follows still gets its PDF, so the folder holds only the two files listed.
    QCOMPARE(r.status, kExitAbnormalPermeate);
    QCOMPARE(filesIn(dir), (QStringList{"abnormal.hdp", "brackish-2to1.pdf"}));

    // A report that cannot be written gives its own status; the other projects still run.
    const Run failed =
        run({"--pdf", dir.filePath("abnormal.hdp/{name}.pdf").toStdString(), kBrackish, kTwoPass},
            &exporter);
    QCOMPARE(failed.status, kExitExportFailed);
    QVERIFY2(failed.err.find("brackish-2to1.pdf") != std::string::npos, failed.err.c_str());
    // "Pass 2" shows that the second project was still computed and printed after the first export
    // failed.
    QVERIFY(failed.out.find("Pass 2") != std::string::npos);
}

void ReportCliTest::failedExportExitsWithTheReason_data() {
    using Step = test_support::WriteFault::Step;
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("target");
    // The fault step is stored as an int in the table and cast back to the enum when the fault is
    // armed.
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("bytesBefore");
    QTest::addColumn<int>("renameCall");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("reason");
    // The first write fails on r-header.png, not on r.html, so the header image is written before
    // the page.
    QTest::newRow("html, disk full") << "--html"
                                     << "r.html" << int(Step::Write) << 0 << 1 << "r-header.png"
                                     << "No space left on device";
    // The second rename is the one that fails, and it names r.html, so the header is renamed
    // before the page.
    QTest::newRow("html, page not renamed") << "--html"
                                            << "r.html" << int(Step::Rename) << 0 << 2 << "r.html"
                                            << "Input/output error";
    // bytesBefore lets 5000 bytes through before the write fails, so the failure lands part-way
    // through a file.
    QTest::newRow("pdf, disk full half-way") << "--pdf"
                                             << "r.pdf" << int(Step::Write) << 5000 << 1 << "r.pdf"
                                             << "No space left on device";
    QTest::newRow("jpeg, disk full half-way")
        << "--jpeg"
        << "r.jpg" << int(Step::Write) << 5000 << 1 << "r-1.jpg"
        << "No space left on device";
}

// Exporting over an earlier report onto a full disk: the status says the report was not
// written, the message says why, and the earlier report is still there byte for byte.
void ReportCliTest::failedExportExitsWithTheReason() {
    QFETCH(QString, option);
    QFETCH(QString, target);
    QFETCH(int, step);
    QFETCH(int, bytesBefore);
    QFETCH(int, renameCall);
    QFETCH(QString, failing);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const std::string path = dir.filePath(target).toStdString();
    report::FileReportExporter exporter;
    // The first run writes a good report from the brackish project. The second run, under the
    // fault, tries to write the two-pass project over it.
    QCOMPARE(run({option.toStdString(), path, kBrackish}, &exporter).status, kExitOk);
    const auto before = contentsOf(dir);
    QVERIFY(!before.empty());

    test_support::WriteFault fault;
    fault.step = static_cast<test_support::WriteFault::Step>(step);
    // Rename faults report EIO and write faults report ENOSPC. These match the reasons in the data
    // rows.
    fault.error = step == int(test_support::WriteFault::Step::Rename) ? EIO : ENOSPC;
    fault.bytesBefore = static_cast<std::size_t>(bytesBefore);
    fault.renameCall = renameCall;
    // The fault is held until the end of the function, so only the second run is affected by it.
    test_support::ScopedWriteFault scoped(fault);
    const Run r = run({option.toStdString(), path, kTwoPass}, &exporter);
    QCOMPARE(r.status, kExitExportFailed);
    const std::string expected =
        "Cannot write " + dir.filePath(failing).toStdString() + ": " + reason.toStdString() + "\n";
    QCOMPARE(QString::fromStdString(r.err), QString::fromStdString(expected));
    QVERIFY(r.out.find("System Summary -- Pass 2") != std::string::npos);
    // The same files with the same bytes, and the same count of entries with hidden ones included,
    // mean that no leftover or partly written file stayed behind.
    QVERIFY(contentsOf(dir) == before);
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        static_cast<int>(before.size()));
}

void ReportCliTest::earlierJpegPagesAreNamedAndLeft_data() {
    QTest::addColumn<QStringList>("before"); // files in the folder before the 2-page export
    QTest::addColumn<QStringList>("named");  // the warning, DIR for the folder
    // The brackish report has two pages. r-1.jpg and r-2.jpg are overwritten without a warning,
    // and the unbroken run from 3 to 8 is named with "...".
    QTest::newRow("pages 3 to 8")
        << QStringList{"r-1.jpg", "r-2.jpg", "r-3.jpg", "r-4.jpg",
                       "r-5.jpg", "r-6.jpg", "r-7.jpg", "r-8.jpg"}
        << QStringList{"DIR/r-3.jpg ... DIR/r-8.jpg are from an earlier export and are not part "
                       "of this one"};
    // When the numbers have a gap, each page is named in a list joined with commas and "and".
    QTest::newRow("a page missing between")
        << QStringList{"r-3.jpg", "r-4.jpg", "r-6.jpg"}
        << QStringList{"DIR/r-3.jpg, DIR/r-4.jpg and DIR/r-6.jpg are from an earlier export and "
                       "are not part of this one"};
    QTest::newRow("one page")
        << QStringList{"r-12.jpg"}
        << QStringList{"DIR/r-12.jpg is from an earlier export and is not part of this one"};
    // Only names of the form r-N.jpg count. A zero, a leading zero, another extension, an extra
    // suffix or another stem is not named, so standard error stays empty.
    QTest::newRow("other names") << QStringList{"r-0.jpg",  "r-03.jpg", "r-3.png",   "r-3-1.jpg",
                                                "rr-3.jpg", "r-x.jpg",  "r-3.jpg.1", "r.jpg"}
                                 << QStringList{};
}

// A JPEG export of fewer pages than an earlier one of the same name names the pages it left,
// by the naming of the pages; it deletes none, and the exit status is that of a written export.
void ReportCliTest::earlierJpegPagesAreNamedAndLeft() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, named);
    QTemporaryDir dir;
    for (const QString &name : before) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // These placeholder files are plain text, not images. They only need to exist.
        file.write("earlier");
    }
    report::FileReportExporter exporter;
    const Run r =
        run({"--jpeg", dir.filePath(QStringLiteral("r.jpg")).toStdString(), kBrackish}, &exporter);
    QCOMPARE(r.status, kExitOk);
    // Each line of standard error must match the expected warning exactly. replaceInStrings
    // changes the fetched list in place.
    QCOMPARE(QString::fromStdString(r.err).split('\n', Qt::SkipEmptyParts),
             named.replaceInStrings(QStringLiteral("DIR"), dir.path()));
    for (const QString &name : before)
        QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
    // Page 2 was overwritten with a real JPEG, while the earlier files above it were all left in
    // place.
    QCOMPARE(QImageReader(dir.filePath(QStringLiteral("r-2.jpg"))).format(), QByteArray("jpeg"));
}

// Every file the command line writes or reads, placed in a folder the system cannot reach
// (PLACE in the arguments): behind a name longer than a name may be, behind a link to itself,
// or inside a folder that may not be entered.
void ReportCliTest::unreachablePathsAreNamedWithTheReason_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("printed"); // what standard output still shows
    const QString b = QString::fromStdString(kBrackish);
    const QString t = QString::fromStdString(kTwoPass);
    const QString tables = QStringLiteral("System Summary -- Pass 1");
    // --write-best with --top 1 runs an optimisation and writes the best project found. Its row
    // expects " computed, " on standard output instead of the tables.
    const std::pair<const char *, QStringList> outputs[] = {
        {"--pdf", {"--pdf", "PLACE/r.pdf", b}},
        {"--html", {"--html", "PLACE/r.html", b}},
        {"--jpeg", {"--jpeg", "PLACE/r.jpg", b}},
        {"--csv", {"--csv", "PLACE/tables", b}},
        {"--pdf, several projects", {"--pdf", "PLACE/reports", b, t}},
        {"--csv, several projects", {"--csv", "PLACE/tables", b, t}},
        {"--write-best",
         {"--optimise", "--models", "EM-115", "--stages", "1-2", "--elements", "5", "--top", "1",
          "--write-best", "PLACE/best.hdp", b}},
    };
    const std::pair<const char *, QStringList> inputs[] = {
        {"project", {"PLACE/plant.hdp"}},
        {"--data", {"--data", "PLACE/dat", b}},
    };
    // Every output and every input is tried in each of the three places. Outputs expect the
    // export-failed status and still printed results. Inputs expect the invalid-input status and
    // an empty expected text, which any output contains.
    for (const char *place : {"long", "loop", "shut"}) {
        for (const auto &[what, arguments] : outputs)
            QTest::addRow("%s, %s", what, place)
                << arguments << QString::fromLatin1(place) << kExitExportFailed
                << (QString::fromLatin1(what) == QStringLiteral("--write-best")
                        ? QStringLiteral(" computed, ")
                        : tables);
        for (const auto &[what, arguments] : inputs)
            QTest::addRow("%s, %s", what, place)
                << arguments << QString::fromLatin1(place) << kExitInvalidInput << QString();
    }
}

// No exception ends the program: each path is named on standard error with the system's
// reason and the status of an output or an input; what was computed is still printed.
void ReportCliTest::unreachablePathsAreNamedWithTheReason() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, place);
    QFETCH(int, status);
    QFETCH(QString, printed);
    QTemporaryDir dir;
    // The "long" place uses a 300-character folder name, so no file under it can be reached.
    const QString folder = dir.filePath(place == "long" ? QString(300, QLatin1Char('n')) : place);
    std::optional<testing::ShutFolder> shut;
    int error = ENAMETOOLONG;
    if (place == "loop") {
        // A relative link named "loop" that points at "loop" resolves to itself.
        QVERIFY(QFile::link(place, folder));
        error = ELOOP;
    } else if (place == "shut") {
        shut.emplace(folder.toStdString());
        // When the folder cannot be shut against entry, the row is skipped instead of failed.
        if (!shut->shut())
            QSKIP("this run may enter any folder");
        error = EACCES;
    }
    std::vector<std::string> args;
    for (const QString &a : arguments)
        args.push_back(QString(a).replace(QStringLiteral("PLACE"), folder).toStdString());
    report::FileReportExporter exporter;
    const Run r = run(args, &exporter);
    QCOMPARE(r.status, status);
    const QStringList lines = QString::fromStdString(r.err).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // The expected reason is the standard library's text for the expected error code. Every line
    // of standard error must name a path inside the folder and end with that text.
    const QString reason = QString::fromStdString(std::generic_category().message(error));
    for (const QString &line : lines)
        QVERIFY2(line.contains(folder + QLatin1Char('/')) && line.endsWith(reason),
                 qPrintable(line));
    QVERIFY2(QString::fromStdString(r.out).contains(printed), r.out.c_str());
}

void ReportCliTest::projectNameLettersReachEveryOutput_data() {
    QTest::addColumn<QByteArray>("line"); // the name line as stored
    QTest::addColumn<QString>("name");    // the name as shown
    QTest::newRow("Windows-1252") << QByteArray("Kl\xE4ranlage M\xFCller")
                                  << QStringLiteral("Kl\u00e4ranlage M\u00fcller");
    // The literal is split after \x80 because a hex escape swallows every hex digit that follows
    // it, and '5' is a hex digit. The 0x80 byte is shown as the euro sign.
    QTest::newRow("Windows-1252 with markup characters")
        << QByteArray("Kl\xE4ranlage <Nord> & S\xF6hne \x80"
                      "5")
        << QStringLiteral("Kl\u00e4ranlage <Nord> & S\u00f6hne \u20ac5");
    QTest::newRow("UTF-8") << QByteArray(
                                  "Kl\xC3\xA4ranlage \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1")
                           << QStringLiteral("Kl\u00e4ranlage \u03a9\u03bc\u03ad\u03b3\u03b1");
}

// A project name read from the file shows its letters in the JSON, the text listing, the PDF
// and the HTML page.
void ReportCliTest::projectNameLettersReachEveryOutput() {
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const std::string project = withProjectName(dir, line);
    const QString pdf = dir.filePath(QStringLiteral("named.pdf"));
    const QString html = dir.filePath(QStringLiteral("named.html"));
    report::FileReportExporter exporter;
    // One run prints the JSON and writes the PDF and the HTML page. The two files are checked
    // after the text listing.
    const Run json = run(
        {"--json", "--pdf", pdf.toStdString(), "--html", html.toStdString(), project}, &exporter);
    QCOMPARE(json.status, kExitOk);
    // The JSON must be valid UTF-8 even when the name was stored in Windows-1252.
    QVERIFY(isValidUtf8(json.out));
    const QString quoted = QStringLiteral("[\"Project Name:\", \"%1\"").arg(name);
    QVERIFY2(QString::fromStdString(json.out).contains(quoted), json.out.c_str());

    // Running without an exporter gives the plain text listing, with two spaces after the label.
    const Run text = run({project}, nullptr);
    QCOMPARE(text.status, kExitOk);
    QVERIFY2(QString::fromStdString(text.out).contains(QStringLiteral("Project Name:  ") + name),
             text.out.c_str());

    // simplified() folds the line breaks and runs of spaces that pdftotext may put inside the
    // name.
    QVERIFY2(pdfText(pdf).simplified().contains(name), qPrintable(pdfText(pdf)));
    QFile page(html);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    QVERIFY(isValidUtf8(bytes.toStdString()));
    // The name must appear escaped inside a table cell, so for example '&' shows up as "&amp;".
    QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("<td>") + name.toHtmlEscaped() +
                                              QStringLiteral("</td>")));
    if (name.contains(QLatin1Char('<')))
        QVERIFY(!QString::fromUtf8(bytes).contains(QStringLiteral("<Nord>")));
}

// The program as installed, started with no display and no platform named.
void ReportCliTest::programDrawsWithoutADisplay() {
    QTemporaryDir dir;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With every display variable and the platform choice removed, drawing the PDF must work
    // without a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(env);
    // The installed program is expected next to the test executable.
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/haldren-calc"),
                  {QStringLiteral("--data"), QString::fromStdString(kDataFolder.string()),
                   QStringLiteral("--pdf"), dir.filePath(QStringLiteral("report.pdf")),
                   QString::fromStdString(kTwoPass)});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), kExitOk);
    // Nothing on standard error, not even a platform warning, is allowed.
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QVERIFY(isPdf(dir.filePath(QStringLiteral("report.pdf"))));

    // program() reuses the path of the first run.
    program.start(program.program(), {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(60000));
    const QString help = QString::fromUtf8(program.readAllStandardOutput());
    // The help must describe the three export options, the {name} pattern and the naming of JPEG
    // pages.
    for (const char *text : {"--pdf FILE", "--html FILE", "--jpeg FILE", "{name}", "NAME-1.jpg"})
        QVERIFY2(help.contains(QString::fromLatin1(text)), text);
}

// QTEST_MAIN supplies main(). The moc include is needed because a Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(ReportCliTest)
#include "report_cli_test.moc"
