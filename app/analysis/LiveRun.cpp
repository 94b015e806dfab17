// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/LiveRun.h"

namespace analysis {

namespace {

std::unique_ptr<measure::Engine> EngineAt(double sampleRate) {
  measure::EngineConfig config;
  config.sampleRate = sampleRate;
  return std::make_unique<measure::Engine>(config);
}

}  // namespace

LiveRun::LiveRun(double sampleRate)
    : sampleRate_(sampleRate), engine_(EngineAt(sampleRate)), levels_(sampleRate) {}

void LiveRun::Start(double sampleRate, int device) {
  if (sampleRate != sampleRate_) {
    sampleRate_ = sampleRate;
    engine_ = EngineAt(sampleRate);
    levels_ = LevelTracker(sampleRate);
  } else if (device != device_) {
    engine_->Forget();
  } else {
    engine_->Reset();
  }
  device_ = device;
  summary_.reset();
  buffer_.clear();
  levels_.Clear();
}

void LiveRun::ResetStatistics() {
  engine_->Reset();
  summary_.reset();
}

void LiveRun::Feed(const int16_t* interleaved, int64_t frames) {
  if (interleaved == nullptr || frames < 0) frames = 0;
  engine_->Analyse(interleaved, frames);
  summary_.reset();
  buffer_.assign(interleaved, interleaved + 2 * frames);
  levels_.Feed(interleaved, frames);
}

const measure::RunSummary& LiveRun::Summary() const {
  if (!summary_) summary_ = engine_->Summarise();
  return *summary_;
}

ClickTrace LiveRun::LastTrace() const {
  return TraceOfBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size() / 2), sampleRate_,
                       engine_->Last());
}

}  // namespace analysis
