#include "ui/membrane_dialog.hpp"

#include "common/data_file_cache.hpp"
#include "common/number_text.hpp"
#include "design/membrane_catalogue.hpp"
#include "design/user_elements.hpp"
#include "project/user_element_library.hpp"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace haldren::ui {
namespace {

constexpr std::array<const char *, 6> kHeaders{"Model", "GPD", "Rej%", "Area", "Size", "Spacer"};
constexpr std::array<int, 6> kWidths{180, 64, 64, 64, 64, 64};
constexpr const char *kUserHeader = "Type";
constexpr int kUserWidth = 200;

} // namespace

MembraneDialog::MembraneDialog(Notifier &notifier, const Catalogue &catalogue, QWidget *parent)
    : QDialog(parent), notifier_(notifier), catalogue_(catalogue),
      grid_(new QTableWidget(kRows, kColumns + 1, this)), ok_(new QPushButton("OK", this)),
      esc_(new QPushButton("ESC", this)) {
    setObjectName("MembraneDialog");
    setWindowTitle("Select Membrane Elements");
    setModal(true);

    grid_->setObjectName("MembraneGrid");
    QStringList headers;
    for (const char *h : kHeaders)
        headers << h;
    headers << QString() << QString() << kUserHeader;
    grid_->setHorizontalHeaderLabels(headers);
    grid_->setColumnWidth(kUserColumn, kUserWidth);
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
        for (int c = 0; c < grid_->columnCount(); ++c)
            grid_->setItem(r, c, new QTableWidgetItem);
    grid_->selectRow(0);
    int width = grid_->frameWidth() * 2 + grid_->verticalScrollBar()->sizeHint().width();
    for (const int w : kWidths)
        width += w;
    width += kUserWidth;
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
    const auto catalogue = readDataFile(catalogueFile(catalogue_.dataFolder));
    if (!catalogue)
        return catalogue.error();
    // The user elements follow the catalogue's records, each in a record's first eight lines
    // and marked with its base model; a file that cannot be read leaves them out and says why.
    std::vector<std::string> lines = (*catalogue)->lines;
    const std::size_t shipped =
        (lines.size() + kCatalogueRecordLines - 1) / kCatalogueRecordLines; // rows it fills
    lines.resize(shipped * kCatalogueRecordLines);
    const auto user = loadUserElements(catalogue_.userElementsFile);
    const std::vector<UserElement> elements = user ? *user : std::vector<UserElement>{};
    for (const UserElement &e : elements) {
        const auto record = userElementLines({e});
        lines.insert(lines.end(), record.begin(), record.begin() + kCatalogueRecordLines);
    }
    const int rowCount = std::max<int>(kRows, static_cast<int>(shipped + elements.size()));
    if (grid_->rowCount() != rowCount) {
        const int before = grid_->rowCount();
        grid_->setRowCount(rowCount);
        for (int r = before; r < rowCount; ++r)
            for (int c = 0; c < grid_->columnCount(); ++c)
                grid_->setItem(r, c, new QTableWidgetItem);
    }
    const auto rows = catalogueRows(lines, static_cast<std::size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        const std::size_t u = static_cast<std::size_t>(r) - shipped;
        const bool isUser = static_cast<std::size_t>(r) >= shipped && u < elements.size();
        const QString tip =
            isUser ? QString("User element (%1): the fits of %2, water factor %3, salt factor %4")
                         .arg(QString::fromStdString(catalogue_.userElementsFile.string()),
                              QString::fromStdString(elements[u].base),
                              QString::fromStdString(shortestText(elements[u].waterFactor)),
                              QString::fromStdString(shortestText(elements[u].saltFactor)))
                   : QString();
        for (int c = 0; c < kColumns; ++c) {
            QTableWidgetItem *item = grid_->item(r, c);
            item->setText(QString::fromStdString(rows[r][c]));
            QFont font = item->font();
            font.setItalic(isUser);
            item->setFont(font);
            item->setToolTip(tip);
        }
        const std::string &model = rows[r][0];
        grid_->item(r, kUserColumn)
            ->setText(isUser ? QString::fromStdString(modelTypeText(model, elements[u].base))
                      : model.empty() ? QString()
                                      : QString::fromStdString(modelTypeText(model)));
        grid_->item(r, kUserColumn)->setToolTip(tip);
    }
    if (!user)
        notifier_.warning(QString::fromStdString(user.error().message));
    return {};
}

bool MembraneDialog::showSelection(const std::string &currentModel) {
    if (const auto filled = refill(); !filled) {
        notifier_.warning(QString::fromStdString(filled.error().message));
        return false;
    }
    const QString model = QString::fromStdString(currentModel);
    for (int r = 0; r < grid_->rowCount() && !model.isEmpty(); ++r)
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
