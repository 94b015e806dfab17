// SPDX-License-Identifier: GPL-3.0-or-later
// What the analysis window says about a reading, a fit or a speed, in the
// windows' language: sentences that say what happened and what to do about it.
// The verdicts and warnings come from the table of messages (MessageTable.h);
// the rest are German source texts of Qt's translation.
//
// GUI thread (translations are looked up).
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "app/texts/MessageTable.h"
#include "measure/Measure.h"
#include "platform/soundfile/SoundFile.h"

namespace analysis {

class AnalysisTexts {
  Q_DECLARE_TR_FUNCTIONS(AnalysisTexts)

 public:
  // The verdict on one click, naming the channel that failed, with the advice
  // for a live run or for a recording.
  static QString Verdict(measure::Verdict verdict, measure::ChannelState left,
                         measure::ChannelState right,
                         messages::Source source = messages::Source::Live);
  // One sentence per warning bit set.
  static QStringList Warnings(uint32_t warnings);
  // The speed of sound lies far from the expected value (Expectation::farOff):
  // the sentence, and its short title.
  static QString SpeedFarOff();
  static QString SpeedFarOffTitle();
  static QString Fit(measure::FitStatus status);
  static QString Speed(measure::SpeedStatus status);
  // The kind of a series point, as its table column shows it.
  static QString Kind(measure::PointKind kind);
  // Why the recording `file` (its name) cannot be analysed.
  static QString ReadError(soundfile::ReadError error, const QString& file);
  // The about box: what the program is, its version and its licence (rich text).
  static QString About(const QString& version);
};

}  // namespace analysis
