#pragma once
// What the poll cycle, the reply dispatch and the bus scan need to know about
// each program: its link settings and its working time-outs. Each program gives its own.
#include <cstdint>

#include "Frames.h"

namespace shared {

struct SupervisorProfile {
  const LinkProfile* link;
  uint16_t working_timeout;  // first-byte time-out outside the scan (ms)
  uint16_t probe_timeout;    // first-byte time-out while the scan probes (ms); 100 or less = fast probe
  uint8_t rs232_test_page;   // the page that lists raw replies and polls nothing
  int16_t port_count;        // COM1 .. COMn
  uint8_t device_buttons;    // found addresses that get a button
  uint8_t debug_page;        // the page the service word "checkMZ" shows
};

// The identify request and the answer the scan accepts: 5, 3, <probed address>.
constexpr uint8_t IDENTIFY_COMMAND = 5;
constexpr uint8_t IDENTIFY_REQUEST[2] = {IDENTIFY_COMMAND, 2};

}  // namespace shared
