// Waveforms, single traces, harmonics and calibration data: the Graph, Harmonics and
// Debug pages. The replies are decoded by the shared signal and calibration parsers;
// this file only moves their results into the charts, labels and the step-power list.
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtCharts/QLineSeries>

#include "CalibrationReply.h"
#include "SignalCharts.h"
#include "pfc/Main.h"

using namespace shared;

void TFRM_powfactcont::ConnectChartHandlers() {
  connect(BOT_grafR, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_grafRClick);
  connect(BOT_grafS, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_grafSClick);
  connect(BOT_grafT, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_grafTClick);
  // With no views, the Graph page's buttons name only the phase, which the Harmonics page
  // shares: a phase pressed on either page is down on both.
  phase_groups.push_back({graph_buttons, nullptr});
  FindCalibrationLabels(CONTROLLER_CALIBRATION_FIELDS, CONTROLLER_CALIBRATION_FIELD_COUNT);
}

void TFRM_powfactcont::ShowWaveforms() {
  // One view only: the chosen phase, asked for again and again.
  const std::optional<WaveformPlan> plan =
      PlanWaveforms(exchange.rx_buffer, exchange.rx_count, CONTROLLER_SIGNAL_LAYOUT, {0, exchange.phase_channel.load()});
  if (plan) ShowOnePhasePlan(*plan);
}

void TFRM_powfactcont::ShowHarmonics() {
  // The controller keeps no recording tables: the plan's are left unused.
  const std::optional<HarmonicsPlan> plan =
      PlanHarmonics(exchange.rx_buffer, exchange.rx_count, CONTROLLER_SIGNAL_LAYOUT, exchange.phase_channel.load(),
                    {selected_harmonic_v, selected_harmonic_i}, 0);
  if (plan) ShowHarmonicsPlan(*plan);
}

namespace {
// Each single trace touches only its own series and labels.
void ShowSingleTrace(const SingleTracePlan& p, QLabel* ratio, QLabel* offset, QLineSeries* series) {
  ratio->setText(p.ratio_text);
  offset->setText(p.offset_text);
  SetTrace(series, p.values);
}
}  // namespace

void TFRM_powfactcont::ShowVoltageWave() {
  const std::optional<SingleTracePlan> plan =
      PlanSingleTrace(exchange.rx_buffer, exchange.rx_count, CONTROLLER_VOLTAGE_TRACE);
  if (!plan || !plan->accepted) return;
  ShowSingleTrace(*plan, LAB_Vratio, LAB_Voffset, Series1);
  if (plan->drawn) FitAxisToLength(tens_time_axis, {Series1, Series2});
}

void TFRM_powfactcont::ShowCurrentWave() {
  const std::optional<SingleTracePlan> plan =
      PlanSingleTrace(exchange.rx_buffer, exchange.rx_count, CONTROLLER_CURRENT_TRACE);
  if (!plan || !plan->accepted) return;
  ShowSingleTrace(*plan, LAB_Iratio, LAB_Ioffset, Series2);
  if (plan->drawn) {
    FitAxisToValues(tens_current_axis, {Series2});
    FitAxisToLength(tens_time_axis, {Series1, Series2});
  }
}

void TFRM_powfactcont::ShowCalibration() {
  ShowCalibrationFields(CONTROLLER_CALIBRATION_FIELDS, CONTROLLER_CALIBRATION_FIELD_COUNT);
  const std::optional<std::vector<StepPowerRow>> rows =
      DecodeStepPowers(exchange.rx_buffer, exchange.rx_count, CONTROLLER_STEP_POWERS);
  if (!rows) return;
  // Always twelve rows: the items are made once and rewritten in place.
  if (LST_Qstep->topLevelItemCount() != static_cast<int>(rows->size())) {
    LST_Qstep->clear();
    for (size_t k = 0; k < rows->size(); ++k) {
      auto* item = new QTreeWidgetItem(LST_Qstep);
      for (int c = 1; c < 4; ++c) item->setTextAlignment(c, Qt::AlignCenter);
    }
  }
  for (size_t k = 0; k < rows->size(); ++k) {
    QTreeWidgetItem* item = LST_Qstep->topLevelItem(static_cast<int>(k));
    const StepPowerRow& row = (*rows)[k];
    item->setText(0, row.step);
    for (int phase = 0; phase < 3; ++phase) item->setText(phase + 1, row.kvar[phase]);
  }
}

void TFRM_powfactcont::BOT_grafRClick() { SelectPhase(0); }
void TFRM_powfactcont::BOT_grafSClick() { SelectPhase(1); }
void TFRM_powfactcont::BOT_grafTClick() { SelectPhase(2); }
