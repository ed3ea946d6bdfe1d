#pragma once
// A horizontal gauge: a progress bar whose value is always clamped into its range and
// which never shows the busy animation of an empty range (minimum == maximum), so a
// reading beyond full scale shows a full bar instead of being ignored.
#include <QProgressBar>
#include <cstdint>

namespace shared {

// The same rules on any progress bar (the logical range is kept in the bar's properties).
void SetGaugeRange(QProgressBar& bar, int minimum, int maximum);
void SetGaugeProgress(QProgressBar& bar, int64_t value);
int GaugeMinimum(const QProgressBar& bar);
int GaugeMaximum(const QProgressBar& bar);
// The value shown, inside the logical range.
int GaugeProgress(const QProgressBar& bar);

class Gauge : public QProgressBar {
  Q_OBJECT
 public:
  explicit Gauge(QWidget* parent = nullptr);
  void SetRange(int minimum, int maximum) { SetGaugeRange(*this, minimum, maximum); }
  void SetProgress(int64_t value) { SetGaugeProgress(*this, value); }
  int Minimum() const { return GaugeMinimum(*this); }
  int Maximum() const { return GaugeMaximum(*this); }
  int Progress() const { return GaugeProgress(*this); }
};

}  // namespace shared
