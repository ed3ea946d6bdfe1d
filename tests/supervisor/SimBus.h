#pragma once
// A simulated meter on COM1 with a running exchange thread, for tests of the
// mechanisms that sit between the window and the bus.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "SimBusSetup.h"
#include "SimMeter.h"
#include "Waits.h"
#include "meter/MeterTables.h"

class SimBus : public ::testing::Test {
 protected:
  explicit SimBus(std::vector<uint8_t> addresses = {1}) : link(2, std::move(addresses), std::make_shared<SimMeterModel>()) {}
  void SetUp() override {
    ASSERT_TRUE(link.Open(9600));
    // Room for a simulator starved on a loaded machine; tests of silence set their own.
    area.first_byte_timeout = 400;
    // Small stand-ins for the live-values and parameters replies: only their echo matters here.
    sim.SetHandler(10, [](uint8_t, const std::vector<uint8_t>&) { return std::vector<uint8_t>{10, 3, 1, 2}; });
    sim.SetHandler(20, [](uint8_t, const std::vector<uint8_t>&) { return std::vector<uint8_t>{20, 3, 1, 2}; });
    link.StartThread(AMPOLUX_LINK);
  }
  void TearDown() override { link.Close(); }
  static bool PumpUntil(const std::function<bool()>& done, int ms = WAIT_LIMIT_MS) { return ::PumpUntil(done, ms); }
  static bool WaitUntil(const std::function<bool()>& done, int ms = WAIT_LIMIT_MS) { return ::WaitUntil(done, ms); }

  SimLink link;
  SimInstrument& sim = link.sim;
  shared::ExchangeArea& area = link.area;
  shared::BusWaiter waiter{area};
  std::unique_ptr<shared::TFPthread>& thread = link.thread;
};
