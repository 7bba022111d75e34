/*
 * Writes small ini files, reads them back through QSettings and checks what
 * StoredSettings::applied() lays over Settings::defaults(). The threshold tests cover a missing
 * file, good values and bad ones, and checkedBy() covers the name under several spellings. The
 * tests share one temporary folder, and their order matters for the file name none.ini.
 */
#include "app/StoredSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The dossier's thresholds as the settings file gives them, over the defaults.
class StoredSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultsWithoutAFile();
    void valuesOverTheDefaults();
    void badValuesKeepTheDefaults();
    void checkedBy_data();
    void checkedBy();

private:
    // Removed with its files when the test object is destroyed. The test functions share it, so a
    // file written by one is still there for the next.
    QTemporaryDir m_folder;
};

void StoredSettingsTest::defaultsWithoutAFile()
{
    // Needs a path where no file exists yet. The row "none" of checkedBy() later writes this same
    // none.ini with oldYears=5, so this test has to run before it, as the order of the slots
    // gives.
    const QSettings stored(m_folder.filePath(QStringLiteral("none.ini")), QSettings::IniFormat);
    const DossierThresholds thresholds = StoredSettings::applied(Settings::defaults(), stored).dossierThresholds;
    QCOMPARE(thresholds.youngMonths, 12);
    QCOMPARE(thresholds.changesCount, 2);
    QCOMPARE(thresholds.changesMonths, 12);
    QCOMPARE(thresholds.oldYears, 10);
    QCOMPARE(thresholds.barredYears, 3);
}

void StoredSettingsTest::valuesOverTheDefaults()
{
    const QString path = m_folder.filePath(QStringLiteral("set.ini"));
    {
        QSettings file(path, QSettings::IniFormat);
        // The five values differ from each other and from the defaults, so a key that is ignored
        // or read into another field shows up.
        file.setValue(QStringLiteral("dossier/youngMonths"), 24);
        file.setValue(QStringLiteral("dossier/changesCount"), 3);
        file.setValue(QStringLiteral("dossier/changesMonths"), 6);
        file.setValue(QStringLiteral("dossier/oldYears"), 15);
        file.setValue(QStringLiteral("dossier/barredYears"), 5);
    }
    // The writer above is already destroyed here, and its destructor has written the pending
    // values to the file.
    const Settings settings = StoredSettings::applied(Settings::defaults(), QSettings(path, QSettings::IniFormat));
    QCOMPARE(settings.dossierThresholds.youngMonths, 24);
    QCOMPARE(settings.dossierThresholds.changesCount, 3);
    QCOMPARE(settings.dossierThresholds.changesMonths, 6);
    QCOMPARE(settings.dossierThresholds.oldYears, 15);
    QCOMPARE(settings.dossierThresholds.barredYears, 5);
    // Nothing else comes from the file.
    QCOMPARE(settings.stateRegisterBase, Settings::defaults().stateRegisterBase);
}

void StoredSettingsTest::badValuesKeepTheDefaults()
{
    const QString path = m_folder.filePath(QStringLiteral("bad.ini"));
    {
        QSettings file(path, QSettings::IniFormat);
        // One bad value for each key: a word, zero, a negative number, one far too large, and zero
        // again.
        file.setValue(QStringLiteral("dossier/youngMonths"), QStringLiteral("год"));
        file.setValue(QStringLiteral("dossier/changesCount"), 0);
        file.setValue(QStringLiteral("dossier/changesMonths"), -3);
        file.setValue(QStringLiteral("dossier/oldYears"), 1000);
        file.setValue(QStringLiteral("dossier/barredYears"), 0);
    }
    const DossierThresholds thresholds =
        StoredSettings::applied(Settings::defaults(), QSettings(path, QSettings::IniFormat)).dossierThresholds;
    QCOMPARE(thresholds.youngMonths, 12);
    QCOMPARE(thresholds.changesCount, 2);
    QCOMPARE(thresholds.changesMonths, 12);
    // 1000 is dropped and not cut down to some upper limit: the result is the default 10.
    QCOMPARE(thresholds.oldYears, 10);
    QCOMPARE(thresholds.barredYears, 3);
}

void StoredSettingsTest::checkedBy_data()
{
    // The file is given as raw bytes and not written through QSettings, which would add its own
    // quoting and escapes.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");
    QTest::newRow("none") << QByteArray("[dossier]\noldYears=5\n") << QString();
    // Blanks at both ends go, and the three between the words become one.
    QTest::newRow("a name") << QByteArray("[report]\ncheckedBy=  Иванова   А. П. \n")
                            << QStringLiteral("Иванова А. П.");
    // The quotes belong to the ini syntax and are not part of the name.
    QTest::newRow("quoted") << QByteArray("[report]\ncheckedBy=\"Петров П. П.\"\n") << QStringLiteral("Петров П. П.");
    // An unquoted comma makes a list of the value in an ini file; the name keeps it as written.
    QTest::newRow("with a comma") << QByteArray("[report]\ncheckedBy=Сидорова С. С., главный бухгалтер\n")
                                  << QStringLiteral("Сидорова С. С., главный бухгалтер");
}

// The name on the report's signature line, as the user writes it into the settings file.
void StoredSettingsTest::checkedBy()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    // The row's tag makes the file name, as in "a name.ini", so no row reads another's text.
    const QString path = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".ini"));
    {
        // The inner scope closes the file, and so flushes it, before QSettings opens the path.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    const Settings settings = StoredSettings::applied(Settings::defaults(), QSettings(path, QSettings::IniFormat));
    QCOMPARE(settings.reportCheckedBy, name);
}

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(StoredSettingsTest)
#include "tst_storedsettings.moc"
