#include <gtest/gtest.h>

#include <QBarSet>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <vector>

#include "SignalCharts.h"

TEST(SignalCharts, BarsAreRefilledInPlaceAndTheAutomaticAxisFollows) {
  QChartView view;
  BarChart bars = MakeBarChart(&view, "I", Qt::darkBlue, "A", 0);
  QBarSet* const set = bars.set;
  SetBars(bars, {0, 5.0, 0.9, 0.6});
  EXPECT_EQ(set->count(), 4);
  EXPECT_EQ(bars.y_axis->min(), 0);
  EXPECT_GE(bars.y_axis->max(), 5.0);
  EXPECT_LT(bars.y_axis->max(), 10.5);

  SetBars(bars, {0, 2.0});
  EXPECT_EQ(bars.set, set);
  ASSERT_EQ(set->count(), 2);
  EXPECT_EQ(set->at(1), 2.0);
  EXPECT_LT(bars.y_axis->max(), 5.0);
  // Only the zero bar: the axis keeps a usable span.
  SetBars(bars, {0});
  EXPECT_GT(bars.y_axis->max(), 0);

  // Orders above 63 are off the chart and do not squash the scale.
  std::vector<double> many(201, 1.0);
  many[150] = 1000;
  SetBars(bars, many);
  EXPECT_EQ(set->count(), 201);
  EXPECT_LT(bars.y_axis->max(), 10);

  ClearBars(bars);
  EXPECT_EQ(set->count(), 0);

  BarChart fixed = MakeBarChart(&view, "V", Qt::darkGreen, "V", 300);
  SetBars(fixed, {0, 230.4, 900});
  EXPECT_EQ(fixed.y_axis->max(), 300);
}

TEST(SignalCharts, TracesAndFittedAxes) {
  QChartView view;
  QChart* chart = ChartOf(&view);
  QValueAxis* x = AddValueAxis(chart, Qt::AlignBottom, {true, 0, 1, 0, {}});
  QValueAxis* fixed = AddValueAxis(chart, Qt::AlignLeft, {false, -450, 450, 50, "V"});
  QValueAxis* automatic = AddValueAxis(chart, Qt::AlignRight, {true, 0, 1, 0, "A"});
  QLineSeries* v = AddLineSeries(chart, "V", Qt::darkGreen, x, fixed);
  QLineSeries* i = AddLineSeries(chart, "A", Qt::darkBlue, x, automatic);
  EXPECT_EQ(fixed->min(), -450);
  EXPECT_EQ(fixed->tickInterval(), 50);

  SetTrace(v, {0, 300, -300});
  SetTrace(i, {-7.1, 0.2, 6.9, 3});
  FitAxisToValues(automatic, {i});
  FitAxisToLength(x, {v, i});
  EXPECT_EQ(v->count(), 3);
  EXPECT_EQ(v->at(2), QPointF(2, -300));
  EXPECT_LE(automatic->min(), -7.1);
  EXPECT_GE(automatic->max(), 6.9);
  EXPECT_EQ(x->max(), 3);
  // A flat or empty trace still gets a drawable span.
  SetTrace(i, {});
  FitAxisToValues(automatic, {i});
  EXPECT_LT(automatic->min(), automatic->max());
  SetTrace(i, {2, 2});
  FitAxisToValues(automatic, {i});
  EXPECT_LT(automatic->min(), 2);
  EXPECT_GT(automatic->max(), 2);
}
