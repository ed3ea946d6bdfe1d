/*
 * Keeps Qt Charts waveform and harmonic charts in step with fresh data. Traces and bar sets are
 * refilled from plain vectors, and value axes are refitted to tidy ranges after each fill.
 * NiceStep picks a round tick step and NiceAxisRange rounds a data span outward to it. The FitAxis
 * functions set a property only where it differs, so an unchanged signal triggers no relayout.
 */
#include "SignalCharts.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace shared {

void SetTrace(QLineSeries* series, const std::vector<double>& values) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(values.size()));
  // Sample i goes at x = i, so an axis fitted by FitAxisToLength counts samples.
  for (size_t i = 0; i < values.size(); ++i) points.append(QPointF(static_cast<double>(i), values[i]));
  series->replace(points);
}

double NiceStep(double span, int intervals) {
  // Empty, negative, NaN or infinite spans, and fewer than one interval, fall back to a step of 1.
  if (!(span > 0) || !std::isfinite(span) || intervals < 1) return 1;
  const double raw_step = span / intervals;
  // Example: a span of 37 over 6 intervals gives a raw step of 6.17, magnitude 1 and norm 6.17.
  // That is above 5, so the step is 10.
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw_step)));
  const double norm = raw_step / magnitude;
  return (norm <= 1.0 ? 1.0 : norm <= 2.0 ? 2.0 : norm <= 2.5 ? 2.5 : norm <= 5.0 ? 5.0 : 10.0) * magnitude;
}

NiceRange NiceAxisRange(double low, double high, bool from_zero) {
  // Non-finite or reversed bounds collapse to 0..0, which the padding below then widens.
  if (!std::isfinite(low) || !std::isfinite(high) || low > high) {
    low = 0;
    high = 0;
  }
  if (from_zero) low = 0;
  if (high - low < 1e-9) {
    // A flat or empty trace still needs a span, or the axis cannot be drawn.
    const double pad = std::max(1.0, std::abs(high) * 0.1);
    if (!from_zero) low -= pad;
    high += pad;
  }
  const double step = NiceStep(high - low, 6);
  NiceRange r;
  // The 1e-9 stops an edge already on a step from moving a step further out through float error.
  // Example: 45..55 gives step 2, min 44, max 56 and 7 ticks.
  r.min = std::floor(low / step + 1e-9) * step;
  r.max = std::ceil(high / step - 1e-9) * step;
  r.ticks = static_cast<int>(std::lround((r.max - r.min) / step)) + 1;
  return r;
}

void FitAxisToRange(QValueAxis* axis, double low, double high, bool from_zero) {
  const NiceRange r = NiceAxisRange(low, high, from_zero);
  // Changing an axis relays out its chart; a steady signal leaves it alone.
  if (axis->min() != r.min || axis->max() != r.max) axis->setRange(r.min, r.max);
  if (axis->tickType() != QValueAxis::TicksFixed) axis->setTickType(QValueAxis::TicksFixed);
  if (axis->tickCount() != r.ticks) axis->setTickCount(r.ticks);
}

void FitAxisToValues(QValueAxis* axis, std::initializer_list<const QLineSeries*> series) {
  // With no points, low stays +inf and high -inf. NiceAxisRange then turns these into -1..1 with a
  // step of 0.5.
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
  // Five samples give 0..4. An empty or single-sample series still gets 0..1.
  const double max = std::max<double>(1.0, static_cast<double>(longest - 1));
  if (axis->min() != 0 || axis->max() != max) axis->setRange(0, max);
  // Whole sample numbers under the ticks, whatever the count.
  const double step = std::max(1.0, NiceStep(max, 8));
  if (axis->tickType() != QValueAxis::TicksDynamic) axis->setTickType(QValueAxis::TicksDynamic);
  if (axis->tickAnchor() != 0) axis->setTickAnchor(0);
  if (axis->tickInterval() != step) axis->setTickInterval(step);
  if (axis->labelFormat() != QLatin1String("%.0f")) axis->setLabelFormat("%.0f");
}

void KeepFixedTicksReadable(QChart* chart, QValueAxis* axis, double anchor, double step) {
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(anchor);
  axis->setTickInterval(step);
  const QFont usual = axis->labelsFont();
  auto fit = [axis, step, usual](const QRectF& plot) {
    // Qt cuts a label to "..." unless its whole line, with 4 px of padding above and below,
    // fits in its share of the axis.
    constexpr double LABEL_PADDING = 4;
    constexpr int SMALLEST_PIXELS = 6;
    // Labels run every step from min to max, both ends included. A 0..100 axis with step 20 has 6
    // labels.
    const double labels = std::floor((axis->max() - axis->min()) / step + 1e-9) + 1;
    const double share = plot.height() / labels - 2 * LABEL_PADDING;
    QFont font = usual;
    // The font shrinks a pixel at a time until one line fits its share, but never below 6 px. Each
    // refit starts from the captured usual font, so a taller chart grows the labels back.
    for (int pixels = QFontInfo(usual).pixelSize();
         pixels > SMALLEST_PIXELS && std::ceil(QFontMetricsF(font).height()) > share;)
      font.setPixelSize(--pixels);
    if (axis->labelsFont() != font) axis->setLabelsFont(font);
  };
  fit(chart->plotArea());
  // With the axis as context, the connection ends when the axis is destroyed.
  QObject::connect(chart, &QChart::plotAreaChanged, axis, fit);
}

QValueAxis* AttachOrderAxis(QChart* chart, QBarSeries* series) {
  QValueAxis* axis = nullptr;
  for (QAbstractAxis* a : chart->axes(Qt::Horizontal)) {
    // The first horizontal value axis already on the chart is reused; a category or other axis
    // type is passed over.
    if ((axis = qobject_cast<QValueAxis*>(a)) != nullptr) break;
  }
  if (axis == nullptr) {
    axis = new QValueAxis(chart);
    chart->addAxis(axis, Qt::AlignBottom);
  }
  // Half a bar either side keeps the first and the last order whole.
  axis->setRange(0.5, LAST_SHOWN_ORDER + 0.5);
  axis->setTickType(QValueAxis::TicksDynamic);
  // Ticks fall at 1, 3, 5 and so on up to 63, labelling every other order.
  axis->setTickAnchor(1);
  axis->setTickInterval(2);
  axis->setLabelFormat("%.0f");
  if (!series->attachedAxes().contains(axis)) series->attachAxis(axis);
  return axis;
}

void SetBars(QBarSet* set, const std::vector<double>& values) {
  const int want = static_cast<int>(values.size());
  const int have = static_cast<int>(set->count());
  // Surplus bars are cut from the end. Existing bars are rewritten only where their value changed,
  // and missing ones are appended in one call.
  if (have > want) set->remove(want, have - want);
  const int common = std::min(have, want);
  for (int i = 0; i < common; ++i) {
    if (set->at(i) != values[static_cast<size_t>(i)]) set->replace(i, values[static_cast<size_t>(i)]);
  }
  if (want > have) set->append(QList<qreal>(values.begin() + have, values.end()));
}

void FitAxisToBars(QValueAxis* axis, const std::vector<double>& values) {
  double high = 0;
  const size_t shown = std::min(values.size(), static_cast<size_t>(LAST_SHOWN_ORDER) + 1);
  // Only indices 0..63 count, so a large order off the chart cannot squash the visible bars.
  // Example: a tallest bar of 80 becomes 84, then 0..100 with a step of 20. Empty values give
  // 0..1.
  for (size_t i = 0; i < shown; ++i) high = std::max(high, values[i]);
  // A little headroom, so the tallest bar does not run into the chart's frame.
  FitAxisToRange(axis, 0, high * 1.05, true);
}

}  // namespace shared
