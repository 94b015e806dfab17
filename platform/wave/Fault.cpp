// SPDX-License-Identifier: GPL-3.0-or-later
// The fault-injecting device: an engine that wraps another one and lets each
// step through to it unless a failure is planned for that step.
#include "platform/wave/Fault.h"

#include "platform/wave/Device.h"

namespace wave::detail {

namespace {

constexpr int kOps = static_cast<int>(fault::Op::InAddBuffer) + 1;

struct Plan {
  int calls = 0;
  bool once = false;  // a FailNext is pending
  int skip = 0;       // successful calls still to let through before it
  MMRESULT onceCode = MMSYSERR_NOERROR;
  MMRESULT alwaysCode = MMSYSERR_NOERROR;  // FailAlways, when not NOERROR
};

class FaultInjector final : public Engine {
 public:
  explicit FaultInjector(Engine& inner) : inner_(inner) {}

  // ---- Engine: each step checked, then passed on ----
  void Selected(bool selected) override {
    inner_.Selected(selected);
    HoldBenchManualClock(selected);
  }
  uint32_t NumDevs(bool output) override { return inner_.NumDevs(output); }
  std::vector<DeviceInfo> Devices(bool refresh) override { return inner_.Devices(refresh); }
  MMRESULT Open(Device& device, uint32_t number) override {
    if (MMRESULT r = Check(device.IsOutput() ? fault::Op::OutOpen : fault::Op::InOpen)) return r;
    return inner_.Open(device, number);
  }
  MMRESULT Prepare(Device& device, const WAVEHDR& header) override {
    if (MMRESULT r = Check(device.IsOutput() ? fault::Op::OutPrepare : fault::Op::InPrepare)) {
      return r;
    }
    return inner_.Prepare(device, header);
  }
  MMRESULT Submit(Device& device, const WAVEHDR& header) override {
    if (MMRESULT r = Check(device.IsOutput() ? fault::Op::OutWrite : fault::Op::InAddBuffer)) {
      return r;
    }
    return inner_.Submit(device, header);
  }
  MMRESULT Start(Device& device) override {
    if (MMRESULT r = Check(fault::Op::InStart)) return r;
    return inner_.Start(device);
  }
  void Close(Device& device) override { inner_.Close(device); }

  // ---- The plan ----
  Plan& PlanFor(fault::Op op) { return plans_[static_cast<int>(op)]; }
  void Clear() {
    for (Plan& plan : plans_) plan = Plan{};
  }
  // Every device opened through this engine gives its buffers back and is gone.
  void Vanish() {
    ForEachDevice([this](Device& device) {
      if (device.GetEngine() == this) device.Lose();
    });
  }

 private:
  // Counts the call and answers the planned failure, or MMSYSERR_NOERROR.
  MMRESULT Check(fault::Op op) {
    Plan& plan = PlanFor(op);
    ++plan.calls;
    if (plan.alwaysCode != MMSYSERR_NOERROR) return plan.alwaysCode;
    if (!plan.once) return MMSYSERR_NOERROR;
    if (plan.skip > 0) {
      --plan.skip;
      return MMSYSERR_NOERROR;
    }
    plan.once = false;
    return plan.onceCode;
  }

  Engine& inner_;
  Plan plans_[kOps];
};

FaultInjector& TheInjector() {
  static FaultInjector injector(*BenchEngine());
  return injector;
}

}  // namespace

Engine* FaultEngine() {
  return &TheInjector();
}

}  // namespace wave::detail

namespace wave::fault {

void FailNext(Op op, MMRESULT code, int skip) {
  detail::Plan& plan = detail::TheInjector().PlanFor(op);
  plan.once = true;
  plan.skip = skip < 0 ? 0 : skip;
  plan.onceCode = code;
}

void FailAlways(Op op, MMRESULT code) {
  detail::TheInjector().PlanFor(op).alwaysCode = code;
}

void Vanish() {
  detail::TheInjector().Vanish();
}

void Clear() {
  detail::TheInjector().Clear();
}

int Calls(Op op) {
  return detail::TheInjector().PlanFor(op).calls;
}

}  // namespace wave::fault
