#include "ui/user_elements_dialog.hpp"

#include "common/number_text.hpp"
#include "common/text_encoding.hpp"
#include "common/text_file.hpp"
#include "project/user_element_library.hpp"
#include "ui/notifier.hpp"
#include "ui/window_room.hpp"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cstdio>

namespace haldren::ui {
namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

/// A difference as the list shows it: two significant digits.
QString differenceText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2g", value);
    return text;
}

constexpr std::array<const char *, 11> kColumns{
    "Name",        "Base model",      "Area (ft2)",          "Size",
    "Spacer",      "Flow (gpd)",      "Rejection (%)",       "Water factor",
    "Salt factor", "Flow difference", "Rejection difference"};

} // namespace

// ---- One element ----

UserElementEditor::UserElementEditor(Notifier &notifier, Catalogue catalogue,
                                     const UserElement &element,
                                     std::vector<std::string> otherNames, QWidget *parent)
    : QDialog(parent), notifier_(notifier), catalogue_(std::move(catalogue)),
      otherNames_(std::move(otherNames)), element_(element) {
    setObjectName("UserElementEditor");
    // A name too long for a caption is cut; the name field holds all of it.
    setWindowTitle(element.name.empty() ? "Add Membrane Element"
                                        : "Edit Membrane Element " + elidedValue(qs(element.name)));
    auto *form = new QFormLayout;
    for (const UserElementField &f : userElementFields()) {
        if (f.input == UserElementInput::Fitted)
            continue;
        const QString text = qs(userElementFieldText(element, f));
        QWidget *widget = nullptr;
        if (f.key == "base" || f.key == "size" || f.key == "spacer") {
            auto *box = new QComboBox(this);
            if (f.key == "size")
                for (const std::string_view size : f.choices)
                    box->addItem(qs(size));
            else if (f.key == "spacer")
                for (const std::string_view code : feedSpacerCodes())
                    box->addItem(qs(code));
            if (f.key != "base")
                box->setCurrentText(text);
            choices_[f.key] = box;
            widget = box;
        } else {
            auto *edit = new QLineEdit(this);
            edit->setMaxLength(static_cast<int>(kMaxTypedCharacters));
            // A value of 0 is none typed yet (a new element's flow and rejection, no maximum
            // pressure of its own).
            edit->setText(userElementFieldText(element, f) == "0" ? QString() : text);
            if (f.key == "maxPressurePsi")
                edit->setPlaceholderText("the base model's");
            fields_[f.key] = edit;
            widget = edit;
        }
        widget->setObjectName(qs(f.key));
        const QString hint = qs(acceptedValues(f.rule));
        if (!hint.isEmpty())
            widget->setToolTip(hint);
        form->addRow(qs(f.rule.label) + ":", widget);
    }
    choices_["base"]->setToolTip("The catalogue model whose fits the element computes with; "
                                 "those of its size and kind come first");
    refreshBases();
    if (!element.base.empty())
        choices_["base"]->setCurrentText(qs(element.base));
    connect(choices_["size"], &QComboBox::currentTextChanged, this,
            &UserElementEditor::refreshBases);
    connect(fields_["testPressurePsi"], &QLineEdit::editingFinished, this,
            &UserElementEditor::refreshBases);

    fitResult_ = new QLabel(this);
    fitResult_->setObjectName("FitResult");
    fitResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wrapped within the editor's width: the fit's lines never widen it.
    fitResult_->setWordWrap(true);
    fitResult_->setText("Press Fit to see the factors of the datasheet.");
    fit_ = new QPushButton("&Fit", this);
    fit_->setObjectName("FitButton");
    fit_->setAutoDefault(false);
    connect(fit_, &QPushButton::clicked, this, [this] { fit(); });
    auto *ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &UserElementEditor::accept);
    auto *cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelButton");
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(fit_);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(fitResult_);
    layout->addLayout(buttons);
    // Wide enough that the fit's lines wrap little; they never widen it (`fit`).
    resize(std::max(sizeHint().width(), 460), sizeHint().height());
}

QLineEdit *UserElementEditor::field(std::string_view key) const {
    const auto it = fields_.find(key);
    return it == fields_.end() ? nullptr : it->second;
}

QComboBox *UserElementEditor::choice(std::string_view key) const {
    const auto it = choices_.find(key);
    return it == choices_.end() ? nullptr : it->second;
}

void UserElementEditor::refreshBases() {
    QComboBox *box = choices_["base"];
    const QString kept = box->currentText();
    const auto pressure = parseNumber(fields_["testPressurePsi"]->text().toStdString());
    const auto choice = suggestedBaseModels(
        catalogue_, choices_["size"]->currentText().toStdString(), pressure.value_or(0));
    if (!choice)
        return;
    box->clear();
    for (const std::string &model : choice->proposed)
        box->addItem(qs(model));
    if (!choice->proposed.empty() && !choice->others.empty())
        box->insertSeparator(box->count());
    for (const std::string &model : choice->others)
        box->addItem(qs(model));
    if (const int at = box->findText(kept); !kept.isEmpty() && at >= 0)
        box->setCurrentIndex(at);
    else
        box->setCurrentIndex(0);
}

std::optional<UserElement> UserElementEditor::readFields() {
    UserElement e = element_;
    for (const UserElementField &f : userElementFields()) {
        if (f.input == UserElementInput::Fitted)
            continue;
        QWidget *widget = field(f.key);
        QString text;
        if (auto *edit = field(f.key))
            text = edit->text().trimmed();
        else {
            widget = choice(f.key);
            text = choice(f.key)->currentText();
        }
        if (auto set = setUserElementField(e, f, text.toStdString()); !set) {
            notifier_.warning(qs(set.error().message));
            widget->setFocus(Qt::OtherFocusReason);
            return std::nullopt;
        }
    }
    const auto taken =
        std::find_if(otherNames_.begin(), otherNames_.end(),
                     [&](const std::string &n) { return equalsIgnoringCase(n, e.name); });
    if (taken != otherNames_.end()) {
        notifier_.warning(
            QString("%1 \"%2\" is the user element %3 already; a user element "
                    "needs a name of its own")
                .arg(qs(userElementField("name")->rule.label), qs(e.name), qs(*taken)));
        field("name")->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return e;
}

bool UserElementEditor::fit() {
    auto e = readFields();
    if (!e)
        return false;
    const auto fitted = fitDatasheet(*e, catalogue_);
    if (!fitted) {
        const std::string &why = fitted.error().message;
        fitResult_->setText("Not fitted: " + qs(why));
        notifier_.warning(qs(why));
        // The refusal starts with the label of the value it names: that field takes the focus.
        for (const UserElementField &f : userElementFields())
            if (why.starts_with(std::string(f.rule.label) + " "))
                if (QWidget *w =
                        field(f.key) ? static_cast<QWidget *>(field(f.key)) : choice(f.key))
                    w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    e->waterFactor = fitted->waterFactor;
    e->saltFactor = fitted->saltFactor;
    QStringList lines;
    for (const std::string &line : fitSummaryLines(*e, *fitted)) {
        QString text = qs(line);
        text[0] = text[0].toUpper();
        lines << text;
    }
    fitResult_->setText(lines.join('\n'));
    // Room for every line of the result, at the width the editor has.
    const int width = this->width();
    layout()->activate();
    resize(width, std::max(height(), layout()->totalHeightForWidth(width)));
    element_ = std::move(*e);
    return true;
}

void UserElementEditor::accept() {
    if (fit())
        QDialog::accept();
}

// ---- The list ----

UserElementsDialog::UserElementsDialog(Notifier &notifier, Catalogue catalogue, QWidget *parent)
    : QDialog(parent), notifier_(notifier), catalogue_(std::move(catalogue)),
      list_(new QTableWidget(0, static_cast<int>(kColumns.size()), this)), file_(new QLabel(this)),
      add_(new QPushButton("&Add...", this)), edit_(new QPushButton("&Edit...", this)),
      delete_(new QPushButton("&Delete", this)) {
    setObjectName("UserElementsDialog");
    setWindowTitle("Membrane Elements");
    list_->setObjectName("UserElementsList");
    QStringList headers;
    for (const char *h : kColumns)
        headers << h;
    list_->setHorizontalHeaderLabels(headers);
    list_->verticalHeader()->hide();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->setMinimumSize(480, 240);
    file_->setObjectName("UserElementsFile");
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    file_->setWordWrap(true);
    add_->setObjectName("AddElement");
    edit_->setObjectName("EditElement");
    delete_->setObjectName("DeleteElement");
    auto *close = new QPushButton("Close", this);
    close->setObjectName("CloseButton");
    connect(add_, &QPushButton::clicked, this, &UserElementsDialog::addElement);
    connect(edit_, &QPushButton::clicked, this, &UserElementsDialog::editElement);
    connect(delete_, &QPushButton::clicked, this, &UserElementsDialog::deleteElement);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QTableWidget::cellDoubleClicked, this, &UserElementsDialog::editElement);
    auto *remove = new QShortcut(QKeySequence::Delete, list_);
    connect(remove, &QShortcut::activated, this, &UserElementsDialog::deleteElement);

    auto *note = new QLabel(qs("Elements of any maker from their datasheets. Each computes with "
                               "the fits of a catalogue model: the water factor multiplies its "
                               "water permeability, the salt factor the salt passage of every "
                               "solute, so each solute's rejection keeps the base model's shape. "
                               "The differences are those that remain at the datasheet's test "
                               "point."),
                            this);
    note->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(edit_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(list_);
    layout->addWidget(file_);
    layout->addLayout(buttons);
    // Room for the list's columns, within the screen.
    resizeWithinScreen(this, QSize(940, sizeHint().height()));
    refill();
}

void UserElementsDialog::refill() {
    const std::filesystem::path file = catalogue_.userElementsFile;
    const auto read = loadUserElements(file);
    readable_ = read.ok();
    elements_ = read ? *read : std::vector<UserElement>{};
    file_->setText(read ? "Kept in " + QDir::toNativeSeparators(qs(file.string()))
                        : qs(read.error().message));
    add_->setEnabled(readable_);
    edit_->setEnabled(readable_ && !elements_.empty());
    delete_->setEnabled(readable_ && !elements_.empty());
    list_->setRowCount(static_cast<int>(elements_.size()));
    for (int row = 0; row < list_->rowCount(); ++row) {
        const UserElement &e = elements_[static_cast<std::size_t>(row)];
        QStringList cells{qs(e.name),
                          qs(e.base),
                          qs(shortestText(e.areaFt2)),
                          qs(e.size),
                          qs(e.spacer),
                          qs(shortestText(e.flowGpd)),
                          qs(shortestText(e.rejectionPercent)),
                          qs(shortestText(e.waterFactor)),
                          qs(shortestText(e.saltFactor))};
        QString why;
        if (const auto fit = fitOfStoredElement(e, catalogue_)) {
            cells << differenceText(fit->residualFlow) << differenceText(fit->residualRejection);
        } else {
            why = qs(fit.error().message);
            cells << qs(kNotApplicableText) << qs(kNotApplicableText);
        }
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (!why.isEmpty())
                item->setToolTip(why);
            list_->setItem(row, c, item);
        }
    }
    if (list_->rowCount() > 0 && list_->currentRow() < 0)
        list_->selectRow(0);
}

void UserElementsDialog::addElement() {
    refill(); // the names other programs added since are taken
    if (readable_)
        runEditor(newUserElement(), {});
}

void UserElementsDialog::editElement() {
    const int row = list_->currentRow();
    if (!readable_ || row < 0 || row >= static_cast<int>(elements_.size()))
        return;
    const UserElement e = elements_[static_cast<std::size_t>(row)];
    runEditor(e, e.name);
}

void UserElementsDialog::deleteElement() {
    const int row = list_->currentRow();
    if (!readable_ || row < 0 || row >= static_cast<int>(elements_.size()))
        return;
    const QString name = qs(elements_[static_cast<std::size_t>(row)].name);
    const auto answer = notifier_.question(
        QString("Delete the user element %1? A project that names it opens again only once an "
                "element of that name is added.")
            .arg(name),
        windowTitle(), false);
    if (answer != Notifier::Answer::Yes)
        return;
    const std::string gone = elements_[static_cast<std::size_t>(row)].name;
    store(
        [&gone](std::vector<UserElement> &current) {
            std::erase_if(current,
                          [&](const UserElement &e) { return equalsIgnoringCase(e.name, gone); });
        },
        {});
}

void UserElementsDialog::runEditor(const UserElement &element, const std::string &replacing) {
    std::vector<std::string> others;
    for (const UserElement &e : elements_)
        if (replacing.empty() || !equalsIgnoringCase(e.name, replacing))
            others.push_back(e.name);
    UserElementEditor editor(notifier_, catalogue_, element, others, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    const UserElement edited = editor.element();
    store(
        [&](std::vector<UserElement> &current) {
            const auto at = std::find_if(current.begin(), current.end(), [&](const UserElement &e) {
                return !replacing.empty() && equalsIgnoringCase(e.name, replacing);
            });
            if (at != current.end())
                *at = edited;
            else
                putUserElement(current, edited);
        },
        edited.name);
}

bool UserElementsDialog::store(const std::function<void(std::vector<UserElement> &)> &change,
                               const std::string &selected) {
    // The file as it is now, under its lock: what another program added since the list was
    // shown is kept, and shown with the change.
    const std::filesystem::path file = catalogue_.userElementsFile;
    const auto lock = lockUserElements(file);
    auto current = lock ? loadUserElements(file) : Result<std::vector<UserElement>>(lock.error());
    if (!current) {
        notifier_.warning(qs(current.error().message));
        refill();
        return false;
    }
    std::vector<UserElement> elements = *current;
    change(elements);
    if (const auto saved = saveUserElements(file, elements); !saved) {
        notifier_.warning(qs(saved.error().message));
        refill();
        return false;
    }
    refill();
    for (int row = 0; row < list_->rowCount(); ++row)
        if (list_->item(row, 0)->text() == qs(selected))
            list_->selectRow(row);
    return true;
}

} // namespace haldren::ui
