// SPDX-License-Identifier: GPL-3.0-or-later
// What `zerdak measure` and `zerdak analyse` print: one English line per buffer or
// transient, the summary of the run, the warnings as sentences that say what to
// do, and the same as JSON. Every number goes through numbers::FormatNumber, so
// the output reads the same under any locale.
//
// Plain functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/texts/MessageTable.h"
#include "measure/Measure.h"

class JsonWriter;

using messages::Source;

// How many judged buffers or transients got each verdict, told apart as the
// table of messages tells them (a clipped left channel is not a clipped right one).
class VerdictTally {
 public:
  void Add(measure::Verdict verdict, measure::ChannelState left, measure::ChannelState right);
  // The most frequent message other than kAccepted; kNoClick when there is none.
  messages::MessageId MostFrequentRejection() const;

 private:
  std::array<int64_t, 32> counts_{};  // by MessageId, room to spare
};

// The results of a run, in the units printed (ms, m, degrees Celsius, percent).
struct RunReport {
  int64_t clicks = 0;     // accepted
  int64_t rejected = 0;   // judged but not accepted
  bool arrivals = false;  // left and right hold arrival times (a live run)
  measure::Summary left, right, delay;
  // A live run's share of delay.sem from the reverberation that lies under every
  // click alike (RunSummary::repeatedMs).
  double repeatedMs = 0;
  std::vector<std::string> warnings;   // sentences
  std::optional<double> distance;      // m, right minus left
  measure::Air air;                    // for the expected speed of sound
  std::optional<double> benchDelayMs;  // the simulated bench's exact L->R delay
};

struct SpeedReport {
  measure::Speed speed;
  measure::Expectation expectation;
  bool uncertain = false;  // fewer than two delays: no uncertainty from the run
};

// c from the report's distance and mean delay (its standard error as the delay's
// uncertainty), and the value expected in its air.
SpeedReport SpeedOf(const RunReport& report);

// The engine's and the reader's warnings as the table's sentences, which say
// what to do (with the clocks' drift rate and the reverberation's share of the
// delay's uncertainty when `run` knows them), and the table's advice on the most
// frequent reason for rejections.
std::vector<std::string> WarningSentences(uint32_t warnings, const measure::RunSummary* run);
std::string RejectionSentence(const VerdictTally& tally, int64_t rejected, int64_t judged,
                              Source source);
// Why the speed of sound cannot be given although a delay was measured, or
// why the one given is most likely wrong (far from the expected value); ""
// when it can be given and is plausible (or no distance was given).
std::string SpeedProblem(const RunReport& report);
// Completes a report whose counts, statistics and first warnings (the engine's,
// the reader's) are in: sets its distance and air, then adds the advice
// on the most frequent rejection among the `judged` clicks or sounds and why
// the speed of sound cannot be given.
void CompleteReport(RunReport& report, const VerdictTally& tally, int64_t judged, Source source,
                    std::optional<double> distance, const measure::Air& air);
// Why a run measured nothing, for the exit status 1.
std::string NothingUsableReason(const VerdictTally& tally, Source source);

// A verdict in words, the table's title: "left channel clipped", "sound at the
// start or end of the recording" for a transient at the edge of a file.
std::string VerdictText(measure::Verdict verdict, measure::ChannelState left,
                        measure::ChannelState right, Source source);

// "buffer 3: left 0.2914 ms, right 1.7484 ms, delay 1.4570 ms" or why it was rejected.
std::string BufferLine(int64_t index, const measure::ClickReading& reading);
// "buffer 1: no click yet (waiting for playback to start)".
std::string WaitingLine(int64_t index);
// "click 2 at 1.2346 s: delay 0.2912 ms" or why it was rejected.
std::string TransientLine(int64_t index, const measure::TransientReading& reading);

// The summary lines, each ending in a newline.
std::string SummaryText(const RunReport& report);

// The report's keys into an open JSON object: clicks, rejected, left_ms and
// right_ms (live runs), delay_ms, warnings, speed_of_sound (with a distance),
// bench_delay_ms (on the bench, when it knows its exact delay). Statistics that
// do not exist are null; each summary gives the count of outliers left out. The
// speed of sound's object holds the temperature_c and humidity_percent of the
// expected value.
void WriteReport(JsonWriter& json, const RunReport& report);
// The report as one JSON object, after the keys that `head` writes (if given).
std::string ReportJson(const RunReport& report,
                       const std::function<void(JsonWriter&)>& head = nullptr);

// The summary of a run in the measurement window, for the terminal: buffers,
// accepted and rejected, the L->R delay as mean ± standard error with n, the
// warnings as the same sentences `zerdak measure` prints, and, when
// `exactDelayMs` is a number, the simulated bench's exact delay beside it.
void WriteRunSummary(std::ostream& out, const measure::RunSummary& summary, double exactDelayMs);

// A level as dB of full scale, for the messages ("-42.1 dBFS").
std::string DecibelsFullScale(double level);
