// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the sound libraries' own messages off the terminal. ALSA, JACK and
// PortAudio print through the C stream stderr: ALSA its configuration
// probing, JACK its failed attempts to reach a server, PortAudio a line for
// every failed expression of its ALSA code, also on its own audio thread when
// a device fails. Internal to platform/wave.
#pragma once

namespace wave::detail {

// Replaces the process's stderr stream, once, by one that passes every line on
// to standard error unchanged except the libraries' chatter. Programs that
// print through std::cerr are not affected (it keeps the original stream).
// Lines from every thread pass through it; call it first on the GUI thread.
void FilterLibraryChatter();

// While one lives, every line written through stderr is dropped: around
// PortAudio's start and end, whose probing prints at length. Any thread.
class MuteLibraryChatter {
 public:
  MuteLibraryChatter();
  ~MuteLibraryChatter();
  MuteLibraryChatter(const MuteLibraryChatter&) = delete;
  MuteLibraryChatter& operator=(const MuteLibraryChatter&) = delete;
};

}  // namespace wave::detail
