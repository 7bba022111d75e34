/*
 * Runs JSON bodies through StateRegisterClient::read and the EntityRecords readers, and compares
 * what comes out with expected text. For most tests a data slot fills a table of raw bodies and
 * expected lines; the test slot turns a body into a RegisterAnswer, calls one reader and flattens
 * the result with a describe overload. A whole record is thus checked as one string, including the
 * order of rows and the fields that must stay empty. The last test takes the longer way, with a
 * loopback server, the real fetch calls and the facts the fixture publishes about its entity. The
 * expected strings depend on the exact separators used by the describe helpers, so the two must
 * change together.
 */
#include "registers/EntityRecords.h"
#include "registers/TaxRegisterClient.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"

#include <QTest>

// The state register's answers by number read into a dossier's terms: the card, the names, seats and
// activities with their history, and the event journal, from arrays and objects, with the register's
// repeated rows, missing members and Minsk days.
class EntityRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test, except that a slot ending in _data is called first
    // to fill the table of the slot it is named after. Renaming one of a pair without the other
    // leaves the test without its rows.
    void dossierCalls();
    void eventKinds_data();
    void eventKinds();
    void card_data();
    void card();
    void names_data();
    void names();
    void addresses_data();
    void addresses();
    void activities_data();
    void activities();
    void events_data();
    void events();
    void minskDays_data();
    void minskDays();
    void answerNotHadReadsAsNothing();
    void fixtureAgreesWithTheReaders_data();
    void fixtureAgreesWithTheReaders();
};

namespace
{
// Through the client's own reading, as an answer of the loopback server would go.
RegisterAnswer answerOf(RegisterCall call, const QByteArray& body, int status = 200)
{
    // Only status, statusText and body are set; the rest of the ServiceAnswer keeps its defaults.
    // The call is handed to read along with them, so a test can present the same body as the
    // answer to different calls.
    ServiceAnswer source;
    source.status = status;
    source.statusText = QStringLiteral("HTTP/1.1 %1").arg(status);
    source.body = body;
    return StateRegisterClient::read(call, source);
}

// An invalid date becomes an empty string, so a missing start or end shows as nothing beside the
// dash.
QString dayText(const QDate& day)
{
    return day.isValid() ? day.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// "from–to", and " *" for a row in force.
template <typename Item>
QString period(const Item& item)
{
    // Both ends are printed even when missing: a current row from 22 October 2019 gives
    // "22.10.2019– *", a closed row without dates gives a bare "–". The star comes from the item's
    // own flag, not from the missing end, so the two can be checked apart.
    return dayText(item.from) + QChar(0x2013) + dayText(item.to) + (item.current ? QStringLiteral(" *") : QString());
}

// Empty fields keep their place between the separators, which is why a name with no short, firm or
// Belarusian form reads "ООО Второе |  |  |  | 04.06.2013–21.10.2019". A value that lands in the
// wrong field therefore fails the comparison.
QStringList describe(const QList<EntityName>& names)
{
    QStringList lines;
    for (const EntityName& name : names)
        lines << QStringList{name.full, name.shortName, name.firmName, name.belarusian, period(name)}.join(" | ");
    return lines;
}

// The period stands last, after the contacts, so an address without contacts has four empty places
// before it.
QStringList describe(const QList<EntityAddress>& addresses)
{
    QStringList lines;
    for (const EntityAddress& address : addresses)
        lines << QStringList{address.text, address.phones, address.email, address.site, address.fax, period(address)}
                     .join(" | ");
    return lines;
}

QStringList describe(const QList<EntityActivity>& activities)
{
    QStringList lines;
    for (const EntityActivity& activity : activities)
        lines << QStringList{activity.code, activity.name, period(activity)}.join(" | ");
    return lines;
}

// The kind is printed as its number in EventKind, so the expected lines rely on the order of that
// enumeration: 0 for a registration, 1 for a seat change, 2 for a head's appointment and 3 for
// anything else. Inserting or moving an enumerator changes these lines.
QStringList describe(const QList<RegisterEvent>& events)
{
    QStringList lines;
    for (const RegisterEvent& event : events)
        lines << QStringList{event.id,
                             event.code,
                             QString::number(int(event.kind)),
                             event.name,
                             dayText(event.date),
                             dayText(event.documentDate),
                             event.documentNumber,
                             event.body,
                             event.basis,
                             event.note,
                             dayText(event.deadline)}
                     .join(" | ");
    return lines;
}

// Gives nine strings in a fixed order, some of them joining several fields. Separators are written
// even between empty fields, so an empty state code and text still leave two blanks before the
// category, and an absent liquidation reads " /  / ".
QStringList describe(const EntityCard& card)
{
    return {card.found ? "found" : "not found",
            card.number,
            card.soleTrader ? "sole trader" : "legal entity",
            card.legalForm,
            dayText(card.registered) + QChar(0x2013) + dayText(card.excluded),
            card.stateCode + " " + card.stateText + " " + RegisterStates::categoryText(card.category),
            card.registeringBody + " / " + card.currentBody,
            card.howCreated + " / " + card.creationDecision,
            card.howLiquidated + " / " + card.liquidationDecision + " / " + card.liquidatingBody
                + (card.hasLiquidation() ? " (liquidation)" : "")};
}
} // namespace

void EntityRecordsTest::dossierCalls()
{
    // List equality covers order as well as content. Both name calls belong to the dossier, one
    // for legal entities and one for sole traders. The outer parentheses keep the macro from
    // splitting the braced list at its commas.
    QCOMPARE(EntityRecords::dossierCalls(),
             (QList<RegisterCall>{RegisterCall::BaseInfo, RegisterCall::AllJurNames, RegisterCall::AllIpFio,
                                  RegisterCall::AllAddress, RegisterCall::AllActivity, RegisterCall::Events}));
}

void EntityRecordsTest::eventKinds_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<EventKind>("kind");
    QTest::newRow("registration") << "11100" << EventKind::Registration;
    QTest::newRow("seat") << "21600" << EventKind::SeatChange;
    // 21600 and 21601 must both give a seat change, so matching a single code is not enough.
    QTest::newRow("seat, other kind") << "21601" << EventKind::SeatChange;
    QTest::newRow("head") << "21700" << EventKind::HeadAppointment;
    // The code is compared without the blanks around it.
    QTest::newRow("blanks around") << " 21700 " << EventKind::HeadAppointment;
    // A code outside the known groups falls to Other, and so does an empty one; neither is an
    // error.
    QTest::newRow("rename") << "20200" << EventKind::Other;
    QTest::newRow("empty") << "" << EventKind::Other;
}

void EntityRecordsTest::eventKinds()
{
    QFETCH(QString, code);
    QFETCH(EventKind, kind);
    QCOMPARE(EntityRecords::eventKindOf(code), kind);
}

void EntityRecordsTest::card_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("card");

    // The state object holds a number under its own name, nsi00219, beside nksost; the code must
    // come from nksost, giving 1 and not 40001. The two bodies differ on purpose: nsi00212CRT is
    // the registering one and nsi00212 the current one.
    const QByteArray full = R"({"ngrn":190000011,"dfrom":"2009-01-19T22:00:00.000+00:00","dto":null,"cact":"+",)"
                            R"("nsi00211":{"nkvob":1,"vnvobp":"Юридическое лицо"},)"
                            R"("nsi00219":{"nksost":1,"vnsostk":"Действующий","nsi00219":40001},)"
                            R"("nsi00212":{"nkuz":2,"vnuzp":"Мингорисполком"},)"
                            R"("nsi00212CRT":{"nkuz":3,"vnuzp":"Администрация района"},)"
                            R"("nsi00208":{"nkscrt":1,"vnscrtp":"Вновь созданное"},"vnrcrt":"№ 5"})";
    // The start stamp is 22:00 UTC on 19 January 2009, which is midnight of the 20th in Minsk. The
    // null end stays empty, and with no liquidation members the last string has no "(liquidation)"
    // mark.
    const QStringList fullCard = {"found",
                                  "190000011",
                                  "legal entity",
                                  "Юридическое лицо",
                                  "20.01.2009–",
                                  "1 Действующий действует",
                                  "Администрация района / Мингорисполком",
                                  "Вновь созданное / № 5",
                                  " /  / "};
    QTest::newRow("object") << full << 200 << fullCard;
    // The closed row comes first with state 9 and an end in 2012. Taking the first row instead of
    // the one marked "+" would bring both into the card.
    QTest::newRow("array, current row last")
        << R"([{"ngrn":190000011,"cact":"-","dto":"2012-01-01T21:00:00.000+00:00",)"
           R"("nsi00219":{"nksost":9}},)"
               + full + "]"
        << 200 << fullCard;
    QTest::newRow("repeated card") << "[" + full + "," + full + "]" << 200 << fullCard;
    // A number alone is enough for a found card. The legal form then comes from the reader in
    // lower case, "юридическое лицо", unlike the register's own capitalised text in the full card,
    // which shows where each came from.
    QTest::newRow("missing members")
        << QByteArray(R"({"ngrn":190000011})") << 200
        << QStringList{"found", "190000011", "legal entity", "юридическое лицо", "–", "  статус не определён",
                       " / ",   " / ",       " /  / "};
    // The kind code 2 makes the trader, and the state code is read from a string "4" as well as
    // from a number. The body has no state text, so "Процедура банкротства" is derived from the
    // code. A way of creation without text falls back to its code, here "3".
    QTest::newRow("sole trader, state text from its code")
        << QByteArray(R"([{"ngrn":790000012,"cact":"+","dfrom":"2024-03-25T21:00:00.000+00:00",)"
                      R"("nsi00211":{"nkvob":2},"nsi00219":{"nksost":"4"},"nsi00208":{"nkscrt":3}}])")
        << 200 << QStringList{"found",       "790000012",
                              "sole trader", "индивидуальный предприниматель",
                              "26.03.2024–", "4 Процедура банкротства ликвидация / банкротство",
                              " / ",         "3 / ",
                              " /  / "};
    // The way of creation is named by vnscrt here and by vnscrtp in the full card; either is
    // accepted. The liquidating body has a name but no code and must not leak into the registering
    // or current body, which stay empty.
    QTest::newRow("in liquidation, texts of other names")
        << QByteArray(R"({"ngrn":190000011,"cact":"+","nsi00219":{"nksost":3,"vnsostk":"В процессе ликвидации"},)"
                      R"("nsi00208":{"nkscrt":2,"vnscrt":"Реорганизация"},)"
                      R"("nsi00228":{"nkslkv":1,"vnslkvp":"По решению собственника"},"vnrlkv":"№ 17",)"
                      R"("nsi00212LKV":{"vnuzp":"Мингорисполком"}})")
        << 200
        << QStringList{"found",
                       "190000011",
                       "legal entity",
                       "юридическое лицо",
                       "–",
                       "3 В процессе ликвидации ликвидация / банкротство",
                       " / ",
                       "Реорганизация / ",
                       "По решению собственника / № 17 / Мингорисполком (liquidation)"};
    // The row is still marked "+" although it has an end, so the exclusion is seen from the end
    // date and the state code 2. The end at 21:00 UTC on 9 January becomes 10 January 2022, and no
    // liquidation is claimed without its members.
    QTest::newRow("excluded") << QByteArray(R"({"ngrn":190000011,"cact":"+","dto":"2022-01-09T21:00:00.000+00:00",)"
                                            R"("nsi00219":{"nksost":2}})")
                              << 200 << QStringList{"found",        "190000011",
                                                    "legal entity", "юридическое лицо",
                                                    "–10.01.2022",  "2 Исключен из ЕГР прекратил существование",
                                                    " / ",          " / ",
                                                    " /  / "};
    // Differs from a card with only a number in three places: it is not found, has no number and
    // gets no fallback legal form. A reader that filled in the legal form for an absent entity
    // would fail here.
    const QStringList none = {"not found", "",    "legal entity", "", "–", "  статус не определён",
                              " / ",       " / ", " /  / "};
    // A 204 with no body and a 200 with a JSON null must both end as the same empty card.
    QTest::newRow("204") << QByteArray() << 204 << none;
    QTest::newRow("null") << QByteArray("null") << 200 << none;
}

void EntityRecordsTest::card()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QStringList, card);
    QCOMPARE(describe(EntityRecords::card(answerOf(RegisterCall::BaseInfo, body, status))), card);
}

void EntityRecordsTest::names_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("names");

    // The three rows follow one another without a gap: the first ends on 3 June 2013 and the
    // second starts on the 4th, the second ends on 21 October 2019 and the third starts on the
    // 22nd. Reading the stamps as plain UTC dates would put each of these a day early.
    const QByteArray first =
        R"({"vnaim":"ООО Первое","vn":"Первое","cact":"-","dfrom":"2009-01-19T22:00:00.000+00:00",)"
        R"("dto":"2013-06-02T21:00:00.000+00:00"})";
    const QByteArray second = R"({"vnaim":"ООО Второе","cact":"-","dfrom":"2013-06-03T21:00:00.000+00:00",)"
                              R"("dto":"2019-10-20T21:00:00.000+00:00"})";
    const QByteArray now = R"({"vnaim":"ООО Третье","vn":"Третье","vfn":"Третье","vnaimb":"ТАА Трэцяе",)"
                           R"("cact":"+","dfrom":"2019-10-21T21:00:00.000+00:00","dto":null})";
    const QString nowLine = "ООО Третье | Третье | Третье | ТАА Трэцяе | 22.10.2019– *";
    const QString secondLine = "ООО Второе |  |  |  | 04.06.2013–21.10.2019";
    const QString firstLine = "ООО Первое | Первое |  |  | 20.01.2009–03.06.2013";

    // The body has the order first, now, second, which is neither the expected order nor its
    // reverse, so the reader has to sort.
    QTest::newRow("array, current row first, then newest first")
        << "[" + first + "," + now + "," + second + "]" << QStringList{nowLine, secondLine, firstLine};
    QTest::newRow("object") << now << QStringList{nowLine};
    // The copies are not adjacent, so comparing each row with its neighbour before sorting would
    // not remove them.
    QTest::newRow("repeated rows once") << "[" + now + "," + first + "," + now + "," + first + "]"
                                        << QStringList{nowLine, firstLine};
    // Several rows may be in force at once. They all come before the closed ones and are ordered
    // among themselves by start, 1 January 2020 before 22 October 2019.
    QTest::newRow("two rows in force") << "[" + second + "," + now
                                              + R"(,{"vnaim":"ООО Ещё","cact":"+","dfrom":"2020-01-01"}])"
                                       << QStringList{"ООО Ещё |  |  |  | 01.01.2020– *", nowLine, secondLine};
    // Without cact the end decides: a row with dto is closed, a row without it is current. Being
    // current also puts the undated "Б" above the dated "А".
    QTest::newRow("no marks: the row without an end is current")
        << QByteArray(R"([{"vnaim":"А","dto":"2010-05-01"},{"vnaim":"Б"}])")
        << QStringList{"Б |  |  |  | – *", "А |  |  |  | –01.05.2010"};
    // vfio is used whole when present, otherwise the name is joined from vfam, vim and viotch,
    // with no stray blank when one is missing. The last row is marked "-" and has no end, so it is
    // closed in spite of its open period.
    QTest::newRow("sole trader: vfio, else its three names")
        << QByteArray(
               R"([{"vfio":"Лесовик Андрей Петрович","cact":"-","dfrom":"2011-02-09T22:00:00.000+00:00",)"
               R"("dto":"2015-05-03T21:00:00.000+00:00"},{"vfam":"Ковальчук","vim":"Андрей","viotch":)"
               R"("Петрович","cact":"+","dfrom":"2015-05-04T21:00:00.000+00:00"},{"vfam":"Без","vim":"Отчества",)"
               R"("cact":"-","dfrom":"2001-01-01"}])")
        << QStringList{"Ковальчук Андрей Петрович |  |  |  | 05.05.2015– *",
                       "Лесовик Андрей Петрович |  |  |  | 10.02.2011–04.05.2015",
                       "Без Отчества |  |  |  | 01.01.2001–"};
    // An empty object still yields a row, and with neither a mark nor an end it counts as current.
    // The row is not dropped as blank.
    QTest::newRow("missing members") << QByteArray(R"([{}])") << QStringList{" |  |  |  | – *"};
    // Both rows are closed by their mark, so only the start can order them, and a row without one
    // goes to the end.
    QTest::newRow("undated rows last") << QByteArray(R"([{"vnaim":"Б","cact":"-"},{"vnaim":"А","cact":"-",)"
                                                     R"("dfrom":"2001-01-01"}])")
                                       << QStringList{"А |  |  |  | 01.01.2001–", "Б |  |  |  | –"};
    QTest::newRow("nothing registered") << QByteArray("[]") << QStringList{};
}

void EntityRecordsTest::names()
{
    // The names table has no status column, so answerOf uses 200. The sole trader's rows are read
    // under AllJurNames too, since the reader goes by the members present in a row.
    QFETCH(QByteArray, body);
    QFETCH(QStringList, names);
    QCOMPARE(describe(EntityRecords::names(answerOf(RegisterCall::AllJurNames, body))), names);
}

void EntityRecordsTest::addresses_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("addresses");

    // The house and block arrive as bare numbers, "17" and "2"; the reader adds "д." and "корп.".
    // The kind of premises, "офис", comes from the body.
    const QByteArray minsk = R"({"nindex":"220089","nsi00201":{"vnstranp":"Беларусь"},"nsi00239":{"vntnpk":"г."},)"
                             R"("vnp":"Минск","nsi00226":{"vntulk":"ул."},"vulitsa":"Солнечная","vdom":"17",)"
                             R"("vkorp":"2","vpom":"301","nsi00234":{"vnvpom":"офис"},"vtels":"+375 17 300-00-01",)"
                             R"("vemail":"info@example.by","vsite":"www.example.by","vfax":"+375 17 300-00-03",)"
                             R"("cact":"+","dfrom":"2020-03-09T21:00:00.000+00:00","dto":null})";
    const QString minskLine = "220089, Беларусь, г. Минск, ул. Солнечная, д. 17, корп. 2, офис 301 | +375 17 300-00-01 "
                              "| info@example.by | www.example.by | +375 17 300-00-03 | 10.03.2020– *";
    // This seat has a region and a district but no block, premises or contacts. Absent parts must
    // leave no comma behind, while the empty contacts still show as places in the line.
    const QByteArray village = R"({"nindex":"223050","nsi00201":{"vnstranp":"Беларусь"},"vregion":"Минская обл.",)"
                               R"("vdistrict":"Минский р-н","nsi00239":{"vntnpk":"аг."},"vnp":"Озёрный",)"
                               R"("nsi00226":{"vntulk":"ул."},"vulitsa":"Полевая","vdom":"3","cact":"-",)"
                               R"("dfrom":"2012-03-14T21:00:00.000+00:00","dto":"2020-03-08T21:00:00.000+00:00"})";
    const QString villageLine = "223050, Беларусь, Минская обл., Минский р-н, аг. Озёрный, ул. Полевая, д. 3 "
                                "|  |  |  |  | 15.03.2012–09.03.2020";

    // The closed seat is first in the body and must come second in the result.
    QTest::newRow("array") << "[" + village + "," + minsk + "]" << QStringList{minskLine, villageLine};
    QTest::newRow("object") << minsk << QStringList{minskLine};
    QTest::newRow("repeated") << "[" + minsk + "," + minsk + "," + village + "]" << QStringList{minskLine, villageLine};
    // A kind already written in the name is not added again, so "г." with "г. Гомель" stays "г.
    // Гомель" and "д. 8" keeps a single "д.". Blanks around the street are trimmed, and premises
    // without a kind get "пом.".
    QTest::newRow("premises without a kind, kinds already in the names, blanks")
        << QByteArray(R"({"nsi00239":{"vntnpk":"г."},"vnp":"г. Гомель","nsi00226":{"vntulk":"ул."},)"
                      R"("vulitsa":"  Речная ","vdom":"д. 8","vpom":"4","cact":"+"})")
        << QStringList{"г. Гомель, ул. Речная, д. 8, пом. 4 |  |  |  |  | – *"};
    // The kind has to match as a whole word: "Городок" begins with the letters of "город" but
    // still gets it in front, while "улица Липовая" already has its kind and is left alone.
    QTest::newRow("kinds in words") << QByteArray(
        R"({"nsi00239":{"vntnpk":"город"},"vnp":"Городок","nsi00226":{"vntulk":"улица"},)"
        R"("vulitsa":"улица Липовая","vdom":"2"})")
                                    << QStringList{"город Городок, улица Липовая, д. 2 |  |  |  |  | – *"};
    // A kind with no name beside it is dropped, otherwise the text would read "г., ул., кв.". The
    // empty index must not leave a leading comma either.
    QTest::newRow("kinds without names") << QByteArray(
        R"({"nsi00239":{"vntnpk":"г."},"nsi00226":{"vntulk":"ул."},"nsi00234":{"vnvpom":"кв."},)"
        R"("nindex":"","vdom":"1"})") << QStringList{"д. 1 |  |  |  |  | – *"};
    // A contact may be a string or an array; an array is joined with commas, and an empty one
    // gives an empty field.
    QTest::newRow("contacts as arrays") << QByteArray(
        R"({"vnp":"Брест","vtels":["+375 16 000-00-01","+375 29 000-00-02"],"vemail":[]})")
                                        << QStringList{"Брест | +375 16 000-00-01, +375 29 000-00-02 |  |  |  | – *"};
    QTest::newRow("missing members") << QByteArray("{}") << QStringList{" |  |  |  |  | – *"};
}

void EntityRecordsTest::addresses()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, addresses);
    QCOMPARE(describe(EntityRecords::addresses(answerOf(RegisterCall::AllAddress, body))), addresses);
}

void EntityRecordsTest::activities_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("activities");

    // The start at 21:00 UTC on 31 December 2015 belongs to 1 January 2016 in Minsk, so the shift
    // changes the year as well as the day.
    const QByteArray now = R"({"nsi00114":{"vkvdn":"49410","vnvdnp":"Грузовые перевозки"},"cact":"+",)"
                           R"("dfrom":"2015-12-31T21:00:00.000+00:00"})";
    // Rows of the older classifier keep the code and name in nsi00118 under other member names,
    // nkved and vnved, and must land in the same two fields.
    const QByteArray old = R"({"nsi00118":{"nkved":"60240","vnved":"Автомобильный транспорт"},"cact":"-",)"
                           R"("dfrom":"2009-01-19T22:00:00.000+00:00","dto":"2015-12-30T21:00:00.000+00:00"})";
    const QString nowLine = "49410 | Грузовые перевозки | 01.01.2016– *";
    const QString oldLine = "60240 | Автомобильный транспорт | 20.01.2009–31.12.2015";
    QTest::newRow("array, an old classifier's row") << "[" + old + "," + now + "]" << QStringList{nowLine, oldLine};
    QTest::newRow("object") << now << QStringList{nowLine};
    QTest::newRow("old classifier alone") << old << QStringList{oldLine};
    QTest::newRow("repeated") << "[" + now + "," + now + "]" << QStringList{nowLine};
    // The classifier is chosen once for the row, not field by field. nsi00114 has a code but no
    // name, and the name stays empty; borrowing "Старое" would pair a code of one classifier with
    // the text of the other.
    QTest::newRow("both classifiers: the present one alone")
        << QByteArray(R"({"nsi00114":{"vkvdn":"49410"},"nsi00118":{"nkved":"60240","vnved":"Старое"}})")
        << QStringList{"49410 |  | – *"};
    // An activity without a code or a name is kept as a row.
    QTest::newRow("missing members") << QByteArray(R"([{"cact":"+"}])") << QStringList{" |  | – *"};
}

void EntityRecordsTest::activities()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, activities);
    QCOMPARE(describe(EntityRecords::activities(answerOf(RegisterCall::AllActivity, body))), activities);
}

void EntityRecordsTest::events_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("events");

    // The body that made the entry is given in nsi00212r here, and in nsi00212d for the head's
    // appointment below; either one fills the same field.
    const QByteArray registration =
        R"({"ngr04004":5001,"nsi00223":{"nkop":11100,"vnop":"Государственная регистрация"},)"
        R"("dfrom":"2009-01-19T22:00:00.000+00:00","ddoc":"2009-01-19T22:00:00.000+00:00","vdocn":"0101",)"
        R"("nsi00212r":{"vnuzp":"Мингорисполком"}})";
    const QByteArray head = R"({"ngr04004":5002,"nsi00223":{"nkop":21700,"vnop":"Назначение руководителя"},)"
                            R"("dfrom":"2009-01-19T22:00:00.000+00:00","nsi00212d":{"vnuzp":"Администрация"}})";
    // Both bodies are present and nsi00212r wins, so the line shows "Мингорисполком". The basis
    // comes from nsi00213 and the note from vprim, though the body lists them in the other order.
    // The document date is passed on as given, even when it is later than the event.
    const QByteArray move = R"({"ngr04004":5003,"nsi00223":{"nkop":21601,"vnop":"Изменение места нахождения"},)"
                            R"("dfrom":"2020-03-09T21:00:00.000+00:00","ddoc":"2027-01-14T21:00:00.000+00:00",)"
                            R"("vprim":"Переезд","nsi00213":{"nkosn":1,"vnosn":"Решение собрания"},)"
                            R"("dsrok":"2020-04-09T21:00:00.000+00:00",)"
                            R"("nsi00212r":{"vnuzp":"Мингорисполком"},"nsi00212d":{"vnuzp":"Администрация"}})";
    // The line ends with a separator and a blank, because the deadline is the last field and is
    // empty here.
    const QString registrationLine =
        "5001 | 11100 | 0 | Государственная регистрация | 20.01.2009 | 20.01.2009 | 0101 | Мингорисполком |  |  | ";
    const QString headLine = "5002 | 21700 | 2 | Назначение руководителя | 20.01.2009 |  |  | Администрация |  |  | ";
    const QString moveLine = "5003 | 21601 | 1 | Изменение места нахождения | 10.03.2020 | 15.01.2027 |  | "
                             "Мингорисполком | Решение собрания | Переезд | 10.04.2020";
    // The registration and the appointment share 20 January 2009, so the ids settle their order:
    // 5002 stands above 5001.
    QTest::newRow("newest first, then the larger id")
        << "[" + registration + "," + move + "," + head + "]" << QStringList{moveLine, headLine, registrationLine};
    QTest::newRow("object") << move << QStringList{moveLine};
    QTest::newRow("repeated") << "[" + head + "," + head + "," + registration + "," + registration + "]"
                              << QStringList{headLine, registrationLine};
    // Ids have to be compared by size and not as text: character by character "1000" sorts below
    // "999", which would turn the two rows round.
    QTest::newRow("a longer id is larger")
        << QByteArray(R"([{"ngr04004":999,"dfrom":"2020-01-01"},{"ngr04004":1000,"dfrom":"2020-01-01"}])")
        << QStringList{"1000 |  | 3 |  | 01.01.2020 |  |  |  |  |  | ", "999 |  | 3 |  | 01.01.2020 |  |  |  |  |  | "};
    // An event without a date goes last even though it is first in the body. With no code its kind
    // is 3, the same as for an unknown code.
    QTest::newRow("undated last, missing members")
        << QByteArray(R"([{},{"ngr04004":1,"dfrom":"2001-01-01"}])")
        << QStringList{"1 |  | 3 |  | 01.01.2001 |  |  |  |  |  | ", " |  | 3 |  |  |  |  |  |  |  | "};
    // An empty body under status 200 gives an empty list and not a row of blanks.
    QTest::newRow("nothing registered") << QByteArray() << QStringList{};
}

void EntityRecordsTest::events()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, events);
    QCOMPARE(describe(EntityRecords::events(answerOf(RegisterCall::Events, body))), events);
}

void EntityRecordsTest::minskDays_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QDate>("day");
    // 21:00 UTC plus three hours is midnight of the 26th. With an offset of two hours it would be
    // 23:00 on the 25th, a day short.
    QTest::newRow("UTC+3 midnight") << "2024-03-25T21:00:00.000+00:00" << QDate(2024, 3, 26);
    // In the winters when Minsk kept UTC+2, midnight is stamped 22:00 UTC of the day before.
    QTest::newRow("older UTC+2 midnight") << "2003-02-12T22:00:00.000+00:00" << QDate(2003, 2, 13);
    // Summer time put the 2010 clock at UTC+3, so this stamp has the hour 21:00 although winter
    // stamps of those years have 22:00.
    QTest::newRow("summer time before 2011") << "2010-07-01T21:00:00.000+00:00" << QDate(2010, 7, 2);
    QTest::newRow("winter before the last change") << "2011-02-09T22:00:00.000+00:00" << QDate(2011, 2, 10);
    // With no time in the stamp there is nothing to shift, and the day stays the 5th.
    QTest::newRow("a date alone") << "2020-05-05" << QDate(2020, 5, 5);
    // Text that is no date gives an invalid QDate, which compares equal to the default one
    // expected here.
    QTest::newRow("no date") << "вчера" << QDate();
}

// Every date a reader gives goes through the Minsk day of its stamp.
void EntityRecordsTest::minskDays()
{
    QFETCH(QString, stamp);
    QFETCH(QDate, day);
    const QByteArray quoted = "\"" + stamp.toUtf8() + "\"";
    // One row carries every date member the readers look for, so the same body serves all five of
    // them and each takes what it knows. It is marked "-" and is the only row, and the card must
    // still be read from it.
    const QByteArray row = R"({"cact":"-","dfrom":)" + quoted + R"(,"dto":)" + quoted + R"(,"ddoc":)" + quoted
                           + R"(,"dsrok":)" + quoted + "}";
    const EntityCard card = EntityRecords::card(answerOf(RegisterCall::BaseInfo, row));
    QCOMPARE(card.registered, day);
    QCOMPARE(card.excluded, day);
    // Taking at(0) requires each reader to keep a row that has dates but no name, address or code;
    // a reader that dropped such rows would leave the list empty and the index out of range.
    const QList<QDate> froms = {EntityRecords::names(answerOf(RegisterCall::AllJurNames, row)).at(0).from,
                                EntityRecords::addresses(answerOf(RegisterCall::AllAddress, row)).at(0).from,
                                EntityRecords::activities(answerOf(RegisterCall::AllActivity, row)).at(0).from};
    QCOMPARE(froms, QList<QDate>(3, day));
    QCOMPARE(EntityRecords::names(answerOf(RegisterCall::AllJurNames, row)).at(0).to, day);
    const RegisterEvent event = EntityRecords::events(answerOf(RegisterCall::Events, row)).at(0);
    QCOMPARE(event.date, day);
    QCOMPARE(event.documentDate, day);
    QCOMPARE(event.deadline, day);
}

void EntityRecordsTest::answerNotHadReadsAsNothing()
{
    // The body is sound JSON with a current row, so the empty results below can come only from the
    // status.
    const QByteArray rows = R"([{"vnaim":"А","cact":"+"}])";
    for (const int status : {500, 503, 429}) {
        // One answer to the names call is given to all the readers. Each has to check that the
        // answer was had before it looks at the rows.
        const RegisterAnswer answer = answerOf(RegisterCall::AllJurNames, rows, status);
        QVERIFY(!answer.ok());
        QVERIFY(!EntityRecords::card(answer).found);
        QVERIFY(EntityRecords::names(answer).isEmpty());
        QVERIFY(EntityRecords::addresses(answer).isEmpty());
        QVERIFY(EntityRecords::activities(answer).isEmpty());
        QVERIFY(EntityRecords::events(answer).isEmpty());
    }
    // Here the status is 200 and the body cannot be parsed; that must read as no names too.
    QVERIFY(EntityRecords::names(answerOf(RegisterCall::AllJurNames, "no JSON")).isEmpty());
}

void EntityRecordsTest::fixtureAgreesWithTheReaders_data()
{
    using EntityAnswers::Kind;
    using EntityAnswers::Shape;
    // Each kind of entity is served in both shapes, since the readers must accept a lone object
    // where an array would have one row or more.
    QTest::addColumn<EntityAnswers::Options>("options");
    QTest::newRow("legal entity, arrays") << EntityAnswers::Options{Kind::LegalEntity, Shape::Arrays};
    QTest::newRow("legal entity, objects") << EntityAnswers::Options{Kind::LegalEntity, Shape::Objects};
    QTest::newRow("in liquidation, arrays") << EntityAnswers::Options{Kind::InLiquidation, Shape::Arrays};
    QTest::newRow("in liquidation, objects") << EntityAnswers::Options{Kind::InLiquidation, Shape::Objects};
    QTest::newRow("sole trader, arrays") << EntityAnswers::Options{Kind::SoleTrader, Shape::Arrays};
    QTest::newRow("sole trader, objects") << EntityAnswers::Options{Kind::SoleTrader, Shape::Objects};
}

// The window tests' entity, asked of a loopback server by the program's own client, reads as its facts.
void EntityRecordsTest::fixtureAgreesWithTheReaders()
{
    QFETCH(EntityAnswers::Options, options);
    // The answers are installed before the first request, and the addresses are built from this
    // server's settings, so both register clients ask it alone. It has to live until the last
    // fetch of the test.
    LoopbackServer server;
    EntityAnswers::install(server, options);
    const EntityAnswers::Facts facts = EntityAnswers::facts(options);
    const ServiceAddresses addresses(loopbackSettings(server));
    const auto fetch = [&](RegisterCall call) {
        RegisterAnswer answer = StateRegisterClient::fetch(addresses, call, facts.number);
        // QVERIFY2 leaves with a bare return, which a lambda returning an answer cannot contain,
        // hence the inner lambda returning nothing. A failure is recorded there, but the outer
        // lambda still hands its answer back and the comparisons go on.
        [&] { QVERIFY2(answer.ok(), qPrintable(answer.error)); }();
        return answer;
    };

    const EntityCard card = EntityRecords::card(fetch(RegisterCall::BaseInfo));
    QCOMPARE(card.number, facts.number);
    QCOMPARE(card.legalForm, facts.legalForm);
    QCOMPARE(card.soleTrader, options.kind == EntityAnswers::Kind::SoleTrader);
    QCOMPARE(card.registered, facts.registered);
    QCOMPARE(card.stateCode, facts.stateCode);
    QCOMPARE(card.stateText, facts.stateText);
    QCOMPARE(card.registeringBody, facts.registeringBody);
    QCOMPARE(card.currentBody, facts.currentBody);
    // The liquidation facts are compared for every kind of entity, so a card not in liquidation is
    // checked against its facts in the same way.
    QCOMPARE(card.liquidationDecision, facts.liquidationDecision);
    QCOMPARE(card.howLiquidated, facts.howLiquidated);
    QCOMPARE(card.liquidatingBody, facts.liquidatingBody);

    const bool trader = options.kind == EntityAnswers::Kind::SoleTrader;
    const RegisterAnswer nameAnswer = fetch(trader ? RegisterCall::AllIpFio : RegisterCall::AllJurNames);
    // The name call of the other kind must report nothing registered. It also passes the ok check
    // inside fetch, so having no such names counts as a proper answer and not as a failure.
    QCOMPARE(fetch(trader ? RegisterCall::AllJurNames : RegisterCall::AllIpFio).nothingRegistered, true);
    const QList<EntityName> names = EntityRecords::names(nameAnswer);
    QStringList fullNames;
    for (const EntityName& name : names)
        fullNames << name.full;
    // The full list is compared before at(0) is used. QCOMPARE returns from the test on a
    // mismatch, so the first row is read only once the list has agreed with the facts.
    QCOMPARE(fullNames, facts.fullNames);
    QCOMPARE(names.at(0).full, facts.fullName);
    QCOMPARE(names.at(0).shortName, facts.shortName);
    // The current name comes first, which makes row 0 the one to compare with the present full and
    // short names.
    QVERIFY(names.at(0).current);

    const QList<EntityAddress> seats = EntityRecords::addresses(fetch(RegisterCall::AllAddress));
    QStringList seatTexts;
    for (const EntityAddress& seat : seats)
        seatTexts << seat.text;
    QCOMPARE(seatTexts, facts.addresses);
    // Contacts are checked on the first seat alone, the place where a current row is sorted.
    QCOMPARE(seats.at(0).phones, facts.phones);
    QCOMPARE(seats.at(0).email, facts.email);
    QCOMPARE(seats.at(0).site, facts.site);
    QCOMPARE(seats.at(0).fax, facts.fax);

    // Codes and names are gathered in the same pass and compared with two lists in the same order,
    // so a name attached to the wrong code is noticed.
    QStringList codes;
    QStringList activityNames;
    for (const EntityActivity& activity : EntityRecords::activities(fetch(RegisterCall::AllActivity))) {
        codes << activity.code;
        activityNames << activity.name;
    }
    QCOMPARE(codes, facts.activityCodes);
    QCOMPARE(activityNames, facts.activityNames);

    const QList<RegisterEvent> events = EntityRecords::events(fetch(RegisterCall::Events));
    QStringList eventCodes;
    for (const RegisterEvent& event : events)
        eventCodes << event.code;
    QCOMPARE(eventCodes, facts.eventCodes);
    // Events come newest first, so the first one carries the date of the last event.
    QCOMPARE(events.at(0).date, facts.lastEventDate);

    // The short answer is read without an EntityRecords reader, by taking the number straight from
    // its current row.
    QCOMPARE(fetch(RegisterCall::ShortInfo).current()->text(QStringLiteral("ngrn")), facts.number);
    // The tax register is asked at the same set of addresses and for the same number, so the
    // fixture has to agree with itself across both services.
    const TaxAnswer tax = TaxRegisterClient::fetch(addresses, facts.number);
    QVERIFY(tax.ok());
    QCOMPARE(tax.record.number, facts.number);
    QCOMPARE(tax.record.statusCode, facts.taxStatusCode);
    QCOMPARE(tax.record.statusText, facts.taxStatusText);
    // A request for 190000011 must bring no tax record, which shows that the fixture looks at the
    // number asked for and does not give one answer to all.
    QVERIFY(!TaxRegisterClient::fetch(addresses, QStringLiteral("190000011")).record.found);
}

// The guiless main creates a QCoreApplication, which is enough for the loopback traffic and needs
// no display. The class is declared in a source file and not in a header, so its moc code has to
// be included after it.
QTEST_GUILESS_MAIN(EntityRecordsTest)
#include "tst_entityrecords.moc"
