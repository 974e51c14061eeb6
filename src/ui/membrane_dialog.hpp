#pragma once

#include "design/catalogue.hpp"
#include "design/design_rules.hpp"
#include "ui/notifier.hpp"

#include <QDialog>
#include <filesystem>
#include <functional>
#include <string>

class QTableWidget;
class QPushButton;

namespace haldren::ui {

/// "Select Membrane Elements": the catalogue as a grid of 37 rows (more when the user elements
/// need them), refilled from dat/membrane.dat and the user-elements file each time it is shown;
/// the user elements follow the catalogue's models, in italics, with their base model in the
/// last column. "OK" hands the model of the selected row to the
/// page; "ESC" closes and changes nothing. It opens with the row of the stage's current model
/// selected, so "OK" without a choice keeps that model.
class MembraneDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 37;
    static constexpr int kColumns = 8; ///< the eight lines of a record; 6 and 7 are hidden
    /// "Type": seawater or brackish, or "user element, based on <base model>"
    static constexpr int kUserColumn = kColumns;

    MembraneDialog(Notifier &notifier, const Catalogue &catalogue, QWidget *parent = nullptr);

    /// What "OK" does with the model of the selected row. An error is shown and keeps the
    /// dialog open.
    using Apply = std::function<Reaction(const std::string &model)>;
    void setApply(Apply apply) { apply_ = std::move(apply); }

    /// Refills the grid from the catalogue, selects the row of `currentModel` (letter case
    /// ignored; the selection stays where it was when no row holds it) and shows the dialog
    /// modally without waiting for it. A catalogue that cannot be read is reported and the
    /// dialog stays closed.
    bool showSelection(const std::string &currentModel = {});
    /// Refills the grid from the catalogue.
    Result<void> refill();

    QTableWidget *grid() const { return grid_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *escButton() const { return esc_; }

signals:
    /// A model was applied to the design (the page shows its texts again).
    void applied();

private:
    void pressOk();

    Notifier &notifier_;
    const Catalogue &catalogue_; ///< the window's, which opening a project document changes
    Apply apply_;
    QTableWidget *grid_;
    QPushButton *ok_;
    QPushButton *esc_;
};

} // namespace haldren::ui
