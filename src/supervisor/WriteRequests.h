#pragma once
// Write requests: payload builders, the echo check and the verdict of a send.
// Every request is [command][operation][index][sub-index or step...][value, big-endian];
// a value wider than its field is cut to the field's low-order bits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace shared {

using Payload = std::vector<uint8_t>;

constexpr uint8_t WRITE_OPERATION = 0;
// The result of a write that got no accepted echo.
constexpr uint8_t WRITE_NO_ANSWER = 255;

Payload ByteRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t value);
Payload IndexedByteRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t sub_index, uint8_t value);
Payload WordRequest(uint8_t command, uint8_t operation, uint8_t index, uint16_t value);
Payload IndexedWordRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t sub_index, uint16_t value);
Payload LongRequest(uint8_t command, uint8_t operation, uint8_t index, uint32_t value);
Payload IndexedLongRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t sub_index, uint32_t value);
Payload StepRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t step, uint8_t code, uint32_t value);

// Asks the device to keep the values written so far.
Payload StoreRequest();

// The device's status for `request` when the reply echoes its command, operation + 1
// and index: [200][..][..][command][operation+1][index][status]; nothing otherwise.
std::optional<uint8_t> EchoStatus(const uint8_t* rx_buffer, size_t rx_count, bool reply_ok, const Payload& request);

// Interface texts the verdict of a send can show (the same entries in both programs).
constexpr int TEXT_SEND_CAPTION = 68;
constexpr int TEXT_COMMUNICATION_PROBLEM = 66;
constexpr int TEXT_DEVICE_STATE = 69;
constexpr int TEXT_DATA_NOT_ACCEPTABLE = 70;

// Collects the outcome of every request of one send. Each status is judged on its own
// and the most severe one chooses the message: no answer (or a failed store), then the
// device refusing in its present state (2), then a refused value (anything but 0 and 3)
// or a value that could not be sent at all.
class SendVerdict {
 public:
  void AddWrite(uint8_t status);
  void AddUnacceptable() { Raise(Severity::NotAcceptable); }
  // A store that is refused or unanswered loses the values at power-off.
  void AddStore(uint8_t status);
  // The text entry to show, or nothing when every write went through.
  std::optional<int> MessageEntry() const;

 private:
  enum class Severity { None, NotAcceptable, DeviceState, NoAnswer };
  void Raise(Severity s) {
    if (s > severity_) severity_ = s;
  }
  Severity severity_ = Severity::None;
};

}  // namespace shared
