/*
 * Checks that the sample state register is consistent with itself when read through the client and
 * the record readers. One loopback server is filled in initTestCase and serves every test; nothing
 * here moves the sample day. The main test fetches several calls for one number and compares them
 * with each other and with the sample entity behind them. The others cover entities on their way
 * out of the register, the JSON shapes of answers, numbers without records, and the conversion of
 * days to UTC stamps.
 */
#include "registers/EntityRecords.h"
#include "registers/MinskDay.h"
#include "registers/RegisterShortInfo.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tools/standin/SampleHistories.h"
#include "tools/standin/SampleRegisters.h"
#include "tools/standin/SampleRoutes.h"

#include <QTest>

#include <algorithm>

// The stand-in state register's calls by number, read by the program's own client and readers: every
// entity's dossier agrees with its short card and tax record.
class StandinDossiersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dossierAgreesWithShortCardAndTaxRecord_data();
    void dossierAgreesWithShortCardAndTaxRecord();
    void endingEntitiesShowWhy();
    void answersComeAsArraysAndAsObjects();
    void unknownNumberHasNothing();
    void stampsAreMinskMidnights();

private:
    RegisterAnswer fetch(RegisterCall call, const QString& number);

    LoopbackServer m_server;
};

void StandinDossiersTest::initTestCase()
{
    installSampleRegisters(m_server);
}

RegisterAnswer StandinDossiersTest::fetch(RegisterCall call, const QString& number)
{
    return StateRegisterClient::fetch(ServiceAddresses(loopbackSettings(m_server)), call, number);
}

void StandinDossiersTest::dossierAgreesWithShortCardAndTaxRecord_data()
{
    QTest::addColumn<QString>("number");
    for (const SampleRegisters::Entity& entity : SampleRegisters::entities())
        QTest::newRow(qPrintable(entity.number)) << entity.number;
    // Adds twelve list numbers to the named samples, so that these are held to the same agreement.
    for (const QString& number : SampleRegisters::listNumbers(12))
        QTest::newRow(qPrintable(number)) << number;
}

void StandinDossiersTest::dossierAgreesWithShortCardAndTaxRecord()
{
    QFETCH(QString, number);
    // Dereferenced unchecked: each number in the data table must have an entity behind it.
    const SampleRegisters::Entity& entity = *SampleRegisters::answeredEntity(number);
    const RegisterInfo shortCard = RegisterShortInfo::fromRow(*fetch(RegisterCall::ShortInfo, number).current());

    const RegisterAnswer base = fetch(RegisterCall::BaseInfo, number);
    // Checked first so that a failed call is reported with its own error and not as a mismatch in
    // some field.
    QVERIFY2(base.ok(), qPrintable(base.error));
    const EntityCard card = EntityRecords::card(base);
    QCOMPARE(card.number, number);
    QCOMPARE(card.stateCode, shortCard.statusCode);
    QCOMPARE(card.stateText, shortCard.statusText);
    // The short card's moment is turned into a Minsk calendar day before comparing. Taken in UTC,
    // a Minsk midnight would fall on the day before.
    QCOMPARE(card.registered, MinskDay::of(shortCard.from));
    QCOMPARE(card.registered.toString(QStringLiteral("dd.MM.yyyy")), entity.registered);
    // This holds for entities without an exclusion date too, as two invalid QDate values compare
    // equal.
    QCOMPARE(card.excluded, MinskDay::of(shortCard.to));
    QVERIFY(!card.registeringBody.isEmpty());

    const QList<EntityName> names = EntityRecords::names(fetch(RegisterCall::AllJurNames, number));
    QVERIFY(!names.isEmpty());
    QVERIFY(names.first().current);
    QCOMPARE(names.first().full, entity.fullName);
    QCOMPARE(names.first().shortName, entity.shortName);
    // Names run from newest to oldest, so the last one must start on the day of registration.
    QCOMPARE(names.last().from, card.registered);
    QCOMPARE(EntityRecords::names(fetch(RegisterCall::JurNames, number)).size(), 1);
    // A number that has JurNames must have nothing under AllIpFio, and that has to be read as an
    // empty result.
    QVERIFY(fetch(RegisterCall::AllIpFio, number).nothingRegistered);

    const QList<EntityAddress> seats = EntityRecords::addresses(fetch(RegisterCall::AllAddress, number));
    QVERIFY(!seats.isEmpty());
    QVERIFY2(seats.first().text.endsWith(QStringLiteral("Беларусь, ") + entity.address),
             qPrintable(seats.first().text));
    QVERIFY(!seats.first().phones.isEmpty());
    QVERIFY(seats.first().email.endsWith(QStringLiteral(".example.by")));
    // The seat in force must read the same whether it is asked for alone or taken from the top of
    // the full history.
    QCOMPARE(EntityRecords::addresses(fetch(RegisterCall::Address, number)).first().text, seats.first().text);

    const QList<EntityActivity> activities = EntityRecords::activities(fetch(RegisterCall::AllActivity, number));
    QVERIFY(!activities.isEmpty());
    QVERIFY(activities.first().current);
    QVERIFY(!activities.first().name.isEmpty());

    const QList<RegisterEvent> events = EntityRecords::events(fetch(RegisterCall::Events, number));
    QVERIFY(events.size() >= 3);
    // Events also run newest first, which puts the registration at the end.
    QCOMPARE(events.last().kind, EventKind::Registration);
    QCOMPARE(events.last().date, card.registered);
    QVERIFY(std::any_of(events.cbegin(), events.cend(),
                        [](const RegisterEvent& event) { return event.kind == EventKind::HeadAppointment; }));
    // Only an entity with a former seat must have a move among its events, dated the day its
    // present seat began.
    if (seats.size() > 1) {
        QVERIFY(std::any_of(events.cbegin(), events.cend(), [&](const RegisterEvent& event) {
            return event.kind == EventKind::SeatChange && event.date == seats.first().from;
        }));
    }
}

void StandinDossiersTest::endingEntitiesShowWhy()
{
    // Joins the names of all events so that one search covers them, wherever the event stands. The
    // line break keeps a phrase from matching across two neighbouring names.
    const auto eventNames = [this](const QString& number) {
        QStringList names;
        for (const RegisterEvent& event : EntityRecords::events(fetch(RegisterCall::Events, number)))
            names << event.name;
        return names.join(QLatin1Char('\n'));
    };
    const EntityCard liquidating = EntityRecords::card(fetch(RegisterCall::BaseInfo, QStringLiteral("191000030")));
    QCOMPARE(liquidating.category, StateCategory::Ending);
    QVERIFY(liquidating.hasLiquidation());
    QVERIFY(eventNames(QStringLiteral("191000030")).contains(QStringLiteral("ликвидации")));
    QVERIFY(eventNames(QStringLiteral("191000043")).contains(QStringLiteral("банкротстве")));
    QVERIFY(eventNames(QStringLiteral("191000056")).contains(QStringLiteral("Исключение из ЕГР")));
    const EntityCard excluded = EntityRecords::card(fetch(RegisterCall::BaseInfo, QStringLiteral("191000028")));
    QVERIFY(excluded.excluded.isValid());
    // An entity already excluded still shows its liquidation, so the exclusion date adds to that
    // record and does not replace it.
    QVERIFY(excluded.hasLiquidation());
}

void StandinDossiersTest::answersComeAsArraysAndAsObjects()
{
    const auto body = [this](RegisterCall call, const char* number) {
        return fetch(call, QString::fromLatin1(number)).source.body.trimmed();
    };
    // The first character tells the JSON shape: '[' opens an array, '{' a single object. The
    // client has to read both.
    QVERIFY(body(RegisterCall::BaseInfo, "191000015").startsWith('['));
    QVERIFY(body(RegisterCall::BaseInfo, "191000069").startsWith('{'));
    QVERIFY(body(RegisterCall::AllAddress, "191000069").startsWith('{'));
    // The same number that sends bare objects for other calls still sends its events as an array,
    // so the shape is not fixed per entity.
    QVERIFY(body(RegisterCall::Events, "191000069").startsWith('['));
    // The sample that repeats its cards sends its name in force twice; it is read once.
    const RegisterAnswer names = fetch(RegisterCall::AllJurNames, QStringLiteral("191000015"));
    // Three rows arrive, but two of them are the same name in force, which leaves two names once
    // the reader drops the repeat.
    QCOMPARE(names.rows.size(), 3);
    QCOMPARE(EntityRecords::names(names).size(), 2);
}

void StandinDossiersTest::unknownNumberHasNothing()
{
    for (const RegisterCall call : EntityRecords::dossierCalls()) {
        const RegisterAnswer answer = fetch(call, SampleRegisters::notFoundNumber());
        // Status 204 means that the call exists but has no record for this number, and it must be
        // read as nothing registered.
        QCOMPARE(answer.source.status, 204);
        QVERIFY(answer.nothingRegistered);
    }
    // The extra path segment makes an address that no route serves, so the answer is 404 and not
    // the 204 of an unknown number.
    const RegisterAnswer unknownCall = fetch(RegisterCall::Events, QStringLiteral("191000015/extra"));
    QCOMPARE(unknownCall.source.status, 404);
}

void StandinDossiersTest::stampsAreMinskMidnights()
{
    // Minsk midnight is written in UTC, so the stamp falls on the previous day. In 2024 Minsk is
    // three hours ahead, giving 21:00 on 25.03; in February 2003 it was two hours ahead, giving
    // 22:00 on 12.02.
    QCOMPARE(SampleHistories::stamp(QStringLiteral("26.03.2024")), QStringLiteral("2024-03-25T21:00:00.000+00:00"));
    QCOMPARE(SampleHistories::stamp(QStringLiteral("13.02.2003")), QStringLiteral("2003-02-12T22:00:00.000+00:00"));
    // An empty day gives an empty stamp, so a date that is missing stays missing.
    QCOMPARE(SampleHistories::stamp(QString()), QString());
}

QTEST_GUILESS_MAIN(StandinDossiersTest)
#include "tst_standindossiers.moc"
