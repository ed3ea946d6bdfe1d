#pragma once
// The meter's own tables for the shared floors: its link, its bus profile, its write
// profile, its waveform and harmonics layout and its calibration fields.
#include <cstddef>
#include <cstdint>

#include "CalibrationReply.h"
#include "Frames.h"
#include "Profile.h"
#include "SignalReply.h"
#include "WriteEngine.h"

namespace ampolux_link {
constexpr uint8_t FRAME_MARKER = 2;
constexpr uint16_t FIRST_BYTE_TIMEOUT = 1500;
extern const shared::PollEntry POLL_REQUESTS[10];
extern const shared::ReplyBound REPLY_BOUNDS[1];
}  // namespace ampolux_link

extern const shared::LinkProfile AMPOLUX_LINK;
extern const shared::SupervisorProfile AMPOLUX_PROFILE;
constexpr shared::WriteProfile METER_WRITES{3, 1500};
extern const shared::SignalLayout METER_SIGNAL_LAYOUT;

// The Debug page's fields in the order the page is written.
constexpr size_t METER_CALIBRATION_FIELD_COUNT = 27;
extern const shared::CalibrationField METER_CALIBRATION_FIELDS[METER_CALIBRATION_FIELD_COUNT];
