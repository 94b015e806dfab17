// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated acoustic bench: one virtual room per process with a loudspeaker
// fed by every open output device (the sum of both channels) and two microphones
// at set distances, heard by every open input device. Output and input run on the
// bench's one clock, so a played click and its recording stand exactly and
// repeatably apart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/wave/Classroom.h"

namespace wave::bench {

struct ResponseFile;

// How the loudspeaker and microphones shape a click.
enum class Response {
  Ideal,    // flat: the microphone hears the played samples, delayed
  Speaker,  // a small loudspeaker and microphone: band-pass 150 Hz to 8 kHz, ringing for about 1 ms
};

// Where the loudspeaker and the microphones stand.
enum class RoomKind {
  Free,       // in free field, with a wall beyond the microphones or not
  Classroom,  // in the synthetic classroom (Classroom.h)
  File,       // heard through a measured two-channel impulse response
};

struct Settings {
  double left = 0.10;     // metres from the loudspeaker to the left microphone
  double right = 0.60;    // metres to the right microphone
  double temp = 20.0;     // air temperature in degrees Celsius
  double humidity = 0.0;  // the air's relative humidity in %
  int latency = 0;        // converter latency in frames
  double noise = 0.001;   // white-noise level, fraction of full scale (RMS)
  Response response = Response::Ideal;
  double gainLeft = 1.0;   // sensitivity of the left microphone
  double gainRight = 1.0;  // ... of the right one
  double wall =
      0.0;  // metres from the loudspeaker to a reflecting wall beyond both microphones; 0: none
  double reflect = 0.5;   // the wall's reflection coefficient
  double driftPpm = 0.0;  // ppm by which the playback clock runs faster than the recording clock
  bool mono = false;      // the left microphone's signal on both input channels
  RoomKind room = RoomKind::Free;
  // The classroom's size, rt60, table, order, aim, offaxis and angle; its
  // distances and speed of sound are the bench's (ClassroomFor).
  room::Classroom classroom;
  std::shared_ptr<const ResponseFile> responseFile;  // room=PATH: the file as read and checked
};

// Parses "left=0.10,right=0.60,temp=20,rh=40,latency=0,noise=0.001,
// response=speaker,gainl=1,gainr=3,wall=2.5,reflect=0.5,drift=50,mono=1" and the
// rooms: "room=classroom,rt60=0.6,table=1,aim=none,offaxis=10,angle=0,order=3,
// size=8x6x3" or "room=PATH" (any subset, any order; missing keys keep their
// defaults; room=free and wall=none are the defaults). A malformed or
// out-of-range value, a wall not beyond both microphones or in a room, a
// classroom key without the classroom, a classroom that cannot be built
// (room::CheckClassroom), a room file that cannot be used (ReadResponseFile) or
// an unknown key is refused: returns false and says which in `error`. Reads a
// room file. Any thread.
bool ParseSettings(const std::string& text, Settings* settings, std::string* error);

// The settings from ZERDAK_BENCH, or the defaults when it is unset. Returns false
// with `error` set when it is malformed. Any thread, while none changes the
// environment.
bool SettingsFromEnvironment(Settings* settings, std::string* error);

// The speed of sound in the bench's air (its temperature and humidity at
// standard pressure) by Cramer's formula, metres per second. Any thread.
double SpeedOfSound(const Settings& settings);

// The bench's classroom for `settings`: its keys with the bench's distances and
// speed of sound. Any thread.
room::Classroom ClassroomFor(const Settings& settings);

// Frames from a sample leaving the loudspeaker to it arriving at a microphone at
// `metres`, at `frameRate`, including the converter latency. Any thread.
double DelayFrames(const Settings& settings, double metres, double frameRate);

// ---- The exact answers, for tests and benchmarks (any thread) ----
// Every time counts input frames from the frame at which an output and an input
// device started together on an idle bench (opened, written and started before
// the clock next runs). With Response::Speaker the recorded click is the
// response's shape arriving at these times.

// Metres from the loudspeaker to the microphone heard on input `channel` (0 left,
// 1 right; with mono both hear the left one).
double MicrophoneDistance(const Settings& settings, int channel);
// When the sample played as output frame `emitted` reaches a microphone at
// `metres` (the playback clock's drift included); in the classroom, its direct
// sound.
double ArrivalFrames(const Settings& settings, double metres, double emitted, double frameRate);
// Whether LeftToRightFrames is the room's exact delay: in free field and the
// classroom; not through a room file, whose delay is the file's own.
bool ExactDelayKnown(const Settings& settings);
// The delay of input channel 1 behind channel 0 in frames: (right - left) / c, 0
// with mono.
double LeftToRightFrames(const Settings& settings, double frameRate);
// Metres along loudspeaker - wall - microphone at `metres`, all on one line.
double EchoPathMetres(const Settings& settings, double metres);
// Frames from emission to the wall's echo reaching a microphone at `metres`, along
// loudspeaker - wall - microphone; -1 without a wall.
double EchoDelayFrames(const Settings& settings, double metres, double frameRate);

// GUI thread. Takes effect immediately, also while devices are open.
void Configure(const Settings& settings);
Settings Current();

enum class ClockMode { RealTime, Manual };
// GUI thread; only while no bench device is open. RealTime is the default.
void SetClockMode(ClockMode mode);
ClockMode CurrentClockMode();

// Manual clock only, GUI thread: runs the room for `frames` frames on the calling
// thread (playing and recording what falls in them), then delivers the pending
// notifications by processing the GUI thread's posted events.
void Advance(int64_t frames);
// Frames the bench clock has run since the process started. Any thread.
int64_t Now();

}  // namespace wave::bench
