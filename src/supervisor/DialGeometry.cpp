/*
 * Turns the image size and the readings into pixel positions for the dial and phasor painters.
 * Every function is pure: it takes a DialFrame from MakeDialFrame and returns points, boxes or
 * lines that the painting code and the label placement use as they are. Points at an angle go
 * through PointAtAngle, where sine gives x and minus cosine gives y, so 0 degrees points up and
 * angles grow clockwise on screen.
 */
#include "DialGeometry.h"

#include <cmath>
#include <numbers>

#include "ReadingFormats.h"

namespace shared {

namespace {
double Radians(double deg) { return deg * (std::numbers::pi / 180.0); }
int Pixel(double v) { return TruncToInt32(v); }
}  // namespace

// Integer halves: a width of 101 gives xc 50, so on odd sizes the centre sits just left of and
// above the true middle.
DialFrame MakeDialFrame(int width, int height) { return DialFrame{width, height, width / 2, height / 2}; }

PixelPoint PointAtAngle(const DialFrame& f, double rx, double ry, double angle_deg) {
  const double a = Radians(angle_deg);
  return {Pixel(f.xc + rx * std::sin(a)), Pixel(f.yc - ry * std::cos(a))};
}

std::optional<PixelPoint> NeedleEnd(const DialFrame& f, double p, unsigned quadrant) {
  // The negated test also rejects NaN, because every comparison with NaN is false.
  if (!(p >= -1.0 && p <= 1.0)) return std::nullopt;
  // s is the needle's horizontal reach. For p = 0.6, acos gives about 53.13 degrees and s is about
  // 0.8, so in quadrant 1 on a 200x200 frame the end is near (100+80, 100-60). Quadrants 2 and 3
  // flip the y offset and quadrants 3 and 4 flip the x offset.
  const double s = std::sin(std::acos(p));
  const double xc = f.xc;
  const double yc = f.yc;
  switch (quadrant) {
    case 1: return PixelPoint{Pixel(xc + s * xc), Pixel(yc - p * yc)};
    case 2: return PixelPoint{Pixel(xc + s * xc), Pixel(yc + p * yc)};
    case 3: return PixelPoint{Pixel(xc - s * xc), Pixel(yc + p * yc)};
    case 4: return PixelPoint{Pixel(xc - s * xc), Pixel(yc - p * yc)};
    default: return std::nullopt;
  }
}

std::optional<PixelPoint> DesiredNeedleEnd(const DialFrame& f, double d) {
  if (!(d >= -1.0 && d <= 1.0)) return std::nullopt;
  const double m = std::fabs(d);
  // f.width / 4 is an integer division done before the multiply, so a width of 202 gives 50 and
  // not 50.5. Using the magnitude keeps dy at 0 or above, so only the sign of d picks the side.
  const double dx = std::sin(std::acos(m)) * (f.width / 4);
  const double dy = m * (f.height / 4);
  return PixelPoint{Pixel(d >= 0 ? f.xc + dx : f.xc - dx), Pixel(f.yc - dy)};
}

PixelBox HubBox(const DialFrame& f) {
  return {f.width / 4, f.height / 4, Pixel(0.75 * f.width), Pixel(0.75 * f.height)};
}

PixelLine HubCrossVertical(const DialFrame& f) {
  return {{f.xc, f.height / 4}, {f.xc, Pixel(0.75 * f.height)}};
}

PixelLine HubCrossHorizontal(const DialFrame& f) {
  return {{f.width / 4, f.yc}, {Pixel(0.75 * f.width), f.yc}};
}

PixelBox PhasorRing(const DialFrame& f, int i) {
  // Multiplying before dividing keeps the integer result exact enough: i = 2 and width 200 give
  // 2*200*125/1000 = 50.
  const int dx = i * f.width * 125 / 1000;
  const int dy = i * f.height * 125 / 1000;
  return {f.xc - dx, f.yc - dy, f.xc + dx, f.yc + dy};
}

std::vector<PixelLine> PhasorSpokes(const DialFrame& f) {
  std::vector<PixelLine> spokes;
  // k runs from 1 to 11 in steps of 30 degrees. Multiples of 3 (90, 180 and 270) are skipped
  // because the cross already draws them, and 0 lies outside the range, so eight spokes remain.
  for (int k = 1; k <= 11; ++k) {
    if (k % 3 == 0) continue;
    spokes.push_back({{f.xc, f.yc}, PointAtAngle(f, f.xc, f.yc, 30.0 * k)});
  }
  return spokes;
}

int64_t WholeVoltageScale(const float voltage[3]) {
  float m = voltage[0];
  if (voltage[1] > m) m = voltage[1];
  if (voltage[2] > m) m = voltage[2];
  // Truncation comes before the clamp: a largest voltage of 0.9 gives 0, and then PhasorEnd draws
  // no voltage vector. A negative maximum also gives 0.
  const int64_t whole = TruncToInt64(m);
  return whole > 0 ? whole : 0;
}

double CurrentScale(const float current[3]) {
  float m = current[0];
  if (current[1] > m) m = current[1];
  if (current[2] > m) m = current[2];
  // Unlike the voltage scale, this keeps the fraction. A result of 0 or below makes PhasorEnd draw
  // no current vector.
  return m;
}

std::optional<PixelPoint> PhasorEnd(const DialFrame& f, double magnitude, double scale, double angle_deg) {
  if (!(magnitude > 0) || !(scale > 0)) return std::nullopt;
  // A ratio of 1 reaches the rim: a magnitude of 115 against a scale of 230 ends halfway out.
  const double ratio = magnitude / scale;
  return PointAtAngle(f, ratio * f.xc, ratio * f.yc, angle_deg);
}

PixelPoint PhaseLabelPosition(const DialFrame& f, double angle_deg, int image_left, int image_top, int label_width,
                              int label_height) {
  // The label's centre is placed one degree clockwise of the vector and 10 pixels beyond the rim.
  // Subtracting half the label's size, with integer halves, turns that centre into the label's
  // top-left corner.
  const double a = Radians(angle_deg + 1.0);
  return {Pixel(image_left + f.xc + std::sin(a) * (f.xc + 10) - label_width / 2),
          Pixel(image_top + f.yc - std::cos(a) * (f.yc + 10) - label_height / 2)};
}

}  // namespace shared
