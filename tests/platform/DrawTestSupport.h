// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the drawing tests.
#pragma once

#include <QImage>
#include <QString>
#include <set>
#include <string>
#include <utility>

// An RGB32 image filled with one colour.
inline QImage FilledImage(int width, int height, QRgb fill = qRgb(255, 255, 255)) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

// The positions (x, y) of every pixel of the given colour.
inline std::set<std::pair<int, int>> PixelsOf(const QImage& image, QRgb colour) {
  std::set<std::pair<int, int>> result;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) result.insert({x, y});
  return result;
}

// Saves a picture for a person to look at, in the build tree's test-output folder.
inline void SavePng(const QImage& image, const std::string& name) {
  image.save(QString::fromStdString(std::string(ZERDAK_TEST_OUTPUT_DIR) + "/" + name + ".png"),
             "PNG");
}
