#pragma once
// Qt Charts helpers for the waveform and harmonic charts. Series and bar sets are
// made once and refilled in place on every reply, so a redraw stays cheap.
#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <initializer_list>
#include <vector>

class QBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

// An axis with a fixed range and tick step, or (automatic) one fitted to its
// series at every update: Qt Charts does not rescale attached axes by itself.
struct AxisSpec {
  bool automatic = false;
  double min = 0;
  double max = 1;
  double step = 0;  // 0: Qt's default ticks
  QString title;
};

// The chart shown by `view`, made if the view has none yet.
QChart* ChartOf(QChartView* view);

QValueAxis* AddValueAxis(QChart* chart, Qt::Alignment alignment, const AxisSpec& spec);

// A line series without point marks in its own colour, on the given axes.
QLineSeries* AddLineSeries(QChart* chart, const QString& name, const QColor& color, QValueAxis* x, QValueAxis* y);

// Replaces the series' points by `values` at x = 0, 1, 2, ... in one change.
void SetTrace(QLineSeries* series, const std::vector<double>& values);

// Fits an automatic value axis to the y values of `series` (a non-zero span, rounded
// to tidy numbers); `from_zero` keeps 0 as the minimum.
void FitAxisToValues(QValueAxis* axis, std::initializer_list<const QLineSeries*> series);
void FitAxisToRange(QValueAxis* axis, double low, double high, bool from_zero);
// Fits an x axis to the longest of `series` (at least 0..1).
void FitAxisToLength(QValueAxis* axis, std::initializer_list<const QLineSeries*> series);

// A harmonic spectrum: one bar set whose bar k is order k; bars 95 % wide, the
// bottom axis showing orders 1..63.
struct BarChart {
  QChart* chart = nullptr;
  QBarSeries* series = nullptr;
  QBarSet* set = nullptr;
  QValueAxis* x_axis = nullptr;
  QValueAxis* y_axis = nullptr;
  bool y_automatic = false;
};

// y_max > 0 fixes the value axis at 0..y_max; otherwise its maximum follows the bars.
BarChart MakeBarChart(QChartView* view, const QString& name, const QColor& color, const QString& y_title, double y_max);

// Makes the set hold exactly `values` (bar 0 first), changing only what differs.
void SetBars(BarChart& chart, const std::vector<double>& values);
void ClearBars(BarChart& chart);
