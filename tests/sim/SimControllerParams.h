#pragma once
// The simulated controller's settings: answers the parameters read with a full reply and
// keeps what its writes set, so a re-read shows them. Its shape is set by options: the
// step count, steps in kvar or as coefficients, a fan on the last step, the power-factor
// threshold and alarm, the A09 relay code.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SimControllerParams {
 public:
  SimControllerParams();
  // The requests these settings answer: command 20 and the sensitivity write [30][0][2].
  static bool Handles(const std::vector<uint8_t>& request) {
    return !request.empty() && (request[0] == 20 || (request.size() >= 3 && request[0] == 30 && request[2] == 2));
  }
  std::optional<std::vector<uint8_t>> Answer(uint8_t address, const std::vector<uint8_t>& request);
  // "steps=<1..12>", "kvar=0|1", "fan=0|1" (the last step is a fan), "cos_phi=0|1" (the
  // power-factor threshold and alarm), "relay=<code>" (A09's relay code),
  // "refuse_index=<n>" (-1 ends it), "silent_writes=0|1".
  bool SetOption(const std::string& key, const std::string& value);

  // The parameters reply payload; byte n is rx_buffer[n + 3] at the program's side.
  std::vector<uint8_t> ReadReply() const;
  int stores = 0;  // store requests accepted

  // The last field is the step types at rx_buffer[256..267].
  static constexpr size_t REPLY_LENGTH = 265;

 private:
  bool Write(const std::vector<uint8_t>& request);
  void SetStepCount(unsigned steps);
  void SetKvar(bool kvar);
  void SetFan(bool fan);
  void SetRelay(uint16_t code);
  void UpdateChecksum();
  uint8_t& At(size_t rx_position) { return reply_[rx_position - 3]; }
  uint8_t At(size_t rx_position) const { return reply_[rx_position - 3]; }

  std::array<uint8_t, REPLY_LENGTH> reply_{};
  std::array<uint8_t, 12> codes_{};    // coefficient of each step
  std::array<int32_t, 12> powers_{};   // var of each step
  bool kvar_ = false;
  int refuse_index_ = -1;
  bool silent_writes_ = false;
};
