// The Graph page both windows share: the phase buttons down the side and the chart of
// one phase's voltage and current, with what a waveform reply writes into it.
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "ShellWidgets.h"
#include "SignalCharts.h"
#include "SupervisorWindow.h"

namespace shared {

void SupervisorWindow::BuildGraphPage(const char* chart_name, std::initializer_list<GraphButton> more_buttons,
                                      const std::function<void(QVBoxLayout*)>& more_charts) {
  // The tab is a side column of exclusive phase buttons next to a stretching column. That column
  // holds the heading, the one-phase chart, any extra charts and, last, the service groups.
  auto* page = new QHBoxLayout(PAG_scope);
  auto* side = new QVBoxLayout;
  page->addLayout(side);
  MAKE(graph_buttons, QButtonGroup, this);
  graph_buttons->setExclusive(true);
  auto add_button = [&](const GraphButton& g) {
    auto* b = new QPushButton(QString::fromLatin1(g.text));
    b->setObjectName(QString::fromLatin1(g.name));
    b->setCheckable(true);
    b->setFixedWidth(48);
    // Ids follow insertion order, so L1, L2 and L3 get 0 to 2 and the caller's extra buttons
    // continue from 3.
    graph_buttons->addButton(b, static_cast<int>(graph_buttons->buttons().size()));
    side->addWidget(b);
    *g.member = b;
  };
  for (const GraphButton& g : {GraphButton{&BOT_grafR, "BOT_grafR", "L1"}, GraphButton{&BOT_grafS, "BOT_grafS", "L2"},
                               GraphButton{&BOT_grafT, "BOT_grafT", "L3"}})
    add_button(g);
  // The gap separating the extra buttons from the phase buttons is added only when there are extra
  // buttons.
  if (more_buttons.size() > 0) side->addSpacing(10);
  for (const GraphButton& g : more_buttons) add_button(g);
  // L1 starts checked; in an exclusive group, checking another button unchecks it.
  BOT_grafR->setChecked(true);
  side->addStretch(1);

  auto* main = new QVBoxLayout;
  page->addLayout(main, 1);
  MAKE(STX_istgraph, QLabel, QStringLiteral("Instantaneous voltage/current graph"));
  Heading(STX_istgraph);
  main->addWidget(STX_istgraph);

  // Voltage on the left axis, current on the right one, each axis in its trace's colour.
  auto* chart = new QChart;
  Series1 = MakeLineSeries("Series1", QColor(0, 128, 0));
  Series2 = MakeLineSeries("Series2", QColor(0, 0, 128));
  chart->addSeries(Series1);
  chart->addSeries(Series2);
  OnePhaseChart& c = one_phase;
  // The time axis starts at 0 to 100, voltage at ±450 V and current at ±1 A. ShowOnePhasePlan
  // later refits current and time to the data but never the voltage range.
  c.time_axis = MakeAxis(0, 100, 6);
  c.voltage_axis = MakeAxis(-450, 450, 10);
  c.current_axis = MakeAxis(-1, 1, 5);
  c.current_axis->setLabelFormat(QStringLiteral("%.2f"));
  c.voltage_axis->setTitleText(QStringLiteral("V"));
  c.current_axis->setTitleText(QStringLiteral("A"));
  chart->addAxis(c.time_axis, Qt::AlignBottom);
  chart->addAxis(c.voltage_axis, Qt::AlignLeft);
  chart->addAxis(c.current_axis, Qt::AlignRight);
  Series1->attachAxis(c.time_axis);
  Series1->attachAxis(c.voltage_axis);
  Series2->attachAxis(c.time_axis);
  Series2->attachAxis(c.current_axis);
  // Each axis takes its colour from its series' pen, so changing a series colour above also
  // recolours its labels, title and line.
  for (auto [axis, series] : {std::pair{c.voltage_axis, Series1}, std::pair{c.current_axis, Series2}}) {
    const QColor colour = series->pen().color();
    axis->setLabelsColor(colour);
    axis->setTitleBrush(colour);
    axis->setLinePenColor(colour);
  }
  c.view = MakeChartView(chart);
  c.view->setObjectName(QString::fromLatin1(chart_name));
  c.view->setMinimumSize(500, 260);
  // A labelled tick every 50 V, in smaller labels on a screen too short for 19 of them.
  KeepFixedTicksReadable(chart, c.voltage_axis, 0, 50);
  main->addWidget(c.view, 1);
  // Extra charts go between the one-phase chart and the service groups.
  if (more_charts) more_charts(main);
  main->addLayout(BuildServiceGroups());
}

void SupervisorWindow::ShowOnePhasePlan(const WaveformPlan& p) {
  // A trace that is not drawn gets this empty vector instead of its values.
  static const std::vector<double> none;
  SetTrace(Series1, p.voltage_drawn ? p.voltage : none);
  SetTrace(Series2, p.current_drawn ? p.current : none);
  // The current axis refits only when current is drawn, and the time axis when either trace is, so
  // a plan with neither keeps the previous scales.
  if (p.current_drawn) FitAxisToValues(one_phase.current_axis, {Series2});
  if (p.voltage_drawn || p.current_drawn) FitAxisToLength(one_phase.time_axis, {Series1, Series2});
  // The four calibration labels change only when the plan shows them; otherwise they keep their
  // last text.
  if (p.calibration_shown) {
    LAB_Vratio->setText(p.voltage_ratio_text);
    LAB_Voffset->setText(p.voltage_offset_text);
    LAB_Iratio->setText(p.current_ratio_text);
    LAB_Ioffset->setText(p.current_offset_text);
  }
}

}  // namespace shared
