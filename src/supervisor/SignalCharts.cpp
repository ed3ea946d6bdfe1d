#include "SignalCharts.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {
constexpr double BAR_WIDTH = 0.95;
constexpr double FIRST_SHOWN_ORDER = 1;
constexpr double LAST_SHOWN_ORDER = 63;
}  // namespace

QChart* ChartOf(QChartView* view) {
  QChart* chart = view->chart();
  if (chart == nullptr) {
    chart = new QChart();
    view->setChart(chart);
  }
  return chart;
}

QValueAxis* AddValueAxis(QChart* chart, Qt::Alignment alignment, const AxisSpec& spec) {
  auto* axis = new QValueAxis(chart);
  axis->setRange(spec.min, spec.max);
  if (spec.step > 0) {
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(spec.min);
    axis->setTickInterval(spec.step);
  }
  axis->setLabelFormat("%g");
  if (!spec.title.isEmpty()) axis->setTitleText(spec.title);
  chart->addAxis(axis, alignment);
  return axis;
}

QLineSeries* AddLineSeries(QChart* chart, const QString& name, const QColor& color, QValueAxis* x, QValueAxis* y) {
  auto* series = new QLineSeries(chart);
  series->setName(name);
  series->setPointsVisible(false);
  QPen pen(color);
  pen.setWidthF(1.5);
  series->setPen(pen);
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
  return series;
}

void SetTrace(QLineSeries* series, const std::vector<double>& values) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) points.append(QPointF(static_cast<double>(i), values[i]));
  series->replace(points);
}

void FitAxisToRange(QValueAxis* axis, double low, double high, bool from_zero) {
  if (!std::isfinite(low) || !std::isfinite(high) || low > high) {
    low = 0;
    high = 1;
  }
  if (from_zero) low = 0;
  if (high - low < 1e-9) {
    // A flat trace still needs a span, or the axis cannot be drawn.
    const double pad = std::max(1.0, std::abs(high) * 0.1);
    if (!from_zero) low -= pad;
    high += pad;
  }
  axis->setRange(low, high);
  axis->applyNiceNumbers();
  if (from_zero && axis->min() < 0) axis->setMin(0);
}

void FitAxisToValues(QValueAxis* axis, std::initializer_list<const QLineSeries*> series) {
  double low = INFINITY;
  double high = -INFINITY;
  for (const QLineSeries* s : series) {
    for (const QPointF& p : s->points()) {
      low = std::min(low, p.y());
      high = std::max(high, p.y());
    }
  }
  FitAxisToRange(axis, low, high, false);
}

void FitAxisToLength(QValueAxis* axis, std::initializer_list<const QLineSeries*> series) {
  qsizetype longest = 0;
  for (const QLineSeries* s : series) longest = std::max<qsizetype>(longest, s->count());
  axis->setRange(0, std::max<double>(1.0, static_cast<double>(longest - 1)));
}

BarChart MakeBarChart(QChartView* view, const QString& name, const QColor& color, const QString& y_title, double y_max) {
  BarChart c;
  c.chart = ChartOf(view);
  c.series = new QBarSeries(c.chart);
  c.series->setBarWidth(BAR_WIDTH);
  c.set = new QBarSet(name, c.series);
  c.set->setColor(color);
  c.set->setBorderColor(color);
  c.series->append(c.set);
  c.chart->addSeries(c.series);
  // Bar k sits at x = k; half a bar either side keeps the first and last order whole.
  c.x_axis = AddValueAxis(c.chart, Qt::AlignBottom, {false, FIRST_SHOWN_ORDER - 0.5, LAST_SHOWN_ORDER + 0.5, 0, {}});
  c.x_axis->setTickType(QValueAxis::TicksDynamic);
  c.x_axis->setTickAnchor(FIRST_SHOWN_ORDER);
  c.x_axis->setTickInterval(2);
  c.x_axis->setLabelFormat("%.0f");
  c.y_automatic = y_max <= 0;
  c.y_axis = AddValueAxis(c.chart, Qt::AlignLeft, {c.y_automatic, 0, c.y_automatic ? 1.0 : y_max, 0, y_title});
  c.series->attachAxis(c.x_axis);
  c.series->attachAxis(c.y_axis);
  return c;
}

void SetBars(BarChart& c, const std::vector<double>& values) {
  const qsizetype want = static_cast<qsizetype>(values.size());
  const qsizetype have = c.set->count();
  if (have > want) c.set->remove(static_cast<int>(want), static_cast<int>(have - want));
  const qsizetype common = std::min(have, want);
  for (qsizetype i = 0; i < common; ++i) {
    if (c.set->at(static_cast<int>(i)) != values[static_cast<size_t>(i)])
      c.set->replace(static_cast<int>(i), values[static_cast<size_t>(i)]);
  }
  if (want > have) c.set->append(QList<qreal>(values.begin() + have, values.end()));
  if (c.y_automatic) {
    // Only the orders on show count towards the scale.
    double high = 0;
    const size_t shown = std::min(values.size(), static_cast<size_t>(LAST_SHOWN_ORDER) + 1);
    for (size_t i = 0; i < shown; ++i) high = std::max(high, values[i]);
    FitAxisToRange(c.y_axis, 0, high, true);
  }
}

void ClearBars(BarChart& c) {
  if (c.set->count() > 0) c.set->remove(0, static_cast<int>(c.set->count()));
}
