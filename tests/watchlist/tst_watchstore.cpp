/*
 * Exercises the watch list's store against real databases: once on SQLite and, when a test server
 * is named, once more on PostgreSQL. Before each test, init points m_location at an empty
 * database; the test then opens one or more stores there, adds numbers, stores checks and compares
 * what comes back through entries, timelines, pass state and the digest outbox. Raw connections
 * beside the store build older schema versions, edit rows by hand and count rows, which the
 * store's own answers would not show. A test that starts from an older schema closes its set-up
 * connection before it opens the store, because that opening does the migration under test.
 */
#include "WatchTestSupport.h"

#include "registers/Palette.h"
#include "registers/ProgramFiles.h"
#include "registers/Verdict.h"
#include "storage/SqlDialect.h"
#include "storage/StoreConnection.h"
#include "storage/StoreLocations.h"
#include "storage/StoreOpen.h"
#include "storage/StoreQuery.h"
#include "storage/StoreTls.h"
#include "watchlist/WatchListModel.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/StoreSchema.h"
#include "watchstore/WatchStore.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

#include <atomic>
#include <stdexcept>
#include <thread>

using WatchTest::at;

namespace
{
// A raw connection to the store's SQLite file, beside the store's own.
std::unique_ptr<StoreConnection> rawSqlite(const QString& path)
{
    auto connection = std::make_unique<StoreConnection>(QStringLiteral("QSQLITE"));
    connection->db().setDatabaseName(path);
    // Waits up to five seconds for a lock held by the store's own connection, instead of failing
    // at once with "database is locked".
    connection->db().setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!connection->db().open())
        StoreQuery::fail(QStringLiteral("open"), connection->db().lastError());
    return connection;
}

// Runs one statement and gives the first column of its first row as text, so counts are compared
// as strings such as "2". A statement that returns no rows, like BEGIN or UPDATE, gives a null
// string. Further rows are ignored, and the query ends with the call, so no open cursor stays
// behind on the connection.
QString single(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    StoreQuery::run(query, sql, sql);
    return query.next() ? query.value(0).toString() : QString();
}

// Looks the number up in a fresh list from the store. An unknown number throws rather than giving
// a made-up key, so a test cannot go on with the wrong entry.
qint64 idOf(const WatchStore& store, const QString& number)
{
    for (const WatchEntry& entry : store.entries()) {
        if (entry.number == number)
            return entry.id;
    }
    throw std::runtime_error("no such entry");
}

// Gives a copy of the entry as it stands at the call. Tests call it again after each change, since
// an entry read earlier does not follow the database.
WatchEntry entryOf(const WatchStore& store, qint64 id)
{
    for (const WatchEntry& entry : store.entries()) {
        if (entry.id == id)
            return entry;
    }
    throw std::runtime_error("no such entry");
}

// The words expected for the change WatchTest::moved() stands for; both migration helpers compare
// SnapshotChanges::text with it.
const QString movedLine = QStringLiteral("новый адрес: г. Минск, ул. Садовая, 2");
// The stop mark stands once, at the head of the whole text, and the parts are joined with "; ".
// The same text is expected in the list's row and in the timeline for the check that found the
// liquidation.
const QString liquidationLines =
    QStringLiteral("‼ начата ликвидация; статус ЕГР: Действующий → В процессе ликвидации; переименован: «Общество с "
                   "ограниченной ответственностью «Ромашка»» → «Общество с ограниченной ответственностью «Лютик»»");
// Written without the stop mark, because the mark is not part of the stored text: the list's
// expected line puts it in front according to the change's weight.
const QString earlierLine = QStringLiteral("налоговый статус: Действующий → Ликвидирован");
const QString activityLine = QStringLiteral("ОКЭД: 46900 → 62010 Компьютерное программирование");

// One of every kind of change, with facts before and after where the kind has them.
QList<SnapshotChange> everyKind()
{
    QList<SnapshotChange> changes;
    // Walks the enumeration by number, so its values must run without gaps from State to Earlier,
    // and a kind added outside that range is not covered.
    for (int kind = int(ChangeKind::State); kind <= int(ChangeKind::Earlier); ++kind) {
        // The weight goes round the three values and each fourth kind has no fact before. Kind 4
        // gets weight 1 and a null "before"; kind 5 gets weight 2 and "было 5". The line break in
        // the second fact shows that text of several lines comes back whole.
        changes.append({static_cast<ChangeKind>(kind), static_cast<ChangeWeight>(kind % 3),
                        kind % 4 == 0 ? QString() : QStringLiteral("было %1").arg(kind),
                        QStringLiteral("стало %1\nи ещё").arg(kind)});
    }
    return changes;
}

// The rows of the stored second-version file into a PostgreSQL database of the second version, keys
// and all, its counters set after them.
void copyVersionTwo(const QString& file, QSqlDatabase& into)
{
    StoreConnection from(QStringLiteral("QSQLITE"));
    from.db().setDatabaseName(file);
    if (!from.db().open())
        StoreQuery::fail(QStringLiteral("open"), from.db().lastError());
    // Entries go first, so that the snapshots and checks kept for them find their entry already in
    // place.
    for (const QString& table : {QStringLiteral("entries"), QStringLiteral("snapshots"), QStringLiteral("checks")}) {
        QSqlQuery rows(from.db());
        StoreQuery::run(rows, QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table), table);
        // The column names come from the file itself and are spelled out in the INSERT, so the two
        // databases need not have their columns in the same order.
        const QSqlRecord record = rows.record();
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names.append(record.fieldName(i));
        // Three columns a, b and c give "(a, b, c) VALUES (?, ?, ?)". The statement is prepared
        // once for each table and bound again for each row, the place of a value in the record
        // being the place of its question mark.
        QSqlQuery insert =
            StoreQuery::prepare(into,
                                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(table, names.join(QStringLiteral(", ")),
                                         QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                                table);
        while (rows.next()) {
            for (int i = 0; i < record.count(); ++i)
                insert.bindValue(i, rows.value(i));
            StoreQuery::exec(insert, table);
        }
        // Rows inserted with their own ids do not move PostgreSQL's sequence. Without this the
        // next insert would be given an id already in use; after setval with a highest id of 5 the
        // next one is 6. The migration helper adds an entry and a check afterwards and depends on
        // it.
        QSqlQuery counter(into);
        StoreQuery::run(
            counter,
            QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT MAX(id) FROM %1))").arg(table),
            table);
    }
}

// Bare file names, sorted, without folders; tests filter them to see whether a database was moved
// aside.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}
} // namespace

// Qt Test calls the private slots as tests, with init before each run; a slot ending in _data
// fills the table for the slot of the same name. The functions in the plain private sections are
// not slots and so are not run by themselves. The members carry the current run's location from
// init to the test, and a new test has to be a private slot to be run at all.
class WatchStoreTest : public QObject
{
    Q_OBJECT

private:
    // Asks the location init prepared, so it is meaningful only inside a test. Tests use it to
    // skip what one database does not have and to choose the matching raw connection.
    bool onSqlite() const { return m_location.kind == StoreLocation::Kind::Sqlite; }

    // Each call makes another store on the same location. A result that is not kept is destroyed
    // at the end of its statement, which tests use to create a database and let go of it in one
    // line.
    std::unique_ptr<WatchStore> open(QString* notice = nullptr) const { return WatchStore::open(m_location, notice); }

    // A fresh folder of its own for each SQLite test, so that what is moved aside can be listed.
    QString m_folder;
    // Set anew by init for each run. A default location has to be an SQLite one, since init fills
    // in only the file's path for that case.
    StoreLocation m_location;
    // Holds the numbered folders of the SQLite runs and deletes them all when the test object is
    // destroyed.
    QTemporaryDir m_root;
    // Raised before use, so the folders are named 1, 2, 3 and so on. It is not reset between
    // tests, which keeps each run's files apart.
    int m_serial = 0;

private slots:
    // Global data: each test function below runs once for each of these rows, multiplied by the
    // rows of its own table if it has one. Only init reads the column; the tests ask onSqlite()
    // instead.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgres") << true;
    }

    // Leaves an empty database behind m_location for the test about to run. A skip or a failure
    // here keeps the test itself from running.
    void init()
    {
        QFETCH_GLOBAL(bool, postgres);
        if (!postgres) {
            m_folder = m_root.filePath(QString::number(++m_serial));
            QVERIFY(QDir().mkpath(m_folder));
            // Starts from a default location because the run before may have been on PostgreSQL,
            // whose host and user would otherwise stay in it. The file is only named here; opening
            // the store creates it.
            m_location = StoreLocation();
            m_location.sqliteFile = QDir(m_folder).filePath(QStringLiteral("watch-list.sqlite"));
            return;
        }
        // Without a server named in the environment the PostgreSQL runs are skipped, not failed,
        // so the tests can be run on a computer that has only SQLite.
        if (!WatchTest::postgresNamed())
            QSKIP("VECTRIS_TEST_PGHOST is not set: no PostgreSQL server to run against (scripts/postgres.sh)");
        m_location = WatchTest::postgres();
        try {
            // The PostgreSQL runs share one database, so what the previous test left has to go
            // first. An exception becomes an ordinary failure with its text in the report.
            WatchTest::emptyPostgres(m_location);
        } catch (const std::exception& error) {
            QFAIL(error.what());
        }
    }

    void opensEmptyAtLatestVersion()
    {
        QString notice;
        // The notice is filled when the store has something to tell the user, as when a damaged
        // file was moved aside; an ordinary first opening has to leave it empty.
        const auto store = open(&notice);
        QVERIFY(notice.isEmpty());
        QCOMPARE(store->schemaVersion(), StoreSchema::latest);
        QVERIFY(store->entries().isEmpty());
        QCOMPARE(store->unseenChanges(), 0);
        // A second opening finds it as it was left.
        QCOMPARE(open()->schemaVersion(), StoreSchema::latest);
    }

    void defaultFileInApplicationData()
    {
        if (!onSqlite())
            QSKIP("the default file is SQLite's");
        // Test mode turns QStandardPaths to separate folders, so the default path used below is
        // not the user's own watch list. It has to be on before databaseFile() is asked.
        QStandardPaths::setTestModeEnabled(true);
        const QString path = ProgramFiles::databaseFile();
        QVERIFY2(path.endsWith(QStringLiteral("/Vectris/watch-list.sqlite")), qPrintable(path));
        // Clears what an interrupted run may have left; a failed removal just means there was
        // nothing there, so the result is not looked at.
        QFile::remove(path);
        {
            // Opens with a default location, which names no file, so the store has to choose
            // databaseFile() itself. The block closes it before the file is looked for.
            const auto store = WatchStore::open(StoreLocation());
            store->add({QStringLiteral("190000001")});
        }
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        // This store lives only for the statement, so the file is closed when the next line
        // removes it, which matters where an open file cannot be deleted.
        QCOMPARE(WatchStore::open(StoreLocation())->entries().size(), 1);
        QVERIFY(QFile::remove(path));
        QStandardPaths::setTestModeEnabled(false);
    }

    void addRemoveAndNote()
    {
        const auto store = open();
        // Four strings make two entries: the blanks around the second number are trimmed, the
        // third repeats the first, and the empty one is passed over. The result counts entries
        // really added.
        QCOMPARE(store->add({QStringLiteral("190000001"), QStringLiteral(" 190000002 "), QStringLiteral("190000001"),
                             QString()}),
                 2);
        // One of the two is already in the list, so only 190000003 counts.
        QCOMPARE(store->add({QStringLiteral("190000002"), QStringLiteral("190000003")}), 1);
        QList<WatchEntry> entries = store->entries();
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].number, QStringLiteral("190000001"));
        QCOMPARE(entries[1].number, QStringLiteral("190000002"));
        QVERIFY(entries[0].added.isValid());
        // An entry not yet checked has an invalid time of last check and counts as seen, so it
        // does not appear as news.
        QVERIFY(!entries[0].lastChecked.isValid());
        QVERIFY(entries[0].changeSeen);

        store->setNote(entries[1].id, QStringLiteral("бумага, договор № 7"));
        // Gives the first entry a history before it is removed, so that the empty timeline further
        // down proves something.
        store->storeCheck(entries[0].id, at(1), WatchTest::snapshot(), Verdict::Active, {});
        store->remove({entries[0].id, entries[2].id});
        entries = store->entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].note, QStringLiteral("бумага, договор № 7"));

        // A removed number can be added again, under a key of its own, with no history.
        QCOMPARE(store->add({QStringLiteral("190000001")}), 1);
        const qint64 again = idOf(*store, QStringLiteral("190000001"));
        // The list was read again after the removal, so entries[0] is now the surviving 190000002.
        // The number added again must come after it, not take back its old place.
        QVERIFY(again > entries[0].id);
        QVERIFY(store->timeline(again).isEmpty());
        // The answer alone is wanted here, so no snapshot is passed to be filled.
        QVERIFY(!store->lastSnapshot(again, nullptr));
    }

    // What a user may type or paste as a note, and what a shared store may be sent: stored as the text it
    // is, or refused with a sentence that says why; the rest of the row is kept either way.
    void notesAreTextOrRefused_data()
    {
        // Each row holds a note as sent and as it should be read back. Refusal is marked by a null
        // string, which the test tells from an empty one with isNull().
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("kept"); // null: refused
        const QString sql = QStringLiteral("'); DROP TABLE entries; --");
        QTest::newRow("looks like SQL") << sql << sql;
        const QString markup = QStringLiteral("<b>жирно</b> &amp; <img src=\"x\">");
        QTest::newRow("markup") << markup << markup;
        // The zero character and the character with code 1 each become a blank, the tab stays, CR
        // LF becomes a single LF, and the DEL at the end leaves nothing behind.
        QTest::newRow("control characters")
            << QStringLiteral("a%1b%2c\td\r\ne\x7f").arg(QChar(0)).arg(QChar(1)) << QStringLiteral("a b c\td\ne");
        QTest::newRow("2000 letters") << QString(2000, QChar(u'я')) << QString(2000, QChar(u'я'));
        QString faces;
        // This character lies outside the basic plane and takes two UTF-16 units, so 2000 of them
        // make a QString of size 4000. The row passes only if the limit counts characters, not
        // QString's size.
        for (int i = 0; i < 2000; ++i)
            faces += QString::fromUcs4(U"\U0001F600", 1);
        QTest::newRow("2000 characters of two halves") << faces << faces;
        // One letter over the limit, next to the row that is exactly on it.
        QTest::newRow("2001 letters") << QString(2001, QChar(u'я')) << QString();
        QTest::newRow("1 MB") << QString(1 << 20, QChar(u'x')) << QString();
    }

    void notesAreTextOrRefused()
    {
        QFETCH(QString, note);
        QFETCH(QString, kept);
        const auto store = open();
        store->add({QStringLiteral("190000001"), QStringLiteral("190000002")});
        const qint64 id = idOf(*store, QStringLiteral("190000001"));
        store->storeCheck(id, at(1), WatchTest::snapshot(), Verdict::Active, {});
        // A note that is already there shows the difference between a refused note, which leaves
        // it alone, and one that empties or cuts it.
        store->setNote(id, QStringLiteral("договор до марта"));
        QString refusal;
        // The exception is caught rather than expected, because some rows must throw and others
        // must not; an empty refusal afterwards means the note was taken.
        try {
            store->setNote(id, note);
        } catch (const std::exception& error) {
            refusal = QString::fromUtf8(error.what());
        }
        // A second store reads the values, so they come from the database and not from anything
        // the first store may hold in memory.
        const auto reopened = open();
        const QList<WatchEntry> entries = reopened->entries();
        QCOMPARE(entries.size(), 2);
        const WatchEntry& entry = entries.first();
        if (kept.isNull()) {
            QVERIFY2(refusal.contains(QStringLiteral("можно не больше 2000")), qPrintable(refusal.left(200)));
            QCOMPARE(entry.note, QStringLiteral("договор до марта"));
        } else {
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            QCOMPARE(entry.note, kept);
        }
        QCOMPARE(entry.number, QStringLiteral("190000001"));
        QCOMPARE(entry.lastChecked, at(1));
        QCOMPARE(entry.lastVerdict, std::optional(Verdict::Active));
        QCOMPARE(reopened->timeline(id).size(), 1);
        QCOMPARE(entries.last().number, QStringLiteral("190000002"));
    }

    // A row changed in the database by hand, past the program: the number made text that looks like
    // markup and SQL, a note of a megabyte, a time that is no time. The list still reads, shows each as
    // text, and keeps the other row whole.
    void handEditedRowIsReadAsText()
    {
        const auto store = open();
        store->add({QStringLiteral("190000001"), QStringLiteral("190000002")});
        const qint64 id = idOf(*store, QStringLiteral("190000001"));
        store->storeCheck(id, at(1), WatchTest::snapshot(), Verdict::Active, {});
        const QString number = QStringLiteral("<b>1'; DROP TABLE entries;--</b>");
        const QString note = QString(1 << 20, QChar(u'ж'));
        {
            // Goes past setNote and add on purpose, since they would refuse or tidy such values.
            // The scope ends the raw connection before the store is opened again.
            const auto raw = onSqlite() ? rawSqlite(m_location.sqliteFile) : StoreOpen::postgres(m_location);
            QSqlQuery edit(raw->db());
            // The number and the note are bound, so their quotes do no harm to the statement. The
            // bad time is written into it, as each database allows a different one: SQLite stores
            // text even in a column meant for numbers, while PostgreSQL holds to the column's type
            // and gets the largest 64-bit number instead.
            QVERIFY(
                edit.prepare(QStringLiteral("UPDATE entries SET number = ?, note = ?, added_at = %1 WHERE id = ?")
                                 .arg(onSqlite() ? QStringLiteral("'вчера'") : QStringLiteral("9223372036854775807"))));
            edit.addBindValue(number);
            edit.addBindValue(note);
            edit.addBindValue(id);
            QVERIFY2(edit.exec(), qPrintable(edit.lastError().text()));
        }
        const QList<WatchEntry> entries = open()->entries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.first().number, number);
        QCOMPARE(entries.first().note, note);
        QCOMPARE(entries.first().lastChecked, at(1));
        QCOMPARE(entries.last().number, QStringLiteral("190000002"));

        // Shown as text, in the cell and in its tooltip alike.
        WatchListModel model;
        model.setEntries(entries);
        // These two columns show text that a person typed, so they are the ones where markup could
        // be taken for formatting.
        for (const int column : {int(WatchListModel::Number), int(WatchListModel::Note)}) {
            const QModelIndex cell = model.index(0, column);
            const QString shown = cell.data(Qt::DisplayRole).toString();
            QCOMPARE(shown, column == WatchListModel::Number ? number : note);
            const QString tip = cell.data(Qt::ToolTipRole).toString();
            // Qt draws a tooltip as HTML when the text looks like it. Turning it back into plain
            // text gives what the user would see: an unescaped "<b>1" would lose its tag here and
            // no longer match the cell.
            const QString tipText = Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
            // Only the beginning is compared, which leaves the model free to shorten the tooltip
            // of a note a megabyte long.
            QCOMPARE(tipText.left(200), shown.left(200));
        }
    }

    // What the connection asks of the server when the settings say nothing more: the server checked
    // against a root certificate given; else encryption for any server but this computer; plain text only
    // when chosen. The settings file keeps what was chosen.
    void tlsDefaults_data()
    {
        // An empty mode or root means the settings say nothing. The last three columns are what
        // StoreTls should make of it: the mode in force, whether the server's certificate is
        // checked, and whether the connection is in plain text by choice.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("inForce");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("unencrypted");
        QTest::newRow("a root given") << "db.office.by"
                                      << ""
                                      << "/etc/team/root.crt"
                                      << "verify-full" << true << false;
        QTest::newRow("another computer") << "192.168.1.20"
                                          << ""
                                          << ""
                                          << "require" << false << false;
        QTest::newRow("a name elsewhere") << "db.office.by"
                                          << ""
                                          << ""
                                          << "require" << false << false;
        QTest::newRow("this computer") << "127.0.0.1"
                                       << ""
                                       << ""
                                       << "prefer" << false << false;
        QTest::newRow("localhost") << "localhost"
                                   << ""
                                   << ""
                                   << "prefer" << false << false;
        // A host that is a path names a folder of Unix sockets, which lie on this computer, so it
        // gets the same mode as localhost.
        QTest::newRow("a socket folder") << "/run/postgresql"
                                         << ""
                                         << ""
                                         << "prefer" << false << false;
        QTest::newRow("disable, chosen") << "db.office.by"
                                         << "disable"
                                         << ""
                                         << "disable" << false << true;
        QTest::newRow("verify-ca, chosen") << "db.office.by"
                                           << "verify-ca"
                                           << "/r.pem"
                                           << "verify-ca" << true << false;
        // A mode that was chosen wins over the one a root would bring: without the choice this row
        // would be verify-full and checked, as in the first row.
        QTest::newRow("require over a root") << "db.office.by"
                                             << "require"
                                             << "/r.pem"
                                             << "require" << false << false;
    }

    void tlsDefaults()
    {
        QFETCH(QString, host);
        QFETCH(QString, mode);
        QFETCH(QString, root);
        QFETCH(QString, inForce);
        QFETCH(bool, checked);
        QFETCH(bool, unencrypted);
        StoreLocation location;
        location.kind = StoreLocation::Kind::Postgres;
        location.host = host;
        location.user = QStringLiteral("team");
        location.database = QStringLiteral("watch");
        location.sslMode = mode;
        location.sslRootCert = root;
        // The blank and the apostrophe are there to test the quoting further down.
        location.sslCert = QStringLiteral("/home/it's me/client.crt");
        QCOMPARE(StoreTls::mode(location), inForce);
        QCOMPARE(StoreTls::checksServer(location), checked);
        QCOMPARE(StoreTls::unencrypted(location), unencrypted);
        // The location's description, as users read it, ends with the words for "without
        // encryption" exactly when plain text was chosen.
        QCOMPARE(StoreLocations::describe(location).endsWith(QStringLiteral(", без шифрования")), unencrypted);
        const QString options = StoreTls::connectOptions(location);
        // The mode in force is written out even when it was not chosen, and it stands first in the
        // options.
        QVERIFY2(options.startsWith(QStringLiteral("sslmode='%1'").arg(inForce)), qPrintable(options));
        // With no root the text looked for is sslrootcert='', which must not be there: an empty
        // setting is left out, not sent as an empty path.
        QCOMPARE(options.contains(QStringLiteral("sslrootcert='%1'").arg(root)), !root.isEmpty());
        // libpq's quoting keeps a path's blank and quote.
        QVERIFY2(options.contains(QStringLiteral("sslcert='/home/it\\'s me/client.crt'")), qPrintable(options));

        QTemporaryDir folder;
        QSettings file(folder.filePath(QStringLiteral("vectris.ini")), QSettings::IniFormat);
        StoreLocations::save(file, location);
        // What is loaded must be the choice itself, not the mode worked out from it. An empty mode
        // stays empty, so a host or root changed later still brings its own default.
        const StoreLocation read = StoreLocations::load(file);
        QCOMPARE(read.sslMode, mode);
        QCOMPARE(read.sslRootCert, root);
        QCOMPARE(read.sslCert, location.sslCert);
        QCOMPARE(StoreTls::mode(read), inForce);
        // Nothing chosen, nothing written.
        QCOMPARE(file.contains(QStringLiteral("watchList/sslmode")), !mode.isEmpty());
    }

    // A path that QPSQL would cut at its ";" is refused in words, not sent as another file's.
    void tlsPathWithSemicolonRefused()
    {
        StoreLocation location;
        location.kind = StoreLocation::Kind::Postgres;
        location.host = QStringLiteral("db.office.by");
        location.sslRootCert = QStringLiteral("/tmp/a;sslmode=disable/root.pem");
        // The exception comes from putting the options together, so the test needs no server and
        // makes no connection.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, StoreTls::connectOptions(location));
    }

    // The team's server over TLS, its certificate from the test PKI for 127.0.0.1 and localhost, as the
    // settings ask: a trusted one is taken and the session is encrypted; one from another authority or
    // for another name is refused in a sentence that says so, libpq's words after it.
    void tlsToTheTeamsServer_data()
    {
        // The root is a file name within the test PKI's folder, not a path. The last column is
        // compared only for connections that are made; in the rows with a refusal it has no
        // effect.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("client");
        QTest::addColumn<QString>("refusal"); // empty: the connection is made
        QTest::addColumn<bool>("encrypted");
        const QString test = QStringLiteral("vectris_test");
        const QString byCertificate = QStringLiteral("vectris_cert");
        const QString root = QStringLiteral("root.pem");
        const QString here = QStringLiteral("127.0.0.1");
        // Leads to the same server, but the certificate does not carry it, so only the name check
        // can tell the two hosts apart.
        const QString otherName = QStringLiteral("127.0.0.2");
        QTest::newRow("trusted root") << here << test << "" << root << false << "" << true;
        QTest::newRow("by the name localhost") << "localhost" << test << "" << root << false << "" << true;
        QTest::newRow("another authority") << here << test << ""
                                           << "rogue-root.pem" << false << "выдан не тем центром сертификации" << false;
        QTest::newRow("another name") << otherName << test << "" << root << false << "выдан на другое имя" << false;
        // The mode verify-ca checks the authority that issued the certificate and not the host's
        // name, so the host refused in the row before is accepted here.
        QTest::newRow("another name, the name not checked")
            << otherName << test << "verify-ca" << root << false << "" << true;
        // With nothing given the mode for this computer is prefer, which takes encryption when the
        // server offers it, so the session is still encrypted.
        QTest::newRow("no root, this computer") << here << test << ""
                                                << "" << false << "" << true;
        QTest::newRow("no root file") << here << test << ""
                                      << "missing.pem" << false << "Не удалось прочитать файл корневого сертификата"
                                      << false;
        QTest::newRow("disable, by choice") << here << test << "disable"
                                            << "" << false << "" << false;
        QTest::newRow("client certificate") << here << byCertificate << "" << root << true << "" << true;
        // The server trusts this user only by certificate. The server's own certificate is in
        // order here, so the refusal comes from its side and needs a sentence of its own.
        QTest::newRow("client certificate missing")
            << here << byCertificate << "" << root << false << "не принял сертификат клиента" << false;
    }

    void tlsToTheTeamsServer()
    {
        if (onSqlite())
            QSKIP("TLS is the shared server's");
        // The helper gives an empty path when no PKI folder is set, which makes one file name
        // enough to ask for all of it.
        if (WatchTest::postgresPki(QStringLiteral("root.pem")).isEmpty())
            QSKIP("VECTRIS_TEST_PGSSLDIR is not set: the server speaks no TLS of the test PKI (scripts/postgres.sh)");
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(QString, mode);
        QFETCH(QString, root);
        QFETCH(bool, client);
        QFETCH(QString, refusal);
        QFETCH(bool, encrypted);
        StoreLocation location = m_location;
        location.host = host;
        location.user = user;
        location.sslMode = mode;
        // An empty name must stay an empty setting. Passed through the helper it would no longer
        // mean "no root given", and the row without a root would not test what it says.
        location.sslRootCert = root.isEmpty() ? QString() : WatchTest::postgresPki(root);
        if (client) {
            location.sslCert = WatchTest::postgresPki(QStringLiteral("client.pem"));
            location.sslKey = WatchTest::postgresPki(QStringLiteral("client.key"));
        }
        // Stays null when opening throws, so after the try block exactly one of connection and
        // message tells the outcome.
        std::unique_ptr<StoreConnection> connection;
        QString message;
        try {
            connection = StoreOpen::postgres(location);
        } catch (const std::exception& error) {
            message = QString::fromUtf8(error.what());
        }
        if (!refusal.isEmpty()) {
            QVERIFY(!connection);
            // The message is a sentence for the user, then ": ", then the library's words. The
            // expected text has to be found before the first such colon, so a match in libpq's
            // part does not count.
            const qsizetype colon = message.indexOf(QStringLiteral(": "));
            QVERIFY2(colon > 0 && message.left(colon).contains(refusal), qPrintable(message));
            // libpq's own words follow, for the details.
            QVERIFY2(message.mid(colon + 2).trimmed().size() > 10, qPrintable(message));
            return;
        }
        QVERIFY2(connection, qPrintable(message));
        QSqlQuery query(connection->db());
        // Asks the server about this very session, through its own process number, instead of
        // trusting the options that were sent. The subject is null for a session without a client
        // certificate, hence COALESCE.
        StoreQuery::run(query,
                        QStringLiteral("SELECT ssl, COALESCE(client_dn, '') FROM pg_stat_ssl WHERE pid = "
                                       "pg_backend_pid()"),
                        QStringLiteral("read pg_stat_ssl"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toBool(), encrypted);
        QCOMPARE(query.value(1).toString(), client ? QStringLiteral("/CN=vectris_cert") : QString());
    }

    // The store opens over a verified connection as over any other.
    void storeOverVerifiedTls()
    {
        if (onSqlite() || WatchTest::postgresPki(QStringLiteral("root.pem")).isEmpty())
            QSKIP("needs the test server's TLS");
        // Finding just one entry afterwards means this location leads to the database that init
        // emptied.
        const auto store = WatchStore::open(WatchTest::verifiedPostgres());
        store->add({QStringLiteral("190000001")});
        QCOMPARE(store->entries().size(), 1);
    }

    void storeCheckKeepsEqualSnapshotOnce()
    {
        const auto store = open();
        store->add({QStringLiteral("190000001")});
        const qint64 id = idOf(*store, QStringLiteral("190000001"));
        // Five equal results in a row, then two of another variant: seven checks in all, but only
        // two different snapshots.
        for (int minute = 1; minute <= 5; ++minute)
            store->storeCheck(id, at(minute), WatchTest::snapshot(), Verdict::Active, {});
        store->storeCheck(id, at(6), WatchTest::snapshot(1), Verdict::Active, WatchTest::moved());
        store->storeCheck(id, at(7), WatchTest::snapshot(1), Verdict::Active, {});

        const auto connection = onSqlite() ? rawSqlite(m_location.sqliteFile) : StoreOpen::postgres(m_location);
        // The store's timeline joins each check to its snapshot, so only the tables themselves
        // show that equal snapshots share one row.
        QCOMPARE(single(connection->db(), QStringLiteral("SELECT COUNT(*) FROM snapshots")), QStringLiteral("2"));
        QCOMPARE(single(connection->db(), QStringLiteral("SELECT COUNT(*) FROM checks")), QStringLiteral("7"));

        Snapshot last;
        QVERIFY(store->lastSnapshot(id, &last));
        QCOMPARE(last, WatchTest::snapshot(1));
        const WatchEntry entry = entryOf(*store, id);
        QCOMPARE(entry.lastChecked, at(7));
        // The check at minute 7 found no change and moves lastChecked on, while the change and its
        // time stay those of minute 6, still unseen.
        QVERIFY(entry.changes == WatchTest::moved());
        QCOMPARE(entry.changedAt, at(6));
        QVERIFY(!entry.changeSeen);
        QVERIFY(!entry.lastFailed);
        QCOMPARE(entry.lastVerdict, std::optional(Verdict::Active));
    }

    void failureIsKeptApart()
    {
        const auto store = open();
        store->add({QStringLiteral("190000001")});
        const qint64 id = idOf(*store, QStringLiteral("190000001"));
        store->storeCheck(id, at(1), WatchTest::snapshot(), Verdict::Active, {});
        // The changes passed along with a failed check are there to be ignored: a failure tells
        // nothing about the company, so neither the entry nor the timeline may show them.
        store->storeCheck(id, at(2), WatchTest::failure(), Verdict::Error, WatchTest::moved());
        store->storeCheck(id, at(3), WatchTest::failure(), Verdict::Error, {});

        WatchEntry entry = entryOf(*store, id);
        QVERIFY(entry.lastFailed);
        QCOMPARE(entry.lastChecked, at(3));
        QCOMPARE(entry.lastVerdict, std::optional(Verdict::Error));
        // The verdict known before the failure stays in sight, with why the check failed.
        QCOMPARE(entry.knownVerdict, std::optional(Verdict::Active));
        QCOMPARE(entry.failure, WatchTest::failure().failure);
        QVERIFY(entry.changes.isEmpty());
        QVERIFY(entry.changeSeen);
        // The comparison goes on from the last good snapshot.
        Snapshot last;
        QVERIFY(store->lastSnapshot(id, &last));
        QCOMPARE(last, WatchTest::snapshot());

        const QList<CheckRecord> timeline = store->timeline(id);
        // Failed checks keep their place in the timeline, although they do not replace the last
        // good snapshot.
        QCOMPARE(timeline.size(), 3);
        QVERIFY(!timeline[0].snapshot.failed());
        QVERIFY(timeline[1].snapshot.failed());
        QCOMPARE(timeline[1].snapshot.failure, WatchTest::failure().failure);
        QVERIFY(timeline[1].changes.isEmpty());
        QVERIFY(timeline[2].snapshot.failed());

        // The same snapshot after a failure is no change, and is not stored again.
        store->storeCheck(id, at(4), WatchTest::snapshot(), Verdict::Active, {});
        entry = entryOf(*store, id);
        QVERIFY(!entry.lastFailed);
        QCOMPARE(entry.knownVerdict, std::optional(Verdict::Active));
        QVERIFY(entry.failure.isEmpty());
        const auto connection = onSqlite() ? rawSqlite(m_location.sqliteFile) : StoreOpen::postgres(m_location);
        // One good snapshot and one failure, each stored once.
        QCOMPARE(single(connection->db(), QStringLiteral("SELECT COUNT(*) FROM snapshots")), QStringLiteral("2"));
    }

    void timelineInOrder()
    {
        const auto store = open();
        store->add({QStringLiteral("190000001"), QStringLiteral("190000002")});
        const qint64 first = idOf(*store, QStringLiteral("190000001"));
        const qint64 second = idOf(*store, QStringLiteral("190000002"));
        store->storeCheck(first, at(1), WatchTest::snapshot(0), Verdict::Active, {});
        // A check of the other entry at the very same minute, so a timeline that mixed up its
        // entries would have five records instead of four.
        store->storeCheck(second, at(1), WatchTest::snapshot(3), Verdict::Active, {});
        store->storeCheck(first, at(2), WatchTest::snapshot(1), Verdict::Active, WatchTest::moved());
        store->storeCheck(first, at(3), WatchTest::snapshot(1), Verdict::Active, {});
        // Goes back to the first variant: the old snapshot returns, yet it is a change with its
        // own time.
        store->storeCheck(first, at(4), WatchTest::snapshot(0), Verdict::Active, WatchTest::moved(1, 0));

        const QList<CheckRecord> timeline = store->timeline(first);
        QCOMPARE(timeline.size(), 4);
        // The expected variant and changes for minutes 1 to 4, lying at index minus one; the check
        // at minute 3 repeats variant 1 and so has no changes.
        const QList<int> variants = {0, 1, 1, 0};
        const QList<QList<SnapshotChange>> changes = {{}, WatchTest::moved(), {}, WatchTest::moved(1, 0)};
        for (int i = 0; i < timeline.size(); ++i) {
            QCOMPARE(timeline[i].checkedAt, at(i + 1));
            QCOMPARE(timeline[i].snapshot, WatchTest::snapshot(variants[i]));
            QVERIFY(timeline[i].changes == changes[i]);
        }
        QCOMPARE(store->timeline(second).size(), 1);
        QCOMPARE(entryOf(*store, first).changedAt, at(4));
    }

    void unseenAndMarkSeen()
    {
        const auto store = open();
        store->add({QStringLiteral("190000001"), QStringLiteral("190000002"), QStringLiteral("190000003")});
        const QList<WatchEntry> entries = store->entries();
        // First checks without changes: they set the starting point and must not count as news.
        for (const WatchEntry& entry : entries)
            store->storeCheck(entry.id, at(1), WatchTest::snapshot(), Verdict::Active, {});
        QCOMPARE(store->unseenChanges(), 0);
        store->storeCheck(entries[0].id, at(2), WatchTest::snapshot(1), Verdict::Active, WatchTest::moved());
        store->storeCheck(entries[1].id, at(2), WatchTest::snapshot(1), Verdict::Active, WatchTest::moved());
        QCOMPARE(store->unseenChanges(), 2);
        store->markSeen({entries[0].id});
        QCOMPARE(store->unseenChanges(), 1);
        QVERIFY(entryOf(*store, entries[0].id).changeSeen);
        QVERIFY(!entryOf(*store, entries[1].id).changeSeen);
        // A later check without a change leaves the change and whether it was seen as they were.
        store->storeCheck(entries[1].id, at(3), WatchTest::snapshot(1), Verdict::Active, {});
        QCOMPARE(store->unseenChanges(), 1);
        // A new change is unseen again.
        store->storeCheck(entries[0].id, at(3), WatchTest::snapshot(2), Verdict::Active, WatchTest::moved());
        QCOMPARE(store->unseenChanges(), 2);
        store->markSeen({entries[0].id, entries[1].id});
        QCOMPARE(store->unseenChanges(), 0);
    }

    void migratesVersionOne()
    {
        {
            const auto connection =
                onSqlite() ? StoreOpen::sqlite(m_location.sqliteFile, nullptr) : StoreOpen::postgres(m_location);
            const SqlDialect dialect(onSqlite() ? SqlDialect::Kind::Sqlite : SqlDialect::Kind::Postgres);
            // The last argument stops the migration at the first version, which gives an old
            // database without keeping old code to make one.
            StoreSchema::migrate(connection->db(), dialect, 1);
            WatchTest::fillVersionOne(connection->db());
            QCOMPARE(StoreSchema::version(connection->db(), dialect), 1);
        }
        // Comes after the block, so the set-up connection is closed and the store's opening does
        // the rest of the migration by itself.
        checkMigratedSample();
    }

    void migratesStoredVersionOneFile()
    {
        if (!onSqlite())
            QSKIP("the stored first-version file is SQLite's");
        // Works on a copy, so the stored sample stays in its first version for the next run.
        // QFile::copy does not overwrite, so it counts on init's fresh folder.
        QVERIFY(QFile::copy(QStringLiteral(VECTRIS_WATCHLIST_DATA_DIR "/watch-list-v1.sqlite"), m_location.sqliteFile));
        // The copy takes over the sample's permissions, which may be read-only, while the
        // migration has to write.
        QFile::setPermissions(m_location.sqliteFile, QFile::ReadOwner | QFile::WriteOwner);
        checkMigratedSample();
    }

    // A check's verdict and changes go in as codes and facts and come back as they were; removing the
    // entry takes its records along.
    void changeRecordsRoundTrip()
    {
        const auto store = open();
        store->add({QStringLiteral("190000001"), QStringLiteral("190000002")});
        const qint64 id = idOf(*store, QStringLiteral("190000001"));
        const qint64 other = idOf(*store, QStringLiteral("190000002"));
        store->storeCheck(id, at(1), WatchTest::snapshot(0), Verdict::Active, {});
        store->storeCheck(id, at(2), WatchTest::snapshot(1), Verdict::Winding, everyKind());
        store->storeCheck(other, at(2), WatchTest::snapshot(3), Verdict::Suspended, WatchTest::moved());
        // Changes handed over with a failure once more: they must leave no records, which the
        // count further down also depends on.
        store->storeCheck(id, at(3), WatchTest::failure(), Verdict::Error, WatchTest::moved());

        const WatchEntry entry = entryOf(*store, id);
        QVERIFY(entry.changes == everyKind());
        QCOMPARE(entry.changedAt, at(2));
        QCOMPARE(entry.lastVerdict, std::optional(Verdict::Error));
        // The last good check decides the known verdict, so it stays Winding while lastVerdict is
        // already Error.
        QCOMPARE(entry.knownVerdict, std::optional(Verdict::Winding));
        QVERIFY(entryOf(*store, other).changes == WatchTest::moved());
        QCOMPARE(entryOf(*store, other).knownVerdict, std::optional(Verdict::Suspended));
        const QList<CheckRecord> timeline = store->timeline(id);
        QCOMPARE(timeline.size(), 3);
        QCOMPARE(timeline[0].verdict, Verdict::Active);
        QVERIFY(timeline[0].changes.isEmpty());
        QCOMPARE(timeline[1].verdict, Verdict::Winding);
        QVERIFY(timeline[1].changes == everyKind());
        QCOMPARE(timeline[2].verdict, Verdict::Error);
        QVERIFY(timeline[2].changes.isEmpty());

        // Codes, not words.
        const auto connection = onSqlite() ? rawSqlite(m_location.sqliteFile) : StoreOpen::postgres(m_location);
        QCOMPARE(
            single(connection->db(),
                   QStringLiteral("SELECT verdict FROM checks WHERE checked_at = %1").arg(at(2).toMSecsSinceEpoch())),
            QStringLiteral("winding"));
        // Only the first row is read: the first record stored is the first of everyKind(), whose
        // kind is State.
        QCOMPARE(single(connection->db(), QStringLiteral("SELECT kind FROM check_changes ORDER BY id")),
                 QStringLiteral("state"));
        // All kinds for the first entry and one move for the other; the changes given with the
        // failed check add nothing.
        QCOMPARE(single(connection->db(), QStringLiteral("SELECT COUNT(*) FROM check_changes")),
                 QString::number(everyKind().size() + 1));
        // Only the other entry's single record is left, so the deletion reached the first entry's
        // records and no further.
        store->remove({id});
        QCOMPARE(single(connection->db(), QStringLiteral("SELECT COUNT(*) FROM check_changes")), QStringLiteral("1"));
        QVERIFY(entryOf(*store, other).changes == WatchTest::moved());
    }

    // The second version's words become codes and facts: every entry, note and check stays, and the list
    // shows the same words in the same colors.
    void migratesStoredVersionTwoFile()
    {
        const QString file = QStringLiteral(VECTRIS_WATCHLIST_DATA_DIR "/watch-list-v2.sqlite");
        if (onSqlite()) {
            QVERIFY(QFile::copy(file, m_location.sqliteFile));
            QFile::setPermissions(m_location.sqliteFile, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            // A server cannot be handed a file, so it gets its own schema of the second version
            // and the file's rows copied in. Both databases then go through the same checks on the
            // same data.
            const auto connection = StoreOpen::postgres(m_location);
            const SqlDialect dialect(SqlDialect::Kind::Postgres);
            StoreSchema::migrate(connection->db(), dialect, 2);
            copyVersionTwo(file, connection->db());
            // Confirms that nothing has migrated it further yet; otherwise the helper would check
            // a migration that had not happened at opening.
            QCOMPARE(StoreSchema::version(connection->db(), dialect), 2);
        }
        checkMigratedVersionTwo();
    }

    // The fourth version adds where the monitor's passes stand; every entry and check of the third stays.
    void migratesVersionThreeToFour()
    {
        {
            const auto connection =
                onSqlite() ? StoreOpen::sqlite(m_location.sqliteFile, nullptr) : StoreOpen::postgres(m_location);
            const SqlDialect dialect(onSqlite() ? SqlDialect::Kind::Sqlite : SqlDialect::Kind::Postgres);
            StoreSchema::migrate(connection->db(), dialect, 3);
            QCOMPARE(StoreSchema::version(connection->db(), dialect), 3);
            // The table must be absent before, or the test could not tell that the fourth version
            // brought it.
            QVERIFY(!dialect.hasTable(connection->db(), QStringLiteral("monitor_state")));
        }
        {
            // The third version's store, filled as the program of that version filled it.
            const auto connection =
                onSqlite() ? StoreOpen::sqlite(m_location.sqliteFile, nullptr) : StoreOpen::postgres(m_location);
            // Written as plain SQL because opening a WatchStore would migrate the database before
            // it could be filled. Times are stored as milliseconds since the epoch.
            QSqlQuery query(connection->db());
            StoreQuery::run(query,
                            QStringLiteral("INSERT INTO entries (number, note, added_at) VALUES ('190000001', "
                                           "'поставщик', %1)")
                                .arg(at(0).toMSecsSinceEpoch()),
                            QStringLiteral("fill"));
        }
        const auto store = open();
        QCOMPARE(store->schemaVersion(), StoreSchema::latest);
        const qint64 id = idOf(*store, QStringLiteral("190000001"));
        QCOMPARE(entryOf(*store, id).note, QStringLiteral("поставщик"));
        // A store that has just gained this table has no pass behind it and none under way, and
        // both show as invalid dates.
        const PassState fresh = store->passState();
        QVERIFY(!fresh.passedThrough.isValid());
        QVERIFY(!fresh.underWay.isValid());
        store->storeCheck(id, at(1), WatchTest::snapshot(0), Verdict::Active, {});
        QCOMPARE(store->timeline(id).size(), 1);
    }

    // The fifth version adds the digest's outbox: a pass cut off under the fourth goes on, and from then on
    // a check that takes an entry off the pass's list leaves its changes there until a mail takes them.
    void migratesVersionFourToFive()
    {
        const QDate day(2026, 3, 5);
        {
            const auto connection =
                onSqlite() ? StoreOpen::sqlite(m_location.sqliteFile, nullptr) : StoreOpen::postgres(m_location);
            const SqlDialect dialect(onSqlite() ? SqlDialect::Kind::Sqlite : SqlDialect::Kind::Postgres);
            StoreSchema::migrate(connection->db(), dialect, 4);
            QCOMPARE(StoreSchema::version(connection->db(), dialect), 4);
            QVERIFY(!dialect.hasTable(connection->db(), QStringLiteral("mail_outbox")));
            // The fourth version's store, a pass over both numbers cut off.
            QSqlQuery query(connection->db());
            // The order matters: the pending list is filled from the entries inserted just before
            // it. The last statement is an UPDATE because the fourth version's schema already
            // holds the one state row, with id 1.
            for (const QString& statement :
                 {QStringLiteral("INSERT INTO entries (number, note, added_at) VALUES ('190000001', '', 0)"),
                  QStringLiteral("INSERT INTO entries (number, note, added_at) VALUES ('190000002', '', 0)"),
                  QStringLiteral("INSERT INTO monitor_pending (entry_id) SELECT id FROM entries"),
                  QStringLiteral("UPDATE monitor_state SET pass_day = '2026-03-05' WHERE id = 1")})
                StoreQuery::run(query, statement, QStringLiteral("fill"));
        }
        const auto store = open();
        QCOMPARE(store->schemaVersion(), 5);
        const qint64 first = idOf(*store, QStringLiteral("190000001"));
        const qint64 second = idOf(*store, QStringLiteral("190000002"));
        QCOMPARE(store->passState().underWay, day);
        QCOMPARE(store->passState().pending.size(), 2);
        QVERIFY(store->digestOutbox().changes.isEmpty());

        // The pass's check goes to the outbox; a check of an entry it is not to check does not.
        store->storeCheck(first, at(1), WatchTest::snapshot(1), Verdict::Active, WatchTest::moved(0, 1));
        // Ends the pass while the second entry is still waiting, which takes it off the list. Its
        // check in the next line is then one outside a pass and must not reach the outbox.
        store->finishPass(day);
        store->storeCheck(second, at(2), WatchTest::snapshot(1), Verdict::Active, WatchTest::moved(0, 1));
        DigestOutbox outbox = open()->digestOutbox();
        QCOMPARE(outbox.changes.size(), 1);
        QCOMPARE(outbox.changes.first().number, QStringLiteral("190000001"));
        QCOMPARE(outbox.changes.first().name, WatchTest::snapshot(1).name);
        QCOMPARE(outbox.changes.first().change, WatchTest::moved(0, 1).first());
        // Both ends of the span are the same day, since only one pass has left news so far.
        QCOMPARE(outbox.firstDay, day);
        QCOMPARE(outbox.lastDay, day);

        // News of a later pass stored meanwhile stays when the earlier is cleared; removing the entry
        // leaves its news to be sent.
        store->beginPass(day.addDays(1), {second});
        // Stored after the outbox was read, so this news lies beyond outbox.throughId. Clearing up
        // to that id removes what was read for the mail and leaves this for the next one.
        store->storeCheck(second, at(3), WatchTest::snapshot(2), Verdict::Active, WatchTest::moved(1, 2));
        // The outbox has to carry number and name itself, since after this there is no entry left
        // to read them from.
        store->remove({first, second});
        store->clearDigestOutbox(outbox.throughId);
        outbox = store->digestOutbox();
        // The old news is gone and the new one remains, so the span now starts on the second
        // pass's day.
        QCOMPARE(outbox.changes.size(), 1);
        QCOMPARE(outbox.changes.first().number, QStringLiteral("190000002"));
        QCOMPARE(outbox.firstDay, day.addDays(1));
        store->clearDigestOutbox(outbox.throughId);
        QVERIFY(store->digestOutbox().changes.isEmpty());
    }

    // A pass's state: begun with its entries, each taken off by its check stored, then finished; an entry
    // removed leaves the pass too.
    void passStateRoundTrip()
    {
        const auto store = open();
        store->add({QStringLiteral("190000001"), QStringLiteral("190000002"), QStringLiteral("190000003")});
        const qint64 first = idOf(*store, QStringLiteral("190000001"));
        const qint64 second = idOf(*store, QStringLiteral("190000002"));
        const qint64 third = idOf(*store, QStringLiteral("190000003"));
        const QDate day(2026, 3, 5);
        store->beginPass(day, {first, second, third});
        QCOMPARE(store->passState().underWay, day);
        // The keys come back in the order in which they were handed over.
        QCOMPARE(store->passState().pending, (QList<qint64>{first, second, third}));
        // No separate call takes an entry off the pass: storing its check does it, so a pass that
        // is cut off resumes with just the entries not yet checked.
        store->storeCheck(second, at(1), WatchTest::snapshot(0), Verdict::Active, {});
        store->remove({third});
        QCOMPARE(store->passState().pending, QList<qint64>{first});
        // Reopened, as after a pass cut off.
        const auto again = open();
        QCOMPARE(again->passState().underWay, day);
        QCOMPARE(again->passState().pending, QList<qint64>{first});
        // Finishing clears the list even though the first entry was not checked, and moves the day
        // from underWay to passedThrough.
        again->finishPass(day);
        const PassState done = again->passState();
        QCOMPARE(done.passedThrough, day);
        QVERIFY(!done.underWay.isValid());
        QVERIFY(done.pending.isEmpty());
    }

    // On PostgreSQL one connection holds the right to pass; another is refused until it closes.
    void oneHolderOfPasses()
    {
        if (onSqlite())
            QSKIP("an SQLite file is held by its lock file (PassLock)");
        auto holder = open();
        QVERIFY(holder->tryHoldPasses());
        QVERIFY(holder->tryHoldPasses()); // the same connection may ask again
        // A second store in the same process is a connection of its own, so to the server it is as
        // foreign as another program.
        const auto other = open();
        QVERIFY(!other->tryHoldPasses());
        // Nothing gives the right back explicitly; closing the connection is what ends it.
        holder.reset();
        // The server ends the closed connection's session, and with it its locks, a moment later.
        QTRY_VERIFY(other->tryHoldPasses());
    }

    void laterVersionRefused()
    {
        // Creates the schema and closes again at once, so there is a version number to overwrite.
        open();
        {
            const auto connection = onSqlite() ? rawSqlite(m_location.sqliteFile) : StoreOpen::postgres(m_location);
            QSqlQuery query(connection->db());
            StoreQuery::run(query, QStringLiteral("UPDATE schema_version SET version = 99"), QStringLiteral("set"));
        }
        QString notice;
        try {
            // Reaching the next line means the opening did not throw. QFAIL records a failure and
            // returns, it throws nothing, so the handler below does not swallow it.
            open(&notice);
            QFAIL("a database of a later version was opened");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("более новой версией")), error.what());
        }
        // A newer database is not a damaged one: it is refused with an exception, without a
        // notice, and the file stays under its own name.
        QVERIFY(notice.isEmpty());
        if (onSqlite())
            QCOMPARE(filesIn(m_folder).filter(QStringLiteral("damaged")), QStringList());
    }

    void unchangedCheckGrowsLittle()
    {
        if (!onSqlite())
            QSKIP("measured on the SQLite file");
        const auto store = open();
        store->add({QStringLiteral("190000001")});
        const qint64 id = idOf(*store, QStringLiteral("190000001"));
        // Stores the one snapshot before the first measurement, so only the cost of the checks
        // that follow is counted.
        store->storeCheck(id, at(0), WatchTest::snapshot(), Verdict::Active, {});
        const auto connection = rawSqlite(m_location.sqliteFile);
        const auto fileSize = [&] {
            // New pages first go to the write-ahead log beside the file. The checkpoint brings
            // them into the database and empties the log, without which the file's size would say
            // little about what was written.
            single(connection->db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            return QFileInfo(m_location.sqliteFile).size();
        };
        const qint64 before = fileSize();
        constexpr int checks = 2000;
        for (int minute = 1; minute <= checks; ++minute)
            store->storeCheck(id, at(minute), WatchTest::snapshot(), Verdict::Active, {});
        const double perCheck = double(fileSize() - before) / checks;
        qInfo("bytes per unchanged check: %.1f", perCheck);
        // With 2000 checks the limit allows the file to grow by 400,000 bytes, which a full
        // snapshot stored for each check would soon exceed.
        QVERIFY2(perCheck <= 200, qPrintable(QString::number(perCheck)));
    }

    void damagedFileMovedAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("a text file") << "text";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("garbled pages") << "garbled";
    }

    void damagedFileMovedAside()
    {
        if (!onSqlite())
            QSKIP("a damaged file is SQLite's");
        QFETCH(QString, damage);
        const QString path = m_location.sqliteFile;
        if (damage == QLatin1String("text")) {
            // No store has been here before: the file under the database's name is not a database
            // at all.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("УНП;Наименование\n190000001;ООО Ромашка\n");
        } else {
            {
                const auto store = open();
                QStringList numbers;
                // Enough rows to spread the database over many pages, so that both halving and
                // overwriting hit real content.
                for (int i = 0; i < 3000; ++i)
                    numbers.append(QString::number(190000000 + i));
                store->add(numbers);
            }
            const auto connection = rawSqlite(path);
            // Brings everything into the main file before it is damaged. Left in the write-ahead
            // log, good copies of the pages could cover up the damage.
            single(connection->db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        QFile file(path);
        const qint64 size = file.size();
        if (damage == QLatin1String("truncated")) {
            // The header is still whole but speaks of more pages than the file now holds.
            QVERIFY(file.resize(size / 2));
        } else if (damage == QLatin1String("garbled")) {
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Every page after the first few, from its tenth byte on, overwritten.
            for (qint64 offset = 4 * 4096 + 10; offset < size; offset += 4096) {
                file.seek(offset);
                file.write(QByteArray(200, '\x5a'));
            }
            file.close();
        }
        // The bytes are kept before the store sees the file, to be compared with the file moved
        // aside.
        const QByteArray damaged = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        QString notice;
        const auto store = open(&notice);
        QVERIFY(store->entries().isEmpty());
        const QStringList aside = filesIn(m_folder).filter(QStringLiteral(".damaged-"));
        // Exactly one file: the damaged database is moved once, and the store begins again with an
        // empty one.
        QCOMPARE(aside.size(), 1);
        QVERIFY2(aside[0].startsWith(QStringLiteral("watch-list.sqlite.damaged-20")), qPrintable(aside[0]));
        QVERIFY2(notice.contains(QStringLiteral("повреждён")), qPrintable(notice));
        // The user has to learn where the old file went, so the notice carries its new name.
        QVERIFY2(notice.contains(aside[0]), qPrintable(notice));
        // Moved, not changed.
        QFile kept(QDir(m_folder).filePath(aside[0]));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);

        // The new file is sound: opened again, nothing is said.
        store->add({QStringLiteral("190000001")});
        QString second;
        // Opened beside the first store, with a notice of its own, since the earlier string still
        // holds the first message.
        QCOMPARE(open(&second)->entries().size(), 1);
        QVERIFY2(second.isEmpty(), qPrintable(second));
    }

    void twoStoresAtOnce()
    {
        const auto first = open();
        const auto second = open();
        first->add({QStringLiteral("190000001")});
        // The second store already sees what the first added, so just one of the two numbers is
        // new to it.
        QCOMPARE(second->add({QStringLiteral("190000001"), QStringLiteral("190000002")}), 1);
        const qint64 id = idOf(*second, QStringLiteral("190000001"));
        for (int minute = 1; minute <= 20; ++minute) {
            // Odd minutes go to the first store and even ones to the second, while the variant
            // changes every five minutes: 0 up to minute 4, 1 from 5 to 9, and 4 at minute 20.
            // Each store thus has to build on what the other has just written.
            WatchStore& store = minute % 2 ? *first : *second;
            store.storeCheck(id, at(minute), WatchTest::snapshot(minute / 5), Verdict::Active, {});
        }
        // Either store sees the work of both: all 20 checks through the first, both entries
        // through the second.
        QCOMPARE(first->timeline(id).size(), 20);
        QCOMPARE(second->entries().size(), 2);
    }

    void waitsForAnotherWriter()
    {
        if (!onSqlite())
            QSKIP("the busy timeout is SQLite's");
        const auto store = open();
        store->add({QStringLiteral("190000001")});
        const qint64 id = idOf(*store, QStringLiteral("190000001"));
        // Another program holds the write lock for a second, on a thread of its own.
        std::atomic<bool> locked{false};
        std::atomic<bool> released{false};
        const QString path = m_location.sqliteFile;
        std::thread other([&] {
            // Opened inside the thread because a Qt database connection may be used only in the
            // thread that created it.
            const auto connection = rawSqlite(path);
            // Takes the write lock at once; a plain BEGIN would wait for the first write to do so.
            single(connection->db(), QStringLiteral("BEGIN IMMEDIATE"));
            single(connection->db(), QStringLiteral("UPDATE entries SET note = 'другая копия'"));
            // Set only after the update has gone through, so the main thread does not start its
            // own write before the lock is really held.
            locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            // Set before the commit, not after it: whoever gets the lock next is then certain to
            // find the flag set, and no moment is left in which a correct run could fail.
            released = true;
            connection->db().commit();
        });
        while (!locked)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QElapsedTimer waited;
        waited.start();
        bool stored = false;
        // The exception must not leave the function here, since destroying a std::thread that has
        // not been joined ends the program. For the same reason the comparisons, which return on
        // failure, wait until after the join.
        try {
            store->storeCheck(id, at(1), WatchTest::snapshot(), Verdict::Active, {});
            stored = true;
        } catch (const std::exception& error) {
            qWarning("%s", error.what());
        }
        other.join();
        QVERIFY(stored);
        QVERIFY(released);
        // Asks for half of the second the lock is held, as the timer starts a little after the
        // lock was taken.
        QVERIFY2(waited.elapsed() >= 500, qPrintable(QString::number(waited.elapsed())));
        // Both writes are there: the other program's note and this store's check, neither
        // overwritten by the other.
        QCOMPARE(entryOf(*store, id).note, QStringLiteral("другая копия"));
        QCOMPARE(store->timeline(id).size(), 1);
    }

private:
    // Expects the sample of the second version at m_location and migrates it by opening the store.
    // A failed comparison returns from this helper only, so the test that calls it does so as its
    // last step.
    void checkMigratedVersionTwo()
    {
        QString notice;
        const auto store = open(&notice);
        QVERIFY2(notice.isEmpty(), qPrintable(notice));
        QCOMPARE(store->schemaVersion(), StoreSchema::latest);
        const QList<WatchEntry> entries = store->entries();
        QCOMPARE(entries.size(), 5);
        const QStringList notes = {QStringLiteral("поставщик"), QString(), QStringLiteral("склад"), QString(),
                                   QString()};
        // In this and the following lists, place i belongs to number 19000000(i+1). The first
        // entry failed last after a change, the second was never checked, the third and fourth
        // have changes, seen and unseen, and the fifth knows only a failure.
        const QList<QDateTime> checked = {at(6), QDateTime(), at(3), at(2), at(1)};
        const QList<QDateTime> changed = {at(5), QDateTime(), at(3), at(2), QDateTime()};
        const QList<bool> seen = {false, true, true, false, true};
        const QList<std::optional<Verdict>> last = {Verdict::Error, std::nullopt, Verdict::Active, Verdict::Active,
                                                    Verdict::Error};
        for (int i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries[i].number, QStringLiteral("19000000%1").arg(i + 1));
            QCOMPARE(entries[i].note, notes[i]);
            QCOMPARE(entries[i].added, at(0));
            QCOMPARE(entries[i].lastChecked, checked[i]);
            QCOMPARE(entries[i].changedAt, changed[i]);
            QCOMPARE(entries[i].changeSeen, seen[i]);
            QCOMPARE(entries[i].lastVerdict, last[i]);
        }
        QCOMPARE(entries[0].failure, WatchTest::failure().failure);
        QCOMPARE(entries[0].name, QStringLiteral("Общество с ограниченной ответственностью «Лютик»"));
        QCOMPARE(store->unseenChanges(), 2);
        // The line no comparison makes again is kept as it was, its weight read from its stop mark.
        const QList<SnapshotChange> earlier = {{ChangeKind::Earlier, ChangeWeight::Stop, QString(), earlierLine}};
        QVERIFY(entries[3].changes == earlier);

        // What the list showed before, word for word and color for color.
        WatchListModel model;
        model.setEntries(entries);
        // Only for verdicts that have a color, as the result is dereferenced; rows without one are
        // expected as an empty QVariant below.
        const auto verdictColor = [](Verdict verdict) { return QColor(QRgb(*Verdicts::color(verdict))); };
        // The list shows the known verdict, not the last one: the first row reads Winding although
        // its last check failed, and the fifth, which has only a failure, reads as not checked.
        const QStringList verdicts = {Verdicts::text(Verdict::Winding), Verdicts::text(Verdict::NotChecked),
                                      Verdicts::text(Verdict::Active), Verdicts::text(Verdict::Active),
                                      Verdicts::text(Verdict::NotChecked)};
        const QList<QVariant> verdictColors = {verdictColor(Verdict::Winding), QVariant(),
                                               verdictColor(Verdict::Active), verdictColor(Verdict::Active),
                                               QVariant()};
        const QStringList lines = {liquidationLines, QString(), activityLine, QStringLiteral("‼ ") + earlierLine,
                                   QString()};
        // Only changes of the weight Stop color the line; the change of activity in the third row
        // has none.
        const QList<QVariant> lineColors = {QColor(QRgb(Palette::Stop)), QVariant(), QVariant(),
                                            QColor(QRgb(Palette::Stop)), QVariant()};
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(model.text(row, WatchListModel::LastVerdict), verdicts[row]);
            QCOMPARE(model.data(model.index(row, WatchListModel::LastVerdict), Qt::ForegroundRole), verdictColors[row]);
            QCOMPARE(model.text(row, WatchListModel::Changes), lines[row]);
            QCOMPARE(model.data(model.index(row, WatchListModel::Changes), Qt::ForegroundRole), lineColors[row]);
        }

        // Every check, its verdict read again from its snapshot, its changes compared again.
        const QList<CheckRecord> timeline = store->timeline(entries[0].id);
        const QList<Verdict> checkVerdicts = {Verdict::Active, Verdict::Active,  Verdict::Active,
                                              Verdict::Error,  Verdict::Winding, Verdict::Error};
        // Six checks at minutes 1 to 6: the move was found at minute 3 and the liquidation at
        // minute 5. The checks that failed, at 4 and 6, have no lines.
        const QStringList checkLines = {QString(), QString(), movedLine, QString(), liquidationLines, QString()};
        QCOMPARE(timeline.size(), checkVerdicts.size());
        for (int i = 0; i < timeline.size(); ++i) {
            QCOMPARE(timeline[i].checkedAt, at(i + 1));
            QCOMPARE(timeline[i].verdict, checkVerdicts[i]);
            QCOMPARE(SnapshotChanges::text(timeline[i].changes), checkLines[i]);
        }
        QCOMPARE(timeline[2].snapshot, WatchTest::snapshot(1));
        QVERIFY(timeline[2].changes == WatchTest::moved());
        QCOMPARE(store->timeline(entries[2].id).size(), 3);
        QCOMPARE(store->timeline(entries[4].id).size(), 1);

        const auto connection = onSqlite() ? rawSqlite(m_location.sqliteFile) : StoreOpen::postgres(m_location);
        // Six checks belong to the first entry, three to the third and one to the fifth, which
        // leaves two for the fourth.
        QCOMPARE(single(connection->db(), QStringLiteral("SELECT COUNT(*) FROM checks")), QStringLiteral("12"));
        QCOMPARE(single(connection->db(), QStringLiteral("SELECT COUNT(*) FROM snapshots")), QStringLiteral("9"));
        // Three records belong to the first entry, one for the move and two for the liquidation;
        // the third and the fourth entry have one each.
        QCOMPARE(single(connection->db(), QStringLiteral("SELECT COUNT(*) FROM check_changes")), QStringLiteral("5"));
        // Verdicts are kept as codes, so a word left over from the second version would be counted
        // here.
        QCOMPARE(
            single(connection->db(),
                   QStringLiteral("SELECT COUNT(*) FROM checks WHERE verdict NOT IN ('active', 'winding', 'error')")),
            QStringLiteral("0"));

        // The migrated store goes on as a new one does.
        store->storeCheck(entries[3].id, at(7), WatchTest::snapshot(1), Verdict::Active, WatchTest::moved());
        QVERIFY(entryOf(*store, entries[3].id).changes == WatchTest::moved());
        // The fourth entry was unseen already and the first still is, so new news for the fourth
        // leaves the number at two.
        QCOMPARE(store->unseenChanges(), 2);
        QCOMPARE(store->add({QStringLiteral("190000006")}), 1);
        QCOMPARE(store->entries().size(), 6);
        store->remove({entries[0].id});
        // Five records, one more from the check above, less the three of the removed entry.
        QCOMPARE(single(connection->db(), QStringLiteral("SELECT COUNT(*) FROM check_changes")), QStringLiteral("3"));
    }

    // Shared by the database filled in code and the stored file, so both have to hold the same
    // sample. It migrates by opening the store, and like the other helper it has to be the
    // caller's last step.
    void checkMigratedSample()
    {
        QString notice;
        const auto store = open(&notice);
        QVERIFY2(notice.isEmpty(), qPrintable(notice));
        QCOMPARE(store->schemaVersion(), StoreSchema::latest);
        const QList<WatchEntry> entries = store->entries();
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].number, QStringLiteral("190000001"));
        QCOMPARE(entries[0].note, QStringLiteral("поставщик"));
        QCOMPARE(entries[0].added, at(0));
        // The first entry has four checks: the change came at minute 3 and the failure at minute
        // 4, so the time of the change is earlier than that of the last check.
        QCOMPARE(entries[0].lastChecked, at(4));
        QVERIFY(entries[0].lastFailed);
        QCOMPARE(entries[0].lastVerdict, std::optional(Verdict::Error));
        QVERIFY(!entries[0].failure.isEmpty());
        // The change is compared again: the first version's line was a sample's, today's says it so.
        QCOMPARE(SnapshotChanges::text(entries[0].changes), movedLine);
        QCOMPARE(entries[0].changedAt, at(3));
        QVERIFY(!entries[0].changeSeen);
        QVERIFY(!entries[1].lastChecked.isValid());
        QVERIFY(entries[1].changeSeen);
        QCOMPARE(entries[2].lastChecked, at(2));
        QVERIFY(entries[2].changes.isEmpty());
        QCOMPARE(store->unseenChanges(), 1);

        Snapshot last;
        QVERIFY(store->lastSnapshot(entries[0].id, &last));
        // The failure at minute 4 is passed over, and the snapshot of minute 3 is the one to
        // compare with next.
        QCOMPARE(last, WatchTest::snapshot(1));
        const QList<CheckRecord> timeline = store->timeline(entries[0].id);
        QCOMPARE(timeline.size(), 4);
        QCOMPARE(timeline[0].snapshot, WatchTest::snapshot(0));
        QCOMPARE(timeline[1].snapshot, WatchTest::snapshot(0));
        QCOMPARE(timeline[2].snapshot, WatchTest::snapshot(1));
        QVERIFY(timeline[2].changes == WatchTest::moved());
        QVERIFY(timeline[3].snapshot.failed());
        QCOMPARE(store->timeline(entries[2].id).size(), 2);

        // Equal snapshots of an entry became one: 0, 1 and the failure, and 5 of the third entry.
        const auto connection = onSqlite() ? rawSqlite(m_location.sqliteFile) : StoreOpen::postgres(m_location);
        QCOMPARE(single(connection->db(), QStringLiteral("SELECT COUNT(*) FROM snapshots")), QStringLiteral("4"));

        // The migrated store goes on as a new one does.
        store->storeCheck(entries[0].id, at(5), WatchTest::snapshot(1), Verdict::Active, {});
        QCOMPARE(single(connection->db(), QStringLiteral("SELECT COUNT(*) FROM snapshots")), QStringLiteral("4"));
        // A new entry gets a free key after the migration, so the counter goes on behind the keys
        // carried over.
        QCOMPARE(store->add({QStringLiteral("190000004")}), 1);
        QCOMPARE(store->entries().size(), 4);
    }
};

int main(int argc, char** argv)
{
    // Qt's SQL module needs an application object before its drivers can be loaded. It is declared
    // first, so it also outlives the test object and its temporary folder.
    QCoreApplication app(argc, argv);
    WatchStoreTest test;
    // Gives the number of failed tests, so the program ends with zero only when none failed; the
    // arguments let one test be chosen by name.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_watchstore.moc"
