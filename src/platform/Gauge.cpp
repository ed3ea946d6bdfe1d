/*
 * Stores a progress bar's logical range in two properties and gives Qt a widened range when that
 * one is empty; values are clamped into the logical range, and reads fall back to Qt's own range
 * on a bar never set up here.
 */
#include "Gauge.h"

#include <QVariant>
#include <algorithm>
#include <limits>

namespace shared {

namespace {
constexpr char MIN_KEY[] = "gauge_minimum";
constexpr char MAX_KEY[] = "gauge_maximum";

// The bar's own range: never empty, so Qt never switches to its busy indicator.
void ApplyRange(QProgressBar& bar, int minimum, int maximum) {
  // An empty range 5..5 is shown as 5..6; when the minimum is INT_MAX, where +1 would overflow, it
  // is shown as INT_MAX-1..INT_MAX instead.
  const int shown_max = maximum > minimum ? maximum : (minimum < std::numeric_limits<int>::max() ? minimum + 1 : minimum);
  const int shown_min = shown_max > minimum ? minimum : minimum - 1;
  bar.setRange(shown_min, shown_max);
}
}  // namespace

int GaugeMinimum(const QProgressBar& bar) {
  const QVariant v = bar.property(MIN_KEY);
  return v.isValid() ? v.toInt() : bar.minimum();
}

int GaugeMaximum(const QProgressBar& bar) {
  const QVariant v = bar.property(MAX_KEY);
  return v.isValid() ? v.toInt() : bar.maximum();
}

void SetGaugeRange(QProgressBar& bar, int minimum, int maximum) {
  if (maximum < minimum) maximum = minimum;
  bar.setProperty(MIN_KEY, minimum);
  bar.setProperty(MAX_KEY, maximum);
  // Read before setRange, which may reset a value that falls outside the new range.
  const int value = bar.value();
  ApplyRange(bar, minimum, maximum);
  SetGaugeProgress(bar, value < minimum ? minimum : value);
}

void SetGaugeProgress(QProgressBar& bar, int64_t value) {
  const int64_t lo = GaugeMinimum(bar);
  const int64_t hi = GaugeMaximum(bar);
  if (bar.property(MIN_KEY).isValid() == false) ApplyRange(bar, static_cast<int>(lo), static_cast<int>(hi));
  // Clamped in 64 bits before narrowing, so a huge reading becomes the maximum rather than
  // wrapping.
  bar.setValue(static_cast<int>(std::clamp(value, lo, hi)));
}

int GaugeProgress(const QProgressBar& bar) {
  return std::clamp(bar.value(), GaugeMinimum(bar), GaugeMaximum(bar));
}

Gauge::Gauge(QWidget* parent) : QProgressBar(parent) {
  SetGaugeRange(*this, 0, 100);
  SetGaugeProgress(*this, 0);
}

}  // namespace shared
