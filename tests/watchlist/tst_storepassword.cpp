// The PostgreSQL password of a shared watch list: in a real keychain (a Secret Service on a session bus
// of the test's own), moved out of the settings file where an earlier version wrote it, and into
// PostgreSQL's password file where no keychain answers.
#include "platform/secrets/SecretStore.h"
#include "storage/PgPassFile.h"
#include "storage/StoreLocations.h"
#include "storage/StorePassword.h"

#include <QFile>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <array>
#include <memory>

namespace
{
StoreLocation teamDatabase()
{
    StoreLocation location;
    location.kind = StoreLocation::Kind::Postgres;
    location.host = QStringLiteral("db.example.by");
    location.port = 5433;
    location.user = QStringLiteral("buh");
    location.database = QStringLiteral("partners");
    return location;
}

QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class StorePasswordTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // With a keychain (run-with-keychain.sh).
    void keychainKeepsWhatItIsGiven();
    void passwordInTheSettingsFileMovesToTheKeychain();
    void emptyPasswordForgetsTheKeychainEntry();
    void twoThreadsReadAtOnce();
    // Without one (the session bus address points nowhere).
    void withoutKeychainThePasswordFileTakesIt();
    void passwordFileLinesAreReplacedAndEscaped();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void StorePasswordTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("PGPASSFILE", m_dir->filePath(QStringLiteral("pgpass")).toLocal8Bit());
}

void StorePasswordTest::keychainKeepsWhatItIsGiven()
{
    const QString key = QStringLiteral("test entry");
    const SecretStore::Result written =
        SecretStore::write(QStringLiteral("VectrisTest"), key, QStringLiteral("s3cr:et"));
    QVERIFY2(written.done(), qPrintable(written.error));
    const SecretStore::Result read = SecretStore::read(QStringLiteral("VectrisTest"), key);
    QVERIFY2(read.done(), qPrintable(read.error));
    QCOMPARE(read.text, QStringLiteral("s3cr:et"));
    QVERIFY(SecretStore::remove(QStringLiteral("VectrisTest"), key).done());
    QCOMPARE(SecretStore::read(QStringLiteral("VectrisTest"), key).status, SecretStore::Result::Status::NotFound);
}

void StorePasswordTest::passwordInTheSettingsFileMovesToTheKeychain()
{
    const QString settingsPath = m_dir->filePath(QStringLiteral("vectris.ini"));
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        StoreLocations::save(settings, teamDatabase());
        // As an earlier version left it.
        settings.setValue(QStringLiteral("watchList/password"), QStringLiteral("старый пароль"));
    }
    QSettings settings(settingsPath, QSettings::IniFormat);
    QCOMPARE(StorePassword::moveOutOf(settings), QString());

    QVERIFY(!fileText(settingsPath).contains(QStringLiteral("password")));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("pgpass"))));
    QCOMPARE(StorePassword::find(StoreLocations::load(settings)), QStringLiteral("старый пароль"));
    // Done once: nothing is left to move.
    QCOMPARE(StorePassword::moveOutOf(settings), QString());
    QCOMPARE(StorePassword::find(teamDatabase()), QStringLiteral("старый пароль"));
}

void StorePasswordTest::emptyPasswordForgetsTheKeychainEntry()
{
    QCOMPARE(StorePassword::keep(teamDatabase(), QStringLiteral("pw")), QString());
    QCOMPARE(StorePassword::find(teamDatabase()), QStringLiteral("pw"));
    QCOMPARE(StorePassword::keep(teamDatabase(), QString()), QString());
    QCOMPARE(StorePassword::find(teamDatabase()), QString());
}

// The watch list's store and the copy of the register of barred suppliers each read the password on a
// thread of their own, at any moment: the keychain takes their lookups one after the other.
void StorePasswordTest::twoThreadsReadAtOnce()
{
    QCOMPARE(StorePassword::keep(teamDatabase(), QStringLiteral("общий")), QString());
    constexpr int Threads = 4;
    constexpr int Reads = 15;
    std::array<QStringList, Threads> read;
    std::array<std::unique_ptr<QThread>, Threads> threads;
    QSemaphore ready;
    QSemaphore go;
    for (int i = 0; i < Threads; ++i) {
        threads[i].reset(QThread::create([&, i] {
            ready.release();
            go.acquire();
            for (int n = 0; n < Reads; ++n)
                read[i].append(StorePassword::find(teamDatabase()));
        }));
        threads[i]->start();
    }
    ready.acquire(Threads);
    go.release(Threads);
    // The main thread's event loop runs meanwhile, as the program's does: the keychain's library answers
    // through it.
    QVERIFY(QTest::qWaitFor(
        [&] { return std::all_of(threads.cbegin(), threads.cend(), [](const auto& t) { return t->isFinished(); }); },
        120000));
    for (const QStringList& passwords : read)
        QCOMPARE(passwords, QStringList(Reads, QStringLiteral("общий")));
}

void StorePasswordTest::withoutKeychainThePasswordFileTakesIt()
{
    const QString told = StorePassword::keep(teamDatabase(), QStringLiteral("pw:1"));
    QVERIFY2(told.startsWith(QStringLiteral("Системное хранилище паролей недоступно")), qPrintable(told));
    const QString pgpass = m_dir->filePath(QStringLiteral("pgpass"));
    QVERIFY(told.contains(pgpass));
    QCOMPARE(fileText(pgpass), QStringLiteral("db.example.by:5433:partners:buh:pw\\:1\n"));
    QCOMPARE(QFile::permissions(pgpass) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    QCOMPARE(StorePassword::find(teamDatabase()), QString());
}

void StorePasswordTest::passwordFileLinesAreReplacedAndEscaped()
{
    const QString pgpass = m_dir->filePath(QStringLiteral("pgpass"));
    {
        QFile file(pgpass);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("other:5432:*:postgres:keep\ndb.example.by:5433:partners:buh:old\n");
    }
    PgPassFile::store(pgpass, QStringLiteral("db.example.by"), 5433, QStringLiteral("partners"), QStringLiteral("buh"),
                      QStringLiteral("new\\pw"));
    PgPassFile::store(pgpass, QStringLiteral("db.example.by"), 5433, QStringLiteral("a:b"), QStringLiteral("buh"),
                      QStringLiteral("x"));
    QCOMPARE(fileText(pgpass), QStringLiteral("other:5432:*:postgres:keep\n"
                                              "db.example.by:5433:partners:buh:new\\\\pw\n"
                                              "db.example.by:5433:a\\:b:buh:x\n"));
}

QTEST_GUILESS_MAIN(StorePasswordTest)
#include "tst_storepassword.moc"
