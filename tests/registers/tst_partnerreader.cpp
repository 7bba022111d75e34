/*
 * Checks that PartnerReader builds the same Partner from the registers' answers whichever calls
 * were made and in whatever order the two cards came. EntityAnswers supplies the bodies and the
 * facts expected of them, and the real clients parse the bodies into RegisterAnswer and TaxAnswer.
 * These go to PartnerReader::read all at once, or to take one by one, each take reporting an
 * outcome. The Partner gathers the card, names and other parts, marks which were received and
 * lists the failures. RegisterShortInfo::of then makes a short row back from the Partner.
 */
#include "registers/MinskDay.h"
#include "registers/PartnerReader.h"
#include "registers/RegisterShortInfo.h"
#include "tests/support/EntityAnswers.h"

#include <QTest>

namespace
{
using EntityAnswers::Kind;

// A reply as it would come over HTTP, with its content type, so that the clients' own reading is
// part of each test.
ServiceAnswer served(int status, const QByteArray& body, const QByteArray& contentType)
{
    ServiceAnswer answer;
    answer.address = QStringLiteral("http://127.0.0.1/call");
    answer.status = status;
    answer.statusText = QStringLiteral("HTTP/1.1 %1").arg(status);
    answer.headers.append({QByteArrayLiteral("Content-Type"), contentType});
    answer.body = body;
    return answer;
}

// An empty fixture body means the register has nothing for this call and is served as 204, not as
// an empty 200. failuresAreNamed relies on this for its "nothing registered" case.
RegisterAnswer registerAnswer(RegisterCall call, Kind kind, EntityAnswers::Shape shape = EntityAnswers::Shape::Arrays)
{
    const QByteArray body = EntityAnswers::registerBody(call, {kind, shape});
    return StateRegisterClient::read(call, served(body.isEmpty() ? 204 : 200, body, "application/json;charset=UTF-8"));
}

TaxAnswer taxAnswer(Kind kind)
{
    return TaxRegisterClient::read(served(200, EntityAnswers::taxBody(kind), "text/xml; charset=UTF-8"));
}

// Status 0 with a failure text stands for a call that got no reply; the client turns it into a
// RegisterAnswer for the same call, so the partner can still say which one failed.
RegisterAnswer failed(RegisterCall call)
{
    ServiceAnswer answer = served(0, QByteArray(), QByteArray());
    answer.failure = QStringLiteral("соединение отклонено");
    return StateRegisterClient::read(call, answer);
}
} // namespace

// The one reader of the per-number answers: whichever calls a feature makes, the same facts come out.
class PartnerReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // The dossier's calls and the watch check's calls give one partner the same card, name, seat,
    // activity and journal.
    void dossierAndWatchCallsAgree_data()
    {
        // The kind travels as an int and is cast back in the test.
        QTest::addColumn<int>("kind");
        QTest::newRow("legal entity") << int(Kind::LegalEntity);
        QTest::newRow("in liquidation") << int(Kind::InLiquidation);
        QTest::newRow("sole trader") << int(Kind::SoleTrader);
    }

    void dossierAndWatchCallsAgree()
    {
        QFETCH(int, kind);
        const auto entity = Kind(kind);
        const EntityAnswers::Facts facts = EntityAnswers::facts({entity});
        // The number and the tax answer are the same for both partners, so any difference can come
        // only from the list of calls.
        const auto partnerOf = [entity, &facts](const QList<RegisterCall>& calls) {
            QList<RegisterAnswer> answers;
            for (const RegisterCall call : calls)
                answers << registerAnswer(call, entity);
            return PartnerReader::read(facts.number, taxAnswer(entity), answers);
        };
        const Partner dossier = partnerOf(EntityRecords::dossierCalls());
        // The watch check makes no call for names alone; its name has to come from the cards.
        const Partner watch = partnerOf({RegisterCall::ShortInfo, RegisterCall::BaseInfo, RegisterCall::Address,
                                         RegisterCall::Activity, RegisterCall::Events});
        // The two partners are not compared with each other but each with the fixture's facts, so
        // a fault they share would show as well.
        for (const Partner& partner : {dossier, watch}) {
            QVERIFY(partner.failures.isEmpty());
            for (const PartnerPart part : {PartnerPart::Card, PartnerPart::Names, PartnerPart::Addresses,
                                           PartnerPart::Activities, PartnerPart::Events, PartnerPart::TaxRecord})
                QVERIFY(partner.isReceived(part));
            QVERIFY(partner.card.found);
            QCOMPARE(partner.card.stateCode, facts.stateCode);
            QCOMPARE(partner.card.legalForm, facts.legalForm);
            QCOMPARE(partner.card.registered, facts.registered);
            QCOMPARE(partner.card.liquidationDecision, facts.liquidationDecision);
            QCOMPARE(partner.currentName(), facts.fullName);
            // Takes the first entry as the fixture's first address, so the reader has to keep it
            // at the head of the list; the same goes for the activity code below.
            QCOMPARE(partner.addresses.first().text, facts.addresses.first());
            QCOMPARE(partner.activities.first().code, facts.activityCodes.first());
            QCOMPARE(partner.events.size(), facts.eventCodes.size());
            QCOMPARE(partner.taxRecord.statusCode, facts.taxStatusCode);
            QCOMPARE(partner.taxValue(QStringLiteral("VUNP")), facts.number);
            QVERIFY(!partner.taxValue(QStringLiteral("VPADRES")).isEmpty());
        }
        // Only the dossier is held to the full list of names; the watch check is held to the
        // current name.
        QCOMPARE(dossier.names.size(), facts.fullNames.size());
    }

    // The base card fills the card whichever of the two cards comes first; the short card names it.
    void baseCardWinsInEitherOrder_data()
    {
        QTest::addColumn<bool>("shortFirst");
        QTest::newRow("short card first") << true;
        QTest::newRow("base card first") << false;
    }

    void baseCardWinsInEitherOrder()
    {
        QFETCH(bool, shortFirst);
        // The same two answers serve both cases; only their order is turned round below.
        QList<RegisterAnswer> answers = {registerAnswer(RegisterCall::ShortInfo, Kind::InLiquidation),
                                         registerAnswer(RegisterCall::BaseInfo, Kind::InLiquidation)};
        if (!shortFirst)
            std::reverse(answers.begin(), answers.end());
        Partner partner;
        for (const RegisterAnswer& answer : answers)
            QCOMPARE(PartnerReader::take(partner, answer).outcome, PartnerTaking::Outcome::Loaded);
        const EntityAnswers::Facts facts = EntityAnswers::facts({Kind::InLiquidation});
        // The liquidation decision and current body have to be there also when the short card is
        // taken last, so a later short card must not wipe what the base card filled.
        QCOMPARE(partner.card.liquidationDecision, facts.liquidationDecision);
        QCOMPARE(partner.card.currentBody, facts.currentBody);
        QCOMPARE(partner.card.category, StateCategory::Ending);
        // Two cards were taken, yet there is one name: the base card adds no second entry.
        QCOMPARE(partner.names.size(), 1);
        QCOMPARE(partner.currentName(), facts.fullName);
        QCOMPARE(partner.names.first().shortName, facts.shortName);
    }

    // The list check's row reads the short card the partner makes: what the short card's row says.
    void shortCardOfAPartner_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        const QString trader = QStringLiteral("Ковальчук Андрей Петрович");
        QTest::newRow("legal entity") << int(Kind::LegalEntity) << EntityAnswers::facts().fullName;
        // A sole trader has a person's name in place of a firm's, and it has to reach the same
        // name field.
        QTest::newRow("sole trader, named by vfio") << int(Kind::SoleTrader) << trader;
    }

    void shortCardOfAPartner()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        const RegisterAnswer answer = registerAnswer(RegisterCall::ShortInfo, Kind(kind));
        Partner partner;
        PartnerReader::take(partner, answer);
        // The row is dereferenced without a check, so each kind in the table needs a short card
        // with a current row.
        const RegisterInfo row = RegisterShortInfo::fromRow(*answer.current());
        const RegisterInfo made = RegisterShortInfo::of(partner);
        QVERIFY(made.found);
        QCOMPARE(made.name, name);
        QCOMPARE(made.shortName, row.shortName);
        // The partner holds the state code trimmed, while the row may keep the blanks the register
        // sent.
        QCOMPARE(made.statusCode, row.statusCode.trimmed());
        QCOMPARE(made.statusText, row.statusText);
        // Compared as the day shown, not as raw text, so the two may hold the date in different
        // forms.
        QCOMPARE(MinskDay::text(made.from), MinskDay::text(row.from));
        QVERIFY(made.to.isEmpty());
    }

    // Answers that could not be had leave their parts not received and are named, the tax register's first;
    // "nothing registered" is an answer had.
    void failuresAreNamed()
    {
        Partner partner;
        // The state register's failure is taken first and the tax register's second, yet the tax
        // one has to head the list: the order does not follow the order of taking.
        QCOMPARE(PartnerReader::take(partner, failed(RegisterCall::Events)).outcome,
                 PartnerTaking::Outcome::NotReceived);
        TaxAnswer tax;
        tax.error = QStringLiteral("HTTP/1.1 503");
        QCOMPARE(PartnerReader::take(partner, tax).outcome, PartnerTaking::Outcome::NotReceived);
        // A legal entity has no personal names, so the fixture's empty body goes out as 204. That
        // marks Names received, with an empty list, and adds no failure: two remain, not three.
        QCOMPARE(PartnerReader::take(partner, registerAnswer(RegisterCall::AllIpFio, Kind::LegalEntity)).outcome,
                 PartnerTaking::Outcome::NothingRegistered);
        QCOMPARE(partner.failures.size(), 2);
        QCOMPARE(partner.failures.first(), QStringLiteral("налоговый реестр: HTTP/1.1 503"));
        // Only the start is pinned, the register and the method called; the wording of the reason
        // after it is left to the client.
        QVERIFY2(partner.failures.last().startsWith(QStringLiteral("ЕГР (getEventByRegNum): ")),
                 qPrintable(partner.failures.last()));
        QVERIFY(!partner.isReceived(PartnerPart::Events));
        QVERIFY(!partner.isReceived(PartnerPart::TaxRecord));
        QVERIFY(partner.isReceived(PartnerPart::Names));
        QVERIFY(partner.names.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PartnerReaderTest)
#include "tst_partnerreader.moc"
