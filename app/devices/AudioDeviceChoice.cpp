// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/devices/AudioDeviceChoice.h"

#include <QSettings>
#include <QString>

namespace {

// Keeps the chosen device names in QSettings and matches them against a device list that the
// caller supplies. Names are stored instead of numbers, and the empty name stands for the default
// device. Loading does not check whether a device is still there; ResolveAudioDevices does that
// and reports input and output separately, so one missing device does not affect the other.
const QString kInputKey = QStringLiteral("devices/input");
const QString kOutputKey = QStringLiteral("devices/output");

QSettings Settings() {
  return QSettings(QStringLiteral("Zerdak"), QStringLiteral("Zerdak"));
}

// The number of the device saved as `name` in `direction`; false when there is
// none. The empty name is the default device, 0.
bool NumberOf(const std::string& name, wave::Direction direction,
              const std::vector<wave::DeviceInfo>& devices, uint32_t* number) {
  *number = 0;
  // The empty name succeeds without a search, so it can never be reported as missing.
  return name.empty() ||
         wave::FindDevice(devices, name, direction, number, nullptr, wave::Naming::kSaved);
}

}  // namespace

AudioDeviceChoice LoadAudioDeviceChoice() {
  const QSettings settings = Settings();
  AudioDeviceChoice choice;
  // A key that was never saved reads as an empty string, so a first start uses the default
  // devices.
  choice.input = settings.value(kInputKey).toString().toStdString();
  choice.output = settings.value(kOutputKey).toString().toStdString();
  return choice;
}

void SaveAudioDeviceChoice(const AudioDeviceChoice& choice) {
  QSettings settings = Settings();
  settings.setValue(kInputKey, QString::fromStdString(choice.input));
  settings.setValue(kOutputKey, QString::fromStdString(choice.output));
}

AudioDeviceNumbers ResolveAudioDevices(const AudioDeviceChoice& choice,
                                       const std::vector<wave::DeviceInfo>& devices) {
  AudioDeviceNumbers numbers;
  if (!NumberOf(choice.input, wave::Direction::Input, devices, &numbers.input)) {
    numbers.missingInput = choice.input;
  }
  if (!NumberOf(choice.output, wave::Direction::Output, devices, &numbers.output)) {
    numbers.missingOutput = choice.output;
  }
  return numbers;
}
