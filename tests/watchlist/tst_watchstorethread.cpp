#include "app/TabbedTemplate.h"
#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckWindow.h"
#include "registers/RegisterService.h"
#include "registers/ServiceAddresses.h"
#include "registers/SettingsFile.h"
#include "storage/BarredCopy.h"
#include "storage/StoreLocations.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/ErrorBoxCatcher.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/support/TestMain.h"
#include "watchlist/WatchListModel.h"
#include "watchlist/WatchListWindow.h"
#include "watchstore/StoreThreads.h"
#include "watchstore/WatchList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLabel>
#include <QMessageBox>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace
{
const QString Entity = QStringLiteral("192500022");
const QString Liquidating = QStringLiteral("192500035");
const QString Trader = QStringLiteral("792500018");

// The threads the store was called on, from whichever thread calls.
struct Calls
{
    QMutex mutex;
    QSet<QThread*> threads;
    int count = 0;
    // How long each check takes to store, so that a test finds checks still waiting to be stored.
    unsigned long storeMs = 0;

    void note()
    {
        const QMutexLocker lock(&mutex);
        threads.insert(QThread::currentThread());
        ++count;
    }
};

// The real store, noting the thread of every call.
class NotingStore : public WatchStore
{
public:
    NotingStore(std::unique_ptr<WatchStore> store, std::shared_ptr<Calls> calls)
        : m_store(std::move(store))
        , m_calls(std::move(calls))
    {
    }
    ~NotingStore() override { m_calls->note(); }

    int schemaVersion() const override { return noted()->schemaVersion(); }
    QList<WatchEntry> entries() const override { return noted()->entries(); }
    int add(const QStringList& numbers) override { return noted()->add(numbers); }
    void remove(const QList<qint64>& ids) override { noted()->remove(ids); }
    void setNote(qint64 id, const QString& note) override { noted()->setNote(id, note); }
    void storeCheck(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot, Verdict verdict,
                    const QList<SnapshotChange>& changes) override
    {
        QThread::msleep(m_calls->storeMs);
        noted()->storeCheck(id, checkedAt, snapshot, verdict, changes);
    }
    bool lastSnapshot(qint64 id, Snapshot* snapshot) const override { return noted()->lastSnapshot(id, snapshot); }
    QList<CheckRecord> timeline(qint64 id) const override { return noted()->timeline(id); }
    int unseenChanges() const override { return noted()->unseenChanges(); }
    void markSeen(const QList<qint64>& ids) override { noted()->markSeen(ids); }

private:
    WatchStore* noted() const
    {
        m_calls->note();
        return m_store.get();
    }

    std::unique_ptr<WatchStore> m_store;
    std::shared_ptr<Calls> m_calls;
};

// The real store, unless the server is said to be down.
StoreWorker::Opener failingOpener(std::shared_ptr<std::atomic<bool>> down)
{
    return [down](const StoreLocation& location, QString* notice) -> std::unique_ptr<WatchStore> {
        if (*down)
            throw std::runtime_error("Не удалось подключиться к базе: сервер недоступен");
        return WatchStore::open(location, notice);
    };
}

StoreWorker::Opener notingOpener(std::shared_ptr<Calls> calls)
{
    return [calls](const StoreLocation& location, QString* notice) -> std::unique_ptr<WatchStore> {
        calls->note();
        return std::make_unique<NotingStore>(WatchStore::open(location, notice), calls);
    };
}

// Answers the question asked on closing during a check with "Остановить".
class StopAnswerer : public QObject
{
public:
    StopAnswerer()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QStringLiteral("Остановить"))
                    button->click();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};
} // namespace

// The watch list's store works on a thread of its own: every call of it there, the window answering
// while a shared database cannot be reached, and nothing answered lost when the window or the program
// closes during a check.
class WatchStoreThreadTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;

    StoreLocation fileIn(const QString& name) const
    {
        StoreLocation location;
        location.sqliteFile = m_folder->filePath(name);
        return location;
    }

    void answerLate(const QString& number)
    {
        LoopbackServer::Reply slow =
            LoopbackServer::text(EntityAnswers::registerBody(RegisterCall::Events), "application/json");
        slow.delayBeforeMs = 3000;
        const ServiceAddresses addresses(loopbackSettings(*m_server));
        m_server->on(QUrl(addresses.registerCall(RegisterCall::Events, number)).path(QUrl::FullyEncoded).toUtf8(),
                     slow);
    }

    // A PostgreSQL server that takes the connection and never answers, as the list's place.
    static StoreLocation silentPostgres(const QTcpServer& silent)
    {
        StoreLocation shared;
        shared.kind = StoreLocation::Kind::Postgres;
        shared.host = QStringLiteral("127.0.0.1");
        shared.port = silent.serverPort();
        shared.user = QStringLiteral("vectris");
        shared.database = QStringLiteral("watch");
        return shared;
    }

    // The entries of the file as a list opened anew reads them.
    QList<WatchEntry> entriesIn(const StoreLocation& location)
    {
        WatchList list(loopbackSettings(*m_server), location);
        list.open();
        if (!QTest::qWaitFor([&] { return list.isOpen(); }, 10000))
            return {};
        return list.entries();
    }

    static const WatchEntry* find(const QList<WatchEntry>& entries, const QString& number)
    {
        for (const WatchEntry& entry : entries) {
            if (entry.number == number)
                return &entry;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // No keychain: the password lookup gives up at once rather than waiting for a session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    }

    void init()
    {
        m_server = std::make_unique<LoopbackServer>();
        EntityAnswers::install(*m_server);
        EntityAnswers::install(*m_server, {EntityAnswers::Kind::InLiquidation});
        EntityAnswers::install(*m_server, {EntityAnswers::Kind::SoleTrader, EntityAnswers::Shape::Objects});
        m_folder = std::make_unique<QTemporaryDir>();
    }

    void cleanup()
    {
        m_server.reset();
        m_folder.reset();
    }

    // Opening, adding, checking, the timeline, a note, a look and a removal: every call of the store is
    // made on the list's store thread, none on the window's.
    void storeIsCalledOnItsThreadOnly()
    {
        auto calls = std::make_shared<Calls>();
        {
            WatchList list(loopbackSettings(*m_server), fileIn(QStringLiteral("watch.sqlite")));
            list.setStoreOpener(notingOpener(calls));
            WatchListWindow window(list);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTRY_VERIFY(list.isOpen());
            QVERIFY(list.storeThread() != QThread::currentThread());
            QVERIFY(list.storeThread()->isRunning());

            window.addNumbers({Entity, Liquidating, Trader});
            QTRY_COMPARE(window.model()->rowCount(), 3);
            window.checkAllButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(!list.checker().isRunning() && !list.isStoring(), 20000);
            window.table()->selectRow(0);
            QTRY_VERIFY(!window.timeline()->toPlainText().isEmpty());
            const QModelIndex note = window.table()->model()->index(0, WatchListModel::Note);
            QVERIFY(window.table()->model()->setData(note, QStringLiteral("договор до марта")));
            list.remove({window.model()->entries().first().id});
            QTRY_COMPARE(window.model()->rowCount(), 2);
        }
        QVERIFY(calls->count > 10);
        QCOMPARE(calls->threads.size(), 1);
        QVERIFY(!calls->threads.contains(QThread::currentThread()));
    }

    // A shared database that takes the connection and never answers: the main window and the watch list
    // window go on answering, the watch list window says why it shows no list, and, once the connection
    // has given up, the database's reason.
    void unreachableStoreLeavesTheWindowsUsable()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        StoreLocations::save(*SettingsFile::open(), silentPostgres(silent));

        TTabbedForm form(loopbackSettings(*m_server));
        ErrorBoxCatcher boxes;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        WatchList& list = *form.watchList();
        QTRY_VERIFY(list.isOpening());

        form.WatchListButton->click();
        auto* window = form.findChild<WatchListWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(window != nullptr);
        QTRY_VERIFY(window->isVisible());
        QVERIFY(!window->showsList());
        QVERIFY2(window->unavailable()->text().contains(QStringLiteral("хранилище недоступно: идёт подключение")),
                 qPrintable(window->unavailable()->text()));
        QVERIFY(!window->checkAllButton()->isEnabled());

        // The main window's commands work meanwhile: a list check of one number runs to its end.
        form.findChild<QToolButton*>(QStringLiteral("ListCheckButton"))->click();
        auto* check = form.findChild<ListCheckWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(check != nullptr);
        QVERIFY(check->checkText(Entity));
        QTRY_VERIFY_WITH_TIMEOUT(!check->checker().isRunning(), 20000);
        QVERIFY2(list.isOpening(), "the store gave up before the list check ended");
        check->close();

        QTRY_VERIFY_WITH_TIMEOUT(!list.isOpening(), 30000);
        QVERIFY(!list.isOpen());
        QTRY_VERIFY(window->unavailable()->text().contains(
            QStringLiteral("хранилище недоступно: Не удалось подключиться к базе PostgreSQL 127.0.0.1")));
        QVERIFY(!window->showsList());
        QTRY_COMPARE(boxes.boxes().size(), 1);
        // The header's command still opens the window.
        window->close();
        form.WatchListButton->click();
        QTRY_VERIFY(window->isVisible());
    }

    // Closing the program while the shared database takes the connection and never answers: the window
    // goes at once rather than after the connect time-out; the store's thread ends on its own later, and
    // the number that could not be added is told rather than dropped without a word.
    void closingDoesNotWaitForAStoreThatDoesNotAnswer()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        StoreLocations::save(*SettingsFile::open(), silentPostgres(silent));
        auto form = std::make_unique<TTabbedForm>(loopbackSettings(*m_server));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        WatchList& list = *form->watchList();
        QTRY_VERIFY(list.isOpening());
        list.add({Entity});
        QPointer<QThread> storeThread = list.storeThread();

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("добавлены в список номера %1").arg(Entity)));
        QElapsedTimer closing;
        closing.start();
        form->close();
        form.reset();
        // A bound for the close, far below the store's connect time-out of 5 s.
        QVERIFY2(closing.elapsed() < 500, qPrintable(QString::number(closing.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(storeThread.isNull() || storeThread->isFinished(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(StoreThreads::running(), 0, 20000);
    }

    // A write asked while the store cannot be opened is told, never dropped without a word.
    void writeToAStoreThatFailedIsTold()
    {
        auto down = std::make_shared<std::atomic<bool>>(true);
        WatchList list(loopbackSettings(*m_server), fileIn(QStringLiteral("watch.sqlite")));
        list.setStoreOpener(failingOpener(down));
        QSignalSpy failed(&list, &WatchList::failed);
        list.add({Entity});
        QTRY_COMPARE(failed.size(), 2);
        QVERIFY(failed.at(0).at(0).toString().contains(QStringLiteral("сервер недоступен")));
        QVERIFY2(failed.at(1).at(0).toString().contains(Entity), qPrintable(failed.at(1).at(0).toString()));
    }

    // The place the user chose is saved once it opens, also when its first open failed: the program
    // opens it again at the next start, and the copy of the register of barred suppliers goes with it.
    void chosenStoreIsSavedOnceItOpens()
    {
        const StoreLocation first = fileIn(QStringLiteral("first.sqlite"));
        const StoreLocation chosen = fileIn(QStringLiteral("chosen.sqlite"));
        StoreLocations::save(*SettingsFile::open(), first);
        auto down = std::make_shared<std::atomic<bool>>(false);
        WatchList list(loopbackSettings(*m_server), first);
        list.setStoreOpener(failingOpener(down));
        list.open();
        QTRY_VERIFY(list.isOpen());

        *down = true;
        list.reopen(chosen);
        QTRY_VERIFY(!list.isOpening());
        QVERIFY(!list.isOpen());
        QCOMPARE(StoreLocations::load(*SettingsFile::open()).sqliteFile, first.sqliteFile);

        // The window opened again, or "Обновить": the server is back.
        *down = false;
        list.open();
        QTRY_VERIFY(list.isOpen());
        QCOMPARE(list.location().sqliteFile, chosen.sqliteFile);
        QTRY_COMPARE(StoreLocations::load(*SettingsFile::open()).sqliteFile, chosen.sqliteFile);
    }

    // Checks answered but not yet stored when the window closes, the program quits or the list moves
    // elsewhere are stored, in the list they were checked for; the check not yet answered is not.
    void nothingAnsweredIsLost_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("window closed") << QStringLiteral("close");
        QTest::newRow("program quits") << QStringLiteral("quit");
        QTest::newRow("another store chosen") << QStringLiteral("reopen");
    }

    void nothingAnsweredIsLost()
    {
        QFETCH(QString, how);
        const StoreLocation location = fileIn(QStringLiteral("watch.sqlite"));
        auto calls = std::make_shared<Calls>();
        calls->storeMs = 1000;
        auto list = std::make_unique<WatchList>(loopbackSettings(*m_server), location);
        list->setStoreOpener(notingOpener(calls));
        auto window = std::make_unique<WatchListWindow>(*list);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->addNumbers({Entity, Liquidating, Trader});
        QTRY_COMPARE(window->model()->rowCount(), 3);
        answerLate(Trader);
        window->checkAllButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(list->checker().done(), 2, 10000);
        QVERIFY(list->isStoring());

        if (how == QStringLiteral("close")) {
            StopAnswerer answerer;
            window->close();
            QVERIFY(!window->isVisible());
            QVERIFY(!list->checker().isRunning());
            window.reset();
            list.reset();
        } else if (how == QStringLiteral("quit")) {
            window.reset();
            list.reset();
        } else {
            list->reopen(fileIn(QStringLiteral("other.sqlite")));
            QTRY_VERIFY(list->isOpen());
            QCOMPARE(list->entries().size(), 0);
            window.reset();
            list.reset();
        }

        const QList<WatchEntry> entries = entriesIn(location);
        QCOMPARE(entries.size(), 3);
        QVERIFY(find(entries, Entity)->lastChecked.isValid());
        QVERIFY(find(entries, Liquidating)->lastChecked.isValid());
        QVERIFY(!find(entries, Trader)->lastChecked.isValid());
    }

    // Checks whose every answer has come wait for the program's copy of the register of barred suppliers;
    // cancelled or closed meanwhile, they are stored all the same, their barring not known.
    void answeredChecksWaitingForTheCopyAreStored_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancelled") << QStringLiteral("cancel");
        QTest::newRow("program quits") << QStringLiteral("quit");
    }

    void answeredChecksWaitingForTheCopyAreStored()
    {
        QFETCH(QString, how);
        const StoreLocation location = fileIn(QStringLiteral("watch.sqlite"));
        LoopbackServer::Reply page = LoopbackServer::text(R"({"content": [], "totalPages": 1})", "application/json");
        page.delayBeforeMs = 20000; // longer than the checks take, however busy the machine
        m_server->on("/directory/api/v1/locked_suppliers/page", page);
        auto service = std::make_shared<RegisterService>(loopbackSettings(*m_server));
        const StoreLocation copyLocation = fileIn(QStringLiteral("copy.sqlite"));
        BarredCopy copy(service, [copyLocation] { return copyLocation; });
        {
            WatchList list(loopbackSettings(*m_server), location, nullptr, service, &copy);
            list.open();
            QTRY_VERIFY(list.isOpen());
            list.add({Entity, Liquidating, Trader});
            QTRY_COMPARE(list.entries().size(), 3);
            answerLate(Trader);
            list.check();
            QTRY_COMPARE_WITH_TIMEOUT(list.checker().waitingForCopy(), 2, 10000);
            QVERIFY(copy.isBusy());
            QCOMPARE(list.checker().done(), 0);
            if (how == QStringLiteral("cancel")) {
                list.cancel();
                QVERIFY(!list.checker().isRunning());
                QCOMPARE(list.checker().done(), 2);
                QTRY_VERIFY(!list.isStoring());
            }
        }

        const QList<WatchEntry> entries = entriesIn(location);
        QCOMPARE(entries.size(), 3);
        QVERIFY(find(entries, Entity)->lastChecked.isValid());
        QVERIFY(find(entries, Liquidating)->lastChecked.isValid());
        QVERIFY(!find(entries, Trader)->lastChecked.isValid());
    }
};

VECTRIS_TEST_MAIN(WatchStoreThreadTest)
#include "tst_watchstorethread.moc"
