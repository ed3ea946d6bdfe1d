// Cost of the poll cycle against the simulated controller, which sends its full status
// reply (see PollCost.h; not part of the suite).
#include "PollCost.h"

#include "pfc/FormFixture.h"

using PollCost = poll_cost::Fixture<SimFormFixture>;

TEST_F(PollCost, DISABLED_StartFirstPollCpuAndMemory) { poll_cost::Measure(*form, *sim, {10, 2}); }
