/*
 * Defines the controller's constant tables, which the shared link, supervisor, signal, trace and
 * calibration code read. They are the poll requests and reply bound, the link and supervisor
 * profiles built on those arrays, the byte positions in waveform and single-trace replies, the
 * Debug page's calibration fields and the step power table. The profiles hold pointers into the
 * namespace arrays along with their sizes.
 */
#include "pfc/ControllerTables.h"

using namespace shared;

namespace capriven_link {
// One entry per poll request; its second value is the command each request carries (10, 20, 200,
// 230, 235 are among the echoes the window decodes). The RS232 test entry polls nothing.
const PollEntry POLL_REQUESTS[9] = {
    {PollKind::Fixed, 10},      // Status
    {PollKind::Fixed, 20},      // Parameters
    {PollKind::Fixed, 20},      // Alarms
    {PollKind::None, 0},        // RS232 test
    {PollKind::Fixed, 10},      // Test
    {PollKind::Waveform, 230},  // Graph
    {PollKind::Harmonics, 235}, // Harmonics
    {PollKind::Fixed, 200},     // Debug
    {PollKind::Fixed, 20},      // File
};

// The identify answer is [5, 3, address] and the scan reads no more of it. The bound leaves room
// for a few bytes beyond; a probe met by line noise reads on at most its line time (about 24 ms)
// past its first-byte wait.
const ReplyBound REPLY_BOUNDS[1] = {
    {IDENTIFY_REQUEST[0], IDENTIFY_REQUEST[1], 16},
};
}  // namespace capriven_link

// The counts 9 and 1 passed beside the pointers must change together with the sizes of
// POLL_REQUESTS and REPLY_BOUNDS.
const LinkProfile CAPRIVEN_LINK{capriven_link::FRAME_MARKER, capriven_link::FIRST_BYTE_TIMEOUT,
                                capriven_link::POLL_REQUESTS, 9,
                                capriven_link::REPLY_BOUNDS, 1};
// Reuses the link's first-byte timeout as the supervisor's.
const SupervisorProfile CAPRIVEN_PROFILE{&CAPRIVEN_LINK, capriven_link::FIRST_BYTE_TIMEOUT, 100, 3, 256, 10, 7};

// Byte positions inside a waveform and harmonics reply; -1 stands where this controller's reply
// carries no such field.
const SignalLayout CONTROLLER_SIGNAL_LAYOUT = {
    .index_pos = 5,
    .count_pos = 6,
    .voltage_offset_pos = 7,
    .current_offset_pos = 9,
    .voltage_ratio_pos = 11,
    .current_ratio_pos = 15,
    .scale_divisor_pos = 19,
    .current_gain_pos = 23,
    .current_gain_size = 2,
    .channel_pos = 25,
    .values_pos = 30,
    .harmonic_current_bars_pos = -1,
    .channel_none_special = false,
    .readout_needs_drawn_bars = false,
};

// Voltage trace: samples start at 11 and the offset sits at 211, leaving 200 bytes of samples
// between them; there is no gain or base field.
const SingleTraceLayout CONTROLLER_VOLTAGE_TRACE = {
    .index_pos = 5,
    .count_pos = 6,
    .ratio_pos = 7,
    .samples_pos = 11,
    .offset_pos = 211,
    .gain_pos = -1,
    .base_pos = -1,
    .ratio_scale = 1.0,
    .factor_limit = 10.0,
};

// Current trace: the gain word at 11 pushes the samples to 13, and the offset moves to 213, again
// 200 bytes later; its ratio is scaled by 100 against the voltage trace's 1.
const SingleTraceLayout CONTROLLER_CURRENT_TRACE = {
    .index_pos = 5,
    .count_pos = 6,
    .ratio_pos = 7,
    .samples_pos = 13,
    .offset_pos = 213,
    .gain_pos = 11,
    .base_pos = 217,  // its flag at 221
    .ratio_scale = 100.0,
    .factor_limit = SIGNAL_FACTOR_LIMIT,
};

using CT = CalibrationType;

// Each row holds the label's widget name, its caption, the field's byte position in the
// calibration reply and how that field is read. The array must keep exactly
// CONTROLLER_CALIBRATION_FIELD_COUNT (24) rows.
const CalibrationField CONTROLLER_CALIBRATION_FIELDS[CONTROLLER_CALIBRATION_FIELD_COUNT] = {
    {"LAB_campioni", "Campioni periodo = ", 10, CT::U16},
    {"LAB_poszeroV", "Posizione zero V =", 51, CT::U8},
    {"LAB_poszeroI", "Posizione zero I =", 52, CT::U8},
    {"LAB_offVR", "Offset V R= ", 37, CT::I16},
    {"LAB_offVS", "Offset V S= ", 81, CT::I16},
    {"LAB_offVT", "Offset V T= ", 93, CT::I16},
    {"LAB_offIR", "Offset I R= ", 43, CT::I16},
    {"LAB_offIS", "Offset I S= ", 87, CT::I16},
    {"LAB_offIT", "Offset I T= ", 99, CT::I16},
    {"LAB_offIx5", "Offset Ix5 = ", 49, CT::I16},
    {"LAB_rappVR", "Rapp. V R= ", 39, CT::U32},
    {"LAB_rappVS", "Rapp. V S= ", 83, CT::U32},
    {"LAB_rappVT", "Rapp. V T= ", 95, CT::U32},
    {"LAB_rappIR", "Rapp. I R= ", 45, CT::U32},
    {"LAB_rappIS", "Rapp. I S= ", 89, CT::U32},
    {"LAB_rappIT", "Rapp. I T= ", 101, CT::U32},
    {"LAB_rappIx5", "Rapp. Ix5 =", 59, CT::U32},
    {"LAB_sommaI2", "Somma quadrati I ist.=", 63, CT::U32},
    {"LAB_VefffondR", "V efficace fondamentale R=", 105, CT::Milli},
    {"LAB_VefffondS", "V efficace fondamentale S=", 109, CT::Milli},
    {"LAB_VefffondT", "V efficace fondamentale T=", 113, CT::Milli},
    {"LAB_IefffondR", "I efficace fondamentale R= ", 117, CT::Milli},
    {"LAB_IefffondS", "I efficace fondamentale S= ", 121, CT::Milli},
    {"LAB_IefffondT", "I efficace fondamentale T= ", 125, CT::Milli},
};

const StepPowerTable CONTROLLER_STEP_POWERS = {129, 12};
