#pragma once
// The two pictures of the Status page, painted from the kept readings: the power-factor
// dial and the phasor diagram. Each paints the whole image from scratch.
#include <QColor>
#include <optional>

#include "DialGeometry.h"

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
};
PhasorPlan PlanPhasorDiagram(const DialFrame& f, const PhasorInput& in);
// Paints the diagram and returns the plan it drew.
PhasorPlan PaintPhasorDiagram(Canvas& canvas, QColor button_face, const PhasorInput& in);
