// Cost of the poll cycle against the simulated meter (see PollCost.h; not part of the suite).
#include "PollCost.h"

#include "meter/FormFixture.h"

using PollCost = poll_cost::Fixture<SimFormFixture>;

TEST_F(PollCost, DISABLED_StartFirstPollCpuAndMemory) {
  // A status reply of realistic size (payload 150 bytes).
  sim->SetHandler(10, [](uint8_t, const std::vector<uint8_t>&) {
    std::vector<uint8_t> p(150, 0);
    p[0] = 10;
    return p;
  });
  poll_cost::Measure(*form, *sim, {10, 2});
}
