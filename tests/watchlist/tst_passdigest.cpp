#include "platform/net/TlsTrust.h"
#include "registers/RegisterService.h"
#include "registers/SettingsFile.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/JournalAnswers.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/SmtpLoopbackServer.h"
#include "tests/support/TestPki.h"
#include "watchstore/MailSettings.h"
#include "watchstore/MonitorPass.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/WatchStore.h"
#include "WatchTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace
{
using Kind = EntityAnswers::Kind;
const QString Legal = QStringLiteral("192500022");
const QString Winding = QStringLiteral("192500035");
// The day the fixture's journal holds the liquidation decision of Winding, and only that.
const QDate DecisionDay(2025, 9, 15);
const QString User = QStringLiteral("robot");
const QString Password = QStringLiteral("пароль робота");

// Where the digest goes: the loopback server's port, the password in the keychain.
void configureMail(quint16 port)
{
    const auto file = SettingsFile::open();
    file->setValue(QStringLiteral("mail/server"), QStringLiteral("localhost"));
    file->setValue(QStringLiteral("mail/port"), port);
    file->setValue(QStringLiteral("mail/sender"), QStringLiteral("robot@example.test"));
    file->setValue(QStringLiteral("mail/recipients"), QStringLiteral("buh@example.test"));
    file->setValue(QStringLiteral("mail/user"), User);
    QCOMPARE(MailSettings::load(*file).keepPassword(Password), QString());
}
} // namespace

// A pass that finds a partner going into liquidation mails the day's news where the settings file asks
// for it: the server, sender and recipients from [mail], the password from the keychain.
class PassDigestTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_pki.make(QStringLiteral("http://127.0.0.1:1")), qPrintable(m_pki.error()));
        TlsTrust::setTrustedRootsFile(m_pki.rootFile());
        for (const Kind kind : {Kind::LegalEntity, Kind::InLiquidation})
            EntityAnswers::install(m_registers, {kind});
        JournalAnswers::install(m_registers);
    }
    void cleanupTestCase()
    {
        TlsTrust::setTrustedRootsFile(QString());
        SettingsFile::open()->remove(QStringLiteral("mail"));
    }

    void liquidationReachesTheDigest()
    {
        SmtpLoopbackServer smtp({m_pki.serverKey(), m_pki.chainFile()}, User, Password);
        QVERIFY2(smtp.isListening(), qPrintable(smtp.error()));
        configureMail(smtp.port());
        const std::unique_ptr<WatchStore> store = checkedBefore(QStringLiteral("list.sqlite"));
        const PassResult result = pass(*store, DecisionDay);
        QVERIFY(result.foundStop());
        QCOMPARE(result.mailFailure, QString());

        const QList<QJsonObject> taken = smtp.messages();
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken.first().value(QStringLiteral("to")).toArray().toVariantList(),
                 QVariantList({QStringLiteral("buh@example.test")}));
        const QString subject = taken.first().value(QStringLiteral("subject")).toString();
        QVERIFY2(subject.startsWith(QStringLiteral("Мои контрагенты: изменения за 15.09.2025")), qPrintable(subject));
        const QString body = taken.first().value(QStringLiteral("body")).toString();
        QVERIFY2(body.contains(Winding) && body.contains(QStringLiteral("‼")), qPrintable(body));
        QVERIFY2(!body.contains(Legal), qPrintable(body));
    }

    // A digest the server could not take is kept in the store and goes with the next pass's: one mail
    // with every change of both, and none again after it.
    void digestKeptUntilTheServerTakesIt()
    {
        configureMail(refusedPort());
        const std::unique_ptr<WatchStore> store = checkedBefore(QStringLiteral("outbox.sqlite"));
        const PassResult refused = pass(*store, DecisionDay);
        QVERIFY(refused.foundStop());
        QVERIFY(!refused.mailFailure.isEmpty());

        SmtpLoopbackServer smtp({m_pki.serverKey(), m_pki.chainFile()}, User, Password);
        QVERIFY2(smtp.isListening(), qPrintable(smtp.error()));
        configureMail(smtp.port());
        // The next day every number is due: Legal's answer differs from what it was three days before.
        const PassResult taken = pass(*store, DecisionDay.addDays(1), 1);
        QCOMPARE(taken.mailFailure, QString());
        QVERIFY(!taken.changed().isEmpty());
        const QList<PartnerChange> every = refused.partnerChanges() + taken.partnerChanges();

        QList<QJsonObject> messages = smtp.messages();
        QCOMPARE(messages.size(), 1);
        const QString body = messages.first().value(QStringLiteral("body")).toString();
        for (const PartnerChange& change : every)
            QVERIFY2(body.contains(change.number) && body.contains(SnapshotChanges::describe(change.change)),
                     qPrintable(body));
        const QString subject = messages.first().value(QStringLiteral("subject")).toString();
        QVERIFY2(subject.contains(QStringLiteral("(%1, ").arg(every.size())), qPrintable(subject));
        QVERIFY2(subject.contains(QStringLiteral("15.09.2025")) && subject.contains(QStringLiteral("16.09.2025")),
                 qPrintable(subject));

        // Sent once: a pass with nothing new sends nothing.
        const PassResult quiet = pass(*store, DecisionDay.addDays(1), 30);
        QCOMPARE(quiet.mailFailure, QString());
        QCOMPARE(smtp.messages().size(), 1);
    }

    // A pass cut off after it stored a change goes on later: its digest tells that change too.
    void resumedPassMailsTheChecksBeforeTheCut()
    {
        SmtpLoopbackServer smtp({m_pki.serverKey(), m_pki.chainFile()}, User, Password);
        QVERIFY2(smtp.isListening(), qPrintable(smtp.error()));
        configureMail(smtp.port());
        const std::unique_ptr<WatchStore> store = checkedBefore(QStringLiteral("resumed.sqlite"));
        qint64 legal = 0;
        qint64 winding = 0;
        for (const WatchEntry& entry : store->entries())
            (entry.number == Legal ? legal : winding) = entry.id;
        // The cut pass had found Winding moved, and stored it, before it stopped.
        store->beginPass(DecisionDay, {legal, winding});
        store->storeCheck(winding, QDateTime::currentDateTimeUtc(), WatchTest::snapshot(1), Verdict::Active,
                          WatchTest::moved(0, 1));

        const PassResult resumed = pass(*store, DecisionDay);
        QVERIFY(resumed.resumed);
        QCOMPARE(resumed.checks.size(), 1);
        QCOMPARE(resumed.mailFailure, QString());
        const QList<QJsonObject> messages = smtp.messages();
        QCOMPARE(messages.size(), 1);
        const QString body = messages.first().value(QStringLiteral("body")).toString();
        QVERIFY2(body.contains(Winding) && body.contains(SnapshotChanges::describe(WatchTest::moved(0, 1).first())),
                 qPrintable(body));
    }

private:
    // A store with Legal and Winding, both checked as active three days before the decision; the journal
    // then names Winding alone.
    std::unique_ptr<WatchStore> checkedBefore(const QString& file)
    {
        StoreLocation location;
        location.sqliteFile = m_root.filePath(file);
        std::unique_ptr<WatchStore> store = WatchStore::open(location);
        store->add({Legal, Winding});
        const QDateTime before(DecisionDay.addDays(-3), QTime(12, 0), QTimeZone(QByteArrayLiteral("Europe/Minsk")));
        for (const WatchEntry& entry : store->entries())
            store->storeCheck(entry.id, before, WatchTest::snapshot(0), Verdict::Active, {});
        store->finishPass(DecisionDay.addDays(-3));
        return store;
    }

    PassResult pass(WatchStore& store, const QDate& day, int fullCheckDays = 30)
    {
        PassOptions options;
        options.today = day;
        options.fullCheckDays = fullCheckDays;
        MonitorPass pass(store, loopbackSettings(m_registers), options,
                         std::make_shared<RegisterService>(loopbackSettings(m_registers)));
        QSignalSpy finished(&pass, &MonitorPass::finished);
        pass.start();
        if (finished.isEmpty() && !finished.wait(30000))
            return {};
        const auto result = finished.first().first().value<PassResult>();
        if (!result.ran())
            qWarning("%s", qUtf8Printable(result.failure));
        return result;
    }

    TestPki m_pki;
    QTemporaryDir m_root;
    LoopbackServer m_registers;
};

QTEST_GUILESS_MAIN(PassDigestTest)
#include "tst_passdigest.moc"
