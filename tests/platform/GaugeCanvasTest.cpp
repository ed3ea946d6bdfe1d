/*
 * These tests check the gauge and canvas helpers on their edge values. Gauge progress is clamped
 * into the range, including values beyond int. An empty range never becomes Qt's busy bar, while
 * Maximum() still reports 0. Narrowing a range pulls the shown value in. The free functions apply
 * the same rules to a plain QProgressBar. Canvas boxes cover their near edges but not their far
 * ones.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "Canvas.h"
#include "Gauge.h"

using namespace shared;

namespace {

TEST(Gauge, ClampsAndNeverShowsBusy) {
  Gauge g;
  g.SetRange(0, 25000);
  g.SetProgress(12345);
  EXPECT_EQ(g.Progress(), 12345);
  g.SetProgress(90000);
  EXPECT_EQ(g.value(), 25000);
  g.SetProgress(-50);
  EXPECT_EQ(g.value(), 0);
  // 2^40 does not fit in an int, yet it still clamps to the top of the range.
  g.SetProgress(int64_t{1} << 40);
  EXPECT_EQ(g.value(), 25000);

  // An empty range (full scale 0) must not turn into Qt's busy indicator.
  g.SetRange(0, 0);
  // QProgressBar shows a busy indicator when minimum equals maximum. Here the widget's range stays
  // non-empty, the shown value stays at 0, and Maximum() still reports the requested 0.
  EXPECT_LT(g.minimum(), g.maximum());
  g.SetProgress(500);
  EXPECT_EQ(g.value(), 0);
  EXPECT_EQ(g.Maximum(), 0);

  // A smaller range pulls the shown value in.
  g.SetRange(0, 1000);
  g.SetProgress(900);
  g.SetRange(0, 100);
  EXPECT_EQ(g.value(), 100);
}

TEST(Gauge, WorksOnAPlainProgressBar) {
  QProgressBar bar;
  bar.setRange(0, 0);  // busy
  SetGaugeProgress(bar, 5);
  EXPECT_LT(bar.minimum(), bar.maximum());
  SetGaugeRange(bar, 0, 10);
  SetGaugeProgress(bar, 11);
  EXPECT_EQ(GaugeProgress(bar), 10);
}

TEST(Canvas, BoxesExcludeTheirFarEdges) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    Canvas c(image);
    c.SetPen(Qt::black, 1);
    c.SetBrush(Qt::red);
    // An ellipse from 10 to 30 covers pixels 10 to 29: the outline is at 29 and the pixel at 30
    // stays white. Likewise, a 0–5 fill covers pixels 0 to 4.
    c.Ellipse(10, 10, 30, 30);
    c.FillRect(0, 0, 5, 5, Qt::blue);
  }
  EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(29, 20), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(20, 29), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(20, 30), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

}  // namespace
