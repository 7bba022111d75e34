/*
 * Turns changes into rows of check_changes and back. insert() writes a row for each change, with
 * its kind and weight as codes from two tables; read() runs a query, looks the codes up in the
 * same tables and groups the rows by check id. codeIn() and valueIn() search a table in opposite
 * directions, so one added pair serves both writing and reading.
 */
#include "watchstore/ChangeRecords.h"

#include "storage/StoreQuery.h"

#include <QSqlQuery>
#include <QVariant>

#include <utility>

namespace
{
// Never change a code once released: stored records are read back by it.
const QList<std::pair<ChangeKind, QString>>& kindCodes()
{
    // A new ChangeKind needs a pair here: without it code() gives a null string, and no stored
    // text leads back to that kind. Built once, at the first call.
    static const QList<std::pair<ChangeKind, QString>> codes = {
        {ChangeKind::State, QStringLiteral("state")},
        {ChangeKind::LiquidationStarted, QStringLiteral("liquidation")},
        {ChangeKind::BankruptcyStarted, QStringLiteral("bankruptcy")},
        {ChangeKind::Ceased, QStringLiteral("ceased")},
        {ChangeKind::GoneFromRegister, QStringLiteral("gone")},
        {ChangeKind::LiquidationDecision, QStringLiteral("liquidation-decision")},
        {ChangeKind::Renamed, QStringLiteral("rename")},
        {ChangeKind::Moved, QStringLiteral("move")},
        {ChangeKind::TaxRegisterMoved, QStringLiteral("tax-move")},
        {ChangeKind::Activity, QStringLiteral("activity")},
        {ChangeKind::NewEvents, QStringLiteral("events")},
        {ChangeKind::TaxState, QStringLiteral("tax-state")},
        {ChangeKind::Earlier, QStringLiteral("earlier")},
        {ChangeKind::BarredFromProcurement, QStringLiteral("barred")},
        {ChangeKind::ReleasedFromProcurement, QStringLiteral("released")},
        {ChangeKind::LicenceGranted, QStringLiteral("licence-granted")},
        {ChangeKind::LicenceGone, QStringLiteral("licence-gone")},
    };
    return codes;
}

// The same arrangement for weights: each code must be unique, since the search back stops at the
// first match.
const QList<std::pair<ChangeWeight, QString>>& weightCodes()
{
    static const QList<std::pair<ChangeWeight, QString>> codes = {
        {ChangeWeight::Notice, QStringLiteral("notice")},
        {ChangeWeight::Warning, QStringLiteral("warning")},
        {ChangeWeight::Stop, QStringLiteral("stop")},
    };
    return codes;
}

// A value missing from the table gives a null string, not an error.
template <typename Value>
QString codeIn(const QList<std::pair<Value, QString>>& codes, Value value)
{
    for (const auto& [known, code] : codes) {
        if (known == value)
            return code;
    }
    return QString();
}

// The match is exact, case included: "stop" is found, "Stop" is not. The fallback is left to the
// caller, who can tell an unknown code from a known one.
template <typename Value>
std::optional<Value> valueIn(const QList<std::pair<Value, QString>>& codes, const QString& code)
{
    for (const auto& [value, known] : codes) {
        if (known == code)
            return value;
    }
    return std::nullopt;
}
} // namespace

namespace ChangeRecords
{
QString code(ChangeKind kind)
{
    return codeIn(kindCodes(), kind);
}

QString code(ChangeWeight weight)
{
    return codeIn(weightCodes(), weight);
}

std::optional<ChangeKind> kindFromCode(const QString& code)
{
    return valueIn(kindCodes(), code);
}

std::optional<ChangeWeight> weightFromCode(const QString& code)
{
    return valueIn(weightCodes(), code);
}

QString columns()
{
    // read() takes these by position: 0 is the check id, 1 the kind, 2 the weight, 3 and 4 the
    // values before and after. A change of order here must be made there too.
    return QStringLiteral("r.check_id, r.kind, r.weight, r.old_value, r.new_value");
}

void insert(const QSqlDatabase& db, qint64 checkId, const QList<SnapshotChange>& changes, const QString& what)
{
    if (changes.isEmpty())
        return;
    // Prepared once and run for each change; all five places are bound anew each time, so no value
    // carries over from the row before. No transaction is opened here: storing the check and its
    // changes as one is up to the caller.
    QSqlQuery query = StoreQuery::prepare(db,
                                          QStringLiteral("INSERT INTO check_changes (check_id, kind, weight, "
                                                         "old_value, new_value) VALUES (?, ?, ?, ?, ?)"),
                                          what);
    for (const SnapshotChange& change : changes) {
        query.bindValue(0, checkId);
        query.bindValue(1, code(change.kind));
        query.bindValue(2, code(change.weight));
        query.bindValue(3, StoreQuery::text(change.before));
        query.bindValue(4, StoreQuery::text(change.after));
        StoreQuery::exec(query, what);
    }
}

QHash<qint64, QList<SnapshotChange>> read(QSqlQuery& query, const QString& what)
{
    // The query is run here, so the caller hands it over prepared and bound but need not run it.
    StoreQuery::exec(query, what);
    QHash<qint64, QList<SnapshotChange>> changes;
    while (query.next()) {
        SnapshotChange change;
        const std::optional<ChangeKind> kind = kindFromCode(query.value(1).toString());
        // Kind and weight fall back separately: a row with an unknown kind and the code "stop"
        // becomes Earlier but keeps its Stop weight, while an unknown weight becomes Warning.
        change.kind = kind.value_or(ChangeKind::Earlier);
        change.weight = weightFromCode(query.value(2).toString()).value_or(ChangeWeight::Warning);
        change.before = query.value(3).toString();
        change.after = query.value(4).toString();
        // The first row of a check creates its list. Rows of checks 7, 9, 7 give two changes under
        // 7 and one under 9; a check without rows has no key at all.
        changes[query.value(0).toLongLong()].append(change);
    }
    return changes;
}
} // namespace ChangeRecords
