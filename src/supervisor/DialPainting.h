#pragma once
// The two pictures of the Status page, painted from the kept readings: the power-factor
// dial and the phasor diagram. Each paints the whole image from scratch.
#include <QColor>
#include <QImage>
#include <optional>

#include "DialGeometry.h"

class QLabel;

namespace shared {

class Canvas;

namespace dial_colors {
inline const QColor DIAL_FACE{90, 165, 165};
inline const QColor DIAL_HUB{70, 128, 128};
inline const QColor CROSS{39, 83, 90};
inline const QColor NEEDLE{255, 0, 0};
inline const QColor DESIRED_NEEDLE{162, 0, 0};
inline const QColor PHASOR_FACE{176, 176, 176};
inline const QColor VOLTAGE_VECTOR{0, 255, 0};
inline const QColor CURRENT_VECTOR{0, 0, 255};
}  // namespace dial_colors

// The dial with its needle; a `desired` power factor (the controller's setting) adds a
// short needle over the hub.
void PaintPowerFactorDial(Canvas& canvas, QColor button_face, double power_factor, unsigned quadrant,
                          std::optional<double> desired = std::nullopt);

// What the phasor diagram draws for each phase: the vector ends, none where a vector is
// not drawn (magnitude 0 or below, or a scale of 0).
struct PhasorInput {
  float voltage[3] = {};
  float current[3] = {};
  float angle[6] = {};  // voltage L1..L3, current L1..L3
  int phases = 3;       // 1: L1 only
  double voltage_scale = 0;
  double current_scale = 0;
};
struct PhasorPlan {
  std::optional<PixelPoint> voltage_end[3];
  std::optional<PixelPoint> current_end[3];
  bool operator==(const PhasorPlan&) const = default;
};
PhasorPlan PlanPhasorDiagram(const DialFrame& f, const PhasorInput& in);
// Paints the diagram and returns the plan it drew.
PhasorPlan PaintPhasorDiagram(Canvas& canvas, QColor button_face, const PhasorInput& in);

// One of the two pictures shown on a label. A picture is painted again, and handed to the
// label, only when it would come out different: another drawing, size or background, or a
// needle or vector end that moved by a pixel. Readings that change in their last digits
// then cost no painting at all.
class DialPicture {
 public:
  void ShowPowerFactorDial(QLabel& label, QImage& image, QColor button_face, double power_factor, unsigned quadrant,
                           std::optional<double> desired = std::nullopt);
  // Returns the plan shown, whether painted now or before.
  PhasorPlan ShowPhasorDiagram(QLabel& label, QImage& image, QColor button_face, const PhasorInput& in);

 private:
  enum class Kind { PowerFactor, Phasors };
  struct Shown {
    Kind kind = Kind::PowerFactor;
    QRgb button_face = 0;
    std::optional<PixelPoint> needle_end;
    std::optional<PixelPoint> desired_end;
    PhasorPlan plan;
    bool operator==(const Shown&) const = default;
  };
  // True when `shown` is already on the label from `image` as it is now.
  bool Showing(const Shown& shown, const QImage& image) const;
  void Hand(QLabel& label, const QImage& image, const Shown& shown);

  std::optional<Shown> shown_;
  QSize size_;
  qint64 image_key_ = 0;
};

}  // namespace shared
