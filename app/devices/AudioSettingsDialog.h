// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Audiogeräte": the input and the output device for the
// measurement, each chosen by name among the devices that can record or play
// 44.1 kHz 16-bit stereo; the others are listed greyed out with the reason.
// OK keeps the choice (AudioDeviceChoice.h); the measurement uses it from its
// next start.
//
// GUI thread only.
#pragma once

#include <QDialog>
#include <vector>

#include "app/devices/AudioDeviceChoice.h"
#include "platform/wave/Devices.h"

class QComboBox;
class QLabel;
class QPushButton;

class TAudioSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TAudioSettingsDialog(QWidget* parent = nullptr);

  QComboBox* InputBox = nullptr;
  QComboBox* OutputBox = nullptr;
  QPushButton* SearchButton = nullptr;  // looks for devices afresh
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

  // Fills both lists from `devices`, selecting the devices of `choice`.
  void ShowDevices(const std::vector<wave::DeviceInfo>& devices, const AudioDeviceChoice& choice);
  // The devices selected in the lists.
  AudioDeviceChoice Selected() const;

  void accept() override;

 private:
  void Search();
};

// Opens the dialog over `parent` (window-modal, without waiting for it); it
// deletes itself when closed. For the plot's context menu and the analysis
// window.
void ShowAudioSettings(QWidget* parent);
