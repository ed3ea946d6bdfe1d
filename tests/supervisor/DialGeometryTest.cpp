/*
 * Checks the dial and phasor geometry helpers against fixed pixel results, then paints into images
 * and samples pixels. Each geometry case goes through a DialFrame from MakeDialFrame, mostly the
 * shared 197 x 193 frame F. The expected points fit coordinates cut toward zero, so a rounding
 * change shows up as a one-pixel miss. Optional results mean there is nothing to draw:
 * out-of-range power factors, unknown quadrants, zero scales or non-positive values give
 * std::nullopt. The painting tests check that such inputs leave the crossed face showing.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>

#include "Canvas.h"
#include "DialGeometry.h"
#include "DialPainting.h"

using namespace shared;

namespace {

// The Status page's picture: 197 x 193 pixels, centre (98, 96).
const DialFrame F = MakeDialFrame(197, 193);

// Quadrants 1 and 4 put the needle in the upper half, 2 and 3 in the lower; 1 and 2 lean right, 3
// and 4 left. The expected ends fit an angle of acos(pf) from the vertical: for pf 0.5 in quadrant
// 1, x = 98 + 98·sin 60° ≈ 182.9, cut to 182, and y = 96 − 96·cos 60° = 48; quadrant 4 mirrors x
// to 98 − 84.9 ≈ 13.
TEST(DialGeometry, NeedleEnds) {
  struct Row {
    double pf;
    unsigned quadrant;
    std::optional<PixelPoint> end;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Quadrants outside 1..4, a power factor beyond ±1 and NaN all give no end, so the painter has
  // no needle to draw.
  const Row rows[] = {
      {1, 1, PixelPoint{98, 0}},    {0, 1, PixelPoint{196, 96}},  {0, 2, PixelPoint{196, 96}},
      {0, 3, PixelPoint{0, 96}},    {0, 4, PixelPoint{0, 96}},    {1, 2, PixelPoint{98, 192}},
      {1, 3, PixelPoint{98, 192}},  {1, 4, PixelPoint{98, 0}},    {0.5, 1, PixelPoint{182, 48}},
      {0.5, 4, PixelPoint{13, 48}}, {1, 5, std::nullopt},         {1, 0, std::nullopt},
      {1.001, 1, std::nullopt},     {-1.5, 2, std::nullopt},      {nan, 1, std::nullopt},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(NeedleEnd(F, r.pf, r.quadrant), r.end) << "pf " << r.pf << " quadrant " << r.quadrant;
  }
}

TEST(DialGeometry, DesiredNeedleEnds) {
  // The controller's picture: 201 x 196, centre (100, 98), quarters 50 and 49.
  const DialFrame c = MakeDialFrame(201, 196);
  struct Row {
    double d;
    std::optional<PixelPoint> end;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // For 0.95, acos(0.95) ≈ 18.2°, so x = 100 + 50·0.312 ≈ 115.6, cut to 115, and y = 98 − 49·0.95
  // ≈ 51.4, cut to 51; the sign only picks the side, 100 − 15.6 giving 84.
  const Row rows[] = {
      {0.95, PixelPoint{115, 51}},  // up and slightly right (inductive)
      {-0.95, PixelPoint{84, 51}},  // up and slightly left (capacitive)
      {1.0, PixelPoint{100, 49}},   // straight up
      {-1.0, PixelPoint{100, 49}},
      {0.0, PixelPoint{150, 98}},   // horizontal to the right, hub's radius long
      {1.01, std::nullopt},
      {-1.2, std::nullopt},
      {nan, std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(DesiredNeedleEnd(c, r.d), r.end) << "desired " << r.d;
}

TEST(DialGeometry, HubRingsAndSpokes) {
  // The hub box spans half of each radius around the centre: 98 ± 49 and 96 ± 48.
  EXPECT_EQ(HubBox(F), (PixelBox{49, 48, 147, 144}));
  EXPECT_EQ(HubCrossVertical(F), (PixelLine{{98, 48}, {98, 144}}));
  EXPECT_EQ(HubCrossHorizontal(F), (PixelLine{{49, 96}, {147, 96}}));
  // Ring n spans n quarters of the radii, so ring 2 equals the hub box and ring 3 reaches 98 ± 73
  // and 96 ± 72.
  EXPECT_EQ(PhasorRing(F, 1), (PixelBox{74, 72, 122, 120}));
  EXPECT_EQ(PhasorRing(F, 2), (PixelBox{49, 48, 147, 144}));
  EXPECT_EQ(PhasorRing(F, 3), (PixelBox{25, 24, 171, 168}));
  const auto spokes = PhasorSpokes(F);
  ASSERT_EQ(spokes.size(), 8u);  // 12 every 30 degrees, the 4 on the axes drawn as the cross
  // The 30 degree spoke ends at 98 + 98·sin 30° = 147 and 96 − 96·cos 30° ≈ 12.9, cut to 12.
  EXPECT_EQ(spokes[0], (PixelLine{{98, 96}, {147, 12}}));  // 30 degrees
  // No spoke ends on the centre's row or column, so none duplicates the cross.
  for (const PixelLine& s : spokes) EXPECT_FALSE(s.to.x == 98 || s.to.y == 96);
}

TEST(DialGeometry, PhasorScalesAndEnds) {
  const float v[3] = {231.7f, 229.0f, 230.2f};
  // The scale is the highest phase voltage cut to whole volts: 231.7 gives 231.
  EXPECT_EQ(WholeVoltageScale(v), 231);
  // Slightly above the scale: just beyond the disc's edge (cut toward zero).
  EXPECT_EQ(PhasorEnd(F, 231.7, 231, 90), (PixelPoint{196, 96}));
  // Angles run clockwise from straight up: 90 points right, 180 down, 270 left; 115.5 is half of
  // 231, so the end lands at 98 − 49 = 49.
  EXPECT_EQ(PhasorEnd(F, 231.7, 231, 180), (PixelPoint{98, 192}));
  EXPECT_EQ(PhasorEnd(F, 115.5, 231, 270), (PixelPoint{49, 96}));
  // A high-voltage installation keeps its real scale (no 16-bit wrap).
  const float hv[3] = {76210.f, 76100.f, 76000.f};
  EXPECT_EQ(WholeVoltageScale(hv), 76210);

  const float low[3] = {0.6f, 0.2f, 0.0f};
  // All three below 1 V give scale 0, and a phasor on scale 0 has no end, which keeps the division
  // by the scale from being reached.
  EXPECT_EQ(WholeVoltageScale(low), 0);
  EXPECT_EQ(PhasorEnd(F, 0.6, 0, 0), std::nullopt);
  const float none[3] = {0, 0, -1};
  EXPECT_EQ(WholeVoltageScale(none), 0);
  // A zero value on a non-zero scale, and a negative one, also give no end.
  EXPECT_EQ(PhasorEnd(F, 0, 1, 0), std::nullopt);
  EXPECT_EQ(PhasorEnd(F, -3, 10, 0), std::nullopt);

  const float i[3] = {10, 40, 20};
  // The current scale is the plain highest current, not cut to whole units; a current equal to its
  // scale reaches the edge, so 40 of 40 at 0 degrees ends at (98, 0).
  EXPECT_DOUBLE_EQ(CurrentScale(i), 40);
  EXPECT_EQ(PhasorEnd(F, 40, 40, 0), (PixelPoint{98, 0}));
}

TEST(DialGeometry, PhasorPlanSinglePhaseAndScaleZero) {
  PhasorInput in;
  for (int p = 0; p < 3; ++p) {
    // voltage and current hold L1..L3; angle holds the three voltage angles first and the three
    // current angles at 3..5.
    in.voltage[p] = 0.5f;  // all below 1 V: scale 0
    in.current[p] = 10.0f + p;
    in.angle[p] = 120.0f * p;
    in.angle[3 + p] = 120.0f * p + 30;
  }
  in.voltage_scale = static_cast<double>(WholeVoltageScale(in.voltage));
  in.current_scale = CurrentScale(in.current);
  PhasorPlan plan = PlanPhasorDiagram(F, in);
  for (int p = 0; p < 3; ++p) {
    // With voltage_scale 0 no voltage vector is planned, while the currents on their own scale
    // still are.
    EXPECT_FALSE(plan.voltage_end[p]);
    EXPECT_TRUE(plan.current_end[p]);
  }
  // One phase keeps only L1's current.
  in.phases = 1;
  plan = PlanPhasorDiagram(F, in);
  EXPECT_TRUE(plan.current_end[0]);
  EXPECT_FALSE(plan.current_end[1]);
  EXPECT_FALSE(plan.current_end[2]);
  // Painting with scale 0 must not divide by zero either.
  QImage image(197, 193, QImage::Format_RGB32);
  Canvas canvas(image);
  PaintPhasorDiagram(canvas, Qt::lightGray, in);
}

TEST(DialGeometry, WholeVoltPhasorsOfTheController) {
  const DialFrame c = MakeDialFrame(201, 196);
  PhasorInput in;
  const float volts[3] = {230, 231, 229};
  for (int p = 0; p < 3; ++p) {
    in.voltage[p] = volts[p];
    in.current[p] = 5.0f;
    in.angle[p] = 120.0f * p;
    in.angle[3 + p] = 120.0f * p + 20;
  }
  in.voltage_scale = static_cast<double>(WholeVoltageScale(in.voltage));
  in.current_scale = CurrentScale(in.current);
  // 231 is the highest of 230, 231 and 229, so L2 is the only vector at full length.
  EXPECT_EQ(in.voltage_scale, 231);
  PhasorPlan plan = PlanPhasorDiagram(c, in);
  EXPECT_EQ(plan.voltage_end[1], PointAtAngle(c, c.xc, c.yc, 120));  // L2 reaches the disc's edge
  // L1's end is the point at 0 degrees on radii shrunk by 230/231.
  EXPECT_EQ(plan.voltage_end[0], PointAtAngle(c, 230.0 / 231 * c.xc, 230.0 / 231 * c.yc, 0));

  for (float& v : in.voltage) v = 0;
  in.voltage_scale = static_cast<double>(WholeVoltageScale(in.voltage));
  plan = PlanPhasorDiagram(c, in);
  for (int p = 0; p < 3; ++p) {
    EXPECT_FALSE(plan.voltage_end[p]);
    EXPECT_TRUE(plan.current_end[p]);  // currents drawn as usual
  }
}

// From 0 to 89 degrees the position moves by about the ellipse's radii, 107 and 106 pixels, as
// angle + 1 goes from 1 to 90 degrees.
TEST(DialGeometry, PhaseLabelPosition) {
  // Centre on the ellipse of radii (108, 106) at angle + 1 degree, minus half the label.
  EXPECT_EQ(PhaseLabelPosition(F, 0, 60, 372, 20, 17), (PixelPoint{149, 354}));
  EXPECT_EQ(PhaseLabelPosition(F, 89, 60, 372, 20, 17), (PixelPoint{256, 460}));
}

// Each Canvas lives in its own block so it is gone before the image's pixels are read. Each later
// painting covers the earlier one: (98, 10) goes back to the cross colour once the needle is gone.
TEST(DialPainting, DialAndPhasorPixels) {
  const QColor face(212, 208, 200);
  QImage image(197, 193, QImage::Format_RGB32);
  {
    Canvas c(image);
    PaintPowerFactorDial(c, face, 1.0, 1);
  }
  // (0, 0) lies outside the disc and keeps the background colour passed in.
  EXPECT_EQ(image.pixelColor(0, 0), face);
  EXPECT_EQ(image.pixelColor(20, 80), dial_colors::DIAL_FACE);
  EXPECT_EQ(image.pixelColor(70, 70), dial_colors::DIAL_HUB);
  EXPECT_EQ(image.pixelColor(98, 10), dial_colors::NEEDLE);  // straight up, over the cross
  EXPECT_EQ(image.pixelColor(98, 60), dial_colors::CROSS);   // the hub hides the inner half

  {
    Canvas c(image);
    // 7 is not a quadrant, so only the face and the cross remain.
    PaintPowerFactorDial(c, face, 0.9, 7);  // no needle in an unknown quadrant
  }
  EXPECT_EQ(image.pixelColor(98, 10), dial_colors::CROSS);

  // The desired needle lies over the hub; none outside -1..1.
  {
    Canvas c(image);
    // A desired value of 0 points right along the horizontal axis for the hub's radius, so (120,
    // 96) lies on the short needle; 1.5 is out of range and leaves the cross there.
    PaintPowerFactorDial(c, face, 0.9, 1, 0.0);
  }
  EXPECT_EQ(image.pixelColor(120, 96), dial_colors::DESIRED_NEEDLE);
  {
    Canvas c(image);
    PaintPowerFactorDial(c, face, 0.9, 1, 1.5);
  }
  EXPECT_EQ(image.pixelColor(120, 96), dial_colors::CROSS);

  PhasorInput in;
  in.voltage[0] = 230;
  in.current[0] = 10;
  // angle[3] puts L1's current at 90 degrees, to the right, and the voltage is sampled straight
  // up; scales equal to the values make both vectors full length.
  in.angle[3] = 90;
  in.phases = 1;
  in.voltage_scale = 230;
  in.current_scale = 10;
  {
    Canvas c(image);
    PaintPhasorDiagram(c, face, in);
  }
  EXPECT_EQ(image.pixelColor(98, 10), dial_colors::VOLTAGE_VECTOR);
  EXPECT_EQ(image.pixelColor(180, 96), dial_colors::CURRENT_VECTOR);
  EXPECT_EQ(image.pixelColor(40, 40), dial_colors::PHASOR_FACE);
}

}  // namespace
