/*
 * Sends one fixed message through SmtpSender to a loopback SMTP server, then checks the failure
 * code and what the server received. The rows of sends_data vary TLS, the password, the trusted
 * roots and whether a server runs; sends() builds a server and an address from a row and compares
 * the outcome. The test PKI has to be made first, since key, chain and root files come from it.
 * The roots file is set by a static call and so outlives a row, which is why it is set anew for
 * each. The date header is checked apart, without a server.
 */
#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpSender.h"
#include "platform/net/TlsTrust.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/SmtpLoopbackServer.h"
#include "tests/support/TestPki.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include <memory>

// QTest::addColumn and QFETCH need the enum known to Qt's meta-type system.
Q_DECLARE_METATYPE(SmtpFailure::Code)

namespace
{
const QString User = QStringLiteral("digest@example.test");
// Cyrillic, so that the delivered row also shows a non-ASCII password reaching the server as it
// expects it.
const QString Password = QStringLiteral("пароль-1");
// 112 characters. An encoded word holds at most 75, of which 12 are the framing =?UTF-8?B? and ?=;
// the 63 left take 60 of base64, that is 45 bytes or 22 Cyrillic letters. The subject therefore
// has to be split.
const QString Subject = QStringLiteral("Мои контрагенты: изменения за 17.12.2026 (3, из них важных 1) — "
                                       "длинная тема, которая не помещается в одно слово");
// The third line is a lone dot, which ends the message in SMTP: sent as it stands, it would cut
// off the last line. The second line begins with a dot and would lose it.
const QString Body = QStringLiteral("‼ 190000001 ООО «Ромашка»: ликвидация\n. строка с точкой\n.\nконец\n");

// Two recipients show that both reach the server, in order; the Cyrillic sender name makes the
// From header need encoding too.
MailMessage sample()
{
    MailMessage message;
    message.from = QStringLiteral("robot@example.test");
    message.fromName = QStringLiteral("Вектрис");
    message.to = {QStringLiteral("first@example.test"), QStringLiteral("second@example.test")};
    message.subject = Subject;
    message.body = Body;
    return message;
}
} // namespace

class SmtpSenderTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. When it fails, Qt runs none of them, so sends() can rely on the
    // PKI's files.
    void initTestCase() { QVERIFY2(m_pki.make(QStringLiteral("http://127.0.0.1:1")), qPrintable(m_pki.error())); }
    void cleanupTestCase() { TlsTrust::setTrustedRootsFile(QString()); }

    void sends_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("serverRuns");
        QTest::addColumn<bool>("trustTestRoot");
        QTest::addColumn<QString>("password");
        QTest::addColumn<SmtpFailure::Code>("expected");
        QTest::addColumn<QString>("caFile"); // of the test PKI's files; empty for none

        QTest::newRow("delivered") << true << true << true << Password << SmtpFailure::Code::None << QString();
        QTest::newRow("login refused") << true << true << true << QStringLiteral("wrong")
                                       << SmtpFailure::Code::LoginRefused << QString();
        // Neither the roots file nor caFile names the test root here, so the right password does
        // not help.
        QTest::newRow("untrusted certificate")
            << true << true << false << Password << SmtpFailure::Code::Untrusted << QString();
        // The server gets no key or chain. The send must stop there rather than go on in the clear
        // with the login.
        QTest::newRow("no STARTTLS offered")
            << false << true << true << Password << SmtpFailure::Code::NoStartTls << QString();
        QTest::newRow("server not running")
            << true << false << true << Password << SmtpFailure::Code::Unreachable << QString();
        // A company's own authority beside the system's store: trusted for its own servers only.
        QTest::newRow("own authority") << true << true << false << Password << SmtpFailure::Code::None
                                       << QStringLiteral("root.pem");
        QTest::newRow("another authority")
            << true << true << false << Password << SmtpFailure::Code::Untrusted << QStringLiteral("rogue-root.pem");
        // A file that cannot be found must count as no extra trust, not as leave to skip the
        // check.
        QTest::newRow("authority file missing")
            << true << true << false << Password << SmtpFailure::Code::Untrusted << QStringLiteral("no-such.pem");
    }

    void sends()
    {
        QFETCH(bool, tls);
        QFETCH(bool, serverRuns);
        QFETCH(bool, trustTestRoot);
        QFETCH(QString, password);
        QFETCH(SmtpFailure::Code, expected);
        QFETCH(QString, caFile);

        // Set in both cases: the empty path undoes what the row before may have set.
        TlsTrust::setTrustedRootsFile(trustTestRoot ? m_pki.rootFile() : QString());
        // Declared outside the branch so that the server lives through the send and the reading of
        // its messages. It stays null when no server runs.
        std::unique_ptr<SmtpLoopbackServer> server;
        // Port 0 is a placeholder; both branches below replace it.
        SmtpServer address{QStringLiteral("127.0.0.1"), 0, User, password};
        if (serverRuns) {
            const SmtpLoopbackServer::Tls files =
                tls ? SmtpLoopbackServer::Tls{m_pki.serverKey(), m_pki.chainFile()} : SmtpLoopbackServer::Tls{};
            // The server is given the right password whatever the row says; the row's own goes
            // into the address alone, which is how the two come to differ.
            server = std::make_unique<SmtpLoopbackServer>(files, User, Password);
            QVERIFY2(server->isListening(), qPrintable(server->error()));
            address.port = server->port();
        } else {
            address.port = refusedPort();
        }
        // The certificate names 127.0.0.1 and localhost.
        address.host = QStringLiteral("localhost");
        if (!caFile.isEmpty())
            address.caFile = m_pki.file(caFile);

        const SmtpFailure failure = SmtpSender::send(address, sample());
        QCOMPARE(failure.code, expected);
        // The server is null here, so its messages cannot be asked for.
        if (!serverRuns)
            return;
        const QList<QJsonObject> messages = server->messages();
        // A failed send must give a reason and leave nothing delivered, not even in part.
        if (expected != SmtpFailure::Code::None) {
            QVERIFY(!failure.detail.isEmpty());
            QCOMPARE(messages.size(), 0);
            return;
        }
        QCOMPARE(messages.size(), 1);
        const QJsonObject message = messages.first();
        QCOMPARE(message.value(QStringLiteral("from")).toString(), QStringLiteral("robot@example.test"));
        QCOMPARE(message.value(QStringLiteral("to")).toArray().toVariantList(),
                 QVariantList({QStringLiteral("first@example.test"), QStringLiteral("second@example.test")}));
        QCOMPARE(message.value(QStringLiteral("subject")).toString(), Subject);
        QCOMPARE(message.value(QStringLiteral("fromHeader")).toString(),
                 QStringLiteral("Вектрис <robot@example.test>"));
        // Lines beginning with a dot come through whole: libcurl stuffs them, the server unstuffs.
        QCOMPARE(message.value(QStringLiteral("body")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                 Body);
        const QJsonObject headers = message.value(QStringLiteral("headers")).toObject();
        for (const char* name : {"Date", "Message-ID", "MIME-Version", "Content-Type"})
            QVERIFY2(headers.contains(QLatin1String(name)), name);
        QVERIFY(headers.value(QStringLiteral("Message-ID")).toString().endsWith(QStringLiteral("@example.test>")));
        // No line of the raw message is longer than the standard allows, and every encoded word fits.
        const QString raw = message.value(QStringLiteral("raw")).toString();
        // The line breaks on both sides pin a whole header line, so a longer one with further
        // parameters would not match.
        QVERIFY(raw.contains(QStringLiteral("\r\nContent-Type: text/plain; charset=UTF-8\r\n")));
        // Splitting takes off the CRLF, which the limit of 78 does not count.
        for (const QString& line : raw.split(QStringLiteral("\r\n")))
            QVERIFY2(line.size() <= 78, qPrintable(line));
        // Encoded text holds no question mark, so one match covers exactly one encoded word, even
        // with several on a line.
        const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?[^?]*\\?="));
        for (auto it = word.globalMatch(raw); it.hasNext();)
            QVERIFY(it.next().capturedLength() <= 75);
    }

    // The offset of 3 * 3600 seconds must come out as +0300, the day and month names in English
    // whatever the locale, and the single digits of the time padded with a zero.
    void dateHeaderIsInEnglishWithItsOffset()
    {
        const QDateTime date(QDate(2026, 12, 18), QTime(6, 5, 9), Qt::OffsetFromUTC, 3 * 3600);
        QCOMPARE(MailMessage::dateHeader(date), QByteArray("Fri, 18 Dec 2026 06:05:09 +0300"));
    }

private:
    TestPki m_pki;
};

QTEST_GUILESS_MAIN(SmtpSenderTest)
#include "tst_smtpsender.moc"
