/*
 * Builds write-request payloads, reads the device's status from a reply that echoes a request, and
 * reduces the statuses of one send to a single message. Each builder lays out command, operation
 * and index, then an optional sub-index or step and code, then the value big-endian in zeroed
 * slots. EchoStatus compares reply bytes 3 to 5 with the request's first three bytes and returns
 * byte 6. SendVerdict keeps only the most severe outcome across its Add calls, and MessageEntry
 * maps that outcome to a text entry.
 */
#include "WriteRequests.h"

#include "ByteOrder.h"

namespace shared {

Payload ByteRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t value) {
  return {command, operation, index, value};
}

Payload IndexedByteRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t sub_index, uint8_t value) {
  return {command, operation, index, sub_index, value};
}

Payload WordRequest(uint8_t command, uint8_t operation, uint8_t index, uint16_t value) {
  Payload p{command, operation, index, 0, 0};
  // Value 0x1234 gives {command, operation, index, 0x12, 0x34}.
  PutU16BE(&p[3], value);
  return p;
}

Payload IndexedWordRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t sub_index, uint16_t value) {
  Payload p{command, operation, index, sub_index, 0, 0};
  PutU16BE(&p[4], value);
  return p;
}

Payload LongRequest(uint8_t command, uint8_t operation, uint8_t index, uint32_t value) {
  Payload p{command, operation, index, 0, 0, 0, 0};
  PutU32BE(&p[3], value);
  return p;
}

Payload IndexedLongRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t sub_index, uint32_t value) {
  Payload p{command, operation, index, sub_index, 0, 0, 0, 0};
  PutU32BE(&p[4], value);
  return p;
}

Payload StepRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t step, uint8_t code, uint32_t value) {
  Payload p{command, operation, index, step, code, 0, 0, 0, 0};
  // Step and code fill bytes 3 and 4, so the value starts at byte 5 of nine.
  PutU32BE(&p[5], value);
  return p;
}

Payload StoreRequest() { return ByteRequest(20, WRITE_OPERATION, 200, 0); }

std::optional<uint8_t> EchoStatus(const uint8_t* rx_buffer, size_t rx_count, bool reply_ok, const Payload& request) {
  // The status is payload byte 3: a frame of at least four payload bytes.
  if (!reply_ok || request.size() < 3 || rx_count < 9 || rx_count > 1000) return std::nullopt;
  // The cast makes the echo of operation 255 wrap to 0.
  if (rx_buffer[3] != request[0] || rx_buffer[4] != static_cast<uint8_t>(request[1] + 1) || rx_buffer[5] != request[2])
    return std::nullopt;
  return rx_buffer[6];
}

void SendVerdict::AddWrite(uint8_t status) {
  // Statuses 0 and 3 both count as accepted. Raise never lowers the severity, so a later refusal
  // cannot mask an earlier no-answer.
  if (status == WRITE_NO_ANSWER)
    Raise(Severity::NoAnswer);
  else if (status == 2)
    Raise(Severity::DeviceState);
  else if (status != 0 && status != 3)
    Raise(Severity::NotAcceptable);
}

void SendVerdict::AddStore(uint8_t status) {
  // A failed store raises the top severity, so it always shows the communication-problem text.
  if (status != 0 && status != 3) Raise(Severity::NoAnswer);
}

std::optional<int> SendVerdict::MessageEntry() const {
  switch (severity_) {
    case Severity::NoAnswer: return TEXT_COMMUNICATION_PROBLEM;
    case Severity::DeviceState: return TEXT_DEVICE_STATE;
    case Severity::NotAcceptable: return TEXT_DATA_NOT_ACCEPTABLE;
    case Severity::None: break;
  }
  return std::nullopt;
}

}  // namespace shared
