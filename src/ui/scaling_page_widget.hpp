#pragma once

#include "project/project.hpp"
#include "ui/notifier.hpp"

#include <QWidget>
#include <array>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace haldren::ui {

/// The "Scaling" page: the pre-treatment options, recovery and temperature, the three
/// "Scale Calculation" commands with their groups, the result grid and the message list.
/// Every event calls one operation of the scaling page rules and then shows the page.
class ScalingPageWidget : public QWidget {
    Q_OBJECT
public:
    ScalingPageWidget(Project &project, Notifier &notifier, QWidget *parent = nullptr);

    /// Every control shows the project's scaling page again.
    void refresh();

signals:
    /// A text did not read as a number; the message names the field.
    void conversionFailed(const QString &message);

private:
    QWidget *buildControls();
    QWidget *buildResults();
    void attachRules();
    /// Shows what a trigger left: the page, its notice.
    void show(const ScalingPageOutcome &outcome);
    /// Runs a trigger that reads the analysis page; a text there that is not a number stops it.
    template <class Trigger> void withFeedAnalysis(Trigger trigger);

    Project &project_;
    Notifier &notifier_;

    QButtonGroup *options_ = nullptr;
    std::array<QRadioButton *, 4> optionButtons_{};
    QLineEdit *recovery_ = nullptr;
    QLineEdit *temperature_ = nullptr;
    QPushButton *feedWaterButton_ = nullptr;
    QGroupBox *adjustPhBox_ = nullptr;
    QComboBox *chemical_ = nullptr;
    QLineEdit *targetPh_ = nullptr;
    QPushButton *adjustPhButton_ = nullptr;
    QGroupBox *softeningBox_ = nullptr;
    QLineEdit *caLeakage_ = nullptr;
    QLineEdit *mgLeakage_ = nullptr;
    QPushButton *softeningButton_ = nullptr;
    QTableWidget *grid_ = nullptr;
    QPlainTextEdit *messages_ = nullptr;
};

} // namespace haldren::ui
