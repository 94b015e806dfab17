// The fault-injecting device: planned failures checked at the start of each
// operation, and a vanishing act that gives every queued buffer back.
#include "platform/wave/Fault.h"

#include "platform/wave/Device.h"

namespace wave::fault {

namespace {

constexpr int kOps = static_cast<int>(Op::InAddBuffer) + 1;

struct Plan {
  int calls = 0;
  bool once = false;  // a FailNext is pending
  int skip = 0;       // successful calls still to let through before it
  MMRESULT onceCode = MMSYSERR_NOERROR;
  MMRESULT alwaysCode = MMSYSERR_NOERROR;  // FailAlways, when not NOERROR
};

Plan plans[kOps];

Plan& PlanFor(Op op) {
  return plans[static_cast<int>(op)];
}

}  // namespace

void FailNext(Op op, MMRESULT code, int skip) {
  Plan& plan = PlanFor(op);
  plan.once = true;
  plan.skip = skip < 0 ? 0 : skip;
  plan.onceCode = code;
}

void FailAlways(Op op, MMRESULT code) {
  PlanFor(op).alwaysCode = code;
}

void Vanish() {
  detail::ForEachDevice([](detail::Device& device) {
    if (device.gone) return;
    device.ReturnAll();
    device.gone = true;
  });
}

void Clear() {
  for (Plan& plan : plans) plan = Plan{};
}

int Calls(Op op) {
  return PlanFor(op).calls;
}

}  // namespace wave::fault

namespace wave::detail {

MMRESULT FaultCheck(fault::Op op) {
  if (!FaultBackendActive()) return MMSYSERR_NOERROR;
  fault::Plan& plan = fault::PlanFor(op);
  ++plan.calls;
  if (plan.alwaysCode != MMSYSERR_NOERROR) return plan.alwaysCode;
  if (plan.once) {
    if (plan.skip > 0) {
      --plan.skip;
    } else {
      plan.once = false;
      return plan.onceCode;
    }
  }
  return MMSYSERR_NOERROR;
}

}  // namespace wave::detail
