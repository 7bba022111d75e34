// What the user sees of the number lookup when the taxpayer register's server misbehaves: the
// message, the record, the web pages, and that the next lookup works.
#include "app/TabbedTemplate.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ValueLabel.h"
#include "platform/widgets/WebBrowser.h"
#include "tests/faults/FaultAnswers.h"
#include "tests/faults/ShortTimeouts.h"
#include "tests/support/ProgramMessages.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/WindowReadings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

#include <memory>

// Needed for the reply column of faultyAnswers_data() and the QFETCH that reads it.
Q_DECLARE_METATYPE(LoopbackServer::Reply)

namespace
{
const QByteArray xml = "text/xml; charset=utf-8";
const QByteArray goodNumber = "190000017";
// Differs from goodNumber so that one route can tell the two lookups apart by their query and
// answer each in its own way.
const QByteArray faultyNumber = "190000025";

// The service's usual answer, with invented data.
QByteArray recordXml(const QByteArray& number)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROWSET><ROW><VUNP>" + number
           + "</VUNP><VNAIMP>Общество с ограниченной ответственностью &quot;Ромашка&quot;</VNAIMP>"
             "<VNAIMK>ООО &quot;Ромашка&quot;</VNAIMK><VPADRES>г. Минск, ул. Примерная, д. 1</VPADRES>"
             "<DREG>2003-02-13</DREG><NMNS>104</NMNS><VMNS>Инспекция МНС по Советскому району</VMNS>"
             "<VKODS>Действующий</VKODS><DLIKV></DLIKV><VLIKV></VLIKV></ROW></ROWSET>";
}

// The order is that of shownRecord(), not of the XML: the short name VNAIMK comes before the full
// name VNAIMP. The last two fields are empty and not dashes, because the answer does contain DLIKV
// and VLIKV, only without text.
QStringList recordFields(const QString& number)
{
    return {number,
            QStringLiteral("ООО \"Ромашка\""),
            QStringLiteral("Общество с ограниченной ответственностью \"Ромашка\""),
            QStringLiteral("г. Минск, ул. Примерная, д. 1"),
            QStringLiteral("2003-02-13"),
            QStringLiteral("104"),
            QStringLiteral("Инспекция МНС по Советскому району"),
            QStringLiteral("Действующий"),
            QString(),
            QString()};
}
} // namespace

// In the failure tests showGoodRecord() comes first and verifyFailedLookup() last: the first
// stores the page addresses that the second expects to see again after its own good lookup.
class TaxpayerFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void faultyAnswers_data();
    void faultyAnswers();
    void headersThatNeverEnd();
    void redirectionToAnotherPort();
    void serverWordsShownAsText();

private:
    // A lookup that shows the good record, so that a later failure has something to leave alone.
    void showGoodRecord();
    // After a failed lookup: the message, the record reset, the web pages and the debtor tab as the
    // good lookup left them, and a good lookup working again.
    void verifyFailedLookup(const QString& messagePattern);

    WindowFixture m_fixture;
    // Set by showGoodRecord() and read by verifyFailedLookup(); before the first call both
    // addresses are empty.
    QString m_extractUrl;
    QString m_debtorUrl;
};

void TaxpayerFaultsTest::init()
{
    // The short time-outs let stalled answers end within the limits the tests set on each lookup.
    QVERIFY(m_fixture.start(shortTimeouts()));
}

void TaxpayerFaultsTest::cleanup()
{
    m_fixture.stop();
}

void TaxpayerFaultsTest::showGoodRecord()
{
    m_fixture.lookUp(QString::fromLatin1(goodNumber));
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));
    QCOMPARE(shownRecord(m_fixture.window()), recordFields(QString::fromLatin1(goodNumber)));
    QVERIFY(debtorTabVisible(m_fixture.window()));
    // Stored only after the record and the debtor tab have been checked, so the addresses belong
    // to a lookup known to be good.
    m_extractUrl = m_fixture.window().lookupPage()->WebBrowser1->URL();
    m_debtorUrl = m_fixture.window().lookupPage()->WebBrowser3->URL();
    QVERIFY(m_extractUrl.endsWith(QString::fromLatin1(goodNumber)));
}

void TaxpayerFaultsTest::verifyFailedLookup(const QString& messagePattern)
{
    TTabbedForm& window = m_fixture.window();
    // Waits for the box, which may be recorded after lookUp() has returned, and asks for exactly
    // one: a failure must not be reported twice.
    QTRY_COMPARE(m_fixture.boxes().boxes().size(), 1);
    const ErrorBoxCatcher::Box box = m_fixture.boxes().boxes().first();
    qInfo("shown: %s", qPrintable(box.text));
    QVERIFY2(QRegularExpression(messagePattern).match(box.text).hasMatch(), qPrintable(box.text));
    QCOMPARE(box.title, QStringLiteral("Error"));
    QVERIFY(box.ownedByWindow);

    // Every field falls back to a dash, so nothing of the good record can be taken for the number
    // that failed.
    QCOMPARE(shownRecord(window), dashes());
    // The pages of the number before are gone with its record.
    for (WebBrowser* browser : {window.lookupPage()->WebBrowser1, window.lookupPage()->WebBrowser3}) {
        QVERIFY(browser->URL().isEmpty());
        QCOMPARE(browser->notice(), QStringLiteral("Страница не загружена"));
    }
    // The tab stays although its page is now empty; a failed lookup does not hide it.
    QVERIFY(debtorTabVisible(window));
    // The number that failed stays in the input field, ready to be corrected or tried again.
    QCOMPARE(window.lookupPage()->Edit1->text(), QString::fromLatin1(faultyNumber));

    // Without this the box of the failed lookup would still be in the catcher and fail the check
    // two lines on.
    m_fixture.boxes().clear();
    m_fixture.lookUp(QString::fromLatin1(goodNumber));
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));
    QCOMPARE(shownRecord(window), recordFields(QString::fromLatin1(goodNumber)));
    QCOMPARE(window.lookupPage()->WebBrowser1->URL(), m_extractUrl);
    QCOMPARE(window.lookupPage()->WebBrowser3->URL(), m_debtorUrl);
}

void TaxpayerFaultsTest::faultyAnswers_data()
{
    using namespace FaultAnswers;
    QTest::addColumn<LoopbackServer::Reply>("reply");
    QTest::addColumn<QString>("message");    // a pattern; empty when the lookup succeeds
    QTest::addColumn<QStringList>("record"); // what the lookup shows when it succeeds

    const QByteArray body = recordXml(faultyNumber);
    const QStringList record = recordFields(QString::fromLatin1(faultyNumber));
    // The shared failures get the faulty number's own good body and address, so what goes wrong is
    // the way it is delivered and not the record in it.
    for (const FailingCase& failing : failingAnswers(xml, body, "/grp/getData?unp=" + faultyNumber))
        QTest::newRow(failing.tag) << failing.reply << failing.message << QStringList();
    for (const QByteArray& location : unusableLocations())
        QTest::addRow("Location %s", location.toPercentEncoding().constData())
            << redirect(location) << exactly(notFound) << QStringList();

    QStringList replaced = record;
    // Index 1 is the short name. The replacement below looks for "ООО" before the quote, which the
    // full name at index 2 does not have, so only this field changes.
    replaced[1] = QStringLiteral("ООО \"Ром\uFFFD\uFFFDашка\"");
    QByteArray invalidUtf8 = body;
    invalidUtf8.replace("ООО &quot;Ром", "ООО &quot;Ром\xFF\xFE");
    QTest::newRow("bytes that are not UTF-8") << labelled(xml, invalidUtf8) << QString() << replaced;

    // Message and record are both empty: the lookup succeeds, and faultyAnswers() then checks only
    // the number and that the name holds a replacement character.
    QTest::newRow("bytes outside the named charset")
        << labelled("text/xml; charset=us-ascii", body) << QString() << QStringList();

    QByteArray withNul = body;
    // The lengths keep the NULs in: 1 + 6 + 1 = 8 bytes for the opening tag and 4 + 1 + 4 = 9 for
    // the closing one. The expected record is the usual one, so the NULs must be dropped before
    // the tags are read; otherwise the closing tag would not match its opening.
    withNul.replace("<VUNP>", QByteArray("\0<VUNP>\0", 8)).replace("</VKODS>", QByteArray("</VK\0ODS>", 9));
    QStringList nulRecord = record;
    QTest::newRow("NUL bytes in the XML") << labelled(xml, withNul) << QString() << nulRecord;
}

void TaxpayerFaultsTest::faultyAnswers()
{
    QFETCH(LoopbackServer::Reply, reply);
    QFETCH(QString, message);
    QFETCH(QStringList, record);

    const LoopbackServer::Reply good = LoopbackServer::text(recordXml(goodNumber), xml);
    // Both replies are captured by value, so the route answers the good number correctly as often
    // as asked. verifyFailedLookup() relies on that when it looks the good number up again.
    m_fixture.server().on("/grp/getData", [good, reply](const RecordedRequest& request) {
        return request.query() == "unp=" + goodNumber ? good : reply;
    });
    // Has to come before the faulty lookup, so that a failure has a record and pages to clear, and
    // before the timer, so that only the faulty answer is timed.
    showGoodRecord();

    QElapsedTimer timer;
    timer.start();
    m_fixture.lookUp(QString::fromLatin1(faultyNumber));
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    if (!message.isEmpty()) {
        verifyFailedLookup(message);
        return;
    }
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));
    // An empty list marks the row whose exact text is not laid down, not a record without fields.
    if (record.isEmpty()) {
        // The exact replacement of each byte is the decoder's; the number and the tags still read.
        QCOMPARE(m_fixture.window().lookupPage()->VUNP->text(), QString::fromLatin1(faultyNumber));
        QVERIFY(m_fixture.window().lookupPage()->VNAIMK->text().contains(QChar(0xFFFD)));
    } else {
        QCOMPARE(shownRecord(m_fixture.window()), record);
    }
    // After a success the extract page must have moved on from the good number to this one.
    QVERIFY(m_fixture.window().lookupPage()->WebBrowser1->URL().endsWith(QString::fromLatin1(faultyNumber)));
}

void TaxpayerFaultsTest::headersThatNeverEnd()
{
    // A header line every 100 ms keeps the connection busy; the answer time-out still ends the wait.
    LoopbackServer trickle;
    trickle.onPrefix("/", [](const RecordedRequest&) { return LoopbackServer::trickle(100, 20000); });
    m_fixture.server().on("/grp/getData", [&trickle](const RecordedRequest& request) {
        if (request.query() == "unp=" + goodNumber)
            return LoopbackServer::text(recordXml(goodNumber), xml);
        // Only the faulty number is sent on to the slow server, with its query. The good number is
        // answered here, so the lookup at the end of verifyFailedLookup() does not run into the
        // time-out.
        return LoopbackServer::redirect(302, trickle.baseUrl().toUtf8() + "/grp/getData?" + request.query());
    });
    showGoodRecord();

    QElapsedTimer timer;
    timer.start();
    m_fixture.lookUp(QString::fromLatin1(faultyNumber));
    QVERIFY2(timer.elapsed() < 6000, qPrintable(QString::number(timer.elapsed())));
    // One request means that the redirection was followed and that the time-out did not lead to a
    // second try. It is checked before verifyFailedLookup() starts another lookup.
    QCOMPARE(trickle.requests().size(), 1);
    verifyFailedLookup(FaultAnswers::transportMessage("Error querying headers", CURLE_OPERATION_TIMEDOUT));
}

void TaxpayerFaultsTest::redirectionToAnotherPort()
{
    LoopbackServer other;
    other.on("/grp/getData", LoopbackServer::text(recordXml(faultyNumber), xml));
    m_fixture.server().on("/grp/getData", [&other](const RecordedRequest& request) {
        if (request.query() == "unp=" + goodNumber)
            return LoopbackServer::text(recordXml(goodNumber), xml);
        return LoopbackServer::redirect(302, other.baseUrl().toUtf8() + "/grp/getData?" + request.query());
    });
    showGoodRecord();
    m_fixture.lookUp(QString::fromLatin1(faultyNumber));
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));
    QCOMPARE(shownRecord(m_fixture.window()), recordFields(QString::fromLatin1(faultyNumber)));
    QCOMPARE(other.requests().size(), 1);
    // The query has to arrive with the redirected request, as the other server's route is set for
    // the path alone and would answer without it.
    QCOMPARE(other.requests().first().target, "/grp/getData?unp=" + faultyNumber);
    // The hop carries the same headers as the first request.
    QCOMPARE(other.requests().first().header("Authorization"), QByteArray("Basic Og=="));
}

void TaxpayerFaultsTest::serverWordsShownAsText()
{
    // A reason phrase with markup: as markup, the picture alone would hold the window for many seconds.
    const QByteArray reason = "<b>Busy</b> <img width=200000 height=200000 src=x>";
    m_fixture.server().on("/grp/getData", LoopbackServer::status(503, reason));
    // This test reads the format of the real message box, so it takes over from the catcher and
    // closes the box itself.
    m_fixture.dropBoxCatcher();
    QString shownText;
    // -1 is no Qt::TextFormat value, so a box that was never seen cannot pass for plain text.
    int shownFormat = -1;
    QTimer poll;
    poll.setInterval(10);
    // A modal box runs its own event loop, in which this timer keeps firing while the lookup
    // waits. The cast gives null when no modal widget is open or it is of another type, and the
    // next tick tries again.
    connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Text and format are read before the click, since the click closes the box.
        shownText = box->text();
        shownFormat = box->textFormat();
        box->defaultButton()->click();
    });
    // Must run before the lookup: nothing else in this test would close the box.
    poll.start();

    QElapsedTimer timer;
    timer.start();
    m_fixture.lookUp(QString::fromLatin1(faultyNumber));
    QTRY_VERIFY(!shownText.isEmpty());
    // Had the reason been laid out as rich text, the huge picture would use up this time.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    // The message is the status line with a full stop added, its tags still visible as characters.
    QCOMPARE(shownText, QStringLiteral("HTTP/1.1 503 ") + QString::fromLatin1(reason) + QLatin1Char('.'));
    QCOMPARE(shownFormat, int(Qt::PlainText));
}

VECTRIS_TEST_MAIN(TaxpayerFaultsTest)
#include "tst_taxpayerfaults.moc"
