/*
 * Probes the bus by posting the identify request to each address from 1 up to the limit through
 * the exchange area. It starts on the picked or configured port; unless a port was picked, it then
 * tries ports 1 to the profile's count until an address answers. The probe time-out holds during
 * the scan and the working one is restored after it. device_address is left at the first answering
 * address, or 1.
 */
#include "BusScan.h"

#include "Port.h"

namespace shared {

// A reply counts only when it was accepted, is at least eight bytes long, and its bytes 3, 4 and 5
// hold the identify command, 3 and the probed address, so an answer from another address is not
// taken.
bool IsIdentifyReply(const ExchangeArea& area, uint8_t address) {
  // Three payload bytes at least (a frame adds 5): in a shorter reply byte 5 is the checksum.
  return area.reply_ok.load() == 1 && area.rx_count >= 5 + 3 && area.rx_buffer[3] == IDENTIFY_COMMAND &&
         area.rx_buffer[4] == 3 && area.rx_buffer[5] == address;
}

ScanOutcome RunBusScan(ExchangeArea& area, BusWaiter& waiter, const SupervisorProfile& profile,
                       const ScanRequest& request, const ScanView& view, ScanPorts ports) {
  if (!ports.open) ports.open = [](int16_t port) { return OpenComPort(port, 9600); };
  if (!ports.close) ports.close = [] { return CloseComPort(); };
  // Checked before and after the progress hook, which may let a close request in, so that a close
  // is seen before the next probe is posted.
  auto stop = [&] {
    return area.thread_stop.load(std::memory_order_acquire) != 0 || waiter.CloseRequested() ||
           (view.cancelled && view.cancelled());
  };
  auto open = [&](int16_t port, ScanOutcome& out) {
    out.port_result = ports.open(port);
    out.open_port = port;
    if (view.select_port) view.select_port(port - 1);
  };

  ScanOutcome out;
  unsigned next_button = 1;
  area.first_byte_timeout.store(profile.probe_timeout);
  ports.close();
  // A port picked in this run comes first, then the configured port, then port 1.
  open(request.chosen_port > 0 ? request.chosen_port : request.com_port > 0 ? request.com_port : 1, out);

  int16_t counter = 0;
  for (;;) {
    if (out.port_result == PORT_OK) {
      for (unsigned k = 1; k <= request.max_address; ++k) {
        if (stop()) {
          out.cancelled = true;
          break;
        }
        // The real port number, also while the configured port is probed first.
        if (view.progress) view.progress(out.open_port, k);
        if (stop()) {
          out.cancelled = true;
          break;
        }
        area.device_address.store(static_cast<uint8_t>(k));
        if (!PostRawRequest(area, waiter, IDENTIFY_REQUEST, sizeof IDENTIFY_REQUEST, -1, true)) {
          out.cancelled = true;
          break;
        }
        ++out.probes;
        if (area.reply_ok.load() == 1) {
          if (IsIdentifyReply(area, static_cast<uint8_t>(k))) {
            if (out.first_found == 0) out.first_found = static_cast<uint8_t>(k);
            // found counts every answer, but only the first device_buttons answers get a button.
            if (next_button <= profile.device_buttons && view.show_button)
              view.show_button(static_cast<int>(next_button), static_cast<uint8_t>(k));
            ++next_button;
            ++out.found;
          }
          area.reply_ok.store(0);
        }
      }
    }
    area.device_address.store(out.first_found);
    if (out.first_found != 0) break;
    area.device_address.store(1);
    if (request.chosen_port != 0 || out.cancelled) break;
    if (counter >= profile.port_count) break;
    ports.close();
    // Counter 0 opens port 1: with port_count 3 and configured port 5 the ports go 5, 1, 2, 3, and
    // a scan that found nothing ends on port 1 again.
    open(static_cast<int16_t>(counter + 1), out);
    ++counter;
  }

  if (request.chosen_port == 0 && out.first_found == 0 && !out.cancelled) {
    ports.close();
    open(1, out);
  }
  // The last probe was most likely silent; its failure says nothing about the device found.
  if (out.first_found != 0) area.comm_error.store(0);
  area.first_byte_timeout.store(profile.working_timeout);
  return out;
}

}  // namespace shared
