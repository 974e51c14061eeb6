#pragma once

#include "project/operating_cases.hpp"

#include <QDialog>
#include <QWidget>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace haldren::ui {

class Notifier;

/// Tools > Operating Cases: the temperatures and fouling factors at which the open design is
/// computed again, every temperature with every fouling factor. The lists are remembered in
/// the program's settings.
class OperatingCasesDialog : public QDialog {
    Q_OBJECT
public:
    /// The fields show `own`, the design's own cases, when it has them, else the lists last run.
    OperatingCasesDialog(Notifier &notifier, const std::optional<CaseSpec> &own = std::nullopt,
                         QWidget *parent = nullptr);

    QLineEdit *temperaturesField() const { return temperatures_; }
    QLineEdit *foulingFactorsField() const { return foulingFactors_; }
    /// The plan the fields hold once the dialog was accepted.
    const CaseSpec &plan() const { return plan_; }

    /// "Run": reads both lists; a list that cannot be read is reported naming its field and
    /// the dialog stays open on that field. Otherwise the lists are remembered and the dialog
    /// closes with Accepted.
    void accept() override;

private:
    Notifier &notifier_;
    QLineEdit *temperatures_ = nullptr;
    QLineEdit *foulingFactors_ = nullptr;
    CaseSpec plan_;
};

/// The "Case Comparison" window: a row per case with its temperature, fouling factor, status,
/// feed pressures, permeate TDS, power and energy, and below it the warnings and message of
/// the case selected.
class CaseComparisonWindow : public QWidget {
    Q_OBJECT
public:
    explicit CaseComparisonWindow(QWidget *parent = nullptr);

    void showCases(const std::vector<CaseResult> &cases);
    QTableWidget *table() const { return table_; }
    QPlainTextEdit *details() const { return details_; }

private:
    void showDetails(int row);

    std::vector<CaseResult> cases_;
    QTableWidget *table_ = nullptr;
    QPlainTextEdit *details_ = nullptr;
};

} // namespace haldren::ui
