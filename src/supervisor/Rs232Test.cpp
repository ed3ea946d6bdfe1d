/*
 * Turns the typed text of the RS232 test page into payload bytes, and turns a reply frame into a
 * per-byte listing and a payload count.
 */
#include "Rs232Test.h"

#include <algorithm>
#include <cstdio>

#include "Frames.h"

namespace shared {

std::vector<uint8_t> ParseRs232Payload(const QString& text) {
  std::vector<uint8_t> bytes;
  const int n = std::min<int>(text.size(), RS232_TEXT_LIMIT);
  unsigned value = 0;
  bool in_run = false;
  // The loop runs one step past the text with a NUL sentinel, so a run that reaches the end is
  // still emitted. For example, "300 7" gives 44, 7.
  for (int i = 0; i <= n; ++i) {
    const char16_t c = i < n ? text[i].unicode() : u'\0';
    if (c >= u'0' && c <= u'9') {
      // Reduced as it goes, so a run of any length cannot overflow.
      value = (value * 10 + static_cast<unsigned>(c - u'0')) % 256;
      in_run = true;
    } else if (in_run) {
      bytes.push_back(static_cast<uint8_t>(value));
      value = 0;
      in_run = false;
    }
  }
  return bytes;
}

QString Rs232Listing(const uint8_t* rx, size_t rx_count) {
  QString listing;
  char line[64];
  // Starts at frame position 3 and stops two bytes before rx_count, so a 10-byte frame lists
  // positions 3 to 7, five lines, matching Rs232ByteCount(10).
  for (size_t i = 3; i + 2 < rx_count && i < FRAME_BUFFER_SIZE; ++i) {
    std::snprintf(line, sizeof line, "%3u) %3u\t 0x%02X\r\n", static_cast<unsigned>(i), static_cast<unsigned>(rx[i]),
                  static_cast<unsigned>(rx[i]));
    listing += QString::fromLatin1(line);
  }
  return listing;
}

QString Rs232ByteCount(size_t rx_count) {
  // Counts below 5 show 0 instead of wrapping the unsigned subtraction.
  return QString::asprintf("Numbytes: %u", static_cast<unsigned>(rx_count >= 5 ? rx_count - 5 : 0));
}

}  // namespace shared
