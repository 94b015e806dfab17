// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings under names a class gives them: umlauts and other letters in the
// file's name and in its folder's, written and read back sample for sample,
// and the refusals that name such a path, on every system (Windows opens them
// by wide-character path, Linux by the UTF-8 bytes).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/soundfile/RecordingWriter.h"
#include "platform/soundfile/SoundFile.h"

namespace soundfile {
namespace {

struct NamedPath {
  const char* folder;
  const char* file;
};

class UnicodePath : public testing::TestWithParam<NamedPath> {
 protected:
  // The UTF-8 path of the case's file, in a new folder of its own.
  std::string MakePath() {
    const QString folder = QString::fromUtf8(GetParam().folder);
    EXPECT_TRUE(QDir(root_.path()).mkpath(folder));
    return QDir(root_.path())
        .filePath(folder + "/" + QString::fromUtf8(GetParam().file))
        .toStdString();
  }

  QTemporaryDir root_;
};

TEST_P(UnicodePath, ARecordingIsWrittenAndReadBackUnderItsName) {
  const std::string path = MakePath();
  std::vector<int16_t> samples;
  for (int16_t i = 0; i < 2000; ++i) samples.insert(samples.end(), {i, static_cast<int16_t>(-i)});

  RecordingWriter writer;
  ASSERT_TRUE(writer.Open(path, 44100, 2)) << writer.Status().error;
  writer.Write(samples.data(), samples.size() / 2);
  writer.Stop();
  ASSERT_TRUE(writer.Status().error.empty()) << writer.Status().error;
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));

  const ReadResult read = ReadRecording(path);
  ASSERT_TRUE(read.Ok()) << read.message;
  ASSERT_EQ(read.recording.Frames(), 2000);
  for (int64_t n = 0; n < 2000; ++n) {
    ASSERT_FLOAT_EQ(read.recording.left[n], static_cast<float>(n) / 32768) << n;
    ASSERT_FLOAT_EQ(read.recording.right[n], -static_cast<float>(n) / 32768) << n;
  }
}

TEST_P(UnicodePath, AMissingFileAndAFolderAreNamedInTheRefusal) {
  const std::string path = MakePath();

  const ReadResult missing = ReadRecording(path);
  EXPECT_EQ(missing.error, ReadError::Missing);
  EXPECT_NE(missing.message.find(GetParam().file), std::string::npos) << missing.message;

  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
  const ReadResult folder = ReadRecording(path);
  EXPECT_EQ(folder.error, ReadError::NotReadable);
  EXPECT_NE(folder.message.find("is a folder, not a sound file"), std::string::npos)
      << folder.message;
}

INSTANTIATE_TEST_SUITE_P(Names, UnicodePath,
                         testing::Values(NamedPath{"Klasse 9b", "Messung.wav"},
                                         NamedPath{"Physik Übungen", "Messung Schüler ä.wav"},
                                         NamedPath{"Ölçüm", "ß µs · 音.wav"}));

}  // namespace
}  // namespace soundfile
