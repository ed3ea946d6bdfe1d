#pragma once
// The GUI side of the exchange thread's error boxes ("Errore seriale"). Qt shows
// dialogs only on the GUI thread, so the thread posts its box into the area's
// mailbox and waits; this object shows it, from the event loop when the GUI is
// idle, or from the handshake spin (BusWaiter) when the GUI waits on the bus.
#include <memory>

#include "Dialogs.h"
#include "ExchangeArea.h"

namespace shared {

class SerialErrorBoxes {
 public:
  // Installs itself as the waiter's presenter and as the mailbox's wake-up.
  // The application object must exist; the exchange thread may already run.
  SerialErrorBoxes(ExchangeArea& area, BusWaiter& waiter, Dialogs& dialogs);
  // Detaches from the mailbox; a wake-up still queued then does nothing.
  ~SerialErrorBoxes();
  SerialErrorBoxes(const SerialErrorBoxes&) = delete;
  SerialErrorBoxes& operator=(const SerialErrorBoxes&) = delete;

  // Shows a pending box now (GUI thread). True when one was shown.
  bool ServePending();
  // Boxes shown so far.
  unsigned Shown() const { return shown_; }

 private:
  struct Relay;
  ExchangeArea& area_;
  BusWaiter& waiter_;
  Dialogs& dialogs_;
  std::shared_ptr<Relay> relay_;
  unsigned shown_ = 0;
};

}  // namespace shared
