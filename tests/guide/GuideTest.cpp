// SPDX-License-Identifier: GPL-3.0-or-later
// The table of messages against what the engine can say, and the guide
// against the table: every verdict and warning has an entry, and the guide,
// in German and in English, lists every entry as the windows show it.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <set>
#include <string>
#include <tuple>

#include "app/guide/GuideText.h"
#include "app/guide/GuideWindow.h"
#include "app/texts/Messages.h"
#include "app/texts/Texts.h"
#include "measure/Verdict.h"
#include "tests/support/Translation.h"

namespace {

using measure::ChannelState;
using measure::Verdict;
using messages::Message;
using messages::MessageId;

// Every value of the engine's enumerations, as far as it describes them: a
// value added to the engine shows up here without a change to this test.
template <typename Enum>
std::vector<Enum> Described(const char* unknown) {
  std::vector<Enum> values;
  for (int i = 0; std::string(measure::Describe(static_cast<Enum>(i))) != unknown; ++i) {
    values.push_back(static_cast<Enum>(i));
  }
  return values;
}

std::vector<measure::Warning> WarningBits() {
  std::vector<measure::Warning> bits;
  for (uint32_t bit = 1; bit != 0; bit <<= 1) {
    if (std::string(measure::Describe(static_cast<measure::Warning>(bit))) != "unknown warning") {
      bits.push_back(static_cast<measure::Warning>(bit));
    }
  }
  return bits;
}

// The ids the program can show: every verdict with every pair of channel
// states, and every warning.
std::set<MessageId> ShowableIds() {
  std::set<MessageId> ids;
  const auto states = Described<ChannelState>("unknown state");
  for (Verdict verdict : Described<Verdict>("unknown verdict")) {
    for (ChannelState left : states) {
      for (ChannelState right : states) ids.insert(messages::VerdictMessage(verdict, left, right));
    }
  }
  for (measure::Warning bit : WarningBits()) {
    MessageId id;
    if (messages::WarningMessage(bit, &id)) ids.insert(id);
  }
  ids.insert(MessageId::kSpeedFarOff);  // of the speed of sound, not of a click
  return ids;
}

QString PlainGuide() {
  QTextDocument document;
  document.setHtml(guide::GuideText::Page());
  return document.toPlainText();
}

TEST(MessageTable, EveryVerdictAndWarningOfTheEngineHasAnEntry) {
  ASSERT_GE(Described<Verdict>("unknown verdict").size(), 8u);
  for (Verdict verdict : Described<Verdict>("unknown verdict")) {
    for (ChannelState left : Described<ChannelState>("unknown state")) {
      for (ChannelState right : Described<ChannelState>("unknown state")) {
        const Message* message =
            messages::FindMessage(messages::VerdictMessage(verdict, left, right));
        ASSERT_NE(message, nullptr)
            << measure::Describe(verdict) << ", left " << measure::Describe(left) << ", right "
            << measure::Describe(right);
        EXPECT_FALSE(message->warning);
      }
    }
  }
  ASSERT_EQ(WarningBits().size(), 7u);
  for (measure::Warning bit : WarningBits()) {
    MessageId id;
    ASSERT_TRUE(messages::WarningMessage(bit, &id)) << measure::Describe(bit);
    const Message* message = messages::FindMessage(id);
    ASSERT_NE(message, nullptr) << measure::Describe(bit);
    EXPECT_TRUE(message->warning);
  }
  MessageId unused;
  EXPECT_FALSE(messages::WarningMessage(measure::kNoWarning, &unused));
  EXPECT_FALSE(
      messages::WarningMessage(static_cast<measure::Warning>(measure::kAllWarnings + 1), &unused));
}

TEST(MessageTable, HoldsOnlyWhatTheProgramCanShowEachOnce) {
  const std::set<MessageId> showable = ShowableIds();
  std::set<MessageId> listed;
  for (const Message& message : messages::Messages()) {
    EXPECT_TRUE(listed.insert(message.id).second) << message.title << " is listed twice";
    EXPECT_TRUE(showable.count(message.id)) << message.title << " is never shown";
    EXPECT_STRNE(message.title, "");
    EXPECT_STRNE(message.text, "");
  }
  EXPECT_EQ(listed, showable);
}

TEST(MessageTable, TheWindowShowsTheTablesSentences) {
  const Message* left = messages::FindMessage(MessageId::kClippedLeft);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(analysis::AnalysisTexts::Verdict(Verdict::kClipped, ChannelState::kClipped,
                                             ChannelState::kOk),
            analysis::Text(*left));
  const QStringList two =
      analysis::AnalysisTexts::Warnings(measure::kTwoGroups | measure::kIdenticalChannels);
  ASSERT_EQ(two.size(), 2);
  EXPECT_EQ(two[0], analysis::Text(*messages::FindMessage(MessageId::kIdenticalChannels)));
  EXPECT_EQ(two[1], analysis::Text(*messages::FindMessage(MessageId::kTwoGroups)));
}

struct GuideLanguage {
  const char* name;
  Language language;
  const char* sections[5];
};

class GuideInLanguage : public ::testing::TestWithParam<GuideLanguage> {};

TEST_P(GuideInLanguage, ListsEveryMessageAsTheWindowSaysItWithItsSectionsAndDrawings) {
  const Translation translation(GetParam().language);
  ASSERT_TRUE(GetParam().language == Language::German || translation.Installed());
  const QString guide = PlainGuide();
  for (const char* section : GetParam().sections) {
    EXPECT_TRUE(guide.contains(QString::fromUtf8(section))) << section;
  }
  for (const Message& message : messages::Messages()) {
    EXPECT_TRUE(guide.contains(analysis::Title(message))) << message.title;
    EXPECT_TRUE(guide.contains(analysis::Text(message))) << message.text;
  }
  EXPECT_FALSE(guide.contains(QStringLiteral("<!--"))) << "a marker was left unfilled";

  // The drawings as the guide window's browser loads them.
  QTextBrowser browser;
  browser.setHtml(guide::GuideText::Page());
  for (const char* drawing : {"qrc:/guide/setup-a.png", "qrc:/guide/setup-b.png"}) {
    const QVariant data = browser.loadResource(QTextDocument::ImageResource, QUrl(drawing));
    const QImage image = QImage::fromData(data.toByteArray());
    EXPECT_FALSE(image.isNull()) << drawing;
  }
}

// The table is written in English: a German guide with an English sentence in
// it has lost the table's German translation.
TEST(GuideInGerman, SaysNoMessageInEnglish) {
  const Translation translation(Language::German);
  ASSERT_TRUE(translation.Installed());
  const QString german = PlainGuide();
  for (const Message& message : messages::Messages()) {
    EXPECT_FALSE(german.contains(QString::fromUtf8(message.text))) << message.text;
    EXPECT_FALSE(german.contains(QString::fromUtf8(message.title))) << message.title;
  }
}

// The guide window as a reader sees it, in each language: its pages are
// written for a person to look at, and the drawing of set-up A shows (its
// left microphone's red).
TEST(GuideWindow, ShowsTheDrawingsWhereTheSetUpsAreExplained) {
  for (const auto& [language, name, anchor] : {std::tuple{Language::German, "de", "aufbauten"},
                                               std::tuple{Language::English, "en", "setups"}}) {
    const Translation translation(language);
    TGuideWindow window;
    window.ShowFromStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.grab().save(QStringLiteral(ZERDAK_TEST_OUTPUT_DIR "/guide-%1-start.png").arg(name));
    window.Text->scrollToAnchor(QString::fromLatin1(anchor));
    QCoreApplication::processEvents();
    const QImage page = window.grab().toImage();
    page.save(QStringLiteral(ZERDAK_TEST_OUTPUT_DIR "/guide-%1-setups.png").arg(name));
    int red = 0;
    for (int y = 0; y < page.height(); ++y) {
      for (int x = 0; x < page.width(); ++x) red += (page.pixel(x, y) & 0xFFFFFF) == 0xC62828;
    }
    EXPECT_GT(red, 50) << name;
    window.Text->scrollToAnchor(QString::fromLatin1(name[0] == 'd' ? "meldungen" : "messages"));
    QCoreApplication::processEvents();
    window.grab().save(QStringLiteral(ZERDAK_TEST_OUTPUT_DIR "/guide-%1-messages.png").arg(name));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, GuideInLanguage,
    ::testing::Values(GuideLanguage{"German",
                                    Language::German,
                                    {"Was Sie brauchen", "Zwei Aufbauten", "Schritt für Schritt",
                                     "Was die Meldungen bedeuten", "Die Physik"}},
                      GuideLanguage{"English",
                                    Language::English,
                                    {"What you need", "Two set-ups", "Step by step",
                                     "What the messages mean", "The physics"}}),
    [](const ::testing::TestParamInfo<GuideLanguage>& info) { return info.param.name; });

}  // namespace
