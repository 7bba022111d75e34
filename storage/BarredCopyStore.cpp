/*
 * Keeps one copy of the register in SQL tables: its rows in one, its time in another, and the
 * version of the layout in a third. prepare() has to run before the other calls, which expect the
 * tables to exist. A copy counts as present by its time alone, so reading starts with the time and
 * replacing writes it in the same transaction as the rows.
 */
#include "storage/BarredCopyStore.h"

#include "storage/SqlDialect.h"
#include "storage/StoreQuery.h"
#include "storage/StoreTime.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

namespace
{
// Shared by the SELECT in read() and the INSERT in replace(). Both go by position, so a change of
// order here must be made in the value() indexes and in the order of the bound values as well.
const QString Columns = QStringLiteral("number, name, state, register_number, inclusion_grounds, removal_grounds, "
                                       "added_day, removed_day, barred, row_id, chain_id");

// The version row is written by the same list as the tables, so prepare() commits them together or
// not at all.
QStringList versionOne()
{
    return {
        QStringLiteral("CREATE TABLE barred_copy_version (version INTEGER NOT NULL)"),
        QStringLiteral("INSERT INTO barred_copy_version (version) VALUES (1)"),
        QStringLiteral("CREATE TABLE barred_copy (taken_at BIGINT NOT NULL)"),
        // position keeps the register's order; days are Julian day numbers, NULL for none.
        QStringLiteral("CREATE TABLE barred_suppliers (position INTEGER NOT NULL, number TEXT NOT NULL, "
                       "name TEXT NOT NULL, state TEXT NOT NULL, register_number TEXT NOT NULL, "
                       "inclusion_grounds TEXT NOT NULL, removal_grounds TEXT NOT NULL, added_day BIGINT, "
                       "removed_day BIGINT, barred INTEGER NOT NULL, row_id TEXT NOT NULL, "
                       "chain_id TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX barred_suppliers_by_number ON barred_suppliers (number)"),
    };
}

// Gives 0 for a database without the version table, which prepare() takes as nothing made yet. An
// empty version table gives 0 too: MAX then returns one row holding NULL, and toInt() turns that
// into 0.
int readVersion(QSqlDatabase& db, const SqlDialect& dialect)
{
    if (!dialect.hasTable(db, QStringLiteral("barred_copy_version")))
        return 0;
    QSqlQuery query(db);
    StoreQuery::run(query, QStringLiteral("SELECT MAX(version) FROM barred_copy_version"),
                    QStringLiteral("прочитать версию копии реестра"));
    return query.next() ? query.value(0).toInt() : 0;
}

// An invalid date becomes a NULL that still has the integer type of the column. A valid one
// becomes its day number: 1 January 2000 is stored as 2451545, and dayFrom() turns it back.
QVariant dayColumn(const QDate& day)
{
    return day.isValid() ? QVariant(day.toJulianDay()) : QVariant(QMetaType::fromType<qint64>());
}

QDate dayFrom(const QVariant& column)
{
    return column.isNull() ? QDate() : QDate::fromJulianDay(column.toLongLong());
}
} // namespace

void BarredCopyStore::prepare(QSqlDatabase& db, const SqlDialect& dialect)
{
    StoreTransaction transaction(db, dialect);
    // The lock is taken before the version is read; otherwise two programs starting together could
    // both read 0 and both try to create the tables.
    dialect.lockForMigration(db);
    // Read inside the transaction: another copy of the program may have just made the tables.
    const int current = readVersion(db, dialect);
    // Checked before any statement that writes, so the tables of a newer program stay untouched.
    if (current > latest)
        throw std::runtime_error(QStringLiteral("Копия реестра поставщиков сохранена более новой версией программы "
                                                "(версия %1, программа знает до %2). Обновите программу.")
                                     .arg(current)
                                     .arg(latest)
                                     .toStdString());
    // Nothing was written, so there is nothing to commit.
    if (current == latest)
        return;
    QSqlQuery query(db);
    for (const QString& statement : versionOne())
        StoreQuery::run(query, statement, QStringLiteral("создать таблицы копии реестра"));
    transaction.commit();
}

QDateTime BarredCopyStore::takenAt(QSqlDatabase& db)
{
    QSqlQuery query(db);
    StoreQuery::run(query, QStringLiteral("SELECT MAX(taken_at) FROM barred_copy"),
                    QStringLiteral("прочитать время копии реестра"));
    // MAX over an empty table still returns one row, holding NULL, so the lack of a copy shows in
    // the column's value and not in next().
    return query.next() ? StoreTime::fromColumn(query.value(0)) : QDateTime();
}

BarredSupplierCopy BarredCopyStore::read(QSqlDatabase& db)
{
    BarredSupplierCopy copy;
    copy.takenAt = takenAt(db);
    // Without a time there is no copy, and the rows are not read. A time with no rows is a
    // different case: a kept copy of an empty register.
    if (copy.takenAt.isNull())
        return copy;
    QSqlQuery query(db);
    // SQL promises no row order by itself; position brings back the order in which replace() was
    // given the rows.
    StoreQuery::run(query, QStringLiteral("SELECT %1 FROM barred_suppliers ORDER BY position").arg(Columns),
                    QStringLiteral("прочитать копию реестра"));
    while (query.next()) {
        BarredSupplier row;
        row.number = query.value(0).toString();
        row.name = query.value(1).toString();
        row.state = query.value(2).toString();
        row.registerNumber = query.value(3).toString();
        row.inclusionGrounds = query.value(4).toString();
        row.removalGrounds = query.value(5).toString();
        row.added = dayFrom(query.value(6));
        row.removed = dayFrom(query.value(7));
        row.barred = query.value(8).toInt() != 0;
        row.id = query.value(9).toString();
        row.chainId = query.value(10).toString();
        copy.rows.append(row);
    }
    return copy;
}

// The old rows and time are deleted and the new ones inserted before the single commit at the end,
// so an exception on the way leaves the deletion uncommitted too.
void BarredCopyStore::replace(QSqlDatabase& db, const SqlDialect& dialect, const BarredSupplierCopy& copy)
{
    const QString what = QStringLiteral("сохранить копию реестра");
    StoreTransaction transaction(db, dialect);
    QSqlQuery clear(db);
    StoreQuery::run(clear, QStringLiteral("DELETE FROM barred_suppliers"), what);
    StoreQuery::run(clear, QStringLiteral("DELETE FROM barred_copy"), what);
    // Twelve placeholders: one for position and eleven for Columns. The statement is prepared once
    // and executed for each row with fresh values.
    QSqlQuery insert = StoreQuery::prepare(
        db,
        QStringLiteral("INSERT INTO barred_suppliers (position, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(Columns),
        what);
    for (int i = 0; i < copy.rows.size(); ++i) {
        const BarredSupplier& row = copy.rows.at(i);
        // Values are bound by order alone, position first and then as in Columns. The text columns
        // are NOT NULL, and Qt binds a null QString as NULL, so one bound directly would fail the
        // insert.
        insert.addBindValue(i);
        insert.addBindValue(StoreQuery::text(row.number));
        insert.addBindValue(StoreQuery::text(row.name));
        insert.addBindValue(StoreQuery::text(row.state));
        insert.addBindValue(StoreQuery::text(row.registerNumber));
        insert.addBindValue(StoreQuery::text(row.inclusionGrounds));
        insert.addBindValue(StoreQuery::text(row.removalGrounds));
        insert.addBindValue(dayColumn(row.added));
        insert.addBindValue(dayColumn(row.removed));
        insert.addBindValue(row.barred ? 1 : 0);
        insert.addBindValue(StoreQuery::text(row.id));
        insert.addBindValue(StoreQuery::text(row.chainId));
        StoreQuery::exec(insert, what);
    }
    QSqlQuery time = StoreQuery::prepare(db, QStringLiteral("INSERT INTO barred_copy (taken_at) VALUES (?)"), what);
    time.addBindValue(StoreTime::toColumn(copy.takenAt));
    StoreQuery::exec(time, what);
    transaction.commit();
}
