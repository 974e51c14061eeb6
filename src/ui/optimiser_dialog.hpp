#pragma once

#include "design/catalogue.hpp"
#include "optimise/optimise.hpp"

#include <QDialog>
#include <QStringList>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class QCheckBox;
class QComboBox;
class QChartView;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScatterSeries;
class QSpinBox;
class QTableWidget;
class QTimer;
class QValueAxis;

namespace haldren::ui {

class Notifier;

/// Tools > Array Optimiser: the search ranges (kept in the program's settings between
/// openings), a progress bar with Cancel, the candidates in a sortable table as they arrive
/// (ranked once the search ends) with their cost of water and the reasons against each, a
/// summary of the tiers, notes and the warnings every array shares, a chart of the ranking key
/// against permeate TDS with the Pareto front marked, and Apply, which hands the chosen array
/// to the window.
class OptimiserDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kCaption = "Array Optimiser";

    /// What Apply does with the chosen array; an error is shown and keeps the dialog open.
    using Apply = std::function<Result<void>(const ArrayChoice &array)>;

    OptimiserDialog(Notifier &notifier, Project project, Catalogue catalogue, Apply apply,
                    QWidget *parent = nullptr);
    ~OptimiserDialog() override;

    /// The cost inputs the candidates' cost of water is computed with (the defaults unless
    /// set).
    void setCostInputs(const CostInputs &costs) { costs_ = costs; }
    /// The options the fields hold, with the cost inputs; an error names the field that cannot
    /// be read.
    Result<OptimiseOptions> options() const;
    /// Starts the search on a worker thread; the table fills as candidates finish.
    void startSearch();
    /// Asks the search to stop; it returns what it had.
    void cancelSearch();
    bool searching() const { return worker_.joinable() && !finished_; }
    /// The ranked candidates of the last search that ended.
    const std::vector<Candidate> &candidates() const { return result_.candidates; }
    /// The last search that ended, as the summary tells it.
    const OptimiseResult &lastSearch() const { return result_; }
    /// Applies the candidate of the table's current row.
    void applySelected();
    /// Close and Escape: stops the search first.
    void reject() override;
    /// Closing, by Apply, Close or Escape, keeps the search settings.
    void done(int result) override;

    QTableWidget *table() const { return table_; }
    QScatterSeries *withinLimitsPoints() const { return within_; }
    QScatterSeries *otherPoints() const { return others_; }
    /// The plotted arrays no other plotted array betters in the ranking key, the element count
    /// and the permeate TDS at once.
    QScatterSeries *paretoPoints() const { return pareto_; }
    QChartView *chart() const { return chart_; }
    QListWidget *models() const { return models_; }
    QSpinBox *stagesFrom() const { return stagesLow_; }
    QSpinBox *stagesTo() const { return stagesHigh_; }
    QSpinBox *elementsFrom() const { return elementsLow_; }
    QSpinBox *elementsTo() const { return elementsHigh_; }
    QDoubleSpinBox *taperFrom() const { return taperLow_; }
    QDoubleSpinBox *taperTo() const { return taperHigh_; }
    QDoubleSpinBox *coldCorner() const { return coldTemperature_; }
    QDoubleSpinBox *warmCorner() const { return warmTemperature_; }
    QCheckBox *designPointOnly() const { return designPoint_; }
    QLineEdit *permeateTdsLimit() const { return tdsLimit_; }
    QSpinBox *exactRanks() const { return exactRanks_; }
    QSpinBox *mixedModels() const { return mixedModels_; }
    QComboBox *rankBy() const { return rankBy_; }
    QDoubleSpinBox *fluxWindowFrom() const { return fluxLow_; }
    QDoubleSpinBox *fluxWindowTo() const { return fluxHigh_; }
    QDoubleSpinBox *designFlux() const { return designFlux_; }
    QLabel *summary() const { return summary_; }
    /// Why the last search found nothing; hidden when it found an array.
    QLabel *nothingFound() const { return nothingFound_; }
    QProgressBar *progress() const { return progress_; }
    QPushButton *searchButton() const { return search_; }

signals:
    /// The search ended (completed, cancelled or refused).
    void searchEnded();

private:
    void buildForm();
    void fillModels();
    /// The search settings as the last dialog left them; the design flux is the usual one of
    /// the project's water type unless the user changed it for that water type.
    void restoreSettings();
    void leaveFourInchOutOfLargePlants();
    /// Takes the search settings of the fields into `chosenSettings`, and with `asDefaults`
    /// keeps them as the program's defaults too.
    void rememberSettings(bool asDefaults);

public:
    /// The search settings the dialog was left with, to become the design's own.
    const std::map<std::string, std::string> &chosenSettings() const { return chosen_; }
    /// Whether the user changed them in the dialog.
    bool settingsChanged() const { return chosen_ != initial_; }

private:
    std::map<std::string, std::string> chosen_;
    std::map<std::string, std::string> initial_;
    /// What the search found, its tiers, notes and shared warnings, one paragraph a line.
    QString summaryText(double seconds) const;
    /// One candidate finished: `candidate` while the table still has room for it.
    void candidateArrived(const std::optional<Candidate> &candidate, int computed, int done,
                          int total);
    void searchFinished(Result<OptimiseResult> result, double seconds);
    /// The best of the ranked candidates in the table and the chart.
    void showCandidates(const std::vector<Candidate> &ranked);
    void setRow(int row, const Candidate &candidate, int rank);
    void plot(const std::vector<Candidate> &candidates);
    /// Titles the chart and its axis for the value it plots against permeate TDS.
    void setChartKey(RankKey key);
    void flushArrived();
    /// Waits for the worker, then gives the memory the search held back to the system.
    void joinWorker();

    Notifier &notifier_;
    Project project_;
    Catalogue catalogue_;
    Apply apply_;
    CostInputs costs_;
    double defaultFluxFrom_ = 0.8; ///< the low end of the feed's flux window
    /// The feed is salty (or seawater): its window starts lower (`defaultFluxWindow`).
    bool saltyFeed() const;
    QStringList fourInchLeftOut_; ///< unticked at opening: the plant is too large for them
    QStringList userElements_;    ///< listed after the catalogue's; searched only when ticked
    int waterType_ = 0;           ///< the project's, as `kUsualDesignFluxGfd` takes it

    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool finished_ = true;
    std::vector<Candidate> arrived_;
    OptimiseResult result_;

    QSpinBox *stagesLow_ = nullptr, *stagesHigh_ = nullptr;
    QSpinBox *elementsLow_ = nullptr, *elementsHigh_ = nullptr;
    QDoubleSpinBox *taperLow_ = nullptr, *taperHigh_ = nullptr;
    QDoubleSpinBox *coldTemperature_ = nullptr, *warmTemperature_ = nullptr;
    QLineEdit *tdsLimit_ = nullptr;
    QCheckBox *designPoint_ = nullptr;
    QComboBox *rankBy_ = nullptr;
    QDoubleSpinBox *fluxLow_ = nullptr, *fluxHigh_ = nullptr, *designFlux_ = nullptr;
    QSpinBox *exactRanks_ = nullptr;  ///< 0: every array computed in full
    QSpinBox *mixedModels_ = nullptr; ///< 1: off, one model in every stage
    QListWidget *models_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QPushButton *search_ = nullptr, *cancelButton_ = nullptr, *applyButton_ = nullptr;
    QLabel *summary_ = nullptr;
    QLabel *nothingFound_ = nullptr;
    QTableWidget *table_ = nullptr;
    QTimer *flush_ = nullptr;
    int shownArrived_ = 0;
    int computedSoFar_ = 0;
    std::size_t exactRanksSearched_ = 0; ///< the exact ranks of the search shown
    QChartView *chart_ = nullptr;
    QScatterSeries *within_ = nullptr, *others_ = nullptr, *pareto_ = nullptr;
    QValueAxis *keyAxis_ = nullptr, *tdsAxis_ = nullptr;
};

} // namespace haldren::ui
