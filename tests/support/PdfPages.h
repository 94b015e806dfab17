// SPDX-License-Identifier: GPL-3.0-or-later
// A PDF as a reader sees it, through poppler's tools (poppler-utils, installed
// by scripts/setup.sh): its text laid out as on the page, its count and size
// of pages, and its pages as pictures for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <string>

#include "tests/support/ProcessRunner.h"

// The text of every page, laid out as on the page; fails the test when
// pdftotext cannot read the file.
inline std::string PdfText(const QString& pdf) {
  const ProcessResult r = RunProcess(QStringLiteral("pdftotext"), {"-layout", pdf, "-"},
                                     QProcessEnvironment::systemEnvironment(), 60000);
  EXPECT_TRUE(r.finished) << "pdftotext is missing (scripts/setup.sh installs poppler-utils)";
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

struct PdfInfo {
  int pages = 0;
  std::string pageSize;  // as pdfinfo gives it: "595 x 842 pts (A4)"
};

inline PdfInfo ReadPdfInfo(const QString& pdf) {
  const ProcessResult r =
      RunProcess(QStringLiteral("pdfinfo"), {pdf}, QProcessEnvironment::systemEnvironment(), 60000);
  EXPECT_TRUE(r.finished) << "pdfinfo is missing (scripts/setup.sh installs poppler-utils)";
  EXPECT_EQ(r.exitCode, 0) << r.err;
  PdfInfo info;
  const QString out = QString::fromStdString(r.out);
  const auto pages =
      QRegularExpression("^Pages:\\s+(\\d+)$", QRegularExpression::MultilineOption).match(out);
  if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
  const auto size =
      QRegularExpression("^Page size:\\s+(.+)$", QRegularExpression::MultilineOption).match(out);
  if (size.hasMatch()) info.pageSize = size.captured(1).trimmed().toStdString();
  return info;
}

// Writes each page as `prefix`-N.png at 60 pixels per inch.
inline void SavePdfPages(const QString& pdf, const QString& prefix) {
  const ProcessResult r = RunProcess(QStringLiteral("pdftoppm"), {"-png", "-r", "60", pdf, prefix},
                                     QProcessEnvironment::systemEnvironment(), 60000);
  EXPECT_EQ(r.exitCode, 0) << r.err;
}
