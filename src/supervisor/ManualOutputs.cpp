/*
 * Sends a device's manual outputs: ButtonMask packs the toggle buttons into a word,
 * SendManualOutputs writes it through the WriteEngine, ManualOutputsMessage picks at most one text
 * for the status, and the hooks report automatic regulation and clear the shown data.
 */
#include "ManualOutputs.h"

#include <QAbstractButton>

#include "Dialogs.h"
#include "WriteEngine.h"

namespace shared {

namespace {
constexpr uint8_t CONTROL_COMMAND = 30;
constexpr uint8_t OUTPUTS_INDEX = 3;
}  // namespace

uint16_t ButtonMask(const std::vector<const QAbstractButton*>& buttons) {
  uint16_t mask = 0;
  // Only the first 16 buttons fit the word; a null or unchecked button leaves its bit clear, so
  // buttons 0 and 2 down give 5.
  for (size_t k = 0; k < buttons.size() && k < 16; ++k)
    if (buttons[k] && buttons[k]->isChecked()) mask = static_cast<uint16_t>(mask | (1u << k));
  return mask;
}

std::optional<int> ManualOutputsMessage(uint8_t status, bool device_in_auto_mode) {
  if (status == WRITE_NO_ANSWER) return TEXT_OUTPUTS_NO_ANSWER;
  if (status != 0 && status != 3) return TEXT_OUTPUTS_REFUSED;
  if (device_in_auto_mode) return TEXT_OUTPUTS_MANUAL_MODE;
  return std::nullopt;
}

uint8_t SendManualOutputs(WriteEngine& engine, uint16_t mask, const ManualOutputsHooks& hooks) {
  WriteEngine::Frame frame(engine);
  const uint8_t status = engine.SendWordRequest(CONTROL_COMMAND, WRITE_OPERATION, OUTPUTS_INDEX, mask);
  // An unset hook counts as not automatic.
  const bool auto_mode = hooks.device_in_auto_mode && hooks.device_in_auto_mode();
  if (const std::optional<int> entry = ManualOutputsMessage(status, auto_mode))
    engine.ShowBox(TEXT_OUTPUTS_CAPTION, *entry, BOX_OK | BOX_ICON_EXCLAMATION);
  if (hooks.clear_shown_data) hooks.clear_shown_data();
  return status;
}

}  // namespace shared
