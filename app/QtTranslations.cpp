#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QTranslator>

namespace
{
// The catalogs the program shows texts of: the widgets' and the web views' menus.
const char* const catalogs[] = {"qtbase", "qtwebengine"};

// The translators are the application's children, so none outlives it.
QList<QPointer<QTranslator>>& installed()
{
    static QList<QPointer<QTranslator>> translators;
    return translators;
}

void removeInstalled()
{
    for (const QPointer<QTranslator>& translator : std::as_const(installed()))
        delete translator.data(); // a translator removes itself from the application
    installed().clear();
}

// The language of the file QTranslator took, "qtbase_ru.qm" giving "ru".
QString languageOf(const QTranslator& translator)
{
    const QString name = QFileInfo(translator.filePath()).completeBaseName();
    return name.mid(name.indexOf(QLatin1Char('_')) + 1);
}

// Installs the catalogs for the locale; the language taken from qtbase, or an empty text.
QString installFor(const QLocale& locale, const QString& folder)
{
    QString language;
    for (const char* catalog : catalogs) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(locale, QString::fromLatin1(catalog), QStringLiteral("_"), folder)) {
            delete translator;
            continue;
        }
        if (language.isEmpty())
            language = languageOf(*translator);
        QCoreApplication::installTranslator(translator);
        installed().append(translator);
    }
    return language;
}
} // namespace

namespace QtTranslations
{
QString install(const QLocale& locale)
{
    removeInstalled();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The program's locale follows the texts, so that what Qt writes by a locale (the file dialog's sizes
    // and days) is in the language of its words.
    QString language = installFor(locale, folder);
    if (!language.isEmpty()) {
        QLocale::setDefault(locale);
        return language;
    }
    removeInstalled();
    const QLocale russian(QLocale::Russian, QLocale::Belarus);
    QLocale::setDefault(russian);
    return installFor(russian, folder);
}
} // namespace QtTranslations
