// Measures the CPU the exchange thread costs: 10 s of continuous polling of the
// simulated meter, then 10 s idle, each reported as CPU seconds per wall second.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ProcessCpu.h"
#include "SimBusSetup.h"
#include "SimModels.h"
#include "meter/MeterTables.h"

using namespace shared;

namespace {
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  SimLink link(2, {1}, MakeSimModel(true));
  if (!link.Open(9600)) return 1;
  ExchangeArea& area = link.area;
  area.first_byte_timeout = 1500;
  area.poll_page = 0;
  // The simulator thread shares the process: its own cost is included.
  link.sim.SetHandler(10, [](uint8_t, const std::vector<uint8_t>&) { return std::vector<uint8_t>(200, 1); });
  link.StartThread(AMPOLUX_LINK);
  BusWaiter waiter(area);

  double c0 = ProcessCpuSeconds(), w0 = Now();
  unsigned polls = 0, good = 0;
  while (Now() - w0 < seconds) {
    waiter.WaitIdle();
    if (area.reply_ok.load()) ++good;
    area.RaisePoll();
    ++polls;
  }
  waiter.WaitIdle();
  double c1 = ProcessCpuSeconds(), w1 = Now();
  std::printf("polling: %u polls (%u good replies), %.4f s CPU per s\n", polls, good, (c1 - c0) / (w1 - w0));

  c0 = ProcessCpuSeconds();
  w0 = Now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  c1 = ProcessCpuSeconds();
  w1 = Now();
  std::printf("idle:    %.4f s CPU per s\n", (c1 - c0) / (w1 - w0));
  link.Close();
  return 0;
}
