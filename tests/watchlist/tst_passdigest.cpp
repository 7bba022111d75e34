#include "platform/net/TlsTrust.h"
#include "registers/RegisterService.h"
#include "registers/SettingsFile.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/JournalAnswers.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/support/SmtpLoopbackServer.h"
#include "tests/support/TestPki.h"
#include "watchstore/MailSettings.h"
#include "watchstore/MonitorPass.h"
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
        {
            const auto file = SettingsFile::open();
            file->setValue(QStringLiteral("mail/server"), QStringLiteral("localhost"));
            file->setValue(QStringLiteral("mail/port"), smtp.port());
            file->setValue(QStringLiteral("mail/sender"), QStringLiteral("robot@example.test"));
            file->setValue(QStringLiteral("mail/recipients"), QStringLiteral("buh@example.test"));
            file->setValue(QStringLiteral("mail/user"), User);
            QCOMPARE(MailSettings::load(*file).keepPassword(Password), QString());
        }

        StoreLocation location;
        location.sqliteFile = m_root.filePath(QStringLiteral("list.sqlite"));
        const std::unique_ptr<WatchStore> store = WatchStore::open(location);
        store->add({Legal, Winding});
        // Both checked as active three days before; the journal then names Winding alone.
        const QDateTime before(DecisionDay.addDays(-3), QTime(12, 0), QTimeZone(QByteArrayLiteral("Europe/Minsk")));
        for (const WatchEntry& entry : store->entries())
            store->storeCheck(entry.id, before, WatchTest::snapshot(0), Verdict::Active, {});
        store->finishPass(DecisionDay.addDays(-3));
        LoopbackServer registers;
        for (const Kind kind : {Kind::LegalEntity, Kind::InLiquidation})
            EntityAnswers::install(registers, {kind});
        JournalAnswers::install(registers);

        PassOptions options;
        options.today = DecisionDay;
        options.fullCheckDays = 30;
        MonitorPass pass(*store, loopbackSettings(registers), options,
                         std::make_shared<RegisterService>(loopbackSettings(registers)));
        QSignalSpy finished(&pass, &MonitorPass::finished);
        pass.start();
        QVERIFY(!finished.isEmpty() || finished.wait(30000));
        const auto result = finished.first().first().value<PassResult>();
        QVERIFY2(result.ran(), qPrintable(result.failure));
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

private:
    TestPki m_pki;
    QTemporaryDir m_root;
};

QTEST_GUILESS_MAIN(PassDigestTest)
#include "tst_passdigest.moc"
