/*
 * Runs the sample registers on a loopback HTTP server and compares what the client and reader code
 * makes of their answers before and after the sample day moves from 1 to 2. The day is one shared
 * value behind SampleDays, and the server answers by whichever day is set when a request arrives.
 * A test therefore reads what it needs from day 1 first, calls setDay(2), then fetches again from
 * the same server. The answers are checked as raw bytes, as parsed records and as snapshots
 * compared with each other; the last test moves the day by HTTP request.
 */
#include "registers/EntityRecords.h"
#include "registers/RegisterShortInfo.h"
#include "registers/TaxpayerExtraction.h"
#include "registers/TaxpayerStatus.h"
#include "registers/TaxRegisterClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tools/standin/SampleDays.h"
#include "tools/standin/SampleRegisters.h"
#include "tools/standin/SampleRoutes.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/WatchCalls.h"

#include <QTest>

// The stand-in moved on to its second day, read by the program's own clients and readers: three partners
// changed in both registers alike, every other answer is the first day's, and day 1 comes back unchanged.
class StandinDaysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void otherAnswersStayTheFirstDays_data();
    void otherAnswersStayTheFirstDays();
    void liquidationInBothRegisters();
    void moveInBothRegisters();
    void renameInBothRegisters();
    void watchListSeesEachChange_data();
    void watchListSeesEachChange();
    void dayIsMovedOverTheNetwork();

private:
    RegisterAnswer fetch(RegisterCall call, const QString& number);
    QByteArray body(RegisterCall call, const QString& number);
    QByteArray taxBody(const QString& number);
    Snapshot snapshot(const QString& number);

    // One server answers for the whole run; its routes are installed once, so only the sample day
    // changes between tests.
    LoopbackServer m_server;
};

namespace
{
// The date carried by every day 2 change. A record that the change replaces ends the day before,
// 30.11.2026.
const QDate changeDay(2026, 12, 1);

QList<RegisterCall> allCalls()
{
    QList<RegisterCall> calls = EntityRecords::dossierCalls();
    // Adds the short card only when the dossier calls leave it out, so it is compared in either
    // case but never asked for twice.
    if (!calls.contains(RegisterCall::ShortInfo))
        calls.prepend(RegisterCall::ShortInfo);
    return calls;
}
} // namespace

void StandinDaysTest::initTestCase()
{
    installSampleRegisters(m_server);
}

void StandinDaysTest::init()
{
    // Qt Test runs this before each test function and each data row. Many tests end with day 2
    // set, and a failed check returns at once, so a test can't be relied on to put the day back
    // itself.
    SampleDays::setDay(1);
}

void StandinDaysTest::cleanupTestCase()
{
    SampleDays::setDay(1);
}

RegisterAnswer StandinDaysTest::fetch(RegisterCall call, const QString& number)
{
    return StateRegisterClient::fetch(ServiceAddresses(loopbackSettings(m_server)), call, number);
}

// Gives the answer's bytes unparsed, so a difference that the readers would drop still shows in a
// comparison.
QByteArray StandinDaysTest::body(RegisterCall call, const QString& number)
{
    return fetch(call, number).source.body;
}

QByteArray StandinDaysTest::taxBody(const QString& number)
{
    return TaxRegisterClient::fetch(ServiceAddresses(loopbackSettings(m_server)), number).source.body;
}

// Asks both registers one after another and joins the answers into one snapshot. All calls must
// fall on the same sample day, so set the day before calling this, not during it.
Snapshot StandinDaysTest::snapshot(const QString& number)
{
    const ServiceAddresses addresses(loopbackSettings(m_server));
    QList<RegisterAnswer> answers;
    for (const RegisterCall call : WatchCalls::registerCalls())
        answers << StateRegisterClient::fetch(addresses, call, number);
    return WatchCalls::snapshotOf(TaxRegisterClient::fetch(addresses, number), answers);
}

void StandinDaysTest::otherAnswersStayTheFirstDays_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("changes");
    const QStringList changed = {SampleDays::liquidatingNumber(), SampleDays::movedNumber(),
                                 SampleDays::renamedNumber()};
    QStringList numbers;
    for (const SampleRegisters::Entity& entity : SampleRegisters::entities(1))
        numbers << entity.number;
    numbers += SampleRegisters::listNumbers(6);
    // Expects a change only for the three numbers in the changed list. Such a number has to be
    // among the collected ones as well, or no row would test that it changes.
    for (const QString& number : numbers)
        QTest::newRow(qPrintable(number)) << number << changed.contains(number);
}

// Every call answers on day 2 as on day 1 but for the three partners that changed, and going back to
// day 1 answers the first day's bytes again.
void StandinDaysTest::otherAnswersStayTheFirstDays()
{
    QFETCH(QString, number);
    QFETCH(bool, changes);
    // The lists are compared by position: allCalls() gives the same order each time and the tax
    // answer is always last.
    QList<QByteArray> first;
    for (const RegisterCall call : allCalls())
        first << body(call, number);
    first << taxBody(number);

    SampleDays::setDay(2);
    QList<QByteArray> second;
    for (const RegisterCall call : allCalls())
        second << body(call, number);
    second << taxBody(number);
    // The lists differ as soon as one body differs. A changed partner thus needs just one new
    // answer, while any other number needs every answer to be identical byte for byte.
    QCOMPARE(first != second, changes);

    SampleDays::setDay(1);
    QList<QByteArray> again;
    for (const RegisterCall call : allCalls())
        again << body(call, number);
    again << taxBody(number);
    QCOMPARE(again, first);
}

void StandinDaysTest::liquidationInBothRegisters()
{
    const QString number = SampleDays::liquidatingNumber();
    // Checked before the move, so that the Ending category found later is known to come from day
    // 2.
    QCOMPARE(EntityRecords::card(fetch(RegisterCall::BaseInfo, number)).category, StateCategory::Active);
    SampleDays::setDay(2);

    // current() is dereferenced unchecked, so the short card must have a current row on day 2 too.
    const RegisterInfo shortCard = RegisterShortInfo::fromRow(*fetch(RegisterCall::ShortInfo, number).current());
    QCOMPARE(shortCard.statusCode, QStringLiteral("3"));
    const EntityCard card = EntityRecords::card(fetch(RegisterCall::BaseInfo, number));
    QCOMPARE(card.stateCode, QStringLiteral("3"));
    QCOMPARE(card.category, StateCategory::Ending);
    QVERIFY(card.hasLiquidation());
    QVERIFY2(card.liquidationDecision.contains(QStringLiteral("01.12.2026")), qPrintable(card.liquidationDecision));
    // Liquidation has begun but the entity is still in the register, so there is no exclusion date
    // yet.
    QVERIFY(!card.excluded.isValid());

    const QList<RegisterEvent> events = EntityRecords::events(fetch(RegisterCall::Events, number));
    // Relies on the newest event coming first.
    QCOMPARE(events.first().date, changeDay);
    QVERIFY2(events.first().name.contains(QStringLiteral("ликвидации")), qPrintable(events.first().name));
    // The deadline lies six months after the event: 01.12.2026 gives 01.06.2027.
    QCOMPARE(events.first().deadline, QDate(2027, 6, 1));

    const TaxRecord tax = TaxRegisterClient::fetch(ServiceAddresses(loopbackSettings(m_server)), number).record;
    QCOMPARE(TaxpayerStatus::of(tax), TaxStatus::InLiquidation);
    // The tax record keeps this date as text, hence the comparison with a string and not with
    // changeDay.
    QCOMPARE(tax.statusChanged, QStringLiteral("01.12.2026"));
}

void StandinDaysTest::moveInBothRegisters()
{
    const QString number = SampleDays::movedNumber();
    // Must be read before the day moves: it is the seat that should turn up later as the former
    // one.
    const QString before = EntityRecords::addresses(fetch(RegisterCall::Address, number)).first().text;
    SampleDays::setDay(2);

    const QString moved = QStringLiteral("г. Минск, ул. Промышленная, д. 25, пом. 14");
    const QList<EntityAddress> seats = EntityRecords::addresses(fetch(RegisterCall::AllAddress, number));
    QVERIFY(seats.first().current);
    // Only the end is compared, since the register's text may start with more than the country.
    // The tax record further down holds the part after the country alone.
    QVERIFY2(seats.first().text.endsWith(QStringLiteral("Беларусь, ") + moved), qPrintable(seats.first().text));
    QCOMPARE(seats.first().from, changeDay);
    QCOMPARE(seats.first().phones, seats.at(1).phones);
    // The old seat stays in the history with its text unchanged and ends on 30.11.2026, so the two
    // periods neither overlap nor leave a gap.
    QCOMPARE(seats.at(1).text, before);
    QCOMPARE(seats.at(1).to, changeDay.addDays(-1));
    // Address returns just the seat in force, even though AllAddress now holds the former one as
    // well.
    QCOMPARE(EntityRecords::addresses(fetch(RegisterCall::Address, number)).size(), 1);

    const QList<RegisterEvent> events = EntityRecords::events(fetch(RegisterCall::Events, number));
    QCOMPARE(events.first().kind, EventKind::SeatChange);
    QCOMPARE(events.first().date, changeDay);
    const TaxAnswer tax = TaxRegisterClient::fetch(ServiceAddresses(loopbackSettings(m_server)), number);
    QCOMPARE(TaxpayerExtraction::elementValue(ServiceCall::bodyText(tax.source), QStringLiteral("VPADRES")), moved);
    QCOMPARE(EntityRecords::card(fetch(RegisterCall::BaseInfo, number)).category, StateCategory::Active);
}

void StandinDaysTest::renameInBothRegisters()
{
    const QString number = SampleDays::renamedNumber();
    const QString before = EntityRecords::names(fetch(RegisterCall::JurNames, number)).first().full;
    SampleDays::setDay(2);

    const QString renamed = QStringLiteral("Общество с ограниченной ответственностью \"Бета-Логистик\"");
    const QList<EntityName> names = EntityRecords::names(fetch(RegisterCall::AllJurNames, number));
    // With exactly two names, first() is the new one and last() the one it replaced, which the
    // checks below depend on.
    QCOMPARE(names.size(), 2);
    QCOMPARE(names.first().full, renamed);
    QCOMPARE(names.first().from, changeDay);
    QCOMPARE(names.last().full, before);
    QCOMPARE(names.last().to, changeDay.addDays(-1));
    QCOMPARE(RegisterShortInfo::fromRow(*fetch(RegisterCall::ShortInfo, number).current()).name, renamed);

    const QList<RegisterEvent> events = EntityRecords::events(fetch(RegisterCall::Events, number));
    QVERIFY2(events.first().name.contains(QStringLiteral("наименования")), qPrintable(events.first().name));
    QCOMPARE(events.first().date, changeDay);
    const TaxRecord tax = TaxRegisterClient::fetch(ServiceAddresses(loopbackSettings(m_server)), number).record;
    // The tax record is checked by its short name, the state register by the full one.
    QCOMPARE(tax.shortName, QStringLiteral("ООО \"Бета-Логистик\""));
}

void StandinDaysTest::watchListSeesEachChange_data()
{
    QTest::addColumn<QString>("number");
    // The weight is held as an int so that -1, which is no ChangeWeight, can mean that no change
    // is expected.
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("named"); // a word the changes' text holds
    // The word is cut before its ending so that it matches whichever grammatical case the text
    // uses.
    QTest::newRow("liquidation") << SampleDays::liquidatingNumber() << int(ChangeWeight::Stop)
                                 << QStringLiteral("ликвидац");
    QTest::newRow("move") << SampleDays::movedNumber() << int(ChangeWeight::Warning) << QStringLiteral("Промышленная");
    QTest::newRow("rename") << SampleDays::renamedNumber() << int(ChangeWeight::Warning)
                            << QStringLiteral("Бета-Логистик");
    QTest::newRow("unchanged") << SampleRegisters::listNumbers(1).first() << -1 << QString();
}

void StandinDaysTest::watchListSeesEachChange()
{
    QFETCH(QString, number);
    QFETCH(int, weight);
    QFETCH(QString, named);
    const Snapshot first = snapshot(number);
    // Both snapshots must be complete before they are compared; otherwise a failed fetch could be
    // taken for a change, or hide one.
    QVERIFY2(!first.failed(), qPrintable(first.failure));
    SampleDays::setDay(2);
    const Snapshot second = snapshot(number);
    QVERIFY2(!second.failed(), qPrintable(second.failure));

    const QList<SnapshotChange> changes = SnapshotChanges::between(first, second);
    const QString text = SnapshotChanges::text(changes);
    if (weight < 0) {
        QVERIFY2(changes.isEmpty(), qPrintable(text));
        return;
    }
    QVERIFY(!changes.isEmpty());
    // Only the first change's weight is checked; more changes may follow it.
    QCOMPARE(int(changes.first().weight), weight);
    QVERIFY2(text.contains(named, Qt::CaseInsensitive), qPrintable(text));
}

void StandinDaysTest::dayIsMovedOverTheNetwork()
{
    const auto ask = [this](const QByteArray& path) {
        return ServiceCall::get(m_server.baseUrl() + QString::fromLatin1(path));
    };
    QCOMPARE(ask("/standin/day").body.trimmed(), QByteArray("1"));
    QCOMPARE(ask("/standin/day/2").body.trimmed(), QByteArray("2"));
    QCOMPARE(SampleDays::day(), 2);
    // A day that does not exist leaves the day as it was: asking for 9 while on day 2 still
    // answers 2.
    QCOMPARE(ask("/standin/day/9").body.trimmed(), QByteArray("2"));
    // A day that is not a number is answered with 404, and the check after it shows that the day
    // has not moved.
    QCOMPARE(ask("/standin/day/next").status, 404);
    QCOMPARE(SampleDays::day(), 2);
    QCOMPARE(ask("/standin/day/1").body.trimmed(), QByteArray("1"));
}

QTEST_GUILESS_MAIN(StandinDaysTest)
#include "tst_standindays.moc"
