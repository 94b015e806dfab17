// SPDX-License-Identifier: GPL-3.0-or-later
// The language of the windows: German, or English where the user asks for it.
// The terminal and the command line always speak English.
#pragma once

#include <QString>

class QCoreApplication;
class QLocale;

enum class Language { German, English };

// ZERDAK_LANG ("de" or "en", also with a region such as "en_GB") decides when
// set; otherwise English when the locale's language is English, else German.
// An unknown ZERDAK_LANG leaves the choice to the locale and says so in
// `notice`.
Language ChooseLanguage(const QString& zerdakLang, const QLocale& locale, QString* notice);

// Installs the translation for `language` into the application in place of
// the one installed before: for English the windows' texts, for German the
// table of verdicts and warnings (the windows' other texts are written in
// German). False when the translation cannot be loaded.
bool InstallTranslation(QCoreApplication& app, Language language);
// What the terminal says when InstallTranslation failed for `language`.
const char* MissingTranslationNotice(Language language);
