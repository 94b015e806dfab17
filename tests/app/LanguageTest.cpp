// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' language: German by default, English on request or under an
// English locale, and no text left without its translation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include "app/scope/Main.h"
#include "app/texts/Language.h"

namespace {

// One row of the table: the value of the variable, the language of the system's locale, the
// language that must come out, and whether the user has to be told that the value was not
// understood.
struct LanguageCase {
  const char* zerdakLang;
  QLocale::Language locale;
  Language expected;
  bool notice;
};

TEST(ChooseLanguage, ZerdakLangFirstThenTheLocale) {
  // Case, surrounding spaces and a region after the underscore do not matter, so " EN " and
  // "en_GB" both mean English. A value that is not understood gives a notice and leaves the
  // decision to the locale: "fr" under an English locale ends in English, "english" under a German
  // one in German. A French locale with nothing set gets German without a notice.
  const LanguageCase cases[] = {
      {"", QLocale::German, Language::German, false},
      {"", QLocale::English, Language::English, false},
      {"", QLocale::French, Language::German, false},
      {"en", QLocale::German, Language::English, false},
      {"en_GB", QLocale::German, Language::English, false},
      {" EN ", QLocale::German, Language::English, false},
      {"de", QLocale::English, Language::German, false},
      {"de_AT", QLocale::English, Language::German, false},
      {"fr", QLocale::English, Language::English, true},
      {"english", QLocale::German, Language::German, true},
  };
  for (const LanguageCase& c : cases) {
    QString notice;
    EXPECT_EQ(ChooseLanguage(c.zerdakLang, QLocale(c.locale), &notice), c.expected)
        << c.zerdakLang << " " << QLocale::languageToString(c.locale).toStdString();
    EXPECT_EQ(!notice.isEmpty(), c.notice) << c.zerdakLang << ": " << notice.toStdString();
  }
}

// Every message of a .ts file, as context + source, and those still untranslated.
struct Messages {
  // Context and source together form the key, because the same source text may occur in several
  // contexts with different translations.
  QSet<QString> all;
  QStringList untranslated;
};

Messages ReadMessages(const QString& path) {
  Messages result;
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QXmlStreamReader xml(&file);
  // Both are carried from one element to the next: a .ts file gives the context's name before its
  // messages, and in each message the source before the translation.
  QString context, source;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (xml.name() == QLatin1String("source")) {
      source = xml.readElementText();
      result.all.insert(context + " / " + source);
    } else if (xml.name() == QLatin1String("translation")) {
      // The attributes have to be read first, since readElementText moves the reader on to the end
      // of the element.
      const bool unfinished = xml.attributes().value("type") == QLatin1String("unfinished");
      if (unfinished || xml.readElementText().trimmed().isEmpty()) {
        result.untranslated << context + " / " + source;
      }
    }
  }
  // A parse error also ends the loop, so without this check a broken file would pass for one with
  // fewer messages.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return result;
}

// A translation file and the sources lupdate reads for it. The windows' texts
// are German and translated into English; the table of verdicts and warnings
// is English and translated into German.
struct Catalogue {
  const char* tsFile;
  const char* sources;
  const char* otherContext;  // the other file's context, which this one leaves out
};

class Translation : public ::testing::TestWithParam<Catalogue> {};

// lupdate over the sources must find exactly the texts the translation file
// holds, each with its translation.
TEST_P(Translation, EveryTextHasItsTranslation) {
  QTemporaryDir dir;
  const QString fresh = dir.filePath("fresh.ts");
  // lupdate rewrites the file it is given, so it works on a copy in a directory that is removed
  // with the test.
  ASSERT_TRUE(QFile::copy(GetParam().tsFile, fresh));
  // QFile::copy takes over the permissions of the original, and from a read-only source tree
  // lupdate could not write its result.
  QFile::setPermissions(fresh, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QProcess lupdate;
  // The copy brings the existing translations along, so a text that is new in the sources is added
  // as unfinished. Texts no longer in the sources are dropped by -no-obsolete.
  lupdate.start(ZERDAK_LUPDATE, {"-no-obsolete", "-locations", "none", "-silent",
                                 GetParam().sources, "-ts", fresh});
  ASSERT_TRUE(lupdate.waitForFinished(60000));
  ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

  const QString other = QString::fromUtf8(GetParam().otherContext) + " / ";
  const Messages committed = ReadMessages(GetParam().tsFile);
  const Messages found = ReadMessages(fresh);
  // If lupdate found no texts, for instance because of a wrong source path, both loops below would
  // have nothing to report and the test would pass without checking anything.
  ASSERT_FALSE(found.all.isEmpty());
  for (const QString& text : found.all - committed.all) {
    if (text.startsWith(other)) continue;
    ADD_FAILURE() << "not in " << GetParam().tsFile
                  << " (run the update_translations target): " << text.toStdString();
  }
  for (const QString& text : found.untranslated) {
    if (text.startsWith(other)) continue;
    ADD_FAILURE() << "no translation: " << text.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogues, Translation,
                         ::testing::Values(Catalogue{ZERDAK_EN_TS_FILE, ZERDAK_APP_SOURCES,
                                                     "Messages"},
                                           Catalogue{ZERDAK_DE_TS_FILE, ZERDAK_MESSAGE_TABLE, ""}),
                         [](const ::testing::TestParamInfo<Catalogue>& info) {
                           // The name depends on the position in Values above, so the order there
                           // and the names here have to change together.
                           return std::string(info.index == 0 ? "English" : "German");
                         });

TEST(Language, TheMeasurementWindowSpeaksEnglishWhenAsked) {
  {
    // The German texts are the ones in the sources, so this form is built before any translation
    // is installed here.
    TForm1 german;
    EXPECT_EQ(german.Label2->text(), "Verschiebung:");
    EXPECT_EQ(german.AmplitudeScale->Title, "Auslenkung in %");
  }
  ASSERT_TRUE(InstallTranslation(*QCoreApplication::instance(), Language::English));
  TForm1 english;
  EXPECT_EQ(english.Label2->text(), "Shift:");
  EXPECT_EQ(english.TimeScale->Title, "Time in ms");
  // This caption is set by the click and not when the form is built, so it shows that texts made
  // later are translated too.
  english.Button2Click(nullptr);
  EXPECT_EQ(english.Button2->text(), "&Trigger level at 40%");
  // The translation belongs to the application object, which other tests in the same process
  // share, and those that compare window texts expect German.
  ASSERT_TRUE(InstallTranslation(*QCoreApplication::instance(), Language::German));
}

}  // namespace
