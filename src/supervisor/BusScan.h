#pragma once
// The bus scan: sends the identify request to every address up to a limit, on
// the picked port alone or on every port in turn, and stops after the first port
// on which something answered.
#include <cstdint>
#include <functional>

#include "ExchangeArea.h"
#include "Profile.h"

namespace shared {

// How the scan reaches the ports (tests may replace them).
struct ScanPorts {
  std::function<int32_t(int16_t port)> open;  // default: OpenComPort(port, 9600)
  std::function<int32_t()> close;             // default: CloseComPort()
};

// What the scan shows, and how it learns that it must stop early. Every hook is optional.
struct ScanView {
  // Before each probe. The window repaints its progress here and may let a close request in.
  std::function<void(int port, unsigned address)> progress;
  std::function<void(int item)> select_port;                    // port list item (port - 1)
  std::function<void(int button, uint8_t address)> show_button;  // button 1 .. device_buttons
  std::function<bool()> cancelled;                              // e.g. the window is closing
};

struct ScanRequest {
  uint8_t max_address = 10;
  int16_t chosen_port = 0;  // picked in this run: the only port probed
  uint8_t com_port = 0;     // the configured port, tried first otherwise
};

struct ScanOutcome {
  uint8_t first_found = 0;   // 0: nothing answered
  unsigned found = 0;        // every answering address, also those without a button
  int32_t port_result = 0;   // of the last open
  int16_t open_port = 0;     // the port left open (or the one whose open failed last)
  unsigned probes = 0;
  bool cancelled = false;
};

// True when the reply in the area answers the identify request for `address`.
bool IsIdentifyReply(const ExchangeArea& area, uint8_t address);

// Runs the scan. The caller has stopped its poll timer and waited for the bus to
// be idle. On return device_address is the first found address (or 1), and the
// first-byte time-out is the profile's working value again. A scan that found a
// device leaves no communication error behind from its last silent probe.
ScanOutcome RunBusScan(ExchangeArea& area, BusWaiter& waiter, const SupervisorProfile& profile,
                       const ScanRequest& request, const ScanView& view, ScanPorts ports = {});

}  // namespace shared
