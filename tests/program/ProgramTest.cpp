// SPDX-License-Identifier: GPL-3.0-or-later
// The program started as a user starts it: with no display, with a display
// that cannot be opened, on a real X server (Xvfb), and in each command-line
// mode without any display. No start may end in an abort (unless Qt is told
// to, with QT_FATAL_WARNINGS), and no run leaves its runtime folder behind.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <csignal>
#include <functional>
#include <string>

#include "app/Version.h"
#include "tests/program/ProgramRunner.h"
#include "tests/support/CaseName.h"
#include "tests/support/GermanLocale.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

int LineCount(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// ---- Command-line modes: never a display, never a GUI platform -----------------

struct CliCase {
  const char* name;
  QStringList args;
  int exitCode;
  std::string out;  // expected part of standard output
  std::string err;  // expected part of standard error
};

class CommandLineModes : public testing::TestWithParam<CliCase> {};

// Each mode runs twice: with no display at all, and with a GUI platform forced
// onto a display that does not exist, which any use of the GUI would trip over.
// Measurements run on the simulated bench.
TEST_P(CommandLineModes, RunWithoutADisplay) {
  const CliCase& c = GetParam();
  const std::map<QString, QString> environments[] = {
      {{"ZERDAK_AUDIO", "bench"}},
      {{"ZERDAK_AUDIO", "bench"}, {"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":97"}},
  };
  for (const auto& set : environments) {
    const ProgramResult r = RunProgram(c.args, NoDisplayEnvironment(set));
    ASSERT_TRUE(r.finished) << c.name;
    EXPECT_FALSE(r.crashed) << c.name << "\n" << r.err;
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, c.out)) << c.name << " printed:\n" << r.out;
    EXPECT_TRUE(Contains(r.err, c.err)) << c.name << " said:\n" << r.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(r.err, "") << c.name;
    }
  }
}

const CliCase kCliCases[] = {
    {"help", {"--help"}, 0, "Usage:", ""},
    {"help names the humidity", {"--help"}, 0, "[--humidity PERCENT]", ""},
    {"version", {"--version"}, 0, std::string("zerdak ") + kZerdakVersion + "\n", ""},
    {"unknown option", {"--bogus"}, 2, "", "\"--bogus\""},
    {"unknown command", {"measur"}, 2, "", "\"measur\""},
    {"bad clicks", {"measure", "--clicks", "0"}, 2, "", "--clicks"},
    {"German decimal comma", {"measure", "--distance", "0,45"}, 2, "", "\"0,45\""},
    {"analyse without a file", {"analyse"}, 2, "", "FILE"},
    {"measure", {"measure", "--clicks", "2"}, 0, "Clicks: 2 accepted, 0 rejected\n", ""},
    {"measure as JSON", {"measure", "--clicks", "2", "--json"}, 0, "{\"clicks\": 2, ", ""},
    {"analyse a missing file",
     {"analyse", "/nonexistent/zerdak.wav"},
     2,
     "",
     "'/nonexistent/zerdak.wav' does not exist"},
    {"analyse the program itself", {"analyse", ZERDAK_PROGRAM}, 2, "", "is not a sound file"},
    {"analyse takes no click count", {"analyse", "a.wav", "--clicks", "3"}, 2, "", "--clicks"},
    {"measure on devices named",
     {"measure", "--clicks", "2", "--input", "simulated bench", "--output", "0"},
     0,
     "Clicks: 2 accepted, 0 rejected\n",
     ""},
    {"measure from a device that is not there",
     {"measure", "--input", "Yeti"},
     2,
     "",
     "zerdak: --input \"Yeti\": no device is called \"Yeti\" (zerdak --list-devices shows "
     "them)\n"},
    {"measure on a device number that is not there",
     {"measure", "--output", "3"},
     2,
     "",
     "--output \"3\": there is no device 3"},
    {"report without a file", {"report"}, 2, "", "report needs a FILE"},
    {"report takes no distance", {"report", "a.csv", "--distance", "1"}, 2, "", "--distance"},
    {"report of a missing file",
     {"report", "/nonexistent/reihe.csv"},
     2,
     "",
     "'/nonexistent/reihe.csv' does not exist"},
    {"help names the report", {"--help"}, 0, "zerdak report SERIES.csv", ""},
    {"list devices", {"--list-devices"}, 0, "Simulated bench", ""},
    {"list devices twice", {"--list-devices", "--list-devices"}, 2, "", "unexpected argument"},
};

INSTANTIATE_TEST_SUITE_P(Table, CommandLineModes, testing::ValuesIn(kCliCases), CaseName{});

TEST(ListDevices, TheBenchsOneDeviceAsATable) {
  const ProgramResult r =
      RunProgram({"--list-devices"}, NoDisplayEnvironment({{"ZERDAK_AUDIO", "bench"}}));
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "Number  Name             Host API   In  Out  Record  Play\n"
            "     0  Simulated bench  Zerdak      2    2  yes     yes\n"
            "\n"
            "Number 0 is the system's default device. Record and Play: whether the device\n"
            "opens 44.1 kHz 16-bit stereo (busy: in use, or its sound server does not answer).\n"
            "Choose one with: zerdak measure --input NUMBER|NAME --output NUMBER|NAME\n");
  EXPECT_EQ(r.err, "");
  const ProgramResult bad =
      RunProgram({"--list-devices"}, NoDisplayEnvironment({{"ZERDAK_AUDIO", "alsa"}}));
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_TRUE(Contains(bad.err, "ZERDAK_AUDIO=alsa")) << bad.err;
}

// ---- No display: the unattended measurement offscreen ------------------------

struct UnattendedRun {
  ProgramResult result;
  QString snapshot;
  QString analysisSnapshot;
};

UnattendedRun RunUnattended(const QTemporaryDir& dir, std::map<QString, QString> set) {
  UnattendedRun run;
  run.snapshot = dir.filePath("window.png");
  run.analysisSnapshot = dir.filePath("zerdak-analysis.png");
  set["ZERDAK_SNAPSHOT"] = run.snapshot;
  set["XDG_RUNTIME_DIR"] = "";  // as in a container: the program makes its own
  run.result = RunProgram({}, NoDisplayEnvironment(set));
  return run;
}

// The left microphone stands 0.10 m from the loudspeaker: 0.29 ms after the
// click. On the real-time bench playback starts when its first buffer arrives,
// which on a busy machine may be a tick of the bench's clock (256 frames) after
// recording started; every buffer then shows the same later time.
void ExpectTheSameTriggerInEveryBuffer(const std::string& out) {
  const QRegularExpression line("^buffer (\\d+): trigger at (\\d+\\.\\d\\d) ms$",
                                QRegularExpression::MultilineOption);
  QStringList times;
  for (auto match = line.globalMatch(QString::fromStdString(out)); match.hasNext();) {
    times << match.next().captured(2);
  }
  ASSERT_GE(times.size(), 20) << out;
  EXPECT_EQ(times.count(times.front()), times.size()) << out;
  const double ticks = (times.front().toDouble() - 0.29) / (256 / 44.1);
  EXPECT_NEAR(ticks, std::round(ticks), 0.01) << out;
  EXPECT_GE(ticks, -0.01) << out;
}

// The summary of the run: the L->R delay with its standard error and n, and the
// bench's exact delay, which it must meet within 0.3 us.
void ExpectTheRunsSummary(const std::string& out) {
  const QString text = QString::fromStdString(out);
  const QRegularExpression summary(
      "^Run summary: (\\d+) buffers, (\\d+) accepted, (\\d+) rejected$",
      QRegularExpression::MultilineOption);
  const QRegularExpression delay(
      "^L->R delay: (\\d+\\.\\d{6}) ms ± (\\d+\\.\\d{6}) ms \\(standard error\\), n = (\\d+)$",
      QRegularExpression::MultilineOption);
  const QRegularExpression exact("^Exact L->R delay of the simulated bench: (\\d+\\.\\d{6}) ms$",
                                 QRegularExpression::MultilineOption);
  const auto counts = summary.match(text);
  const auto measured = delay.match(text);
  const auto bench = exact.match(text);
  ASSERT_TRUE(counts.hasMatch() && measured.hasMatch() && bench.hasMatch()) << out;
  EXPECT_GE(counts.captured(2).toInt(), 20) << "clicks accepted";
  EXPECT_GE(measured.captured(3).toInt(), 20);
  EXPECT_NEAR(measured.captured(1).toDouble(), bench.captured(1).toDouble(), 0.0003) << out;
  EXPECT_LT(measured.captured(2).toDouble(), 0.001);
  EXPECT_LT(text.indexOf("Picture of the analysis window"), text.indexOf("Run summary"));
}

void ExpectTheUnattendedMeasurement(const UnattendedRun& run) {
  const ProgramResult& r = run.result;
  ASSERT_TRUE(r.finished);
  EXPECT_FALSE(r.crashed) << r.err;
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "No display: measuring on the simulated bench.")) << r.out;
  ExpectTheSameTriggerInEveryBuffer(r.out);
  EXPECT_TRUE(QFileInfo(run.snapshot).size() > 0) << "no picture at " << run.snapshot.toStdString();
  const QImage analysis(run.analysisSnapshot);
  EXPECT_FALSE(analysis.isNull()) << "no picture at " << run.analysisSnapshot.toStdString();
  EXPECT_GE(analysis.width(), 1358);
  EXPECT_TRUE(Contains(
      r.out, "Picture of the analysis window: " + run.analysisSnapshot.toStdString() + "\n"))
      << r.out;
  ExpectTheRunsSummary(r.out);
  EXPECT_EQ(r.err, "");
}

TEST(NoDisplay, MeasuresOffscreenOnTheBenchAndWritesAPicture) {
  QTemporaryDir dir;
  ExpectTheUnattendedMeasurement(RunUnattended(dir, {}));
}

// The README's bench example, as a German user's shell passes it.
TEST(NoDisplay, ReadsTheBenchExampleUnderAGermanLocale) {
  {
    ZERDAK_USE_GERMAN_LOCALE(german);  // only to see that the locale exists
  }
  QTemporaryDir dir;
  ExpectTheUnattendedMeasurement(RunUnattended(
      dir, {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}, {"ZERDAK_BENCH", "left=0.10,right=0.60"}}));
}

// ---- A display that cannot be opened ---------------------------------------------

struct BadDisplayCase {
  const char* name;
  std::map<QString, QString> set;
  std::string named;  // what the sentence must name
};

class BadDisplay : public testing::TestWithParam<BadDisplayCase> {};

TEST_P(BadDisplay, OneSentenceAndExitStatusOne) {
  const BadDisplayCase& c = GetParam();
  const ProgramResult r = RunProgram({}, NoDisplayEnvironment(c.set));
  ASSERT_TRUE(r.finished);
  EXPECT_FALSE(r.crashed) << r.err;
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_EQ(LineCount(r.err), 1) << r.err;
  EXPECT_TRUE(Contains(r.err, "zerdak: cannot open ")) << r.err;
  EXPECT_TRUE(Contains(r.err, c.named)) << r.err;
  EXPECT_EQ(r.out, "");
}

const BadDisplayCase kBadDisplays[] = {
    {"stale_x_display", {{"DISPLAY", ":97"}}, "\":97\""},
    {"dead_forwarded_x", {{"DISPLAY", "localhost:97.0"}}, "\"localhost:97.0\""},
    {"no_wayland_compositor", {{"WAYLAND_DISPLAY", "zerdak-test-none"}}, "zerdak-test-none"},
    {"neither_wayland_nor_x", {{"WAYLAND_DISPLAY", "zerdak-test-none"}, {"DISPLAY", ":97"}}, ":97"},
    {"user_platform", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":97"}}, "\"xcb\""},
};

INSTANTIATE_TEST_SUITE_P(Table, BadDisplay, testing::ValuesIn(kBadDisplays),
                         [](const testing::TestParamInfo<BadDisplayCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- The private runtime folder ---------------------------------------------------

// The names of the entries made in a folder while this watches it.
class CreationWatch {
 public:
  explicit CreationWatch(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE);
  }
  ~CreationWatch() {
    if (fd_ >= 0) close(fd_);
  }
  CreationWatch(const CreationWatch&) = delete;
  CreationWatch& operator=(const CreationWatch&) = delete;

  QStringList Made() const {
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n = 0; fd_ >= 0 && (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (const char* p = buffer; p < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        if (event->len > 0) names << QFile::decodeName(event->name);
        p += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int fd_;
};

struct RunEndCase {
  const char* name;
  std::map<QString, QString> set;
  bool aborts;  // ended by Qt's abort rather than an exit status
};

class RunEnd : public testing::TestWithParam<RunEndCase> {};

// Started without a session, as in a container, the program makes a runtime
// folder of its own in the temporary folder; it is gone however the run ends:
// normally, through the fatal error of a display that cannot be opened (exit
// status 1), or through Qt's abort on a warning made fatal.
TEST_P(RunEnd, LeavesNoRuntimeFolderBehind) {
  const RunEndCase& c = GetParam();
  QTemporaryDir temporary, output;
  std::map<QString, QString> set = c.set;
  set["XDG_RUNTIME_DIR"] = "";
  set["TMPDIR"] = temporary.path();
  set["ZERDAK_SNAPSHOT"] = output.filePath("window.png");
  const CreationWatch watch(temporary.path());
  const ProgramResult r = RunProgram({}, NoDisplayEnvironment(set));
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.crashed, c.aborts) << r.err;
  const QStringList made = watch.Made();
  ASSERT_EQ(made.size(), 1) << made.join(' ').toStdString();
  EXPECT_TRUE(made[0].startsWith("zerdak-runtime-")) << made[0].toStdString();
  const QStringList left =
      QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

const RunEndCase kRunEnds[] = {
    {"normal_end", {{"ZERDAK_AUDIO", "bench"}}, false},
    {"display_cannot_be_opened", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":97"}}, false},
    {"fatal_warning",
     {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":97"}, {"QT_FATAL_WARNINGS", "1"}},
     true},
};

INSTANTIATE_TEST_SUITE_P(Table, RunEnd, testing::ValuesIn(kRunEnds), CaseName{});

// ---- Real display servers ----------------------------------------------------------

bool Required(const char* variable) {
  const char* value = std::getenv(variable);
  return value && std::string(value) == "1";
}

// A display server started for one test and stopped with it.
// A display server for one test. Its log goes to a file: nothing here reads
// the server's standard error while waiting on the program, and a server that
// logs more than a pipe holds (Weston does when a loaded machine makes it
// late for its repaints) would block in that write and stop answering.
class DisplayServer {
 public:
  enum class Output { Read, Logged };  // whether the test reads the standard output
  DisplayServer(const QString& program, const QStringList& args, Output output,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    process_.setProcessEnvironment(env);
    const QString log = logFolder_.filePath(QStringLiteral("server.log"));
    process_.setStandardErrorFile(log);
    if (output == Output::Logged) process_.setStandardOutputFile(log, QIODevice::Append);
    process_.start(program, args);
    started_ = process_.waitForStarted(5000);
  }
  ~DisplayServer() {
    process_.terminate();
    process_.waitForFinished(5000);
  }
  bool Started() const { return started_; }
  QProcess& Process() { return process_; }

 private:
  QTemporaryDir logFolder_;
  QProcess process_;
  bool started_ = false;
};

// Xvfb on a display number of its own choosing.
class Xvfb : public DisplayServer {
 public:
  Xvfb()
      : DisplayServer("Xvfb",
                      {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"},
                      Output::Read) {
    for (int i = 0; Started() && i < 100 && number_.isEmpty(); ++i) {
      Process().waitForReadyRead(100);
      number_ = QString::fromLatin1(Process().readAllStandardOutput()).trimmed();
    }
  }
  QString Display() const { return number_.isEmpty() ? QString() : ":" + number_; }

 private:
  QString number_;
};

// A headless Weston compositor with a runtime folder of its own.
class Weston : public DisplayServer {
 public:
  explicit Weston(const QString& runtime)
      : DisplayServer(
            "weston",
            {"--backend=headless-backend.so", "--socket=" + QString(kSocket), "--idle-time=0"},
            Output::Logged, WithRuntime(runtime)),
        runtime_(runtime) {
    for (int i = 0; Started() && i < 100 && !Ready(); ++i) QThread::msleep(50);
  }
  bool Ready() const { return QFileInfo::exists(runtime_ + "/" + kSocket); }
  static constexpr const char* kSocket = "wayland-zerdak-test";

 private:
  static QProcessEnvironment WithRuntime(const QString& runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    return env;
  }
  QString runtime_;
};

// The window's title on the simulated bench, which these tests run on.
const char* const kBenchTitle = "Zerdak – simulierte Messstrecke";

bool XWindowShown(const QString& display, const QString& title) {
  QProcess info;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  info.setProcessEnvironment(env);
  info.start("xwininfo", {"-root", "-tree"});
  if (!info.waitForFinished(5000)) return false;
  return QString::fromUtf8(info.readAllStandardOutput()).contains("\"" + title + "\"");
}

// Every thread's stack of the process `pid`, as gdb prints them, for the
// message of a test whose program hangs; empty where gdb cannot attach.
std::string ThreadStacks(qint64 pid) {
  QProcess gdb;
  gdb.start("gdb", {"-p", QString::number(pid), "-batch", "-nx", "-ex", "thread apply all bt 30"});
  if (!gdb.waitForFinished(60000)) {
    gdb.kill();
    gdb.waitForFinished(5000);
    return std::string();
  }
  return gdb.readAllStandardOutput().toStdString();
}

// Starts the program with `env`, waits until `shown` says its window is up,
// then ends it with SIGTERM as a desktop session does: it must close cleanly.
void ExpectWindowThenCleanEnd(const QProcessEnvironment& env,
                              const std::function<bool(QProcess&)>& shown) {
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(ZERDAK_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  bool up = false;
  QElapsedTimer clock;
  clock.start();
  while (!up && clock.elapsed() < 15000 && program.state() == QProcess::Running) {
    program.waitForReadyRead(100);  // also lets QProcess collect the output
    up = shown(program);
  }
  EXPECT_TRUE(up) << "the window did not appear";
  kill(static_cast<pid_t>(program.processId()), SIGTERM);
  if (!program.waitForFinished(20000)) {
    ADD_FAILURE() << "still running 20 s after SIGTERM; its threads:\n"
                  << ThreadStacks(program.processId()) << "\nthe end of its standard error:\n"
                  << program.readAllStandardError().right(3000).toStdString();
    program.kill();
    program.waitForFinished(5000);
    return;
  }
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  const QByteArray err = program.readAllStandardError();
  EXPECT_EQ(program.exitCode(), 0) << err.right(3000).toStdString();
}

#define ZERDAK_NEED_SERVER(condition, what, variable)           \
  if (!(condition)) {                                           \
    if (Required(variable)) FAIL() << what << " did not start"; \
    GTEST_SKIP() << what << " is not available";                \
  }

TEST(RealDisplay, OpensTheWindowOnAnXServer) {
  Xvfb xvfb;
  ZERDAK_NEED_SERVER(!xvfb.Display().isEmpty(), "Xvfb", "ZERDAK_REQUIRE_XVFB");
  ExpectWindowThenCleanEnd(
      NoDisplayEnvironment({{"DISPLAY", xvfb.Display()}, {"ZERDAK_AUDIO", "bench"}}),
      [&](QProcess&) { return XWindowShown(xvfb.Display(), kBenchTitle); });
}

// A Wayland session whose compositor cannot be reached, with XWayland beside it.
TEST(RealDisplay, FallsBackToXWhenWaylandCannotBeOpened) {
  Xvfb xvfb;
  ZERDAK_NEED_SERVER(!xvfb.Display().isEmpty(), "Xvfb", "ZERDAK_REQUIRE_XVFB");
  ExpectWindowThenCleanEnd(NoDisplayEnvironment({{"DISPLAY", xvfb.Display()},
                                                 {"WAYLAND_DISPLAY", "zerdak-test-none"},
                                                 {"ZERDAK_AUDIO", "bench"}}),
                           [&](QProcess&) { return XWindowShown(xvfb.Display(), kBenchTitle); });
}

// The window opens natively on Wayland: the client's own protocol log shows
// the toplevel window and its title.
TEST(RealDisplay, OpensTheWindowNativelyOnWayland) {
  QTemporaryDir runtime;
  QFile::setPermissions(runtime.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  Weston weston(runtime.path());
  ZERDAK_NEED_SERVER(weston.Ready(), "Weston", "ZERDAK_REQUIRE_WESTON");
  std::string log;
  ExpectWindowThenCleanEnd(NoDisplayEnvironment({{"WAYLAND_DISPLAY", Weston::kSocket},
                                                 {"XDG_RUNTIME_DIR", runtime.path()},
                                                 {"WAYLAND_DEBUG", "client"},
                                                 {"ZERDAK_AUDIO", "bench"}}),
                           [&](QProcess& program) {
                             log += program.readAllStandardError().toStdString();
                             return Contains(log, "xdg_toplevel") &&
                                    Contains(log,
                                             std::string("set_title(\"") + kBenchTitle + "\")");
                           });
}

}  // namespace
