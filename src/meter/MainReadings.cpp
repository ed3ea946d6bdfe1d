// Live readings, the power-factor dial and the phasor diagram: the decoded status reply
// moved into the Status page, the maxima of the Record page and the picture.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "DialPainting.h"
#include "Gauge.h"
#include "QuietUpdates.h"
#include "meter/LiveReadings.h"
#include "meter/Main.h"
#include "meter/RecordSample.h"

using namespace shared;

namespace {

// SetTextIfChanged leaves a label alone when its text is the same, so an unchanged reading is not
// rewritten.
void SetText(QLabel* label, const std::string& text) { SetTextIfChanged(label, QString::fromStdString(text)); }

// phases must be 0..3. With phases 1 only l1 is written, and l2/l3 keep their last text until
// ClearSinglePhaseFields empties them.
void SetRow(QLabel* total, QLabel* l1, QLabel* l2, QLabel* l3, const PhaseTexts& t, int phases) {
  SetText(total, t.total);
  QLabel* cells[3] = {l1, l2, l3};
  for (int p = 0; p < phases; ++p) SetText(cells[p], t.phase[p]);
}

// A null bar is skipped. The range is set before the progress, so the value is measured against
// the new maximum.
void SetGauge(QProgressBar* bar, const GaugeSetting& g) {
  if (!bar) return;
  SetGaugeRange(*bar, 0, g.maximum);
  SetGaugeProgress(*bar, g.value);
}

void SetVisible(QWidget* w, bool visible) {
  // isHidden() == visible means the widget is hidden but should show, or shown but should hide.
  // Only then is setVisible called, so a repeated state costs nothing.
  if (w && w->isHidden() == visible) w->setVisible(visible);
}

}  // namespace

// These are the L1..L3 columns and their captions, shown only while single_phase is 0.
std::vector<QWidget*> TFRM_multimeter::SinglePhaseControls() const {
  return {LAB_voltR,     LAB_voltS,     LAB_voltT,      LAB_concR,      LAB_concS,      LAB_concT,
          LAB_currentR,  LAB_currentS,  LAB_currentT,   BAR_currentR,   BAR_currentS,   BAR_currentT,
          LAB_cosfiR,    LAB_cosfiS,    LAB_cosfiT,     LAB_cosfizoneR, LAB_cosfizoneS, LAB_cosfizoneT,
          LAB_thdVR,     LAB_thdVS,     LAB_thdVT,      LAB_thdIR,      LAB_thdIS,      LAB_thdIT,
          LAB_wR,        LAB_wS,        LAB_wT,         LAB_vaR,        LAB_vaS,        LAB_vaT,
          LAB_varR,      LAB_varS,      LAB_varT,       LAB_tot,        LAB_L1,         LAB_L2,
          LAB_L3,        LAB_kwhR,      LAB_kwhS,       LAB_kwhT,       LAB_kvarhR,     LAB_kvarhS,
          LAB_kvarhT,    LAB_L1kwh,     LAB_L2kwh,      LAB_L3kwh,      LAB_L1kvarh,    LAB_L2kvarh,
          LAB_L3kvarh};
}

void TFRM_multimeter::ShowMeasures() {
  // An index outside ui_texts gives an empty string instead of reading past the vector.
  const auto text = [this](int index) {
    return index >= 0 && static_cast<size_t>(index) < ui_texts.size() ? ui_texts[index].toStdString() : std::string();
  };
  const std::optional<LiveReadings> r =
      DecodeLiveReadings(exchange.rx_buffer, std::min<size_t>(exchange.rx_count, FRAME_BUFFER_SIZE), live,
                         record_sample, text);
  if (!r) return;  // too short for the layout: the page keeps its last values
  const int n = r->phase_count;

  for (QWidget* w : SinglePhaseControls()) SetVisible(w, single_phase == 0);

  SetRow(LAB_cosfi, LAB_cosfiR, LAB_cosfiS, LAB_cosfiT, r->power_factor, n);
  SetRow(LAB_cosfizone, LAB_cosfizoneR, LAB_cosfizoneS, LAB_cosfizoneT, r->power_factor_zone, n);
  SetRow(LAB_volt, LAB_voltR, LAB_voltS, LAB_voltT, r->voltage_ln, n);
  SetRow(LAB_conc, LAB_concR, LAB_concS, LAB_concT, r->voltage_ll, n);
  SetRow(LAB_current, LAB_currentR, LAB_currentS, LAB_currentT, r->current, n);
  QProgressBar* bars[3] = {BAR_currentR, BAR_currentS, BAR_currentT};
  // Only the n phase gauges are set, but the mean gauge is set on every decoded reply.
  for (int p = 0; p < n; ++p) SetGauge(bars[p], r->current_gauge[p]);
  SetGauge(BAR_current, r->current_gauge_mean);
  SetRow(LAB_kvar, LAB_varR, LAB_varS, LAB_varT, r->reactive_power, n);
  SetRow(LAB_kw, LAB_wR, LAB_wS, LAB_wT, r->active_power, n);
  SetRow(LAB_kva, LAB_vaR, LAB_vaS, LAB_vaT, r->apparent_power, n);
  SetText(LAB_freq, r->frequency);
  // The temperature title comes from ui_texts at the index the decoder picked.
  SetTextIfChanged(LAB_desctemp, ui_texts[r->temperature_title_text]);
  SetText(LAB_temp, r->temperature);

  // The picture is chosen anew on each reply: the phasor diagram while BOT_polare exists and is
  // checked, otherwise the power-factor dial.
  if (BOT_polare && BOT_polare->isChecked()) {
    DrawPhasorDiagram();
  } else {
    DrawPowerFactorDial();
  }

  SetText(TXT_alarm, r->alarm_text);
  // The alarm text, its shape and its image appear and disappear together.
  SetVisible(TXT_alarm, r->alarm_visible);
  SetVisible(SHA_alarm, r->alarm_visible);
  SetVisible(IMG_alarm, r->alarm_visible);

  SetRow(LAB_thdI, LAB_thdIR, LAB_thdIS, LAB_thdIT, r->thd_current, n);
  SetRow(LAB_thdV, LAB_thdVR, LAB_thdVS, LAB_thdVT, r->thd_voltage, n);

  // Record page: the maxima.
  QLabel* v_ln_max[3] = {LAB_voltRNM, LAB_voltSNM, LAB_voltTNM};
  QLabel* v_ll_max[3] = {LAB_voltRSM, LAB_voltSTM, LAB_voltTRM};
  QLabel* i_max[3] = {LAB_currentRM, LAB_currentSM, LAB_currentTM};
  QLabel* thd_v_max[3] = {LAB_thdVRM, LAB_thdVSM, LAB_thdVTM};
  QLabel* thd_i_max[3] = {LAB_thdIRM, LAB_thdISM, LAB_thdITM};
  for (int p = 0; p < n; ++p) {
    SetText(v_ln_max[p], r->voltage_ln_max[p]);
    // A phase without a line-to-line maximum leaves its label as it was.
    if (r->voltage_ll_max[p]) SetText(v_ll_max[p], *r->voltage_ll_max[p]);
    SetText(i_max[p], r->current_max[p]);
    SetText(thd_v_max[p], r->thd_voltage_max[p]);
    SetText(thd_i_max[p], r->thd_current_max[p]);
  }
  SetText(LAB_desctempM, r->temperature_unit);
  SetText(LAB_gradirec, r->temperature_unit);
  SetText(LAB_tempM, r->temperature_max);

  // Energy counters: a phase label too long for its box starts at the left edge.
  QLabel* kwh[3] = {LAB_kwhR, LAB_kwhS, LAB_kwhT};
  QLabel* kvarh[3] = {LAB_kvarhR, LAB_kvarhS, LAB_kvarhT};
  for (int p = 0; p < n; ++p) {
    SetText(kwh[p], r->active_energy.phase[p]);
    // Alignment is chosen on every reply from the decoder's flag, so a label returns to centred
    // once its text fits again.
    if (kwh[p]) kwh[p]->setAlignment(r->active_energy_left[p] ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    SetText(kvarh[p], r->reactive_energy.phase[p]);
    if (kvarh[p])
      kvarh[p]->setAlignment(r->reactive_energy_left[p] ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
  }
  SetText(LAB_kwh, r->active_energy.total);
  SetText(LAB_kvarh, r->reactive_energy.total);

  // In single-phase mode the L2/L3 and line-to-line fields written above are emptied straight
  // after, and last_address is reset.
  if (single_phase) ClearSinglePhaseFields();
}

void TFRM_multimeter::ClearSinglePhaseFields() {
  // Only a reply to a later request is decoded from now on.
  exchange.last_address.store(0);
  // LAB_conc and LAB_concR are cleared along with the S and T fields, while LAB_cosfiR, LAB_voltR
  // and LAB_currentR keep their values.
  for (QLabel* l : {LAB_cosfiS, LAB_cosfiT, LAB_cosfizoneS, LAB_cosfizoneT, LAB_voltS, LAB_voltT, LAB_conc, LAB_concR,
                    LAB_concS, LAB_concT, LAB_currentS, LAB_currentT}) {
    if (l) l->clear();
  }
  for (QProgressBar* b : {BAR_currentS, BAR_currentT}) {
    // The S and T bars are set back to 0 through the same gauge helper used when filling them.
    if (b) SetGaugeProgress(*b, 0);
  }
  for (QLabel* l : {LAB_varS,    LAB_varT,    LAB_vaS,     LAB_vaT,     LAB_wS,        LAB_wT,       LAB_thdIS,
                    LAB_thdIT,   LAB_thdVS,   LAB_thdVT,   LAB_kwhS,    LAB_kwhT,      LAB_kvarhS,   LAB_kvarhT,
                    LAB_voltSNM, LAB_voltTNM, LAB_voltSTM, LAB_voltTRM, LAB_currentSM, LAB_currentTM, LAB_thdVSM,
                    LAB_thdVTM,  LAB_thdISM,  LAB_thdITM}) {
    if (l) l->clear();
  }
}

// The dial draws from mean_power_factor and quadrant as they stand at the time of the call.
void TFRM_multimeter::DrawPowerFactorDial() { quad.ShowPowerFactorDial(mean_power_factor, quadrant); }

void TFRM_multimeter::DrawPhasorDiagram() {
  PhasorInput in;
  // The input takes three voltages, three currents and six angles, copied from the form's fields.
  std::copy_n(phase_voltage, 3, in.voltage);
  std::copy_n(phase_current, 3, in.current);
  std::copy_n(phasor_angle, 6, in.angle);
  // The diagram draws one phase in single-phase mode and three otherwise.
  in.phases = single_phase ? 1 : 3;
  // Both scales take all three phases, also in single-phase mode.
  in.voltage_scale = static_cast<double>(WholeVoltageScale(phase_voltage));
  // The current scale is taken from all three phase currents, like the voltage scale.
  in.current_scale = CurrentScale(phase_current);
  quad.ShowPhasorDiagram(in);
}

// The picture follows the button at the next status reply; pressing it redraws nothing.
void TFRM_multimeter::BOT_polareClick() {}
