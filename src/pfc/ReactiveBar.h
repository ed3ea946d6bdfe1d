#pragma once
// The reactive-power bar under the total need: one bar per `unit` kvar still to be
// compensated on L1, leftward toward "OUT" when capacitors must be switched out
// (positive need), rightward toward "IN" otherwise.
#include <QColor>
#include <vector>

#include "DialGeometry.h"

namespace shared {
class Canvas;
}

namespace capriven {

namespace bar_colors {
inline const QColor FACE{90, 165, 165};
inline const QColor CENTRE_LINE{39, 83, 90};
inline const QColor BAR{70, 32, 0};
}  // namespace bar_colors

constexpr double REACTIVE_BAR_LIMIT = 30;

// need / unit held within -30..30, kept real (2.5 draws 3 bars); 0 when the unit is not
// above 0.
double ReactiveBarCount(double need, double unit);

struct ReactiveBarPlan {
  shared::PixelBox frame;
  shared::PixelLine centre_line;
  std::vector<shared::PixelBox> bars;  // 3 pixels wide, 1-pixel gaps, from the centre outward
};
ReactiveBarPlan PlanReactiveBar(int width, int height, double need, double unit);

// Paints the whole bar image from scratch and returns what it drew.
ReactiveBarPlan PaintReactiveBar(shared::Canvas& canvas, QColor button_face, double need, double unit);

}  // namespace capriven
