// The simulated instrument as a program: opens a pseudo-terminal, prints its
// device path and answers as a meter or a controller until interrupted.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SimInstrument.h"
#include "SimModels.h"

namespace {
// Only the signal handler sets it and the main loop polls it every 100 ms, so volatile
// sig_atomic_t keeps the shared write well defined.
volatile std::sig_atomic_t stop_requested = 0;
void OnSignal(int) { stop_requested = 1; }

void Usage() {
  std::string names;
  // Joins every fault name with ", " for the list in the usage text.
  for (SimFault f : AllSimFaults()) names += std::string(names.empty() ? "" : ", ") + SimFaultName(f);
  std::fprintf(stderr,
               "usage: instrument-sim [--meter|--controller] [--address N]... [--link PATH]\n"
               "                      [--set KEY=VALUE]... [--fault NAME] [--control FILE]\n"
               "  --meter        answer as an energy meter (default)\n"
               "  --controller   answer as a power-factor controller\n"
               "  --address N    RS-485 address to answer (1..255; repeatable; default 1)\n"
               "  --link PATH    also make PATH a symbolic link to the device\n"
               "  --set KEY=VALUE  a setting of the instrument model (repeatable)\n"
               "  --fault NAME   a fault on every reply from the start\n"
               "  --control FILE the fault is the first word of FILE, read again whenever it changes\n"
               "  faults: %s\n"
               "  paced=MS       paces the reply's characters MS ms apart (paced alone: 20 ms)\n",
               names.c_str());
}

// The first word of the control file, or "" when it cannot be read.
std::string ControlWord(const std::string& path) {
  std::ifstream in(path);
  std::string word;
  in >> word;
  return word;
}

// A fault word: a fault's name, or "paced=MS" for a paced reply with its pause.
struct FaultWord {
  SimFault fault;
  int pace_ms;
};
// The text before '=' must name a fault; a bare name takes a 20 ms pace, for example "paced" gives
// {Paced, 20}.
std::optional<FaultWord> ParseFaultWord(const std::string& word) {
  constexpr int DEFAULT_PACE_MS = 20;
  const size_t eq = word.find('=');
  const std::optional<SimFault> f = SimFaultFromName(word.substr(0, eq));
  if (!f) return std::nullopt;
  // Without '=', eq is npos and substr took the whole word as the name.
  if (eq == std::string::npos) return FaultWord{*f, DEFAULT_PACE_MS};
  // Only the paced fault takes a value, so any other name followed by '=' is rejected.
  if (*f != SimFault::Paced) return std::nullopt;
  char* end = nullptr;
  const long ms = std::strtol(word.c_str() + eq + 1, &end, 10);
  // Rejects a value with no digits, trailing characters such as "paced=5x", or one outside
  // 0..10000 ms.
  if (end == word.c_str() + eq + 1 || *end != '\0' || ms < 0 || ms > 10000) return std::nullopt;
  return FaultWord{*f, static_cast<int>(ms)};
}

// Replaces whatever sits at the link path with a symbolic link to the current device; a failed
// link is only reported, and the program goes on.
void Relink(const std::string& link, const std::string& device) {
  if (link.empty()) return;
  std::remove(link.c_str());
  if (symlink(device.c_str(), link.c_str()) != 0) std::perror("instrument-sim: link");
}
}  // namespace

int main(int argc, char** argv) {
  bool meter = true;
  std::vector<uint8_t> addresses;
  std::string link;
  std::vector<std::string> settings;
  FaultWord fault{SimFault::None, 0};
  std::string control;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--meter") {
      meter = true;
    } else if (a == "--controller") {
      meter = false;
    } else if (a == "--address" && i + 1 < argc) {
      // Without an end pointer, trailing text is ignored ("3x" reads as 3); text with no digits
      // reads as 0 and is refused by the range check.
      const long n = std::strtol(argv[++i], nullptr, 10);
      if (n < 1 || n > 255) {
        Usage();
        return 2;
      }
      addresses.push_back(static_cast<uint8_t>(n));
    } else if (a == "--set" && i + 1 < argc) {
      settings.push_back(argv[++i]);
    } else if (a == "--link" && i + 1 < argc) {
      link = argv[++i];
    } else if (a == "--fault" && i + 1 < argc) {
      const std::optional<FaultWord> f = ParseFaultWord(argv[++i]);
      if (!f) {
        Usage();
        return 2;
      }
      fault = *f;
    } else if (a == "--control" && i + 1 < argc) {
      control = argv[++i];
    } else {
      Usage();
      return 2;
    }
  }
  // With no --address given, the instrument answers at address 1.
  if (addresses.empty()) addresses.push_back(1);

  std::shared_ptr<SimModel> model = MakeSimModel(meter);
  for (const std::string& s : settings) {
    const size_t eq = s.find('=');
    // Splits at the first '=', so a value may itself contain '='.
    if (eq == std::string::npos || !SetSimOption(*model, s.substr(0, eq), s.substr(eq + 1))) {
      std::fprintf(stderr, "instrument-sim: unknown setting '%s'\n", s.c_str());
      return 2;
    }
  }
  SimInstrument sim(meter ? 2 : 1, addresses, model);
  if (!sim.Start()) {
    std::fprintf(stderr, "instrument-sim: no pseudo-terminal available\n");
    return 1;
  }
  // The link can only be made once Start has created the pseudo-terminal and its path is known.
  Relink(link, sim.PortPath());
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // The device path goes alone to stdout and is flushed at once, so a process reading the pipe
  // gets it without delay; diagnostics go to stderr.
  std::printf("%s\n", sim.PortPath().c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "instrument-sim: %s at address", meter ? "meter" : "controller");
  for (uint8_t a : addresses) std::fprintf(stderr, " %u", a);
  std::fprintf(stderr, " on %s\n", sim.PortPath().c_str());

  // Every reply gets the chosen fault; a hang-up closes the line on the next request (or at
  // once when chosen through the control file), and the line stays away until another
  // fault is chosen: then the instrument comes back on a new pseudo-terminal.
  auto apply = [&](FaultWord f, bool now) {
    // Clearing first makes each chosen fault replace the previous one instead of adding to it.
    sim.ClearFaults();
    sim.SetPaceMs(f.pace_ms);
    if (f.fault != SimFault::None) sim.InjectFault(f.fault, -1);
    if (f.fault == SimFault::Hangup && now) sim.Hangup();
    if (f.fault == SimFault::Paced) {
      std::fprintf(stderr, "instrument-sim: fault paced, %d ms a character\n", f.pace_ms);
    } else {
      std::fprintf(stderr, "instrument-sim: fault %s\n", SimFaultName(f.fault));
    }
  };
  // A readable word in the control file at start overrides --fault; last_word records it so the
  // loop reacts only when the file changes.
  std::string last_word = control.empty() ? std::string() : ControlWord(control);
  if (const auto f = ParseFaultWord(last_word)) fault = *f;
  // now is false here, so a hang-up chosen at start waits for the first request.
  apply(fault, false);
  bool reported_hangup = false;
  while (!stop_requested) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (sim.HungUp() && !reported_hangup) {
      std::fprintf(stderr, "instrument-sim: line closed\n");
      reported_hangup = true;
    }
    if (control.empty()) continue;
    const std::string word = ControlWord(control);
    // An unreadable or emptied file, or an unchanged word, leaves the current fault in place.
    if (word.empty() || word == last_word) continue;
    // Recording the word before parsing it reports an unknown word only once, not every 100 ms.
    last_word = word;
    const std::optional<FaultWord> f = ParseFaultWord(word);
    if (!f) {
      std::fprintf(stderr, "instrument-sim: unknown fault '%s' in %s\n", word.c_str(), control.c_str());
      continue;
    }
    fault = *f;
    // After a hang-up, only a word other than hangup brings the instrument back, on a new
    // pseudo-terminal whose path is printed again and relinked.
    if (sim.HungUp() && fault.fault != SimFault::Hangup) {
      sim.Stop();
      if (!sim.Start()) {
        std::fprintf(stderr, "instrument-sim: no pseudo-terminal available\n");
        return 1;
      }
      reported_hangup = false;
      Relink(link, sim.PortPath());
      std::printf("%s\n", sim.PortPath().c_str());
      std::fflush(stdout);
      std::fprintf(stderr, "instrument-sim: back on %s\n", sim.PortPath().c_str());
    }
    apply(fault, true);
  }
  sim.Stop();
  // The link is removed on exit so it does not point at a device that is gone.
  if (!link.empty()) std::remove(link.c_str());
  return 0;
}
