// The operating mode and the desired power factor: the MAN and AUTO buttons, the track
// bar and its delayed send. What the controller really uses comes back in the status
// replies.
#include <QLabel>
#include <QPalette>
#include <QSlider>

#include "ExchangeArea.h"
#include "pfc/DesiredPowerFactor.h"
#include "pfc/Main.h"

using namespace shared;
using namespace capriven;

namespace {
constexpr uint8_t CONTROL_COMMAND = 30;
constexpr uint8_t CONTROL_WRITE = 0;
constexpr uint8_t CONTROL_MODE = 0;
constexpr uint8_t CONTROL_DESIRED_POWER_FACTOR = 1;
}  // namespace

void TFRM_powfactcont::PostControl(uint8_t index, uint8_t value) {
  // Not awaited and not checked: the next status replies show what the controller took.
  const uint8_t request[4] = {CONTROL_COMMAND, CONTROL_WRITE, index, value};
  PostRawRequest(exchange, bus_waiter, request, sizeof request, -1, false);
}

void TFRM_powfactcont::BOT_manClick() { PostControl(CONTROL_MODE, 0); }

void TFRM_powfactcont::BOT_autoClick() { PostControl(CONTROL_MODE, 1); }

void TFRM_powfactcont::SetDesiredColour(QColor colour) {
  if (!LAB_cosfides) return;
  QPalette p = LAB_cosfides->palette();
  if (p.color(QPalette::WindowText) == colour) return;
  p.setColor(QPalette::WindowText, colour);
  LAB_cosfides->setPalette(p);
}

void TFRM_powfactcont::TRK_cosfidesChange(int position) {
  if (suppress_cos_phi_change) {
    suppress_cos_phi_change = 0;  // the move came from a status reply
    return;
  }
  if (LAB_cosfides) {
    LAB_cosfides->setText(QString::fromStdString(DesiredValueText(DesiredPositionToCode(position) * 0.01)));
  }
  if (LAB_cosfideszone) LAB_cosfideszone->setText(QString::fromStdString(DesiredZoneText(position < 0)));
  SetDesiredColour(DESIRED_CHOSEN);
  desired_code_known = DesiredPositionToCode(position);
  cos_phi_send_pending = 1;
  cos_phi_delay = 1;
}

void TFRM_powfactcont::SendDesiredPowerFactor() {
  if (cos_phi_delay > 0) {
    --cos_phi_delay;
    return;
  }
  if (!cos_phi_send_pending || !TRK_cosfides) return;
  PostControl(CONTROL_DESIRED_POWER_FACTOR, static_cast<uint8_t>(DesiredPositionToCode(TRK_cosfides->value())));
  cos_phi_send_pending = 0;
}

void TFRM_powfactcont::LoadDesiredPowerFactor(int position) {
  // A move runs the bar's change handler, as the user's would.
  if (TRK_cosfides) TRK_cosfides->setValue(position);
  // Sent also when the bar did not move, so the loaded value always reaches the controller.
  if (TRK_cosfides) desired_code_known = DesiredPositionToCode(TRK_cosfides->value());
  cos_phi_send_pending = 1;
  cos_phi_delay = 1;
}

std::optional<DesiredLabels> TFRM_powfactcont::KnownDesiredPowerFactor() const {
  DesiredLabels shown;
  if (LAB_cosfides) shown.value = LAB_cosfides->text().toStdString();
  if (LAB_cosfideszone) shown.zone = LAB_cosfideszone->text().toStdString();
  // A shown value takes its sign from the bar, which follows it.
  shown.capacitive = TRK_cosfides && TRK_cosfides->value() < 0;
  return KnownDesired(shown, desired_code_known);
}
