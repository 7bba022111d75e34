/*
 * Follows the digest mail from a list of partner changes to a letter taken by a loopback SMTP
 * server, and checks how the mail settings are read from an INI file. Subject and body are first
 * checked against literal text. The sending test can then compare the delivered letter with what
 * ChangeDigest makes from the same changes and day. The server's certificate comes from a test
 * PKI, whose root has to be trusted before the first letter is sent.
 */
#include "platform/net/TlsTrust.h"
#include "tests/support/SmtpLoopbackServer.h"
#include "tests/support/TestPki.h"
#include "watchstore/ChangeDigest.h"
#include "watchstore/MailDigest.h"
#include "watchstore/SnapshotChanges.h"

#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace
{
const QString User = QStringLiteral("digest");
// Not plain ASCII, so the login works only if client and server agree on the encoding of the
// password.
const QString Password = QStringLiteral("секрет");
const QDate Day(2026, 12, 17);

// The three samples carry one change of each weight: warning here, then stop, then notice.
PartnerChange renamed()
{
    return {QStringLiteral("190000001"),
            QStringLiteral("ООО «Б»"),
            {ChangeKind::Renamed, ChangeWeight::Warning, QStringLiteral("А"), QStringLiteral("Б")}};
}
PartnerChange liquidation()
{
    return {QStringLiteral("192500035"),
            QStringLiteral("ЗАО «Закат»"),
            {ChangeKind::LiquidationStarted, ChangeWeight::Stop, QStringLiteral("Действующий"),
             QStringLiteral("В процессе ликвидации")}};
}
// Has the same number and name as liquidation(), so the body has to gather both changes under one
// partner.
PartnerChange activity()
{
    return {QStringLiteral("192500035"),
            QStringLiteral("ЗАО «Закат»"),
            {ChangeKind::Activity, ChangeWeight::Notice, QStringLiteral("47190"), QStringLiteral("46900 Торговля")}};
}
} // namespace

class MailDigestTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_pki.make(QStringLiteral("http://127.0.0.1:1")), qPrintable(m_pki.error()));
        // A static setting, not part of MailSettings, so it holds for every test in the process
        // until cleanupTestCase() resets it. The root file exists only once make() has succeeded.
        TlsTrust::setTrustedRootsFile(m_pki.rootFile());
    }
    void cleanupTestCase() { TlsTrust::setTrustedRootsFile(QString()); }

    void subjectCountsChangesAndStops()
    {
        // The 3 counts changes, not partners, of which there are two. Only the liquidation is of
        // stop weight, hence the 1.
        QCOMPARE(ChangeDigest::subject({renamed(), liquidation(), activity()}, Day),
                 QStringLiteral("Мои контрагенты: изменения за 17.12.2026 (3, из них важных 1)"));
    }

    void stopLevelPartnersAndChangesComeFirst()
    {
        // The input runs against the expected order: the stop-level partner comes after the other
        // one, and its notice comes before its liquidation.
        const QString body = ChangeDigest::body({renamed(), activity(), liquidation()}, Day);
        const qsizetype stopPartner = body.indexOf(QStringLiteral("‼ УНП 192500035, ЗАО «Закат»"));
        const qsizetype stopLine =
            body.indexOf(QStringLiteral("    ‼ ") + SnapshotChanges::describe(liquidation().change));
        const qsizetype noticeLine =
            body.indexOf(QStringLiteral("    – ") + SnapshotChanges::describe(activity().change));
        // The line break in front proves that this partner's line starts without a mark.
        const qsizetype otherPartner = body.indexOf(QStringLiteral("\nУНП 190000001, ООО «Б»"));
        // indexOf() gives -1 for a missing piece, and that breaks the rising chain too, so this
        // checks presence and order together.
        QVERIFY2(stopPartner > 0 && stopLine > stopPartner && noticeLine > stopLine && otherPartner > noticeLine,
                 qPrintable(body));
        QCOMPARE(body.count(QStringLiteral("‼")), 3); // the partner, its change and the summary's word
    }

    void recipientsAreReadCommaSeparated_data()
    {
        QTest::addColumn<QByteArray>("line");
        // QSettings splits an unquoted value at its commas into a list, but returns a quoted one
        // as a single string. Both forms have to end as the same three addresses.
        QTest::newRow("unquoted") << QByteArray("recipients=a@x.test, b@x.test ,c@x.test");
        QTest::newRow("quoted") << QByteArray("recipients=\"a@x.test, b@x.test ,c@x.test\"");
    }
    void recipientsAreReadCommaSeparated()
    {
        QFETCH(QByteArray, line);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("vectris.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[mail]\nserver=smtp.x.test\nport=2525\nsender=robot@x.test\nuser=robot\n" + line + "\n");
        // Closing writes out the buffered text, which has to be on disk before QSettings reads the
        // path.
        file.close();
        QSettings settings(path, QSettings::IniFormat);
        const MailSettings mail = MailSettings::load(settings);
        // The spaces around the commas are gone, including the one before the second comma.
        QCOMPARE(mail.recipients, QStringList({"a@x.test", "b@x.test", "c@x.test"}));
        QCOMPARE(mail.server, QStringLiteral("smtp.x.test"));
        QCOMPARE(mail.port, 2525);
        // Built from user, server and port. The user is "robot", so the sender's address plays no
        // part in the key.
        QCOMPARE(mail.keychainKey(), QStringLiteral("SMTP robot@smtp.x.test:2525"));
        // Holds although the file has no password line.
        QVERIFY(mail.isConfigured());
    }

    void sends_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<bool>("withChanges");
        QTest::addColumn<int>("messages");
        QTest::newRow("changes, mail configured") << true << true << 1;
        QTest::newRow("mail not configured") << false << true << 0;
        QTest::newRow("no change") << true << false << 0;
    }
    void sends()
    {
        QFETCH(bool, configured);
        QFETCH(bool, withChanges);
        QFETCH(int, messages);
        // A fresh server for each row, so the messages counted below belong to this row alone.
        SmtpLoopbackServer server({m_pki.serverKey(), m_pki.chainFile()}, User, Password);
        QVERIFY2(server.isListening(), qPrintable(server.error()));
        MailSettings settings;
        settings.server = QStringLiteral("localhost");
        settings.port = server.port();
        settings.sender = QStringLiteral("robot@example.test");
        settings.recipients = {QStringLiteral("buh@example.test"), QStringLiteral("boss@example.test")};
        settings.user = User;
        settings.password = Password;
        // Taking away the recipients is enough to make the settings count as not configured; the
        // server and login stay valid.
        if (!configured)
            settings.recipients.clear();
        const QList<PartnerChange> changes =
            withChanges ? QList<PartnerChange>{renamed(), liquidation()} : QList<PartnerChange>{};

        // An empty string means no failure. It is also the answer when there was nothing to send,
        // so only the message count below tells the two apart.
        QCOMPARE(MailDigest::send(settings, changes, Day), QString());
        const QList<QJsonObject> taken = server.messages();
        QCOMPARE(taken.size(), messages);
        // The checks below read the first message, which these rows do not have.
        if (messages == 0)
            return;
        QCOMPARE(taken.first().value(QStringLiteral("to")).toArray().toVariantList(),
                 QVariantList({QStringLiteral("buh@example.test"), QStringLiteral("boss@example.test")}));
        QCOMPARE(taken.first().value(QStringLiteral("subject")).toString(), ChangeDigest::subject(changes, Day));
        // Mail travels with CRLF line ends while the digest is built with plain line feeds, so
        // they are brought back before comparing.
        QCOMPARE(taken.first()
                     .value(QStringLiteral("body"))
                     .toString()
                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                 ChangeDigest::body(changes, Day));
    }

    void failureIsTold()
    {
        SmtpLoopbackServer server({m_pki.serverKey(), m_pki.chainFile()}, User, Password);
        QVERIFY2(server.isListening(), qPrintable(server.error()));
        MailSettings settings;
        settings.server = QStringLiteral("localhost");
        settings.port = server.port();
        settings.sender = QStringLiteral("robot@example.test");
        settings.recipients = {QStringLiteral("buh@example.test")};
        settings.user = User;
        // The only thing wrong here is the password, so the message expected below has to come
        // from the refused login.
        settings.password = QStringLiteral("не тот");
        const QString told = MailDigest::send(settings, {liquidation()}, Day);
        QVERIFY2(told.contains(QStringLiteral("не принял имя пользователя или пароль")), qPrintable(told));
        // A refused login must not let a letter through.
        QCOMPARE(server.messages().size(), 0);
    }

private:
    TestPki m_pki;
};

QTEST_GUILESS_MAIN(MailDigestTest)
#include "tst_maildigest.moc"
