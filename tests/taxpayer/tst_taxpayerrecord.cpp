/*
 * Feeds invented server answers to the lookup and checks what the record page shows, which message
 * boxes appear and what was requested. A typical test registers a reply with the fixture's server,
 * calls lookUp() and then compares shownRecord() with a list of expected strings; the reply has to
 * be in place before the lookup. dashes() is the expected list for a record without values, and so
 * also the one after an error. refusedConnection() builds a window of its own because it needs
 * other settings. The last two tests check the layout of the record panel and need no answer.
 */
#include "app/TabbedTemplate.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ValueLabel.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/support/ProgramMessages.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/WindowReadings.h"

#include <QAbstractButton>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>


namespace
{

// The answer's usual shape, with invented data.
const QByteArray fullRecord =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ROWSET><ROW><VUNP>190000017</VUNP>"
    "<VNAIMP>Общество с ограниченной ответственностью &quot;Ромашка-Плюс&quot;</VNAIMP>"
    "<VNAIMK>ООО &quot;Ромашка-Плюс&quot;</VNAIMK>"
    "<VPADRES>г. Минск, ул. Примерная, д. 1, пом. 2</VPADRES><DREG>2003-02-13</DREG><NMNS>104</NMNS>"
    "<VMNS>Инспекция МНС по Советскому району г. Минска</VMNS><CKODSOST>1</CKODSOST>"
    "<VKODS>Действующий</VKODS><DLIKV></DLIKV><VLIKV></VLIKV></ROW></ROWSET>";
} // namespace

class TaxpayerRecordTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function and each row of a table, not
    // once for the class.
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void notFoundClearsPreviousRecord();
    void serverErrorsShowTheRequestMessage_data();
    void serverErrorsShowTheRequestMessage();
    void refusedConnection();
    void emptyNumberIsSentEmpty();
    void busyCursorWhileWaiting();
    void megabyteValueShowsAtOnce();
    void rowsStackBelowTheHeading();
    void lowWindowScrollsTheRecord();

private:
    // Shared by the slots but started anew for each row. answers() relies on this when it expects
    // exactly one request on the server.
    WindowFixture m_fixture;
};

void TaxpayerRecordTest::init()
{
    // When this fails, Qt Test skips the test function instead of running it without a working
    // fixture.
    QVERIFY(m_fixture.start());
}

void TaxpayerRecordTest::cleanup()
{
    m_fixture.stop();
}

void TaxpayerRecordTest::answers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QStringList>("expected");

    const QByteArray xml = "text/xml; charset=utf-8";
    // The expected strings follow the order of the page, not of the answer: VNAIMK comes before
    // VNAIMP, and CKODSOST is not shown. The empty DLIKV and VLIKV give empty strings, not dashes.
    QTest::newRow("full record") << fullRecord << xml
                                 << QStringList{"190000017",
                                                "ООО \"Ромашка-Плюс\"",
                                                "Общество с ограниченной ответственностью \"Ромашка-Плюс\"",
                                                "г. Минск, ул. Примерная, д. 1, пом. 2",
                                                "2003-02-13",
                                                "104",
                                                "Инспекция МНС по Советскому району г. Минска",
                                                "Действующий",
                                                "",
                                                ""};
    // An element missing from the answer shows as a dash, unlike one that is present but empty.
    QStringList onlyNumber = dashes();
    onlyNumber[0] = "190000017";
    QTest::newRow("missing elements") << QByteArray("<ROWSET><ROW><VUNP>190000017</VUNP></ROW></ROWSET>") << xml
                                      << onlyNumber;
    QStringList twice = dashes();
    twice[0] = "111";
    QTest::newRow("element twice shows the first")
        << QByteArray("<ROW><VUNP>111</VUNP><VUNP>222</VUNP></ROW>") << xml << twice;
    // Only the bare tag counts as an opening: the self-closing VUNP and the VNAIMP with an
    // attribute are not found and stay dashes, while the empty VNAIMK is found and gives an empty
    // string.
    QStringList selfClosing = dashes();
    selfClosing[1] = "";
    QTest::newRow("self-closing and attributed tags")
        << QByteArray("<ROW><VUNP/><VNAIMP a=\"1\">x</VNAIMP><VNAIMK></VNAIMK></ROW>") << xml << selfClosing;
    // The first closing tag stands before the opening one, so no value is taken although a
    // complete pair follows.
    QTest::newRow("closing before opening") << QByteArray("</VUNP><VUNP>123</VUNP>") << xml << dashes();
    // The case has to match in the closing tag too: the last VUNP opens properly but is closed in
    // small letters and gives no value.
    QTest::newRow("other letter case") << QByteArray("<vunp>123</vunp><Vunp>4</Vunp><VUNP>5</vunp>") << xml << dashes();
    // In the two names the first two quote entities are decoded and later ones stay as they are.
    // In the address none is decoded, and the ampersand entity stays as well.
    QStringList quotes = dashes();
    quotes[1] = "ЗАО \"Север\" и &quot;Юг&quot;";
    quotes[2] = "\"А\"&quot;";
    quotes[3] = "ул. &quot;Тихая&quot; &amp; Ко";
    QTest::newRow("two quote entities decoded, the third and others not")
        << QByteArray("<VNAIMK>ЗАО &quot;Север&quot; и &quot;Юг&quot;</VNAIMK><VNAIMP>&quot;А&quot;&quot;</VNAIMP>"
                      "<VPADRES>ул. &quot;Тихая&quot; &amp; Ко</VPADRES>")
        << xml << quotes;
    // Line breaks come through as they were sent, CR LF and a bare LF alike.
    QStringList multiLine = dashes();
    multiLine[3] = "г. Минск,\r\nул. Примерная,\nд. 1";
    QTest::newRow("multi-line value") << QByteArray("<VPADRES>г. Минск,\r\nул. Примерная,\nд. 1</VPADRES>") << xml
                                      << multiLine;
    QStringList withNul = dashes();
    withNul[0] = "190000017";
    withNul[1] = "АБ";
    // The zero bytes are put in afterwards, in place of the tildes, because one inside the literal
    // would end the QByteArray there.
    QTest::newRow("NUL characters dropped")
        << QByteArray("<VUNP>1900~00017</VUNP><VNAIMK>А~Б</VNAIMK>~").replace('~', '\0') << xml << withNul;
    // An answer with status 200 but none of the elements is not treated as an error in this and
    // the next two rows: the record shows dashes, and answers() expects no message box.
    QTest::newRow("empty body") << QByteArray() << xml << dashes();
    QTest::newRow("two characters") << QByteArray("<>") << xml << dashes();
    QTest::newRow("HTML page with status 200")
        << QByteArray("<html><body><h1>Сервис недоступен</h1></body></html>") << QByteArray("text/html") << dashes();
}

void TaxpayerRecordTest::answers()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QStringList, expected);
    m_fixture.server().on("/grp/getData", LoopbackServer::text(body, contentType));

    m_fixture.lookUp(QStringLiteral("190000017"));

    QCOMPARE(shownRecord(m_fixture.window()), expected);
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
    QCOMPARE(m_fixture.server().requests().size(), 1);
    QCOMPARE(m_fixture.server().requests().first().target, QByteArray("/grp/getData?unp=190000017"));
}

void TaxpayerRecordTest::notFoundClearsPreviousRecord()
{
    // The handler decides by the query, so one server can give a record for the first number and a
    // 404 for any other.
    m_fixture.server().on("/grp/getData", [](const RecordedRequest& request) {
        if (request.query() == "unp=190000017")
            return LoopbackServer::text(fullRecord, "text/xml; charset=utf-8");
        return LoopbackServer::status(404, "Not Found", "<error>not found</error>");
    });
    m_fixture.lookUp(QStringLiteral("190000017"));
    // Proves that there is a record to clear; otherwise the dashes at the end could simply be left
    // from the start.
    QCOMPARE(m_fixture.window().lookupPage()->VUNP->text(), QStringLiteral("190000017"));

    m_fixture.lookUp(QStringLiteral("999999999"));
    // The box may be noted only after lookUp() has returned, so the comparison is retried.
    QTRY_COMPARE(m_fixture.boxes().texts(), QStringList{notFound});
    QCOMPARE(shownRecord(m_fixture.window()), dashes());
}

// The message is the server's status line with a full stop added, reason included. The text of the
// body does not appear in it.
void TaxpayerRecordTest::serverErrorsShowTheRequestMessage_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QString>("message");
    QTest::newRow("503") << 503 << QByteArray("Service Unavailable")
                         << QStringLiteral("HTTP/1.1 503 Service Unavailable.");
    QTest::newRow("500") << 500 << QByteArray("Internal Server Error")
                         << QStringLiteral("HTTP/1.1 500 Internal Server Error.");
}

void TaxpayerRecordTest::serverErrorsShowTheRequestMessage()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(QString, message);
    m_fixture.server().on("/grp/getData", LoopbackServer::status(status, reason, "<h1>down</h1>"));
    // Puts a leftover value on the page, so that a record that is not cleared shows up in the last
    // check.
    m_fixture.window().lookupPage()->VUNP->setText(QStringLiteral("old"));
    m_fixture.lookUp(QStringLiteral("190000017"));
    QTRY_COMPARE(m_fixture.boxes().texts(), QStringList{message});
    QCOMPARE(shownRecord(m_fixture.window()), dashes());
}

void TaxpayerRecordTest::refusedConnection()
{
    Settings settings = loopbackSettings(m_fixture.server());
    // Only this address is replaced in the copy; the other settings keep their loopback values.
    settings.taxPortalBase = refusingBaseUrl();
    m_fixture.dropBoxCatcher(); // one catcher at a time, or they race for the box
    TTabbedForm window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ErrorBoxCatcher boxes(&window);
    window.lookupPage()->VUNP->setText(QStringLiteral("old"));
    window.lookupPage()->Edit1->setText(QStringLiteral("190000017"));
    // The number was set by code, which does not enable the button, so this is done by hand before
    // the click.
    window.lookupPage()->EditButton1->setEnabled(true);
    QTest::mouseClick(window.lookupPage()->EditButton1, Qt::LeftButton);
    QTRY_COMPARE(boxes.boxes().size(), 1);
    // Only the beginning is compared, up to the code in brackets; the wording after it is left
    // open.
    QVERIFY2(boxes.texts().first().startsWith(QStringLiteral("Error sending data: (7) ")),
             qPrintable(boxes.texts().first()));
    QCOMPARE(shownRecord(window), dashes());
}

// The letters do not stay in the field, so the number is empty. The request is sent all the same,
// with nothing after the equals sign.
void TaxpayerRecordTest::emptyNumberIsSentEmpty()
{
    m_fixture.server().on("/grp/getData", LoopbackServer::text(fullRecord, "text/xml; charset=utf-8"));
    m_fixture.lookUp(QStringLiteral("abc"));
    QCOMPARE(m_fixture.window().lookupPage()->Edit1->text(), QString());
    QCOMPARE(m_fixture.server().requests().size(), 1);
    QCOMPARE(m_fixture.server().requests().first().target, QByteArray("/grp/getData?unp="));
}

void TaxpayerRecordTest::busyCursorWhileWaiting()
{
    LoopbackServer::Reply slow = LoopbackServer::text(fullRecord, "text/xml; charset=utf-8");
    // The reply is held back for 400 ms and the cursor is read after 100 ms, well within the wait.
    // The timer can fire in time only if events are processed while lookUp() is waiting.
    slow.delayBeforeMs = 400;
    m_fixture.server().on("/grp/getData", slow);
    // Begins with a shape that fails the check, so a timer that does not fire, or finds no
    // override cursor, cannot pass for success.
    Qt::CursorShape shapeMeanwhile = Qt::ArrowCursor;
    QTimer::singleShot(100, [&] {
        if (const QCursor* cursor = QGuiApplication::overrideCursor())
            shapeMeanwhile = cursor->shape();
    });
    m_fixture.lookUp(QStringLiteral("190000017"));
    QCOMPARE(shapeMeanwhile, Qt::BusyCursor);
    // Null means the override has been taken back; one left behind would keep the busy cursor over
    // the whole application.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(m_fixture.window().lookupPage()->VUNP->text(), QStringLiteral("190000017"));
}

// A value of a few megabytes once held the window for 19 s (2.3 million characters) or minutes, taking no
// input, not even a close. The bounds are far above what showing the record costs and far below that.
void TaxpayerRecordTest::megabyteValueShowsAtOnce()
{
    QString name;
    // The phrase has 41 characters, so the loop ends after 102,301 copies with 4,194,341
    // characters, just above the limit of 4,194,304.
    while (name.size() < 4 * 1024 * 1024)
        name += QStringLiteral("Общество с ограниченной ответственностью ");
    m_fixture.server().on(
        "/grp/getData", LoopbackServer::text("<ROW><VUNP>190000017</VUNP><VNAIMP>" + name.toUtf8() + "</VNAIMP></ROW>",
                                             "text/xml; charset=utf-8"));
    TTabbedForm& window = m_fixture.window();
    // The record's tab has to be in front, or the label would not be painted and the cost of
    // showing it would be missed.
    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI3);

    QElapsedTimer timer;
    timer.start();
    m_fixture.lookUp(QStringLiteral("190000017"));
    // Painting and pending layout belong to the measured time, as lookUp() could return before the
    // label has been drawn.
    window.repaint();
    QCoreApplication::processEvents();
    const qint64 shownMs = timer.elapsed();
    QVERIFY2(shownMs < 5000, qPrintable(QStringLiteral("shown after %1 ms").arg(shownMs)));
    QCOMPARE(window.lookupPage()->VNAIMP->value(), name);
    // The label keeps the whole value but displays a cut text: shownLength characters and one more
    // for the ellipsis checked below.
    QCOMPARE(window.lookupPage()->VNAIMP->shownText().size(), ValueLabel::shownLength + 1);
    QVERIFY(window.lookupPage()->VNAIMP->shownText().endsWith(QChar(0x2026)));

    timer.restart();
    window.close();
    QCoreApplication::processEvents();
    const qint64 closedMs = timer.elapsed();
    qInfo("a value of %lld characters: shown after %lld ms, closed in %lld ms", qint64(name.size()), shownMs, closedMs);
    QVERIFY2(closedMs < 5000, qPrintable(QStringLiteral("closed after %1 ms").arg(closedMs)));
    QVERIFY(!window.isVisible());
}

// The rows add up to 473 pixels below the 81 of the heading; the panel is as tall as they are.
void TaxpayerRecordTest::rowsStackBelowTheHeading()
{
    TTabbedForm& window = m_fixture.window();
    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI3);
    QCoreApplication::processEvents();
    QCOMPARE(window.lookupPage()->Taxpanel->height(), 81 + 392);
    // Listed from top to bottom as they are laid out, which is not the order of the numbers in
    // their names: Panel17, Panel16 and Panel15 close the list.
    const QList<QWidget*> rows{window.lookupPage()->Panel5,  window.lookupPage()->Panel8,  window.lookupPage()->Panel9,
                               window.lookupPage()->Panel10, window.lookupPage()->Panel11, window.lookupPage()->Panel12,
                               window.lookupPage()->Panel13, window.lookupPage()->Panel14, window.lookupPage()->Panel17,
                               window.lookupPage()->Panel16, window.lookupPage()->Panel15};
    // Holds the sum of the heights so far. A row that starts anywhere else leaves a gap or
    // overlaps the one above it.
    int top = 0;
    for (QWidget* row : rows) {
        QCOMPARE(row->y(), top);
        top += row->height();
    }
    QCOMPARE(top, window.lookupPage()->Taxpanel->height());
}

void TaxpayerRecordTest::lowWindowScrollsTheRecord()
{
    TTabbedForm& window = m_fixture.window();
    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI3);
    // The header, the tabs, the number bar and a few rows: the window may be that low.
    QVERIFY2(window.minimumSizeHint().height() <= 44 + 49 + 41 + 49 + 100,
             qPrintable(QStringLiteral("%1").arg(window.minimumSizeHint().height())));
    // 400 is more than the 283 allowed as a minimum above but less than the 473 of the panel, so
    // the record cannot fit and has to scroll.
    window.resize(745, 400);
    QTRY_COMPARE(window.height(), 400);
    auto* scroller = window.lookupPage()->TI3->findChild<QScrollArea*>();
    QVERIFY(scroller);
    QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());
    QCOMPARE(scroller->widget(), window.lookupPage()->Taxpanel);
    // The panel keeps its full height in the low window: the rows are scrolled, not squeezed.
    QCOMPARE(window.lookupPage()->Taxpanel->height(), 81 + 392);
    QVERIFY(scroller->viewport()->height() < window.lookupPage()->Taxpanel->height());
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    QTRY_VERIFY(window.lookupPage()->VLIKV->isVisible());
    // isVisible() is true even for a widget scrolled out of sight, so the position is measured as
    // well. With the bar at its end, the bottom of the last row must meet the bottom of the
    // viewport, with nothing cut off and no blank strip below.
    const QPoint lastRowBottom =
        window.lookupPage()->Panel15->mapTo(scroller->viewport(), QPoint(0, window.lookupPage()->Panel15->height()));
    QCOMPARE(lastRowBottom.y(), scroller->viewport()->height());
}

VECTRIS_TEST_MAIN(TaxpayerRecordTest)
#include "tst_taxpayerrecord.moc"
