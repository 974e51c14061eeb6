#pragma once

#include "ui/field_binder.hpp"
#include "ui/page_widget.hpp"

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;

namespace haldren::ui {

/// The "Water Analysis" page: the project information box, the feed-water fields, the fifteen
/// solutes in three unit columns (or the TDS split panel), the sums and the balance message.
/// Every event calls one operation of the analysis page rules and then shows the texts.
class AnalysisPageWidget : public PageWidget {
    Q_OBJECT
public:
    AnalysisPageWidget(Project &project, Notifier &notifier, QWidget *parent = nullptr);

    /// Every field shows the project's texts again.
    void refresh() override;
    /// The caption of "Specify Individual Solutes" turns green (the scaling page was refused),
    /// or back to its usual colour (a project was opened).
    void markIndividualSolutesCaption(bool marked);
    /// Ticks or unticks "Specify Individual Solutes" as a click would, running its reaction.
    void setIndividualSolutes(bool on);
    /// The first field of the page, where the focus goes when the window is shown.
    QLineEdit *projectNameField() const { return projectName_; }

private:
    void buildInfoBox(QVBoxLayout *page);
    void buildFeedBox(QVBoxLayout *page);
    void buildSoluteGrids(QVBoxLayout *page);
    void buildBalanceRow(QVBoxLayout *page);
    void attachRules();
    void setTabOrder();

    void individualSolutesClicked(bool on);
    QLineEdit *solute(Solute s, ConcentrationUnit u) const;

    QLineEdit *projectName_ = nullptr;
    QLineEdit *designer_ = nullptr;
    QLineEdit *company_ = nullptr;
    QLineEdit *date_ = nullptr;

    QComboBox *waterType_ = nullptr;
    QLineEdit *tds_ = nullptr;
    QLineEdit *temperature_ = nullptr;
    QLineEdit *ph_ = nullptr;
    QCheckBox *individualSolutes_ = nullptr;
    std::array<QRadioButton *, 3> unitButtons_{};
    QButtonGroup *units_ = nullptr;
    QLabel *entryUnitLabel_ = nullptr;

    QStackedWidget *soluteStack_ = nullptr;
    QWidget *soluteFields_ = nullptr;
    QWidget *panel2_ = nullptr;
    std::array<std::array<QLineEdit *, 3>, kSoluteCount> soluteEdits_{};
    std::array<std::array<QLineEdit *, 3>, kSoluteCount> panelEdits_{};

    QLineEdit *cationSum_ = nullptr;
    QLineEdit *anionSum_ = nullptr;
    QLineEdit *balance_ = nullptr;
    QPushButton *autoBalance_ = nullptr;
    QPlainTextEdit *memo_ = nullptr;
};

} // namespace haldren::ui
