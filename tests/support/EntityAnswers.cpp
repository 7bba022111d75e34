/*
 * Builds the answers of a state, a tax and a licence register for three invented entities and
 * serves them from a loopback server. Small builders return JSON rows, and marked() adds the dates
 * and the in-force mark by which currentRows() filters a history. rowsOf() picks the rows for a
 * call, registerBody() gives them the array or single-object form, and install() ties each result
 * to the path the program will ask for. The tax record is filled from facts() instead of the rows,
 * so a changed name, seat or registration day has to be changed in both places.
 */
#include "tests/support/EntityAnswers.h"

#include "tests/support/LoopbackSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace EntityAnswers
{
namespace
{
const QString LegalNumber = QStringLiteral("192500022");
const QString LiquidationNumber = QStringLiteral("192500035");
const QString TraderNumber = QStringLiteral("792500018");
const QString MinskCity = QStringLiteral("Минский городской исполнительный комитет");
const QString GomelCity = QStringLiteral("Гомельский городской исполнительный комитет");

// Must give a different number for each kind, since the tax route finds the kind by comparing the
// asked number with each result in turn.
QString numberOf(Kind kind)
{
    switch (kind) {
    case Kind::LegalEntity:
        return LegalNumber;
    case Kind::InLiquidation:
        return LiquidationNumber;
    case Kind::SoleTrader:
        return TraderNumber;
    }
    // Reached only by a value that has no case above; a new kind added without one would get the
    // legal entity's number.
    return LegalNumber;
}

// The register's marks of a row: in force, or ended on a day.
QJsonObject marked(QJsonObject row, const char* from, const char* to)
{
    // The times are midnights in Minsk written in UTC: 2009-01-19T22:00 is 20.01.2009 at UTC+2,
    // and 2013-06-02T21:00 is 03.06.2013 at UTC+3. Taking just the date part of the string gives
    // the day before. An end names the row's last day, so the next row starts one day later.
    row.insert(QStringLiteral("dfrom"), QString::fromLatin1(from));
    // Without an end the key is still written, as a JSON null. The same pointer picks the mark
    // below, so the end date and the mark cannot disagree.
    row.insert(QStringLiteral("dto"), to ? QJsonValue(QString::fromLatin1(to)) : QJsonValue(QJsonValue::Null));
    row.insert(QStringLiteral("cact"), to ? QStringLiteral("-") : QStringLiteral("+"));
    return row;
}

// The inner nsi00219 is the code plus 40000, so state 3 gives 40003 beside nksost 3. baseInfo()
// stores the whole object under a key of the same name.
QJsonObject state(int code, const QString& text)
{
    return {{"nksost", code}, {"vnsostk", text}, {"nsi00219", 40000 + code}};
}

QJsonObject body(const QString& name)
{
    return {{"nkuz", 17}, {"vnuzp", name}};
}

// One row that starts on the registration day. Its end is null for all three kinds, so an entity
// in liquidation is still in force here.
QJsonObject baseInfo(Kind kind)
{
    if (kind == Kind::SoleTrader) {
        // No vnvobp: the program names the kind itself.
        return marked({{"ngrn", TraderNumber.toLongLong()},
                       {"nsi00211", QJsonObject{{"nkvob", 2}}},
                       {"nsi00219", state(1, QStringLiteral("Действующий"))},
                       {"nsi00212", body(GomelCity)},
                       {"nsi00212CRT", body(GomelCity)},
                       {"nsi00208", QJsonObject{{"nkscrt", 1}, {"vnscrtp", QStringLiteral("Вновь созданный")}}},
                       {"vnrcrt", QStringLiteral("Решение № 112")}},
                      "2011-02-09T22:00:00.000+00:00", nullptr);
    }
    // Both legal kinds share this row apart from the number, which goes in as a JSON number and
    // not as a string.
    QJsonObject row{{"ngrn", numberOf(kind).toLongLong()},
                    {"nsi00211", QJsonObject{{"nkvob", 1}, {"vnvobp", QStringLiteral("Юридическое лицо")}}},
                    {"nsi00212", body(MinskCity)},
                    {"nsi00212CRT", body(MinskCity)},
                    {"nsi00208", QJsonObject{{"nkscrt", 1}, {"vnscrtp", QStringLiteral("Вновь созданное")}}},
                    {"vnrcrt", QStringLiteral("Решение № 0101")}};
    // Decision № 17 of 15.09.2025 has to agree with event 5009 in events(), the DLIKV date in
    // taxBody() and the hand-written facts.
    if (kind == Kind::InLiquidation) {
        row.insert(QStringLiteral("nsi00219"), state(3, QStringLiteral("В процессе ликвидации")));
        row.insert(QStringLiteral("nsi00228"),
                   QJsonObject{{"nkslkv", 1}, {"vnslkvp", QStringLiteral("По решению собственника имущества")}});
        row.insert(QStringLiteral("vnrlkv"), QStringLiteral("Решение № 17 от 15.09.2025"));
        row.insert(QStringLiteral("nsi00212LKV"), body(MinskCity));
    } else {
        row.insert(QStringLiteral("nsi00219"), state(1, QStringLiteral("Действующий")));
    }
    return marked(row, "2009-01-19T22:00:00.000+00:00", nullptr);
}

// Callers pass Cyrillic literals, so the bytes are read as UTF-8; fromLatin1(), which serves for
// the ASCII dates, would garble them.
QJsonObject jurName(const char* full, const char* shortName, const char* firm)
{
    return {{"vnaim", QString::fromUtf8(full)}, {"vn", QString::fromUtf8(shortName)}, {"vfn", QString::fromUtf8(firm)}};
}

// In the answer's order, which is not the order shown: the register keeps its own.
QJsonArray jurNames()
{
    // Built apart because the current name alone carries the Belarusian form, vnaimb.
    QJsonObject current = jurName("Общество с ограниченной ответственностью \"Родник Логистик Групп\"",
                                  "ООО \"Родник Логистик Групп\"", "Родник Логистик Групп");
    current.insert(QStringLiteral("vnaimb"),
                   QStringLiteral("Таварыства з абмежаванай адказнасцю \"Роднік Лагістык Груп\""));
    // The starts run 2009, 2019, 2013, so position says nothing about age. Exactly one row must
    // have no end: shortInfo() and registerBody() take the first current row without checking that
    // there is one.
    return {
        marked(jurName("Общество с ограниченной ответственностью \"Лесной Родник\"", "ООО \"Лесной Родник\"",
                       "Лесной Родник"),
               "2009-01-19T22:00:00.000+00:00", "2013-06-02T21:00:00.000+00:00"),
        marked(current, "2019-10-21T21:00:00.000+00:00", nullptr),
        marked(jurName("Общество с ограниченной ответственностью \"Родник-Транс\"", "ООО \"Родник-Транс\"",
                       "Родник-Транс"),
               "2013-06-03T21:00:00.000+00:00", "2019-10-20T21:00:00.000+00:00"),
    };
}

// The earlier name comes whole in vfio and the current one in three parts, so a reader has to
// handle both. The current name starts on 05.05.2015, the day of event 7102.
QJsonArray traderNames()
{
    return {
        marked({{"vfio", QStringLiteral("Лесовик Андрей Петрович")}}, "2011-02-09T22:00:00.000+00:00",
               "2015-05-03T21:00:00.000+00:00"),
        // No vfio: the program joins the three names.
        marked({{"vfam", QStringLiteral("Ковальчук")},
                {"vim", QStringLiteral("Андрей")},
                {"viotch", QStringLiteral("Петрович")}},
               "2015-05-04T21:00:00.000+00:00", nullptr),
    };
}

// Filled by position in legalSeats() and traderSeats(). All the fields have one type, so two
// swapped values still compile and land under the wrong keys. Region, district, building, premises
// and their kind, phones, email, site and fax may be null; seat() writes the others without a
// test.
struct Seat
{
    const char* postcode;
    const char* region;
    const char* district;
    const char* settlementKind;
    const char* settlement;
    const char* streetKind;
    const char* street;
    const char* house;
    const char* building;
    const char* premisesKind;
    const char* premises;
    const char* phones;
    const char* email;
    const char* site;
    const char* fax;
};

QJsonObject seat(const Seat& seat)
{
    const auto text = [](const char* value) { return QString::fromUtf8(value); };
    QJsonObject row{{"nindex", text(seat.postcode)},
                    {"nsi00201", QJsonObject{{"vnstranp", QStringLiteral("Беларусь")}}},
                    {"nsi00239", QJsonObject{{"vntnpk", text(seat.settlementKind)}}},
                    {"vnp", text(seat.settlement)},
                    {"nsi00226", QJsonObject{{"vntulk", text(seat.streetKind)}}},
                    {"vulitsa", text(seat.street)},
                    {"vdom", text(seat.house)}};
    // These keys are written only when there is a value, so a missing e-mail is an absent key, not
    // an empty string or a null. The seat in ул. Луговая has vtels but no vemail, vsite or vfax.
    const std::pair<const char*, const char*> optional[] = {
        {"vregion", seat.region}, {"vdistrict", seat.district}, {"vkorp", seat.building}, {"vpom", seat.premises},
        {"vtels", seat.phones},   {"vemail", seat.email},       {"vsite", seat.site},     {"vfax", seat.fax}};
    for (const auto& [name, value] : optional) {
        if (value)
            row.insert(QLatin1String(name), text(value));
    }
    // Tested apart from the number, which may come without a kind: the seat in ул. Ясеневая has
    // vpom 12 and no nsi00234, and the facts expect "пом. 12" for it.
    if (seat.premisesKind)
        row.insert(QStringLiteral("nsi00234"), QJsonObject{{"vnvpom", text(seat.premisesKind)}});
    return row;
}

// The current seat is the middle row. The periods follow without a gap: to 14.03.2012, from
// 15.03.2012 to 09.03.2020, and from 10.03.2020 on. The two later starts are the days of events
// 5003 and 5006.
QJsonArray legalSeats()
{
    return {
        marked(seat({"220030", nullptr, nullptr, "г.", "Минск", "ул.", "Ясеневая", "5", nullptr, nullptr, "12",
                     "+375 17 200-00-11", "rodnik@example.by", nullptr, nullptr}),
               "2009-01-19T22:00:00.000+00:00", "2012-03-13T21:00:00.000+00:00"),
        marked(seat({"220089", nullptr, nullptr, "г.", "Минск", "ул.", "Солнечная", "17", "2", "офис", "301",
                     "+375 17 300-00-01, +375 29 300-00-02", "info@rodnik-logistic.example.by",
                     "www.rodnik-logistic.example.by", "+375 17 300-00-03"}),
               "2020-03-09T21:00:00.000+00:00", nullptr),
        marked(seat({"223050", "Минская обл.", "Минский р-н", "аг.", "Озёрный", "ул.", "Полевая", "3", "1", nullptr,
                     nullptr, "+375 17 500-00-22", "office@rodnik-trans.example.by", "rodnik-trans.example.by",
                     "+375 17 500-00-23"}),
               "2012-03-14T21:00:00.000+00:00", "2020-03-08T21:00:00.000+00:00"),
    };
}

// The earlier seat ends on 01.09.2018 and the current one starts on 02.09.2018, the day of event
// 7103.
QJsonArray traderSeats()
{
    return {
        marked(seat({"246050", nullptr, nullptr, "г.", "Гомель", "ул.", "Луговая", "21", nullptr, nullptr, nullptr,
                     "+375 29 600-00-40", nullptr, nullptr, nullptr}),
               "2011-02-09T22:00:00.000+00:00", "2018-08-31T21:00:00.000+00:00"),
        marked(seat({"246029", nullptr, nullptr, "г.", "Гомель", "ул.", "Речная", "8", nullptr, "кв.", "4",
                     "+375 29 600-00-44", "kovalchuk@example.by", nullptr, nullptr}),
               "2018-09-01T21:00:00.000+00:00", nullptr),
    };
}

QJsonArray activities(Kind kind)
{
    if (kind == Kind::SoleTrader) {
        return {marked({{"nsi00114", QJsonObject{{"vkvdn", QStringLiteral("47190")},
                                                 {"vnvdnp", QStringLiteral("Прочая розничная торговля")}}}},
                       "2011-02-09T22:00:00.000+00:00", nullptr)};
    }
    // The two classifiers use different keys: code and name are nkved and vnved under nsi00118,
    // but vkvdn and vnvdnp under nsi00114. The first row ends on 31.12.2015 and the second starts
    // on 01.01.2016.
    return {
        // A row of the classifier in force before 2016.
        marked(
            {{"nsi00118", QJsonObject{{"nkved", QStringLiteral("60240")},
                                      {"vnved", QStringLiteral("Деятельность грузового автомобильного транспорта")}}}},
            "2009-01-19T22:00:00.000+00:00", "2015-12-30T21:00:00.000+00:00"),
        marked(
            {{"nsi00114", QJsonObject{{"vkvdn", QStringLiteral("49410")},
                                      {"vnvdnp", QStringLiteral("Деятельность автомобильного грузового транспорта")}}}},
            "2015-12-31T21:00:00.000+00:00", nullptr),
    };
}

// The date fills both dfrom and ddoc, so a document with another date has to overwrite ddoc
// afterwards. There is no cact, so currentRows() would drop every event; the single-object form
// uses newestEvent() instead.
QJsonObject event(int id, int code, const char* name, const char* date, const char* number)
{
    return {{"ngr04004", id},
            {"nsi00223", QJsonObject{{"nkop", code}, {"vnop", QString::fromUtf8(name)}}},
            {"dfrom", QString::fromLatin1(date)},
            {"dto", QJsonValue::Null},
            {"ddoc", QString::fromLatin1(date)},
            {"vdocn", QString::fromLatin1(number)},
            {"nsi00212r", body(MinskCity)}};
}

// Oldest first, as the register gives them.
QJsonArray events(Kind kind)
{
    if (kind == Kind::SoleTrader) {
        return {event(7101, 11100, "Государственная регистрация", "2011-02-09T22:00:00.000+00:00", "112"),
                event(7102, 22000, "Изменение фамилии", "2015-05-04T21:00:00.000+00:00", "514"),
                event(7103, 21601, "Изменение места жительства", "2018-09-01T21:00:00.000+00:00", "877")};
    }
    // The insert below replaces the ddoc set by event(), while dfrom stays at 10.04.2024. The
    // document date becomes 15.01.2027, so sorting the liquidation journal by ddoc would wrongly
    // put this event above 5009.
    QJsonObject charter = event(5008, 30300, "Изменение устава", "2024-04-09T21:00:00.000+00:00", "2024/118");
    charter.insert(QStringLiteral("ddoc"), QStringLiteral("2027-01-14T21:00:00.000+00:00")); // the register's own
    charter.insert(QStringLiteral("vprim"), QStringLiteral("Новая редакция устава"));
    // Two days hold two events each: 5001 and 5002 on 20.01.2009, 5006 and 5007 on 10.03.2020.
    // Within such a day only the id and the position give the order.
    QJsonArray all = {
        event(5001, 11100, "Государственная регистрация", "2009-01-19T22:00:00.000+00:00", "0101"),
        event(5002, 21700, "Назначение руководителя", "2009-01-19T22:00:00.000+00:00", "0102"),
        event(5003, 21600, "Изменение места нахождения", "2012-03-14T21:00:00.000+00:00", "0307"),
        event(5004, 20200, "Изменение наименования", "2013-06-03T21:00:00.000+00:00", "0611"),
        event(5005, 20200, "Изменение наименования", "2019-10-21T21:00:00.000+00:00", "1029"),
        event(5006, 21601, "Изменение места нахождения", "2020-03-09T21:00:00.000+00:00", "0314"),
        event(5007, 21700, "Назначение руководителя", "2020-03-09T21:00:00.000+00:00", "0315"),
        charter,
    };
    if (kind == Kind::InLiquidation) {
        // Starts on 15.09.2025, later than the eight events above, so appending it keeps the
        // journal in order. Its dsrok is 15.03.2026, six months on.
        QJsonObject decision =
            event(5009, 31100, "Принятие решения о ликвидации", "2025-09-14T21:00:00.000+00:00", "17");
        decision.insert(QStringLiteral("dsrok"), QStringLiteral("2026-03-14T21:00:00.000+00:00"));
        decision.insert(QStringLiteral("nsi00213"),
                        QJsonObject{{"nkosn", 1}, {"vnosn", QStringLiteral("Решение собственника имущества")}});
        all.append(decision);
    }
    return all;
}

// Keeps the rows marked "+" in their order. A row without cact counts as not current, and the
// result may be empty, so a caller that takes first() must know there is a match.
QJsonArray currentRows(const QJsonArray& rows)
{
    QJsonArray current;
    for (const auto& row : rows) {
        if (row[QStringLiteral("cact")] == QStringLiteral("+"))
            current.append(row);
    }
    return current;
}

// The short card: the current name and state, without the marks of a history row.
QJsonObject shortInfo(Kind kind)
{
    const QJsonObject base = baseInfo(kind);
    QJsonObject row = currentRows(kind == Kind::SoleTrader ? traderNames() : jurNames()).first().toObject();
    // These replace the name row's own values. For the legal entity dfrom turns from 22.10.2019,
    // the start of the current name, into 20.01.2009, the registration day.
    for (const char* name : {"ngrn", "dfrom", "dto", "nsi00219"})
        row.insert(QLatin1String(name), base.value(QLatin1String(name)));
    row.remove(QStringLiteral("cact"));
    // The trader's current name row has just the three parts, so the joined name is added here and
    // the parts stay beside it.
    if (kind == Kind::SoleTrader)
        row.insert(QStringLiteral("vfio"), QStringLiteral("Ковальчук Андрей Петрович"));
    return row;
}

// The rows of a call; none where the register has nothing.
QJsonArray rowsOf(RegisterCall call, Kind kind)
{
    const bool trader = kind == Kind::SoleTrader;
    // A current call filters the same list that its history call returns whole, so the two cannot
    // disagree. An empty array for the other kind's names ends as a 204 in install().
    switch (call) {
    case RegisterCall::ShortInfo:
        return {shortInfo(kind)};
    case RegisterCall::BaseInfo:
        return {baseInfo(kind)};
    case RegisterCall::JurNames:
        return trader ? QJsonArray() : currentRows(jurNames());
    case RegisterCall::AllJurNames:
        return trader ? QJsonArray() : jurNames();
    case RegisterCall::IpFio:
        return trader ? currentRows(traderNames()) : QJsonArray();
    case RegisterCall::AllIpFio:
        return trader ? traderNames() : QJsonArray();
    case RegisterCall::Address:
        return currentRows(trader ? traderSeats() : legalSeats());
    case RegisterCall::AllAddress:
        return trader ? traderSeats() : legalSeats();
    case RegisterCall::Activity:
        return currentRows(activities(kind));
    case RegisterCall::AllActivity:
        return activities(kind);
    case RegisterCall::Events:
        return events(kind);
    }
    return {};
}

// Keeps the event with the greatest dfrom. Comparing strings is enough because the dates share one
// width and one UTC offset. An empty journal gives an empty object.
QJsonObject newestEvent(const QJsonArray& events)
{
    QJsonObject newest;
    for (const auto& event : events) {
        const auto date = [](const QJsonValue& value) { return value[QStringLiteral("dfrom")].toString(); };
        // On equal days the later row wins, so of 5006 and 5007, both on 10.03.2020, the larger id
        // would stay.
        if (newest.isEmpty() || date(event) >= date(newest))
            newest = event.toObject();
    }
    return newest;
}

// Both values go through one arg() call, so a percent mark in the value is not taken for a
// placeholder. Escaping keeps quotes, ampersands and angle brackets in a name from breaking the
// XML.
QString element(const char* name, const QString& value)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value.toHtmlEscaped());
}
} // namespace

QByteArray registerBody(RegisterCall call, const Options& options)
{
    QJsonArray rows = rowsOf(call, options.kind);
    // The empty body is install()'s sign to answer 204, and the test must come before the calls of
    // first() below.
    if (rows.isEmpty())
        return QByteArray();
    if (options.shape == Shape::Objects) {
        // The single-row case is needed: the short card has no cact, so currentRows() would return
        // nothing for it. Events lack the mark too and are chosen by date.
        const QJsonObject one = call == RegisterCall::Events ? newestEvent(rows)
                                : rows.size() == 1           ? rows.first().toObject()
                                                             : currentRows(rows).first().toObject();
        return QJsonDocument(one).toJson(QJsonDocument::Compact);
    }
    // Three legal names become four rows and two trader names become three, so a reader has to
    // drop the repeat to match facts().
    if (call == RegisterCall::AllJurNames || call == RegisterCall::AllIpFio)
        rows.append(currentRows(rows).first());
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

QByteArray taxBody(Kind kind)
{
    const Facts entity = facts({kind, Shape::Arrays});
    const bool liquidation = kind == Kind::InLiquidation;
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROWSET><ROW>");
    xml += element("VUNP", entity.number);
    xml +=
        element("VNAIMP", kind == Kind::SoleTrader ? QStringLiteral("Индивидуальный предприниматель ") + entity.fullName
                                                   : entity.fullNames.first());
    xml += element("VNAIMK", kind == Kind::SoleTrader ? QStringLiteral("ИП Ковальчук А.П.") : entity.shortName);
    // Drops postcode and country: "220089, Беларусь, г. Минск, ул. Солнечная" and so on starts at
    // "г. Минск". This depends on the order and the ", " separators of the address in the facts.
    xml += element("VPADRES", entity.addresses.first().section(QStringLiteral(", "), 2));
    xml += element("DREG", entity.registered.toString(QStringLiteral("dd.MM.yyyy")));
    xml += element("NMNS", kind == Kind::SoleTrader ? QStringLiteral("302") : QStringLiteral("107"));
    xml += element("VMNS", kind == Kind::SoleTrader ? QStringLiteral("Инспекция МНС по Центральному району г.Гомеля")
                                                    : QStringLiteral("Инспекция МНС по Советскому району г.Минска"));
    xml += element("CKODSOST", entity.taxStatusCode);
    xml += element("VKODS", entity.taxStatusText);
    // Outside liquidation both elements are still written, but empty.
    xml += element("DLIKV", liquidation ? QStringLiteral("15.09.2025") : QString());
    xml += element("VLIKV", liquidation ? QStringLiteral("Решение собственника имущества о ликвидации") : QString());
    xml += QStringLiteral("</ROW></ROWSET>");
    return xml.toUtf8();
}

QByteArray licenceBody(Kind kind)
{
    // The items mix types that a reader must accept: id and unp as number or string, dates as
    // milliseconds or ISO text. Item 7002 has no status or dates. Item 7003 belongs to 192500099,
    // so a reader that does not compare unp finds three licences instead of two.
    if (kind != Kind::LegalEntity)
        return R"({"items": [], "total": 0})";
    // 15.03.2019 00:00 in Minsk is 1552597200000 ms since 1970 UTC.
    return R"({"items": [
        {"id": 7001, "generatedNumber": "02040/0512345", "status": "Действующая",
         "issueDate": 1552597200000, "startDate": 1552597200000, "endDate": "2029-03-13T21:00:00.000+00:00",
         "reActivityType": {"id": 11, "code": "11", "name": "Медицинская деятельность"},
         "licenseHolder": {"unp": "192500022", "name": "ООО \"Родник Логистик Групп\""}},
        {"id": "7002", "generatedNumber": "39200/0098765",
         "reActivityType": {"id": 24, "code": "24", "name": "Перевозки"},
         "licenseHolder": {"unp": 192500022, "name": "ООО \"Родник Логистик Групп\""}},
        {"id": 7003, "generatedNumber": "50000/0000001",
         "reActivityType": {"id": 5, "code": "5", "name": "Охранная деятельность"},
         "licenseHolder": {"unp": "192500099", "name": "Другое лицо"}}
    ], "total": 3})";
}

void install(LoopbackServer& server, const Options& options)
{
    const ServiceAddresses addresses(loopbackSettings(server));
    const QString number = numberOf(options.kind);
    // Walks the calls by number, so a call declared outside the range from ShortInfo to Events
    // gets no route.
    for (int i = int(RegisterCall::ShortInfo); i <= int(RegisterCall::Events); ++i) {
        const auto call = RegisterCall(i);
        // Routes are paths, so the base URL is cut from the full address by its length. This works
        // only while the address begins with exactly baseUrl().
        const QByteArray path = addresses.registerCall(call, number).mid(server.baseUrl().size()).toUtf8();
        // Built once, so these answers keep the kind and shape given to this install, while the
        // two routes below choose by number on each request.
        const QByteArray answer = registerBody(call, options);
        server.on(path, answer.isEmpty() ? LoopbackServer::status(204, "No Content")
                                         : LoopbackServer::text(answer, "application/json;charset=UTF-8"));
    }
    // The tax register answers for every entity of the fixture, so that installs of several kinds on one
    // server each keep theirs.
    server.on("/grp/getData", [](const RecordedRequest& request) {
        // A request without unp gives an empty string, which matches no kind and ends in the 400.
        const QString asked = QUrlQuery(QString::fromUtf8(request.query())).queryItemValue(QStringLiteral("unp"));
        for (const Kind kind : {Kind::LegalEntity, Kind::InLiquidation, Kind::SoleTrader}) {
            if (asked == numberOf(kind))
                return LoopbackServer::text(taxBody(kind), "text/xml; charset=UTF-8");
        }
        return LoopbackServer::status(400, "Bad Request");
    });
    server.on("/api/licenses/getAllPaged", [](const RecordedRequest& request) {
        const QString asked = QUrlQuery(QString::fromUtf8(request.query())).queryItemValue(QStringLiteral("unp"));
        // Any number but the legal entity's takes a kind without licences, so an unknown one gets
        // an empty list and not a 400 as above.
        const Kind kind = asked == numberOf(Kind::LegalEntity) ? Kind::LegalEntity : Kind::SoleTrader;
        return LoopbackServer::text(licenceBody(kind), "application/json;charset=UTF-8");
    });
}
} // namespace EntityAnswers
