/*
 * Turns a reactive-power need into a bar count and lays the bars out from the image size alone, so
 * PlanReactiveBar can be checked without painting and PaintReactiveBar only draws that plan.
 */
#include "pfc/ReactiveBar.h"

#include <algorithm>

#include "Canvas.h"

using namespace shared;

namespace capriven {

double ReactiveBarCount(double need, double unit) {
  // The negated test also catches a NaN unit; b != b then catches a NaN need, and infinities clamp
  // to ±30.
  if (!(unit > 0)) return 0;
  const double b = need / unit;
  if (b != b) return 0;  // not a number: no bar
  return std::clamp(b, -REACTIVE_BAR_LIMIT, REACTIVE_BAR_LIMIT);
}

ReactiveBarPlan PlanReactiveBar(int width, int height, double need, double unit) {
  ReactiveBarPlan plan;
  const int xc = width / 2;
  plan.frame = {0, 0, width, height};
  plan.centre_line = {{xc, 0}, {xc, height}};
  const double b = ReactiveBarCount(need, unit);
  // A fractional count rounds up: 2.5 lets i run 0, 1, 2. At width 100 the centre is 50; the first
  // left bar covers columns 46..48 and the first right bar 52..54.
  for (int i = 0; i < b; ++i) plan.bars.push_back({xc - 4 - 4 * i, 2, xc - 1 - 4 * i, height - 2});
  for (int i = 0; i < -b; ++i) plan.bars.push_back({xc + 2 + 4 * i, 2, xc + 5 + 4 * i, height - 2});
  return plan;
}

ReactiveBarPlan PaintReactiveBar(Canvas& c, QColor button_face, double need, double unit) {
  const ReactiveBarPlan plan = PlanReactiveBar(c.Width(), c.Height(), need, unit);
  c.FillRect(0, 0, c.Width(), c.Height(), button_face);
  c.SetPen(Qt::black, 1);
  c.SetBrush(bar_colors::FACE);
  c.Rectangle(plan.frame.left, plan.frame.top, plan.frame.right, plan.frame.bottom);
  c.SetPen(bar_colors::CENTRE_LINE, 1);
  c.Line(plan.centre_line.from.x, plan.centre_line.from.y, plan.centre_line.to.x, plan.centre_line.to.y);
  c.SetPen(bar_colors::BAR, 1);
  c.SetBrush(bar_colors::BAR);
  for (const PixelBox& r : plan.bars) c.Rectangle(r.left, r.top, r.right, r.bottom);
  return plan;
}

}  // namespace capriven
