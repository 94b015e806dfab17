/*
 * Finds the clicks of a stereo recording in two stages: a threshold search yields candidate
 * frames, then the samples around each are interleaved and given to measure::DelayAround.
 * AnalyseRecording runs both stages and keeps rejected clicks in its list, while only valid delays
 * enter the statistics. It also shifts the frames of each reading to count from the click's
 * position, and TraceOfClick relies on that when it places the arrivals in a stretch with another
 * start. No state is kept between calls.
 */
#include "app/analysis/RecordingClicks.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

constexpr double kBlockMs = 10.0;
// A transient stands this far above the quiet blocks' level (as the engine asks
// of a click: 20 dB above the noise) and above -50 dBFS.
constexpr double kAboveNoise = 10.0;
// About -50.5 dB (20 log10 0.003). In digital silence the quiet level is 0, and without this floor
// so would be the threshold.
constexpr double kMinLevel = 0.003;
// Frames around a position that DelayAround reads: the noise before it, the
// search after it.
constexpr double kReadBeforeMs = 12.0;
constexpr double kSearchMs = 10.0;
constexpr double kReadAfterMs = 25.0;
constexpr double kTraceBeforeMs = 5.0;
constexpr double kTraceAfterMs = 20.0;

// Rounded up, so that a stretch is never shorter than asked: 12 ms at 44100 Hz are 529.2 frames
// and become 530.
int64_t Frames(double ms, double sampleRate) {
  return static_cast<int64_t>(std::ceil(ms * sampleRate / 1000.0));
}

double Mean(const std::vector<float>& x) {
  double sum = 0;
  for (float v : x) sum += v;
  return x.empty() ? 0.0 : sum / double(x.size());
}

// The level of the quiet parts of a channel: the RMS of its blocks at the tenth
// percentile, so that clicks, however many, do not raise it.
double QuietLevel(const std::vector<float>& x, double mean, int64_t block) {
  // A last, incomplete block is left out. A channel shorter than one block gives 0, which leaves
  // FindTransients with kMinLevel.
  std::vector<double> rms;
  for (int64_t start = 0; start + block <= int64_t(x.size()); start += block) {
    double power = 0;
    for (int64_t f = start; f < start + block; ++f) power += (x[f] - mean) * (x[f] - mean);
    rms.push_back(std::sqrt(power / double(block)));
  }
  if (rms.empty()) return 0;
  // Of 250 blocks this takes the 26th quietest; below ten blocks it takes the quietest.
  const size_t at = rms.size() / 10;
  std::nth_element(rms.begin(), rms.begin() + long(at), rms.end());
  return rms[at];
}

}  // namespace

std::vector<int64_t> FindTransients(const std::vector<float>& left, const std::vector<float>& right,
                                    double sampleRate, double holdOffMs) {
  std::vector<int64_t> found;
  const int64_t frames = int64_t(std::min(left.size(), right.size()));
  if (frames == 0 || !measure::UsableSampleRate(sampleRate)) return found;
  const std::vector<float>* channels[2] = {&left, &right};
  double mean[2], threshold[2];
  const int64_t block = std::max<int64_t>(1, Frames(kBlockMs, sampleRate));
  for (int c = 0; c < 2; ++c) {
    mean[c] = Mean(*channels[c]);
    // A quiet level of 0.001 gives a threshold of 0.01; one of 0.0001 would give 0.001 and is
    // raised to 0.003.
    threshold[c] = std::max(kAboveNoise * QuietLevel(*channels[c], mean[c], block), kMinLevel);
  }
  // At least one frame, or a hold-off of zero would keep the loop below at the same frame for
  // ever. At 48000 Hz the default is 2880 frames: after a rise at 1000 the search resumes at 3880.
  const int64_t holdOff = std::max<int64_t>(1, Frames(holdOffMs, sampleRate));
  for (int64_t f = 0; f < frames;) {
    bool rises = false;
    for (int c = 0; c < 2 && !rises; ++c) {
      rises = std::fabs((*channels[c])[f] - mean[c]) > threshold[c];
    }
    if (rises) {
      found.push_back(f);
      f += holdOff;
    } else {
      ++f;
    }
  }
  return found;
}

RecordingAnalysis AnalyseRecording(const soundfile::Recording& recording,
                                   const measure::EstimatorOptions& options) {
  RecordingAnalysis result;
  result.sampleRate = recording.sampleRate;
  result.frames = recording.Frames();
  const double rate = recording.sampleRate;
  // The rate and length are already filled in, so a refused recording still reports them, with no
  // clicks. The channels must be equally long because both are read at the same frames.
  if (result.frames == 0 || !measure::UsableSampleRate(rate) ||
      recording.right.size() != recording.left.size()) {
    return result;
  }
  if (recording.left == recording.right) result.warnings |= measure::kIdenticalChannels;

  measure::Quantity delays;
  std::vector<float> window;
  for (int64_t position : FindTransients(recording.left, recording.right, rate)) {
    // DelayAround reads the stretch around the position, interleaved.
    const int64_t begin = std::max<int64_t>(0, position - Frames(kReadBeforeMs, rate));
    // Near either end the stretch is cut short, so the click's place in it varies and is passed on
    // as position - begin.
    const int64_t end = std::min(result.frames, position + Frames(kReadAfterMs, rate));
    window.resize(size_t(2 * (end - begin)));
    for (int64_t f = begin; f < end; ++f) {
      window[size_t(2 * (f - begin))] = recording.left[f];
      window[size_t(2 * (f - begin) + 1)] = recording.right[f];
    }
    FoundClick click;
    click.position = position;
    click.reading = measure::DelayAround(window.data(), end - begin, rate, double(position - begin),
                                         options, kSearchMs);
    // Frames from the position, not from the stretch read.
    const double shift = double(begin - position);
    // With begin 530 frames before the position, an onset at 540.5 becomes 10.5. Rejected readings
    // are shifted too, since TraceOfClick uses their onsets as well.
    for (measure::DirectSound* sound : {&click.reading.left, &click.reading.right}) {
      sound->onset += shift;
      sound->windowStart += shift;
      sound->level.peakFrame += begin - position;
    }
    if (click.reading.valid) {
      delays.Add(click.reading.ms);
      ++result.accepted;
    }
    result.clicks.push_back(click);
  }
  result.delay = delays.Summarise();
  return result;
}

ClickTrace TraceOfClick(const soundfile::Recording& recording, const FoundClick& click) {
  ClickTrace trace;
  const double rate = recording.sampleRate > 0 ? recording.sampleRate : 44100.0;
  trace.sampleRate = rate;
  const int64_t begin = std::max<int64_t>(0, click.position - Frames(kTraceBeforeMs, rate));
  const int64_t end = std::min(recording.Frames(), click.position + Frames(kTraceAfterMs, rate));
  // A position beyond the recording leaves the traces empty instead of forming a reversed range.
  if (end > begin) {
    trace.left.assign(recording.left.begin() + begin, recording.left.begin() + end);
    trace.right.assign(recording.right.begin() + begin, recording.right.begin() + end);
  }
  trace.firstFrame = begin;
  trace.firstMs = double(begin - click.position) / rate * 1000.0;
  // Turns frames counted from the click into frames of the trace: with 221 frames before the
  // click, an onset of 10.5 lies at 231.5.
  const double origin = double(click.position - begin);
  const measure::DelayReading& r = click.reading;
  if (r.verdict != measure::Verdict::kNoClick) {
    if (r.left.state == measure::ChannelState::kOk) trace.leftArrival = origin + r.left.onset;
    if (r.right.state == measure::ChannelState::kOk) trace.rightArrival = origin + r.right.onset;
  }
  // The measured delay places the right arrival exactly behind the left one.
  if (r.valid) trace.rightArrival = trace.leftArrival + r.frames;
  FocusOnArrivals(trace, origin);
  return trace;
}

}  // namespace analysis
