// SPDX-License-Identifier: GPL-3.0-or-later
// The device list of the current backend, and finding a device in it.
#include "platform/wave/Devices.h"

#include <QString>
#include <charconv>

#include "platform/wave/Device.h"
#include "platform/wave/Trim.h"

namespace wave {

namespace {

using detail::Trim;

// Succeeds only when the digits fill the whole text and fit 32 bits: "3" gives 3, while "3rd",
// "-1", "+3" and "4294967296" fail and are then looked up as names.
bool ReadNumber(const std::string& text, uint32_t* number) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, *number);
  return error == std::errc() && stop == end;
}

const char* DirectionWord(Direction direction) {
  return direction == Direction::Input ? "input" : "output";
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string NoChannels(const DeviceInfo& device, Direction direction) {
  return "device " + std::to_string(device.number) + " (" + Quoted(device.name) + ") has no " +
         DirectionWord(direction) + " channels";
}

// The devices whose name `matches`, those with channels in `direction` first:
// a name that only a device without them has still names it, for the message.
template <typename Match>
std::vector<const DeviceInfo*> Matching(const std::vector<DeviceInfo>& devices, Direction direction,
                                        Match matches) {
  std::vector<const DeviceInfo*> with, without;
  // The result points into `devices`, so that list must outlive it and stay unchanged; each group
  // keeps the list's order.
  for (const DeviceInfo& device : devices) {
    if (!matches(QString::fromStdString(device.name))) continue;
    (device.Has(direction) ? with : without).push_back(&device);
  }
  // The two groups never mix. With an input-only "USB Mic" and an output-only "USB Speaker", "usb"
  // for input yields the mic alone and is not ambiguous.
  return with.empty() ? without : with;
}

}  // namespace

std::vector<DeviceInfo> ListDevices(bool refresh) {
  return detail::CurrentEngine()->Devices(refresh);
}

bool FindDevice(const std::vector<DeviceInfo>& devices, const std::string& text,
                Direction direction, uint32_t* number, std::string* error, Naming naming) {
  auto fail = [error](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  // A saved name is compared as it stands, without trimming or number parsing, so a device called
  // "3" is found by its name here.
  if (naming == Naming::kSaved) {
    for (const DeviceInfo& device : devices) {
      if (device.name == text && device.Has(direction)) {
        *number = device.number;
        return true;
      }
    }
    return fail("no device is called " + Quoted(text));
  }
  const std::string wanted = Trim(text);
  // Must come before the search by part: an empty text is contained in every name.
  if (wanted.empty()) return fail("no device named: the name is empty");

  uint32_t asked = 0;
  // A number is final: when no device has it, the names are not tried, even if one contains those
  // digits.
  if (ReadNumber(wanted, &asked)) {
    for (const DeviceInfo& device : devices) {
      if (device.number != asked) continue;
      if (!device.Has(direction)) return fail(NoChannels(device, direction));
      *number = asked;
      return true;
    }
    return fail("there is no device " + wanted);
  }

  // The whole name, exactly and then in any letter case, before a part of one.
  const QString name = QString::fromStdString(wanted);
  std::vector<const DeviceInfo*> found =
      Matching(devices, direction, [&](const QString& n) { return n == name; });
  // A later, looser comparison runs only when the stricter one found nothing in either direction.
  // An exact hit on an output-only "USB" therefore fails for input, though "USB Mic" would match
  // in part.
  if (found.empty()) {
    found = Matching(devices, direction,
                     [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
  }
  if (found.empty()) {
    found = Matching(devices, direction,
                     [&](const QString& n) { return n.contains(name, Qt::CaseInsensitive); });
  }
  if (found.empty()) return fail("no device is called " + Quoted(wanted));
  // Two devices with the same whole name end here too; the numbers in the message tell them apart.
  if (found.size() > 1) {
    std::string list;
    for (const DeviceInfo* device : found) {
      if (!list.empty()) list += ", ";
      list += Quoted(device->name) + " (" + std::to_string(device->number) + ")";
    }
    return fail(Quoted(wanted) + " matches several devices: " + list);
  }
  // One match is left, and it lacks the direction only if every match did.
  if (!found.front()->Has(direction)) return fail(NoChannels(*found.front(), direction));
  *number = found.front()->number;
  return true;
}

bool FindDevice(const std::string& text, Direction direction, uint32_t* number,
                std::string* error) {
  // Uses the backend's last look, so a lookup does not itself ask for a fresh one.
  return FindDevice(ListDevices(false), text, direction, number, error);
}

}  // namespace wave
