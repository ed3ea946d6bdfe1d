#pragma once
// The serial bus link: port access, frames, the exchange area and the exchange thread.
#include <thread>

#include "ByteOrder.h"
#include "Clock.h"
#include "CodeMaps.h"
#include "ExchangeArea.h"
#include "Frames.h"
#include "Port.h"

namespace shared {

// Fixed texts of the exchange thread's error boxes (the same in every language).
constexpr const char* SERIAL_ERROR_CAPTION = "Errore seriale";
constexpr const char* CHECKSUM_TEXT = "CHECKSUM";
constexpr const char* BUFFER_REPORT_FORMAT = "Buffer: %d,%d,%d  cont:%d";

// One pass: serves at most one request (raw before poll), or returns at once when idle.
void ExchangeOnce(ExchangeArea& area, const LinkProfile& link, LinkErrorSink& sink);

// Names the calling thread "TRD_comunica" for debuggers.
void NameThread();

// The exchange thread. It starts at construction; the destructor stops and joins it.
class TFPthread {
 public:
  // `sink` defaults to the area's own mailbox.
  TFPthread(ExchangeArea& area, const LinkProfile& link, LinkErrorSink* sink = nullptr);
  ~TFPthread();
  TFPthread(const TFPthread&) = delete;
  TFPthread& operator=(const TFPthread&) = delete;
  // Sets thread_stop, releases a pending error box and joins. A raw request posted before it
  // is written first, however late the thread wakes; its answer is not awaited. An exchange
  // under way is cut short. Safe to call twice.
  void Stop();
  // The thread's handle, for measuring its CPU time.
  std::thread::native_handle_type NativeHandle() { return thread_.native_handle(); }

 private:
  void Execute();
  ExchangeArea& area_;
  const LinkProfile& link_;
  LinkErrorSink& sink_;
  std::thread thread_;
};

}  // namespace shared
