#pragma once

#include "common/result.hpp"
#include "costs/cost_model.hpp"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string_view>

class QComboBox;
class QTabWidget;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace haldren::ui {

class Notifier;

/// A cost file as the window saves it: one JSON object of every key and its value, numbers and
/// the `energyRecovery` text, as `haldren-calc --costs-file` reads it.
QByteArray costFileBytes(const CostInputs &inputs);

/// Reads a cost file as `haldren-calc --costs-file` does: `over` (the defaults), then every key
/// the file names, noted as set by the file's name. A file that cannot be read, is larger than
/// `kMaxCostFileBytes`, is not one JSON object, or names an unknown key, a value that is
/// neither a number nor a text or one its input refuses is an error naming what is wrong (the
/// key, when one is).
Result<CostInputs> readCostInputsFile(const QString &path, const CostInputs &over);

/// The open and save dialogs of cost files. The costs dialog asks through this interface so a
/// test can answer without a modal dialog.
class CostFileDialogs {
public:
    virtual ~CostFileDialogs() = default;
    /// The cost file to load; empty when the dialog was cancelled.
    virtual QString openFileName(QWidget *parent) = 0;
    /// The file to save the cost inputs to; empty when cancelled.
    virtual QString saveFileName(QWidget *parent) = 0;
};

/// The standard file dialogs, filter "Cost inputs (*.json)", default suffix "json".
class StandardCostFileDialogs : public CostFileDialogs {
public:
    QString openFileName(QWidget *parent) override;
    QString saveFileName(QWidget *parent) override;
};

/// Tools > Costs: every cost input in its group (capital, energy recovery, operating, finance)
/// with its unit, the energy-recovery device, and Reset (every default), Save... and Load...
/// (a cost file). A value outside its input's range is named in a message with the range, and
/// the dialog stays open on that field.
class CostsDialog : public QDialog {
    Q_OBJECT
public:
    /// `inputs` shown, `defaults` (the design's device for its water type) what Reset shows.
    CostsDialog(Notifier &notifier, CostFileDialogs &files, const CostInputs &inputs,
                const CostInputs &defaults, QWidget *parent = nullptr);

    /// The inputs accepted with OK; until then those the dialog opened with.
    const CostInputs &inputs() const { return inputs_; }
    /// The field of the numeric input `key`; null for any other key.
    QLineEdit *field(std::string_view key) const;
    /// The list of the input `key` chosen from a list; null for any other key.
    QComboBox *choice(std::string_view key) const;
    QComboBox *recoveryChoice() const { return recovery_; }

    /// What the design costs with the inputs given; nothing when it has no calculation.
    using Pricing = std::function<std::optional<CostResult>(const CostInputs &)>;
    /// Shows the design's cost of water item by item (table and bars) on a tab beside the
    /// inputs', priced again whenever an input changes.
    void setPricing(Pricing pricing);
    /// The table of the cost of water by item; null until a pricing is set.
    QTableWidget *breakdownTable() const { return breakdownTable_; }

    /// OK: reads every field; the first one refused is named and keeps the dialog open.
    void accept() override;
    /// "Reset": every field shows its default, the device the design's water type's.
    void resetToDefaults();
    /// "Save...": the fields, once read, to a cost file the user picks.
    void saveToFile();
    /// "Load...": a cost file the user picks into the fields; a file refused changes nothing.
    void loadFromFile();

private:
    /// The inputs the fields hold; the first field refused is named in a message (none when
    /// `quiet`), takes the focus, and nothing is returned.
    std::optional<CostInputs> readFields(bool quiet = false);
    QWidget *inputWidget(CostKey key) const;
    void updateBreakdown();
    void showInputs(const CostInputs &inputs);

    Notifier &notifier_;
    CostFileDialogs &files_;
    CostInputs inputs_;
    CostInputs defaults_;
    CostInputs shown_; ///< what the fields were last filled with, and who set each
    QComboBox *recovery_ = nullptr;
    std::array<QLineEdit *, kCostKeyCount> fields_{};  ///< the numbers
    std::array<QComboBox *, kCostKeyCount> choices_{}; ///< the inputs chosen from a list
    Pricing pricing_;
    QTabWidget *tabs_ = nullptr;
    QWidget *breakdown_ = nullptr;
    QTableWidget *breakdownTable_ = nullptr;
    QWidget *bars_ = nullptr;
    QLabel *breakdownNote_ = nullptr;
};

} // namespace haldren::ui
