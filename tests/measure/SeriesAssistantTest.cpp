// SPDX-License-Identifier: GPL-3.0-or-later
// The series assistant fed with the delays of a microphone that stands, is
// moved and stands again, with a scatter drawn from a seeded generator: every
// point it stores is held against the time of the distance the microphone
// stood at, which the test knows. And the plans it measures: a range or a list.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "measure/SeriesAssistant.h"

namespace measure {
namespace {

// The tests turn known distances into delays at one fixed speed, feed them click by click to the
// assistant, and check each stored point against the place the script says the microphone stood. A
// SeriesCase holds a plan, a scatter and a list of steps. Player carries the steps out in order,
// remembering the last position, because a move or an outlier starts from where the step before it
// ended. The parameterised test then reads the status and the series. Plans and the position watch
// are also tested directly, without a Player.
constexpr double kSpeed = 343.0;  // m/s of the synthetic air

// The delay in ms of a microphone `metres` further from the loudspeaker.
double TimeAt(double metres) {
  // Metres over m/s gives seconds, and the factor 1000 makes them ms: 0.1 m comes to 0.29155 ms,
  // more than a hundred times the scatter of kRoom.
  return metres / kSpeed * 1000.0;
}

// ---- Plans ----------------------------------------------------------------------------

TEST(Plan, RangesAndListsGiveTheirDistancesAndBadOnesAreNamed) {
  // The plans are built while the table is filled in, so the loop below compares finished results.
  // A refused plan must come back with no distances at all, hence the empty list beside each
  // status other than kOk.
  struct Case {
    const char* name;
    DistancePlan plan;
    PlanStatus status;
    std::vector<double> distances;
  } cases[] = {
      {"up by tenths",
       PlanRange(0.1, 1.0, 0.1),
       PlanStatus::kOk,
       {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
      {"down", PlanRange(0.6, 0.2, 0.2), PlanStatus::kOk, {0.6, 0.4, 0.2}},
      {"the end off the steps", PlanRange(0.1, 0.45, 0.1), PlanStatus::kOk, {0.1, 0.2, 0.3, 0.4}},
      {"one distance", PlanRange(0.3, 0.3, 0.1), PlanStatus::kOk, {0.3}},
      {"no step", PlanRange(0.1, 1.0, 0.0), PlanStatus::kBadStep, {}},
      {"a negative step", PlanRange(0.1, 1.0, -0.1), PlanStatus::kBadStep, {}},
      {"not a number", PlanRange(NAN, 1.0, 0.1), PlanStatus::kBadNumber, {}},
      {"too far", PlanRange(0.1, 1000.0, 100.0), PlanStatus::kBadNumber, {}},
      {"too many", PlanRange(0.0, 1.0, 0.001), PlanStatus::kTooMany, {}},
      {"a list in its order",
       PlanList({0.5, 0.15, 0.3, 0.15}),
       PlanStatus::kOk,
       {0.5, 0.15, 0.3, 0.15}},
      {"an empty list", PlanList({}), PlanStatus::kEmpty, {}},
      {"a list with infinity", PlanList({0.1, INFINITY}), PlanStatus::kBadNumber, {}},
      {"a list too long",
       PlanList(std::vector<double>(kMaxPlannedPoints + 1, 0.5)),
       PlanStatus::kTooMany,
       {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.plan.status, c.status) << c.name << ": " << Describe(c.plan.status);
    // Vector equality compares the doubles bit for value, with no tolerance. In plain arithmetic
    // 0.1 + 2 * 0.1 comes to 0.30000000000000004, which is not the literal 0.3, so a range passes
    // only if its distances land on the very doubles written in the table.
    EXPECT_EQ(c.plan.distances, c.distances) << c.name;  // exactly: 0.1 + 2 * 0.1 is 0.3
  }
}

// The one measured point becomes entry 0. The first plan brings the series to three entries; the
// second drops the two unmeasured ones and adds three, so 1 + 3 = 4 remain and entry 1 is the new
// 0.5.
TEST(Plan, ANewPlanKeepsThePointsMeasuredAndReplacesTheDistancesNotYetMeasured) {
  PlannedSeries series;
  series.AddMeasured({0.25, 0.73, PointKind::kDelay, 12, 0.0004});
  series.Plan({0.1, 0.2});
  series.Plan({0.5, 0.6, 0.7});
  ASSERT_EQ(series.Size(), 4);
  EXPECT_EQ(series.Points().size(), 1u);
  EXPECT_EQ(series.NextToMeasure(), 1);
  EXPECT_EQ(series.Entries()[1].distanceM, 0.5);
  // PointIndex goes from an entry to its measured point and EntryOf goes back. Both answer -1 for
  // an index out of range, and PointIndex also does so for an entry that is planned but not yet
  // measured, such as entry 1.
  EXPECT_EQ(series.PointIndex(0), 0);
  EXPECT_EQ(series.PointIndex(1), -1);
  EXPECT_EQ(series.PointIndex(9), -1);
  EXPECT_EQ(series.EntryOf(0), 0);
  EXPECT_EQ(series.EntryOf(1), -1);
  EXPECT_EQ(series.EntryOf(-1), -1);
  EXPECT_FALSE(series.Repeat(1)) << "nothing to repeat";
  // The valid entries are 0 to 3, so 4 is the first index past the end. The size is checked again
  // after the three refused calls, because a refusal must leave the series as it was.
  EXPECT_FALSE(series.Store(4, SeriesPoint())) << "no such entry";
  EXPECT_FALSE(series.Remove(-1));
  EXPECT_EQ(series.Size(), 4);
}

// ---- The assistant on synthetic delays --------------------------------------------------

// One thing that happens during a series.
struct Step {
  // One plain struct serves all kinds, so metres and clicks change their meaning with the kind.
  // The small functions below fill them in and keep the case table readable.
  enum Kind { kStand, kMove, kOutlier, kReject, kStoreNow, kRepeat, kRemove, kRunStop } kind;
  double metres = 0;  // where the microphone stands or is moved to; an outlier's offset in ms
  int clicks = 0;     // clicks taken; the entry to repeat or remove
  StoreOutcome outcome = StoreOutcome::kStored;  // what kStoreNow is expected to do
};

Step Stand(double metres, int clicks) {
  // The values follow the order of the members; outcome is left out and keeps its default, which
  // Player reads for kStoreNow alone.
  return {Step::kStand, metres, clicks};
}
// `clicks` clicks on the way from where the microphone stands, evenly; none: a
// step between two clicks.
Step Move(double metres, int clicks) {
  return {Step::kMove, metres, clicks};
}
// The offset is in ms although it travels in the metres field. Player adds it to the delay of the
// present position and leaves that position alone, so the next Stand or Move carries on as if the
// stray click had not come.
Step Outlier(double offsetMs) {
  return {Step::kOutlier, offsetMs, 1};
}
Step Reject(int clicks) {
  return {Step::kReject, 0, clicks};
}
Step StoreNow(StoreOutcome expected = StoreOutcome::kStored) {
  return {Step::kStoreNow, 0, 0, expected};
}
// The entry is an index from 0 into the whole series, not into the measured points, and it travels
// in the clicks field.
Step Repeat(int entry) {
  return {Step::kRepeat, 0, entry};
}
Step Remove(int entry) {
  return {Step::kRemove, 0, entry};
}
Step RunStop() {
  return {Step::kRunStop};
}

// A point as it must come out: where the microphone truly stood.
struct Expected {
  double distanceM;  // the entry's
  double trueM;      // where the microphone stood while it was measured
};

// The limits come last with a default, so a case that needs no special limits simply ends after
// its end state. The expected points list the measured entries alone: a plan of three distances
// may end with two.
struct SeriesCase {
  const char* name;
  DistancePlan plan;
  double scatterMs;  // standard deviation of one click's delay
  std::vector<Step> steps;
  std::vector<Expected> points;  // in entry order
  AssistantState end;
  AssistantLimits limits = AssistantLimits();
};

// GoogleTest finds this function through the namespace of its argument and uses it to show the
// parameter. Without it a failing case would be printed as raw bytes.
void PrintTo(const SeriesCase& c, std::ostream* out) {
  *out << c.name;
}

// Plays the steps to a fresh assistant with seeded scatter; returns it.
class Player {
 public:
  // The case is kept by reference, so it must outlive the player. The fixed seed 7 gives each case
  // the same scatter on every run. The check is an EXPECT because a fatal ASSERT returns a value,
  // which a constructor cannot do.
  Player(const SeriesCase& c) : case_(c), random_(7), gauss_(0.0, c.scatterMs) {
    EXPECT_TRUE(assistant_.Start(c.plan, c.limits)) << c.name;
  }

  void Play() {
    for (const Step& step : case_.steps) Do(step);
  }
  const SeriesAssistant& Assistant() const { return assistant_; }
  int64_t Rejected() const { return rejected_; }

 private:
  // Each click draws one fresh number from the generator, so adding or removing a click in a case
  // shifts the scatter of all the clicks after it.
  void Click(double metres) { assistant_.Feed(TimeAt(metres) + gauss_(random_)); }

  void Do(const Step& step) {
    switch (step.kind) {
      case Step::kStand:
        // Stand feeds its own position and not where_, so a Stand at a new place is a jump without
        // clicks on the way. The case with the microphone moved during a stopped run relies on
        // this.
        for (int i = 0; i < step.clicks; ++i) Click(step.metres);
        where_ = step.metres;
        break;
      case Step::kMove:
        // The clicks lie strictly between the two ends: from 0.05 to 0.1 with 4 clicks they fall
        // at 0.06, 0.07, 0.08 and 0.09. With 0 clicks the loop does not run.
        for (int i = 1; i <= step.clicks; ++i)
          Click(where_ + (step.metres - where_) * i / (step.clicks + 1));
        // This must come after the loop, which still needs the old position as its starting point.
        where_ = step.metres;
        break;
      case Step::kOutlier:
        // The outlier gets no scatter of its own, so the offset is exactly the one written in the
        // table.
        assistant_.Feed(TimeAt(where_) + step.metres);
        break;
      case Step::kReject:
        for (int i = 0; i < step.clicks; ++i) assistant_.FeedRejected();
        // A tally kept apart from the assistant's own, so that the test can compare the two at the
        // end.
        rejected_ += step.clicks;
        break;
      case Step::kStoreNow: {
        const StoreOutcome outcome = assistant_.StoreNow();
        EXPECT_EQ(outcome, step.outcome) << case_.name << ": " << Describe(outcome);
        break;
      }
      case Step::kRepeat:
        EXPECT_TRUE(assistant_.Repeat(step.clicks)) << case_.name;
        break;
      case Step::kRemove:
        EXPECT_TRUE(assistant_.Remove(step.clicks)) << case_.name;
        break;
      case Step::kRunStop:
        assistant_.RunStopped();
        break;
    }
  }

  const SeriesCase& case_;
  SeriesAssistant assistant_;
  std::mt19937 random_;
  std::normal_distribution<double> gauss_;
  double where_ = 0;
  int64_t rejected_ = 0;
};

// Each SeriesCase of the table becomes a test of its own, so one failing case does not stop the
// others.
class Assisted : public testing::TestWithParam<SeriesCase> {};

TEST_P(Assisted, StoresEachPointAtWhereTheMicrophoneStood) {
  const SeriesCase& c = GetParam();
  Player player(c);
  player.Play();
  // This refers to the assistant inside the player, so the player has to stay alive until the
  // checks are done.
  const SeriesAssistant& assistant = player.Assistant();
  const AssistantStatus status = assistant.Status();
  EXPECT_EQ(status.state, c.end) << Describe(status.state);
  EXPECT_EQ(status.rejected, player.Rejected());
  const PlannedSeries& series = assistant.Series();
  // Fatal, because the loop below indexes the stored points by the number of expected ones and
  // would read past the end if fewer were stored.
  ASSERT_EQ(series.Points().size(), c.points.size());
  for (size_t i = 0; i < c.points.size(); ++i) {
    const SeriesPoint& p = series.Points()[i];
    const Expected& e = c.points[i];
    // The distance is compared exactly because it is the planned value handed through, not
    // something measured. In the case with the repeat at 0.12 m the entry still says 0.1, and the
    // time alone shows where the microphone was.
    EXPECT_EQ(p.distanceM, e.distanceM) << "point " << i;
    EXPECT_EQ(p.kind, PointKind::kDelay);
    // Fatal, since the tolerances below divide by the root of this count: with 0 clicks they would
    // be infinite and let any time pass.
    ASSERT_GE(p.clicks, 2) << "point " << i;
    EXPECT_LE(p.clicks, c.limits.maxClicks) << "point " << i;
    // Four standard errors of the true scatter, and rounding.
    const double allowed = 4 * c.scatterMs / std::sqrt(double(p.clicks)) + 1e-9;
    // With kQuiet and 10 clicks the tolerance is 4 * 0.0001 / 3.16 = 0.00013 ms, or about 0.04 mm.
    // A few clicks taken on the way and averaged into the point would push it well outside.
    EXPECT_NEAR(p.timeMs, TimeAt(e.trueM), allowed) << "point " << i << " at " << e.distanceM;
    // A standard error estimated from few clicks is itself uncertain: from 10 clicks by roughly a
    // quarter. The 60 % allowed leaves room for that, and with fewer clicks the comparison would
    // say little.
    if (c.scatterMs > 0 && p.clicks >= 10) {
      EXPECT_NEAR(p.stdErrorMs, c.scatterMs / std::sqrt(double(p.clicks)),
                  0.6 * c.scatterMs / std::sqrt(double(p.clicks)))
          << "point " << i;
    }
  }
}

// At kSpeed 0.0001 ms is about 0.034 mm and 0.002 ms about 0.7 mm, both far below the 100 mm steps
// of the ranges.
const double kQuiet = 0.0001;  // 0.1 us: a bench without a room
const double kRoom = 0.002;    // 2 us: a real room, more than the floor

// The other limits keep their defaults. At a scatter of 0.010 ms, 40 clicks bring the standard
// error to 0.010 / 6.32 = 0.0016 ms, still above the default target of 0.0005 ms, which would take
// about 400 clicks. So the click limit is what ends the point.
AssistantLimits FewClicks(int most) {
  AssistantLimits limits;
  limits.maxClicks = most;
  return limits;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Assisted,
    testing::Values(
        SeriesCase{"MovedToEachDistanceAndLeftToSettle",
                   PlanRange(0.1, 0.3, 0.1),
                   kQuiet,
                   {Stand(0.05, 12), Move(0.1, 4), Stand(0.1, 30), Move(0.2, 6), Stand(0.2, 30),
                    Move(0.3, 3), Stand(0.3, 30)},
                   {{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}},
                   AssistantState::kDone},
        SeriesCase{"StepsBetweenTwoClicks",
                   PlanRange(0.2, 0.4, 0.1),
                   kQuiet,
                   {Stand(0.0, 10), Move(0.2, 0), Stand(0.2, 20), Move(0.3, 0), Stand(0.3, 20),
                    Move(0.4, 0), Stand(0.4, 20)},
                   {{0.2, 0.2}, {0.3, 0.3}, {0.4, 0.4}},
                   AssistantState::kDone},
        SeriesCase{"InARoomTheScatterSetsTheTolerance",
                   PlanRange(0.1, 0.3, 0.1),
                   kRoom,
                   {Stand(0.0, 20), Move(0.1, 8), Stand(0.1, 80), Move(0.2, 8), Stand(0.2, 80),
                    Move(0.3, 8), Stand(0.3, 80)},
                   {{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}},
                   AssistantState::kDone},
        SeriesCase{"TooNoisyForTheTargetStopsAtTheClickLimit",
                   PlanList({0.2, 0.5}),
                   0.010,
                   {Stand(0.0, 40), Move(0.2, 5), Stand(0.2, 60), Move(0.5, 5), Stand(0.5, 60)},
                   {{0.2, 0.2}, {0.5, 0.5}},
                   AssistantState::kDone,
                   FewClicks(40)},
        SeriesCase{"RejectedClicksAreSkipped",
                   PlanRange(0.1, 0.2, 0.1),
                   kQuiet,
                   {Stand(0.0, 8), Reject(3), Move(0.1, 2), Reject(2), Stand(0.1, 4), Reject(5),
                    Stand(0.1, 20), Move(0.2, 3), Stand(0.2, 3), Reject(1), Stand(0.2, 20)},
                   {{0.1, 0.1}, {0.2, 0.2}},
                   AssistantState::kDone},
        SeriesCase{"AnOutlierIsNoMove",
                   PlanRange(0.1, 0.2, 0.1),
                   kQuiet,
                   {Stand(0.0, 8), Move(0.1, 3), Stand(0.1, 7), Outlier(0.05), Stand(0.1, 20),
                    Move(0.2, 3), Stand(0.2, 7), Outlier(-0.05), Stand(0.2, 20)},
                   {{0.1, 0.1}, {0.2, 0.2}},
                   AssistantState::kDone},
        SeriesCase{"ABumpDuringAPointRestartsIt",
                   PlanList({0.3}),
                   kQuiet,
                   {Stand(0.0, 8), Move(0.29, 3), Stand(0.29, 6), Move(0.3, 2), Stand(0.3, 20)},
                   {{0.3, 0.3}},
                   AssistantState::kDone},
        SeriesCase{"AMisplacedPointRepeated",
                   PlanRange(0.1, 0.3, 0.1),
                   kQuiet,
                   {Stand(0.0, 8), Move(0.1, 3), Stand(0.1, 20), Move(0.21, 3), Stand(0.21, 20),
                    Move(0.3, 3), Stand(0.3, 20), Repeat(1), Move(0.2, 3), Stand(0.2, 20)},
                   {{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}},
                   AssistantState::kDone},
        SeriesCase{"ARepeatAsksForThatDistanceFirst",
                   PlanRange(0.1, 0.3, 0.1),
                   kQuiet,
                   {Stand(0.0, 8), Move(0.1, 3), Stand(0.1, 20), Repeat(0), Move(0.12, 3),
                    Stand(0.12, 20), Move(0.2, 3), Stand(0.2, 20)},
                   {{0.1, 0.12}, {0.2, 0.2}},
                   AssistantState::kAwaitMove},
        SeriesCase{"ARemovedDistanceIsNotAskedFor",
                   PlanRange(0.1, 0.4, 0.1),
                   kQuiet,
                   {Stand(0.0, 8), Move(0.1, 3), Stand(0.1, 20), Remove(2), Move(0.2, 3),
                    Stand(0.2, 20), Move(0.4, 3), Stand(0.4, 20), Remove(0)},
                   {{0.2, 0.2}, {0.4, 0.4}},
                   AssistantState::kDone},
        SeriesCase{"RemovingThePointUnderWayAsksForTheNext",
                   PlanRange(0.1, 0.3, 0.1),
                   kQuiet,
                   {Stand(0.0, 8), Move(0.1, 3), Stand(0.1, 20), Move(0.2, 3), Stand(0.2, 7),
                    Remove(1), Move(0.3, 3), Stand(0.3, 20)},
                   {{0.1, 0.1}, {0.3, 0.3}},
                   AssistantState::kDone},
        SeriesCase{"ATypedListInItsOrder",
                   PlanList({0.5, 0.15, 0.3}),
                   kQuiet,
                   {Stand(0.0, 8), Move(0.5, 3), Stand(0.5, 20), Move(0.15, 3), Stand(0.15, 20),
                    Move(0.3, 3), Stand(0.3, 20)},
                   {{0.5, 0.5}, {0.15, 0.15}, {0.3, 0.3}},
                   AssistantState::kDone},
        SeriesCase{"StoredNowWhereNoMoveIsSeen",
                   PlanList({0.1, 0.1005}),
                   kQuiet,
                   {StoreNow(StoreOutcome::kMoving), Stand(0.1, 3), StoreNow(StoreOutcome::kMoving),
                    Stand(0.1, 2), StoreNow(StoreOutcome::kStored),
                    StoreNow(StoreOutcome::kTooFewClicks), Move(0.1005, 0), Stand(0.1005, 30),
                    StoreNow(StoreOutcome::kStored), StoreNow(StoreOutcome::kNothingLeft)},
                   {{0.1, 0.1}, {0.1005, 0.1005}},
                   AssistantState::kDone},
        SeriesCase{"TheRunStopsWhileAPointIsMeasured",
                   PlanRange(0.1, 0.2, 0.1),
                   kQuiet,
                   {Stand(0.0, 8), Move(0.1, 3), Stand(0.1, 6), RunStop(),
                    StoreNow(StoreOutcome::kMoving), Stand(0.1, 20), Move(0.2, 3), Stand(0.2, 20)},
                   {{0.1, 0.1}, {0.2, 0.2}},
                   AssistantState::kDone},
        SeriesCase{"TheMicrophoneIsMovedWhileTheRunIsStopped",
                   PlanRange(0.1, 0.2, 0.1),
                   kQuiet,
                   {Stand(0.0, 8), Move(0.1, 3), Stand(0.1, 20), RunStop(), Stand(0.2, 20)},
                   {{0.1, 0.1}, {0.2, 0.2}},
                   AssistantState::kDone},
        SeriesCase{"NotMovedWhileTheRunIsStopped",
                   PlanRange(0.1, 0.2, 0.1),
                   kQuiet,
                   {Stand(0.0, 8), Move(0.1, 3), Stand(0.1, 20), RunStop(), Stand(0.1, 40)},
                   {{0.1, 0.1}},
                   AssistantState::kAwaitMove}),
    [](const testing::TestParamInfo<SeriesCase>& info) { return std::string(info.param.name); });

// ---- What it says while it measures -----------------------------------------------------

TEST(Assistant, SaysWhatItDoesStepByStep) {
  SeriesAssistant assistant;
  // A step of 0 makes the plan invalid, so Start refuses it and the assistant stays inactive,
  // which StoreNow then reports.
  EXPECT_FALSE(assistant.Start(PlanRange(0.1, 0.2, 0)));
  EXPECT_FALSE(assistant.Active());
  EXPECT_EQ(assistant.StoreNow(), StoreOutcome::kNotActive);
  ASSERT_TRUE(assistant.Start(PlanRange(0.1, 0.2, 0.1)));
  AssistantStatus s = assistant.Status();
  EXPECT_EQ(s.state, AssistantState::kAwaitMove);
  EXPECT_EQ(s.targetDistanceM, 0.1);
  EXPECT_FALSE(s.justStored);

  // Fixed offsets instead of random ones, so that the click counts checked below are the same on
  // each run. The index runs on from one call of stand to the next, and the pattern repeats after
  // seven clicks.
  const double quiet[] = {0, 1e-5, -1e-5, 2e-5, 0, -2e-5, 1e-5};
  int i = 0;
  auto stand = [&](double metres, int clicks) {
    for (int k = 0; k < clicks; ++k) assistant.Feed(TimeAt(metres) + quiet[i++ % 7]);
  };
  stand(0.0, 6);
  // Standing still before the first move measures nothing: the assistant waits until the
  // microphone leaves this place.
  EXPECT_EQ(assistant.Status().state, AssistantState::kAwaitMove);
  assistant.Feed(TimeAt(0.05));
  assistant.Feed(TimeAt(0.08));
  EXPECT_EQ(assistant.Status().state, AssistantState::kMoving);
  EXPECT_EQ(assistant.Status().clicks, 0) << "no clicks while it moves";
  stand(0.1, 6);
  s = assistant.Status();
  EXPECT_EQ(s.state, AssistantState::kMeasuring);
  // All six clicks at the new place count, including those that came before the position was known
  // to be settled; the two on the way do not.
  EXPECT_EQ(s.clicks, 6);
  EXPECT_TRUE(std::isfinite(s.stdErrorMs));
  EXPECT_EQ(s.targetStdErrorMs, 0.0005);
  // The spread of the offsets, about 0.000014 ms, would meet the target long before this, yet six
  // clicks were not enough. The tenth completes the point, as its click count below confirms.
  stand(0.1, 4);
  s = assistant.Status();
  EXPECT_EQ(s.state, AssistantState::kAwaitMove);
  EXPECT_TRUE(s.justStored);
  EXPECT_EQ(s.storedDistanceM, 0.1);
  // The same click that stores the point also moves the target on to the next unmeasured distance.
  EXPECT_EQ(s.targetDistanceM, 0.2);
  EXPECT_EQ(assistant.Series().Points()[0].clicks, 10);

  assistant.FeedRejected();
  EXPECT_EQ(assistant.Status().rejected, 1);

  // Of the two planned distances one is measured, so stopping leaves one entry and its point, and
  // from then on Feed turns clicks away.
  assistant.Stop();
  EXPECT_FALSE(assistant.Active());
  EXPECT_EQ(assistant.Series().Size(), 1) << "the distance not measured is dropped";
  EXPECT_EQ(assistant.Series().Points().size(), 1u) << "the point stays";
  EXPECT_FALSE(assistant.Feed(TimeAt(0.2)));
}

// ---- The watch --------------------------------------------------------------------------

TEST(PositionWatch, AMoveAmongTheClicksDoesNotWidenTheScatter) {
  PositionWatch watch;
  std::mt19937 random(3);
  std::normal_distribution<double> gauss(0.0, 0.002);
  for (int i = 0; i < 20; ++i) watch.Feed(1.0 + gauss(random));
  ASSERT_TRUE(watch.Settled());
  const double before = watch.Scatter();
  EXPECT_NEAR(before, 0.002, 0.0008);
  // Three clicks 0.1 ms apart, 50 times the scatter. Counted into the spread, they would swamp it,
  // and later moves would be harder to tell from noise.
  for (double to : {1.1, 1.2, 1.3}) watch.Feed(to + gauss(random));
  EXPECT_FALSE(watch.Settled());
  for (int i = 0; i < 20; ++i) watch.Feed(1.3 + gauss(random));
  ASSERT_TRUE(watch.Settled());
  // The scatter is held against its value before the move, with the same margin of 0.0008 ms as
  // the first estimate.
  EXPECT_NEAR(watch.Scatter(), before, 0.0008);
  EXPECT_NEAR(watch.Position(), 1.3, 0.002);
  // The move is the whole way from one settled position to the next, 1.0 to 1.3, not the last step
  // of 0.1 between two clicks.
  EXPECT_NEAR(watch.LastMove(), 0.3, 0.003);
  EXPECT_EQ(watch.Feed(NAN), WatchEvent::kIgnored);
}

}  // namespace
}  // namespace measure
