// The controller's single voltage (210) and current (220) trace replies.
#include "FuzzInput.h"
#include "SignalReply.h"

using namespace shared;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FitsReceiveBuffer(size)) return 0;
  const ExactBuffer rx(data, size);
  for (auto plan : {PlanVoltageWave(rx.data(), rx.size()), PlanCurrentWave(rx.data(), rx.size())}) {
    if (!plan) continue;
    // At most the stated count, and nothing unless accepted and drawn.
    FUZZ_CHECK(plan->values.size() <= 255);
    FUZZ_CHECK(plan->values.empty() || (plan->accepted && plan->drawn));
  }
  return 0;
}
