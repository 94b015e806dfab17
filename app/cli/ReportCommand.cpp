// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/ReportCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <string>

#include "app/analysis/LabReport.h"
#include "app/report/SeriesTable.h"

namespace {

// Turns a saved distance series into a PDF report, and ends every failure with one sentence on
// `err` and status 2. RunReportCommand sets the order: the series is read and checked first, then
// the PDF's path is worked out and compared with the CSV's, and only then is the report written,
// so a rejected input touches no output file. ReadSeries returns its reason without prefix or full
// stop; the caller adds both.
std::string Quoted(const QString& path) {
  return "'" + path.toStdString() + "'";
}

// The series in the file, or why there is none (a sentence without "zerdak: ").
std::optional<std::vector<measure::SeriesPoint>> ReadSeries(const QString& path, std::string* why) {
  const QFileInfo info(path);
  QFile file(path);
  // The order of the tests matters: a missing path and a folder get their own sentence before
  // opening could fail with a general one, and the size is checked before readAll takes the whole
  // file into memory. A file of exactly 1048576 bytes still passes.
  if (!info.exists()) {
    *why = Quoted(path) + " does not exist";
  } else if (info.isDir()) {
    *why = Quoted(path) + " is a folder, not a distance series";
  } else if (info.size() > kMaxSeriesFileBytes) {
    *why = Quoted(path) + " is too large for a distance series (more than " +
           std::to_string(kMaxSeriesFileBytes >> 20) + " MB)";
  } else if (!file.open(QIODevice::ReadOnly)) {
    *why = Quoted(path) + " cannot be read: " + file.errorString().toStdString();
  } else {
    // The string_view below only borrows this buffer, so `bytes` has to live until the parser has
    // returned.
    const QByteArray bytes = file.readAll();
    const report::SeriesRead read =
        report::ReadSeriesCsv(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!read.Ok()) {
      *why = Quoted(path) + " is not a distance series: " + read.error;
    } else if (read.points.size() > size_t(kMaxReportPoints)) {
      *why = Quoted(path) + " holds " + std::to_string(read.points.size()) +
             " points; a lab report takes at most " + std::to_string(kMaxReportPoints);
    } else {
      return read.points;
    }
  }
  return std::nullopt;
}

// --output, else the CSV's name with .pdf.
QString PdfPath(const CommandLine& command, const QFileInfo& csv) {
  if (!command.pdf.empty()) return QString::fromStdString(command.pdf);
  // completeBaseName drops only the last suffix: "run.2.csv" becomes "run.2.pdf" in the same
  // folder.
  return QDir::cleanPath(csv.dir().filePath(csv.completeBaseName() + QStringLiteral(".pdf")));
}

}  // namespace

int RunReportCommand(const CommandLine& command, std::ostream& out, std::ostream& err) {
  const QString csvPath = QString::fromStdString(command.file);
  std::string why;
  const std::optional<std::vector<measure::SeriesPoint>> points = ReadSeries(csvPath, &why);
  if (!points) {
    err << "zerdak: " << why << ".\n";
    return 2;
  }
  const QFileInfo csv(csvPath);
  const QString pdfPath = PdfPath(command, csv);
  // The absolute paths catch the same file written in two ways, the canonical ones also a symbolic
  // link to it. A PDF that does not exist yet has an empty canonical path, which cannot equal that
  // of the CSV just read.
  if (QFileInfo(pdfPath).absoluteFilePath() == csv.absoluteFilePath() ||
      QFileInfo(pdfPath).canonicalFilePath() == csv.canonicalFilePath()) {
    err << "zerdak: the report would replace the series " << Quoted(csvPath)
        << " itself; name another file with --output.\n";
    return 2;
  }
  analysis::LabReportInput input;
  input.points = *points;
  // Only values given on the command line reach the report; the defaults in `command.air` would
  // otherwise pass for stated conditions.
  if (command.temperatureGiven) input.conditions.temperatureC = command.air.temperatureC;
  if (command.humidityGiven) input.conditions.humidityPercent = command.air.humidityPercent;
  // The CSV was saved when the series was done.
  input.date = csv.lastModified().date();
  QString error;
  if (!analysis::WriteLabReport(pdfPath, input, &error)) {
    err << "zerdak: the report cannot be written to " << Quoted(pdfPath) << ": "
        << error.toStdString() << ".\n";
    return 2;
  }
  out << "Lab report written to " << pdfPath.toStdString() << "\n";
  return 0;
}
