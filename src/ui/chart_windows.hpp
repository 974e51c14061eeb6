#pragma once

#include "results/chart.hpp"
#include "results/element_profiles.hpp"
#include "results/scaling_by_recovery.hpp"

#include <QWidget>
#include <vector>

class QChartView;
class QChart;

namespace haldren::ui {

/// A Qt chart of `chart`: its series (limits dashed, in the report's colours), the markers as
/// labelled vertical lines, axes with their captions and the legend below.
QChartView *makeChartView(const Chart &chart, QWidget *parent = nullptr);

/// Tools > Element Profiles: a tab per pass with its two feed pressures above its four charts.
class ElementProfilesWindow : public QWidget {
    Q_OBJECT
public:
    explicit ElementProfilesWindow(const ElementProfiles &profiles, QWidget *parent = nullptr);
    /// The chart views, pass by pass in the order of `profileCharts`.
    const std::vector<QChartView *> &chartViews() const { return views_; }

private:
    std::vector<QChartView *> views_;
};

/// Tools > Scaling by Recovery: the six charts and the highest recovery in words.
class ScalingByRecoveryWindow : public QWidget {
    Q_OBJECT
public:
    explicit ScalingByRecoveryWindow(const ScalingByRecovery &data, QWidget *parent = nullptr);
    /// The chart views by `ScalingLimit`.
    const std::vector<QChartView *> &chartViews() const { return views_; }

private:
    std::vector<QChartView *> views_;
};

} // namespace haldren::ui
