// The further sources over https through the program's one transport: a server that sends its
// certificate without the intermediate is completed from the certificate's CA Issuers address, and a
// certificate the transport must refuse leaves the answer not received.
#include "dossier/DossierLoader.h"
#include "platform/net/TlsTrust.h"
#include "registers/BarredSupplierDownload.h"
#include "registers/RegisterService.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestPki.h"
#include "tests/support/TlsLoopbackServer.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace
{
// An upper limit for each wait. qWaitFor() returns as soon as its condition holds, so the full
// time is spent only when a test fails.
constexpr int WaitMs = 20000;
const QByteArray PagePath = "/directory/api/v1/locked_suppliers/page";
// One row on the only page: the download has nothing more to ask for, and sources() expects
// exactly one row in the copy.
const QByteArray OnePage = "{\"content\": [{\"providerunp\": \"192500022\", \"adddate\": 1552597200000, "
                           "\"deldate\": null, \"uuid\": \"u1\"}], \"totalPages\": 1, \"totalElements\": 1}";
} // namespace

class TlsSourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The certificates are made with the issuers' address, so that server comes first. It is a
        // member because the rows share it.
        QVERIFY2(m_pki.make(m_issuers.baseUrl()), qPrintable(m_pki.error()));
        m_issuers.on("/intermediate.der",
                     LoopbackServer::text(m_pki.bytes("intermediate.der"), "application/pkix-cert"));
        TlsTrust::setTrustedRootsFile(m_pki.rootFile());
    }

    void cleanupTestCase() { TlsTrust::setTrustedRootsFile(QString()); }

    // The first two rows use the same certificate and differ only in the chain sent. The last two
    // send the full chain, so the certificate itself is the only reason to refuse.
    void sources_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<bool>("withIntermediate");
        QTest::addColumn<bool>("received");
        QTest::newRow("complete chain") << "server" << true << true;
        QTest::newRow("chain without its intermediate") << "server" << false << true;
        QTest::newRow("expired") << "expired" << true << false;
        QTest::newRow("wrong host name") << "wrong-host" << true << false;
    }

    void sources()
    {
        QFETCH(QString, certificate);
        QFETCH(bool, withIntermediate);
        QFETCH(bool, received);
        QStringList chain{m_pki.file(certificate + ".pem")};
        if (withIntermediate)
            chain.append(m_pki.file(QStringLiteral("intermediate.pem")));
        // Declared before the service, the download and the loader, so it is destroyed after them
        // and outlives whatever still uses its address.
        TlsLoopbackServer server(m_pki.serverKey(), chain);
        server.on("/api/licenses/getAllPaged", LoopbackServer::text(EntityAnswers::licenceBody(), "application/json"));
        server.on(PagePath, LoopbackServer::text(OnePage, "application/json"));
        Settings settings = Settings::defaults();
        settings.taxPortalBase = server.baseUrl();
        settings.stateRegisterBase = server.baseUrl();
        settings.procurementBase = server.baseUrl();
        settings.licenceBase = server.baseUrl();
        // Guards the test itself: over plain http no certificate would be checked and the refusal
        // rows would mean nothing.
        QVERIFY(settings.licenceBase.startsWith(QStringLiteral("https://")));
        const auto registers = std::make_shared<RegisterService>(settings);

        BarredSupplierDownload copy(registers);
        // Both spies are attached before start(), so a signal sent during the call itself is
        // counted too.
        QSignalSpy finished(&copy, &BarredSupplierDownload::finished);
        QSignalSpy failed(&copy, &BarredSupplierDownload::failed);
        copy.start();
        QVERIFY(QTest::qWaitFor([&] { return !copy.isRunning(); }, WaitMs));
        // Exactly one of the two signals must come, and once: finished 1 and failed 0 when
        // received, the other way round when refused.
        QCOMPARE(finished.count(), received ? 1 : 0);
        QCOMPARE(failed.count(), received ? 0 : 1);
        QCOMPARE(copy.copy().rows.size(), received ? 1 : 0);
        // The missing intermediate was had from its CA Issuers address.
        if (!withIntermediate)
            QVERIFY(!m_issuers.requests().isEmpty());

        // The dossier's licences; its other calls find nothing on this server.
        DossierLoader loader(settings, EntityAnswers::facts().number, nullptr, registers);
        loader.start();
        // Waits for the licences section alone, not the whole dossier. The refused rows wait on
        // the same condition, so a section counts as complete when its answer failed, too.
        QVERIFY(QTest::qWaitFor([&] { return loader.dossier().section(SectionKind::Licences).isComplete(); }, WaitMs));
        QCOMPARE(loader.dossier().state(SectionKind::Licences),
                 received ? SectionState::Loaded : SectionState::NotReceived);
        // Two is the number of licences expected from licenceBody(); a refused certificate must
        // leave none behind.
        QCOMPARE(loader.dossier().licences.size(), received ? 2 : 0);
    }

private:
    LoopbackServer m_issuers;
    TestPki m_pki;
};

// Neither class under test needs a widget here, so the test runs on a QCoreApplication without a
// display.
QTEST_GUILESS_MAIN(TlsSourcesTest)
#include "tst_tlssources.moc"
