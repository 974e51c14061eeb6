#include "ui/scaling_page_widget.hpp"

#include "project/page_links.hpp"
#include "ui/field_behaviour.hpp"
#include "ui/page_parts.hpp"
#include "water/scaling_fields.hpp"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace haldren::ui {
namespace {

namespace sf = scaling_fields;

// Captions of the page.
constexpr const char *kFeedWaterCaption = "Feed Water";
constexpr const char *kScaleCalculationCaption = "Scale Calculation";
constexpr const char *kAdjustPhCaption = "Adjusted pH values";
constexpr const char *kSofteningCaption = "Ion exchange softening";
constexpr const char *kLeakageUnit = "mg/L";
constexpr const char *kMessagesCaption = "Messages";

constexpr int kControlsWidth = 250;
constexpr int kGridRowHeight = 19;
const QColor kFixedCellColour(0xE8, 0xE8, 0xE8);
const QColor kMessageRed(0xFF, 0x00, 0x00);

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QLineEdit *makeField(const char *name, QWidget *parent) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFixedWidth(70);
    return field;
}

QPushButton *makeButton(const char *name, QWidget *parent) {
    auto *button = new QPushButton(kScaleCalculationCaption, parent);
    button->setObjectName(name);
    return button;
}

/// The picture below the grid: a pressure vessel with its feed, permeate and concentrate, and
/// a few crystals where scale would settle. Decoration only.
class VesselPicture : public QWidget {
public:
    explicit VesselPicture(QWidget *parent) : QWidget(parent) {
        setObjectName("Image1");
        setMinimumHeight(120);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
        QLinearGradient sky(area.topLeft(), area.bottomLeft());
        sky.setColorAt(0, QColor(0xEE, 0xF5, 0xFB));
        sky.setColorAt(1, QColor(0xD6, 0xE6, 0xF2));
        p.setPen(QPen(QColor(0xA0, 0xB4, 0xC8), 1));
        p.setBrush(sky);
        p.drawRoundedRect(area, 6, 6);

        // The vessel, a horizontal cylinder.
        const double h = area.height();
        const QRectF vessel(area.left() + area.width() * 0.22, area.top() + h * 0.22,
                            area.width() * 0.56, h * 0.36);
        QLinearGradient steel(vessel.topLeft(), vessel.bottomLeft());
        steel.setColorAt(0, QColor(0xB8, 0xC4, 0xD0));
        steel.setColorAt(0.45, QColor(0xF4, 0xF7, 0xFA));
        steel.setColorAt(1, QColor(0x7E, 0x8E, 0x9E));
        p.setPen(QPen(QColor(0x4A, 0x5A, 0x6A), 1.2));
        p.setBrush(steel);
        p.drawRoundedRect(vessel, vessel.height() / 2, vessel.height() / 2);
        // Membrane leaves wound inside.
        p.setPen(QPen(QColor(0x6A, 0x8A, 0xA8, 150), 1));
        for (int i = 1; i < 12; ++i) {
            const double x = vessel.left() + vessel.width() * i / 12.0;
            p.drawLine(QPointF(x, vessel.top() + 3), QPointF(x - 6, vessel.bottom() - 3));
        }

        const auto arrow = [&](QPointF from, QPointF to, const QColor &colour, const QString &label,
                               bool labelAbove) {
            p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(from, to);
            const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
            const QPointF n(-d.y(), d.x());
            QPainterPath head;
            head.moveTo(to + d * 7);
            head.lineTo(to - d * 4 + n * 6);
            head.lineTo(to - d * 4 - n * 6);
            head.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPath(head);
            p.setPen(QColor(0x30, 0x40, 0x50));
            const QPointF mid = (from + to) / 2;
            const QRectF box(mid.x() - 60, labelAbove ? mid.y() - 22 : mid.y() + 6, 120, 16);
            p.drawText(box, Qt::AlignCenter, label);
        };
        const double axis = vessel.center().y();
        arrow({area.left() + 10, axis}, {vessel.left() - 10, axis}, QColor(0x3C, 0x78, 0xC8),
              "Feed", true);
        arrow({vessel.right() + 4, axis}, {area.right() - 16, axis}, QColor(0xC8, 0x6E, 0x28),
              "Concentrate", true);
        arrow({vessel.center().x(), vessel.bottom() + 2}, {vessel.center().x(), area.bottom() - 14},
              QColor(0x3C, 0xAA, 0xDC), "", false);
        p.setPen(QColor(0x30, 0x40, 0x50));
        p.drawText(QRectF(vessel.center().x() + 10, area.bottom() - 30, 120, 16),
                   Qt::AlignLeft | Qt::AlignVCenter, "Permeate");

        // Crystals gathering at the concentrate end.
        p.setPen(QPen(QColor(0x8A, 0x7A, 0x9A), 1));
        p.setBrush(QColor(0xE4, 0xDC, 0xF0));
        const QPointF crystals[] = {{0.86, 0.70}, {0.90, 0.80}, {0.82, 0.83}, {0.94, 0.68}};
        for (const QPointF &c : crystals) {
            const QPointF centre(area.left() + area.width() * c.x(),
                                 area.top() + area.height() * c.y());
            QPolygonF hexagon;
            for (int k = 0; k < 6; ++k) {
                const double a = k * 3.14159265358979 / 3;
                hexagon << centre + QPointF(6 * std::cos(a), 6 * std::sin(a));
            }
            p.drawPolygon(hexagon);
        }
    }
};

} // namespace

ScalingPageWidget::ScalingPageWidget(Project &project, Notifier &notifier, QWidget *parent)
    : PageWidget(project, notifier, Page::Scaling, parent) {
    setObjectName("TabSheet2");
    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->setSpacing(6);
    page->addWidget(buildControls());
    page->addWidget(buildResults(), 1);
    attachRules();
    refresh();
}

QWidget *ScalingPageWidget::buildControls() {
    auto *column = new QWidget(this);
    column->setFixedWidth(kControlsWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    QVBoxLayout *optionLayout = nullptr;
    auto *optionBox =
        captionedBox(qs(kScalingOptionsCaption), "adjustfeedoption", column, optionLayout);
    optionLayout->setSpacing(2);
    options_ = new QButtonGroup(this);
    for (std::size_t i = 0; i < kScalingOptionTexts.size(); ++i) {
        auto *button = new QRadioButton(qs(kScalingOptionTexts[i]), optionBox);
        button->setObjectName(QStringLiteral("adjustfeedoption%1").arg(i));
        options_->addButton(button, static_cast<int>(i));
        optionButtons_[i] = button;
        optionLayout->addWidget(button);
    }
    layout->addWidget(optionBox);

    QGridLayout *feed = nullptr;
    auto *feedBox = captionedBox(kFeedWaterCaption, "GroupBox6", column, feed);
    feed->setVerticalSpacing(3);
    recovery_ = makeField("Edit7", feedBox);
    temperature_ = makeField("Edit8", feedBox);
    feedWaterButton_ = makeButton("Button4", feedBox);
    feed->addWidget(new QLabel(caption(sf::kRecovery), feedBox), 0, 0);
    feed->addWidget(recovery_, 0, 1);
    feed->addWidget(new QLabel(caption(sf::kTemperature), feedBox), 1, 0);
    feed->addWidget(temperature_, 1, 1);
    feed->addWidget(feedWaterButton_, 2, 0, 1, 2);
    layout->addWidget(feedBox);

    QGridLayout *adjust = nullptr;
    adjustPhBox_ = captionedBox(kAdjustPhCaption, "adjustphgbox", column, adjust);
    adjust->setVerticalSpacing(3);
    chemical_ = new QComboBox(adjustPhBox_);
    chemical_->setObjectName("ComboBox1");
    chemical_->setEditable(true);
    chemical_->setInsertPolicy(QComboBox::NoInsert);
    for (const DosingChemicalInfo &c : kDosingChemicals)
        chemical_->addItem(qs(c.item));
    chemical_->setFixedWidth(90);
    targetPh_ = makeField("Edit9", adjustPhBox_);
    adjustPhButton_ = makeButton("Button2", adjustPhBox_);
    adjust->addWidget(new QLabel(qs(kDosingChemicalCaption), adjustPhBox_), 0, 0);
    adjust->addWidget(chemical_, 0, 1);
    adjust->addWidget(new QLabel(caption(sf::kTargetPh), adjustPhBox_), 1, 0);
    adjust->addWidget(targetPh_, 1, 1);
    // The dose of the last calculation, worded as the report prints it.
    dose_ = new QLabel(adjustPhBox_);
    dose_->setObjectName("LabelDose");
    dose_->setWordWrap(true);
    adjust->addWidget(dose_, 2, 0, 1, 2);
    adjust->addWidget(adjustPhButton_, 3, 0, 1, 2);
    layout->addWidget(adjustPhBox_);

    QGridLayout *soften = nullptr;
    softeningBox_ = captionedBox(kSofteningCaption, "ionchangegbox", column, soften);
    soften->setVerticalSpacing(3);
    caLeakage_ = makeField("Edit10", softeningBox_);
    mgLeakage_ = makeField("Edit11", softeningBox_);
    softeningButton_ = makeButton("Button3", softeningBox_);
    soften->addWidget(new QLabel(caption(sf::kCaLeakage), softeningBox_), 0, 0);
    soften->addWidget(caLeakage_, 0, 1);
    soften->addWidget(new QLabel(kLeakageUnit, softeningBox_), 0, 2);
    soften->addWidget(new QLabel(caption(sf::kMgLeakage), softeningBox_), 1, 0);
    soften->addWidget(mgLeakage_, 1, 1);
    soften->addWidget(new QLabel(kLeakageUnit, softeningBox_), 1, 2);
    soften->addWidget(softeningButton_, 2, 0, 1, 3);
    layout->addWidget(softeningBox_);

    QVBoxLayout *messageLayout = nullptr;
    auto *messageBox = captionedBox(kMessagesCaption, "GroupBox7", column, messageLayout);
    messages_ = messageList("memo2", messageBox);
    layout->addWidget(messageBox, 1);
    return column;
}

namespace {

// A read-only grid of `widths.size()` columns whose first row and column hold captions.
QTableWidget *captionedGrid(int rows, const std::vector<int> &widths, const char *name,
                            QWidget *parent) {
    const int columns = static_cast<int>(widths.size());
    auto *grid = new QTableWidget(rows, columns, parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int width = 2 * grid->frameWidth();
    for (int c = 0; c < columns; ++c) {
        grid->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
        width += widths[static_cast<std::size_t>(c)];
    }
    for (int r = 0; r < rows; ++r) {
        grid->setRowHeight(r, kGridRowHeight);
        for (int c = 0; c < columns; ++c) {
            auto *item = new QTableWidgetItem;
            // The first row and column hold captions: the look of fixed cells.
            if (r == 0 || c == 0)
                item->setBackground(kFixedCellColour);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
    grid->setFixedSize(width, rows * kGridRowHeight + 2 * grid->frameWidth());
    return grid;
}

/// The rows of the thermodynamic grid: the column captions and the figures.
constexpr int kThermodynamicGridRows = 14;

} // namespace

QWidget *ScalingPageWidget::buildResults() {
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The specified grid, or beside it the same three streams computed thermodynamically.
    model_ = new QTabBar(column);
    model_->setObjectName("ScalingModel");
    model_->addTab(QStringLiteral("Correlations"));
    model_->addTab(QStringLiteral("Thermodynamic (Pitzer)"));
    model_->setToolTip(QStringLiteral(
        "Correlations: the scaling calculation's indices. Thermodynamic (Pitzer): the saturation "
        "of each scalant by Pitzer's activity model, a second opinion (the warnings follow the "
        "correlations)"));
    layout->addWidget(model_, 0, Qt::AlignLeft);
    grids_ = new QStackedWidget(column);
    grid_ = captionedGrid(
        kScalingGridRows,
        std::vector<int>(std::begin(kScalingGridColumnWidths), std::end(kScalingGridColumnWidths)),
        "sgrd", grids_);
    thermodynamicGrid_ = captionedGrid(kThermodynamicGridRows, {262, 80, 95, 85},
                                       "ScalingThermodynamicGrid", grids_);
    grids_->addWidget(grid_);
    grids_->addWidget(thermodynamicGrid_);
    connect(model_, &QTabBar::currentChanged, grids_, &QStackedWidget::setCurrentIndex);
    layout->addWidget(grids_, 0, Qt::AlignLeft);
    thermodynamicNote_ = new QLabel(column);
    thermodynamicNote_->setObjectName("ScalingThermodynamicNote");
    thermodynamicNote_->setWordWrap(true);
    layout->addWidget(thermodynamicNote_);
    // The recovery the concentrate column was computed at, beside the design's own, and the
    // indices of the design's concentrate where the two differ.
    recoveryNote_ = new QLabel(column);
    recoveryNote_->setObjectName("ScalingRecoveryNote");
    recoveryNote_->setWordWrap(true);
    layout->addWidget(recoveryNote_);
    // A target pH or leakage the feed has moved past since it was entered: the calculation
    // uses it as it stands, and this says what its field would refuse.
    pretreatmentNote_ = new QLabel(column);
    pretreatmentNote_->setObjectName("PretreatmentNote");
    pretreatmentNote_->setWordWrap(true);
    QPalette notePalette = pretreatmentNote_->palette();
    notePalette.setColor(QPalette::WindowText, kMessageRed);
    pretreatmentNote_->setPalette(notePalette);
    layout->addWidget(pretreatmentNote_);
    layout->addWidget(new VesselPicture(column), 1);
    return column;
}

void ScalingPageWidget::attachRules() {
    onChoice(options_, [this](int id) {
        return withFeedAnalysis([&](const FeedAnalysisValues &feed) {
            return chooseScalingOption(project_.scaling, static_cast<ScalingOption>(id), feed);
        });
    });
    onClick(feedWaterButton_, [this](bool) {
        return withFeedAnalysis([&](const FeedAnalysisValues &feed) {
            return calculateFeedWater(project_.scaling, feed);
        });
    });
    onClick(adjustPhButton_, [this](bool) { return calculateAdjustedPh(project_.scaling); });
    onClick(softeningButton_, [this](bool) { return calculateSoftening(project_.scaling); });

    binder_ = new FieldBinder(this, scalingPageFields(), PageContext{project_, noCatalogue()},
                              notifier_, [this](const auto &rule) { run(rule); });

    onList(chemical_, [this](int i) {
        selectChemical(project_.scaling, static_cast<DosingChemical>(i));
        return Reaction{};
    });
    connect(chemical_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString &t) { typeChemicalText(project_.scaling, t.toStdString()); });
    // Leaving the list (or Enter in it) takes a typed item or refuses any other text.
    connect(chemical_->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { run([this] { return leaveChemicalList(project_.scaling); }); });
}

template <class Trigger> Reaction ScalingPageWidget::withFeedAnalysis(Trigger trigger) {
    FeedAnalysisValues feed;
    if (const auto error = readFeedAnalysis(project_.analysis, feed))
        return *error;
    return trigger(feed);
}

void ScalingPageWidget::refresh() {
    const ScalingPage &page = project_.scaling;
    optionButtons_[static_cast<std::size_t>(page.option)]->setChecked(true);
    binder_->fill();
    // A narrow page wraps the line after its caption, never between the value and its unit.
    dose_->setText(
        qs(chemicalDoseLine(page)).replace(QStringLiteral(" ppm"), QStringLiteral("\u00a0ppm")));
    chemical_->setCurrentIndex(page.chemical ? static_cast<int>(*page.chemical) : -1);
    if (chemical_->currentText() != QString::fromStdString(page.chemicalText))
        chemical_->setEditText(QString::fromStdString(page.chemicalText));
    adjustPhBox_->setVisible(page.adjustPhGroupVisible);
    softeningBox_->setVisible(page.softeningGroupVisible);

    for (int r = 0; r < kScalingGridRows; ++r)
        for (int c = 0; c < kScalingGridColumns; ++c)
            grid_->item(r, c)->setText(QString::fromStdString(page.grid[r][c]));

    QStringList lines;
    for (const std::string &line : page.messages)
        lines << QString::fromStdString(line);
    const QString text = lines.join('\n');
    if (messages_->toPlainText() != text)
        messages_->setPlainText(text);
    QPalette palette = messages_->palette();
    palette.setColor(QPalette::Text, page.messagesRed ? kMessageRed : QColor(Qt::black));
    messages_->setPalette(palette);
    showRecoveryNote();
    showThermodynamic();
    QStringList notes;
    for (const std::string &note : refusedPretreatmentInputs(page))
        notes << QString::fromStdString(note);
    pretreatmentNote_->setText(notes.join('\n'));
    pretreatmentNote_->setVisible(!notes.isEmpty());
}

void ScalingPageWidget::showThermodynamic() {
    // In TDS-only mode the grid keeps its captions and no figures.
    const auto t = scalingThermodynamic(project_);
    const auto rows = t.value_or(ThermodynamicColumns{}).rows();
    for (int r = 0; r < kThermodynamicGridRows; ++r)
        for (int c = 0; c < thermodynamicGrid_->columnCount(); ++c) {
            const auto &row = rows[static_cast<std::size_t>(r)];
            const bool figure = r > 0 && c > 0;
            thermodynamicGrid_->item(r, c)->setText(
                t || !figure ? QString::fromStdString(row[static_cast<std::size_t>(c)])
                             : QString());
        }
    QStringList lines;
    if (t)
        for (const std::string &line : scalingThermodynamicNotes(project_, *t))
            lines << QString::fromStdString(line);
    thermodynamicNote_->setText(lines.join('\n'));
    thermodynamicNote_->setVisible(!lines.isEmpty());
}

void ScalingPageWidget::showRecoveryNote() {
    // Where the design runs at another recovery, its concentrate's indices follow the line.
    std::string note = scalingRecoveryLine(project_);
    if (const auto at = scalingAtDesignRecovery(project_))
        note += "\n" + at->note();
    recoveryNote_->setText(QString::fromStdString(note));
}

} // namespace haldren::ui
