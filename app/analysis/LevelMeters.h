// SPDX-License-Identifier: GPL-3.0-or-later
// The level meters of both input channels: a bar per channel in dB of full
// scale (-60 to 0) with a scale beside them, a line for the held peak, and a
// clipping mark above each bar that lights red while a sample reached full
// scale in the last seconds.
//
// GUI thread.
#pragma once

#include <array>

#include "app/analysis/LayeredPicture.h"
#include "app/analysis/model/Levels.h"
#include "platform/drawing/PaintBox.h"

class TLevelMeters : public TPaintBox {
  Q_OBJECT
 public:
  explicit TLevelMeters(QWidget* parent = nullptr);

  // Shows the readings (left, right) with the window's next paint, if they
  // change the picture.
  void Show(const analysis::MeterReading& left, const analysis::MeterReading& right);
  const std::array<analysis::MeterReading, 2>& Shown() const { return shown_; }

  static constexpr double kFloorDb = -60.0;
  // The bar turns from green to yellow here: the usual headroom.
  static constexpr double kHeadroomDb = -6.0;

 private:
  // Draws the meters; with `always` false, shows them only when they changed.
  void Draw(bool always);

  std::array<analysis::MeterReading, 2> shown_{};
  analysis::LayeredPicture layers_;  // the scale and the names drawn once
};
