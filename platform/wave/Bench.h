// The simulated acoustic bench: one virtual room per process with a loudspeaker
// fed by every open output device (the sum of both channels) and two microphones
// at set distances, heard by every open input device. Output and input run on the
// bench's one clock, so a played click and its recording stand exactly and
// repeatably apart.
#pragma once

#include <cstdint>
#include <string>

namespace wave::bench {

struct Settings {
  double left = 0.10;    // metres from the loudspeaker to the left microphone
  double right = 0.60;   // metres to the right microphone
  double temp = 20.0;    // air temperature in degrees Celsius
  int latency = 0;       // converter latency in frames
  double noise = 0.001;  // white-noise level, fraction of full scale (RMS)
};

// Parses "left=0.10,right=0.60,temp=20,latency=0,noise=0.001" (any subset, any
// order; missing keys keep their defaults). A malformed or out-of-range value or
// an unknown key is refused: returns false and says which in `error`.
bool ParseSettings(const std::string& text, Settings* settings, std::string* error);

// The settings from ZERDAK_BENCH, or the defaults when it is unset. Returns false
// with `error` set when it is malformed.
bool SettingsFromEnvironment(Settings* settings, std::string* error);

// 331.3 * sqrt(1 + T / 273.15) metres per second.
double SpeedOfSound(double tempC);

// Frames from a sample leaving the loudspeaker to it arriving at a microphone at
// `metres`, at `frameRate`, including the converter latency.
double DelayFrames(const Settings& settings, double metres, double frameRate);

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
// Frames the bench clock has run since the process started.
int64_t Now();

}  // namespace wave::bench
