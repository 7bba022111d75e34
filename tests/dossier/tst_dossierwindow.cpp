/*
 * Drives the dossier window against a loopback HTTP server playing the registers, and checks what
 * the sections, signs, source lines and status show for each kind of answer. A test first sets the
 * server's answers, then opens the window, waits for the load to end and compares the labels with
 * the fixture's facts. Other tests look at the loading itself: retries, the limit on parallel
 * requests, cancelling on close and destruction in mid-load. The last two tests reach the window
 * through the main window and use a fixture with its own server. The answers must be in place
 * before the window opens, because it starts loading without a further call.
 */
#include "dossier/DossierHtml.h"
#include "dossier/DossierLoader.h"
#include "dossier/DossierWindow.h"
#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckWindow.h"
#include "registers/DossierTexts.h"
#include "registers/EntityRecords.h"
#include "registers/RegisterCalls.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <memory>

namespace
{
using Reply = LoopbackServer::Reply;
using EntityAnswers::Kind;
using EntityAnswers::Shape;

// An upper limit, not a delay: the waits below return as soon as their condition holds. It has to
// stay well above the slowest answers served here, which are held back 1500 ms.
constexpr int LoadTimeoutMs = 20000;

// The same string serves as the key for the server's answers and for counting requests, so both
// must be built here. The number goes into the path as it is, without escaping.
QByteArray callPath(RegisterCall call, const QString& number)
{
    return "/api/v2/egr/" + ServiceAddresses::callName(call).toLatin1() + '/' + number.toLatin1();
}

// Neither of these two paths carries the entity's number, so one answer serves whichever entity is
// asked about. For the licences the number travels in the query, which licences() checks.
const QByteArray TaxPath = "/grp/getData";
const QByteArray LicencePath = "/api/licenses/getAllPaged";

// Turns a fixture body into a reply. An empty body means the register has nothing for this call
// and becomes a 204, not a 200 with no content, which the loader would ask for a second time.
Reply json(const QByteArray& body)
{
    if (body.isEmpty())
        return LoopbackServer::status(204, "No Content");
    return LoopbackServer::text(body, "application/json;charset=UTF-8");
}

// Every call of the entity's dossier answered as the fixture has it, each after the given delay.
void serveDelayed(LoopbackServer& server, const EntityAnswers::Options& options, int delayMs)
{
    // The number is part of each register path, so the options given here must be the ones the
    // window is opened with; otherwise the window asks for paths that have no answer.
    const QString number = EntityAnswers::facts(options).number;
    for (RegisterCall call : EntityRecords::dossierCalls()) {
        Reply reply = json(EntityAnswers::registerBody(call, options));
        reply.delayBeforeMs = delayMs;
        server.on(callPath(call, number), reply);
    }
    // The tax register answers in XML, so its reply is built directly and not through json().
    Reply tax = LoopbackServer::text(EntityAnswers::taxBody(options.kind), "text/xml; charset=UTF-8");
    tax.delayBeforeMs = delayMs;
    server.on(TaxPath, tax);
    Reply licences = json(EntityAnswers::licenceBody(options.kind));
    licences.delayBeforeMs = delayMs;
    server.on(LicencePath, licences);
}

// Counts by path alone; the query is not compared. A retry of the same call therefore counts as
// another request.
int requestsTo(const LoopbackServer& server, const QByteArray& path)
{
    // Kept in a local so that both iterators below belong to one and the same list.
    const QList<RecordedRequest> requests = server.requests();
    return int(std::count_if(requests.cbegin(), requests.cend(),
                             [&](const RecordedRequest& request) { return request.path() == path; }));
}

// The label's raw markup, for checks on links, colours and bold text that plain() would lose.
QString body(const DossierWindow& window, SectionKind kind)
{
    return window.sectionBody(kind)->text();
}

// The label's text as the reader sees it, without the markup.
QString plain(const QLabel* label)
{
    // Parsing as HTML decodes the entities and drops tags and link targets, so an address that
    // stands only in an href is not found in the result. Blocks and line breaks come out as
    // newlines.
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}
} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it. For a test
// with a _data slot this happens once per row, so rows share no server and no window.
class DossierWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sectionsFromArrays();
    void sectionsFromObjects();
    void soleTraderNamesFromItsOwnCall();
    void liquidationIsAStopSign();
    void currentRowComesFirst();
    void nothingRegistered_data();
    void nothingRegistered();
    void oneCallFailsWhileTheOthersShow();
    void licences();
    void noLicences();
    void licencesNotReceived();
    void retryAfterIsWaitedFor();
    void minskDays();
    void atMostFourInFlight();
    void sectionsShowAsTheyCome();
    void closingCancels();
    void escapeCloses();
    void quotedNamesShowAsWritten_data();
    void quotedNamesShowAsWritten();
    void destroyedWhileWaiting();
    void headerButtonOpensOneWindowPerNumber();
    void listCheckRowMenuOpensIt();

private:
    DossierWindow* open(const EntityAnswers::Options& options = {});
    bool waitLoaded(DossierWindow* window) const;

    // Declared before the window, so that even without cleanup() the window would be destroyed
    // first.
    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<DossierWindow> m_window;
};

void DossierWindowTest::init()
{
    // A new server for each test starts with no recorded requests, and the tests that compare
    // exact request counts depend on that.
    m_server = std::make_unique<LoopbackServer>();
}

void DossierWindowTest::cleanup()
{
    // The window goes first: it may still have calls running against the server.
    m_window.reset();
    m_server.reset();
}

// Opens a window for the entity the options describe and keeps it in m_window. The returned
// pointer is borrowed and ends with cleanup() or the next reset of m_window. The server must
// already have its answers for the same options.
DossierWindow* DossierWindowTest::open(const EntityAnswers::Options& options)
{
    m_window = std::make_unique<DossierWindow>(loopbackSettings(*m_server), EntityAnswers::facts(options).number);
    // A fixed day keeps texts that depend on age, such as "больше 10 лет назад", from changing
    // with the date of the run. It is set before the window shows.
    m_window->setToday(QDate(2026, 12, 16));
    m_window->show();
    return m_window.get();
}

// Runs the event loop until the load has ended, and gives false on timeout. An ended load is not a
// successful one: a failed call counts as finished too, so the tests check the section states
// separately.
bool DossierWindowTest::waitLoaded(DossierWindow* window) const
{
    return QTest::qWaitFor([window] { return window->isLoaded(); }, LoadTimeoutMs);
}

// The broad check of a complete dossier: with the fixture's default options each section must be
// loaded and show the facts the answers were made from.
void DossierWindowTest::sectionsFromArrays()
{
    EntityAnswers::install(*m_server);
    const EntityAnswers::Facts facts = EntityAnswers::facts();
    DossierWindow* window = open();
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QStringLiteral("Досье — ") + facts.number);
    QVERIFY(waitLoaded(window));
    // Checked before any text, so that a section that failed to load is reported as such and not
    // as a wrong text further down.
    for (SectionKind kind : Dossiers::kinds()) {
        QCOMPARE(window->sectionBox(kind)->title(), Dossiers::title(kind));
        QCOMPARE(window->dossier().state(kind), SectionState::Loaded);
    }

    const QString card = plain(window->sectionBody(SectionKind::Card));
    for (const QString& expected : {facts.legalForm, DossierTexts::day(facts.registered), facts.registeringBody,
                                    facts.stateText + QStringLiteral(" (действует)")})
        QVERIFY2(card.contains(expected), qPrintable(expected + QStringLiteral(" in ") + card));

    // The current name first, then the earlier ones, newest first.
    const QString names = plain(window->sectionBody(SectionKind::Names));
    QCOMPARE(facts.fullNames.size(), 3);
    // The position of the last name found. indexOf gives -1 for an absent name, so the single test
    // "next > at" fails both when a name is absent and when it stands before its predecessor.
    // Starting at -1 makes this hold for the first name as well.
    qsizetype at = -1;
    for (const QString& name : facts.fullNames) {
        const qsizetype next = names.indexOf(name);
        QVERIFY2(next > at, qPrintable(name));
        at = next;
    }
    // The heading of the earlier names must come after the current name, which is the first in the
    // fixture's list.
    QVERIFY(names.indexOf(QStringLiteral("Прежние наименования")) > names.indexOf(facts.fullNames.first()));
    QVERIFY(names.contains(facts.shortName));

    // The same scan as for the names: each address has to be found, and after the one before it.
    const QString addresses = plain(window->sectionBody(SectionKind::Addresses));
    at = -1;
    for (const QString& address : facts.addresses) {
        const qsizetype next = addresses.indexOf(address);
        QVERIFY2(next > at, qPrintable(address));
        at = next;
    }
    // Contacts are links a click opens.
    const QString addressHtml = body(*window, SectionKind::Addresses);
    QVERIFY2(addressHtml.contains(QStringLiteral("href=\"tel:")), qPrintable(addressHtml));
    // The address is escaped in the same way as in the markup, since the comparison is made on raw
    // HTML.
    QVERIFY(addressHtml.contains(QStringLiteral("href=\"mailto:") + facts.email.toHtmlEscaped()));
    QVERIFY(addressHtml.contains(QStringLiteral("href=\"http")));
    // With this set a QLabel opens the link itself and does not emit linkActivated. The source
    // labels work the other way: their link is handled by the window.
    QVERIFY(window->sectionBody(SectionKind::Addresses)->openExternalLinks());
    QVERIFY(window->sectionBody(SectionKind::Addresses)->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);

    const QString activities = plain(window->sectionBody(SectionKind::Activities));
    // The codes and names are parallel lists: the entry at i in one belongs to the entry at i in
    // the other.
    for (int i = 0; i < facts.activityCodes.size(); ++i) {
        QVERIFY2(activities.contains(facts.activityCodes.at(i)), qPrintable(activities));
        QVERIFY(activities.contains(facts.activityNames.at(i)));
    }

    // The journal newest first; a head's appointment and a change of seat stand out.
    const QList<RegisterEvent>& events = window->dossier().events;
    // The sizes are compared first because QCOMPARE leaves the test on a mismatch, so the loop
    // below cannot read past the end of the expected codes.
    QCOMPARE(events.size(), facts.eventCodes.size());
    for (int i = 0; i < events.size(); ++i)
        QCOMPARE(events.at(i).code, facts.eventCodes.at(i));
    QCOMPARE(events.first().date, facts.lastEventDate);
    const QString journal = body(*window, SectionKind::Events);
    // The number of highlighted places must equal the number of events with one of the three
    // codes. An event painted twice fails the comparison just as one left unpainted does.
    QCOMPARE(journal.count(QStringLiteral("background-color: #fff1cc")),
             int(std::count_if(facts.eventCodes.cbegin(), facts.eventCodes.cend(), [](const QString& code) {
                 return code == u"21700" || code == u"21600" || code == u"21601";
             })));
    QVERIFY(plain(window->sectionBody(SectionKind::Events)).indexOf(DossierTexts::day(facts.lastEventDate)) >= 0);

    QVERIFY(plain(window->sectionBody(SectionKind::TaxRecord)).contains(facts.taxStatusText));

    // Each section names its sources in words with the minute of the answer; the address asked, the
    // status and the time with its zone are in the tooltip and one click away.
    for (SectionKind kind : Dossiers::kinds()) {
        // The visible line and the tooltip are checked as a pair: the server's address must be
        // absent from the first and present in the second.
        const QString sources = plain(window->sectionSources(kind));
        QVERIFY2(sources.contains(QStringLiteral("ответ получен ")), qPrintable(sources));
        QVERIFY2(!sources.contains(m_server->baseUrl()), qPrintable(sources));
        const QString details = window->sectionSources(kind)->toolTip();
        QVERIFY2(details.contains(m_server->baseUrl()), qPrintable(details));
        QVERIFY(details.contains(QStringLiteral("HTTP 200")));
        QVERIFY(details.contains(QStringLiteral("UTC+")));
    }
    // The expected text is built from the time stored with the answer, converted to local time and
    // cut to the minute, so the test does not depend on when the answer came.
    const QDateTime cardAnswered = window->dossier().section(SectionKind::Card).answers.first().source.answeredAt;
    QVERIFY(plain(window->sectionSources(SectionKind::Card))
                .startsWith(QStringLiteral("Источник: ЕГР, карточка · ответ получен ")
                            + cardAnswered.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
    QVERIFY(window->sectionSources(SectionKind::Card)
                ->toolTip()
                .contains(QStringLiteral("getBaseInfoByRegNum/") + facts.number));
    // Switches the section's source line from words to technical details. The call's path, so far
    // only in the tooltip, must now be in the visible text.
    window->toggleDetails(SectionKind::Card);
    QVERIFY(plain(window->sectionSources(SectionKind::Card)).contains(QStringLiteral("getBaseInfoByRegNum/")));

    const QString signs = plain(window->signsText());
    QVERIFY2(signs.contains(
                 QStringLiteral("Зарегистрирован %1 — больше 10 лет назад").arg(DossierTexts::day(facts.registered))),
             qPrintable(signs));
    // This sign needs the answers of both the register and the tax register, and "не проверено"
    // would appear if a sign had lost its source.
    QVERIFY(signs.contains(QStringLiteral("Действует по обоим реестрам")));
    QVERIFY(!signs.contains(QStringLiteral("не проверено")));
    // Eight calls make up a dossier: six to the register, one for the tax record and one for the
    // licences.
    QCOMPARE(window->status()->text(), QStringLiteral("Получены все ответы: 8"));
}

// The same kind of entity with its answers in the other JSON shape. Here the facts hold one
// current name, so the heading of the earlier names must not appear.
void DossierWindowTest::sectionsFromObjects()
{
    const EntityAnswers::Options options{Kind::LegalEntity, Shape::Objects};
    EntityAnswers::install(*m_server, options);
    // The facts have to come from the same options as the answers, because the shape changes what
    // the fixture holds.
    const EntityAnswers::Facts facts = EntityAnswers::facts(options);
    DossierWindow* window = open(options);
    QVERIFY(waitLoaded(window));
    for (SectionKind kind : Dossiers::kinds())
        QCOMPARE(window->dossier().state(kind), SectionState::Loaded);
    QVERIFY(plain(window->sectionBody(SectionKind::Card)).contains(DossierTexts::day(facts.registered)));
    QVERIFY(plain(window->sectionBody(SectionKind::Names)).contains(facts.fullName));
    QVERIFY(!plain(window->sectionBody(SectionKind::Names)).contains(QStringLiteral("Прежние")));
    QVERIFY(plain(window->sectionBody(SectionKind::Addresses)).contains(facts.addresses.first()));
    QVERIFY(plain(window->sectionBody(SectionKind::Activities)).contains(facts.activityCodes.first()));
    QCOMPARE(window->dossier().events.size(), facts.eventCodes.size());
    QCOMPARE(window->dossier().events.first().date, facts.lastEventDate);
    QVERIFY(plain(window->signsText()).contains(QStringLiteral("больше 10 лет назад")));
}

// Two calls feed the names section, one for legal entities and one for sole traders. An empty
// answer from one of them must not turn the section into "nothing registered" while the other has
// a name.
void DossierWindowTest::soleTraderNamesFromItsOwnCall()
{
    const EntityAnswers::Options options{Kind::SoleTrader, Shape::Arrays};
    EntityAnswers::install(*m_server, options);
    const EntityAnswers::Facts facts = EntityAnswers::facts(options);
    DossierWindow* window = open(options);
    QVERIFY(waitLoaded(window));
    QCOMPARE(window->dossier().state(SectionKind::Names), SectionState::Loaded);
    QVERIFY(plain(window->sectionBody(SectionKind::Names)).contains(facts.fullName));
    // Both name calls are named as sources; the one for legal entities had nothing.
    const QString sources = window->sectionSources(SectionKind::Names)->toolTip();
    QVERIFY2(sources.contains(QStringLiteral("getAllIPFIOByRegNum")) && sources.contains(QStringLiteral("HTTP 204")),
             qPrintable(sources));
    // The flag on the card is checked apart from the names, as the window's data and not as text.
    QVERIFY(window->dossier().card.soleTrader);
}

// An entity in liquidation must get a stop sign ahead of the other signs, and must get no good
// sign at all, however old its registration is.
void DossierWindowTest::liquidationIsAStopSign()
{
    const EntityAnswers::Options options{Kind::InLiquidation, Shape::Arrays};
    EntityAnswers::install(*m_server, options);
    const EntityAnswers::Facts facts = EntityAnswers::facts(options);
    DossierWindow* window = open(options);
    QVERIFY(waitLoaded(window));
    const QList<DossierSign> signs = window->signs();
    // first() must not be called on an empty list, so this check has to stay ahead of the next
    // ones.
    QVERIFY(!signs.isEmpty());
    QCOMPARE(signs.first().kind, SignKind::Stop);
    QVERIFY2(signs.first().text.contains(facts.stateText), qPrintable(signs.first().text));
    QVERIFY(signs.first().text.contains(QStringLiteral("решение о ликвидации: ") + facts.liquidationDecision));
    // Red, and no good sign beside it: the old registration no longer speaks for it.
    QVERIFY(window->signsText()->text().contains(QStringLiteral("#c00000")));
    // Green is the colour of a good sign. The label is checked here and the list of signs further
    // down, so neither a stray colour nor an unpainted good sign gets through.
    QVERIFY2(!window->signsText()->text().contains(QStringLiteral("#008000")), qPrintable(window->signsText()->text()));
    QVERIFY(!plain(window->signsText()).contains(QStringLiteral("больше 10 лет назад")));
    QVERIFY(std::none_of(signs.cbegin(), signs.cend(),
                         [](const DossierSign& sign) { return sign.kind == SignKind::Good; }));
    const QString card = plain(window->sectionBody(SectionKind::Card));
    QVERIFY(card.contains(QStringLiteral("Решение о ликвидации")));
    QVERIFY(card.contains(facts.liquidationDecision));
    QVERIFY(card.contains(facts.liquidatingBody));
}

// Checks that the order of rows in an answer does not decide what is current: in both calls below
// the outdated row comes first.
void DossierWindowTest::currentRowComesFirst()
{
    // Gives each call its usual answer; the on() calls that follow replace it for two paths and
    // leave the rest as they were.
    EntityAnswers::install(*m_server);
    const QString number = EntityAnswers::facts().number;
    // The register's card repeated, an old row first: the row in force is the one with cact "+" and no dto.
    m_server->on(callPath(RegisterCall::BaseInfo, number),
                 json("[{\"ngrn\":" + number.toLatin1()
                      + ",\"dfrom\":\"2009-01-19T21:00:00.000+00:00\",\"dto\":\"2015-05-31T21:00:00.000+00:00\","
                        "\"cact\":\"-\",\"nsi00219\":{\"nksost\":2,\"vnsostk\":\"Исключен из ЕГР\"}},"
                        "{\"ngrn\":"
                      + number.toLatin1()
                      + ",\"dfrom\":\"2009-01-19T21:00:00.000+00:00\",\"dto\":null,\"cact\":\"+\","
                        "\"nsi00219\":{\"nksost\":1,\"vnsostk\":\"Действующий\"}}]"));
    // The old name ends at the moment the new one begins. The new row has an open end and "+", so
    // it must be shown first although it comes second.
    m_server->on(
        callPath(RegisterCall::AllJurNames, number),
        json("[{\"vnaim\":\"Старое\",\"dfrom\":\"2009-01-19T21:00:00.000+00:00\",\"dto\":"
             "\"2013-06-02T21:00:00.000+00:00\",\"cact\":\"-\"},"
             "{\"vnaim\":\"Новое\",\"dfrom\":\"2013-06-02T21:00:00.000+00:00\",\"dto\":null,\"cact\":\"+\"}]"));
    DossierWindow* window = open();
    QVERIFY(waitLoaded(window));
    // Active can come only from the second row of the card; the first one says the entity was
    // struck off.
    QCOMPARE(window->dossier().card.category, StateCategory::Active);
    QVERIFY(plain(window->sectionBody(SectionKind::Card)).contains(QStringLiteral("Действующий (действует)")));
    const QString names = plain(window->sectionBody(SectionKind::Names));
    QVERIFY2(names.indexOf(QStringLiteral("Новое")) < names.indexOf(QStringLiteral("Старое")), qPrintable(names));
    // The row says 2 June 2013, 21:00 UTC, which is midnight of 3 June in Minsk at UTC+3, so the
    // day shown is the 3rd.
    QVERIFY(names.contains(QStringLiteral("с 03.06.2013 (действующее)")));
}

void DossierWindowTest::nothingRegistered_data()
{
    // The status is both what the server answers and what the tooltip must name; requests is how
    // often the path must have been asked by the time the load ends.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("requests");
    QTest::newRow("204") << 204 << 1;
    QTest::newRow("404") << 404 << 1;
    // An empty 200 is asked once more before it counts as nothing.
    QTest::newRow("empty 200") << 200 << 2;
}

void DossierWindowTest::nothingRegistered()
{
    QFETCH(int, status);
    QFETCH(int, requests);
    EntityAnswers::install(*m_server);
    const QString number = EntityAnswers::facts().number;
    const QByteArray path = callPath(RegisterCall::AllActivity, number);
    // The reply has no body in any of the rows, so the status alone tells them apart. Only the
    // activities call is replaced.
    m_server->on(path, LoopbackServer::status(status, status == 200 ? "OK" : "Nothing"));
    DossierWindow* window = open();
    QVERIFY(waitLoaded(window));
    QCOMPARE(window->dossier().state(SectionKind::Activities), SectionState::NothingRegistered);
    QCOMPARE(plain(window->sectionBody(SectionKind::Activities)), QStringLiteral("нет сведений"));
    QVERIFY(window->sectionSources(SectionKind::Activities)->toolTip().contains(QStringLiteral("HTTP %1").arg(status)));
    // One request for 204 and 404, which are final answers; two for the empty 200, which is asked
    // again.
    QCOMPARE(requestsTo(*m_server, path), requests);
    // The neighbouring section must not be affected by the empty one.
    QCOMPARE(window->dossier().state(SectionKind::Card), SectionState::Loaded);
}

// One failed call must cost only its own section: the others stay loaded and the status line names
// the one that was not received. The second half lets the card fail too and looks at the signs.
void DossierWindowTest::oneCallFailsWhileTheOthersShow()
{
    EntityAnswers::install(*m_server);
    const QString number = EntityAnswers::facts().number;
    m_server->on(callPath(RegisterCall::Events, number),
                 LoopbackServer::status(500, "Internal Server Error", "<html>сбой</html>"));
    DossierWindow* window = open();
    QVERIFY(waitLoaded(window));
    QCOMPARE(window->dossier().state(SectionKind::Events), SectionState::NotReceived);
    // Plain words and what to do; the technical details in the tooltip and behind the sources' link.
    QCOMPARE(plain(window->sectionBody(SectionKind::Events)),
             QStringLiteral("не получено: сервер реестра ответил ошибкой — нажмите «Обновить» позже"));
    // The status line names the section by its title and tells the reader what to do, in place of
    // the count of answers.
    QCOMPARE(window->status()->text(), QStringLiteral("Не получено: «События» — нажмите «Обновить» позже"));
    QLabel* sources = window->sectionSources(SectionKind::Events);
    QVERIFY(!plain(sources).contains(QStringLiteral("HTTP/1.1 500 Internal Server Error")));
    // The details are required in two tooltips, on the section's text and on its sources, so the
    // reader finds them from either place.
    for (const QString& details : {sources->toolTip(), window->sectionBody(SectionKind::Events)->toolTip()}) {
        QVERIFY2(details.contains(QStringLiteral("HTTP 500")), qPrintable(details));
        QVERIFY(details.contains(QStringLiteral("HTTP/1.1 500 Internal Server Error")));
        QVERIFY(details.contains(callPath(RegisterCall::Events, number)));
    }
    QVERIFY(plain(sources).endsWith(QStringLiteral("подробнее")));
    // Emitting the signal stands in for a click on "подробнее". The same link works as a switch:
    // the first activation shows the details and the second, below, hides them again.
    emit sources->linkActivated(DossierHtml::detailsLink());
    QVERIFY2(plain(sources).contains(QStringLiteral("HTTP 500 · ")), qPrintable(plain(sources)));
    QVERIFY(plain(sources).contains(QStringLiteral("HTTP/1.1 500 Internal Server Error")));
    emit sources->linkActivated(DossierHtml::detailsLink());
    QVERIFY(!plain(sources).contains(QStringLiteral("HTTP/1.1 500 Internal Server Error")));
    for (SectionKind kind : {SectionKind::Card, SectionKind::Names, SectionKind::Addresses, SectionKind::Activities,
                             SectionKind::TaxRecord})
        QCOMPARE(window->dossier().state(kind), SectionState::Loaded);
    // The seats' history still answers for the changes; nothing is left unchecked.
    QVERIFY(!plain(window->signsText()).contains(QStringLiteral("не проверено")));

    // The card failing leaves the signs it feeds unchecked, with the reason.
    m_server->on(callPath(RegisterCall::BaseInfo, number), LoopbackServer::status(503, "Service Unavailable"));
    // The wait after this works only if reload() drops the loaded state before it returns.
    // Otherwise waitLoaded() would be satisfied at once by the previous load and the signs would
    // still be the old ones.
    window->reload();
    QVERIFY(waitLoaded(window));
    QVERIFY2(plain(window->signsText())
                 .contains(QStringLiteral("не проверено: состояние в ЕГР, ликвидация и дата регистрации — Карточка: "
                                          "не получено: сервер реестра занят")),
             qPrintable(plain(window->signsText())));
}

// Checks the licences from the request to the links: which number was asked for, which of the
// returned licences are shown, in which order and with which lines.
void DossierWindowTest::licences()
{
    EntityAnswers::install(*m_server);
    DossierWindow* window = open();
    QVERIFY(waitLoaded(window));
    QCOMPARE(window->sectionBox(SectionKind::Licences)->title(), QStringLiteral("Лицензии"));
    // On failure the message carries the details of each answer, since the state alone would not
    // tell which call went wrong or why.
    QVERIFY2(window->dossier().state(SectionKind::Licences) == SectionState::Loaded,
             qPrintable(DossierTexts::answerDetails(window->dossier().section(SectionKind::Licences)).join('\n')));
    const QString text = plain(window->sectionBody(SectionKind::Licences));
    // In the register's order; status and dates only where given; another holder's licence left out.
    const QStringList expected = {QStringLiteral("11 — Медицинская деятельность"),
                                  QStringLiteral("Номер лицензии: 02040/0512345"),
                                  QStringLiteral("Статус: Действующая"),
                                  QStringLiteral("Дата выдачи: 15.03.2019"),
                                  QStringLiteral("Срок действия: с 15.03.2019 по 14.03.2029"),
                                  QStringLiteral("24 — Перевозки"),
                                  QStringLiteral("Номер лицензии: 39200/0098765")};
    // The same forward scan as for the names. It also ties the lines to their licence: the first
    // licence's number, status and dates have to stand before the second one's heading.
    qsizetype at = -1;
    for (const QString& line : expected) {
        const qsizetype next = text.indexOf(line);
        QVERIFY2(next > at, qPrintable(line + QStringLiteral(" in ") + text));
        at = next;
    }
    // Two licences are shown but only the first has a status, so the label must appear once and
    // not with an empty value for the second.
    QCOMPARE(text.count(QStringLiteral("Статус:")), 1);
    QVERIFY(!text.contains(QStringLiteral("Охранная")));
    // Each licence links to its page in the register.
    const QString html = body(*window, SectionKind::Licences);
    // The closing quote is part of the pattern, so the link must end with this number and nothing
    // may follow it.
    QVERIFY2(html.contains(QStringLiteral("href=\"") + m_server->baseUrl() + QStringLiteral("/onelicense/7001\"")),
             qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("/onelicense/7002")));
    QVERIFY(window->sectionBody(SectionKind::Licences)->openExternalLinks());
    QVERIFY(plain(window->sectionSources(SectionKind::Licences)).contains(QStringLiteral("Реестр лицензий")));
    // Asked for the dossier's number.
    const QList<RecordedRequest> requests = m_server->requests();
    const auto asked = std::find_if(requests.cbegin(), requests.cend(),
                                    [](const RecordedRequest& request) { return request.path() == LicencePath; });
    // Has to come before the iterator is used: without a licence request it would point past the
    // end.
    QVERIFY(asked != requests.cend());
    // The trailing '&' makes sure the whole number is the value of the parameter, not merely its
    // beginning.
    QVERIFY2(asked->query().startsWith("unp=" + EntityAnswers::facts().number.toLatin1() + '&'), asked->query());
    QCOMPARE(window->status()->text(), QStringLiteral("Получены все ответы: 8"));
}

// A register that answers but holds no licence gives "нет сведений", which must stay distinct from
// the failed call in licencesNotReceived().
void DossierWindowTest::noLicences()
{
    const EntityAnswers::Options soleTrader{Kind::SoleTrader, Shape::Arrays};
    EntityAnswers::install(*m_server, soleTrader);
    DossierWindow* window = open(soleTrader);
    QVERIFY(waitLoaded(window));
    QCOMPARE(window->dossier().state(SectionKind::Licences), SectionState::NothingRegistered);
    QCOMPARE(plain(window->sectionBody(SectionKind::Licences)), QStringLiteral("нет сведений"));
    QVERIFY(window->dossier().licences.isEmpty());
}

// The licences come from a register of their own, so its failure must be reported under its own
// title and leave the card as it was.
void DossierWindowTest::licencesNotReceived()
{
    EntityAnswers::install(*m_server);
    m_server->on(LicencePath, LoopbackServer::status(500, "Internal Server Error", "<html>сбой</html>"));
    DossierWindow* window = open();
    QVERIFY(waitLoaded(window));
    QCOMPARE(window->dossier().state(SectionKind::Licences), SectionState::NotReceived);
    QCOMPARE(plain(window->sectionBody(SectionKind::Licences)),
             QStringLiteral("не получено: сервер реестра ответил ошибкой — нажмите «Обновить» позже"));
    QCOMPARE(window->status()->text(), QStringLiteral("Не получено: «Лицензии» — нажмите «Обновить» позже"));
    QVERIFY(window->sectionSources(SectionKind::Licences)->toolTip().contains(QStringLiteral("HTTP 500")));
    // The register's sections are not touched by it.
    QCOMPARE(window->dossier().state(SectionKind::Card), SectionState::Loaded);
}

// The first request for the card is turned away with a 429 and a Retry-After. The load must not
// end with that answer but ask again and show the second one.
void DossierWindowTest::retryAfterIsWaitedFor()
{
    EntityAnswers::install(*m_server);
    const QString number = EntityAnswers::facts().number;
    const QByteArray card = EntityAnswers::registerBody(RegisterCall::BaseInfo);
    // The handler keeps a share of the counter, so the counter lives as long as the server can
    // call it. It is atomic because the handler need not run on the test's thread.
    auto asked = std::make_shared<std::atomic<int>>(0);
    m_server->on(callPath(RegisterCall::BaseInfo, number), [asked, card](const RecordedRequest&) {
        // fetch_add gives the value before the addition: 0 for the first request, which is told to
        // come back, and 1 for the second, which gets the card.
        if (asked->fetch_add(1) == 0) {
            Reply busy = LoopbackServer::status(429, "Too Many Requests");
            // Given in seconds, so the load takes at least about one second more, well within the
            // timeout.
            busy.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("1")));
            return busy;
        }
        return json(card);
    });
    DossierWindow* window = open();
    QVERIFY(waitLoaded(window));
    // Exactly two: one turned away and one answered. A higher count would mean that the loader
    // asked again without need.
    QCOMPARE(asked->load(), 2);
    QCOMPARE(window->dossier().state(SectionKind::Card), SectionState::Loaded);
    QVERIFY(window->sectionSources(SectionKind::Card)->toolTip().contains(QStringLiteral("HTTP 200")));
}

// The register stamps a day as midnight in Minsk written in UTC, so taking the date part of the
// stamp would show the day before. One stamp from each period of the zone's offset is checked.
void DossierWindowTest::minskDays()
{
    EntityAnswers::install(*m_server);
    const QString number = EntityAnswers::facts().number;
    // Midnight in Minsk as the register stamps it: the evening before in UTC, UTC+2 before 2011.
    m_server->on(callPath(RegisterCall::BaseInfo, number),
                 json("{\"ngrn\":" + number.toLatin1()
                      + ",\"dfrom\":\"2003-02-12T22:00:00.000+00:00\",\"dto\":null,\"cact\":\"+\","
                        "\"nsi00219\":{\"nksost\":1,\"vnsostk\":\"Действующий\"}}"));
    m_server->on(callPath(RegisterCall::Events, number),
                 json("[{\"ngr04004\":1,\"nsi00223\":{\"nkop\":21700,\"vnop\":\"Назначение руководителя\"},"
                      "\"dfrom\":\"2024-03-25T21:00:00.000+00:00\",\"vdocn\":\"17\"}]"));
    DossierWindow* window = open();
    QVERIFY(waitLoaded(window));
    const QString card = plain(window->sectionBody(SectionKind::Card));
    // 12 February 2003, 22:00 UTC plus two hours is midnight of the 13th. With today's UTC+3 it
    // would be 01:00 of the same day, so the next check guards against the date read in UTC.
    QVERIFY2(card.contains(QStringLiteral("13.02.2003")), qPrintable(card));
    QVERIFY(!card.contains(QStringLiteral("12.02.2003")));
    const QString journal = plain(window->sectionBody(SectionKind::Events));
    // 25 March 2024, 21:00 UTC plus three hours is midnight of the 26th. An offset of two hours
    // would leave it on the 25th.
    QVERIFY2(journal.contains(QStringLiteral("26.03.2024")), qPrintable(journal));
    // Looks at the raw markup, since bold type is lost in plain(). The event's code is one of
    // those that stand out.
    QVERIFY(body(*window, SectionKind::Events).contains(QStringLiteral("<b>26.03.2024 — Назначение руководителя</b>")));
}

void DossierWindowTest::atMostFourInFlight()
{
    // Every answer comes 200 ms after its request, so requests that arrive within less than that of each
    // other were in flight at once.
    struct Arrivals
    {
        // Guards the list of times, which the handlers write and the test reads at the end.
        QMutex mutex;
        QElapsedTimer clock;
        QList<qint64> times;
    };
    // Shared with the handlers, which stay in the server until cleanup(), after this function has
    // returned. A plain local would be gone if a request came that late.
    auto arrivals = std::make_shared<Arrivals>();
    arrivals->clock.start();
    const EntityAnswers::Options options;
    const QString number = EntityAnswers::facts(options).number;
    // Wraps a reply in a handler that notes when the request arrived and then answers 200 ms
    // later.
    const auto counted = [arrivals](Reply reply) {
        return [arrivals, reply](const RecordedRequest&) {
            const QMutexLocker lock(&arrivals->mutex);
            arrivals->times.append(arrivals->clock.elapsed());
            // The captured reply is const inside the lambda, so the delay is set on a copy.
            Reply late = reply;
            late.delayBeforeMs = 200;
            return late;
        };
    };
    for (RegisterCall call : EntityRecords::dossierCalls())
        m_server->on(callPath(call, number), counted(json(EntityAnswers::registerBody(call, options))));
    m_server->on(TaxPath, counted(LoopbackServer::text(EntityAnswers::taxBody(), "text/xml; charset=UTF-8")));

    DossierWindow* window = open(options);
    // The limit is per host. All calls go to the one loopback server here, so it applies to the
    // whole load.
    QCOMPARE(window->loader().calls().requestsPerHost(), 4);
    QVERIFY(waitLoaded(window));
    // Held to the end of the test; it is declared after the shared data and so is released before
    // this function gives up its share.
    const QMutexLocker lock(&arrivals->mutex);
    QList<qint64> times = arrivals->times;
    // Six register calls and the tax record. The licence path is given no handler here, so its
    // request is not among the times.
    QCOMPARE(times.size(), 7);
    std::sort(times.begin(), times.end());
    qsizetype most = 0;
    // Counts, from each arrival on, the requests that came less than 150 ms later, and keeps the
    // highest count. The 50 ms below the answers' delay allow for uneven timing. For arrivals at
    // 0, 1, 2, 3 and 205 ms the first pass stops at the fifth and gives 4; a fifth at 10 ms would
    // give 5.
    for (qsizetype first = 0; first < times.size(); ++first) {
        qsizetype last = first;
        while (last < times.size() && times[last] - times[first] < 150)
            ++last;
        most = std::max(most, last - first);
    }
    QVERIFY2(most <= 4, qPrintable(QString::number(most)));
    // The lower bound catches a loader that asks one call at a time: its requests would be at
    // least 200 ms apart and the count would be 1.
    QVERIFY2(most >= 2, "requests ran side by side");
}

// One slow answer must not hold back the sections that already have theirs. Only the events are
// delayed, so the card and the tax record can be seen loaded while the events still wait.
void DossierWindowTest::sectionsShowAsTheyCome()
{
    EntityAnswers::install(*m_server);
    const QString number = EntityAnswers::facts().number;
    Reply late = json(EntityAnswers::registerBody(RegisterCall::Events));
    late.delayBeforeMs = 1500;
    m_server->on(callPath(RegisterCall::Events, number), late);
    DossierWindow* window = open();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Waits for single sections and not for the whole load, which would also wait for the events.
    QTRY_COMPARE_WITH_TIMEOUT(window->dossier().state(SectionKind::Card), SectionState::Loaded, LoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(window->dossier().state(SectionKind::TaxRecord), SectionState::Loaded, LoadTimeoutMs);
    // Holds only while the delayed answer is on its way, so these checks must follow directly on
    // the two waits above.
    QCOMPARE(window->dossier().state(SectionKind::Events), SectionState::Waiting);
    QCOMPARE(plain(window->sectionBody(SectionKind::Events)), QStringLiteral("ожидается ответ"));
    QVERIFY(window->status()->text().startsWith(QStringLiteral("Получено ответов: ")));
    // The sign needs the card and the tax record only, so it must be there before the events
    // arrive.
    QVERIFY(plain(window->signsText()).contains(QStringLiteral("Действует по обоим реестрам")));
    // The window answers meanwhile.
    QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(waitLoaded(window));
    QCOMPARE(window->dossier().state(SectionKind::Events), SectionState::Loaded);
}

// Closing the window in mid-load must stop the loader, keep the remaining calls from being sent
// and leave no half-filled sections. Opening it again must start a complete load.
void DossierWindowTest::closingCancels()
{
    serveDelayed(*m_server, {}, 1500);
    DossierWindow* window = open();
    // Four requests are as many as may run at once, and none is answered before 1500 ms, so the
    // count stands still at 4 long enough to close the window in between.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 4, 5000);
    QVERIFY(window->loader().isRunning());
    window->close();
    QVERIFY(!window->isVisible());
    QVERIFY(!window->loader().isRunning());
    QVERIFY(window->loader().calls().isIdle());
    // A cancelled load does not count as loaded; bringUp() below then asks the registers again.
    QVERIFY(!window->isLoaded());
    // The answers to what was asked arrive and are dropped; nothing more is asked.
    QTest::qWait(2500);
    QCOMPARE(m_server->requests().size(), 4);
    // Each section is still waiting, so none of the late answers was taken into the dossier.
    for (SectionKind kind : Dossiers::kinds())
        QCOMPARE(window->dossier().state(kind), SectionState::Waiting);
    QVERIFY(window->status()->text().startsWith(QStringLiteral("Загрузка прервана")));
    QVERIFY(window->status()->text().endsWith(QStringLiteral("нажмите «Обновить»")));

    // Brought up again, it asks anew.
    serveDelayed(*m_server, {}, 0);
    window->bringUp();
    QVERIFY(waitLoaded(window));
    // The four requests of the cancelled load stay in the server's record. The new load asks every
    // call again, including those four, hence the sum.
    QCOMPARE(m_server->requests().size(), 4 + DossierLoader::callCount());
}

// Escape must close the window and cancel the load even when the focus is on a button inside it.
void DossierWindowTest::escapeCloses()
{
    serveDelayed(*m_server, {}, 1500);
    DossierWindow* window = open();
    // Focus and key events need a window that is really on the screen, so this wait comes first.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->findChild<QPushButton*>(QStringLiteral("DossierReload"))->setFocus();
    // The key goes to the button and not to the window, so it has to find its way from the child
    // to the window.
    QTest::keyClick(window->findChild<QPushButton*>(QStringLiteral("DossierReload")), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QVERIFY(!window->loader().isRunning());
}

void DossierWindowTest::quotedNamesShowAsWritten_data()
{
    // The tax register's XML writes a name's quotes and ampersands as entities; the section shows them as
    // characters, once.
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("shown");
    QTest::newRow("quotes") << QByteArray("ООО &quot;Ромашка&quot;") << QStringLiteral("ООО \"Ромашка\"");
    QTest::newRow("quotes within quotes")
        << QByteArray("ООО &quot;Фирма &quot;Ромашка&quot;&quot;") << QStringLiteral("ООО \"Фирма \"Ромашка\"\"");
    // The brackets must appear as characters. The name therefore has to be escaped again for the
    // label, or <b> would be taken for markup and vanish.
    QTest::newRow("ampersand and brackets")
        << QByteArray("ООО &quot;Ромашка &amp; К&quot; &lt;b&gt;") << QStringLiteral("ООО \"Ромашка & К\" <b>");
    // Decimal 171 and hexadecimal BB are the code points of « and », so both ways of writing a
    // numeric entity are covered.
    QTest::newRow("numeric") << QByteArray("ООО &#171;Ромашка&#x00BB;") << QStringLiteral("ООО «Ромашка»");
}

void DossierWindowTest::quotedNamesShowAsWritten()
{
    QFETCH(QByteArray, written);
    QFETCH(QString, shown);
    EntityAnswers::install(*m_server);
    const QString name = QString::fromUtf8(written);
    // Puts the name into the two name elements of the usual tax answer. The pattern [^<]* stops at
    // the next tag, so only the element's own text is replaced. The full name gets an extra word
    // to tell it from the short one.
    const QByteArray tax = QString::fromUtf8(EntityAnswers::taxBody())
                               .replace(QRegularExpression(QStringLiteral("<VNAIMK>[^<]*</VNAIMK>")),
                                        QStringLiteral("<VNAIMK>") + name + QStringLiteral("</VNAIMK>"))
                               .replace(QRegularExpression(QStringLiteral("<VNAIMP>[^<]*</VNAIMP>")),
                                        QStringLiteral("<VNAIMP>") + name + QStringLiteral(" полное</VNAIMP>"))
                               .toUtf8();
    m_server->on(TaxPath, LoopbackServer::text(tax, "text/xml; charset=UTF-8"));
    DossierWindow* window = open();
    QVERIFY(waitLoaded(window));
    const QString section = plain(window->sectionBody(SectionKind::TaxRecord));
    // The newline after the name makes sure that nothing follows it on the line, such as a
    // leftover of an entity.
    QVERIFY2(section.contains(QStringLiteral("Краткое наименование плательщика: ") + shown + QLatin1Char('\n')),
             qPrintable(section));
    QVERIFY2(section.contains(QStringLiteral("Полное наименование плательщика: ") + shown + QStringLiteral(" полное")),
             qPrintable(section));
    // An ampersand may appear only when the name itself has one; in the other rows it would be a
    // piece of an undecoded entity. The two checks below cover the row that does contain one.
    QVERIFY(!section.contains(QLatin1Char('&')) || shown.contains(QLatin1Char('&')));
    QVERIFY(!section.contains(QStringLiteral("&quot;")));
    QVERIFY(!section.contains(QStringLiteral("&amp;")));
}

// Destroying the window, unlike closing it, takes the loader away while four calls are still
// unanswered. That must neither block nor let a late answer reach the destroyed window.
void DossierWindowTest::destroyedWhileWaiting()
{
    serveDelayed(*m_server, {}, 1500);
    open();
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 4, 5000);
    QElapsedTimer clock;
    clock.start();
    // The answers are due 1500 ms after the requests, so a destructor that waited for them would
    // be likely to exceed the limit of 1000 ms below.
    m_window.reset();
    // The calls running end at once rather than waiting for their answers.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // Long enough for the delayed answers to fall due after the window is gone; after that the
    // count shows that no further call was sent.
    QTest::qWait(2000);
    QCOMPARE(m_server->requests().size(), 4);
}

// Goes through the main window's button: it is disabled until an entity has been looked up, and
// for one number it always leads to the same window, whether that is open or closed.
void DossierWindowTest::headerButtonOpensOneWindowPerNumber()
{
    // The fixture brings its own main window and server; m_server is not used here.
    WindowFixture fixture;
    QVERIFY(fixture.start());
    EntityAnswers::install(fixture.server());
    const QString number = EntityAnswers::facts().number;
    auto* button = fixture.window().findChild<QToolButton*>(QStringLiteral("DossierButton"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Досье"));
    QVERIFY(!button->isEnabled());
    // At the header's right end, between the list check and the report, clear of the title.
    const TTabbedForm& main = fixture.window();
    // Positions are mapped to the toolbar, so that widgets can be compared even if their direct
    // parents differ.
    const auto left = [&main](const QWidget* widget) { return widget->mapTo(main.HeaderToolBar, QPoint(0, 0)).x(); };
    const auto* listCheck = main.findChild<QToolButton*>(QStringLiteral("ListCheckButton"));
    QCOMPARE(left(button), left(listCheck) + listCheck->width());
    QCOMPARE(left(main.ReportButton), left(button) + button->width());
    // The right edge of the title's text, not of its label, which may be wider. The text is taken
    // as centred: with the centre at 300 and a text 200 wide the edge is at 400.
    const int titleRight = main.ToolBarLabel->geometry().center().x()
                           + main.ToolBarLabel->fontMetrics().horizontalAdvance(main.ToolBarLabel->text()) / 2;
    QVERIFY(left(listCheck) > titleRight);

    fixture.lookUp(number);
    // The lookup is answered asynchronously, and a click on the button while it is still disabled
    // would do nothing.
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), LoadTimeoutMs);
    QTest::mouseClick(button, Qt::LeftButton);
    DossierWindow* window = fixture.window().dossierWindow(number);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Досье — ") + number);
    QVERIFY(waitLoaded(window));
    // The main window stays usable.
    QVERIFY(fixture.window().isEnabled());
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    // Asked again, the same window comes to the front, and nothing is asked again.
    const QByteArray cardPath = callPath(RegisterCall::BaseInfo, number);
    // The starting point for the check at the end: one load has asked for the card once.
    QCOMPARE(requestsTo(fixture.server(), cardPath), 1);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(fixture.window().findChildren<DossierWindow*>().size(), 1);
    QVERIFY(window->isVisible());
    // This window had finished loading, so showing it again must keep its content and send
    // nothing. In closingCancels() the load was cut short, and there it is asked anew.
    window->close();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(fixture.window().findChildren<DossierWindow*>().size(), 1);
    QVERIFY(window->isVisible());
    QCOMPARE(requestsTo(fixture.server(), cardPath), 1);
    fixture.stop();
}

// The second way to a dossier: the action in the row menu of the list check. It must lead to the
// same window per number as the header's button.
void DossierWindowTest::listCheckRowMenuOpensIt()
{
    WindowFixture fixture;
    QVERIFY(fixture.start());
    EntityAnswers::install(fixture.server());
    const QString number = EntityAnswers::facts().number;
    // The list check window is created by this click, so it can only be looked for afterwards.
    QTest::mouseClick(fixture.window().findChild<QToolButton*>(QStringLiteral("ListCheckButton")), Qt::LeftButton);
    auto* list = fixture.window().findChild<ListCheckWindow*>();
    QVERIFY(list);
    QVERIFY(list->checkText(number));
    // The check runs asynchronously; the row is clicked only once it has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!list->checker().isRunning(), LoadTimeoutMs);
    QTableView* table = list->table();
    // Makes the first row the current one. The click goes to the viewport because that is the
    // widget of an item view which receives the mouse events for its cells, and visualRect() gives
    // viewport coordinates.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, 0)).center());
    QAction* dossier = list->rowReports().dossierAction();
    QVERIFY(table->actions().contains(dossier));
    // Waits, since the action need not become enabled in the same moment as the click.
    QTRY_VERIFY(dossier->isEnabled());
    dossier->trigger();
    DossierWindow* window = fixture.window().dossierWindow(number);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(waitLoaded(window));
    // Triggered a second time for the same row, the action must bring up the existing window and
    // not create another.
    dossier->trigger();
    QCOMPARE(fixture.window().findChildren<DossierWindow*>().size(), 1);
    fixture.stop();
}

// Supplies main() for this test. The .moc include after it is needed because the Q_OBJECT class is
// declared in a source file and not in a header; without it the class's meta-object code would not
// be built in.
VECTRIS_TEST_MAIN(DossierWindowTest)
#include "tst_dossierwindow.moc"
