#pragma once

#include <QLocale>
#include <QString>

// Qt's own texts (standard buttons, the file and print dialogs, the text fields' menus, the web views'
// menus) in the user's language rather than in English, from the translations Qt installs in its own
// folder (the Debian package qt6-translations-l10n).
namespace QtTranslations
{
// Installs Qt's translations for the locale's first language that Qt has them for, in place of any this
// function installed before. Where Qt has none of the locale's languages (Belarusian, or a bare "C"
// locale), the program's own Russian is taken, so that a Russian window never gets English buttons.
// The program's default locale (QLocale()) becomes the one whose texts are installed, so that the file
// dialog's sizes and days read in the same language as its words.
// Returns the language installed, "ru" for instance, or an empty text when there was none to install.
QString install(const QLocale& locale = QLocale::system());
} // namespace QtTranslations
