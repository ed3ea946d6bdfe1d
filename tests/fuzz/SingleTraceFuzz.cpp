// The controller's single voltage (210) and current (220) trace replies.
#include "FuzzInput.h"
#include "SignalReply.h"
#include "pfc/ControllerTables.h"

using namespace shared;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FitsReceiveBuffer(size)) return 0;
  const ExactBuffer rx(data, size);
  for (const SingleTraceLayout* layout : {&CONTROLLER_VOLTAGE_TRACE, &CONTROLLER_CURRENT_TRACE}) {
    const auto plan = PlanSingleTrace(rx.data(), rx.size(), *layout);
    if (!plan) continue;
    // At most the stated count, and nothing unless accepted and drawn.
    FUZZ_CHECK(plan->values.size() <= 255);
    FUZZ_CHECK(plan->values.empty() || (plan->accepted && plan->drawn));
  }
  return 0;
}
