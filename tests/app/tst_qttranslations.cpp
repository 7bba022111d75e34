/*
 * Checks the language of Qt's own texts after QtTranslations::install() has been given a locale:
 * standard buttons, the list check's message box, and the size and day columns of the open dialog.
 * Each test calls install() first and only then builds the widgets it reads. The modal windows are
 * read by a repeating timer, which finds the active one, copies its texts into local variables and
 * closes it so that the test can go on.
 */
#include "app/QtTranslations.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/widgets/FileChoice.h"
#include "registers/Settings.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

namespace
{
// Qt marks a button's shortcut letter with an ampersand, as in "&Save", and the marked letter
// varies with the translation. Without the marks only the words are compared.
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

bool hasLatinLetter(const QString& text)
{
    // Only the ASCII letters count, so a Cyrillic "С" or "О" is not taken for the Latin letter
    // that looks like it.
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
    void fileDialogSizesAndDays_data();
    void fileDialogSizesAndDays();
};

void QtTranslationsTest::standardButtons_data()
{
    QTest::addColumn<QString>("locale");
    // The code that install() must return, which need not be the locale's own: be_BY expects "ru".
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
    // The rows run in one process, so each call must also take over from the row before: Ukrainian
    // texts have to appear after Russian ones were installed.
    QCOMPARE(QtTranslations::install(QLocale(locale)), language);
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    QStringList shown;
    // The box lays its buttons out in an order that depends on the platform, so each is asked for
    // by its role to match the order of the expected texts.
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
        // Stopped before the box is closed, so no later tick reads it again; the test expects
        // exactly two strings, the title and the text.
        reader.stop();
        seen << box->windowTitle() << box->text();
        box->accept();
    });
    reader.start();
    QVERIFY(!window.checkText(QStringLiteral("только слова")));
    // The reader stops only after it has read a box, so this wait fails if none ever appears.
    QTRY_VERIFY(!reader.isActive());
    // Its button is Qt's own: Qt's Russian keeps "OK" as it is.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0), QStringLiteral("Проверка списка"));
    QVERIFY2(!hasLatinLetter(seen.at(1)), qPrintable(seen.at(1)));
}

void QtTranslationsTest::fileDialogSizesAndDays_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("small"); // a file of 512 bytes
    QTest::addColumn<QString>("day");   // of 18 December 2026 in the file list
    QTest::newRow("C") << "C" << QStringLiteral("512 байты") << QStringLiteral("18.12.2026");
    QTest::newRow("Russian") << "ru_RU" << QStringLiteral("512 байты") << QStringLiteral("18.12.2026");
    QTest::newRow("English") << "en_US" << QStringLiteral("512 bytes") << QStringLiteral("12/18/26");
}

// The open dialog's list writes a file's size and day in the language of its words, whatever the system's
// locale: on a machine without one, Qt's own list would say "bytes" and "18 Dec".
void QtTranslationsTest::fileDialogSizesAndDays()
{
    QFETCH(QString, locale);
    QFETCH(QString, small);
    QFETCH(QString, day);
    QtTranslations::install(QLocale(locale));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("список.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 512 bytes stay below one kilobyte, so the list gives the exact number with the word for
    // bytes, and that word is what differs between the languages.
    file.write(QByteArray(512, 'x'));
    // setFileTime() needs an open file, so it comes before close().
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 18), QTime(10, 30)), QFileDevice::FileModificationTime));
    file.close();
    // The first function supplies the folder that the dialog opens in, and the second ignores what
    // it is given, so nothing is remembered.
    FileChoice::setFolderMemory([&] { return folder.path(); }, [](const QString&) {});

    QString size;
    QString modified;
    QTimer reader;
    reader.setInterval(20);
    connect(&reader, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The object name of the detailed list in Qt's own file dialog. It is null until that
        // dialog is up, and the tick then does nothing.
        auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        if (view == nullptr || view->model() == nullptr)
            return;
        const QAbstractItemModel& model = *view->model();
        // Qt's file model reads a folder in the background, so the row may be missing at first.
        // The timer keeps running until a tick finds it.
        for (int row = 0; row < model.rowCount(view->rootIndex()); ++row) {
            const QModelIndex name = model.index(row, 0, view->rootIndex());
            if (name.data().toString() != QStringLiteral("список.txt"))
                continue;
            // In Qt's file model column 1 holds the size and column 3 the time of the last change.
            size = name.siblingAtColumn(1).data().toString();
            modified = name.siblingAtColumn(3).data().toString();
            reader.stop();
            dialog->reject();
        }
    });
    reader.start();
    // Blocks until the reader rejects the dialog; a choice given up comes back as an empty string.
    QCOMPARE(FileChoice::openFile(nullptr, QStringLiteral("Открыть список"), QStringLiteral("Все файлы (*)")),
             QString());
    QCOMPARE(size, small);
    // Only the start is compared, as the time of day follows the date in this column.
    QVERIFY2(modified.startsWith(day), qPrintable(modified));
    // The function set above holds a reference to the local folder, so it is taken out before that
    // folder is destroyed.
    FileChoice::setFolderMemory({}, {});
}

VECTRIS_TEST_MAIN(QtTranslationsTest)
#include "tst_qttranslations.moc"
