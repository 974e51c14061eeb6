#pragma once

#include "design/catalogue.hpp"
#include "design/user_elements.hpp"

#include <QDialog>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace haldren::ui {

class Notifier;

/// One user element's datasheet, typed: its name, base model, area, size and spacer, the test
/// conditions and the nominal flow and rejection. "Fit" shows the factors the datasheet asks for,
/// what remains of the difference and the base model's own figures; OK fits and closes, or names
/// the value refused and keeps the dialog open on its field.
class UserElementEditor : public QDialog {
    Q_OBJECT
public:
    /// `element`: the one to edit, or the defaults of a new one; `otherNames`: the user elements
    /// the name must differ from.
    UserElementEditor(Notifier &notifier, Catalogue catalogue, const UserElement &element,
                      std::vector<std::string> otherNames, QWidget *parent = nullptr);

    /// The element accepted with OK, its factors fitted.
    const UserElement &element() const { return element_; }
    /// The field of a typed value by its key ("areaFt2"); the base model, size and spacer are
    /// lists (`choice`).
    QLineEdit *field(std::string_view key) const;
    QComboBox *choice(std::string_view key) const;
    QLabel *fitResult() const { return fitResult_; }
    QPushButton *fitButton() const { return fit_; }

    /// "Fit": fits the fields' datasheet and shows the result; false (and the reason shown)
    /// when a value is refused.
    bool fit();
    void accept() override;

private:
    /// The datasheet the fields hold; the first value refused is named, takes the focus and
    /// nothing is returned.
    std::optional<UserElement> readFields();
    /// Lists the base models, those like the datasheet's element first, keeping the choice.
    void refreshBases();

    Notifier &notifier_;
    Catalogue catalogue_;
    std::vector<std::string> otherNames_;
    UserElement element_;
    std::map<std::string_view, QLineEdit *> fields_;
    std::map<std::string_view, QComboBox *> choices_;
    QLabel *fitResult_ = nullptr;
    QPushButton *fit_ = nullptr;
};

/// Tools > Membrane Elements: the user elements of the user-elements file with their base model,
/// datasheet, factors and the difference that remains at the datasheet's test point. "Add...",
/// "Edit..." (or a double click) and "Delete" change the file at once.
class UserElementsDialog : public QDialog {
    Q_OBJECT
public:
    UserElementsDialog(Notifier &notifier, Catalogue catalogue, QWidget *parent = nullptr);

    QTableWidget *list() const { return list_; }
    QPushButton *addButton() const { return add_; }
    QPushButton *editButton() const { return edit_; }
    QPushButton *deleteButton() const { return delete_; }
    QLabel *fileLabel() const { return file_; }

    /// Reads the file again into the list; a file that cannot be read is named in the list's
    /// place and changes nothing.
    void refill();
    void addElement();
    void editElement();
    void deleteElement();

private:
    /// Runs the editor on `element`; on OK the element is put into the file in place of
    /// `replacing` (empty: added) and the list shows it selected.
    void runEditor(const UserElement &element, const std::string &replacing);
    bool store(const std::function<void(std::vector<UserElement> &)> &change,
               const std::string &selected);

    Notifier &notifier_;
    Catalogue catalogue_;
    std::vector<UserElement> elements_;
    bool readable_ = false;
    QTableWidget *list_;
    QLabel *file_;
    QPushButton *add_;
    QPushButton *edit_;
    QPushButton *delete_;
};

} // namespace haldren::ui
