/*
 * Reads the state register's answers into cards, histories and events. Names, addresses and
 * activities share one path, history: distinctRows drops repeats, currentRows settles which rows
 * are in force, the caller's reader fills the fields of its own type, and orderHistory sorts the
 * result. card takes the answer's current row instead, and events uses distinctRows with a sort of
 * its own. An answer that is not ok gives an empty card or list, and nothing is kept between
 * calls.
 */
#include "registers/EntityRecords.h"

#include "platform/json/Json.h"
#include "platform/json/JsonFieldText.h"
#include "registers/MinskDay.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace
{
// Whitespace is trimmed and folded here, so the isEmpty() tests further down treat a member of
// blanks as absent. A dotted name such as "nsi00219.nksost" reaches a member of a nested
// dictionary.
QString member(const RegisterRow& row, const QString& name)
{
    return row.text(name).simplified();
}

QString member(const RegisterRow& row, const char* name)
{
    return member(row, QString::fromLatin1(name));
}

QDate day(const RegisterRow& row, const char* name)
{
    return MinskDay::of(row.text(QString::fromLatin1(name)));
}

// The names are in order of preference; the first one with text wins.
QString firstGiven(const RegisterRow& row, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        QString text = member(row, name);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

// A dictionary's text: its known name member, else any other "vn…" member it brings (the register
// names them by dictionary), else its code.
QString dictionaryText(const RegisterRow& row, const char* dictionary, const char* textName, const char* codeName)
{
    // The dot is part of the prefix so that "nsi00212" does not also match the members of
    // "nsi00212CRT".
    const QString prefix = QString::fromLatin1(dictionary) + QLatin1Char('.');
    QString text = member(row, prefix + QLatin1String(textName));
    if (!text.isEmpty())
        return text;
    QStringList others;
    for (auto it = row.members().cbegin(); it != row.members().cend(); ++it) {
        if (it.key().startsWith(prefix + QLatin1String("vn")) && !it.value().trimmed().isEmpty())
            others << it.key();
    }
    if (!others.isEmpty()) {
        // Sorted so that the choice among several candidates is the alphabetically first key,
        // whatever order the row holds its members in.
        std::sort(others.begin(), others.end());
        return row.text(others.first()).simplified();
    }
    return member(row, prefix + QLatin1String(codeName));
}

// A member that may come as an array of texts ("vtels": ["…", "…"]) reads as its texts joined.
QString listText(const RegisterRow& row, const char* name)
{
    QString text = member(row, name);
    // Only a text that opens with a bracket is tried as JSON; if it does not parse or is no array,
    // it is returned as it came. ["a", "", "b"] reads as "a, b".
    if (!text.startsWith(QLatin1Char('[')))
        return text;
    const std::optional<JsonValue> value = Json::parseStrictUtf8(text.toUtf8());
    if (!value || !value->isArray())
        return text;
    QStringList items;
    value->forEachElement([&](const JsonRef& element) {
        const QString item = JsonFieldText::of(element).simplified();
        if (!item.isEmpty())
            items << item;
    });
    return items.join(QStringLiteral(", "));
}

// The answer's rows in their order, a row the register repeats once.
QList<RegisterRow> distinctRows(const RegisterAnswer& answer)
{
    QList<RegisterRow> rows;
    if (!answer.ok())
        return rows;
    for (const RegisterRow& row : answer.rows) {
        // The first of equal rows keeps its place. The search is linear, so the cost grows with
        // the square of the row count.
        if (!rows.contains(row))
            rows.append(row);
    }
    return rows;
}

// Which rows are in force: those marked so, or, where no row carries a mark, those without an end.
QList<bool> currentRows(const QList<RegisterRow>& rows)
{
    // The choice is made once for the whole answer: a single row with "cact" makes every row be
    // judged by isCurrent(), and a missing "dto" no longer suffices by itself.
    const bool marked =
        std::any_of(rows.cbegin(), rows.cend(), [](const RegisterRow& row) { return row.has(QStringLiteral("cact")); });
    QList<bool> current;
    // One flag per row, in the same order; history relies on the matching positions.
    for (const RegisterRow& row : rows)
        current << (marked ? row.isCurrent() : member(row, "dto").isEmpty());
    return current;
}

// Current items first, then the others newest first; undated ones last, in the answer's order.
template <typename Item>
void orderHistory(QList<Item>& items)
{
    // Two undated items compare as equal, and the stable sort then leaves them as the answer had
    // them. The current flag outranks the date, so an old current item precedes a newer ended one.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.current != b.current)
            return a.current;
        if (a.from.isValid() != b.from.isValid())
            return a.from.isValid();
        return a.from > b.from;
    });
}

// Item needs the members from, to and current. They are set here after read returns, so a reader
// need not fill them and anything it put there is overwritten. The flags are matched by index,
// which is why sorting comes last.
template <typename Item, typename Read>
QList<Item> history(const RegisterAnswer& answer, Read read)
{
    const QList<RegisterRow> rows = distinctRows(answer);
    const QList<bool> current = currentRows(rows);
    QList<Item> items;
    for (int i = 0; i < rows.size(); ++i) {
        Item item = read(rows.at(i));
        item.from = day(rows.at(i), "dfrom");
        item.to = day(rows.at(i), "dto");
        item.current = current.at(i);
        items.append(std::move(item));
    }
    orderHistory(items);
    return items;
}

// "г." and "Минск" as "г. Минск"; a name that already starts with its kind ("г. Минск") keeps it once.
QString withKind(const QString& kind, const QString& name)
{
    if (name.isEmpty())
        return QString();
    // A kind ending in a dot needs only the prefix match. Any other has to be a whole word: with
    // kind "город", "город Минск" stays as it is, but "городок" becomes "город городок". The size
    // test stands before at() to keep the index inside the name.
    const bool kindGiven =
        name.startsWith(kind, Qt::CaseInsensitive)
        && (kind.endsWith(QLatin1Char('.')) || name.size() == kind.size() || name.at(kind.size()).isSpace());
    if (kind.isEmpty() || kindGiven)
        return name;
    return kind + QLatin1Char(' ') + name;
}

// Ids are digits; a longer one is the larger.
bool laterId(const QString& a, const QString& b)
{
    // Compared as text because equal-length digit strings sort like numbers, so no conversion can
    // overflow. Length goes first: "1000" is later than "999", though plain text order says the
    // opposite.
    if (a.size() != b.size())
        return a.size() > b.size();
    return a > b;
}
} // namespace

namespace EntityRecords
{
QList<RegisterCall> dossierCalls()
{
    return {RegisterCall::BaseInfo,   RegisterCall::AllJurNames, RegisterCall::AllIpFio,
            RegisterCall::AllAddress, RegisterCall::AllActivity, RegisterCall::Events};
}

EventKind eventKindOf(const QString& code)
{
    // The whole code has to match; an empty or unknown one is Other.
    const QString trimmed = code.trimmed();
    if (trimmed == u"11100")
        return EventKind::Registration;
    if (trimmed == u"21600" || trimmed == u"21601")
        return EventKind::SeatChange;
    if (trimmed == u"21700")
        return EventKind::HeadAppointment;
    return EventKind::Other;
}

EntityCard card(const RegisterAnswer& answer)
{
    EntityCard card;
    // Without a current row the default card is returned, with found still false.
    const RegisterRow* row = answer.ok() ? answer.current() : nullptr;
    if (!row)
        return card;
    card.found = true;
    card.number = member(*row, "ngrn");
    // Read before the legal form, whose fallback depends on it.
    card.soleTrader = member(*row, "nsi00211.nkvob") == u"2";
    card.legalForm = member(*row, "nsi00211.vnvobp");
    if (card.legalForm.isEmpty())
        card.legalForm =
            card.soleTrader ? QStringLiteral("индивидуальный предприниматель") : QStringLiteral("юридическое лицо");
    card.registered = day(*row, "dfrom");
    card.excluded = day(*row, "dto");
    card.stateCode = member(*row, "nsi00219.nksost");
    card.stateText = member(*row, "nsi00219.vnsostk");
    // Only the text has a fallback. The category comes from the code alone, even when the register
    // supplied its own wording.
    if (card.stateText.isEmpty())
        card.stateText = RegisterStates::textOf(card.stateCode);
    card.category = RegisterStates::categoryOf(card.stateCode);
    card.registeringBody = member(*row, "nsi00212CRT.vnuzp");
    card.currentBody = member(*row, "nsi00212.vnuzp");
    card.howCreated = dictionaryText(*row, "nsi00208", "vnscrtp", "nkscrt");
    card.creationDecision = member(*row, "vnrcrt");
    card.howLiquidated = dictionaryText(*row, "nsi00228", "vnslkvp", "nkslkv");
    card.liquidationDecision = member(*row, "vnrlkv");
    card.liquidatingBody = member(*row, "nsi00212LKV.vnuzp");
    return card;
}

QList<EntityName> names(const RegisterAnswer& answer)
{
    return history<EntityName>(answer, [](const RegisterRow& row) {
        EntityName name;
        name.full = member(row, "vnaim");
        // The fallback lets the same reader serve both legal entities' names and sole traders'
        // answers, which carry the name in other members.
        if (name.full.isEmpty())
            name.full = soleTraderName(row);
        name.shortName = member(row, "vn");
        name.firmName = member(row, "vfn");
        name.belarusian = member(row, "vnaimb");
        return name;
    });
}

QList<EntityAddress> addresses(const RegisterAnswer& answer)
{
    return history<EntityAddress>(answer, [](const RegisterRow& row) {
        EntityAddress address;
        address.text = addressText(row);
        // Contacts go through listText because the register may send several in one member.
        address.phones = listText(row, "vtels");
        address.email = listText(row, "vemail");
        address.site = listText(row, "vsite");
        address.fax = listText(row, "vfax");
        return address;
    });
}

QList<EntityActivity> activities(const RegisterAnswer& answer)
{
    return history<EntityActivity>(answer, [](const RegisterRow& row) {
        // Rows from before the present classifier name their activity in nsi00118; code and name come
        // from one classifier.
        const bool present = !member(row, "nsi00114.vkvdn").isEmpty() || !member(row, "nsi00114.vnvdnp").isEmpty();
        EntityActivity activity;
        // One flag picks the classifier for both members, so a row with only an nsi00114 code gets
        // an empty name and not the nsi00118 one.
        activity.code = member(row, present ? "nsi00114.vkvdn" : "nsi00118.nkved");
        activity.name = member(row, present ? "nsi00114.vnvdnp" : "nsi00118.vnved");
        return activity;
    });
}

QList<RegisterEvent> events(const RegisterAnswer& answer)
{
    QList<RegisterEvent> events;
    for (const RegisterRow& row : distinctRows(answer)) {
        RegisterEvent event;
        event.id = member(row, "ngr04004");
        event.code = member(row, "nsi00223.nkop");
        event.name = member(row, "nsi00223.vnop");
        event.kind = eventKindOf(event.code);
        event.date = day(row, "dfrom");
        event.documentDate = day(row, "ddoc");
        event.documentNumber = member(row, "vdocn");
        event.body = firstGiven(row, {"nsi00212r.vnuzp", "nsi00212d.vnuzp"});
        event.basis = member(row, "nsi00213.vnosn");
        event.note = member(row, "vprim");
        event.deadline = day(row, "dsrok");
        events.append(std::move(event));
    }
    // Undated events go last. Events of the same day, and undated ones among themselves, are
    // ordered by id with the larger first; the stable sort keeps the answer's order when the ids
    // match too.
    std::stable_sort(events.begin(), events.end(), [](const RegisterEvent& a, const RegisterEvent& b) {
        if (a.date != b.date) {
            if (a.date.isValid() != b.date.isValid())
                return a.date.isValid();
            return a.date > b.date;
        }
        return laterId(a.id, b.id);
    });
    return events;
}

QString addressText(const RegisterRow& row)
{
    const auto text = [&row](const char* name) { return member(row, name); };
    QString premisesKind = text("nsi00234.vnvpom");
    if (premisesKind.isEmpty())
        premisesKind = QStringLiteral("пом.");
    // The order here is the order in the printed line. withKind gives nothing for an empty name,
    // so a missing building leaves no stray "корп.".
    const QStringList pieces = {
        text("nindex"),
        text("nsi00201.vnstranp"),
        text("vregion"),
        text("vdistrict"),
        withKind(text("nsi00239.vntnpk"), text("vnp")),
        withKind(text("nsi00226.vntulk"), text("vulitsa")),
        withKind(QStringLiteral("д."), text("vdom")),
        withKind(QStringLiteral("корп."), text("vkorp")),
        withKind(premisesKind, text("vpom")),
    };
    // Empty pieces are dropped before joining, so a seat without a region or district has no
    // doubled commas.
    QStringList given;
    for (const QString& piece : pieces) {
        if (!piece.isEmpty())
            given << piece;
    }
    return given.join(QStringLiteral(", "));
}

QString soleTraderName(const RegisterRow& row)
{
    // The whole name wins when given. Otherwise the parts are joined in the listed order, and an
    // absent one leaves no double space.
    QString whole = member(row, "vfio");
    if (!whole.isEmpty())
        return whole;
    QStringList pieces;
    for (const char* name : {"vfam", "vim", "viotch"}) {
        const QString piece = member(row, name);
        if (!piece.isEmpty())
            pieces << piece;
    }
    return pieces.join(QLatin1Char(' '));
}
} // namespace EntityRecords
