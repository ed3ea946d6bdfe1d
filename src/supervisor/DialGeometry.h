#pragma once
// Geometry of the power-factor dial and the phasor diagram, in image pixels. Angles are
// degrees, 0 points straight up and angles grow clockwise; every real coordinate is cut
// toward zero to a whole pixel.
#include <cstdint>
#include <optional>
#include <vector>

namespace shared {

struct PixelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPoint&) const = default;
};

// (left, top)-(right, bottom), the right and bottom edges excluded.
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const PixelBox&) const = default;
};

struct PixelLine {
  PixelPoint from;
  PixelPoint to;
  bool operator==(const PixelLine&) const = default;
};

// The drawing area: its size and its centre (integer halves).
struct DialFrame {
  int width = 0;
  int height = 0;
  int xc = 0;
  int yc = 0;
};
DialFrame MakeDialFrame(int width, int height);

// The point at `angle_deg` on the ellipse of radii (rx, ry) about the centre.
PixelPoint PointAtAngle(const DialFrame& f, double rx, double ry, double angle_deg);

// End of the power-factor needle for `power_factor` in `quadrant` (1..4); none when the
// power factor lies outside -1..1 (or is not a number) or the quadrant is another value.
std::optional<PixelPoint> NeedleEnd(const DialFrame& f, double power_factor, unsigned quadrant);

// End of the short needle of a desired power factor `d` (positive inductive, negative
// capacitive), as long as the hub's radius (W/4 by H/4) and always in the upper half:
// right of the vertical axis for an inductive setting, left of it for a capacitive one.
// None when `d` lies outside -1..1 (or is not a number).
std::optional<PixelPoint> DesiredNeedleEnd(const DialFrame& f, double d);

// The hub (W/4, H/4)-(0.75 W, 0.75 H) and its cross.
PixelBox HubBox(const DialFrame& f);
PixelLine HubCrossVertical(const DialFrame& f);
PixelLine HubCrossHorizontal(const DialFrame& f);

// Phasor diagram: rings at one, two and three eighths of the size (i = 1..3).
PixelBox PhasorRing(const DialFrame& f, int i);
// The ten spokes between the axes, every 30 degrees (the axes are drawn as full lines).
std::vector<PixelLine> PhasorSpokes(const DialFrame& f);

// The meter's voltage scale: the whole-number part of the largest phase voltage. It is
// 0 when every voltage is below 1 V; then no voltage vector is drawn.
int64_t WholeVoltageScale(const float voltage[3]);
// The current scale: the largest phase current.
double CurrentScale(const float current[3]);

// End of a vector of `magnitude` against `scale` (the full radius) at `angle_deg`;
// none when the magnitude is not above 0 or the scale is not above 0.
std::optional<PixelPoint> PhasorEnd(const DialFrame& f, double magnitude, double scale, double angle_deg);

// Where a phase label goes: its centre at angle + 1 degree on the ellipse of radii
// (xc + 10, yc + 10), in the coordinates of the image's parent (the image at
// image_left, image_top).
PixelPoint PhaseLabelPosition(const DialFrame& f, double angle_deg, int image_left, int image_top, int label_width,
                              int label_height);

}  // namespace shared
