/*
 * Runs a simulated bus device on a pseudo-terminal. Start opens the pty and starts a reader
 * thread, Run cuts the incoming bytes into checked frames, and HandleFrame gets a reply payload
 * from a per-command handler or the model, then writes it as shaped by the next queued or lasting
 * fault. mutex_ guards the addresses, faults, handlers and frame log that tests touch from their
 * own thread. write_mutex_ makes each WriteAll whole, so replies, trickle noise and SendRaw never
 * interleave, and CloseLine cannot close a descriptor mid-write. Tuning values are atomics, read
 * at the moment they apply.
 */
#include "SimInstrument.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "Frames.h"

using namespace shared;

namespace {
void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct FaultName {
  SimFault fault;
  const char* name;
};
// The three lookups below scan this table in order, so a fault left out of it prints as "?",
// cannot be parsed from a name and is missing from AllSimFaults.
constexpr FaultName FAULT_NAMES[] = {
    {SimFault::None, "none"},           {SimFault::Silence, "silence"},       {SimFault::BadChecksum, "bad-checksum"},
    {SimFault::WrongMarker, "wrong-marker"}, {SimFault::ShortReply, "short-reply"}, {SimFault::LongReply, "long-reply"},
    {SimFault::StrayByte, "stray-byte"}, {SimFault::SplitReply, "split-reply"}, {SimFault::LateReply, "late-reply"},
    {SimFault::Garbage, "garbage"},     {SimFault::Trickle, "trickle"},       {SimFault::Paced, "paced"},
    {SimFault::Hangup, "hangup"},
};
}  // namespace

const char* SimFaultName(SimFault fault) {
  for (const FaultName& f : FAULT_NAMES)
    if (f.fault == fault) return f.name;
  return "?";
}

// Exact, case-sensitive match; an unknown name gives nullopt.
std::optional<SimFault> SimFaultFromName(const std::string& name) {
  for (const FaultName& f : FAULT_NAMES)
    if (name == f.name) return f.fault;
  return std::nullopt;
}

std::vector<SimFault> AllSimFaults() {
  std::vector<SimFault> all;
  for (const FaultName& f : FAULT_NAMES) all.push_back(f.fault);
  return all;
}

// Default device: it answers identify (command 5) with its own address and accepts every write
// (operation byte 0) with status 0, e.g. {50, 0, 7, ...} gives {50, 1, 7, 0}; reads and empty
// requests get no reply.
std::optional<std::vector<uint8_t>> SimModel::Answer(uint8_t address, const std::vector<uint8_t>& request) {
  if (request.empty()) return std::nullopt;
  if (request[0] == 5) return std::vector<uint8_t>{5, 3, address};  // identify
  if (request.size() >= 3 && request[1] == 0) {
    // A write: echo command, operation + 1, index, status 0 (accepted).
    return std::vector<uint8_t>{request[0], 1, request[2], 0};
  }
  return std::nullopt;
}

// A null model falls back to the plain SimModel, so model_ is never null.
SimInstrument::SimInstrument(uint8_t marker, std::vector<uint8_t> addresses, std::shared_ptr<SimModel> model)
    : marker_(marker), model_(model ? std::move(model) : std::make_shared<SimModel>()), addresses_(std::move(addresses)) {}

SimInstrument::~SimInstrument() { Stop(); }

bool SimInstrument::Start() {
  char name[256] = {};
  if (openpty(&master_fd_, &slave_fd_, name, nullptr, nullptr) != 0) return false;
  // Keep our own slave descriptor open so the master never sees a hang-up while the
  // program closes and reopens the port. Start raw, as the program will set it.
  termios t{};
  tcgetattr(slave_fd_, &t);
  cfmakeraw(&t);
  tcsetattr(slave_fd_, TCSANOW, &t);
  // A non-blocking master lets WriteAll's write return when the pty buffer is full, so it can poll
  // for room instead of blocking while holding write_mutex_.
  fcntl(master_fd_, F_SETFL, fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
  port_path_ = name;
  // Flags from an earlier run are cleared before the new thread starts reading them.
  stop_ = false;
  hangup_requested_ = false;
  hung_up_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

// Joining before CloseLine keeps the reader thread from polling closed descriptors; CloseLine sets
// them to -1, so a second Stop closes nothing.
void SimInstrument::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  CloseLine();
}

void SimInstrument::CloseLine() {
  std::lock_guard<std::mutex> lock(write_mutex_);
  if (master_fd_ >= 0) close(master_fd_);
  if (slave_fd_ >= 0) close(slave_fd_);
  master_fd_ = slave_fd_ = -1;
}

bool SimInstrument::Trickling() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return persistent_fault_ == SimFault::Trickle;
}

void SimInstrument::SetAddresses(std::vector<uint8_t> addresses) {
  std::lock_guard<std::mutex> lock(mutex_);
  addresses_ = std::move(addresses);
}

// Queued one-shot faults go ahead of the lasting one; count 0 queues nothing.
void SimInstrument::InjectFault(SimFault fault, int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (count < 0) {
    persistent_fault_ = fault;
    return;
  }
  for (int i = 0; i < count; ++i) faults_.push_back(fault);
}

void SimInstrument::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
  persistent_fault_ = SimFault::None;
}

// Called once per reply that has a payload, so requests the device ignores do not use up a queued
// fault.
SimFault SimInstrument::TakeFault() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!faults_.empty()) {
    SimFault f = faults_.front();
    faults_.pop_front();
    return f;
  }
  return persistent_fault_;
}

// Keyed on the first payload byte; HandleFrame copies the handler under the lock and calls it
// outside, so a slow handler does not block tests.
void SimInstrument::SetHandler(uint8_t command, std::function<std::optional<std::vector<uint8_t>>(uint8_t, const std::vector<uint8_t>&)> h) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[command] = std::move(h);
}

std::vector<SimFrame> SimInstrument::Frames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_;
}

size_t SimInstrument::FrameCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_.size();
}

void SimInstrument::ClearFrames() {
  std::lock_guard<std::mutex> lock(mutex_);
  frames_.clear();
}

// The check after the deadline counts a frame that arrives during the last 2 ms sleep.
bool SimInstrument::WaitFrames(size_t n, int ms) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (FrameCount() >= n) return true;
    SleepMs(2);
  }
  return FrameCount() >= n;
}

void SimInstrument::SendRaw(const std::vector<uint8_t>& bytes) { WriteAll(bytes.data(), bytes.size()); }

// Partial writes continue from where they stopped; a write that takes nothing waits up to 10 ms
// for the pty to drain, then tries the rest again.
void SimInstrument::WriteAll(const uint8_t* p, size_t n) {
  std::lock_guard<std::mutex> lock(write_mutex_);
  size_t done = 0;
  while (done < n && master_fd_ >= 0) {
    const ssize_t w = write(master_fd_, p + done, n - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
    } else {
      pollfd pf{master_fd_, POLLOUT, 0};
      poll(&pf, 1, 10);
    }
  }
}

void SimInstrument::Run() {
  // The instrument is a device of its own: a machine loaded by other work must not make it
  // answer late. Where the process may raise a thread's priority (CI runs as root) it does;
  // elsewhere it runs as it is.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), -10);
  std::vector<uint8_t> pending;
  auto last_byte = std::chrono::steady_clock::now();
  auto last_noise = last_byte;
  // Noise bytes follow noise * 5 + 1 mod 256, so the trickle is the same on every run: 0x5A gives
  // 0xC3 next.
  uint8_t noise = 0x5A;
  while (!stop_) {
    // exchange clears the request, so the line is closed once; afterwards the loop only idles
    // until Stop.
    if (hangup_requested_.exchange(false)) {
      CloseLine();
      hung_up_ = true;
    }
    if (hung_up_) {
      SleepMs(20);
      continue;
    }
    // While trickling, the poll timeout shrinks to the time left before the next noise byte: with
    // a 90 ms gap and 85 ms gone it is 5 ms, and it is never more than 20 ms.
    int wait_ms = 20;
    if (Trickling()) {
      const auto now = std::chrono::steady_clock::now();
      const auto due = last_noise + std::chrono::milliseconds(trickle_gap_ms_.load());
      if (now >= due) {
        WriteAll(&noise, 1);
        noise = static_cast<uint8_t>(noise * 5 + 1);
        last_noise = now;
      } else {
        wait_ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count());
        wait_ms = std::clamp(wait_ms, 0, 20);
      }
    }
    pollfd pf{master_fd_, POLLIN, 0};
    const int rc = poll(&pf, 1, wait_ms);
    if (rc > 0 && (pf.revents & POLLIN)) {
      uint8_t buf[1024];
      const ssize_t n = read(master_fd_, buf, sizeof buf);
      if (n > 0) {
        pending.insert(pending.end(), buf, buf + n);
        bytes_seen_ += static_cast<size_t>(n);
        last_byte = std::chrono::steady_clock::now();
      }
    } else if (rc > 0) {
      SleepMs(5);  // hang-up while no one has the port open
    }
    // A frame that stalls is dropped: the next request starts clean.
    if (!pending.empty() && std::chrono::steady_clock::now() - last_byte > std::chrono::milliseconds(200)) pending.clear();
    // Take every complete frame; drop bytes that cannot start one.
    while (pending.size() >= 5) {
      // The payload length is the byte at index 2 plus 256 times the top nibble of byte 1; the low
      // nibble is the marker. Byte 1 = 0x12 and byte 2 = 0x05 give marker 2 and 261 bytes. A frame
      // is 3 header bytes, the payload and a 2-byte checksum, so it needs length + 5 bytes.
      const size_t length = static_cast<size_t>(pending[2]) + 256u * static_cast<size_t>(pending[1] >> 4);
      // Dropping a single byte lets the parser resynchronise on the next one, so a corrupt start
      // does not swallow a good frame behind it.
      if (length > MAX_PAYLOAD) {
        pending.erase(pending.begin());
        continue;
      }
      if (pending.size() < length + 5) break;
      const uint16_t sum = FrameChecksum(pending[2], pending.data() + 3, length);
      // The checksum follows the payload, low byte first.
      const uint16_t sent = static_cast<uint16_t>(pending[length + 3] | (pending[length + 4] << 8));
      if (sum != sent) {
        pending.erase(pending.begin());
        continue;
      }
      SimFrame f{pending[0], static_cast<uint8_t>(pending[1] & 0x0F),
                 std::vector<uint8_t>(pending.begin() + 3, pending.begin() + 3 + static_cast<long>(length))};
      pending.erase(pending.begin(), pending.begin() + static_cast<long>(length + 5));
      HandleFrame(f);
    }
  }
}

// Logs every valid frame, including those for other addresses or markers, so tests see all traffic
// on the line.
void SimInstrument::HandleFrame(const SimFrame& f) {
  std::function<std::optional<std::vector<uint8_t>>(uint8_t, const std::vector<uint8_t>&)> handler;
  bool mine = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.push_back(f);
    mine = std::find(addresses_.begin(), addresses_.end(), f.address) != addresses_.end();
    if (!f.payload.empty()) {
      auto it = handlers_.find(f.payload[0]);
      if (it != handlers_.end()) handler = it->second;
    }
  }
  if (!mine || f.marker != marker_) return;
  std::optional<std::vector<uint8_t>> payload = handler ? handler(f.address, f.payload) : model_->Answer(f.address, f.payload);
  if (!payload) return;

  const SimFault fault = TakeFault();
  std::vector<uint8_t> reply = BuildReplyFrame(marker_, *payload);
  bool started = false;
  // replies_started_ counts each reply once, on its first write, however many writes it takes.
  const auto Write = [&](const uint8_t* p, size_t n) {
    WriteAll(p, n);
    if (!started) {
      started = true;
      ++replies_started_;
    }
  };
  // The turnaround delay comes before every outcome, including the silent ones.
  SleepMs(reply_delay_ms_);
  switch (fault) {
    case SimFault::None:
      break;
    case SimFault::Silence:
    case SimFault::Trickle:
      return;
    case SimFault::Hangup:
      hangup_requested_ = true;
      return;
    case SimFault::BadChecksum:
      // The second-to-last byte is the checksum's low byte.
      reply[reply.size() - 2] = static_cast<uint8_t>(reply[reply.size() - 2] + 1);
      break;
    case SimFault::WrongMarker:
      // Keeps the length nibble and swaps marker 1 and 2.
      reply[1] = static_cast<uint8_t>((reply[1] & 0xF0) | (marker_ == 1 ? 2 : 1));
      break;
    case SimFault::ShortReply:
      reply.pop_back();
      break;
    case SimFault::LongReply:
      reply.push_back(0x55);
      break;
    case SimFault::StrayByte:
      Write(reply.data(), reply.size());
      SleepMs(20);
      reply = {0x55};
      break;
    // A 9-byte frame goes out as 4 bytes, the gap, then 5.
    case SimFault::SplitReply: {
      const size_t half = reply.size() / 2;
      Write(reply.data(), half);
      SleepMs(split_gap_ms_);
      reply.erase(reply.begin(), reply.begin() + static_cast<long>(half));
      break;
    }
    case SimFault::LateReply:
      SleepMs(late_ms_);
      break;
    case SimFault::Paced:
      // Firmware that sends from a loop: each character leaves the line on its own. The
      // characters keep to their schedule, so that a late wake-up on a loaded machine
      // shortens the next pause rather than lengthening the whole reply.
      {
        auto due = std::chrono::steady_clock::now();
        for (size_t i = 0; i < reply.size() && !stop_; ++i) {
          Write(&reply[i], 1);
          due += std::chrono::milliseconds(pace_ms_);
          if (i + 1 < reply.size()) std::this_thread::sleep_until(due);
        }
      }
      // A paced reply cut short by Stop is not counted as written.
      if (!stop_) ++replies_written_;
      return;
    case SimFault::Garbage: {
      // The fixed seed gives the same 9 garbage bytes on every run.
      std::mt19937 rng(12345);
      reply.assign(9, 0);
      for (auto& b : reply) b = static_cast<uint8_t>(rng());
      break;
    }
  }
  if (stop_) return;
  Write(reply.data(), reply.size());
  ++replies_written_;
}
