#pragma once
// The meter's one-shot commands besides the parameter writes: resets of maxima and
// energy counters, and the watchdog test with its guard word.
#include <QString>
#include <cstdint>
#include <optional>

#include "WriteRequests.h"

// The meter's relay outputs: the test sequence walks them all.
constexpr int METER_OUTPUTS = 3;

// The watchdog guard word when the settings name none (key "Watchdog_word").
constexpr const char* DEFAULT_WATCHDOG_WORD = "WATCHDOG";
constexpr const char* KEY_WATCHDOG_WORD = "Watchdog_word";
// The watchdog test waits this long for the meter; the time-out is left so afterwards.
constexpr uint16_t WATCHDOG_TIMEOUT_MS = 3000;

// [20][0][33][mask][0]: the meter clears the maxima or counters of the mask's bits.
shared::Payload ResetRequest(uint8_t mask);
// [20][0][31] and the eight letters of `word`; nothing when the word is not eight
// upper-case letters A..Z.
std::optional<shared::Payload> WatchdogRequest(const QString& word);
