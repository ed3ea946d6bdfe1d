#pragma once
// A simulated instrument on a pseudo-terminal: it speaks the device side of the
// bus protocol for one or more RS-485 addresses, with faults on demand.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What an instrument answers: the reply payload for a request payload, or nothing.
class SimModel {
 public:
  virtual ~SimModel() = default;
  virtual std::optional<std::vector<uint8_t>> Answer(uint8_t address, const std::vector<uint8_t>& request);
};

enum class SimFault {
  None,
  Silence,      // no reply at all
  BadChecksum,  // checksum low byte off by one
  WrongMarker,  // the other program's marker
  ShortReply,   // last byte missing
  LongReply,    // one byte too many
  StrayByte,    // a valid reply, then one stray byte 20 ms later
  SplitReply,   // a gap in the middle of the reply, longer than 100 ms unless set (SetSplitGapMs)
  LateReply,    // the reply comes after late_ms
  Garbage,      // random bytes instead of a reply
  Trickle,      // line noise: a byte every 90 ms (SetTrickleGapMs) while it is the lasting fault; no replies
  Paced,        // the reply a character at a time, each followed by a pause (SetPaceMs)
  Hangup,       // closes the instrument's side of the line instead of replying (a pulled adapter)
};

// Fault names as the simulator program takes them ("none", "bad-checksum", "trickle", ...).
const char* SimFaultName(SimFault fault);
std::optional<SimFault> SimFaultFromName(const std::string& name);
std::vector<SimFault> AllSimFaults();

struct SimFrame {
  uint8_t address;
  uint8_t marker;
  std::vector<uint8_t> payload;
};

class SimInstrument {
 public:
  // marker 2 answers as a meter, 1 as a power-factor controller.
  SimInstrument(uint8_t marker, std::vector<uint8_t> addresses, std::shared_ptr<SimModel> model = nullptr);
  ~SimInstrument();
  SimInstrument(const SimInstrument&) = delete;
  SimInstrument& operator=(const SimInstrument&) = delete;

  // Opens the pseudo-terminal and starts answering. False when no pty could be had.
  bool Start();
  void Stop();
  const std::string& PortPath() const { return port_path_; }

  void SetAddresses(std::vector<uint8_t> addresses);
  // Applies to the next `count` replies; count < 0 keeps the fault until cleared.
  void InjectFault(SimFault fault, int count = 1);
  void ClearFaults();
  // Closes the instrument's side of the line now; Start() opens a new one.
  void Hangup() { hangup_requested_ = true; }
  bool HungUp() const { return hung_up_.load(); }
  void SetLateMs(int ms) { late_ms_ = ms; }
  // Time between two bytes of line noise (the trickle fault); 90 ms unless set.
  void SetTrickleGapMs(int ms) { trickle_gap_ms_ = ms; }
  // The gap in the middle of a split reply; 250 ms unless set.
  void SetSplitGapMs(int ms) { split_gap_ms_ = ms; }
  // The pause after each character of a paced reply; 20 ms unless set.
  void SetPaceMs(int ms) { pace_ms_ = ms; }
  // Time between the end of a request and the reply (a real instrument's turnaround).
  void SetReplyDelayMs(int ms) { reply_delay_ms_ = ms; }
  // Replaces the model's answer for one command (tests).
  void SetHandler(uint8_t command, std::function<std::optional<std::vector<uint8_t>>(uint8_t, const std::vector<uint8_t>&)> h);

  // Bytes written straight onto the line, unasked.
  void SendRaw(const std::vector<uint8_t>& bytes);
  std::vector<SimFrame> Frames() const;
  size_t FrameCount() const;
  size_t BytesSeen() const { return bytes_seen_.load(); }
  // Replies (faulty ones included) whose last byte has been written onto the line.
  size_t RepliesWritten() const { return replies_written_.load(); }
  // Replies (faulty ones included) whose first byte has been written onto the line.
  size_t RepliesStarted() const { return replies_started_.load(); }
  void ClearFrames();
  // Waits up to `ms` for at least `n` frames.
  bool WaitFrames(size_t n, int ms) const;

 private:
  void Run();
  void HandleFrame(const SimFrame& f);
  void WriteAll(const uint8_t* p, size_t n);
  SimFault TakeFault();
  bool Trickling() const;
  void CloseLine();

  uint8_t marker_;
  std::shared_ptr<SimModel> model_;
  int master_fd_ = -1;
  int slave_fd_ = -1;
  std::string port_path_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> late_ms_{2500};
  std::atomic<int> trickle_gap_ms_{90};
  std::atomic<int> reply_delay_ms_{5};
  std::atomic<int> split_gap_ms_{250};
  std::atomic<int> pace_ms_{20};
  std::atomic<size_t> bytes_seen_{0};
  std::atomic<size_t> replies_written_{0};
  std::atomic<size_t> replies_started_{0};
  std::atomic<bool> hangup_requested_{false};
  std::atomic<bool> hung_up_{false};

  mutable std::mutex mutex_;
  std::vector<uint8_t> addresses_;
  std::deque<SimFault> faults_;
  SimFault persistent_fault_ = SimFault::None;
  std::map<uint8_t, std::function<std::optional<std::vector<uint8_t>>(uint8_t, const std::vector<uint8_t>&)>> handlers_;
  std::vector<SimFrame> frames_;
  std::mutex write_mutex_;
};
