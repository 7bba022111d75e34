// The PostgreSQL password of a shared watch list: in a real keychain (a Secret Service on a session bus
// of the test's own), moved out of the settings file where an earlier version wrote it, and into
// PostgreSQL's password file where no keychain answers.
#include "platform/secrets/SecretStore.h"
#include "storage/PgPassFile.h"
#include "storage/StoreLocations.h"
#include "storage/StorePassword.h"
#include "watchstore/MailDigest.h"
#include "watchstore/MailSettings.h"
#include "watchstore/WatchStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>

#include <signal.h>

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
// A PostgreSQL server that only asks for the password in plain text, on a thread of its own (the client
// library connects while the test's thread waits): enough for a client that has none to give up.
class PasswordAskingServer
{
public:
    PasswordAskingServer()
        : m_thread(QThread::create([this] { serve(); }))
    {
        m_thread->start();
        m_ready.acquire();
    }
    ~PasswordAskingServer()
    {
        m_stop = true;
        m_thread->wait();
    }
    quint16 port() const { return m_port; }

private:
    void serve()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        m_port = server.serverPort();
        m_ready.release();
        while (!m_stop) {
            if (server.waitForNewConnection(50))
                answer(*std::unique_ptr<QTcpSocket>(server.nextPendingConnection()));
        }
    }

    // A packet of the start-up, before any message type: its length first, itself counted.
    static QByteArray packet(QTcpSocket& socket)
    {
        while (socket.bytesAvailable() < 4) {
            if (!socket.waitForReadyRead(5000))
                return {};
        }
        const auto length = qint64(qFromBigEndian<quint32>(socket.peek(4).constData()));
        while (socket.bytesAvailable() < length) {
            if (!socket.waitForReadyRead(5000))
                return {};
        }
        return socket.read(length);
    }

    static void answer(QTcpSocket& socket)
    {
        constexpr quint32 SslRequest = 80877103;
        constexpr quint32 GssRequest = 80877104;
        for (;;) {
            const QByteArray asked = packet(socket);
            if (asked.size() < 8)
                return;
            const quint32 code = qFromBigEndian<quint32>(asked.constData() + 4);
            if (code != SslRequest && code != GssRequest)
                break;
            socket.write("N"); // no encryption offered
            socket.waitForBytesWritten(5000);
        }
        const char askPassword[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
        socket.write(askPassword, sizeof askPassword);
        socket.waitForBytesWritten(5000);
        socket.waitForDisconnected(5000);
    }

    std::unique_ptr<QThread> m_thread;
    QSemaphore m_ready;
    std::atomic<bool> m_stop = false;
    quint16 m_port = 0;
};

// The process that owns the Secret Service's name on the test's session bus.
qint64 keychainProcess()
{
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
                                          QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
                                          QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
                                          QStringLiteral("org.freedesktop.secrets")});
    if (!gdbus.waitForFinished(10000))
        return 0;
    const QRegularExpressionMatch pid =
        QRegularExpression(QStringLiteral("uint32 (\\d+)")).match(QString::fromUtf8(gdbus.readAllStandardOutput()));
    return pid.hasMatch() ? pid.captured(1).toLongLong() : 0;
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
    void keychainThatDoesNotAnswerIsGivenUp();
    // Without one (the session bus address points nowhere).
    void withoutKeychainThePasswordFileTakesIt();
    void passwordFileLinesAreReplacedAndEscaped();
    void failedReadIsNoEmptyPassword();
    void serverAskingForAPasswordNamesTheKeychain();
    void digestNamesTheKeychain();
    void poolJobReadsTheKeychainAtExit();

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
    // None kept is no failure.
    QString failure = QStringLiteral("-");
    QCOMPARE(StorePassword::find(teamDatabase(), &failure), QString());
    QCOMPARE(failure, QString());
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

// A keychain that takes the call and never answers (locked, its prompt unanswered; here its process
// stopped): the call ends with the reason well before the session bus's own time-out of 25 s.
void StorePasswordTest::keychainThatDoesNotAnswerIsGivenUp()
{
    QCOMPARE(StorePassword::keep(teamDatabase(), QStringLiteral("pw")), QString());
    const qint64 pid = keychainProcess();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    QElapsedTimer waited;
    waited.start();
    QString failure;
    const QString found = StorePassword::find(teamDatabase(), &failure);
    const qint64 elapsed = waited.elapsed();
    // A keychain that only waits for its unlock is no missing keychain: the password does not go to a file.
    const QString kept = StorePassword::keep(teamDatabase(), QStringLiteral("новый пароль"));
    ::kill(pid_t(pid), SIGCONT);
    QCOMPARE(found, QString());
    QVERIFY2(failure.contains(QStringLiteral("нет ответа за 5 с")), qPrintable(failure));
    QVERIFY2(elapsed < 15000, qPrintable(QString::number(elapsed)));
    QVERIFY2(kept.contains(QStringLiteral("не ответило")), qPrintable(kept));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("pgpass"))));
}

// Where no keychain answers, a read fails; it is not taken for "no password kept".
void StorePasswordTest::failedReadIsNoEmptyPassword()
{
    QString failure;
    QCOMPARE(StorePassword::find(teamDatabase(), &failure), QString());
    QVERIFY(!failure.isEmpty());
    MailSettings mail;
    mail.server = QStringLiteral("smtp.example.by");
    mail.user = QStringLiteral("buh");
    QString mailFailure;
    QCOMPARE(mail.findPassword(&mailFailure), QString());
    QVERIFY(!mailFailure.isEmpty());
}

// A digest whose login cannot be read is not sent with an empty password, which the mail server would
// refuse as a wrong one: the keychain's failure is what the user is told.
void StorePasswordTest::digestNamesTheKeychain()
{
    QSettings file(m_dir->filePath(QStringLiteral("vectris.ini")), QSettings::IniFormat);
    MailSettings mail;
    mail.server = QStringLiteral("127.0.0.1");
    mail.port = 1; // nothing listens: a sending attempt would be told as the server's failure
    mail.sender = QStringLiteral("vectris@example.by");
    mail.recipients = {QStringLiteral("buh@example.by")};
    mail.user = QStringLiteral("buh");
    mail.save(file);
    PartnerChange change;
    change.number = QStringLiteral("190000001");
    change.change.after = QStringLiteral("ликвидация");
    const QString failure = MailDigest::send(file, {change}, QDate(2026, 12, 17));
    QVERIFY2(failure.contains(QStringLiteral("хранилище паролей недоступно")), qPrintable(failure));
}

// A monitor started before the user logged in reads no password: the server's refusal is told with the
// keychain's failure, not as a wrong password.
void StorePasswordTest::serverAskingForAPasswordNamesTheKeychain()
{
    PasswordAskingServer server;
    StoreLocation location = teamDatabase();
    location.host = QStringLiteral("127.0.0.1");
    location.port = server.port();
    QString told;
    try {
        WatchStore::open(location, nullptr);
    } catch (const std::exception& error) {
        told = QString::fromUtf8(error.what());
    }
    QVERIFY2(told.contains(QStringLiteral("хранилище паролей недоступно")), qPrintable(told));
}

// The digest's mail leaves on a thread of the pool and may read its password as the program ends: the
// keychain's thread stays until the pool is done, and a read after it has gone fails rather than crashes.
void StorePasswordTest::poolJobReadsTheKeychainAtExit()
{
    QProcess child;
    child.start(QStringLiteral(VECTRIS_KEYCHAIN_AT_EXIT), {});
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, qPrintable(output + QString::fromUtf8(child.readAllStandardError())));
    QCOMPARE(output, QStringLiteral("pool: read failed\nafter the application: read failed\n"));
}

QTEST_GUILESS_MAIN(StorePasswordTest)
#include "tst_storepassword.moc"
