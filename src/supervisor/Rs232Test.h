#pragma once
// The service page that sends a typed payload and lists the raw reply.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace shared {

// Only this much of the typed text is read: at most 500 bytes come out of it,
// well inside the longest payload a frame can carry.
constexpr int RS232_TEXT_LIMIT = 999;

// Each run of the digits 0..9 is one byte, its decimal value modulo 256; any other
// character only ends a run. Other scripts' digits are not digits here.
std::vector<uint8_t> ParseRs232Payload(const QString& text);

// One line per payload byte of the reply frame: "%3u) %3u\t 0x%02X\r\n" with the
// frame position, the value in decimal and in hexadecimal.
QString Rs232Listing(const uint8_t* rx, size_t rx_count);
// "Numbytes: %u" with the payload length of the reply.
QString Rs232ByteCount(size_t rx_count);

}  // namespace shared
