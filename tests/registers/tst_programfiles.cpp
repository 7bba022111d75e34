#include "registers/ProgramFiles.h"
#include "storage/SqliteFile.h"
#include "storage/StorePassword.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace
{
QString textOf(const QString& relative)
{
    QFile file(QStringLiteral(VECTRIS_SOURCE_DIR "/") + relative);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

// Where the program keeps its files follows from its own names, whichever program asks: the window, the
// monitor and a test find the same ones, and the packaging and the guide name them.
class ProgramFilesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    QString underHome(const QString& path) const
    {
        return QStringLiteral("~/") + QDir(m_home.path()).relativeFilePath(path);
    }

private slots:
    // A new user's home, with no folder named: the defaults of the system decide. Before QSettings is
    // first used, which reads the environment once.
    void initTestCase()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }

    void sameWhateverTheProgramsName_data()
    {
        QTest::addColumn<QString>("organisation");
        QTest::addColumn<QString>("program");
        QTest::newRow("the window") << QString() << QStringLiteral("Vectris");
        QTest::newRow("the monitor") << QString() << QStringLiteral("vectris-monitor");
        QTest::newRow("a test") << QString() << QStringLiteral("tst_programfiles");
        QTest::newRow("with an organisation") << QStringLiteral("Someone") << QStringLiteral("vectris-monitor");
    }

    void sameWhateverTheProgramsName()
    {
        QFETCH(QString, organisation);
        QFETCH(QString, program);
        const QString organisationBefore = QCoreApplication::organizationName();
        const QString programBefore = QCoreApplication::applicationName();
        QCoreApplication::setOrganizationName(organisation);
        QCoreApplication::setApplicationName(program);
        const QString data = m_home.filePath(QStringLiteral(".local/share/Vectris"));
        QCOMPARE(ProgramFiles::dataFolder(), data);
        QCOMPARE(ProgramFiles::databaseFile(), data + QStringLiteral("/watch-list.sqlite"));
        QCOMPARE(SqliteFile::defaultPath(), ProgramFiles::databaseFile());
        QCOMPARE(ProgramFiles::passLockFile(ProgramFiles::databaseFile()),
                 data + QStringLiteral("/watch-list.sqlite.pass.lock"));
        QCOMPARE(ProgramFiles::monitorRecordFile(), data + QStringLiteral("/monitor-last-run.json"));
        QCOMPARE(ProgramFiles::formerMonitorDatabaseFile(),
                 m_home.filePath(QStringLiteral(".local/share/vectris-monitor/watch-list.sqlite")));
        QCOMPARE(ProgramFiles::settingsFile(), m_home.filePath(QStringLiteral(".config/Vectris/vectris.ini")));
        QCOMPARE(ProgramFiles::keychainService(), QStringLiteral("Vectris"));
        QCOMPARE(StorePassword::keychainService(), ProgramFiles::keychainService());
        QCoreApplication::setOrganizationName(organisationBefore);
        QCoreApplication::setApplicationName(programBefore);
    }

    // Qt's test mode keeps a test's files out of the user's folders, and the program's names under it.
    void testModeKeepsTheNames()
    {
        QStandardPaths::setTestModeEnabled(true);
        const QString data = ProgramFiles::dataFolder();
        QStandardPaths::setTestModeEnabled(false);
        QVERIFY2(data.endsWith(QStringLiteral("/.qttest/share/Vectris")), qPrintable(data));
    }

    // The guide, the README, the systemd unit and the monitor's help name the files where they are.
    void documentsNameTheSameFiles_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("guide") << QStringLiteral("docs/guide-ru.md");
        QTest::newRow("README") << QStringLiteral("README.md");
        QTest::newRow("systemd unit") << QStringLiteral("packaging/vectris-monitor.service");
        QTest::newRow("monitor's help") << QStringLiteral("monitor/main.cpp");
    }

    void documentsNameTheSameFiles()
    {
        QFETCH(QString, document);
        const QString text = textOf(document);
        QVERIFY(!text.isEmpty());
        for (const QString& path : {ProgramFiles::databaseFile(), ProgramFiles::settingsFile()})
            QVERIFY2(text.contains(underHome(path)), qPrintable(document + QStringLiteral(": ") + underHome(path)));
    }
};

QTEST_GUILESS_MAIN(ProgramFilesTest)
#include "tst_programfiles.moc"
