// SPDX-License-Identifier: GPL-3.0-or-later
// Which wave backend a run measures on: a sound card through PortAudio, or the
// simulated bench, with what the bench knows of its room.
//
// GUI thread only.
#pragma once

#include <ostream>

// Picks the wave backend for this process: ZERDAK_AUDIO, falling back to the
// simulated bench when PortAudio finds no sound input device, and without a
// display (`noDisplay`) unless ZERDAK_AUDIO names a backend. Says in one line
// on `out` when the bench is used, and on `err` why it cannot start (an
// unknown backend, malformed bench settings). Returns false when the program
// cannot start.
bool ChooseAudioBackend(bool noDisplay, std::ostream& out, std::ostream& err);

// Whether the program measures on the simulated bench (or its fault-injecting
// wrapper) rather than on a sound card.
bool MeasuringOnTheBench();

// The simulated bench's exact L->R delay in ms, for its current settings, at
// `frameRate`; NaN when the bench does not know it (a room file).
double BenchDelayMs(double frameRate);
