// Live readings of the controller: the decoded status reply moved into the Status page
// and the step lamps of the Test page; the reactive-power bar, the dial and the phasors.
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

#include "Canvas.h"
#include "Gauge.h"
#include "QuietUpdates.h"
#include "pfc/DesiredPowerFactor.h"
#include "pfc/LiveReadings.h"
#include "pfc/Main.h"
#include "pfc/ReactiveBar.h"

using namespace shared;
using namespace capriven;

namespace {

void SetText(QLabel* label, const std::string& text) { SetTextIfChanged(label, QString::fromStdString(text)); }

void SetRow(QLabel* total, QLabel* l1, QLabel* l2, QLabel* l3, const PhaseTexts& t) {
  SetText(total, t.total);
  SetText(l1, t.phase[0]);
  SetText(l2, t.phase[1]);
  SetText(l3, t.phase[2]);
}

void SetGauge(QProgressBar* bar, int minimum, int maximum, int64_t value) {
  if (!bar) return;
  SetGaugeRange(*bar, minimum, maximum);
  SetGaugeProgress(*bar, value);
}

void SetVisible(QWidget* w, bool visible) {
  if (w && w->isHidden() == visible) w->setVisible(visible);
}

// Lamps are copies of the two hidden lamp pictures.
QPixmap LampOf(const QLabel* lamp) { return lamp ? lamp->pixmap() : QPixmap(); }

// A lamp is touched only when it changes: a new picture lays out and repaints its
// label's whole group, at every reply, for every lamp.
void SetLamp(QLabel* lamp, const QPixmap& picture) {
  if (!lamp) return;
  if (picture.isNull()) {
    if (!lamp->pixmap().isNull() || !lamp->text().isEmpty()) lamp->clear();
  } else if (lamp->pixmap().cacheKey() != picture.cacheKey()) {
    lamp->setPixmap(picture);
  }
}

}  // namespace

void TFRM_powfactcont::ShowMeasures() {
  const auto text = [this](int index) {
    return index >= 0 && static_cast<size_t>(index) < ui_texts.size() ? ui_texts[index].toStdString() : std::string();
  };
  const std::optional<ControllerReadings> r =
      DecodeControllerReadings(exchange.rx_buffer, std::min<size_t>(exchange.rx_count, FRAME_BUFFER_SIZE), live,
                               cos_phi_send_pending != 0, text);
  if (!r) return;  // too short for the layout: the page keeps its last values

  SetRow(LAB_cosfi, LAB_cosfiR, LAB_cosfiS, LAB_cosfiT, r->power_factor);
  SetRow(LAB_cosfizone, LAB_cosfizoneR, LAB_cosfizoneS, LAB_cosfizoneT, r->power_factor_zone);
  SetRow(LAB_volt, LAB_voltR, LAB_voltS, LAB_voltT, r->voltage);
  SetRow(LAB_current, LAB_currentR, LAB_currentS, LAB_currentT, r->current);
  QProgressBar* bars[3] = {BAR_currentR, BAR_currentS, BAR_currentT};
  for (int p = 0; p < 3; ++p) SetGauge(bars[p], 0, r->current_gauge[p].maximum, r->current_gauge[p].value);
  SetGauge(BAR_current, 0, r->current_gauge_mean.maximum, r->current_gauge_mean.value);
  SetRow(LAB_kvar, LAB_varR, LAB_varS, LAB_varT, r->reactive_power);
  SetRow(LAB_kw, LAB_wR, LAB_wS, LAB_wT, r->active_power);
  SetRow(LAB_kva, LAB_vaR, LAB_vaS, LAB_vaT, r->apparent_power);
  SetRow(LAB_qrich, LAB_qrichR, LAB_qrichS, LAB_qrichT, r->reactive_need);
  DrawReactiveBar();  // with the bar unit of the previous reply

  // Mode lamps.
  const QPixmap on = LampOf(IMG_ledrosso);
  const QPixmap off = LampOf(IMG_ledoff);
  SetLamp(IMG_man, r->auto_mode ? off : on);
  SetLamp(IMG_auto, r->auto_mode ? on : off);
  SetText(LAB_freq, r->frequency);

  // The controller's desired power factor, unless the operator's choice waits to be sent.
  if (r->desired) {
    SetText(LAB_cosfides, r->desired->value);
    SetText(LAB_cosfideszone, r->desired->zone);
    SetDesiredColour(DESIRED_FROM_CONTROLLER);
    desired_code_known = r->desired->code;
    const int position = ClampDesiredPosition(r->desired->bar_position);
    // Only a real move raises the change handler, and only that move is to be ignored.
    if (TRK_cosfides && TRK_cosfides->value() != position) {
      suppress_cos_phi_change = 1;
      TRK_cosfides->setValue(position);
    }
  }

  // Step lamps of the Status and Test pages, through the hidden holder.
  for (int k = 1; k <= STEP_COUNT; ++k) {
    const StepLamp lamp = r->steps[k - 1].lamp;
    SetLamp(IMG_tmp, lamp == StepLamp::None ? QPixmap() : lamp == StepLamp::On ? on : off);
    for (QLabel* target : {IMG_step[k], IMG_led[k]}) {
      if (IMG_tmp) SetLamp(target, lamp == StepLamp::None ? QPixmap() : IMG_tmp->pixmap());
    }
  }
  for (int k = 1; k <= STEP_COUNT; ++k) SetText(LAB_Qstep[k], r->steps[k - 1].power);
  for (int k = 1; k <= STEP_COUNT; ++k) SetText(LAB_inserzionistep[k], r->steps[k - 1].insertions);
  for (int k = 1; k <= STEP_COUNT; ++k) SetText(LAB_tempostep[k], r->steps[k - 1].on_time);

  if (LAB_desctemp && r->temperature_title_text < static_cast<int>(ui_texts.size())) {
    LAB_desctemp->setText(ui_texts[r->temperature_title_text]);
  }
  SetGauge(BAR_temp, r->temperature_minimum, r->temperature_maximum, r->temperature_progress);
  SetText(LAB_temp, r->temperature);
  reactive_bar_unit = r->reactive_bar_unit;

  for (int k = 1; k <= STEP_COUNT; ++k) SetText(LAB_titstep[k], r->steps[k - 1].title);

  if (BOT_polare && BOT_polare->isChecked()) {
    DrawPhasorDiagram();
  } else {
    DrawPowerFactorDial();
  }

  // No listed alarm bit: no alarm text, while the markers still follow the alarm bytes.
  SetText(TXT_alarm, r->alarm_text_index >= 0 ? text(r->alarm_text_index) : std::string());
  SetVisible(TXT_alarm, r->alarm_visible);
  SetVisible(BEV_alarm, r->alarm_visible);
  SetVisible(IMG_alarm, r->alarm_visible);

  SetRow(LAB_thdI, LAB_thdIR, LAB_thdIS, LAB_thdIT, r->thd_current);
  SetRow(LAB_thdV, LAB_thdVR, LAB_thdVS, LAB_thdVT, r->thd_voltage);
  SetVisible(LAB_reconnection, r->reconnection_visible);
}

void TFRM_powfactcont::DrawReactiveBar() {
  if (!IMG_qrich) return;
  if (qrich_image.size() != IMG_qrich->contentsRect().size() || qrich_image.isNull()) {
    const QSize size = IMG_qrich->contentsRect().size().expandedTo(QSize(8, 8));
    qrich_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
  }
  {
    Canvas canvas(qrich_image);
    PaintReactiveBar(canvas, palette().color(QPalette::Button), reactive_need[0], reactive_bar_unit);
  }
  IMG_qrich->setPixmap(QPixmap::fromImage(qrich_image));
}

void TFRM_powfactcont::DrawPowerFactorDial() {
  quad.ShowPowerFactorDial(mean_power_factor, quadrant, desired_power_factor);
}

void TFRM_powfactcont::DrawPhasorDiagram() {
  PhasorInput in;
  for (int p = 0; p < 3; ++p) in.voltage[p] = phase_voltage[p];
  std::copy_n(phase_current, 3, in.current);
  std::copy_n(phasor_angle, 6, in.angle);
  in.phases = 3;
  in.voltage_scale = static_cast<double>(std::max({phase_voltage[0], phase_voltage[1], phase_voltage[2]}));
  in.current_scale = CurrentScale(phase_current);
  quad.ShowPhasorDiagram(in);
}

// The picture follows the button at the next status reply; pressing it redraws nothing.
void TFRM_powfactcont::BOT_polareClick() {}
