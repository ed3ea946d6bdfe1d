#pragma once
// The simulated meter's settings: answers the parameters read with a full reply,
// accepts writes (echo [command][1][index][status]) and keeps what it accepted, so a
// re-read shows it. Faults on demand: a refused index, silent writes. It also follows
// the relay outputs (manual and test-sequence requests) and a test sequence's walk.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SimMeterParams {
 public:
  SimMeterParams();
  std::optional<std::vector<uint8_t>> Answer(uint8_t address, const std::vector<uint8_t>& request);
  // "refuse_index=<n>": writes of index n get the status "refuse_status" (default 1);
  // "refuse_index=-1" ends it. "silent_writes=1": writes get no answer at all.
  // "sequence_status=<n>": the status of every test-sequence request (default 0).
  // "watchdog_word=<word>": the guard word the watchdog test must carry (default
  // WATCHDOG); another word gets status 1.
  bool SetOption(const std::string& key, const std::string& value);

  // The parameters reply payload; byte n is rx_buffer[n + 3] at the program's side.
  std::vector<uint8_t> ReadReply() const;
  int stores = 0;  // store requests accepted
  uint16_t outputs = 0;  // the relay outputs that are on (bit 0 = output 1)
  // A walk of the test sequence driven by the PC is under way: from an accepted opening
  // to the all-off request after the third output, or until requests stop coming.
  bool WalkRunning() const;

  static constexpr size_t REPLY_LENGTH = 84;

 private:
  // Puts a written value into the reply image; false when index or length is unknown.
  bool Write(const std::vector<uint8_t>& request);
  void UpdateChecksum();
  uint8_t& At(size_t rx_position) { return reply_[rx_position - 3]; }

  std::array<uint8_t, REPLY_LENGTH> reply_{};
  int refuse_index_ = -1;
  uint8_t refuse_status_ = 1;
  bool silent_writes_ = false;
  uint8_t sequence_status_ = 0;
  std::string watchdog_word_ = "WATCHDOG";
  bool walk_ = false;
  uint16_t walk_last_on_ = 0;
  std::chrono::steady_clock::time_point last_sequence_request_;
};
