// Draws the configuration diagrams of the "Design System" page: one JPEG per combination of
// the pass on show, its stage count and the ticked recycle loops, named as the page asks for
// them. Run by the build: make_diagrams <output folder>.

#include "design/design_rules.hpp"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using haldren::DesignPageTexts;

constexpr int kWidth = 340;
constexpr int kHeight = 156;
constexpr double kMainY = 80;      // the feed and concentrate line
constexpr double kPermeateY = 138; // the permeate header
constexpr double kVesselHeight = 12;
constexpr double kVesselPitch = 18;
constexpr double kStagesEnd = kWidth - 76; // room for the outlet labels beyond the stages
constexpr double kRightEnd = kWidth - 8;

const QColor kFeedColour(30, 90, 200);
const QColor kPermeateColour(0, 140, 60);
const QColor kConcentrateColour(170, 70, 20);
const QColor kRecycleColour(220, 120, 0);
const QColor kRecycle2Colour(150, 40, 160);

void arrowHead(QPainter &p, QPointF from, QPointF to, const QColor &colour) {
    const QLineF back(to, from);
    QLineF a = back;
    a.setLength(6);
    a.setAngle(back.angle() + 25);
    QLineF b = back;
    b.setLength(6);
    b.setAngle(back.angle() - 25);
    QPolygonF head;
    head << to << a.p2() << b.p2();
    p.setPen(QPen(colour, 1));
    p.setBrush(colour);
    p.drawPolygon(head);
    p.setBrush(Qt::NoBrush);
}

// A polyline in one colour, with an arrow head at its end.
void flow(QPainter &p, const std::vector<QPointF> &points, const QColor &colour,
          bool dashed = false) {
    QPen pen(colour, 2);
    if (dashed)
        pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    for (std::size_t i = 1; i < points.size(); ++i)
        p.drawLine(points[i - 1], points[i]);
    arrowHead(p, points[points.size() - 2], points.back(), colour);
}

void line(QPainter &p, QPointF a, QPointF b, const QColor &colour) {
    p.setPen(QPen(colour, 2));
    p.drawLine(a, b);
}

void pump(QPainter &p, QPointF centre) {
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 9, 9);
    QPolygonF triangle;
    triangle << centre + QPointF(-5, -5) << centre + QPointF(-5, 5) << centre + QPointF(6, 0);
    p.setBrush(Qt::black);
    p.drawPolygon(triangle);
    p.setBrush(Qt::NoBrush);
}

void text(QPainter &p, QRectF box, const QString &s, int flags, bool bold = false) {
    QFont f("DejaVu Sans");
    f.setPixelSize(10);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(box, flags, s);
}

// Vessels in parallel of each stage of a pass, a tapered array as plants are built.
std::vector<int> vesselsPerStage(int stages) {
    switch (stages) {
    case 1:
        return {2};
    case 2:
        return {2, 1};
    case 3:
        return {3, 2, 1};
    default:
        return {3, 2, 2, 1};
    }
}

// The stages of a pass between x0 and x1 along the main line: feed manifold, vessels with
// their elements, concentrate from stage to stage and the permeate header at the bottom.
// Returns the x where the final concentrate leaves.
double stages(QPainter &p, int count, double x0, double x1) {
    const std::vector<int> vessels = vesselsPerStage(count);
    const double pitch = (x1 - x0) / count;
    double previousOut = x0;
    for (int s = 0; s < count; ++s) {
        const double left = x0 + s * pitch + 10;
        const double right = x0 + (s + 1) * pitch - 6;
        const int v = vessels[s];
        const double top = kMainY - (v * kVesselPitch - (kVesselPitch - kVesselHeight)) / 2;
        const double bottom = top + (v - 1) * kVesselPitch + kVesselHeight;
        // Feed manifold and concentrate manifold.
        line(p, {previousOut, kMainY}, {left - 5, kMainY},
             s == 0 ? kFeedColour : kConcentrateColour);
        line(p, {left - 5, top + kVesselHeight / 2}, {left - 5, bottom - kVesselHeight / 2},
             s == 0 ? kFeedColour : kConcentrateColour);
        line(p, {right + 5, top + kVesselHeight / 2}, {right + 5, bottom - kVesselHeight / 2},
             kConcentrateColour);
        for (int i = 0; i < v; ++i) {
            const double y = top + i * kVesselPitch;
            line(p, {left - 5, y + kVesselHeight / 2}, {left, y + kVesselHeight / 2},
                 s == 0 ? kFeedColour : kConcentrateColour);
            line(p, {right, y + kVesselHeight / 2}, {right + 5, y + kVesselHeight / 2},
                 kConcentrateColour);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(215, 225, 235));
            p.drawRoundedRect(QRectF(left, y, right - left, kVesselHeight), 5, 5);
            // Element joints inside the vessel.
            p.setPen(QPen(QColor(120, 130, 140), 1));
            for (int e = 1; e < 4; ++e) {
                const double x = left + (right - left) * e / 4;
                p.drawLine(QPointF(x, y + 2), QPointF(x, y + kVesselHeight - 2));
            }
            p.setBrush(Qt::NoBrush);
        }
        // Permeate of the stage down to the header.
        line(p, {right - 6, bottom}, {right - 6, kPermeateY}, kPermeateColour);
        // Narrow stages are numbered only.
        const QString name = (pitch >= 48 ? "Stage " : "") + QString::number(s + 1);
        text(p, QRectF(left - 6, top - 14, right - left + 12, 12), name,
             Qt::AlignHCenter | Qt::AlignVCenter);
        previousOut = right + 5;
    }
    return previousOut;
}

void permeateHeader(QPainter &p, double from, const QString &label) {
    flow(p, {{from, kPermeateY}, {kRightEnd, kPermeateY}}, kPermeateColour);
    text(p, QRectF(kRightEnd - 150, kPermeateY + 2, 150, 14), label,
         Qt::AlignRight | Qt::AlignVCenter);
}

void concentrateOut(QPainter &p, double from, const QString &label) {
    flow(p, {{from, kMainY}, {kRightEnd, kMainY}}, kConcentrateColour);
    text(p, QRectF(kRightEnd - 120, kMainY + 2, 120, 14), label, Qt::AlignRight | Qt::AlignVCenter);
}

// A recycle loop from the concentrate line at xFrom back to the feed line at xTo, over the top.
void recycle(QPainter &p, double xFrom, double xTo, double y, const QColor &colour,
             const QString &label) {
    flow(p, {{xFrom, kMainY}, {xFrom, y}, {xTo, y}, {xTo, kMainY - 1}}, colour, true);
    QFont f("DejaVu Sans");
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRectF(xTo + 4, y - 11, xFrom - xTo - 8, 11), Qt::AlignHCenter | Qt::AlignBottom,
               label);
}

void canvas(QPainter &p, QImage &image, const QString &title) {
    image.fill(Qt::white);
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.drawRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1));
    text(p, QRectF(6, 3, kWidth - 12, 14), title, Qt::AlignLeft | Qt::AlignVCenter, true);
}

QString stageWord(int n) {
    return QString::number(n) + (n == 1 ? " stage" : " stages");
}

// Pass 1 on show: feed, pump, the stages, permeate and concentrate; optionally the
// pass-1 concentrate back to the pass-1 feed.
QImage passOne(int count, bool loop) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p;
    canvas(p, image, "Pass 1: " + stageWord(count));
    text(p, QRectF(4, kMainY + 3, 40, 12), "Feed", Qt::AlignLeft | Qt::AlignVCenter);
    line(p, {4, kMainY}, {51, kMainY}, kFeedColour);
    pump(p, {60, kMainY});
    line(p, {69, kMainY}, {80, kMainY}, kFeedColour);
    const double out = stages(p, count, 80, kStagesEnd);
    permeateHeader(p, 80 + (kStagesEnd - 80) / count - 12, "Permeate");
    concentrateOut(p, out, "Concentrate");
    if (loop)
        recycle(p, kRightEnd - 20, 24, 30, kRecycleColour, "Concentrate recycle to feed");
    p.end();
    return image;
}

// Pass 2 on show: pass 1 as one block feeding its permeate to the pass-2 pump and stages;
// optionally the pass-2 concentrate back to the pass-1 feed and/or to the pass-2 feed.
QImage passTwo(int count, bool toPass1, bool toPass2) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p;
    canvas(p, image, "Pass 2: " + stageWord(count));
    text(p, QRectF(4, kMainY + 3, 40, 12), "Feed", Qt::AlignLeft | Qt::AlignVCenter);
    line(p, {4, kMainY}, {27, kMainY}, kFeedColour);
    pump(p, {36, kMainY});
    line(p, {45, kMainY}, {50, kMainY}, kFeedColour);
    // Pass 1 as one block; its concentrate leaves downwards.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(235, 235, 215));
    p.drawRoundedRect(QRectF(50, kMainY - 14, 44, 28), 4, 4);
    p.setBrush(Qt::NoBrush);
    text(p, QRectF(50, kMainY - 14, 44, 28), "Pass 1", Qt::AlignCenter);
    flow(p, {{72, kMainY + 14}, {72, kMainY + 32}, {6, kMainY + 32}}, kConcentrateColour);
    text(p, QRectF(6, kMainY + 34, 110, 12), "Pass 1 concentrate",
         Qt::AlignLeft | Qt::AlignVCenter);
    // Pass-1 permeate to the pass-2 pump.
    line(p, {94, kMainY}, {101, kMainY}, kPermeateColour);
    pump(p, {110, kMainY});
    line(p, {119, kMainY}, {124, kMainY}, kPermeateColour);
    const double out = stages(p, count, 124, kStagesEnd);
    permeateHeader(p, 124 + (kStagesEnd - 124) / count - 12, "Pass 2 permeate");
    concentrateOut(p, out, "Concentrate");
    if (toPass1)
        recycle(p, kRightEnd - 16, 20, 28, kRecycleColour, "Pass 2 concentrate to pass 1 feed");
    if (toPass2)
        recycle(p, kRightEnd - 28, 101, 43, kRecycle2Colour, "to pass 2 feed");
    p.end();
    return image;
}

bool save(const QImage &image, const QDir &folder, const std::string &name,
          std::set<std::string> &written) {
    const QString path = folder.filePath(QString::fromStdString(name));
    if (!image.save(path, "JPG", 92)) {
        std::fprintf(stderr, "make_diagrams: cannot write %s\n", qPrintable(path));
        return false;
    }
    written.insert(name);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_diagrams <output folder>\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "make_diagrams: cannot create %s\n", argv[1]);
        return 1;
    }

    // Every combination the page can show, named by the page's own rule.
    std::set<std::string> written;
    DesignPageTexts page;
    for (int n = 1; n <= haldren::kMaxStages; ++n) {
        page.passes[0].stageCount = page.passes[1].stageCount = std::to_string(n);
        for (const bool loop : {false, true}) {
            page.pass1ToPass1.ticked = loop;
            if (!save(passOne(n, loop), folder, *haldren::diagramName(page, 0), written))
                return 1;
        }
        for (const bool toPass1 : {false, true})
            for (const bool toPass2 : {false, true}) {
                page.pass2ToPass1.ticked = toPass1;
                page.pass2ToPass2.ticked = toPass2;
                if (!save(passTwo(n, toPass1, toPass2), folder, *haldren::diagramName(page, 1),
                          written))
                    return 1;
            }
    }
    for (const std::string &name : haldren::allDiagramNames())
        if (!written.count(name)) {
            std::fprintf(stderr, "make_diagrams: no picture drawn for %s\n", name.c_str());
            return 1;
        }
    return 0;
}
