// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/Language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

// Picks German or English from a setting or the locale, and loads the English catalogue over texts
// written in German. The choice comes first, since its result tells InstallTranslation whether
// there is anything to load.
Language ChooseLanguage(const QString& zerdakLang, const QLocale& locale, QString* notice) {
  const QString chosen = zerdakLang.trimmed().toLower();
  if (chosen == QLatin1String("de") || chosen.startsWith(QLatin1String("de_"))) {
    return Language::German;
  }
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
  // German needs no catalogue here, so this counts as success.
  if (language == Language::German) return true;
  // The application owns the translator, which must outlive this call to keep answering look-ups.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral(":/i18n/zerdak_en.qm"))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
