#include "app/TabbedTemplate.h"
#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckWindow.h"
#include "listcheck/RowReportActions.h"
#include "platform/widgets/FileChoice.h"
#include "registers/Palette.h"
#include "registers/ProgramFiles.h"
#include "registers/RegisterService.h"
#include "registers/ServiceAddresses.h"
#include "registers/Verdict.h"
#include "storage/BarredCopy.h"
#include "storage/StoreTls.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/ErrorBoxCatcher.h"
#include "tests/support/JournalAnswers.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/TestMain.h"
#include "watchlist/StoreSettingsDialog.h"
#include "watchlist/WatchListModel.h"
#include "watchlist/WatchListWindow.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/WatchCalls.h"
#include "watchstore/WatchList.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>
#include <optional>

namespace
{
const QString Entity = QStringLiteral("192500022");
const QString Liquidating = QStringLiteral("192500035");
const QString Trader = QStringLiteral("792500018");

QByteArray pathOf(const QString& address)
{
    return QUrl(address).path(QUrl::FullyEncoded).toUtf8();
}

// The entity's journal with one more event: a new head appointed.
QByteArray journalWithNewHead()
{
    QJsonArray rows = QJsonDocument::fromJson(EntityAnswers::registerBody(RegisterCall::Events)).array();
    QJsonObject event;
    event.insert(QStringLiteral("ngr04004"), 990001);
    event.insert(QStringLiteral("nsi00223"),
                 QJsonObject{{QStringLiteral("nkop"), 21700},
                             {QStringLiteral("vnop"), QStringLiteral("Назначение руководителя")}});
    event.insert(QStringLiteral("dfrom"), QStringLiteral("2026-12-01T21:00:00.000+00:00"));
    rows.append(event);
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

QByteArray shortCardInLiquidation()
{
    QJsonObject card;
    card.insert(QStringLiteral("ngrn"), 192500022);
    card.insert(QStringLiteral("vnaim"),
                QStringLiteral("Общество с ограниченной ответственностью \"Родник Логистик Групп\""));
    card.insert(QStringLiteral("dfrom"), QStringLiteral("2009-01-19T21:00:00.000+00:00"));
    card.insert(QStringLiteral("nsi00219"),
                QJsonObject{{QStringLiteral("nksost"), 3},
                            {QStringLiteral("vnsostk"), QStringLiteral("В процессе ликвидации")}});
    return QJsonDocument(QJsonArray{card}).toJson(QJsonDocument::Compact);
}
// The base card, where the check reads the state from, saying the same.
QByteArray baseCardInLiquidation()
{
    QJsonArray rows = QJsonDocument::fromJson(EntityAnswers::registerBody(RegisterCall::BaseInfo)).array();
    QJsonObject card = rows.first().toObject();
    card.insert(QStringLiteral("nsi00219"),
                QJsonObject{{QStringLiteral("nksost"), 3},
                            {QStringLiteral("vnsostk"), QStringLiteral("В процессе ликвидации")}});
    return QJsonDocument(QJsonArray{card}).toJson(QJsonDocument::Compact);
}
} // namespace

// The watch list's window against a loopback server that plays both registers, its store a file of
// the test's own.
class WatchListWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<BarredCopy> m_copy; // outlives the list that reads it
    std::unique_ptr<WatchList> m_list;
    std::unique_ptr<WatchListWindow> m_window;

    StoreLocation location() const
    {
        StoreLocation location;
        location.sqliteFile = m_folder->filePath(QStringLiteral("watch.sqlite"));
        return location;
    }

    void answer(RegisterCall call, const QString& number, const LoopbackServer::Reply& reply)
    {
        const ServiceAddresses addresses(loopbackSettings(*m_server));
        m_server->on(pathOf(addresses.registerCall(call, number)), reply);
    }

    void checkAllAndWait()
    {
        QSignalSpy ended(&m_list->checker(), &WatchChecker::runningChanged);
        QVERIFY(m_window->checkAllButton()->isEnabled());
        m_window->checkAllButton()->click();
        // Every answer stored (on the store's thread) and shown.
        QTRY_VERIFY_WITH_TIMEOUT(!m_list->checker().isRunning() && !m_list->isStoring(), 20000);
    }

    // The entry's checks as the store's thread reads them.
    QList<CheckRecord> timelineOf(qint64 id)
    {
        QSignalSpy read(m_list.get(), &WatchList::timelineRead);
        m_list->readTimeline(id);
        if (!read.wait(10000) && read.isEmpty())
            return {};
        return read.first().at(1).value<QList<CheckRecord>>();
    }

    // Adds through the window and waits until the table shows them.
    void addAndWait(const QStringList& numbers, int rows)
    {
        m_window->addNumbers(numbers);
        QTRY_COMPARE(m_window->model()->rowCount(), rows);
    }

    // The cell of the number's row as the table shows it.
    QString cell(const QString& number, int column, int role = Qt::DisplayRole) const
    {
        const std::optional<QVariant> data = cellData(number, column, role);
        return data ? data->toString() : QStringLiteral("<no row>");
    }

    std::optional<QVariant> cellData(const QString& number, int column, int role) const
    {
        const QAbstractItemModel* model = m_window->table()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, WatchListModel::Number).data().toString() == number)
                return model->index(row, column).data(role);
        }
        return std::nullopt;
    }

    // Starts a check of every number whose Trader's journal answers only after a while, and waits for
    // the others.
    void startSlowCheck()
    {
        addAndWait({Entity, Liquidating, Trader}, 3);
        LoopbackServer::Reply slow =
            LoopbackServer::text(EntityAnswers::registerBody(RegisterCall::Events), "application/json");
        slow.delayBeforeMs = 3000;
        answer(RegisterCall::Events, Trader, slow);
        m_window->checkAllButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_list->checker().done(), 2, 10000);
    }

    const WatchEntry* entry(const QString& number) const
    {
        for (const WatchEntry& entry : m_window->model()->entries()) {
            if (entry.number == number)
                return &entry;
        }
        return nullptr;
    }

    void choose(const QString& number)
    {
        QTableView* table = m_window->table();
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (table->model()->index(row, WatchListModel::Number).data().toString() == number) {
                table->selectRow(row);
                return;
            }
        }
        QFAIL("no such row");
    }

private slots:
    void init()
    {
        m_server = std::make_unique<LoopbackServer>();
        EntityAnswers::install(*m_server);
        EntityAnswers::install(*m_server, {EntityAnswers::Kind::InLiquidation});
        EntityAnswers::install(*m_server, {EntityAnswers::Kind::SoleTrader, EntityAnswers::Shape::Objects});
        m_folder = std::make_unique<QTemporaryDir>();
        m_list = std::make_unique<WatchList>(loopbackSettings(*m_server), location());
        m_window = std::make_unique<WatchListWindow>(*m_list);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY(m_list->isOpen());
    }

    void cleanup()
    {
        m_window.reset();
        m_list.reset();
        m_copy.reset();
        m_server.reset();
        m_folder.reset();
    }

    // Numbers typed or given: each valid one once, wrong ones named and left out.
    void addsValidNumbersOnce()
    {
        ErrorBoxCatcher boxes;
        m_window->numberInput()->setText(Entity);
        QTest::keyClick(m_window->numberInput(), Qt::Key_Return);
        QTRY_COMPARE(m_window->model()->rowCount(), 1);
        QTRY_VERIFY(m_window->numberInput()->text().isEmpty());
        addAndWait({Entity, Liquidating, QStringLiteral("192500023")}, 2);
        QTRY_VERIFY(m_window->status()->text().contains(QStringLiteral("192500023")));
        m_window->numberInput()->setText(QStringLiteral("12345"));
        QTest::keyClick(m_window->numberInput(), Qt::Key_Return);
        QTRY_COMPARE(boxes.boxes().size(), 1);
        QCOMPARE(m_window->model()->rowCount(), 2);
        QVERIFY(!m_window->removeButton()->isEnabled());
    }

    // A check asks both registers and the journal for every number, and keeps the verdicts and names.
    void checksEveryNumber()
    {
        addAndWait({Entity, Liquidating, Trader}, 3);
        checkAllAndWait();
        QCOMPARE(m_server->requests().size(), 3 * WatchCalls::callsPerNumber());
        QCOMPARE(entry(Entity)->lastVerdict, std::optional(Verdict::Active));
        QVERIFY(entry(Entity)->name.contains(QStringLiteral("Родник Логистик Групп")));
        QCOMPARE(entry(Liquidating)->lastVerdict, std::optional(Verdict::Winding));
        QVERIFY(entry(Trader)->name.contains(QStringLiteral("Ковальчук")));
        QVERIFY(entry(Entity)->changes.isEmpty());
        QVERIFY(entry(Entity)->lastChecked.isValid());

        choose(Entity);
        QTRY_VERIFY(!m_window->timeline()->toPlainText().isEmpty());
        const QString timeline = m_window->timeline()->toPlainText();
        QVERIFY2(timeline.contains(QStringLiteral("ул. Солнечная")), qPrintable(timeline));
        QVERIFY(timeline.contains(QStringLiteral("49410")));
    }

    // A second check that finds the entity in liquidation with a new head: the row says so in red, the
    // header's count rises, and looking at the row counts it as seen.
    void showsWhatChanged()
    {
        addAndWait({Entity, Trader}, 2);
        checkAllAndWait();
        answer(RegisterCall::ShortInfo, Entity, LoopbackServer::text(shortCardInLiquidation(), "application/json"));
        answer(RegisterCall::BaseInfo, Entity, LoopbackServer::text(baseCardInLiquidation(), "application/json"));
        answer(RegisterCall::Events, Entity, LoopbackServer::text(journalWithNewHead(), "application/json"));
        QSignalSpy unseen(m_list.get(), &WatchList::unseenChanged);
        checkAllAndWait();

        const WatchEntry* changed = entry(Entity);
        const QString changes = SnapshotChanges::text(changed->changes);
        QVERIFY2(changes.contains(QStringLiteral("начата ликвидация")), qPrintable(changes));
        QVERIFY(changes.contains(QStringLiteral("02.12.2026 Назначение руководителя")));
        QVERIFY(!changed->changeSeen);
        QVERIFY(entry(Trader)->changes.isEmpty());
        QCOMPARE(cell(Trader, WatchListModel::Changes), QStringLiteral("без изменений"));
        QVERIFY(cell(Entity, WatchListModel::Changes).contains(QStringLiteral("начата ликвидация")));
        QCOMPARE(m_list->unseenChanges(), 1);
        QVERIFY(!unseen.isEmpty());
        QCOMPARE(unseen.last().at(0).toInt(), 1);

        const qint64 changedId = changed->id;
        choose(Entity);
        QTRY_COMPARE(m_list->unseenChanges(), 0);
        QTRY_VERIFY(m_window->timeline()->toPlainText().contains(QStringLiteral("Изменилось")));
        QCOMPARE(timelineOf(changedId).size(), 2);
    }

    // A partner put on the register of barred suppliers between two checks: the program's copy of it,
    // taken anew the day after, makes the change, shown in the stop colour.
    void barringBetweenChecksIsAStop()
    {
        m_window.reset();
        m_list.reset();
        const QByteArray page = "/directory/api/v1/locked_suppliers/page";
        const QByteArray other = R"({"providerunp": 100582333, "name": "ООО Альфа", "baseincl": "отказ",
            "adddate": 1773262800000, "deldate": null, "uuid": "x", "chainUuid": "x"})";
        const QByteArray barred = R"({"providerunp": 192500022, "name": "ООО Родник", "baseincl": "срыв поставки",
            "adddate": 1796072400000, "deldate": null, "uuid": "a", "chainUuid": "a"})";
        m_server->on(page,
                     LoopbackServer::text("{\"content\": [" + other + "], \"totalPages\": 1}", "application/json"));
        auto service = std::make_shared<RegisterService>(loopbackSettings(*m_server));
        StoreLocation copyLocation;
        copyLocation.sqliteFile = m_folder->filePath(QStringLiteral("copy.sqlite"));
        m_copy = std::make_unique<BarredCopy>(service, [copyLocation] { return copyLocation; });
        QDateTime now = QDateTime::currentDateTimeUtc();
        m_copy->setClock([&now] { return now; });
        m_list = std::make_unique<WatchList>(loopbackSettings(*m_server), location(), nullptr, service, m_copy.get());
        m_window = std::make_unique<WatchListWindow>(*m_list);
        m_window->show();
        QTRY_VERIFY(m_list->isOpen());

        addAndWait({Entity, Trader}, 2);
        checkAllAndWait();
        QCOMPARE(cell(Entity, WatchListModel::Changes), QStringLiteral("без изменений"));
        m_server->on(page, LoopbackServer::text("{\"content\": [" + other + "," + barred + "], \"totalPages\": 1}",
                                                "application/json"));
        now = now.addDays(2);
        checkAllAndWait();

        const QString shown = cell(Entity, WatchListModel::Changes);
        QVERIFY2(shown.contains(QStringLiteral("включён в реестр поставщиков, временно не допускаемых к закупкам, с "
                                               "01.12.2026: срыв поставки")),
                 qPrintable(shown));
        QCOMPARE(cellData(Entity, WatchListModel::Changes, Qt::ForegroundRole).value_or(QVariant()).value<QColor>(),
                 QColor(QRgb(Palette::Stop)));
        QCOMPARE(cell(Trader, WatchListModel::Changes), QStringLiteral("без изменений"));
        // Two runs, one page each: no request per number.
        int pages = 0;
        for (const RecordedRequest& request : m_server->requests())
            pages += request.path() == page ? 1 : 0;
        QCOMPARE(pages, 2);
        QCOMPARE(m_copy->downloads(), 2);
        // The timeline tells what each check saw, the barring and the licences among it.
        choose(Entity);
        QTRY_VERIFY(
            m_window->timeline()->toPlainText().contains(QStringLiteral("госзакупки: не допускается с 01.12.2026")));
        QVERIFY(m_window->timeline()->toPlainText().contains(QStringLiteral("госзакупки: допускается")));
        QVERIFY(m_window->timeline()->toPlainText().contains(QStringLiteral("лицензий: 2")));
    }

    // A register that fails stores the check as failed, never as "no change"; the next good check
    // compares against the last one that answered.
    void failedCheckIsStoredAsFailure()
    {
        addAndWait({Entity}, 1);
        checkAllAndWait();
        answer(RegisterCall::Events, Entity, LoopbackServer::status(500, "Internal Server Error"));
        checkAllAndWait();
        QVERIFY(entry(Entity)->lastFailed);
        // The same words as the list check's; the reason stays with the snapshot.
        QCOMPARE(entry(Entity)->lastVerdict, std::optional(Verdict::Error));
        const QList<CheckRecord> checks = timelineOf(entry(Entity)->id);
        QCOMPARE(checks.size(), 2);
        QVERIFY(checks.last().snapshot.failed());
        QVERIFY(checks.last().snapshot.failure.contains(QStringLiteral("500")));
        // The table keeps the verdict known before, and tells the failure beside it, with the verdict's
        // words for one and its details in the tooltip.
        QCOMPARE(cell(Entity, WatchListModel::LastVerdict), QStringLiteral("действует"));
        const QString checked = cell(Entity, WatchListModel::Checked);
        QVERIFY2(checked.contains(Verdicts::text(Verdict::Error)), qPrintable(checked));
        const QString tip = cell(Entity, WatchListModel::Checked, Qt::ToolTipRole);
        QVERIFY(tip.contains(QStringLiteral("ещё раз")));
        QVERIFY2(tip.contains(checks.last().snapshot.failure), qPrintable(tip));
        QCOMPARE(cell(Entity, WatchListModel::Changes), QStringLiteral("без изменений"));

        answer(RegisterCall::Events, Entity, LoopbackServer::text(journalWithNewHead(), "application/json"));
        checkAllAndWait();
        QVERIFY(!entry(Entity)->lastFailed);
        QVERIFY(SnapshotChanges::text(entry(Entity)->changes).contains(QStringLiteral("Назначение руководителя")));
    }

    // Cancel ends the calls at once; the numbers done stay stored, the others unchecked.
    void cancelKeepsWhatWasDone()
    {
        addAndWait({Entity, Liquidating, Trader}, 3);
        m_window->table()->selectAll();
        LoopbackServer::Reply slow =
            LoopbackServer::text(EntityAnswers::registerBody(RegisterCall::Events), "application/json");
        slow.delayBeforeMs = 3000;
        answer(RegisterCall::Events, Trader, slow);
        m_window->checkChosenButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_list->checker().done(), 2, 10000);
        QVERIFY(m_window->cancelButton()->isEnabled());
        m_window->cancelButton()->click();
        QVERIFY(!m_list->checker().isRunning());
        QVERIFY(!m_window->cancelButton()->isEnabled());
        QTRY_VERIFY(!m_list->isStoring());
        QVERIFY(entry(Entity)->lastChecked.isValid());
        QVERIFY(!entry(Trader)->lastChecked.isValid());
        QCOMPARE(entry(Trader)->lastVerdict, std::nullopt);
    }

    // The pass in the background is told in the status line: how far it is, why it checks the whole list
    // when it does, and that it ended.
    void backgroundPassIsTold()
    {
        addAndWait({Entity, Liquidating, Trader}, 3);
        const QString why = QStringLiteral("Проверяются все номера: ежедневной проверки ещё не было");
        emit m_list->passProgressChanged(12, 40, why);
        QCOMPARE(m_window->status()->text(), QStringLiteral("Идёт ежедневная проверка: 12 из 40. ") + why);
        emit m_list->passProgressChanged(13, 40, QString());
        QCOMPARE(m_window->status()->text(), QStringLiteral("Идёт ежедневная проверка: 13 из 40"));
        // A failure in a server's words shows as written, never as markup with a link to follow.
        PassResult failed;
        failed.failure = QStringLiteral("<a href=\"http://example.by\">нажмите</a> & <b>ждите</b>");
        emit m_list->passFinished(failed);
        QTextDocument shown;
        shown.setHtml(m_window->status()->text());
        QCOMPARE(shown.toPlainText(), QStringLiteral("Ежедневная проверка не удалась: ") + failed.failure);

        JournalAnswers::install(*m_server);
        QSignalSpy finished(m_list.get(), &WatchList::passFinished);
        m_list->passInBackground();
        QVERIFY(finished.wait(30000));
        QVERIFY(!m_list->isPassing());
        QCOMPARE(m_window->status()->text(), QStringLiteral("Ежедневная проверка закончена, проверено номеров: 3"));
        QTRY_VERIFY(entry(Trader)->lastChecked.isValid());

        // A window opened after the pass tells of none.
        m_window.reset();
        m_window = std::make_unique<WatchListWindow>(*m_list);
        QVERIFY(m_window->status()->text().isEmpty());
    }

    // While a check runs, the rows it has not yet done say so; the others show their check.
    void rowsBeingCheckedAreMarked()
    {
        QCOMPARE(cell(Entity, WatchListModel::Checked), QStringLiteral("<no row>"));
        startSlowCheck();
        QCOMPARE(cell(Trader, WatchListModel::Checked), QStringLiteral("проверяется…"));
        QTRY_VERIFY(cell(Entity, WatchListModel::Checked).contains(QStringLiteral(".20")));
        QTRY_VERIFY_WITH_TIMEOUT(!m_list->checker().isRunning(), 20000);
        QTRY_VERIFY(cell(Trader, WatchListModel::Checked).contains(QStringLiteral(".20")));
    }

    // Closing the window, by its frame or by Esc, while a check runs asks first: stopping ends the check
    // and the window; going on keeps both.
    void closingWhileCheckingAsks_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<bool>("stop");
        QTest::newRow("close, stop") << false << true;
        QTest::newRow("close, go on") << false << false;
        QTest::newRow("Esc, stop") << true << true;
        QTest::newRow("Esc, go on") << true << false;
    }

    void closingWhileCheckingAsks()
    {
        QFETCH(bool, byEscape);
        QFETCH(bool, stop);
        startSlowCheck();
        QString question;
        QTimer answerer;
        answerer.setInterval(10);
        connect(&answerer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            question = box->text();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == (stop ? QStringLiteral("Остановить") : QStringLiteral("Продолжить проверку")))
                    button->click();
            }
        });
        answerer.start();
        if (byEscape)
            QTest::keyClick(m_window->table(), Qt::Key_Escape);
        else
            m_window->close();
        answerer.stop();
        QVERIFY2(question.contains(QStringLiteral("Остановить её и закрыть окно?")), qPrintable(question));
        QCOMPARE(m_window->isVisible(), !stop);
        QCOMPARE(m_list->checker().isRunning(), !stop);
        QTRY_VERIFY_WITH_TIMEOUT(!m_list->checker().isRunning(), 20000);
        // With no check running, Esc closes at once.
        if (!stop) {
            ErrorBoxCatcher boxes;
            QTest::keyClick(m_window->table(), Qt::Key_Escape);
            QVERIFY(!m_window->isVisible());
            QVERIFY(boxes.boxes().isEmpty());
        }
    }

    // On a 1366 × 768 screen at 100 % and at 125 % (a screen of 1093 × 614 for the layout, less a panel):
    // the window fits, the verdicts and the changes show their words, the note is in sight.
    void fitsSmallScreens_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::newRow("1366 × 768 at 100 %") << QSize(1366, 728);
        QTest::newRow("1366 × 768 at 125 %") << QSize(1093, 582);
    }

    void fitsSmallScreens()
    {
        QFETCH(QSize, available);
        addAndWait({Entity, Liquidating, Trader}, 3);
        checkAllAndWait();
        answer(RegisterCall::ShortInfo, Entity, LoopbackServer::text(shortCardInLiquidation(), "application/json"));
        answer(RegisterCall::BaseInfo, Entity, LoopbackServer::text(baseCardInLiquidation(), "application/json"));
        answer(RegisterCall::Events, Entity, LoopbackServer::text(journalWithNewHead(), "application/json"));
        checkAllAndWait();
        // The frame a window manager adds.
        const QSize window = available - QSize(16, 40);
        QVERIFY2(m_window->minimumSizeHint().width() <= window.width()
                     && m_window->minimumSizeHint().height() <= window.height(),
                 qPrintable(QStringLiteral("%1 × %2")
                                .arg(m_window->minimumSizeHint().width())
                                .arg(m_window->minimumSizeHint().height())));
        // As the window opened, and at the size of the small screen.
        const auto nameShown = [this] {
            const int width = m_window->table()->horizontalHeader()->sectionSize(WatchListModel::Name);
            return width > m_window->table()->fontMetrics().horizontalAdvance(QStringLiteral("Наименование"));
        };
        QVERIFY(nameShown());
        QVERIFY(m_window->width() <= m_window->screen()->availableGeometry().width());
        QVERIFY(m_window->height() <= m_window->screen()->availableGeometry().height());
        m_window->resize(window);
        QTRY_COMPARE(m_window->size(), window);
        QVERIFY(nameShown());

        QTableView* table = m_window->table();
        const QHeaderView* header = table->horizontalHeader();
        QVERIFY2(header->sectionViewportPosition(WatchListModel::Note) + header->sectionSize(WatchListModel::Note)
                     <= table->viewport()->width(),
                 qPrintable(QString::number(table->viewport()->width())));
        QVERIFY(header->sectionSize(WatchListModel::Note)
                >= table->fontMetrics().horizontalAdvance(QStringLiteral("договор до марта")));
        const QFontMetrics metrics = table->fontMetrics();
        const auto fits = [&](int column, const QString& text) {
            const int width = header->sectionSize(column) - 8;
            const QRect needed = metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, text);
            return needed.width() <= width && needed.height() <= table->rowHeight(0) - 4;
        };
        // Every verdict but the failure, which is told under "Проверен", and a wrong check digit, which
        // never enters the list.
        for (int value = int(Verdict::InvalidNumber); value <= int(Verdict::Undetermined); ++value) {
            const auto verdict = static_cast<Verdict>(value);
            const QString words = Verdicts::text(verdict);
            if (verdict != Verdict::Error && verdict != Verdict::InvalidNumber)
                QVERIFY2(fits(WatchListModel::LastVerdict, words), qPrintable(words));
        }
        QVERIFY(fits(WatchListModel::Checked, WatchListModel::checkingText()));
        for (const QString& number : {Entity, Liquidating, Trader}) {
            QVERIFY(fits(WatchListModel::Checked, cell(number, WatchListModel::Checked)));
            // A change text cut in its cell is whole in its tooltip and in the timeline.
            const QString changes = cell(number, WatchListModel::Changes);
            if (!fits(WatchListModel::Changes, changes)) {
                QCOMPARE(cell(number, WatchListModel::Changes, Qt::ToolTipRole), changes);
                choose(number);
                QTRY_VERIFY(m_window->timeline()->toPlainText().contains(number));
                QVERIFY2(m_window->timeline()->toPlainText().simplified().contains(changes.simplified()),
                         qPrintable(changes));
            }
        }
        // The name in one line: its legal form abbreviated, the full name in the tooltip and the timeline.
        QCOMPARE(cell(Entity, WatchListModel::Name), QStringLiteral("ООО \"Родник Логистик Групп\""));
        QCOMPARE(cell(Entity, WatchListModel::Name, Qt::ToolTipRole),
                 QStringLiteral("Общество с ограниченной ответственностью \"Родник Логистик Групп\""));
        choose(Entity);
        QTRY_VERIFY(m_window->timeline()->toPlainText().contains(
            QStringLiteral("Общество с ограниченной ответственностью \"Родник Логистик Групп\"")));
        // At 100 %, fifteen partners and more in sight.
        if (available.width() == 1366) {
            const int rows = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
            QVERIFY2(rows >= 15, qPrintable(QStringLiteral("%1 rows").arg(rows)));
        }
    }

    // The note is the user's own and stays across windows.
    void noteIsKept()
    {
        addAndWait({Entity}, 1);
        const QModelIndex note = m_window->table()->model()->index(0, WatchListModel::Note);
        QVERIFY(m_window->table()->model()->setData(note, QStringLiteral("договор до марта")));
        m_window.reset();
        m_list = std::make_unique<WatchList>(loopbackSettings(*m_server), location());
        m_list->open();
        QTRY_VERIFY(m_list->isOpen());
        QCOMPARE(m_list->entries().value(0).note, QStringLiteral("договор до марта"));
    }

    // A note typed or pasted into the table: up to 2000 characters it is kept; a longer one is refused in
    // a box that says how long it may be, and the note before it stays, in the row and in the store.
    void longNoteIsRefused_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("kept");
        QTest::newRow("2000") << 2000 << true;
        QTest::newRow("2001") << 2001 << false;
        QTest::newRow("a megabyte pasted") << (1 << 20) << false;
    }

    void longNoteIsRefused()
    {
        QFETCH(int, length);
        QFETCH(bool, kept);
        addAndWait({Entity}, 1);
        QAbstractItemModel* model = m_window->table()->model();
        const QModelIndex note = model->index(0, WatchListModel::Note);
        QVERIFY(model->setData(note, QStringLiteral("договор до марта")));
        QTRY_COMPARE(m_list->entries().value(0).note, QStringLiteral("договор до марта"));
        ErrorBoxCatcher boxes(m_window.get());
        const QString typed(length, QChar(u'д'));
        QCOMPARE(model->setData(note, typed), kept);
        const QString expected = kept ? typed : QStringLiteral("договор до марта");
        if (kept) {
            QTRY_COMPARE(m_list->entries().value(0).note, expected);
        } else {
            QTRY_COMPARE(boxes.boxes().size(), 1);
            QVERIFY2(boxes.texts().first().contains(QStringLiteral("можно не больше 2000")),
                     qPrintable(boxes.texts().first()));
        }
        QCOMPARE(note.data().toString(), expected);
        m_window.reset();
        m_list = std::make_unique<WatchList>(loopbackSettings(*m_server), location());
        m_list->open();
        QTRY_VERIFY(m_list->isOpen());
        QCOMPARE(m_list->entries().value(0).note, expected);
        QCOMPARE(m_list->entries().value(0).number, Entity);
    }

    // The storage dialog says what the chosen protection leaves undone: a server elsewhere without a root
    // certificate is encrypted to but not checked; "disable" sends everything as plain text.
    void storeDialogTellsWhatIsNotChecked()
    {
        StoreLocation shared;
        shared.kind = StoreLocation::Kind::Postgres;
        shared.host = QStringLiteral("db.office.by");
        StoreSettingsDialog dialog(shared, m_window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.tlsWarning()->isVisible());
        QVERIFY2(dialog.tlsWarning()->text().contains(QStringLiteral("Подлинность сервера не проверяется")),
                 qPrintable(dialog.tlsWarning()->text()));
        dialog.rootCertField()->setText(QStringLiteral("/etc/team/root.crt"));
        QVERIFY(!dialog.tlsWarning()->isVisible());
        QCOMPARE(dialog.location().sslRootCert, QStringLiteral("/etc/team/root.crt"));
        QCOMPARE(StoreTls::mode(dialog.location()), QStringLiteral("verify-full"));
        dialog.sslModeChoice()->setCurrentIndex(dialog.sslModeChoice()->findData(QStringLiteral("disable")));
        QVERIFY(dialog.tlsWarning()->isVisible());
        QVERIFY(dialog.tlsWarning()->text().contains(QStringLiteral("Без шифрования")));
        QCOMPARE(dialog.location().sslMode, QStringLiteral("disable"));
        dialog.sslModeChoice()->setCurrentIndex(0);
        dialog.rootCertField()->clear();
        dialog.hostField()->setText(QStringLiteral("127.0.0.1"));
        QVERIFY(!dialog.tlsWarning()->isVisible());
        dialog.clientCertField()->setText(QStringLiteral("/home/me/client.crt"));
        dialog.clientKeyField()->setText(QStringLiteral("/home/me/client.key"));
        QCOMPARE(dialog.location().sslCert, QStringLiteral("/home/me/client.crt"));
        QCOMPARE(dialog.location().sslKey, QStringLiteral("/home/me/client.key"));
        // What the file names is shown as chosen.
        shared.sslMode = QStringLiteral("verify-ca");
        StoreSettingsDialog again(shared);
        QCOMPARE(again.location().sslMode, QStringLiteral("verify-ca"));
    }

    // A shared database reached without encryption, by the user's choice, says so in the status line.
    void unencryptedIsShownInStatus()
    {
        m_window.reset();
        StoreLocation shared;
        shared.kind = StoreLocation::Kind::Postgres;
        shared.host = QStringLiteral("db.office.by");
        shared.sslMode = QStringLiteral("disable");
        m_list = std::make_unique<WatchList>(loopbackSettings(*m_server), shared);
        const QString file = location().sqliteFile;
        m_list->setStoreOpener([file](const StoreLocation&, QString* notice) {
            StoreLocation here;
            here.sqliteFile = file;
            return WatchStore::open(here, notice);
        });
        m_window = std::make_unique<WatchListWindow>(*m_list);
        m_window->show();
        QTRY_VERIFY(m_list->isOpen());
        QTRY_VERIFY2(m_window->count()->text().contains(QStringLiteral("без шифрования")),
                     qPrintable(m_window->count()->text()));
    }

    // A server whose certificate the root named in the settings does not vouch for is refused: the box says
    // so in a sentence, and libpq's words are behind its details button.
    void certificateRefusalIsPlain()
    {
        if (qEnvironmentVariableIsEmpty("VECTRIS_TEST_PGSSLDIR"))
            QSKIP("VECTRIS_TEST_PGSSLDIR is not set: no TLS server of the test PKI (scripts/postgres.sh)");
        m_window.reset();
        StoreLocation shared;
        shared.kind = StoreLocation::Kind::Postgres;
        shared.host = qEnvironmentVariable("VECTRIS_TEST_PGHOST");
        shared.port = qEnvironmentVariableIntValue("VECTRIS_TEST_PGPORT");
        shared.user = qEnvironmentVariable("VECTRIS_TEST_PGUSER");
        shared.password = qEnvironmentVariable("VECTRIS_TEST_PGPASSWORD");
        shared.database = qEnvironmentVariable("VECTRIS_TEST_PGDATABASE");
        shared.sslRootCert = qEnvironmentVariable("VECTRIS_TEST_PGSSLDIR") + QStringLiteral("/rogue-root.pem");
        m_list = std::make_unique<WatchList>(loopbackSettings(*m_server), shared);
        m_window = std::make_unique<WatchListWindow>(*m_list);
        ErrorBoxCatcher boxes(m_window.get());
        m_window->show();
        QTRY_COMPARE(boxes.boxes().size(), 1);
        const ErrorBoxCatcher::Box box = boxes.boxes().first();
        QVERIFY2(box.text.startsWith(
                     QStringLiteral("Сервер %1:%2 не подтвердил свою подлинность").arg(shared.host).arg(shared.port)),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("выдан не тем центром сертификации")), qPrintable(box.text));
        QVERIFY2(!box.text.contains(QStringLiteral("certificate verify failed")), qPrintable(box.text));
        QVERIFY2(box.details.contains(QStringLiteral("certificate verify failed")), qPrintable(box.details));
        QVERIFY(!m_window->showsList());
    }

    // A list read as the list check reads it, and the table written back as CSV.
    void importsAndExports()
    {
        const QString list = m_folder->filePath(QStringLiteral("list.csv"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("УНП;Телефон\n192500022;+375 29 1234567\n792500018;\n");
        file.close();
        m_window->importFile(list);
        // Read off the window's thread: the window says so and goes on meanwhile.
        QVERIFY2(m_window->status()->text().startsWith(QStringLiteral("Читается файл «list.csv»")),
                 qPrintable(m_window->status()->text()));
        QTRY_COMPARE(m_window->model()->rowCount(), 2);
        QTRY_VERIFY(m_window->status()->text().startsWith(QStringLiteral("Добавлено контрагентов: 2.")));
        checkAllAndWait();

        const QString exported = m_folder->filePath(QStringLiteral("out.csv"));
        m_window->exportTo(exported);
        QFile written(exported);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        QVERIFY2(text.contains(QStringLiteral("Мои контрагенты от ")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("УНП;Наименование;Вердикт")));
        QVERIFY(text.contains(QStringLiteral("192500022;")));
        QVERIFY(text.contains(QStringLiteral("действует")));
        // Confirmed with a way to its folder.
        QCOMPARE(m_window->status()->text(), FileChoice::savedNotice(exported));
        QVERIFY(m_window->status()->openExternalLinks());
    }

    // A store that cannot be reached is told in plain words with what to do; the database's own words
    // and where the list is kept are one click away.
    void storeFailureIsPlain()
    {
        m_window.reset();
        StoreLocation shared;
        shared.kind = StoreLocation::Kind::Postgres;
        shared.host = QStringLiteral("127.0.0.1");
        shared.port = refusedPort();
        shared.user = QStringLiteral("vectris");
        shared.database = QStringLiteral("watch");
        m_list = std::make_unique<WatchList>(loopbackSettings(*m_server), shared);
        m_window = std::make_unique<WatchListWindow>(*m_list);
        QString text;
        QString details;
        QTimer reader;
        reader.setInterval(10);
        connect(&reader, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            text = box->text();
            details = box->detailedText();
            box->accept();
        });
        reader.start();
        m_window->show();
        QTRY_VERIFY(!text.isEmpty());
        QVERIFY2(text.startsWith(QStringLiteral("Не удалось подключиться к базе PostgreSQL")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("«Хранилище…»")));
        QVERIFY2(!text.contains(QStringLiteral("Connection refused"), Qt::CaseInsensitive), qPrintable(text));
        QVERIFY2(details.contains(QStringLiteral("PostgreSQL: vectris@127.0.0.1")), qPrintable(details));
        QVERIFY(details.size() > text.size() / 4);
        QCOMPARE(m_window->count()->text(), QStringLiteral("Список не открыт."));
        // Instead of the list, why there is none.
        QVERIFY(!m_window->showsList());
        QVERIFY2(m_window->unavailable()->text().contains(
                     QStringLiteral("хранилище недоступно: Не удалось подключиться к базе PostgreSQL")),
                 qPrintable(m_window->unavailable()->text()));
    }

    // A damaged list found as the program starts is moved aside and told at once over the main window,
    // and only once.
    void damagedListIsToldAtStart()
    {
        m_window.reset();
        QDir data(ProgramFiles::dataFolder());
        data.removeRecursively();
        QVERIFY(data.mkpath(QStringLiteral(".")));
        QFile damaged(data.filePath(QStringLiteral("watch-list.sqlite")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("это не база данных");
        damaged.close();

        TTabbedForm form(loopbackSettings(*m_server));
        ErrorBoxCatcher boxes(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(form.watchList()->isOpen());
        QTRY_COMPARE(boxes.boxes().size(), 1);
        QVERIFY2(boxes.texts().first().contains(QStringLiteral("повреждён")), qPrintable(boxes.texts().first()));
        QVERIFY(boxes.boxes().first().ownedByWindow);
        QVERIFY(form.watchList()->takeNotice().isEmpty());
        form.openWatchList();
        QTest::qWait(200);
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(data.entryList({QStringLiteral("watch-list.sqlite.*")}, QDir::Files).size(), 1);
    }

    // From the main window: the header's button opens the list, adds the shown number, and the list
    // check's rows are added from their menu.
    void reachedFromTheMainWindow()
    {
        m_window.reset();
        // The main window's list is the default file of this test's own data folder, made anew.
        QDir(ProgramFiles::dataFolder()).removeRecursively();
        TTabbedForm form(loopbackSettings(*m_server));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(form.watchList()->isOpen());
        QCOMPARE(form.WatchListButton->text(), QStringLiteral("Мои\nконтрагенты"));
        QCOMPARE(form.WatchListButton->accessibleName(), QStringLiteral("Мои контрагенты"));
        // The count at the end, and the header's commands still clear of the title in the narrowest window.
        emit form.watchList()->unseenChanged(128);
        QCOMPARE(form.WatchListButton->text(), QStringLiteral("Мои\nконтрагенты (128)"));
        QCOMPARE(form.WatchListButton->accessibleName(), QStringLiteral("Мои контрагенты (128)"));
        // The button widens with its text: the count is not cut off.
        QTRY_VERIFY(form.WatchListButton->width()
                    > form.WatchListButton->fontMetrics().horizontalAdvance(QStringLiteral("контрагенты (128)")));
        QTRY_VERIFY(form.headerActions()->parentWidget()->x()
                    >= form.ToolBarLabel->x()
                           + form.ToolBarLabel->fontMetrics().horizontalAdvance(form.ToolBarLabel->text()));
        emit form.watchList()->unseenChanged(0);
        QCOMPARE(form.WatchListButton->text(), QStringLiteral("Мои\nконтрагенты"));
        const QList<QWidget*> headerButtons = form.headerActions()->parentWidget()->findChildren<QWidget*>();
        QVERIFY(headerButtons.contains(form.WatchListButton));

        WatchListWindow* window = form.openWatchList();
        QVERIFY(!window->addShownButton()->isEnabled());

        form.findChild<QToolButton*>(QStringLiteral("ListCheckButton"))->click();
        auto* opened = form.findChild<ListCheckWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(opened != nullptr);
        QVERIFY(opened->checkText(Entity + QLatin1Char('\n') + Trader));
        QTRY_VERIFY_WITH_TIMEOUT(!opened->checker().isRunning(), 20000);
        opened->table()->setCurrentIndex(opened->table()->model()->index(0, 0));
        opened->table()->selectAll();
        QVERIFY(opened->rowReports().watchAction()->isEnabled());
        opened->rowReports().watchAction()->trigger();
        QTRY_COMPARE(window->model()->rowCount(), 2);
    }
};

VECTRIS_TEST_MAIN(WatchListWindowTest)
#include "tst_watchlistwindow.moc"
