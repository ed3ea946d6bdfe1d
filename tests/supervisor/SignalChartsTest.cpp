#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <vector>

#include "ChartTexts.h"
#include "ShellWidgets.h"
#include "SignalCharts.h"
#include "Waits.h"

using namespace shared;

TEST(SignalCharts, BarsAreRefilledInPlaceOnAnOrderAxis) {
  QChart chart;
  auto* series = new QBarSeries;
  auto* set = new QBarSet("I");
  series->append(set);
  chart.addSeries(series);
  auto* y = new QValueAxis;
  chart.addAxis(y, Qt::AlignLeft);
  series->attachAxis(y);
  QValueAxis* x = AttachOrderAxis(&chart, series);
  EXPECT_TRUE(series->attachedAxes().contains(x));
  EXPECT_EQ(x->min(), 0.5);
  EXPECT_EQ(x->max(), 63.5);
  EXPECT_EQ(AttachOrderAxis(&chart, series), x);  // reused, not stacked

  SetBars(set, {0, 5.0, 0.9, 0.6});
  FitAxisToBars(y, {0, 5.0, 0.9, 0.6});
  EXPECT_EQ(set->count(), 4);
  EXPECT_EQ(y->min(), 0);
  EXPECT_GE(y->max(), 5.0);
  EXPECT_LT(y->max(), 10.5);

  SetBars(set, {0, 2.0});
  ASSERT_EQ(set->count(), 2);
  EXPECT_EQ(set->at(1), 2.0);
  // Only the zero bar: the axis keeps a usable span.
  FitAxisToBars(y, {0});
  EXPECT_GT(y->max(), 0);
  // Orders above 63 are off the chart and do not squash the scale.
  std::vector<double> many(201, 1.0);
  many[150] = 1000;
  SetBars(set, many);
  FitAxisToBars(y, many);
  EXPECT_EQ(set->count(), 201);
  EXPECT_EQ(set->at(150), 1000);
  EXPECT_LT(y->max(), 10);
}

TEST(SignalCharts, TracesAndFittedAxes) {
  QChart chart;
  auto* i = new QLineSeries;
  chart.addSeries(i);
  auto* v = new QLineSeries;
  chart.addSeries(v);
  auto* x = new QValueAxis;
  auto* automatic = new QValueAxis;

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
  delete x;
  delete automatic;
}

TEST(SignalCharts, NiceAxisRanges) {
  struct Case {
    double low, high;
    bool from_zero;
    double min, max;
    int ticks;
  };
  const Case cases[] = {
      {-7.1, 6.9, false, -7.5, 7.5, 7},  // a current trace
      {0, 5.0, true, 0, 5, 6},           // current bars
      {0.3, 0.972, true, 0, 1, 6},
      {0, 0, true, 0, 1, 6},             // only the zero bar
      {2, 2, false, 1, 3, 5},            // a flat trace
      {INFINITY, -INFINITY, false, -1, 1, 5},  // no points at all
      {-0.004, 0.0041, false, -0.004, 0.006, 6},
      {0, 12345.7, true, 0, 12500, 6},
  };
  for (const Case& c : cases) {
    const NiceRange r = NiceAxisRange(c.low, c.high, c.from_zero);
    EXPECT_NEAR(r.min, c.min, 1e-12) << c.low << " " << c.high;
    EXPECT_NEAR(r.max, c.max, 1e-12) << c.low << " " << c.high;
    EXPECT_EQ(r.ticks, c.ticks) << c.low << " " << c.high;
  }
}

// The fixed voltage scale is labelled every 50 V from -450 to 450, each label whole, on a
// tall chart and on one too short for the labels at their usual size.
TEST(SignalCharts, FixedVoltageScaleLabelledEveryFiftyVolts) {
  auto* chart = new QChart;
  auto* trace = new QLineSeries;
  chart->addSeries(trace);
  QValueAxis* samples = MakeAxis(0, 100, 6);
  QValueAxis* volts = MakeAxis(-450, 450, 10);
  chart->addAxis(samples, Qt::AlignBottom);
  chart->addAxis(volts, Qt::AlignLeft);
  trace->attachAxis(samples);
  trace->attachAxis(volts);
  QChartView view(chart);
  KeepFixedTicksReadable(chart, volts, 0, 50);
  view.show();
  for (int height : {700, 440}) {
    SCOPED_TRACE("chart height " + std::to_string(height));
    view.resize(500, height);
    EXPECT_TRUE(PumpUntil([&] { return LeftAxisLabels(&view) == VOLTAGE_LABELS; }))
        << ::testing::PrintToString(LeftAxisLabels(&view));
    EXPECT_EQ(volts->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(volts->tickAnchor(), 0);
    EXPECT_EQ(volts->tickInterval(), 50);
  }
}
