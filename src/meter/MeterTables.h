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
extern const PollEntry POLL_REQUESTS[10];
}  // namespace ampolux_link

extern const LinkProfile AMPOLUX_LINK;
extern const SupervisorProfile AMPOLUX_PROFILE;
constexpr WriteProfile METER_WRITES{3, 1500};
extern const SignalLayout METER_SIGNAL_LAYOUT;

// The Debug page's fields in the order the page is written.
constexpr size_t METER_CALIBRATION_FIELD_COUNT = 27;
extern const CalibrationField METER_CALIBRATION_FIELDS[METER_CALIBRATION_FIELD_COUNT];
