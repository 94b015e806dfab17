// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the wave-layer tests: a notification recorder and a set of
// buffers with their headers.
#pragma once

#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/wave/Wave.h"

namespace wave::test {

struct Note {
  int message;
  void* device;
  WAVEHDR* header;
  uint32_t bytesRecorded;  // of the header when the notification arrived
};

// Records every wave notification it receives, in order; `onNote` runs after the
// note is stored (for handlers that requeue buffers).
class Receiver : public QObject {
 public:
  std::vector<Note> notes;
  std::function<void(const Note&)> onNote;

  int Count(int message) const {
    int n = 0;
    for (const Note& note : notes) n += note.message == message;
    return n;
  }

 protected:
  bool event(QEvent* e) override {
    if (auto* w = dynamic_cast<WaveEvent*>(e)) {
      EXPECT_EQ(e->type(), EventType(w->Message()));
      Note note{w->Message(), w->Device(), w->Header(),
                w->Header() ? w->Header()->dwBytesRecorded : 0u};
      notes.push_back(note);
      if (onNote) onNote(note);
      return true;
    }
    return QObject::event(e);
  }
};

// `count` buffers of `bytes` bytes each, headers pointing at them. Neither moves.
class BufferSet {
 public:
  BufferSet(int count, uint32_t bytes) : headers_(new WAVEHDR[count]), count_(count) {
    for (int i = 0; i < count; ++i) {
      data_.emplace_back(bytes, 0);
      headers_[i].lpData = data_.back().data();
      headers_[i].dwBufferLength = bytes;
    }
  }
  WAVEHDR* operator[](int i) { return &headers_[i]; }
  int size() const { return count_; }
  int16_t* Samples(int i) { return reinterpret_cast<int16_t*>(data_[i].data()); }
  uint8_t* Bytes(int i) { return reinterpret_cast<uint8_t*>(data_[i].data()); }

 private:
  std::vector<std::vector<char>> data_;
  std::unique_ptr<WAVEHDR[]> headers_;
  int count_;
};

}  // namespace wave::test
