// Waveforms, harmonics and calibration data: the Graph, Harmonics and Debug pages.
// The replies are decoded by the shared signal and calibration parsers; this file only
// moves their results into the charts and labels.
#include <QLabel>
#include <QLegend>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "SignalCharts.h"
#include "meter/Main.h"
#include "meter/RecordSample.h"

using namespace shared;

void TFRM_multimeter::ConnectChartHandlers() {
  connect(BOT_grafR, &QPushButton::clicked, this, &TFRM_multimeter::BOT_grafRClick);
  connect(BOT_grafS, &QPushButton::clicked, this, &TFRM_multimeter::BOT_grafSClick);
  connect(BOT_grafT, &QPushButton::clicked, this, &TFRM_multimeter::BOT_grafTClick);
  connect(BOT_grafV, &QPushButton::clicked, this, &TFRM_multimeter::BOT_grafVClick);
  connect(BOT_grafA, &QPushButton::clicked, this, &TFRM_multimeter::BOT_grafAClick);
  // L1, L2 and L3 name the phase of the one-phase view, which the Harmonics page shares; in
  // the V and A views their own button stays down while the phases take turns.
  phase_groups.push_back({graph_buttons, [this] { return graph_view == 0; }});

  // The phase voltages share the one-phase chart's fixed scale: -450..450 V with a
  // labelled tick every 50 V.
  tens_voltage_axis->setRange(-450, 450);
  KeepFixedTicksReadable(GRA_tens->chart(), tens_voltage_axis, 0, 50);

  // Which trace is which: the phases by name in a legend, and on the one-phase chart
  // each value axis in the colour of its trace.
  const char* const phases[3] = {"L1", "L2", "L3"};
  QLineSeries* const voltages[3] = {Series3, Series4, Series5};
  QLineSeries* const currents[3] = {Series6, Series7, Series8};
  for (int i = 0; i < 3; ++i) {
    voltages[i]->setName(QString::fromLatin1(phases[i]));
    currents[i]->setName(QString::fromLatin1(phases[i]));
  }
  for (QChartView* view : {GRA_tens, GRA_corr}) {
    view->chart()->legend()->setAlignment(Qt::AlignTop);
    view->chart()->legend()->show();
  }
  FindCalibrationLabels(METER_CALIBRATION_FIELDS, METER_CALIBRATION_FIELD_COUNT);
}

void TFRM_multimeter::ShowWaveforms() {
  const SignalSelection before{graph_view, exchange.phase_channel.load()};
  const std::optional<WaveformPlan> plan =
      PlanWaveforms(exchange.rx_buffer, exchange.rx_count, METER_SIGNAL_LAYOUT, before);
  if (!plan) return;
  const WaveformPlan& p = *plan;

  if (p.phase_buttons != ButtonChange::Keep) {
    for (QPushButton* b : {BOT_grafR, BOT_grafS, BOT_grafT, BOT_grafV, BOT_grafA})
      b->setVisible(p.phase_buttons == ButtonChange::Show);
  }
  graph_view = p.selection.graph_view;
  SelectPhase(p.selection.phase_channel);

  if (p.chart != SignalChart::Unchanged) {
    GRA_vi->setVisible(p.chart == SignalChart::VoltageCurrent);
    GRA_tens->setVisible(p.chart == SignalChart::PhaseVoltages);
    GRA_corr->setVisible(p.chart == SignalChart::PhaseCurrents);
  }

  // The one-phase traces are emptied by every decoded reply, whatever the view.
  if (p.trace_phase < 0) {
    ShowOnePhasePlan(p);
  } else {
    if (!Series1->points().isEmpty()) Series1->clear();
    if (!Series2->points().isEmpty()) Series2->clear();
    if (p.voltage_drawn) {
      QLineSeries* const voltages[3] = {Series3, Series4, Series5};
      SetTrace(voltages[p.trace_phase], p.voltage);
      FitAxisToLength(tens_time_axis, {Series3, Series4, Series5});
    }
    if (p.current_drawn) {
      QLineSeries* const currents[3] = {Series6, Series7, Series8};
      SetTrace(currents[p.trace_phase], p.current);
      FitAxisToValues(corr_current_axis, {Series6, Series7, Series8});
      FitAxisToLength(corr_time_axis, {Series6, Series7, Series8});
    }
  }
}

void TFRM_multimeter::ShowHarmonics() {
  const std::optional<HarmonicsPlan> plan =
      PlanHarmonics(exchange.rx_buffer, exchange.rx_count, METER_SIGNAL_LAYOUT, exchange.phase_channel.load(),
                    {selected_harmonic_v, selected_harmonic_i}, static_cast<uint8_t>(single_phase != 0 ? 1 : 0));
  if (!plan) return;
  StoreHarmonicTables(*plan, record_sample.harmonic_table_v, record_sample.harmonic_table_i);
  NoteHarmonicRows(record_sample, plan->table_rows, plan->table_v_count, plan->table_i_count);
  ShowHarmonicsPlan(*plan);
}

void TFRM_multimeter::ShowCalibration() {
  ShowCalibrationFields(METER_CALIBRATION_FIELDS, METER_CALIBRATION_FIELD_COUNT);
}

// Graph page: each button chooses a view and the phase asked for next.
namespace {
void SelectGraph(TFRM_multimeter& f, QPushButton* own, size_t button) {
  own->setChecked(true);
  f.graph_view = GRAPH_BUTTON_SELECTIONS[button].graph_view;
  f.SelectPhase(GRAPH_BUTTON_SELECTIONS[button].phase_channel);
}
}  // namespace

void TFRM_multimeter::BOT_grafRClick() { SelectGraph(*this, BOT_grafR, 0); }
void TFRM_multimeter::BOT_grafSClick() { SelectGraph(*this, BOT_grafS, 1); }
void TFRM_multimeter::BOT_grafTClick() { SelectGraph(*this, BOT_grafT, 2); }
void TFRM_multimeter::BOT_grafVClick() { SelectGraph(*this, BOT_grafV, 3); }
void TFRM_multimeter::BOT_grafAClick() { SelectGraph(*this, BOT_grafA, 4); }
