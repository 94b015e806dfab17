// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/texts/Language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

// Chooses the language of the windows and swaps the application's translation to match. The choice
// depends only on its arguments, while the swap finds the previous translator among the
// application's children by a fixed object name, so no pointer is kept between calls.
Language ChooseLanguage(const QString& zerdakLang, const QLocale& locale, QString* notice) {
  const QString chosen = zerdakLang.trimmed().toLower();
  if (chosen == QLatin1String("de") || chosen.startsWith(QLatin1String("de_"))) {
    return Language::German;
  }
  // The underscore is part of the match: " EN_gb " becomes "en_gb" and fits, while "english" or
  // "en-gb" falls through to the locale.
  if (chosen == QLatin1String("en") || chosen.startsWith(QLatin1String("en_"))) {
    return Language::English;
  }
  if (!chosen.isEmpty() && notice) {
    *notice = QStringLiteral(
                  "ZERDAK_LANG=%1 is not a language of Zerdak (de, en); "
                  "following the locale.")
                  .arg(zerdakLang);
  }
  return locale.language() == QLocale::English ? Language::English : Language::German;
}

bool InstallTranslation(QCoreApplication& app, Language language) {
  // One language at a time: the catalogue of the language before is taken out,
  // or its German table would answer for an English window.
  const QString name = QStringLiteral("zerdak-translation");
  // findChildren returns a separate list, so deleting a child does not disturb the loop.
  for (QTranslator* earlier : app.findChildren<QTranslator*>(name, Qt::FindDirectChildrenOnly)) {
    QCoreApplication::removeTranslator(earlier);
    delete earlier;
  }
  auto* translator = new QTranslator(&app);
  // Without this name the next call could not find and remove the translator.
  translator->setObjectName(name);
  const QString file = language == Language::German ? QStringLiteral(":/i18n/zerdak_de.qm")
                                                    : QStringLiteral(":/i18n/zerdak_en.qm");
  // The earlier translator is already gone, so a failed load leaves the source texts showing.
  if (!translator->load(file)) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

const char* MissingTranslationNotice(Language language) {
  return language == Language::German
             ? "the German translation of the verdicts and warnings is missing; they are "
               "given in English."
             : "the English translation is missing; the windows speak German.";
}
