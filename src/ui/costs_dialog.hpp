#pragma once

#include "common/result.hpp"
#include "costs/cost_inputs.hpp"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <array>
#include <string_view>

class QComboBox;
class QLineEdit;

namespace haldren::ui {

class Notifier;

/// The cost inputs the window prices its reports, cases and searches with, as last accepted in
/// Tools > Costs: kept in the program settings ("costs/<key>", the text a cost file holds),
/// never in a project file. A key never set, or holding a value its input refuses, is its
/// default.
CostInputs rememberedCostInputs();
void rememberCostInputs(const CostInputs &inputs);

/// A cost file as the window saves it: one JSON object of every key and its value, numbers and
/// the `energyRecovery` text, as `haldren-calc --costs-file` reads it.
QByteArray costFileBytes(const CostInputs &inputs);

/// Reads a cost file as `haldren-calc --costs-file` does: the defaults, then every key the file
/// names. A file that cannot be read, is larger than `kMaxCostFileBytes`, is not one JSON
/// object, or names an unknown key, a value that is neither a number nor a text or one its
/// input refuses is an error naming what is wrong (the key, when one is).
Result<CostInputs> readCostInputsFile(const QString &path);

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
    CostsDialog(Notifier &notifier, CostFileDialogs &files, const CostInputs &inputs,
                QWidget *parent = nullptr);

    /// The inputs accepted with OK; until then those the dialog opened with.
    const CostInputs &inputs() const { return inputs_; }
    /// The field of the numeric input `key`; null for any other key.
    QLineEdit *field(std::string_view key) const;
    QComboBox *recoveryChoice() const { return recovery_; }

    /// OK: reads every field; the first one refused is named and keeps the dialog open.
    void accept() override;
    /// "Reset": every field shows its default.
    void resetToDefaults();
    /// "Save...": the fields, once read, to a cost file the user picks.
    void saveToFile();
    /// "Load...": a cost file the user picks into the fields; a file refused changes nothing.
    void loadFromFile();

private:
    /// The inputs the fields hold; the first field refused is named in a message, takes the
    /// focus, and nothing is returned.
    std::optional<CostInputs> readFields();
    void showInputs(const CostInputs &inputs);

    Notifier &notifier_;
    CostFileDialogs &files_;
    CostInputs inputs_;
    QComboBox *recovery_ = nullptr;
    std::array<QLineEdit *, kCostKeyCount> fields_{};
};

} // namespace haldren::ui
