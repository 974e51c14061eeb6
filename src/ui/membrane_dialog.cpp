#include "ui/membrane_dialog.hpp"

#include "common/data_file_cache.hpp"
#include "design/membrane_catalogue.hpp"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

namespace haldren::ui {
namespace {

constexpr std::array<const char *, 6> kHeaders{"Model", "GPD", "Rej%", "Area", "Size", "Spacer"};
constexpr std::array<int, 6> kWidths{180, 64, 64, 64, 64, 64};

} // namespace

MembraneDialog::MembraneDialog(Notifier &notifier, std::filesystem::path dataFolder,
                               QWidget *parent)
    : QDialog(parent), notifier_(notifier), dataFolder_(std::move(dataFolder)),
      grid_(new QTableWidget(kRows, kColumns, this)), ok_(new QPushButton("OK", this)),
      esc_(new QPushButton("ESC", this)) {
    setObjectName("MembraneDialog");
    setWindowTitle("Select Membrane Elements");
    setModal(true);

    grid_->setObjectName("MembraneGrid");
    QStringList headers;
    for (const char *h : kHeaders)
        headers << h;
    headers << QString() << QString();
    grid_->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < static_cast<int>(kWidths.size()); ++c)
        grid_->setColumnWidth(c, kWidths[c]);
    grid_->setColumnHidden(6, true);
    grid_->setColumnHidden(7, true);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            grid_->setItem(r, c, new QTableWidgetItem);
    grid_->selectRow(0);
    int width = grid_->frameWidth() * 2 + grid_->verticalScrollBar()->sizeHint().width();
    for (const int w : kWidths)
        width += w;
    grid_->setMinimumWidth(width);
    grid_->setMinimumHeight(360);

    ok_->setObjectName("OKButton");
    esc_->setObjectName("ESCButton");
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &MembraneDialog::pressOk);
    connect(esc_, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &MembraneDialog::pressOk);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(esc_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
}

Result<void> MembraneDialog::refill() {
    const auto catalogue = readDataFile(catalogueFile(dataFolder_));
    if (!catalogue)
        return catalogue.error();
    const auto rows = catalogueRows((*catalogue)->lines, kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            grid_->item(r, c)->setText(QString::fromStdString(rows[r][c]));
    return {};
}

bool MembraneDialog::showSelection(const std::string &currentModel) {
    if (const auto filled = refill(); !filled) {
        notifier_.warning(QString::fromStdString(filled.error().message));
        return false;
    }
    const QString model = QString::fromStdString(currentModel);
    for (int r = 0; r < kRows && !model.isEmpty(); ++r)
        if (grid_->item(r, 0)->text().compare(model, Qt::CaseInsensitive) == 0) {
            grid_->setCurrentCell(r, 0);
            break;
        }
    show();
    raise();
    activateWindow();
    return true;
}

void MembraneDialog::pressOk() {
    const int row = grid_->currentRow();
    const std::string model = row < 0 ? std::string() : grid_->item(row, 0)->text().toStdString();
    if (!apply_)
        return;
    const Reaction r = apply_(model);
    if (!r) {
        notifier_.warning(QString::fromStdString(r.error->message));
        return;
    }
    emit applied();
    accept();
}

} // namespace haldren::ui
