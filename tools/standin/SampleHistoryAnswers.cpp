/*
 * Turns an entity's history into the JSON that the state register gives for each call by number.
 * answer() builds the history, has one function make the rows for the call, and passes them to
 * shaped(), which decides between list, bare object and empty answer. Rows with a period get their
 * dates and mark from marked(); base info and events write their own. The ordered JSON type keeps
 * members in the order they are added.
 */
#include "tools/standin/SampleHistories.h"

#include <nlohmann/json.hpp>

// The histories in the state register's own shapes: rows with cact and dto, dictionaries as nested
// objects, numbers as numbers, and a row of one as an object for the entities that answer so.
namespace SampleHistories
{
namespace
{
using Json = nlohmann::ordered_json;

// The JSON library expects its strings in UTF-8, which is what toStdString() gives.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

// A missing day stays in the row as null, unlike the texts, which putText() leaves out altogether.
Json stampOrNull(const QString& day)
{
    return day.isEmpty() ? Json(nullptr) : Json(utf8(stamp(day)));
}

// The register's marks of a history row.
Json marked(Json row, const QString& from, const QString& to)
{
    // The mark follows from the end day alone: without one the row is in force and gets "+",
    // otherwise "-". shaped() later looks for this "+".
    row["dfrom"] = stampOrNull(from);
    row["dto"] = stampOrNull(to);
    row["cact"] = to.isEmpty() ? "+" : "-";
    return row;
}

Json body(const QString& name)
{
    // An invented number from 100 to 899, worked out from the name so that one body has the same
    // number in each part of an answer. The remainder is taken before the cast, which keeps it
    // from turning negative. Two names may share a number, and it shouldn't be stored, as Qt
    // doesn't promise the same hash in other versions.
    return {{"nkuz", 100 + static_cast<int>(qHash(name) % 800)}, {"vnuzp", utf8(name)}};
}

// Members with no value are left out, as the register leaves them.
void putText(Json& row, const char* member, const QString& text)
{
    if (!text.isEmpty())
        row[member] = utf8(text);
}

Json baseInfo(const SampleRegisters::Entity& entity, const History& history)
{
    // The registration dates are already long stamps and go out as they are, so neither stamp()
    // nor marked() is used; "+" stands here even when an end date is given. The decision number is
    // made of the last three digits: 191000015 gives "Решение № 015".
    Json row = {
        {"ngrn", entity.number.toLongLong()},
        {"nsi00211", {{"nkvob", 1}, {"vnvobp", "Юридическое лицо"}}},
        {"nsi00219",
         {{"vnsostk", utf8(entity.statusText)},
          {"nsi00219", 33510 + entity.statusCode},
          {"nksost", entity.statusCode}}},
        {"nsi00212", body(history.body)},
        {"nsi00212CRT", body(history.body)},
        {"nsi00208", {{"nkscrt", 1}, {"vnscrtp", "Вновь созданное"}}},
        {"vnrcrt", utf8(QStringLiteral("Решение № %1").arg(entity.number.right(3)))},
        {"dfrom", utf8(entity.registeredSince)},
        {"dto", entity.registeredUntil.isEmpty() ? Json(nullptr) : Json(utf8(entity.registeredUntil))},
        {"cact", "+"},
    };
    // The decision text switches on all three liquidation members; the entity's status isn't
    // asked. A history that sets howLiquidated alone shows nothing of it.
    if (!history.liquidationDecision.isEmpty()) {
        row["nsi00228"] = {{"nkslkv", 1}, {"vnslkvp", utf8(history.howLiquidated)}};
        row["vnrlkv"] = utf8(history.liquidationDecision);
        row["nsi00212LKV"] = body(history.body);
    }
    return row;
}

Json names(const History& history, bool currentOnly)
{
    Json rows = Json::array();
    for (const Name& name : history.names) {
        // An empty end day means the name is in force, the same test as in seats() and
        // activities().
        if (currentOnly && !name.to.isEmpty())
            continue;
        Json row = {{"vnaim", utf8(name.full)}};
        putText(row, "vn", name.shortName);
        putText(row, "vfn", name.shortName);
        rows.push_back(marked(row, name.from, name.to));
    }
    return rows;
}

Json seats(const History& history, bool currentOnly)
{
    Json rows = Json::array();
    for (const Seat& seat : history.seats) {
        if (currentOnly && !seat.to.isEmpty())
            continue;
        // The doubled braces matter: a list of pairs that start with a string becomes an object,
        // while a single pair in single braces would become an array of two strings.
        Json row = {{"nindex", utf8(seat.postcode)},
                    {"nsi00201", {{"nkstran", 112}, {"vnstranp", "Беларусь"}}},
                    {"nsi00239", {{"vntnpk", utf8(seat.settlementKind)}}},
                    {"vnp", utf8(seat.settlement)},
                    {"nsi00226", {{"vntulk", utf8(seat.streetKind)}}},
                    {"vulitsa", utf8(seat.street)},
                    {"vdom", utf8(seat.house)}};
        putText(row, "vregion", seat.region);
        putText(row, "vdistrict", seat.district);
        putText(row, "vpom", seat.premises);
        if (!seat.premisesKind.isEmpty())
            row["nsi00234"] = {{"vnvpom", utf8(seat.premisesKind)}};
        putText(row, "vtels", seat.phones);
        putText(row, "vemail", seat.email);
        putText(row, "vsite", seat.site);
        putText(row, "vfax", seat.fax);
        rows.push_back(marked(row, seat.from, seat.to));
    }
    return rows;
}

Json activities(const History& history, bool currentOnly)
{
    Json rows = Json::array();
    for (const Activity& activity : history.activities) {
        if (currentOnly && !activity.to.isEmpty())
            continue;
        // The two classifiers differ in the dictionary's name and in its member names, so the row
        // is built whole for each before the common marks are added.
        const Json row = activity.olderClassifier
                             ? Json{{"nsi00118", {{"nkved", utf8(activity.code)}, {"vnved", utf8(activity.name)}}}}
                             : Json{{"nsi00114", {{"vkvdn", utf8(activity.code)}, {"vnvdnp", utf8(activity.name)}}}};
        rows.push_back(marked(row, activity.from, activity.to));
    }
    return rows;
}

Json events(const SampleRegisters::Entity& entity, const History& history)
{
    Json rows = Json::array();
    // Ids grow with the journal; each entity's start where its number says.
    qint64 id = entity.number.right(6).toLongLong() * 10;
    // 191000015 starts from 150, so its first event has id 151. Numbers next to each other lie ten
    // apart, which keeps their ids distinct for up to ten events each.
    for (const Event& event : history.events) {
        Json row = {{"ngr04004", ++id},
                    {"nsi00223", {{"nkop", event.code}, {"vnop", utf8(event.name)}}},
                    {"dfrom", utf8(stamp(event.date))},
                    {"dto", nullptr},
                    {"ddoc", utf8(stamp(event.date))},
                    {"vdocn", utf8(event.documentNumber)},
                    {"nsi00212r", body(history.body)}};
        if (!event.basis.isEmpty())
            row["nsi00213"] = {{"nkosn", 1}, {"vnosn", utf8(event.basis)}};
        if (!event.deadline.isEmpty())
            row["dsrok"] = utf8(stamp(event.deadline));
        rows.push_back(row);
    }
    return rows;
}

// The rows in the entity's shape: one row alone as an object where it answers so; the rows in force once
// more where it repeats them.
QByteArray shaped(Json rows, const History& history, bool historyCall)
{
    // No rows give no bytes at all rather than an empty list, matching the register's 204.
    if (rows.empty())
        return QByteArray();
    if (history.repeats && historyCall) {
        // The loop runs over a copy because adding to the list while walking through it would
        // invalidate the iteration.
        const Json given = rows;
        for (const Json& row : given) {
            if (row.value("cact", "") == "+")
                rows.push_back(row);
        }
    }
    // The size is taken after the repeating. An entity with both flags and one name answers
    // JurNames with an object, but AllJurNames with a list of two equal rows.
    const Json& answer = rows.size() == 1 && history.objects ? rows.front() : rows;
    // Written without spaces and with Cyrillic unescaped. Bytes that aren't valid UTF-8 are
    // replaced instead of making dump() throw.
    return QByteArray::fromStdString(answer.dump(-1, ' ', false, Json::error_handler_t::replace));
}
} // namespace

QByteArray answer(const SampleRegisters::Entity& entity, RegisterCall call)
{
    const History history = of(entity);
    switch (call) {
    case RegisterCall::ShortInfo:
        return SampleRegisters::shortInfoAnswer(entity);
    case RegisterCall::BaseInfo:
        // Wrapped as a list of one, so that shaped() can treat it like the other answers and
        // unwrap it where the entity answers with objects.
        return shaped(Json::array({baseInfo(entity, history)}), history, false);
    case RegisterCall::JurNames:
        // The two flags go in opposite pairs: true, false for the rows in force and false, true
        // for the whole history, which alone may repeat rows.
        return shaped(names(history, true), history, false);
    case RegisterCall::AllJurNames:
        return shaped(names(history, false), history, true);
    case RegisterCall::IpFio:
    case RegisterCall::AllIpFio:
        return QByteArray(); // no sole traders among them
    case RegisterCall::Address:
        return shaped(seats(history, true), history, false);
    case RegisterCall::AllAddress:
        return shaped(seats(history, false), history, true);
    case RegisterCall::Activity:
        return shaped(activities(history, true), history, false);
    case RegisterCall::AllActivity:
        return shaped(activities(history, false), history, true);
    case RegisterCall::Events:
        return shaped(events(entity, history), history, false);
    }
    // With no default in the switch, a compiler can warn of a call that was left out; a value
    // outside the cases ends here as an empty answer.
    return QByteArray();
}
} // namespace SampleHistories
