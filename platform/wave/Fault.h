// SPDX-License-Identifier: GPL-3.0-or-later
// A fault-injecting device for tests: a wrapper around the bench, which it runs
// on the manual clock, with operations that fail on request and devices that
// vanish mid-stream. Each operation is first checked by the common layer (handle,
// header, state); a planned failure then stands in for the bench's answer.
// Selected with wave::SelectBackend(wave::Backend::Fault). GUI thread only.
#pragma once

#include <cstdint>

#include "platform/wave/Wave.h"

namespace wave::fault {

enum class Op {
  OutOpen,
  OutPrepare,
  OutWrite,
  InOpen,
  InPrepare,
  InStart,
  InAddBuffer,
};

// The call of `op` after `skip` successful ones fails with `code` (once).
void FailNext(Op op, MMRESULT code, int skip = 0);
// Every call of `op` from now on fails with `code`, until Clear.
void FailAlways(Op op, MMRESULT code);
// Every open fault device vanishes: queued buffers come back with their notifications,
// and later calls on the handle answer MMSYSERR_DEVICEGONE (close still works).
void Vanish();
// Forgets every planned failure.
void Clear();
// How often `op` has reached the device since the last Clear.
int Calls(Op op);

}  // namespace wave::fault
