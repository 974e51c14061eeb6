#pragma once

#include "ui/field_binder.hpp"
#include "ui/page_widget.hpp"

#include <array>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTableWidget;

namespace haldren::ui {

/// The "Scaling" page: the pre-treatment options, recovery and temperature, the three
/// "Scale Calculation" commands with their groups, the result grid and the message list.
/// Every event calls one operation of the scaling page rules and then shows the page.
class ScalingPageWidget : public PageWidget {
    Q_OBJECT
public:
    ScalingPageWidget(Project &project, Notifier &notifier, QWidget *parent = nullptr);

    /// Every control shows the project's scaling page again.
    void refresh() override;
    /// The line under the grid: the recovery the scaling was computed at, and the design's.
    void showRecoveryNote();
    /// The thermodynamic grid and the notes where its figures and the correlations disagree.
    void showThermodynamic();

private:
    QWidget *buildControls();
    QWidget *buildResults();
    void attachRules();
    /// A trigger that reads the analysis page; a text there that is not a number stops it.
    template <class Trigger> Reaction withFeedAnalysis(Trigger trigger);

    QButtonGroup *options_ = nullptr;
    std::array<QRadioButton *, 4> optionButtons_{};
    QLineEdit *recovery_ = nullptr;
    QLineEdit *temperature_ = nullptr;
    QPushButton *feedWaterButton_ = nullptr;
    QGroupBox *adjustPhBox_ = nullptr;
    QComboBox *chemical_ = nullptr;
    QLineEdit *targetPh_ = nullptr;
    QLabel *dose_ = nullptr;
    QPushButton *adjustPhButton_ = nullptr;
    QGroupBox *softeningBox_ = nullptr;
    QLineEdit *caLeakage_ = nullptr;
    QLineEdit *mgLeakage_ = nullptr;
    QPushButton *softeningButton_ = nullptr;
    QTableWidget *grid_ = nullptr;
    /// "Correlations | Thermodynamic (Pitzer)": which grid shows, the correlations' by default.
    QTabBar *model_ = nullptr;
    QStackedWidget *grids_ = nullptr;
    QTableWidget *thermodynamicGrid_ = nullptr;
    /// The salts on which the two disagree, and the columns without thermodynamic figures.
    QLabel *thermodynamicNote_ = nullptr;
    QLabel *recoveryNote_ = nullptr;
    QLabel *pretreatmentNote_ = nullptr;
    QPlainTextEdit *messages_ = nullptr;
};

} // namespace haldren::ui
