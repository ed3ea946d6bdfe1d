#pragma once
// The manual outputs of both programs (the meter's relays, the controller's steps):
// the toggle buttons' mask goes out as one word write, its status is judged and shown,
// and the shown data is cleared so that the next polls show the device afresh.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;

namespace shared {

class WriteEngine;

// Interface texts of the manual-outputs send (the same entries in both programs).
constexpr int TEXT_OUTPUTS_CAPTION = 72;
constexpr int TEXT_OUTPUTS_NO_ANSWER = 71;
constexpr int TEXT_OUTPUTS_MANUAL_MODE = 73;
constexpr int TEXT_OUTPUTS_REFUSED = 67;

// Bit k set for the k-th button (from 0) that is down.
uint16_t ButtonMask(const std::vector<const QAbstractButton*>& buttons);

// The text entry to show for the device's status: none when accepted (0 or 3) unless
// the device regulates by itself, which ignores a manual choice.
std::optional<int> ManualOutputsMessage(uint8_t status, bool device_in_auto_mode);

struct ManualOutputsHooks {
  std::function<bool()> device_in_auto_mode;  // optional: the last status reported automatic regulation
  std::function<void()> clear_shown_data;     // after the send, whatever its outcome
};

// Sends `mask` in the write engine's frame, shows at most one box and clears the shown
// data. Returns the device's status (WRITE_NO_ANSWER without an accepted echo).
uint8_t SendManualOutputs(WriteEngine& engine, uint16_t mask, const ManualOutputsHooks& hooks);

}  // namespace shared
