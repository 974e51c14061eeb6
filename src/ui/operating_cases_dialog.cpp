/*
 * Collects the operating cases to compute, as comma-separated feed temperatures and fouling
 * factors, and shows the computed cases side by side. The dialog fills its fields from the
 * design's own case spec when there is one, else from the texts last run as kept in the program
 * settings, else from fixed defaults. On Run it parses both lists into a CaseSpec, stopping at the
 * first that fails, and only then saves the texts. The comparison window keeps its own copy of the
 * results, fills a read-only table from the comparison text table, and shows the message and
 * warnings of the current row below it.
 */
#include "ui/operating_cases_dialog.hpp"
#include "ui/window_room.hpp"

#include "common/number_text.hpp"
#include "ui/notifier.hpp"
#include "ui/settings.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace haldren::ui {
namespace {

constexpr const char *kDialogCaption = "Operating Cases";
constexpr const char *kTemperaturesLabel = "Temperatures (C)";
constexpr const char *kFoulingLabel = "Fouling factors";
// Read in the constructor and written in accept, so a dialog opened without the design's own cases
// shows the texts of the last successful Run.
constexpr const char *kTemperaturesKey = "cases/temperatures";
constexpr const char *kFoulingKey = "cases/foulingFactors";
constexpr const char *kDefaultTemperatures = "5, 25, 35";
constexpr const char *kDefaultFouling = "1, 0.85";
constexpr const char *kWindowCaption = "Case Comparison";

/// The values of one field, or the message naming it.
std::optional<QString> readList(const QLineEdit *field, const char *label, CaseList list,
                                std::vector<float> &values) {
    // On failure `values` keeps what it held, and the message is the parser's text prefixed with
    // the field's label, for example "Temperatures (C): " followed by that text.
    const auto read = readCaseList(field->text().toStdString(), list);
    if (!read)
        return QString("%1: %2").arg(label, QString::fromStdString(read.error().message));
    values = *read;
    return std::nullopt;
}

} // namespace

OperatingCasesDialog::OperatingCasesDialog(Notifier &notifier, const std::optional<CaseSpec> &own,
                                           QWidget *parent)
    : QDialog(parent), notifier_(notifier) {
    setObjectName("OperatingCasesDialog");
    setWindowTitle(kDialogCaption);
    const auto settings = programSettings();
    // Each value is written with shortestText, and the texts are joined with ", ". An empty list
    // gives an empty field, which the hint says keeps the design's value.
    const auto listText = [](const std::vector<float> &values) {
        QStringList texts;
        for (const float v : values)
            texts << QString::fromStdString(shortestText(v));
        return texts.join(", ");
    };
    // When `own` is given, its lists win even if one of them is empty, and the saved text is not
    // consulted.
    temperatures_ =
        new QLineEdit(own ? listText(own->temperatures)
                          : settings->value(kTemperaturesKey, kDefaultTemperatures).toString());
    temperatures_->setObjectName("CaseTemperatures");
    temperatures_->setToolTip("Feed temperatures in C, separated by commas; typed into the "
                              "Water Analysis page's temperature for each case");
    foulingFactors_ = new QLineEdit(own ? listText(own->foulingFactors)
                                        : settings->value(kFoulingKey, kDefaultFouling).toString());
    foulingFactors_->setObjectName("CaseFoulingFactors");
    foulingFactors_->setToolTip("Fouling factors, separated by commas; typed into every pass "
                                "for each case");

    auto *form = new QFormLayout;
    form->addRow(QString("&%1:").arg(kTemperaturesLabel), temperatures_);
    form->addRow(QString("&%1:").arg(kFoulingLabel), foulingFactors_);
    auto *hint = new QLabel("Every temperature is combined with every fouling factor; an empty "
                            "list keeps the design's value. At most 12 values a list.");
    hint->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("&Run");
    // Run goes to the overridden accept so both lists are checked first; Cancel closes at once.
    connect(buttons, &QDialogButtonBox::accepted, this, &OperatingCasesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

void OperatingCasesDialog::accept() {
    CaseSpec plan;
    // Temperatures are read before fouling factors, so when both are bad only the temperatures are
    // reported. `values` points into `plan`, so readList fills the plan directly.
    for (auto [field, label, list, values] :
         {std::tuple{temperatures_, kTemperaturesLabel, CaseList::Temperatures, &plan.temperatures},
          std::tuple{foulingFactors_, kFoulingLabel, CaseList::FoulingFactors,
                     &plan.foulingFactors}}) {
        if (const auto why = readList(field, label, list, *values)) {
            notifier_.message(*why, kDialogCaption);
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
            // Returning before QDialog::accept keeps the dialog open and leaves plan_ as it was.
            return;
        }
    }
    // plan_ is set only after both lists parse, so before an accepted Run plan() returns a default
    // CaseSpec.
    plan_ = std::move(plan);
    const auto settings = programSettings();
    // The texts are saved as typed, not reformatted, and they are saved only after a successful
    // read.
    settings->setValue(kTemperaturesKey, temperatures_->text());
    settings->setValue(kFoulingKey, foulingFactors_->text());
    QDialog::accept();
}

CaseComparisonWindow::CaseComparisonWindow(QWidget *parent) : QWidget(parent, Qt::Window) {
    setObjectName("CaseComparisonWindow");
    setWindowTitle(kWindowCaption);
    table_ = new QTableWidget(this);
    table_->setObjectName("CaseTable");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    details_ = new QPlainTextEdit(this);
    details_->setObjectName("CaseDetails");
    details_->setReadOnly(true);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(table_);
    split->addWidget(details_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) { showDetails(row); });
    resizeWithinScreen(this, QSize(1060, 420));
    closeWithEscape(this);
}

void CaseComparisonWindow::showCases(const std::vector<CaseResult> &cases) {
    cases_ = cases;
    // Row 0 of the text table holds the headings, so the widget gets one row fewer than the text
    // table.
    const TextTable t = caseComparisonTable(cases_);
    table_->clear();
    table_->setColumnCount(t.columns);
    table_->setRowCount(t.rowCount() - 1);
    // Each heading on lines of about 16 characters, so the columns take the width of their
    // numbers; the whole heading is the tooltip too.
    for (int c = 0; c < t.columns; ++c) {
        // Words are packed greedily into lines of at most 16 characters. For example, "Permeate
        // TDS (mg/L)" becomes "Permeate TDS" (12 characters) and "(mg/L)", because adding it would
        // make 19. A single word longer than 16 stays whole on its own line.
        const QString whole = QString::fromStdString(t.rows.front()[c]);
        QStringList lines;
        for (const QString &word : whole.split(' ', Qt::SkipEmptyParts))
            if (!lines.isEmpty() && lines.back().size() + 1 + word.size() <= 16)
                lines.back() += ' ' + word;
            else
                lines << word;
        auto *item = new QTableWidgetItem(lines.join('\n'));
        item->setToolTip(whole);
        table_->setHorizontalHeaderItem(c, item);
    }
    for (int r = 1; r < t.rowCount(); ++r)
        for (int c = 0; c < t.columns; ++c) {
            auto *item = new QTableWidgetItem(QString::fromStdString(t.cell(c, r)));
            // Numbers line up on the right; status and message read from the left.
            const bool text = c == 2 || c == t.columns - 1;
            item->setTextAlignment(Qt::AlignVCenter | (text ? Qt::AlignLeft : Qt::AlignRight));
            table_->setItem(r - 1, c, item);
        }
    table_->resizeColumnsToContents();
    // showDetails is called directly, so the details follow the new cases even when the current
    // cell does not move and no change signal fires.
    table_->setCurrentCell(cases_.empty() ? -1 : 0, 0);
    showDetails(cases_.empty() ? -1 : 0);
}

void CaseComparisonWindow::showDetails(int row) {
    // Row -1, which comes from an empty table or no current cell, and any row past the cases,
    // empties the details.
    if (row < 0 || row >= static_cast<int>(cases_.size())) {
        details_->clear();
        return;
    }
    const CaseResult &c = cases_[row];
    QStringList lines;
    // Temperature and fouling factor are read from cells 0 and 1 of the same row, so they match
    // the table's formatting. This relies on the table rows keeping the order of cases_.
    lines << QString("Case %1: temperature %2 C, fouling factor %3")
                 .arg(row + 1)
                 .arg(table_->item(row, 0)->text(), table_->item(row, 1)->text());
    if (!c.message.empty())
        lines << QString::fromStdString(c.message);
    // A case that did not end Ok and has no warnings shows only its message.
    if (c.warnings.empty() && c.status == CaseStatus::Ok)
        lines << "No design warnings.";
    for (const std::string &w : c.warnings)
        lines << QString::fromStdString(w);
    details_->setPlainText(lines.join('\n'));
}

} // namespace haldren::ui
