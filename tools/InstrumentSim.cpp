// The simulated instrument as a program: opens a pseudo-terminal, prints its
// device path and answers as a meter or a controller until interrupted.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "SimInstrument.h"
#include "SimModels.h"

namespace {
volatile std::sig_atomic_t stop_requested = 0;
void OnSignal(int) { stop_requested = 1; }

void Usage() {
  std::fprintf(stderr,
               "usage: instrument-sim [--meter|--controller] [--address N]... [--link PATH]\n"
               "  --meter        answer as an energy meter (default)\n"
               "  --controller   answer as a power-factor controller\n"
               "  --address N    RS-485 address to answer (1..255; repeatable; default 1)\n"
               "  --link PATH    also make PATH a symbolic link to the device\n"
               "  --set KEY=VALUE  a setting of the instrument model (repeatable)\n");
}
}  // namespace

int main(int argc, char** argv) {
  bool meter = true;
  std::vector<uint8_t> addresses;
  std::string link;
  std::vector<std::string> settings;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--meter") {
      meter = true;
    } else if (a == "--controller") {
      meter = false;
    } else if (a == "--address" && i + 1 < argc) {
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
    } else {
      Usage();
      return 2;
    }
  }
  if (addresses.empty()) addresses.push_back(1);

  std::shared_ptr<SimModel> model = MakeSimModel(meter);
  for (const std::string& s : settings) {
    const size_t eq = s.find('=');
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
  if (!link.empty()) {
    std::remove(link.c_str());
    if (symlink(sim.PortPath().c_str(), link.c_str()) != 0) std::perror("instrument-sim: link");
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("%s\n", sim.PortPath().c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "instrument-sim: %s at address", meter ? "meter" : "controller");
  for (uint8_t a : addresses) std::fprintf(stderr, " %u", a);
  std::fprintf(stderr, " on %s\n", sim.PortPath().c_str());
  while (!stop_requested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  sim.Stop();
  if (!link.empty()) std::remove(link.c_str());
  return 0;
}
