#pragma once

#include "storage/SqlDialect.h"
#include "storage/StoreConnection.h"
#include "watchstore/WatchStore.h"

#include <memory>

// The store over Qt SQL, the same statements on SQLite and PostgreSQL (SqlDialect holds where they
// differ). Times are kept as milliseconds since the epoch and read back in UTC.
class SqlWatchStore final : public WatchStore
{
public:
    // Brings the database to the latest schema.
    SqlWatchStore(std::unique_ptr<StoreConnection> connection, SqlDialect dialect);

    int schemaVersion() const override { return m_version; }

    QList<WatchEntry> entries() const override;
    int add(const QStringList& numbers) override;
    void remove(const QList<qint64>& ids) override;
    void setNote(qint64 id, const QString& note) override;

    void storeCheck(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot, Verdict verdict,
                    const QList<SnapshotChange>& changes) override;
    bool lastSnapshot(qint64 id, Snapshot* snapshot) const override;
    QList<CheckRecord> timeline(qint64 id) const override;

    int unseenChanges() const override;
    void markSeen(const QList<qint64>& ids) override;
    QSqlDatabase* database() override { return &db(); }

    PassState passState() const override;
    void beginPass(const QDate& day, const QList<qint64>& ids) override;
    void finishPass(const QDate& day) override;
    DigestOutbox digestOutbox() const override;
    void clearDigestOutbox(qint64 throughId) override;
    bool tryHoldPasses() override;
    void releasePasses() override;

private:
    QSqlDatabase& db() const { return m_connection->db(); }

    std::unique_ptr<StoreConnection> m_connection;
    SqlDialect m_dialect;
    int m_version = 0;
};
