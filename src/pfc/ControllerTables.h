#pragma once
// The controller's own tables for the shared floors: its link, its bus profile, its write
// profile, its waveform and harmonics layout, its single voltage and current traces, its
// calibration fields and its step powers.
#include <cstddef>
#include <cstdint>

#include "CalibrationReply.h"
#include "Frames.h"
#include "Profile.h"
#include "SignalReply.h"
#include "WriteEngine.h"

namespace capriven_link {
constexpr uint8_t FRAME_MARKER = 1;
constexpr uint16_t FIRST_BYTE_TIMEOUT = 700;
extern const shared::PollEntry POLL_REQUESTS[9];
extern const shared::ReplyBound REPLY_BOUNDS[1];
}  // namespace capriven_link

extern const shared::LinkProfile CAPRIVEN_LINK;
extern const shared::SupervisorProfile CAPRIVEN_PROFILE;
constexpr shared::WriteProfile CONTROLLER_WRITES{1, 700};
extern const shared::SignalLayout CONTROLLER_SIGNAL_LAYOUT;
// The single traces: voltage (210) and current (220).
extern const shared::SingleTraceLayout CONTROLLER_VOLTAGE_TRACE;
extern const shared::SingleTraceLayout CONTROLLER_CURRENT_TRACE;

// The Debug page's fields in the order the page is written: the meter's without its three timers.
constexpr size_t CONTROLLER_CALIBRATION_FIELD_COUNT = 24;
extern const shared::CalibrationField CONTROLLER_CALIBRATION_FIELDS[CONTROLLER_CALIBRATION_FIELD_COUNT];

// The calibration reply's step powers: one row for each of the 12 steps, whatever the
// controller's step count.
extern const shared::StepPowerTable CONTROLLER_STEP_POWERS;
