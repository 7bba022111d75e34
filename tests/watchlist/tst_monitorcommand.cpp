/*
 * Runs the vectris-monitor program as a child process and judges it by its exit code, standard
 * output and standard error. initTestCase() puts register and journal answers on a loopback server
 * shared by the whole run; init() then gives a test an empty list, writes the settings file that
 * leads the child to it and clears the recorded requests. A typical test adds numbers with run(),
 * opens the WatchStore itself to seed or inspect checks, runs a command and compares text, JSON
 * lines and request counts. Global rows repeat the tests on SQLite and PostgreSQL, and tests that
 * suit one store skip themselves on the other.
 */
#include "registers/MinskDay.h"
#include "registers/ProgramFiles.h"
#include "registers/SettingsFile.h"
#include "registers/TaxpayerNumber.h"
#include "storage/StoreLocations.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/JournalAnswers.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/SmtpLoopbackServer.h"
#include "tests/support/TestPki.h"
#include "watchstore/MailSettings.h"
#include "watchstore/WatchCalls.h"
#include "watchstore/WatchList.h"
#include "watchstore/WatchStore.h"
#include "WatchTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <iterator>
#include <utility>

namespace
{
using Kind = EntityAnswers::Kind;
// The journal answer does not name this number, so once it has a stored check an ordinary pass
// counts it as watched and does not check it in full.
const QString Legal = QStringLiteral("192500022");
// The one number the journal answer names. Tests that first store an Active check for it expect
// the next pass to report a stop and exit with 1.
const QString Winding = QStringLiteral("192500035");
// Takes the number from the same facts that EntityAnswers installs for a sole trader, so the
// number added to the list and the number the server answers for cannot drift apart.
QString trader()
{
    return EntityAnswers::facts({Kind::SoleTrader}).number;
}

// What one finished command left behind. A code of -1 stands for a run with no exit code of its
// own: it did not start, did not finish in time, or crashed, so a comparison with 0, 1 or 2 fails
// for it.
struct Run
{
    int code = -1;
    QString out;
    QString err;
};

// Numbers with a valid check digit, from `first` on.
QStringList validNumbers(int count, qint64 first = 10000000)
{
    // Takes at most one number from a stem: the digits 0 to 9 are tried in turn and the first
    // valid one ends the inner loop. A stem that no digit fits is passed over, so the result has
    // exactly `count` numbers but their stems may have gaps. From the default stem of eight digits
    // the numbers have nine.
    QStringList numbers;
    for (qint64 stem = first; numbers.size() < count; ++stem) {
        for (int digit = 0; digit <= 9; ++digit) {
            const QString number = QString::number(stem) + QString::number(digit);
            if (TaxpayerNumber::hasValidCheckDigit(number)) {
                numbers.append(number);
                break;
            }
        }
    }
    return numbers;
}

// Reads the --json output, one object to a line. A line that is not a JSON object becomes an empty
// object and still counts, so stray text on standard output shows up in the size checks of the
// tests.
QList<QJsonObject> jsonLines(const QString& out)
{
    QList<QJsonObject> lines;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines.append(QJsonDocument::fromJson(line.toUtf8()).object());
    return lines;
}

// Looks at the last line alone, because the summary has to close the output. Empty output, or a
// last line of another kind, gives an empty object, which the callers' comparisons then reject.
QJsonObject summaryOf(const QString& out)
{
    const QList<QJsonObject> lines = jsonLines(out);
    return lines.isEmpty() ? QJsonObject() : lines.last()[QStringLiteral("summary")].toObject();
}

// The day by the Minsk calendar and not by the machine's time zone. Near midnight the two can
// differ, and the expected journal days are counted from this one.
QDate minskToday()
{
    return MinskDay::ofUtcMsecs(QDateTime::currentMSecsSinceEpoch());
}

// The form of a day in the monitor's printed text; the JSON fields are compared with the ISO form
// instead.
QString dayText(const QDate& day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

// A home of a new user for this process, for as long as it lives: HOME is the folder, and neither the
// XDG folders nor a settings file are named, so that the program's own defaults decide every path.
class FreshHome
{
public:
    explicit FreshHome(const QString& home)
        : m_home(home)
    {
        // The old values are saved before the first change, in the order of `names`, which the
        // destructor relies on to put them back by index.
        for (const char* name : names)
            m_saved.append(qgetenv(name));
        qputenv("HOME", home.toUtf8());
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        // QSettings reads the environment once per process; it is told the new user's folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home + QStringLiteral("/.config"));
    }
    // Puts the environment back before the QSettings path, since QDir::homePath() reads HOME and
    // must find the original one. Index 2 is XDG_CONFIG_HOME: if it held a folder, user settings
    // go back there, otherwise to .config in the home folder.
    ~FreshHome()
    {
        for (int i = 0; i < int(std::size(names)); ++i)
            qputenv(names[i], m_saved[i]);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromLocal8Bit(m_saved[2]).isEmpty() ? QDir::homePath() + QStringLiteral("/.config")
                                                                        : QString::fromLocal8Bit(m_saved[2]));
    }

    // The environment of a program that the system's timer starts for the user: HOME and no more.
    QProcessEnvironment environment(const QString& registers) const
    {
        // Starts from the whole environment of this process, so the variables a child needs to
        // load and run stay, and then takes out the folders that would override the defaults under
        // HOME. `registers` is the base address the monitor calls in place of the real registers.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.insert(QStringLiteral("HOME"), m_home);
        environment.insert(QStringLiteral("VECTRIS_MONITOR_BASE"), registers);
        return environment;
    }

private:
    // The order matters: m_saved runs parallel to it, and the destructor reads the saved
    // XDG_CONFIG_HOME by its position.
    static constexpr const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    QString m_home;
    QList<QByteArray> m_saved;
};
} // namespace

// vectris-monitor as a separate process, against loopback registers and a real store where the settings
// file points.
class MonitorCommandTest : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole test object, holding the settings file, the SQLite lists and the
    // exported files. What one test writes is still there for the next, so init() rewrites the
    // settings and picks a new list name.
    QTemporaryDir m_home;
    // The list of the current test, set by init(). Tests that open the store themselves use it to
    // reach the same list as the child process.
    StoreLocation m_location;
    // Its answers stay from initTestCase() on, while the record of requests is cleared before each
    // test and again inside some of them, so that a count covers a single pass.
    LoopbackServer m_server;
    // Grows by one for each test on SQLite, so that no test finds the numbers of an earlier one:
    // list-1.sqlite, list-2.sqlite and so on.
    int m_serial = 0;

    // The child finds its settings through XDG_CONFIG_HOME, which must be the folder above the
    // Vectris/vectris.ini that writeSettings() fills. HOME is left as it is; tests of the default
    // paths use FreshHome::environment() instead.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("VECTRIS_MONITOR_BASE"), m_server.baseUrl());
        return environment;
    }

    // Starts the monitor and returns at once, for the test that has to act on it while it runs.
    // The caller owns the process and must wait for it; run() is for commands that are left to
    // finish.
    void start(QProcess& process, const QStringList& arguments) const
    {
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(VECTRIS_MONITOR), arguments);
    }

    // The usual case, with the shared settings file and the loopback registers. The other overload
    // serves tests that need a new user's home or registers that do not answer.
    Run run(const QStringList& arguments) const { return run(arguments, environment()); }

    Run run(const QStringList& arguments, const QProcessEnvironment& environment) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VECTRIS_MONITOR), arguments);
        Run result;
        // Waiting blocks this thread without running its event loop, so the loopback servers must
        // be able to answer without it. On a failed start or after 60 seconds the result keeps its
        // code of -1 and empty texts, and the destructor of QProcess ends a child that still runs.
        if (!process.waitForFinished(60000))
            return result;
        // A crashed process also has an exitCode(), but a meaningless one, so it counts only after
        // a normal exit. The output is read either way and can show how far a crashed run came.
        result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // The settings file the window and the monitor share, pointing at the location.
    void writeSettings(const StoreLocation& location, int fullCheckDays = 30)
    {
        QSettings settings(m_home.filePath(QStringLiteral("config/Vectris/vectris.ini")), QSettings::IniFormat);
        // Empties the whole file, not just the group below. Without it the mail group of a digest
        // test or the TLS keys of another would reach the tests that follow.
        settings.clear();
        settings.beginGroup(QStringLiteral("watchList"));
        if (location.kind == StoreLocation::Kind::Postgres) {
            settings.setValue(QStringLiteral("kind"), QStringLiteral("postgres"));
            settings.setValue(QStringLiteral("host"), location.host);
            settings.setValue(QStringLiteral("port"), location.port);
            settings.setValue(QStringLiteral("user"), location.user);
            settings.setValue(QStringLiteral("password"), location.password);
            settings.setValue(QStringLiteral("database"), location.database);
            const QList<std::pair<QString, QString>> tls = {{QStringLiteral("sslmode"), location.sslMode},
                                                            {QStringLiteral("sslrootcert"), location.sslRootCert},
                                                            {QStringLiteral("sslcert"), location.sslCert},
                                                            {QStringLiteral("sslkey"), location.sslKey}};
            // A TLS value that is not set is left out of the file altogether, so the monitor sees
            // a missing key and not an empty one.
            for (const auto& [key, value] : tls) {
                if (!value.isEmpty())
                    settings.setValue(key, value);
            }
        } else {
            settings.setValue(QStringLiteral("kind"), QStringLiteral("sqlite"));
            settings.setValue(QStringLiteral("file"), location.sqliteFile);
        }
        settings.endGroup();
        // Written after endGroup(), so it lands in a group of its own and not under watchList.
        settings.setValue(QStringLiteral("monitor/fullCheckDays"), fullCheckDays);
        // Puts the values on disk before the method returns, because the reader is another process
        // that is started right afterwards.
        settings.sync();
    }

    // Relies on a default StoreLocation being of the Sqlite kind, as init() sets no kind for that
    // row.
    bool onSqlite() const { return m_location.kind == StoreLocation::Kind::Sqlite; }

private slots:
    // Global data: Qt Test runs the test functions once for each of these rows, and a function
    // with rows of its own once for each pair. The digest test, with three rows, so runs up to six
    // times.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgres") << true;
    }

    // Runs once, before the first test. The answers it installs are needed by every pass in the
    // tests; init() clears the recorded requests and leaves the answers alone.
    void initTestCase()
    {
        for (const Kind kind : {Kind::LegalEntity, Kind::InLiquidation, Kind::SoleTrader})
            EntityAnswers::install(m_server, {kind});
        // The journal of the last whole day, which a pass made now is for, names the entity in liquidation.
        const QDate yesterday = MinskDay::ofUtcMsecs(QDateTime::currentMSecsSinceEpoch()).addDays(-1);
        // Yesterday is the last whole day in Minsk. A pass that asks for it learns of events for
        // Winding and for no other number.
        JournalAnswers::install(m_server, {{yesterday, {Winding}}});
    }

    // Runs before every test and every data row. Whichever store the row names, the test starts
    // with an empty list: a PostgreSQL database is emptied, while SQLite gets a file name not used
    // before.
    void init()
    {
        QFETCH_GLOBAL(bool, postgres);
        if (postgres) {
            // A skip inside init() skips the test about to run, so without a PostgreSQL server the
            // SQLite row still gives a full result.
            if (!WatchTest::postgresNamed())
                QSKIP("VECTRIS_TEST_PGHOST is not set: no PostgreSQL server to run against (scripts/postgres.sh)");
            m_location = WatchTest::postgres();
            WatchTest::emptyPostgres(m_location);
        } else {
            // Starts from a default location, since m_location may still hold the host and
            // password of a PostgreSQL row.
            m_location = StoreLocation();
            m_location.sqliteFile = m_home.filePath(QStringLiteral("list-%1.sqlite").arg(++m_serial));
        }
        writeSettings(m_location);
        m_server.clearRequests();
    }

    // Help that was asked for goes to standard output with code 0; a command that is not known is
    // an error, so its text goes to standard error with code 2.
    void helpIsRussian()
    {
        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains(QStringLiteral("Использование: vectris-monitor")));
        const Run unknown = run({QStringLiteral("frobnicate")});
        QCOMPARE(unknown.code, 2);
        QVERIFY(unknown.err.contains(QStringLiteral("Неизвестная команда")));
    }

    // add, list, a pass that finds a liquidation begun (exit 1), export and remove.
    void listCommandsAndAPass()
    {
        // A list file as a spreadsheet would save it, with a heading and a name column. Closing it
        // before the run matters: the child reads it from disk, and buffered text would be
        // missing.
        QFile file(m_home.filePath(QStringLiteral("numbers.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("УНП;Название\n192500035;Лиственный\n");
        file.close();
        // Mixes a number, a rejected one and a file in a single call. The total is 2: Legal from
        // the arguments and Winding from the file. 123456789 is named on standard error, and the
        // exit code stays 0 in spite of it.
        const Run added = run({QStringLiteral("add"), Legal, QStringLiteral("123456789"), file.fileName()});
        QCOMPARE(added.code, 0);
        QVERIFY2(added.out.contains(QStringLiteral("Добавлено в список: 2")), qPrintable(added.out + added.err));
        QVERIFY(added.err.contains(QStringLiteral("123456789")));

        // Both were checked earlier, active; the one in liquidation has events yesterday.
        {
            // Gives both numbers a stored Active check to compare with; a number never checked
            // before would be checked in full and have nothing to differ from. The inner scope
            // closes the store before the monitor opens it.
            const auto store = WatchStore::open(m_location);
            for (const WatchEntry& entry : store->entries())
                store->storeCheck(entry.id, QDateTime::currentDateTime(), WatchTest::snapshot(0), Verdict::Active, {});
        }
        // Forgets the requests recorded before this point, so that the count further down belongs
        // to this pass.
        m_server.clearRequests();
        const Run checked = run({QStringLiteral("check"), QStringLiteral("--json")});
        QCOMPARE(checked.code, 1);
        const QList<QJsonObject> lines = jsonLines(checked.out);
        // One line for the number checked and one for the summary. Legal gets no line: it has a
        // stored check and no events, so the summary counts 2 watched but 1 checked.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0][QStringLiteral("number")].toString(), Winding);
        QCOMPARE(lines[0][QStringLiteral("reason")].toString(), QStringLiteral("events"));
        QVERIFY(lines[0][QStringLiteral("stop")].toBool());
        const QJsonObject summary = lines[1][QStringLiteral("summary")].toObject();
        QCOMPARE(summary[QStringLiteral("checked")].toInt(), 1);
        QCOMPARE(summary[QStringLiteral("watched")].toInt(), 2);
        QVERIFY(summary[QStringLiteral("stop")].toBool());
        // One journal call and one full check.
        QCOMPARE(m_server.requests().size(), 1 + WatchCalls::callsPerNumber());

        // Passed through yesterday: a second pass today asks that day again, and finds the same events
        // already seen.
        const Run again = run({QStringLiteral("check")});
        QCOMPARE(again.code, 0);
        QVERIFY2(again.out.startsWith(QStringLiteral("Обход за ")), qPrintable(again.out));

        const Run listed = run({QStringLiteral("list")});
        QCOMPARE(listed.code, 0);
        // The list is one line for each number with nothing around it, so the count of line breaks
        // is the count of numbers.
        QCOMPARE(listed.out.count(QLatin1Char('\n')), 2);
        QVERIFY(listed.out.contains(Legal));
        QVERIFY(listed.out.contains(Winding));

        // Passed without an extension for the CSV export, which adds .csv to the name. The
        // workbook below is given its full name, and the file is expected under exactly that name.
        const QString csv = m_home.filePath(QStringLiteral("out-%1").arg(m_serial));
        const Run exported = run({QStringLiteral("export"), QStringLiteral("--csv"), csv});
        QCOMPARE(exported.code, 0);
        QFile written(csv + QStringLiteral(".csv"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        QVERIFY(text.contains(Legal));
        QVERIFY(text.contains(QStringLiteral("Что изменилось")));
        const Run workbook = run({QStringLiteral("export"), QStringLiteral("--xlsx"), csv + QStringLiteral(".xlsx")});
        QCOMPARE(workbook.code, 0);
        QVERIFY(QFile::exists(csv + QStringLiteral(".xlsx")));

        const Run removed = run({QStringLiteral("remove"), Legal});
        QCOMPARE(removed.code, 0);
        QCOMPARE(run({QStringLiteral("list")}).out.count(QLatin1Char('\n')), 1);
    }

    // The rows differ in the certificate authority alone. An empty name leaves caFile out of the
    // settings, so the system's store has to decide by itself.
    void digestThroughTheCompanysAuthority_data()
    {
        QTest::addColumn<QString>("authority");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("its own authority") << QStringLiteral("root.pem") << true;
        QTest::newRow("the system's store alone") << QString() << false;
        QTest::newRow("another authority") << QStringLiteral("rogue-root.pem") << false;
    }

    // The company's mail server has a certificate of its own authority, which [mail] caFile adds to the
    // system's: the monitor's digest reaches it over STARTTLS. Any other is still refused, and the
    // digest stays for the next pass.
    void digestThroughTheCompanysAuthority()
    {
        QFETCH(QString, authority);
        QFETCH(bool, delivered);
        TestPki pki;
        QVERIFY2(pki.make(QStringLiteral("http://127.0.0.1:1")), qPrintable(pki.error()));
        const QString user = QStringLiteral("robot");
        const QString password = QStringLiteral("пароль робота");
        SmtpLoopbackServer smtp({pki.serverKey(), pki.chainFile()}, user, password);
        QVERIFY2(smtp.isListening(), qPrintable(smtp.error()));
        {
            // Adds the mail group to the file that init() has already written, leaving the list's
            // location in place. The scope ends before the monitor runs, so the destructor of
            // QSettings writes the changes out in time.
            QSettings settings(m_home.filePath(QStringLiteral("config/Vectris/vectris.ini")), QSettings::IniFormat);
            settings.beginGroup(QStringLiteral("mail"));
            settings.setValue(QStringLiteral("server"), QStringLiteral("localhost"));
            settings.setValue(QStringLiteral("port"), smtp.port());
            settings.setValue(QStringLiteral("sender"), QStringLiteral("robot@example.test"));
            settings.setValue(QStringLiteral("recipients"), QStringLiteral("buh@example.test"));
            settings.setValue(QStringLiteral("user"), user);
            if (!authority.isEmpty())
                settings.setValue(QStringLiteral("caFile"), pki.file(authority));
            settings.endGroup();
            QCOMPARE(MailSettings::load(settings).keepPassword(password), QString());
        }
        QCOMPARE(run({QStringLiteral("add"), Legal, Winding}).code, 0);
        {
            // Winding needs an earlier Active check for the pass to find a change, and without a
            // change there would be nothing for the digest to report.
            const auto store = WatchStore::open(m_location);
            for (const WatchEntry& entry : store->entries())
                store->storeCheck(entry.id, QDateTime::currentDateTime(), WatchTest::snapshot(0), Verdict::Active, {});
        }
        const Run checked = run({QStringLiteral("check"), QStringLiteral("--json")});
        // The code is 1 in all three rows: it tells of the stop that was found, and a digest that
        // could not be sent does not alter it. The mail trouble is told in the summary's
        // mailFailure.
        QCOMPARE(checked.code, 1);
        const QJsonObject summary = jsonLines(checked.out).last()[QStringLiteral("summary")].toObject();
        const QString failure = summary[QStringLiteral("mailFailure")].toString();
        // One comparison covers both ways: a delivered digest must leave no failure text, and a
        // refused one must leave some. The server's own count of messages then confirms it from
        // the other side.
        QVERIFY2(failure.isEmpty() == delivered, qPrintable(failure));
        const QList<QJsonObject> messages = smtp.messages();
        QCOMPARE(messages.size(), delivered ? 1 : 0);
        if (delivered) {
            QCOMPARE(messages.first().value(QStringLiteral("to")).toArray().toVariantList(),
                     QVariantList({QStringLiteral("buh@example.test")}));
            const QString body = messages.first().value(QStringLiteral("body")).toString();
            QVERIFY2(body.contains(Winding) && body.contains(QStringLiteral("‼")), qPrintable(body));
        } else {
            // The reason has to speak of the certificate, so a refusal for another cause, such as
            // a wrong password, does not pass for the expected one.
            QVERIFY2(failure.contains(QStringLiteral("сертификат")), qPrintable(failure));
        }
    }

    // Replaces the location from init() with a PostgreSQL server that cannot be opened, whatever
    // the global row. Plain output keeps standard output empty and puts the reason on standard
    // error; with --json the same reason must stand in the summary, for a program that reads
    // nothing else.
    void noStoreExitsTwo()
    {
        StoreLocation nowhere;
        nowhere.kind = StoreLocation::Kind::Postgres;
        nowhere.host = QStringLiteral("127.0.0.1");
        nowhere.port = 1;
        nowhere.user = QStringLiteral("nobody");
        nowhere.database = QStringLiteral("nothing");
        nowhere.password = QStringLiteral("x");
        writeSettings(nowhere);
        const Run checked = run({QStringLiteral("check")});
        QCOMPARE(checked.code, 2);
        QVERIFY2(checked.err.contains(QStringLiteral("Не удалось открыть список контрагентов")),
                 qPrintable(checked.err));
        QVERIFY(checked.out.isEmpty());
        const Run json = run({QStringLiteral("check"), QStringLiteral("--json")});
        QCOMPARE(json.code, 2);
        QVERIFY2(summaryOf(json.out)[QStringLiteral("failure")].toString().startsWith(
                     QStringLiteral("Не удалось открыть список контрагентов")),
                 qPrintable(json.out));
    }

    // The monitor reads the window's TLS settings from the shared file: a server whose certificate comes
    // from the root named there is used; one the root does not vouch for is refused in words.
    void takesTheTlsSettings_data()
    {
        // Each refusal has one cause: the second row changes just the root, the third just the
        // host. The expected words differ too, so a mix-up of the two causes fails the test.
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("refusal"); // empty: the list is read
        QTest::newRow("trusted root") << "root.pem"
                                      << "127.0.0.1"
                                      << "";
        QTest::newRow("another authority") << "rogue-root.pem"
                                           << "127.0.0.1"
                                           << "выдан не тем центром сертификации";
        QTest::newRow("another name") << "root.pem"
                                      << "127.0.0.2"
                                      << "выдан на другое имя";
    }

    void takesTheTlsSettings()
    {
        if (onSqlite())
            QSKIP("TLS is the shared server's");
        if (WatchTest::postgresPki(QStringLiteral("root.pem")).isEmpty())
            QSKIP("VECTRIS_TEST_PGSSLDIR is not set: the server speaks no TLS of the test PKI (scripts/postgres.sh)");
        QFETCH(QString, root);
        QFETCH(QString, host);
        QFETCH(QString, refusal);
        // The number is added with the settings from init(), before the TLS ones replace them. The
        // list is then known to have content, and an empty output below can be put down to the
        // refused connection.
        QCOMPARE(run({QStringLiteral("add"), Legal}).code, 0);
        StoreLocation location = m_location;
        location.host = host;
        location.sslRootCert = WatchTest::postgresPki(root);
        writeSettings(location);
        const Run listed = run({QStringLiteral("list")});
        if (refusal.isEmpty()) {
            QCOMPARE(listed.code, 0);
            QVERIFY2(listed.out.contains(Legal), qPrintable(listed.out + listed.err));
            return;
        }
        QCOMPARE(listed.code, 2);
        QVERIFY2(listed.err.contains(refusal), qPrintable(listed.err));
        // A refused server must not look like an empty list: nothing is printed and the code is 2,
        // where an empty list gives 0.
        QVERIFY(listed.out.isEmpty());
    }

    // A second pass on the same list while one runs says so and does not begin.
    void onePassAtATime()
    {
        run({QStringLiteral("add"), Legal});
        // One of the two is filled, depending on the store, and keeps the pass held until it is
        // reset. Both stand outside the branches, as the hold must outlast them and cover the
        // second run.
        std::unique_ptr<QLockFile> file;
        std::unique_ptr<WatchStore> holder;
        if (onSqlite()) {
            // Takes the lock the monitor itself uses for an SQLite list, so the name must stay the
            // list's path with .pass.lock after it. tryLock(0) does not wait: the lock is free at
            // this point or the test fails.
            file = std::make_unique<QLockFile>(m_location.sqliteFile + QStringLiteral(".pass.lock"));
            QVERIFY(file->tryLock(0));
        } else {
            // On a shared server the hold belongs to the open store, so `holder` has to stay open
            // while the second pass is tried.
            holder = WatchStore::open(m_location);
            QVERIFY(holder->tryHoldPasses());
        }
        const Run second = run({QStringLiteral("check")});
        QCOMPARE(second.code, 2);
        QVERIFY2(second.err.contains(QStringLiteral("уже идёт")), qPrintable(second.err));
        // The refusal comes before any call to the registers, not after the journal has been read.
        QVERIFY(m_server.requests().isEmpty());
        // Releases the hold by destroying its owner; the pointer not used for this store is null
        // and its reset does nothing. The pass after it shows that the refusal came from the hold
        // alone.
        file.reset();
        holder.reset();
        QCOMPARE(run({QStringLiteral("check")}).code, 0);
    }

    // Killed in the middle of a pass, the monitor leaves every stored check intact; run again, it checks
    // only what was left and stores nothing twice.
    void killedPassGoesOnWithoutRepeating()
    {
        // Twelve numbers leave room to stop the pass after at least three checks and well before
        // the last.
        const QStringList numbers = validNumbers(12);
        QCOMPARE(run(QStringList{QStringLiteral("add")} + numbers).code, 0);
        // Slow answers for the numbers' own calls, so that the kill comes while checks are in flight.
        LoopbackServer::Reply slow = LoopbackServer::status(204, "No Content");
        slow.delayBeforeMs = 400;
        // The prefix ends in the first digit of the number. All twelve begin with 1, as their
        // stems count up from 10000000, so each of their calls is slowed by 400 ms.
        m_server.onPrefix("/api/v2/egr/getShortInfoByRegNum/1", [slow](const RecordedRequest&) { return slow; });

        QProcess first;
        start(first, {QStringLiteral("check"), QStringLiteral("--json")});
        QVERIFY(first.waitForStarted());
        int linesSeen = 0;
        // Counts line breaks as they arrive, since one read can bring several lines or a part of
        // one. The loop also ends when the process exits or stays silent for 30 seconds, and the
        // check after it then fails instead of hanging.
        while (linesSeen < 3 && first.state() == QProcess::Running) {
            if (first.waitForReadyRead(30000))
                linesSeen += int(first.readAllStandardOutput().count('\n'));
            else
                break;
        }
        QVERIFY(linesSeen >= 3);
        first.kill(); // SIGKILL
        // The process has to be gone before the store is read, otherwise it could still add a
        // check between the counts below.
        QVERIFY(first.waitForFinished(30000));

        int storedBefore = 0;
        {
            // Reads what the killed pass left. The pass is still marked as under way, and its
            // pending numbers are exactly those without a stored check: with 5 stored, 7 are
            // pending.
            const auto store = WatchStore::open(m_location);
            for (const WatchEntry& entry : store->entries())
                storedBefore += store->timeline(entry.id).size();
            QVERIFY(store->passState().underWay.isValid());
            QCOMPARE(int(store->passState().pending.size()), 12 - storedBefore);
        }
        // At least three lines were seen, so at least three checks must be stored: a line is
        // printed only once its check is kept. Fewer than twelve shows that the kill did come in
        // the middle.
        QVERIFY(storedBefore >= 3);
        QVERIFY(storedBefore < 12);

        const Run second = run({QStringLiteral("check"), QStringLiteral("--json")});
        QCOMPARE(second.code, 0);
        const QList<QJsonObject> lines = jsonLines(second.out);
        // One line for each number left over and one for the summary: with 5 stored before the
        // kill, 7 + 1 = 8 lines.
        QCOMPARE(lines.size(), 12 - storedBefore + 1);
        QVERIFY(lines.last()[QStringLiteral("summary")].toObject()[QStringLiteral("resumed")].toBool());
        // Over both runs each number has exactly one entry in its timeline. Two would mean a
        // repeated check and none a lost one. The finished pass is no longer marked as under way.
        const auto store = WatchStore::open(m_location);
        for (const WatchEntry& entry : store->entries())
            QCOMPARE(store->timeline(entry.id).size(), 1);
        QVERIFY(!store->passState().underWay.isValid());
    }

    // A new user: no settings file, no folders named. The window makes its list where it always has; the
    // monitor, started as the system's timer starts it, passes over that list and makes none of its own.
    void noSettingsPassesOverTheWindowsList()
    {
        if (!onSqlite())
            QSKIP("the program's own list is an SQLite file");
        QTemporaryDir home;
        // Declared after `home`, so it is destroyed first: the environment is back to normal
        // before the temporary folder is deleted.
        const FreshHome fresh(home.path());
        // The window, as it runs: its own name, and the list where its settings (none) point.
        const QString testName = QCoreApplication::applicationName();
        // The window runs under this name, so the test process takes it while it plays the window.
        // The former name is put back before the child is started.
        QCoreApplication::setApplicationName(QStringLiteral("Vectris"));
        {
            // Opening and adding finish later than the calls that ask for them, so the test waits
            // for isOpen() and for the added signal. The spy is made before add(), or a quick
            // signal could be missed. The scope closes the window's list before the monitor opens
            // it.
            WatchList window(Settings::defaults(), StoreLocations::load(*SettingsFile::open()));
            window.open();
            QTRY_VERIFY(window.isOpen());
            QSignalSpy added(&window, &WatchList::added);
            window.add({Legal, Winding});
            QTRY_COMPARE(added.size(), 1);
        }
        QCoreApplication::setApplicationName(testName);
        const QString shared = home.filePath(QStringLiteral(".local/share/Vectris/watch-list.sqlite"));
        QVERIFY(QFileInfo::exists(shared));
        // Asked after the application name is back to the test's own, so the shared path must not
        // depend on which program asks for it.
        QCOMPARE(ProgramFiles::databaseFile(), shared);

        const Run checked =
            run({QStringLiteral("check"), QStringLiteral("--json")}, fresh.environment(m_server.baseUrl()));
        // Both never checked: both checked in full, and nothing to compare with yet.
        QVERIFY2(checked.code == 0, qPrintable(checked.out + checked.err));
        const QJsonObject summary = summaryOf(checked.out);
        QVERIFY2(summary[QStringLiteral("watched")].toInt() == 2, qPrintable(checked.out + checked.err));
        QCOMPARE(summary[QStringLiteral("checked")].toInt(), 2);
        // The folders a monitor would make under its own name must not exist. Along with the
        // watched count of 2 this shows that it read the window's list and did not start another.
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".local/share/vectris-monitor"))));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".config/vectris-monitor"))));
        const Run listed = run({QStringLiteral("list")}, fresh.environment(m_server.baseUrl()));
        QCOMPARE(listed.out.count(QLatin1Char('\n')), 2);
    }

    // A second pass on one day checks no one in full; it says why, names the day it read, and --full
    // checks every number at once.
    void summaryNamesItsDayAndFullChecksAll()
    {
        // Neither has events in the journal.
        QCOMPARE(run({QStringLiteral("add"), Legal, trader()}).code, 0);
        // Settles yesterday's pass so that the next one has nothing new. Both 0 and 1 are
        // accepted, as the test is about the second pass; 2 would mean that this one did not run.
        QVERIFY(run({QStringLiteral("check")}).code <= 1);
        const Run again = run({QStringLiteral("check")});
        QCOMPARE(again.code, 0);
        const QString yesterday = dayText(minskToday().addDays(-1));
        QVERIFY2(again.out.startsWith(QStringLiteral("Обход за %1: в списке 2, проверено полностью 0").arg(yesterday)),
                 qPrintable(again.out));
        QVERIFY2(again.out.contains(QStringLiteral("Журнал событий ЕГР прочитан за %1").arg(yesterday)),
                 qPrintable(again.out));
        // The bracket is left open on purpose of the match: the text is compared up to the date,
        // and what follows the date is free to change.
        QVERIFY(again.out.contains(QStringLiteral("когда день закончился (сегодня %1").arg(dayText(minskToday()))));
        QVERIFY(again.out.contains(QStringLiteral("уже пройден прошлым обходом")));
        QVERIFY(again.out.contains(QStringLiteral("vectris-monitor check --full")));

        // From here the requests of the full pass are counted alone; the sum at the end is one
        // journal call and a full set of calls for each of the two numbers.
        m_server.clearRequests();
        const Run full = run({QStringLiteral("check"), QStringLiteral("--full"), QStringLiteral("--json")});
        QCOMPARE(full.code, 0);
        const QList<QJsonObject> lines = jsonLines(full.out);
        // Two numbers and the summary. The reasons are gathered in a set because the order of the
        // two lines is not what is tested, and it is enough that `asked` is among them.
        QCOMPARE(lines.size(), 3);
        QSet<QString> reasons;
        for (int i = 0; i < 2; ++i)
            reasons.insert(lines[i][QStringLiteral("reason")].toString());
        QVERIFY(reasons.contains(QStringLiteral("asked")));
        // Standard output is the JSON lines alone; why every number is checked is told beside it.
        QVERIFY2(full.err.contains(QStringLiteral("Проверяются все номера: так попросили (check --full)")),
                 qPrintable(full.err));
        const QJsonObject summary = summaryOf(full.out);
        QCOMPARE(summary[QStringLiteral("checked")].toInt(), 2);
        QVERIFY(summary[QStringLiteral("full")].toBool());
        QCOMPARE(summary[QStringLiteral("journalTo")].toString(), minskToday().addDays(-1).toString(Qt::ISODate));
        QVERIFY(summary[QStringLiteral("daysRead")].toString().contains(QStringLiteral("когда день закончился")));
        QCOMPARE(m_server.requests().size(), 1 + 2 * WatchCalls::callsPerNumber());
    }

    // With --json the output ends with the summary's line whatever stops the pass, its reason in it.
    void jsonEndsWithASummaryWhenThePassCannotRun()
    {
        QCOMPARE(run({QStringLiteral("add"), Legal}).code, 0);
        // A copy of the usual environment with the registers moved to a port that refuses
        // connections. The list still opens, so the failure comes from the registers and not from
        // the store.
        QProcessEnvironment unreachable = environment();
        unreachable.insert(QStringLiteral("VECTRIS_MONITOR_BASE"),
                           QStringLiteral("http://127.0.0.1:%1").arg(refusedPort()));
        const Run checked = run({QStringLiteral("check"), QStringLiteral("--json")}, unreachable);
        QCOMPARE(checked.code, 2);
        const QJsonObject summary = summaryOf(checked.out);
        QVERIFY2(!summary.isEmpty(), qPrintable(checked.out + checked.err));
        // The default of true makes a missing `ran` fail the comparison; with the usual default of
        // false it would pass unnoticed.
        QCOMPARE(summary[QStringLiteral("ran")].toBool(true), false);
        QCOMPARE(summary[QStringLiteral("exitCode")].toInt(), 2);
        QVERIFY2(summary[QStringLiteral("failure")].toString().contains(QStringLiteral("ЕГР не ответил")),
                 qPrintable(checked.out));
        QVERIFY(checked.err.contains(QStringLiteral("Обход не выполнен")));

        // A parameter the command does not take stops it before any pass, yet --json still has to
        // be honoured: the reason stands in a summary on standard output.
        const Run wrong = run({QStringLiteral("check"), QStringLiteral("--json"), QStringLiteral("--all")});
        QCOMPARE(wrong.code, 2);
        QVERIFY(
            summaryOf(wrong.out)[QStringLiteral("failure")].toString().contains(QStringLiteral("Лишние параметры")));
    }

    // status: the last pass's day, what it checked and what failed, the last run, and when the next pass
    // has a day to read.
    void statusTellsTheLastPass()
    {
        // Before the first pass status has to succeed as well, with code 0 and words for the empty
        // history, and offer a pass at once.
        QCOMPARE(run({QStringLiteral("add"), Legal, Winding}).code, 0);
        const Run before = run({QStringLiteral("status")});
        QCOMPARE(before.code, 0);
        QVERIFY2(before.out.contains(QStringLiteral("Обходов списка ещё не было")), qPrintable(before.out));
        QVERIFY(before.out.contains(QStringLiteral("Следующий обход: можно сейчас")));

        QVERIFY(run({QStringLiteral("check")}).code <= 1);
        const Run after = run({QStringLiteral("status"), QStringLiteral("--json")});
        QCOMPARE(after.code, 0);
        // value(0) gives an empty object when nothing was printed, so the comparisons below fail
        // with a message where an index would stop the whole test program.
        const QJsonObject status = jsonLines(after.out).value(0)[QStringLiteral("status")].toObject();
        QCOMPARE(status[QStringLiteral("watched")].toInt(), 2);
        QCOMPARE(status[QStringLiteral("lastPassDay")].toString(), minskToday().addDays(-1).toString(Qt::ISODate));
        QCOMPARE(status[QStringLiteral("lastPassChecked")].toInt(), 2);
        QCOMPARE(status[QStringLiteral("lastPassFailed")].toInt(), 0);
        // With yesterday passed, the next journal day is today, which can be read once it has
        // ended. For a pass made on the 10th, the last day is the 9th, the next journal day the
        // 10th and the next pass is possible from the 11th, so none is due now.
        QCOMPARE(status[QStringLiteral("nextJournalDay")].toString(), minskToday().toString(Qt::ISODate));
        QCOMPARE(status[QStringLiteral("nextPassFrom")].toString(), minskToday().addDays(1).toString(Qt::ISODate));
        QVERIFY(!status[QStringLiteral("dueNow")].toBool());
        QVERIFY(status[QStringLiteral("lastRun")]
                    .toObject()[QStringLiteral("summary")]
                    .toObject()[QStringLiteral("ran")]
                    .toBool());
        const Run text = run({QStringLiteral("status")});
        QVERIFY2(
            text.out.contains(QStringLiteral("Последний обход: за %1; проверено полностью 2, не удалось проверить 0")
                                  .arg(dayText(minskToday().addDays(-1)))),
            qPrintable(text.out));
        QVERIFY(text.out.contains(QStringLiteral("Следующий обход: с %1").arg(dayText(minskToday().addDays(1)))));

        // A run that could not pass is what status tells of the last run, with its reason.
        QProcessEnvironment unreachable = environment();
        unreachable.insert(QStringLiteral("VECTRIS_MONITOR_BASE"),
                           QStringLiteral("http://127.0.0.1:%1").arg(refusedPort()));
        // This run fails with code 2 and replaces the good one as the last run. status is then
        // asked with the usual environment and must tell the stored reason in its text.
        QCOMPARE(run({QStringLiteral("check"), QStringLiteral("--full")}, unreachable).code, 2);
        const Run failed = run({QStringLiteral("status")});
        QVERIFY2(failed.out.contains(QStringLiteral("обход не выполнен (код 2): ЕГР не ответил")),
                 qPrintable(failed.out));
    }

    // add reads a number as the window's number reader does; a list with nothing says so; every message
    // is Russian, the system's own words after it.
    void commandsReadAsTheWindowAndSpeakRussian_data()
    {
        // Four ways of writing one and the same number: with a label before it, and split into
        // groups by spaces or hyphens.
        QTest::addColumn<QString>("given");
        QTest::newRow("after УНП:") << QStringLiteral("УНП:191000043");
        QTest::newRow("after УНП and a space") << QStringLiteral("УНП 191000043");
        QTest::newRow("in groups") << QStringLiteral("191 000 043");
        QTest::newRow("in groups with hyphens") << QStringLiteral("191-000-043");
    }

    void commandsReadAsTheWindowAndSpeakRussian()
    {
        QFETCH(QString, given);
        // An empty list is not an error: the code is 0 and standard output stays empty for a
        // program that reads it, while the words for a person go to standard error.
        const Run empty = run({QStringLiteral("list")});
        QCOMPARE(empty.code, 0);
        QVERIFY(empty.out.isEmpty());
        QVERIFY2(empty.err.contains(QStringLiteral("Список «Мои контрагенты» пуст")), qPrintable(empty.err));

        const Run added = run({QStringLiteral("add"), given});
        QCOMPARE(added.code, 0);
        QVERIFY2(added.out.contains(QStringLiteral("Добавлено в список: 1")), qPrintable(added.out + added.err));
        // Whatever the spelling, the list holds the nine bare digits, followed by a tab that parts
        // them from the next column.
        QVERIFY(run({QStringLiteral("list")}).out.startsWith(QStringLiteral("191000043\t")));

        // An argument that is no number is taken for a file, so a path that leads nowhere is
        // answered with words about the file.
        const Run missing = run({QStringLiteral("add"), m_home.filePath(QStringLiteral("нет/номера.csv"))});
        QVERIFY2(missing.err.contains(QStringLiteral("такого файла нет")), qPrintable(missing.err));
        const Run exported = run({QStringLiteral("export"), QStringLiteral("--csv"),
                                  m_home.filePath(QStringLiteral("нет-такой-папки/список.csv"))});
        QCOMPARE(exported.code, 2);
        QVERIFY2(exported.err.contains(QStringLiteral("Не удалось сохранить файл «список.csv»: папки «")),
                 qPrintable(exported.err));
        // The system's words, where it gives them, come after the program's, never alone.
        for (const QString& line : exported.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(line.at(0).script() == QChar::Script_Cyrillic, qPrintable(line));
        // remove must understand the same spelling as add, or a number could be put on the list in
        // a form that does not take it off again.
        QVERIFY(run({QStringLiteral("remove"), given}).out.contains(QStringLiteral("Удалено из списка: 1")));
    }

    // The list an earlier monitor kept apart becomes the shared one where there is none yet; where both
    // are, nothing is moved and the former file is named.
    void formerMonitorListIsTakenOver()
    {
        if (!onSqlite())
            QSKIP("the program's own list is an SQLite file");
        QTemporaryDir home;
        const FreshHome fresh(home.path());
        const QString former = home.filePath(QStringLiteral(".local/share/vectris-monitor/watch-list.sqlite"));
        // Makes a list with one number at the former path. The store is a temporary and is closed
        // when the statement ends, so the monitor finds a finished file that nobody holds open.
        const auto makeFormer = [&](const QString& number) {
            StoreLocation location;
            location.sqliteFile = former;
            WatchStore::open(location)->add({number});
        };
        makeFormer(Legal);
        // Any command that opens the list takes the former one over first, and list does so here.
        // The file is moved and not copied: the old path is gone and the shared one exists.
        const Run taken = run({QStringLiteral("list")}, fresh.environment(m_server.baseUrl()));
        QCOMPARE(taken.code, 0);
        QVERIFY2(taken.err.contains(QStringLiteral("Список монитора перенесён")), qPrintable(taken.err));
        QVERIFY(taken.out.startsWith(Legal));
        QVERIFY(!QFileInfo::exists(former));
        QVERIFY(QFileInfo::exists(ProgramFiles::databaseFile()));

        // The first file has been moved away, so this makes a new one at the old path, now beside
        // a shared list.
        makeFormer(Winding);
        const Run both = run({QStringLiteral("list")}, fresh.environment(m_server.baseUrl()));
        QVERIFY2(both.err.contains(QStringLiteral("Прежний список монитора %1 больше не читается").arg(former)),
                 qPrintable(both.err));
        // Still one line: the former list's Winding is not merged into the shared list, which
        // keeps Legal alone. The former file stays where it was, so its numbers are not lost.
        QCOMPARE(both.out.count(QLatin1Char('\n')), 1);
        QVERIFY(QFileInfo::exists(former));
    }
};

// The tests need an application object but no window, so they can run on a machine without a
// display.
QTEST_GUILESS_MAIN(MonitorCommandTest)
#include "tst_monitorcommand.moc"
