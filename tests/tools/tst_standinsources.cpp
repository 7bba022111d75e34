/*
 * Reads the event journal, the register of barred suppliers and the licences from the sample
 * server. Each test sets up a server of its own, so the requests it records belong to that test
 * alone. The journal is read by direct calls, whereas the supplier download and the dossier loader
 * are started and then awaited through their finished signal.
 */
#include "dossier/DossierLoader.h"
#include "registers/BarredSupplierDownload.h"
#include "registers/BarredSupplierIndex.h"
#include "registers/JournalDay.h"
#include "registers/RegisterService.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tools/standin/SampleHistories.h"
#include "tools/standin/SampleJournal.h"
#include "tools/standin/SampleRegisters.h"
#include "tools/standin/SampleRoutes.h"
#include "tools/standin/SampleSources.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace
{
// The longest wait for a finished signal, 20 seconds. The wait ends as soon as the signal comes,
// so only a failing run takes this long.
constexpr int WaitMs = 20000;
} // namespace

// The stand-in's further sources as the program reads them: the register of barred suppliers in three
// pages with its odd rows, and licences, none, or a failure by number.
class StandinSourcesTest : public QObject
{
    Q_OBJECT

private slots:
    // The journal over a period names each sample entity on the days of its own events; one day is as
    // long as the register gives before it cuts an answer short, and a day long ago has nothing.
    void journalOfAPeriod()
    {
        LoopbackServer server;
        installSampleRegisters(server);
        const ServiceAddresses addresses(loopbackSettings(server));
        const SampleRegisters::Entity& entity = SampleRegisters::entities().first();
        const QDate day =
            QDate::fromString(SampleHistories::of(entity).events.first().date, QStringLiteral("dd.MM.yyyy"));
        QVERIFY(day.isValid());
        // Passes the same date as both ends of the period, which asks for a single day.
        const auto read = [&](const QDate& date) {
            return JournalDayReader::read(date, ServiceCall::get(addresses.journalOfPeriod(date, date)));
        };
        const JournalDay eventDay = read(day);
        QVERIFY(eventDay.trusted());
        QVERIFY(eventDay.numbers.contains(entity.number));

        const JournalDay cutShort = read(SampleJournal::cutShortDay());
        QVERIFY(!cutShort.trusted());
        // An answer that fills the row limit may lack further events, so the day is not trusted
        // although its rows were read.
        QCOMPARE(cutShort.rows, JournalDay::rowLimit);

        const JournalDay quiet = read(QDate(1990, 1, 2));
        // An empty day is still trusted: no events is a valid answer, unlike one cut short.
        QVERIFY(quiet.trusted());
        QVERIFY(quiet.numbers.isEmpty());
        QCOMPARE(server.requests().last().path(), QByteArray("/api/v2/egr/getEventByPeriod/02.01.1990/02.01.1990"));
    }

    void barredSuppliersInThreePages()
    {
        LoopbackServer server;
        installSampleRegisters(server);
        BarredSupplierDownload download(std::make_shared<RegisterService>(loopbackSettings(server)));
        // The spy must exist before start(), or it could miss the signal. wait() runs the event
        // loop in which the download proceeds.
        QSignalSpy finished(&download, &BarredSupplierDownload::finished);
        download.start();
        QVERIFY(finished.wait(WaitMs));
        QCOMPARE(download.pageCount(), 3);
        // Exactly one request for each of the three pages, with none repeated.
        QCOMPARE(server.requests().size(), 3);
        QCOMPARE(download.copy().rows.size(), SampleSources::BarredSupplierCount);

        const BarredSupplierIndex index(download.copy());
        QVERIFY(index.isBarred(QStringLiteral("191000069")));
        const QList<BarredSupplier> removed = index.lookUp(QStringLiteral("191000028"));
        // A supplier taken off the list is still found by lookUp, with both its dates, but no
        // longer counts as barred.
        QCOMPARE(removed.size(), 1);
        QVERIFY(!removed.first().barred);
        QCOMPARE(removed.first().removed, QDate(2025, 9, 10));
        QCOMPARE(removed.first().added, QDate(2003, 2, 13));
        QVERIFY(!removed.first().removalGrounds.isEmpty());
        QVERIFY(!index.isBarred(QStringLiteral("191000015")));
    }

    void licences_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("count");
        QTest::newRow("two") << "191000015" << int(SectionState::Loaded) << 2;
        QTest::newRow("one") << "191000043" << int(SectionState::Loaded) << 1;
        QTest::newRow("none") << "191000028" << int(SectionState::NothingRegistered) << 0;
        // Has a count of 0 like the row before it; only the state tells a failed request from an
        // entity without licences.
        QTest::newRow("failing") << "191000056" << int(SectionState::NotReceived) << 0;
    }

    void licences()
    {
        QFETCH(QString, number);
        LoopbackServer server;
        installSampleRegisters(server);
        const Settings settings = loopbackSettings(server);
        DossierLoader loader(settings, number);
        QSignalSpy finished(&loader, &DossierLoader::finished);
        loader.start();
        // The loader must finish even when the licence request fails, as the failing row expects.
        QVERIFY(finished.wait(WaitMs));
        QTEST(int(loader.dossier().state(SectionKind::Licences)), "state");
        QTEST(int(loader.dossier().licences.size()), "count");
        for (const Licence& licence : loader.dossier().licences) {
            // The link must lead back to this test's server, so following it stays on the
            // loopback.
            QVERIFY(licence.link.startsWith(server.baseUrl() + QStringLiteral("/onelicense/")));
            QVERIFY(!licence.activityName.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(StandinSourcesTest)
#include "tst_standinsources.moc"
