#pragma once
// Qt Charts helpers for the waveform and harmonic charts. Series and bar sets are
// made once by the window and refilled in place on every reply, so a redraw stays cheap.
#include <initializer_list>
#include <vector>

class QBarSeries;
class QBarSet;
class QChart;
class QLineSeries;
class QValueAxis;

namespace shared {

// Replaces the series' points by `values` at x = 0, 1, 2, ... in one change.
void SetTrace(QLineSeries* series, const std::vector<double>& values);

// A tick step of 1, 2, 2.5 or 5 times a power of ten giving about `intervals` intervals over `span`.
double NiceStep(double span, int intervals);

// An axis range rounded outward to a NiceStep (about six intervals), with a non-zero
// span; `from_zero` keeps 0 as the minimum.
struct NiceRange {
  double min = 0;
  double max = 1;
  int ticks = 2;
};
NiceRange NiceAxisRange(double low, double high, bool from_zero);

// Qt Charts does not rescale attached axes by itself: an automatic axis is fitted on
// every update, through NiceAxisRange.
void FitAxisToRange(QValueAxis* axis, double low, double high, bool from_zero);
void FitAxisToValues(QValueAxis* axis, std::initializer_list<const QLineSeries*> series);
// An x axis over the samples of the longest of `series` (at least 0..1), ticks on whole samples.
void FitAxisToLength(QValueAxis* axis, std::initializer_list<const QLineSeries*> series);

// A fixed axis ticked and labelled every `step` from `anchor`. While the chart is too short
// for all the labels at the axis's font, they are drawn smaller, so that Qt does not cut
// each to "...". Follows the chart's size from then on.
void KeepFixedTicksReadable(QChart* chart, QValueAxis* axis, double anchor, double step);

// Bar k of a harmonic chart is order k. The bottom axis shows orders 1..63 (whole
// bars, a tick every other order); the chart's bottom value axis is reused if it has one.
QValueAxis* AttachOrderAxis(QChart* chart, QBarSeries* series);
// The highest order on show; bars above it exist (and can be read out) but are off the chart.
constexpr int LAST_SHOWN_ORDER = 63;

// Makes the set hold exactly `values` (bar 0 first), changing only what differs.
void SetBars(QBarSet* set, const std::vector<double>& values);
// Fits a value axis from 0 to a little above the tallest bar on show.
void FitAxisToBars(QValueAxis* axis, const std::vector<double>& values);

}  // namespace shared
