#include "BusScan.h"

#include "SimBus.h"
#include "meter/MeterTables.h"

using namespace shared;

namespace {

class BusScan : public SimBus {
 protected:
  BusScan() : SimBus({3, 7}) {}
  ScanOutcome Scan(ScanRequest request) {
    ScanView view;
    view.progress = [this](int port, unsigned k) { progress.emplace_back(port, k); };
    view.select_port = [this](int item) { selected.push_back(item); };
    view.show_button = [this](int b, uint8_t a) { buttons.emplace_back(b, a); };
    view.cancelled = [this] { return cancel_after > 0 && progress.size() >= static_cast<size_t>(cancel_after); };
    ScanPorts ports;
    ports.open = [this](int16_t port) {
      opened.push_back(port);
      return OpenComPort(port, 9600);
    };
    return RunBusScan(area, waiter, profile, request, view, ports);
  }
  // The program's own probe: 100 ms for a first byte, the longest a probe may wait and
  // stay quick, which leaves a simulated meter on a loaded machine the most room to answer.
  SupervisorProfile profile = AMPOLUX_PROFILE;
  std::vector<std::pair<int, unsigned>> progress;
  std::vector<int> selected;
  std::vector<std::pair<int, uint8_t>> buttons;
  std::vector<int16_t> opened;
  int cancel_after = 0;
};

}  // namespace

TEST_F(BusScan, FindsTheMetersOnTheConfiguredPortAndStopsThere) {
  const ScanOutcome out = Scan({10, 0, 1});
  EXPECT_EQ(out.first_found, 3);
  EXPECT_EQ(out.found, 2u);
  EXPECT_EQ(buttons, (std::vector<std::pair<int, uint8_t>>{{1, 3}, {2, 7}}));
  EXPECT_EQ(area.device_address, 3);
  EXPECT_EQ(opened, std::vector<int16_t>{1});
  EXPECT_EQ(selected, std::vector<int>{0});
  EXPECT_EQ(out.port_result, PORT_OK);
  EXPECT_TRUE(ComPortIsOpen());
  // Every address was probed with the identify request, the progress naming the real port.
  ASSERT_EQ(progress.size(), 10u);
  EXPECT_EQ(progress.front(), std::make_pair(1, 1u));
  EXPECT_EQ(progress.back(), std::make_pair(1, 10u));
  // The simulator may still be reading the last, unanswered probe.
  ASSERT_TRUE(WaitUntil([&] { return sim.Frames().size() >= 10; }));
  const auto frames = sim.Frames();
  ASSERT_EQ(frames.size(), 10u);
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].address, i + 1);
    EXPECT_EQ(frames[i].payload, (std::vector<uint8_t>{5, 2}));
  }
  // Working time-out again, and the silent last probe leaves no communication error.
  EXPECT_EQ(area.first_byte_timeout, 1500);
  EXPECT_EQ(area.comm_error, 0);
  EXPECT_EQ(area.reply_ok, 0);
}

TEST_F(BusScan, TenButtonsAtMostAndOnlyTrueAnswersCount) {
  std::vector<uint8_t> answering;
  for (uint8_t a = 2; a <= 14; ++a) answering.push_back(a);
  sim.SetAddresses(answering);
  // Address 4 answers with another address byte, 6 with a wrong echo, 10 with no address
  // byte at all (its checksum's low byte, 2 + 5 + 3, would read as 10): none counts.
  sim.SetHandler(5, [](uint8_t a, const std::vector<uint8_t>&) -> std::optional<std::vector<uint8_t>> {
    if (a == 4) return std::vector<uint8_t>{5, 3, 5};
    if (a == 6) return std::vector<uint8_t>{5, 2, 6};
    if (a == 10) return std::vector<uint8_t>{5, 3};
    return std::vector<uint8_t>{5, 3, a};
  });
  // Few probes here go unanswered, so a longer probe costs little and a
  // starved simulator on a loaded machine still answers every probe in time.
  profile.probe_timeout = 400;
  const ScanOutcome out = Scan({15, 0, 0});
  EXPECT_EQ(out.first_found, 2);
  EXPECT_EQ(out.found, 10u);
  ASSERT_EQ(buttons.size(), 10u);
  const uint8_t expected[] = {2, 3, 5, 7, 8, 9, 11, 12, 13, 14};
  for (size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i].first, static_cast<int>(i + 1));
    EXPECT_EQ(buttons[i].second, expected[i]);
  }
  EXPECT_EQ(area.device_address, 2);
}

TEST_F(BusScan, APickedPortIsTheOnlyOneProbed) {
  sim.SetAddresses({});
  SetComPathResolver([this](int port) { return port == 5 ? sim.PortPath() : std::string(MISSING_DEVICE); });
  const ScanOutcome out = Scan({4, 5, 1});
  EXPECT_EQ(opened, std::vector<int16_t>{5});
  EXPECT_EQ(selected, std::vector<int>{4});
  EXPECT_EQ(progress.size(), 4u);
  EXPECT_EQ(progress.front().first, 5);
  EXPECT_EQ(out.first_found, 0);
  EXPECT_EQ(area.device_address, 1);
  EXPECT_EQ(out.port_result, PORT_OK);
  EXPECT_TRUE(ComPortIsOpen());
  // Nothing answered: the error stays for the poll cycle to show.
  EXPECT_EQ(area.comm_error, 1);
  EXPECT_EQ(area.first_byte_timeout, 1500);
}

TEST_F(BusScan, NothingAnywhereTriesEveryPortThenReopensCom1) {
  sim.SetAddresses({});
  // Only COM1 and COM9 exist.
  SetComPathResolver([this](int port) { return port == 1 || port == 9 ? sim.PortPath() : std::string(MISSING_DEVICE); });
  const ScanOutcome out = Scan({2, 0, 9});
  // The configured port first, then COM1 .. COM256, then COM1 for good.
  ASSERT_EQ(opened.size(), 258u);
  EXPECT_EQ(opened[0], 9);
  for (int i = 1; i <= 256; ++i) EXPECT_EQ(opened[i], i);
  EXPECT_EQ(opened.back(), 1);
  EXPECT_EQ(selected.front(), 8);
  EXPECT_EQ(selected.back(), 0);
  // Probes only where the port opened: COM9 twice, COM1 once.
  EXPECT_EQ(out.probes, 6u);
  EXPECT_EQ(progress, (std::vector<std::pair<int, unsigned>>{{9, 1}, {9, 2}, {1, 1}, {1, 2}, {9, 1}, {9, 2}}));
  EXPECT_EQ(area.device_address, 1);
  EXPECT_EQ(out.port_result, PORT_OK);
  EXPECT_EQ(out.open_port, 1);
}

TEST_F(BusScan, NoPortOpensNoProbe) {
  ScanView view;
  ScanPorts ports;
  std::vector<int16_t> tried;
  ports.open = [&](int16_t p) {
    tried.push_back(p);
    return PORT_ABSENT;
  };
  ports.close = [] { return PORT_OK; };
  const ScanOutcome out = RunBusScan(area, waiter, profile, {10, 0, 0}, view, ports);
  EXPECT_EQ(tried.size(), 258u);
  EXPECT_EQ(out.probes, 0u);
  EXPECT_EQ(out.port_result, PORT_ABSENT);
  EXPECT_EQ(area.device_address, 1);
  EXPECT_EQ(sim.FrameCount(), 0u);
}

TEST_F(BusScan, CancelEndsBetweenProbesAndLeavesThePortAlone) {
  sim.SetAddresses({});
  cancel_after = 3;
  const ScanOutcome out = Scan({99, 0, 0});
  EXPECT_TRUE(out.cancelled);
  EXPECT_EQ(out.probes, 2u);
  EXPECT_EQ(opened, std::vector<int16_t>{1});
  EXPECT_EQ(area.device_address, 1);
  EXPECT_EQ(area.first_byte_timeout, 1500);

  // A stopping exchange thread ends the scan too.
  progress.clear();
  cancel_after = 0;
  thread.reset();
  const ScanOutcome stopped = Scan({99, 0, 0});
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_EQ(stopped.probes, 0u);
}
