// SPDX-License-Identifier: GPL-3.0-or-later
// `zerdak report` started as a user starts it, on a series whose speed of
// sound and uncertainty are known by hand: the PDF read back by a PDF reader
// holds them and every point, in German with decimal commas and in English;
// and a file that is no series, or a PDF that cannot be written, ends with
// status 2, one sentence why, and no PDF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/program/ProgramRunner.h"
#include "tests/support/CaseName.h"
#include "tests/support/GermanLocale.h"
#include "tests/support/PdfPages.h"

namespace {

// Each test makes its own temporary folder, starts the command through RunProgram, and judges it
// by exit status, the two output streams and the files left behind. One set of points, kPoints,
// feeds both sides of the comparison: KnownSeriesCsv turns it into the input, while TimeMs and
// KnownUncertainty give the expected numbers, so a changed point moves both together. Two tables
// drive the parameterized tests: kLanguages for reports that succeed, kBadReports for runs that
// must be refused. The input files have to exist before the program starts, which is why WriteFile
// hands back a path ready for the argument list.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Returns the full path. The local QFile is closed, and so flushed, when the function ends, so the
// program started afterwards reads all the bytes. A failed open is reported with EXPECT because
// gtest's ASSERT macros need a function that returns void.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  QFile f(dir.filePath(name));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return f.fileName();
}

// A series on t = d / c + t0 with the residuals +δ, -δ, -δ, +δ, which leave
// the line where it is: the fit gives back c and t0, and u(c) is worked out on
// paper from δ and the distances' spread.
constexpr double kSpeed = 343.2;  // m/s
// Being nonzero, the offset tells a fit with an intercept from one forced through the origin,
// which would give another speed.
constexpr double kOffsetMs = 0.012;
constexpr double kDeltaMs = 0.002;
struct KnownPoint {
  double distanceM;
  int clicks;
  double stdErrorMs;
  double residualMs;
};
// The residual pattern needs these evenly spaced distances: the residuals sum to zero, and so do
// they weighted by distance, δ (0.25 - 0.50 - 0.75 + 1.00) = 0. Moving one point alone would tilt
// the fitted line away from kSpeed. Clicks and standard errors do not enter KnownUncertainty; they
// differ from row to row so that a value printed in the wrong row is noticed.
const std::vector<KnownPoint> kPoints = {{0.25, 30, 0.0004, kDeltaMs},
                                         {0.50, 25, 0.0005, -kDeltaMs},
                                         {0.75, 41, 0.0003, -kDeltaMs},
                                         {1.00, 12, 0.0009, kDeltaMs}};

// Metres over m/s gives seconds, hence the factor 1000. The first point: 0.25 / 343.2 * 1000 =
// 0.7284, plus 0.012 and 0.002, makes 0.7424 ms.
double TimeMs(const KnownPoint& p) {
  return p.distanceM / kSpeed * 1000.0 + kOffsetMs + p.residualMs;
}

QByteArray KnownSeriesCsv() {
  QByteArray csv = "distance_m,time_ms,kind,clicks,std_error_ms\n";
  for (const KnownPoint& p : kPoints) {
    // Seventeen significant digits carry a double through text unchanged, so rounding in the file
    // cannot shift the fit. QByteArray::number writes a period whatever the locale, so the German
    // runs read the same CSV as the English one.
    csv += QByteArray::number(p.distanceM, 'g', 17) + ',' + QByteArray::number(TimeMs(p), 'g', 17) +
           ",delay," + QByteArray::number(p.clicks) + ',' +
           QByteArray::number(p.stdErrorMs, 'g', 17) + '\n';
  }
  return csv;
}

// u(c) from the scatter, c² s / (1000 sqrt(Sxx)) with s = δ sqrt(2), and from
// 1 mm per distance, c 0.001 / sqrt(Sxx); Sxx = 2 (0.375² + 0.125²) m².
double KnownUncertainty() {
  // The distances lie 0.375 and 0.125 m either side of their mean 0.625 m, so Sxx = 0.3125 m².
  // Scatter then comes to about 0.596 m/s and distance to about 0.614 m/s, together about 0.856
  // m/s.
  const double sxx = 2 * (0.375 * 0.375 + 0.125 * 0.125);
  const double scatter = kSpeed * kSpeed * kDeltaMs * std::sqrt(2.0) / std::sqrt(sxx) / 1000.0;
  const double distance = kSpeed * 0.001 / std::sqrt(sxx);
  return std::hypot(scatter, distance);
}

struct Language {
  const char* name;
  // Variables handed to NoDisplayEnvironment for this run; they select the language of the report.
  std::map<QString, QString> environment;
  char separator;  // the decimal separator the numbers must have
  std::vector<std::string> words;
};

class ReportLanguages : public testing::TestWithParam<Language> {};

double NumberIn(QString text, char separator) {
  if (separator == ',') text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = text.toDouble(&ok);
  EXPECT_TRUE(ok) << text.toStdString();
  return value;
}

TEST_P(ReportLanguages, HoldTheKnownSpeedItsUncertaintyAndEveryPoint) {
  const Language& language = GetParam();
  if (language.separator == ',') {
    ZERDAK_USE_GERMAN_LOCALE(german);  // only to see that the locale exists
  }
  QTemporaryDir dir;
  const QString csv = WriteFile(dir, "reihe.csv", KnownSeriesCsv());
  // The temperature and humidity given here come back in the word lists of kLanguages, such as
  // "21,0 °C" and "45 %"; change them together.
  const ProgramResult r = RunProgram({"report", csv, "--temperature", "21", "--humidity", "45"},
                                     NoDisplayEnvironment(language.environment));
  ASSERT_TRUE(r.finished);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  const QString pdf = dir.filePath("reihe.pdf");
  EXPECT_EQ(r.out, "Lab report written to " + pdf.toStdString() + "\n");
  const PdfInfo info = ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 2);
  EXPECT_TRUE(Contains(info.pageSize, "(A4)")) << info.pageSize;
  // The temporary folder vanishes with the test, so the pages are kept in the test output folder.
  // The case name is part of the path, so distinct names keep the runs apart.
  SavePdfPages(pdf, QStringLiteral(ZERDAK_TEST_OUTPUT_DIR "/lab-report-") +
                        QString::fromLatin1(language.name));

  const std::string text = PdfText(pdf);
  for (const std::string& word : language.words) {
    EXPECT_TRUE(Contains(text, word)) << word << " missing from\n" << text;
  }
  // Escaped because a bare period in a regular expression would match any character, and the
  // English run would then accept a comma too.
  const QString sep = QRegularExpression::escape(QString(QLatin1Char(language.separator)));
  const QString number = QStringLiteral("(-?\\d+%1\\d+)").arg(sep);
  // Both %1 are filled by the one arg call, and each brings its own capture group: the first is
  // the speed, the second its uncertainty.
  const auto result = QRegularExpression(QStringLiteral("c = %1 ± %1 m/s").arg(number))
                          .match(QString::fromStdString(text));
  ASSERT_TRUE(result.hasMatch()) << text;
  // Half a unit of the second decimal, so a value correctly rounded to two places passes.
  EXPECT_NEAR(NumberIn(result.captured(1), language.separator), kSpeed, 0.005);
  EXPECT_NEAR(NumberIn(result.captured(2), language.separator), KnownUncertainty(), 0.005);
  for (size_t i = 0; i < kPoints.size(); ++i) {
    // The row starts with the point's number, counted from 1. Since `number` holds a group of its
    // own, the captures are distance, time, clicks and standard error, in that order.
    // MultilineOption lets ^ match at the start of every line, not just at the start of the text.
    const QRegularExpression row(
        QStringLiteral("^\\s*%1\\s+%2\\s+%2\\s+(\\d+)\\s+%2\\s").arg(i + 1).arg(number),
        QRegularExpression::MultilineOption);
    const auto m = row.match(QString::fromStdString(text));
    ASSERT_TRUE(m.hasMatch()) << "point " << i + 1 << " in\n" << text;
    EXPECT_NEAR(NumberIn(m.captured(1), language.separator), kPoints[i].distanceM, 1e-9);
    EXPECT_NEAR(NumberIn(m.captured(2), language.separator), TimeMs(kPoints[i]), 0.00005);
    EXPECT_EQ(m.captured(3).toInt(), kPoints[i].clicks);
    // The series states milliseconds and the report microseconds: 0.0004 ms must be printed as 0.4
    // µs.
    EXPECT_NEAR(NumberIn(m.captured(4), language.separator), kPoints[i].stdErrorMs * 1000, 0.005)
        << "µs";
  }
  EXPECT_FALSE(QString::fromStdString(text).contains(
      QRegularExpression(QStringLiteral("\\d%1\\d").arg(language.separator == ',' ? "\\." : ","))))
      << "no number with the other separator:\n"
      << text;
}

const Language kLanguages[] = {
    {"German",
     {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}, {"ZERDAK_LANG", ""}},
     ',',
     {"Protokoll", "Messreihe", "Ergebnis", "21,0 °C", "45 %", "Laufzeit L→R"}},
    {"English",
     {{"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"ZERDAK_LANG", "en"}},
     '.',
     {"Lab report", "Series", "Result", "21.0 °C", "45 %", "L→R delay"}},
    // A GUI platform forced onto a display that does not exist: the report
    // needs none.
    {"German without a display",
     {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}, {"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":97"}},
     ',',
     {"Messreihe"}},
};

// gtest wants the names made by CaseName to be unique and to consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, ReportLanguages, testing::ValuesIn(kLanguages), CaseName{});

TEST(ReportCommand, WritesWhereOutputSaysAndSaysWhatItAssumed) {
  QTemporaryDir dir;
  const QString csv = WriteFile(dir, "reihe.csv", KnownSeriesCsv());
  const QString pdf = dir.filePath("anders benannt.pdf");
  const ProgramResult r = RunProgram(
      {"report", csv, "--output", pdf},
      NoDisplayEnvironment({{"ZERDAK_LANG", "en"}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}}));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "Lab report written to " + pdf.toStdString() + "\n");
  // --output replaces the default name beside the series; it does not add a second PDF.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("reihe.pdf")));
  const std::string text = PdfText(pdf);
  EXPECT_TRUE(Contains(text, "The temperature is not stated; the expected value holds for 20.0"))
      << text;
  EXPECT_TRUE(Contains(text, "The humidity is not stated")) << text;
}

// ---- Files that are no series, PDFs that cannot be written ------------------------

struct BadReport {
  const char* name;
  // A function rather than a ready list, because the paths depend on a folder that exists only
  // once the test runs. Calling it also writes the input files.
  std::function<QStringList(const QTemporaryDir&)> args;
  std::string err;  // expected part of the one sentence on standard error
};

class BadReports : public testing::TestWithParam<BadReport> {};

TEST_P(BadReports, EndWithStatusTwoOneSentenceAndNoPdf) {
  QTemporaryDir dir;
  const QStringList args = GetParam().args(dir);
  // Taken after args has written its files and before the program starts, so any difference later
  // is the program's doing.
  const QStringList before = QDir(dir.path()).entryList(QDir::Files);
  QMap<QString, QByteArray> contents;
  for (const QString& name : before) {
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::ReadOnly)) contents[name] = f.readAll();
  }
  const ProgramResult r = RunProgram(args, NoDisplayEnvironment());
  ASSERT_TRUE(r.finished);
  EXPECT_FALSE(r.crashed);
  EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(Contains(r.err, GetParam().err)) << r.err;
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  EXPECT_TRUE(r.err.rfind("zerdak: ", 0) == 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before) << "no file made";
  // The list of names alone would not show a series overwritten in place, as could happen when
  // --output names the series itself; the bytes do.
  for (const QString& name : before) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), contents[name]) << name.toStdString() << " left as it was";
  }
}

QStringList Report(const QString& file, const QStringList& more = {}) {
  return QStringList{"report", file} + more;
}

// Points every centimetre on a line through the origin at 343.2 m/s, with just the three columns
// distance, time and kind.
QByteArray ManyPoints(int count) {
  QByteArray csv = "distance_m,time_ms,kind\n";
  for (int i = 1; i <= count; ++i) {
    csv += QByteArray::number(i * 0.01) + ',' + QByteArray::number(i * 0.01 / 0.3432) + ",delay\n";
  }
  return csv;
}

// The expected texts often begin in the middle of a path, as in "fehlt.csv' does not exist.",
// because the temporary folder in front of it differs between runs. The last case passes no
// --output: the default PDF name for reihe.pdf is the input itself.
const BadReport kBadReports[] = {
    {"missing", [](const QTemporaryDir& d) { return Report(d.filePath("fehlt.csv")); },
     "fehlt.csv' does not exist."},
    {"a folder", [](const QTemporaryDir& d) { return Report(d.path()); }, "is a folder"},
    {"empty", [](const QTemporaryDir& d) { return Report(WriteFile(d, "leer.csv", "")); },
     "leer.csv' is not a distance series: the file is empty."},
    {"the frames of a click",
     [](const QTemporaryDir& d) {
       return Report(WriteFile(d, "puffer.csv",
                               "frame,time_ms,left_percent,right_percent,left_arrival_ms,"
                               "right_arrival_ms\n0,0,0,0,,\n"));
     },
     "is not a distance series: its first line is not the header of one"},
    {"a word for a time",
     [](const QTemporaryDir& d) {
       return Report(
           WriteFile(d, "wort.csv", "distance_m,time_ms,kind\n0.25,0.73,delay\n0.5,zwei,delay\n"));
     },
     "line 3: \"zwei\" in column time_ms is not a number."},
    {"an unknown kind",
     [](const QTemporaryDir& d) {
       return Report(WriteFile(d, "art.csv", "distance_m,time_ms,kind\n0.25,0.73,echo\n"));
     },
     "line 2: unknown kind \"echo\""},
    {"too many points",
     [](const QTemporaryDir& d) { return Report(WriteFile(d, "lang.csv", ManyPoints(201))); },
     "holds 201 points; a lab report takes at most 200."},
    {"a sound file",
     [](const QTemporaryDir& d) {
       // The length is given because the bytes contain zeros; without it the array would end at
       // the first one, after 5 bytes instead of 16.
       return Report(WriteFile(d, "klick.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16)));
     },
     "klick.wav' is not a distance series: its first line is not the header of one"},
    {"larger than any series",
     [](const QTemporaryDir& d) {
       // 1048577 bytes, one more than 1 << 20, so the case sits just past the limit.
       return Report(WriteFile(d, "gross.csv", QByteArray((1 << 20) + 1, '0')));
     },
     "gross.csv' is too large for a distance series (more than 1 MB)."},
    {"a folder for the PDF that does not exist",
     [](const QTemporaryDir& d) {
       return Report(WriteFile(d, "reihe.csv", KnownSeriesCsv()),
                     {"--output", d.filePath("fehlt/reihe.pdf")});
     },
     "the report cannot be written to '"},
    {"the series as the PDF",
     [](const QTemporaryDir& d) {
       const QString csv = WriteFile(d, "reihe.csv", KnownSeriesCsv());
       return Report(csv, {"--output", csv});
     },
     "would replace the series"},
    {"a series named like its PDF",
     [](const QTemporaryDir& d) { return Report(WriteFile(d, "reihe.pdf", KnownSeriesCsv())); },
     "would replace the series"},
};

INSTANTIATE_TEST_SUITE_P(Table, BadReports, testing::ValuesIn(kBadReports), CaseName{});

}  // namespace
