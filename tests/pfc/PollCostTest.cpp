// Cost of the poll cycle against the simulated controller, which sends its full status
// reply (see PollCost.h; not part of the suite).
#include "PollCost.h"

#include "FormFixture.h"

namespace {

class PollCost : public SimFormFixture {
 protected:
  PollCost() {
    probe_timeout = 100;  // the program's own scan
    create = false;
  }
};

}  // namespace

TEST_F(PollCost, DISABLED_StartFirstPollCpuAndMemory) { poll_cost::Measure(*form, *sim, {10, 2}); }
