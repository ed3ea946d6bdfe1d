// The Status page's picture on its label: painted again only when it would come out
// different, and then exactly what a full painting gives.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>

#include "Canvas.h"
#include "DialPainting.h"

using namespace shared;

namespace {

constexpr int W = 197;
constexpr int H = 193;

// A transparent ARGB image the size of the Status picture; the shown picture and the reference
// paintings all start from it, so they can be compared pixel for pixel.
QImage Blank() {
  QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Reference painting on a blank image, which the DialPicture result must equal.
QImage FreshDial(double pf, unsigned quadrant, std::optional<double> desired = std::nullopt) {
  QImage image = Blank();
  Canvas canvas(image);
  PaintPowerFactorDial(canvas, Qt::transparent, pf, quadrant, desired);
  return image;
}

QImage FreshPhasors(const PhasorInput& in) {
  QImage image = Blank();
  Canvas canvas(image);
  PaintPhasorDiagram(canvas, Qt::transparent, in);
  return image;
}

// Three balanced phases at full scale; only L2's current varies, so steps can shorten or remove
// one vector.
PhasorInput Phasors(float current_l2) {
  PhasorInput in;
  for (int p = 0; p < 3; ++p) {
    in.voltage[p] = 230;
    in.current[p] = 40;
    in.angle[p] = 120.0f * p;
    in.angle[3 + p] = 120.0f * p + 20;
  }
  in.current[1] = current_l2;
  in.voltage_scale = 230;
  in.current_scale = 40;
  return in;
}

TEST(DialPicture, RepaintsOnlyWhenThePictureChangesAndThenMatchesAFullPainting) {
  QLabel label;
  QImage image = Blank();
  DialPicture picture;
  qint64 handed = 0;
  // Whether the label got a new picture since the last step.
  auto changed = [&] {
    const qint64 now = label.pixmap().cacheKey();
    const bool was = now != handed;
    handed = now;
    return was;
  };

  struct Step {
    const char* what;
    bool phasors;
    double pf;
    unsigned quadrant;
    float current_l2;
    bool repainted;
    std::optional<double> desired = std::nullopt;  // the controller's short needle
  };
  // Steps run in order and each depends on the one before: repainted says whether the picture must
  // differ from the previous step's. For example, 0.9000001 lands on the same needle pixels as
  // 0.90, so no new pixmap is expected.
  const Step steps[] = {
      {"first dial", false, 0.90, 1, 0, true},
      {"same reading", false, 0.90, 1, 0, false},
      {"a change too small to move the needle", false, 0.9000001, 1, 0, false},
      {"the needle moves", false, 0.80, 1, 0, true},
      {"another quadrant", false, 0.80, 3, 0, true},
      {"out of range: no needle", false, 1.5, 3, 0, true},
      {"phasor diagram", true, 0, 0, 40, true},
      {"same phasors", true, 0, 0, 40, false},
      {"a shorter L2 current", true, 0, 0, 20, true},
      {"no L2 current", true, 0, 0, 0, true},
      {"back to the dial", false, 0.80, 3, 0, true},
      {"a desired power factor", false, 0.80, 3, 0, true, 0.95},
      {"the same desired power factor", false, 0.80, 3, 0, false, 0.95},
      {"a capacitive desired power factor", false, 0.80, 3, 0, true, -0.95},
      {"out of range: no short needle, as without one", false, 0.80, 3, 0, true, 2.0},
      {"without one", false, 0.80, 3, 0, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.phasors) {
      const PhasorInput in = Phasors(s.current_l2);
      const PhasorPlan plan = picture.ShowPhasorDiagram(label, image, Qt::transparent, in);
      // The returned plan must be the one that planning on the same frame gives.
      EXPECT_EQ(plan, PlanPhasorDiagram(MakeDialFrame(W, H), in));
      EXPECT_EQ(image, FreshPhasors(in));
    } else {
      picture.ShowPowerFactorDial(label, image, Qt::transparent, s.pf, s.quadrant, s.desired);
      EXPECT_EQ(image, FreshDial(s.pf, s.quadrant, s.desired));
    }
    EXPECT_EQ(changed(), s.repainted);
    // Whether or not it repainted, the label must show exactly the image.
    EXPECT_EQ(label.pixmap().toImage().convertToFormat(image.format()), image);
  }

  // A picture painted over by someone else is painted again, even for the same reading.
  image.fill(Qt::white);
  picture.ShowPowerFactorDial(label, image, Qt::transparent, 0.80, 3);
  EXPECT_TRUE(changed());
  EXPECT_EQ(image, FreshDial(0.80, 3));
}

}  // namespace
