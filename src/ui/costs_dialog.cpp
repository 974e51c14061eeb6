#include "ui/costs_dialog.hpp"

#include "common/atomic_file.hpp"
#include "common/number_text.hpp"
#include "costs/cost_json.hpp"
#include "report/chart_painter.hpp"
#include "ui/notifier.hpp"
#include "ui/recent_files.hpp"
#include "ui/settings.hpp"
#include "ui/window_room.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace haldren::ui {
namespace {

constexpr const char *kCaption = "Costs";
constexpr const char *kFileFilter = "Cost inputs (*.json)";
constexpr const char *kFileSuffix = "json";
/// The group boxes, in the order of `CostGroup`, each with its mnemonic: Alt and the letter
/// moves to the group's first field.
constexpr const char *kGroupTitles[] = {"Ca&pital", "E&nergy recovery", "Opera&ting", "F&inance",
                                        "&Whole plant"};
static_assert(std::size(kGroupTitles) == kCostGroupNames.size());

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

/// The unit of an input after `before`; nothing for an input without one ("-").
QString unitOf(const CostInputInfo &info, const QString &before = {}) {
    return info.unit == "-" ? QString() : before + qs(info.unit);
}

/// "Membrane price ($/m2)"; an input without a unit by its label alone.
QString labelWithUnit(const CostInputInfo &info) {
    return info.unit == "-" ? qs(info.label)
                            : QString("%1 (%2)").arg(qs(info.label), qs(info.unit));
}

QString general(double value) {
    return QString::fromStdString(fmt::general(value));
}

} // namespace

QByteArray costFileBytes(const CostInputs &inputs) {
    QJsonObject file;
    file.insert(qs(kEnergyRecoveryKey),
                QString::fromStdString(costInputText(inputs, kEnergyRecoveryKey)));
    for (const CostInputInfo &info : costInputInfos())
        if (info.choices.empty())
            file.insert(qs(info.key), inputs[info.id]);
        else
            file.insert(qs(info.key), QString::fromStdString(costInputText(inputs, info.key)));
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

Result<CostInputs> readCostInputsFile(const QString &path, const CostInputs &over) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{"cannot be read (" + file.errorString().toStdString() + ")"};
    if (file.size() > static_cast<qint64>(kMaxCostFileBytes))
        return Error{"is larger than a cost file can be (" + std::to_string(kMaxCostFileBytes) +
                     " bytes)"};
    // The one reader of cost files, the command line's too.
    const QByteArray bytes = file.readAll();
    CostInputs inputs = over;
    if (auto read = readCostInputsJson(std::string_view(bytes.constData(), bytes.size()), inputs,
                                       QFileInfo(path).fileName().toStdString());
        !read)
        return read.error();
    return inputs;
}

namespace {

/// The file chosen in `dialog`, which starts in the folder last used and makes the chosen
/// file's folder the last used; empty when cancelled.
QString fileFromLastFolder(QFileDialog &dialog) {
    dialog.setDirectory(lastFileFolder());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QString file = dialog.selectedFiles().value(0);
    rememberFileFolder(QFileInfo(file).absolutePath());
    return file;
}

} // namespace

QString StandardCostFileDialogs::openFileName(QWidget *parent) {
    QFileDialog dialog(parent, QStringLiteral("Load Cost Inputs"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kFileFilter);
    return fileFromLastFolder(dialog);
}

QString StandardCostFileDialogs::saveFileName(QWidget *parent) {
    QFileDialog dialog(parent, QStringLiteral("Save Cost Inputs"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(kFileFilter);
    dialog.setDefaultSuffix(kFileSuffix);
    return fileFromLastFolder(dialog);
}

CostsDialog::CostsDialog(Notifier &notifier, CostFileDialogs &files, const CostInputs &inputs,
                         const CostInputs &defaults, QWidget *parent)
    : QDialog(parent), notifier_(notifier), files_(files), inputs_(inputs), defaults_(defaults),
      shown_(inputs) {
    setObjectName("CostsDialog");
    setWindowTitle(kCaption);

    // A grid per group: label, field, unit.
    std::array<QGroupBox *, std::size(kGroupTitles)> groups{};
    std::array<QGridLayout *, std::size(kGroupTitles)> grids{};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        groups[g] = new QGroupBox(kGroupTitles[g], this);
        groups[g]->setObjectName(QString("CostGroup%1").arg(g + 1));
        grids[g] = new QGridLayout(groups[g]);
        grids[g]->setColumnStretch(2, 1);
    }
    std::array<int, std::size(kGroupTitles)> rows{};
    std::array<int, std::size(kGroupTitles)> captionWidths{};
    // A field with its unit, or a choice (no unit) as wide as it needs.
    const auto addRow = [&](CostGroup group, const QString &label, QWidget *field,
                            const std::optional<QString> &unit) {
        const auto g = static_cast<std::size_t>(group);
        auto *caption = new QLabel(label + ":", groups[g]);
        caption->setBuddy(field);
        captionWidths[g] = std::max(captionWidths[g], caption->sizeHint().width());
        grids[g]->addWidget(caption, rows[g], 0);
        if (unit) {
            grids[g]->addWidget(field, rows[g], 1);
            grids[g]->addWidget(new QLabel(*unit, groups[g]), rows[g], 2);
        } else {
            grids[g]->addWidget(field, rows[g], 1, 1, 2, Qt::AlignLeft);
        }
        ++rows[g];
    };

    // The device heads its group: the inputs below it apply to the device chosen.
    recovery_ = new QComboBox(this);
    recovery_->setObjectName("EnergyRecovery");
    for (const std::string_view name : kEnergyRecoveryNames)
        recovery_->addItem(qs(name));
    recovery_->setToolTip(
        QString("Default: %1, source: %2")
            .arg(qs(kEnergyRecoveryNames[static_cast<std::size_t>(defaults_.recovery)]),
                 QString::fromStdString(energyRecoverySource(CostInputs{}))));
    const QFontMetrics metrics(font());
    const int fieldWidth = metrics.horizontalAdvance("0000000000.000") + 12;
    for (const CostInputInfo &info : costInputInfos()) {
        if (!info.choices.empty()) {
            auto *box = new QComboBox(this);
            box->setObjectName(qs(info.key));
            for (const std::string_view text : info.choices)
                box->addItem(qs(text));
            box->setToolTip(QString("Default: %1, source: %2")
                                .arg(qs(info.choices[static_cast<std::size_t>(info.defaultValue)]),
                                     qs(info.source)));
            choices_[static_cast<std::size_t>(info.id)] = box;
            continue;
        }
        auto *edit = new QLineEdit(this);
        edit->setObjectName(qs(info.key));
        edit->setFixedWidth(fieldWidth);
        edit->setAlignment(Qt::AlignRight);
        const QString year =
            info.basisYear == 0 ? QString() : QString(" (%1 dollars)").arg(info.basisYear);
        edit->setToolTip(QString("Default: %1%2%3, source: %4\nAccepted: %5 to %6")
                             .arg(general(info.defaultValue), unitOf(info, " "), year,
                                  qs(info.source), general(info.min), general(info.max)));
        fields_[static_cast<std::size_t>(info.id)] = edit;
    }
    for (const CostInputInfo &info : costInputInfos()) {
        if (info.group == CostGroup::EnergyRecovery &&
            rows[static_cast<std::size_t>(CostGroup::EnergyRecovery)] == 0)
            addRow(CostGroup::EnergyRecovery, "Device", recovery_, std::nullopt);
        addRow(info.group, qs(info.label), inputWidget(info.id),
               info.choices.empty() ? std::optional<QString>(unitOf(info)) : std::nullopt);
    }
    // The groups above one another line their fields up.
    for (const auto &[upper, lower] : {std::pair{CostGroup::Capital, CostGroup::EnergyRecovery},
                                       std::pair{CostGroup::Operating, CostGroup::Finance}}) {
        const auto u = static_cast<std::size_t>(upper), l = static_cast<std::size_t>(lower);
        const int width = std::max(captionWidths[u], captionWidths[l]);
        grids[u]->setColumnMinimumWidth(0, width);
        grids[l]->setColumnMinimumWidth(0, width);
    }

    auto *reset = new QPushButton("&Reset", this);
    reset->setObjectName("ResetCosts");
    reset->setToolTip("Every input back to its default");
    auto *save = new QPushButton("&Save...", this);
    save->setObjectName("SaveCosts");
    save->setToolTip("Save the inputs to a cost file, which haldren-calc --costs-file reads");
    auto *load = new QPushButton("&Load...", this);
    load->setObjectName("LoadCosts");
    load->setToolTip("Load the inputs of a cost file; the inputs it does not name take their "
                     "defaults");
    for (QPushButton *b : {reset, save, load})
        b->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &CostsDialog::resetToDefaults);
    connect(save, &QPushButton::clicked, this, &CostsDialog::saveToFile);
    connect(load, &QPushButton::clicked, this, &CostsDialog::loadFromFile);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CostsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *left = new QVBoxLayout;
    left->addWidget(groups[static_cast<std::size_t>(CostGroup::Capital)]);
    left->addWidget(groups[static_cast<std::size_t>(CostGroup::EnergyRecovery)]);
    left->addWidget(groups[static_cast<std::size_t>(CostGroup::WholePlant)]);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(groups[static_cast<std::size_t>(CostGroup::Operating)]);
    right->addWidget(groups[static_cast<std::size_t>(CostGroup::Finance)]);
    right->addStretch(1);
    auto *inputColumns = new QHBoxLayout;
    inputColumns->addLayout(left);
    inputColumns->addLayout(right);
    auto *columns = new QVBoxLayout;
    columns->addLayout(inputColumns);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(reset);
    buttonRow->addWidget(save);
    buttonRow->addWidget(load);
    buttonRow->addStretch(1);
    buttonRow->addWidget(buttons);
    // The inputs scroll on a screen narrower or shorter than they need; the buttons stay.
    auto *fields = new QWidget;
    fields->setLayout(columns);
    auto *area = new QScrollArea(this);
    area->setWidget(fields);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // The inputs on one tab; the design's cost of water on a second once a pricing is set
    // (Ctrl+Tab moves between them).
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("CostTabs");
    tabs_->setDocumentMode(true);
    tabs_->addTab(area, "Inputs");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttonRow);
    const QMargins m = layout->contentsMargins();
    resizeWithinScreen(this, fields->sizeHint() + QSize(m.left() + m.right(),
                                                        m.top() + m.bottom() + layout->spacing() +
                                                            tabs_->tabBar()->sizeHint().height() +
                                                            buttonRow->sizeHint().height()));

    // Tab goes down the left column, then down the right one, then to the buttons.
    QWidget *previous = nullptr;
    const auto chain = [&previous](QWidget *next) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    };
    for (CostGroup group : {CostGroup::Capital, CostGroup::EnergyRecovery, CostGroup::WholePlant,
                            CostGroup::Operating, CostGroup::Finance}) {
        if (group == CostGroup::EnergyRecovery)
            chain(recovery_);
        for (const CostInputInfo &info : costInputInfos())
            if (info.group == group)
                chain(inputWidget(info.id));
    }
    for (QWidget *w :
         std::initializer_list<QWidget *>{reset, save, load, buttons->button(QDialogButtonBox::Ok),
                                          buttons->button(QDialogButtonBox::Cancel)})
        chain(w);

    showInputs(inputs_);
    for (QLineEdit *edit : fields_)
        if (edit)
            connect(edit, &QLineEdit::editingFinished, this, &CostsDialog::updateBreakdown);
    for (QComboBox *box : choices_)
        if (box)
            connect(box, &QComboBox::currentIndexChanged, this, &CostsDialog::updateBreakdown);
    connect(recovery_, &QComboBox::currentIndexChanged, this, &CostsDialog::updateBreakdown);
}

namespace {

/// The cost of water's items as bars, drawn as the report draws them.
class ShareBars : public QWidget {
public:
    explicit ShareBars(QWidget *parent) : QWidget(parent) { setObjectName("CostBars"); }
    void setBars(std::vector<report::Bar> bars) {
        bars_ = std::move(bars);
        setMinimumHeight(static_cast<int>(report::barsHeight(bars_.size())));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().base());
        report::paintBars(painter, bars_, QRectF(rect()), logicalDpiX());
    }

private:
    std::vector<report::Bar> bars_;
};

} // namespace

void CostsDialog::setPricing(Pricing pricing) {
    pricing_ = std::move(pricing);
    if (!breakdownTable_) {
        breakdown_ = new QWidget(this);
        breakdown_->setObjectName("CostBreakdown");
        tabs_->addTab(breakdown_, "Cost of water by item");
        auto *layout = new QHBoxLayout(breakdown_);
        breakdownTable_ = new QTableWidget(breakdown_);
        breakdownTable_->setObjectName("CostBreakdownTable");
        breakdownTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        breakdownTable_->verticalHeader()->hide();
        breakdownTable_->setMinimumHeight(180);
        auto *right = new QVBoxLayout;
        bars_ = new ShareBars(breakdown_);
        breakdownNote_ = new QLabel(breakdown_);
        breakdownNote_->setObjectName("CostBreakdownNote");
        breakdownNote_->setWordWrap(true);
        right->addWidget(bars_);
        right->addWidget(breakdownNote_);
        right->addStretch(1);
        layout->addWidget(breakdownTable_, 1);
        layout->addLayout(right, 1);
    }
    updateBreakdown();
}

void CostsDialog::updateBreakdown() {
    if (!pricing_ || !breakdownTable_)
        return;
    const std::optional<CostInputs> read = readFields(true);
    const std::optional<CostResult> costs = read ? pricing_(*read) : std::nullopt;
    tabs_->setTabEnabled(tabs_->indexOf(breakdown_), costs.has_value());
    if (!costs)
        return;
    const TextTable table = costShareTable(*costs);
    breakdownTable_->clear();
    breakdownTable_->setColumnCount(static_cast<int>(table.columns));
    breakdownTable_->setRowCount(static_cast<int>(table.rows.size()) - 1);
    QStringList headings;
    for (const std::string &h : table.rows.front())
        headings << QString::fromStdString(h);
    breakdownTable_->setHorizontalHeaderLabels(headings);
    std::vector<report::Bar> bars;
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
            auto *item = new QTableWidgetItem(QString::fromStdString(table.rows[r][c]));
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            breakdownTable_->setItem(static_cast<int>(r) - 1, static_cast<int>(c), item);
        }
        if (r + 2 < table.rows.size())
            bars.push_back({QString::fromStdString(table.rows[r][0]),
                            QString::fromStdString(table.rows[r][1]).toDouble(),
                            QString::fromStdString(table.rows[r][2]) + " %"});
    }
    breakdownTable_->resizeColumnsToContents();
    static_cast<ShareBars *>(bars_)->setBars(std::move(bars));
    QStringList notes;
    notes << QString("RO island %1 $/m3, %2 kWh/m3; whole plant %3 $/m3, %4 kWh/m3 (%5 dollars)")
                 .arg(QString::fromStdString(fmt::computed(costs->lcowPerM3, 3)),
                      QString::fromStdString(fmt::computed(costs->specificEnergyKwhM3, 2)),
                      QString::fromStdString(fmt::computed(costs->wholePlant.lcowPerM3, 3)),
                      QString::fromStdString(
                          fmt::computed(costs->wholePlant.specificEnergyKwhM3, 2)))
                 .arg(costs->costYear);
    for (const std::string &n : costNotes(*costs))
        notes << QString::fromStdString(n);
    breakdownNote_->setText(notes.join("\n"));
}

QWidget *CostsDialog::inputWidget(CostKey key) const {
    const auto k = static_cast<std::size_t>(key);
    return fields_[k] ? static_cast<QWidget *>(fields_[k]) : choices_[k];
}

QComboBox *CostsDialog::choice(std::string_view key) const {
    for (const CostInputInfo &info : costInputInfos())
        if (info.key == key)
            return choices_[static_cast<std::size_t>(info.id)];
    return nullptr;
}

QLineEdit *CostsDialog::field(std::string_view key) const {
    for (const CostInputInfo &info : costInputInfos())
        if (info.key == key)
            return fields_[static_cast<std::size_t>(info.id)];
    return nullptr;
}

void CostsDialog::showInputs(const CostInputs &inputs) {
    shown_ = inputs;
    const QSignalBlocker blockRecovery(recovery_);
    recovery_->setCurrentIndex(static_cast<int>(inputs.recovery));
    for (const CostInputInfo &info : costInputInfos()) {
        const auto k = static_cast<std::size_t>(info.id);
        if (choices_[k]) {
            const QSignalBlocker blockChoice(choices_[k]);
            choices_[k]->setCurrentIndex(static_cast<int>(inputs.choice(info.id)));
        } else
            fields_[k]->setText(QString::fromStdString(costInputText(inputs, info.key)));
    }
}

std::optional<CostInputs> CostsDialog::readFields(bool quiet) {
    // What was shown keeps who set it; what the user changed is set by the user.
    CostInputs read = shown_;
    if (const auto chosen = static_cast<EnergyRecovery>(recovery_->currentIndex());
        chosen != shown_.recovery) {
        read.recovery = chosen;
        read.recoverySetBy() = kSetByUser;
    }
    for (const CostInputInfo &info : costInputInfos()) {
        if (QComboBox *box = choices_[static_cast<std::size_t>(info.id)]) {
            const std::string text = box->currentText().toStdString();
            if (text != costInputText(shown_, info.key))
                (void)setCostInput(read, info.key, text);
            continue;
        }
        QLineEdit *edit = fields_[static_cast<std::size_t>(info.id)];
        const std::string text = edit->text().trimmed().toStdString();
        if (text == costInputText(shown_, info.key) || setCostInput(read, info.key, text))
            continue;
        if (quiet)
            return std::nullopt;
        notifier_.message(
            QString("%1 takes a number from %2 to %3, not \"%4\"")
                .arg(labelWithUnit(info), general(info.min), general(info.max), edit->text()),
            kCaption);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        return std::nullopt;
    }
    return read;
}

void CostsDialog::accept() {
    const std::optional<CostInputs> read = readFields();
    if (!read)
        return;
    inputs_ = *read;
    QDialog::accept();
}

void CostsDialog::resetToDefaults() {
    showInputs(defaults_);
    updateBreakdown();
}

void CostsDialog::saveToFile() {
    const std::optional<CostInputs> read = readFields();
    if (!read)
        return;
    const QString name = files_.saveFileName(this);
    if (name.isEmpty())
        return;
    const QByteArray bytes = costFileBytes(*read);
    const Result<void> saved = writeFileAtomically(std::filesystem::path(name.toStdU16String()),
                                                   std::string_view(bytes.data(), bytes.size()));
    if (!saved)
        notifier_.message(QString::fromStdString(saved.error().message), kCaption);
}

void CostsDialog::loadFromFile() {
    const QString name = files_.openFileName(this);
    if (name.isEmpty())
        return;
    const Result<CostInputs> loaded = readCostInputsFile(name, defaults_);
    if (!loaded) {
        notifier_.message(QString("%1: %2. Nothing was loaded.")
                              .arg(QDir::toNativeSeparators(name),
                                   QString::fromStdString(loaded.error().message)),
                          kCaption);
        return;
    }
    showInputs(*loaded);
    updateBreakdown();
}

} // namespace haldren::ui
