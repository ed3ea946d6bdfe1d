#pragma once
// Cost of a program's poll cycle against its simulated instrument: time from start to the
// first live-readings poll, CPU per second of wall time (whole process and per thread) and
// resident memory. Not part of the suite: each program's test is DISABLED_ and run with
// --gtest_also_run_disabled_tests --gtest_filter='*PollCost*'.
#include <sys/resource.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ShellFixture.h"

namespace poll_cost {

inline double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU ticks of each thread, by name and id.
inline std::map<std::string, long> ThreadTicks() {
  std::map<std::string, long> out;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm"), stat(task.path() / "stat");
    std::string name, text;
    std::getline(comm, name);
    std::getline(stat, text);
    // Fields after the parenthesised name: state is field 3, utime 14, stime 15.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::vector<std::string> f{std::istream_iterator<std::string>(rest), {}};
    if (f.size() > 12) out[name + " " + task.path().filename().string()] = std::stol(f[11]) + std::stol(f[12]);
  }
  return out;
}

inline long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Starts a window made without FormCreate (fixture `create = false`), waits for the first frame
// whose payload is `poll`, then polls for `seconds` and prints the figures.
template <class Form>
void Measure(Form& form, SimInstrument& sim, const std::vector<uint8_t>& poll, int seconds = 10) {
  const auto start = std::chrono::steady_clock::now();
  form.FormCreate();
  form.show();
  auto first_poll = [&] {
    for (const SimFrame& f : sim.Frames())
      if (f.payload == poll) return true;
    return false;
  };
  ASSERT_TRUE(::PumpUntil(first_poll));
  const double to_first_poll = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const size_t frames_before = sim.FrameCount();
  const double cpu_before = CpuSeconds();
  const auto threads_before = ThreadTicks();
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  const double cpu = (CpuSeconds() - cpu_before) / seconds;
  std::printf("start to first live-readings poll: %.3f s\n", to_first_poll);
  std::printf("polls in %d s: %zu; CPU (window, exchange thread and simulator together): %.4f s per s\n", seconds,
              sim.FrameCount() - frames_before, cpu);
  for (const auto& [name, ticks] : ThreadTicks()) {
    const long used = ticks - (threads_before.count(name) ? threads_before.at(name) : 0);
    if (used > 0)
      std::printf("  %-28s %.4f s per s\n", name.c_str(), static_cast<double>(used) / sysconf(_SC_CLK_TCK) / seconds);
  }
  std::printf("resident memory: %ld kB\n", ResidentKb());
  EXPECT_EQ(form.exchange.comm_error, 0);
}

// A program's fixture for the measurement: its own scan's probe time, no FormCreate yet.
template <class SimFormFixture>
class Fixture : public SimFormFixture {
 protected:
  Fixture() {
    this->probe_timeout = 100;
    this->create = false;
  }
};

}  // namespace poll_cost
