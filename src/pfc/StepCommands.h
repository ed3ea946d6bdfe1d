#pragma once
// The controller's commands on its capacitor steps that the Test page, the Status page's
// counters and the Debug page send: what goes out and what the answer means.
#include <QString>
#include <cstdint>
#include <optional>

#include "WriteRequests.h"

namespace capriven {

// A step's counter that the user may set: its index of command 50, its texts and the
// factor from what is typed to what is sent.
struct StepCounter {
  uint8_t index;        // 1 insertions, 0 ON time
  int question_entry;   // "Do you want change the ... counter of step"
  int input_caption_entry;
  int input_prompt_entry;
  uint32_t factor;      // the ON time is typed in minutes and kept in seconds
};
constexpr uint8_t COUNTER_COMMAND = 50;
constexpr int TEXT_COUNTER_CAPTION = 75;
constexpr int TEXT_COUNTER_NO_ANSWER = 78;
constexpr int TEXT_COUNTER_REFUSED = 67;
constexpr StepCounter INSERTIONS_COUNTER{1, 74, 76, 77, 1};
constexpr StepCounter ON_TIME_COUNTER{0, 80, 81, 82, 60};

// The value to send for what was typed: a whole number from 0 whose product with the
// factor fits 32 bits; nothing otherwise (the user is told, nothing is sent).
std::optional<uint32_t> CounterValue(const QString& typed, uint32_t factor);
// The confirmation: the entry's text, a blank, the step and a question mark.
QString CounterQuestion(const QString& entry_text, int step);
// The text entry for the controller's answer to a counter write; none when it took it.
std::optional<int> CounterMessage(uint8_t status);

// The controller measures its steps by itself; the answer only says whether it started.
constexpr int TEXT_ACQUISITION_CAPTION = 121;
constexpr uint16_t ACQUISITION_TIMEOUT_MS = 3000;
shared::Payload AcquisitionRequest();

// The controller reads its steps' kvar by itself (a service command, Italian texts).
constexpr uint16_t KVAR_READING_TIMEOUT_MS = 1000;
constexpr const char* KVAR_READING_CAPTION = "LETTURA AUTOMATICA";
shared::Payload KvarReadingRequest();
// The box's text for the controller's answer; none when it started.
std::optional<QString> KvarReadingMessage(uint8_t status);

// Bit of the controller's status flags while it measures its steps.
constexpr uint8_t ACQUISITION_RUNNING_BIT = 0x10;

}  // namespace capriven
