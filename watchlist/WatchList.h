#pragma once

#include "registers/Settings.h"
#include "watchlist/WatchChecker.h"
#include "watchlist/WatchStore.h"

#include <QObject>

#include <memory>
#include <utility>

// The watch list as the program uses it: its store, opened when first needed, and the checks that fill
// it. Every failure of the store reaches the user as failed(message); none escapes to the event loop.
class WatchList : public QObject
{
    Q_OBJECT

public:
    // The checks go through `registers`, the program's one service; a service of its own when none.
    WatchList(const Settings& settings, const StoreLocation& location, QObject* parent = nullptr,
              std::shared_ptr<RegisterService> registers = {});
    ~WatchList() override;

    // Opens the store unless it is open; false when it cannot be (failed() has said why). A damaged
    // file moved aside is told by noticed(), and kept until takeNotice() so that a window opened later
    // still tells the user.
    bool open();
    bool isOpen() const { return m_store != nullptr; }
    // Closes the store and opens the one at `location` (the user chose another in the settings).
    bool reopen(const StoreLocation& location);
    const StoreLocation& location() const { return m_location; }
    // The notice of the last open not yet shown to the user; empty once taken.
    QString takeNotice() { return std::exchange(m_notice, QString()); }

    QList<WatchEntry> entries();
    QList<CheckRecord> timeline(qint64 id);
    int unseenChanges();

    // Each gives false after a failure of the store, which failed() reports.
    int add(const QStringList& numbers);
    bool remove(const QList<qint64>& ids);
    bool setNote(qint64 id, const QString& note);
    bool markSeen(const QList<qint64>& ids);

    // Checks the entries again; an empty list checks them all.
    void check(const QList<qint64>& ids = {});
    void cancel();
    WatchChecker& checker() const { return *m_checker; }

signals:
    void entriesChanged();
    void entryChecked(qint64 id);
    void unseenChanged(int count);
    void failed(const QString& message);
    void noticed(const QString& message);

private:
    void store(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot);
    // Runs a change of the store; a failure is reported and gives false.
    template <typename Change>
    bool guarded(Change change);
    void announceUnseen();

    Settings m_settings;
    StoreLocation m_location;
    std::unique_ptr<WatchStore> m_store;
    QString m_notice;
    WatchChecker* m_checker = nullptr;
};
