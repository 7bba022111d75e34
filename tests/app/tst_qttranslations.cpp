#include "app/QtTranslations.h"
#include "listcheck/ListCheckWindow.h"
#include "registers/Settings.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace
{
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

bool hasLatinLetter(const QString& text)
{
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}
} // namespace

// Qt's own texts in the language of the user's locale, or in the program's Russian.
class QtTranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void standardButtons_data();
    void standardButtons();
    void listCheckBoxSpeaksRussian();
};

void QtTranslationsTest::standardButtons_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts"); // Save, Cancel, Open
    const QStringList russian{"Сохранить", "Отмена", "Открыть"};
    QTest::newRow("Russian") << "ru_RU"
                             << "ru" << russian;
    QTest::newRow("Russian of Belarus") << "ru_BY"
                                        << "ru" << russian;
    // Qt has no Belarusian texts, and a bare C locale no language at all: the program's own language.
    QTest::newRow("Belarusian") << "be_BY"
                                << "ru" << russian;
    QTest::newRow("C") << "C"
                       << "ru" << russian;
    QTest::newRow("Ukrainian") << "uk_UA"
                               << "uk" << QStringList{"Зберегти", "Скасувати", "Відкрити"};
    QTest::newRow("English") << "en_US"
                             << "en" << QStringList{"Save", "Cancel", "Open"};
}

void QtTranslationsTest::standardButtons()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    QCOMPARE(QtTranslations::install(QLocale(locale)), language);
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    QStringList shown;
    for (const QDialogButtonBox::StandardButton which :
         {QDialogButtonBox::Save, QDialogButtonBox::Cancel, QDialogButtonBox::Open})
        shown << withoutMnemonic(box.button(which)->text());
    QCOMPARE(shown, texts);
}

void QtTranslationsTest::listCheckBoxSpeaksRussian()
{
    QtTranslations::install(QLocale(QLocale::Russian, QLocale::Belarus));
    ListCheckWindow window(Settings::defaults());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList seen;
    QTimer reader;
    reader.setInterval(20);
    connect(&reader, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        reader.stop();
        seen << box->windowTitle() << box->text();
        box->accept();
    });
    reader.start();
    QVERIFY(!window.checkText(QStringLiteral("только слова")));
    QTRY_VERIFY(!reader.isActive());
    // Its button is Qt's own: Qt's Russian keeps "OK" as it is.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0), QStringLiteral("Проверка списка"));
    QVERIFY2(!hasLatinLetter(seen.at(1)), qPrintable(seen.at(1)));
}

VECTRIS_TEST_MAIN(QtTranslationsTest)
#include "tst_qttranslations.moc"
