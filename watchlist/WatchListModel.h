#pragma once

#include "watchstore/WatchStore.h"

#include <QAbstractTableModel>
#include <QSet>

// The watch list's table: one row an entry, with its last check and what changed. The note is the one
// column the user edits.
class WatchListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Number,
        Name,
        LastVerdict,
        Checked,
        Changes,
        ChangedAt,
        Note,
        ColumnCount
    };

    // The entry's id (Qt::UserRole) and what a column sorts by: times as ISO stamps, texts as shown.
    static constexpr int SortRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(const QList<WatchEntry>& entries);
    const QList<WatchEntry>& entries() const { return m_entries; }
    // The entry's row shows it as given (checked, noted or seen since); an entry not in the list is left out.
    void updateEntry(const WatchEntry& entry);
    // The entry's change counts as seen: its row is no longer bold.
    void markSeen(qint64 id);
    // The entries a running check has not yet done; their rows say so.
    void setChecking(const QSet<qint64>& ids);
    bool isChecking(qint64 id) const { return m_checking.contains(id); }
    // What such a row reads under "Проверен".
    static QString checkingText() { return QStringLiteral("проверяется…"); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The cell's text as exported, and as shown but for the name, shown shorter; the tooltip has it whole.
    QString text(int row, int column) const;

signals:
    void noteEdited(qint64 id, const QString& note);
    // A note longer than WatchNote allows was typed or pasted, and not taken; `message` says why.
    void noteRefused(const QString& message);

private:
    QString toolTip(int row, int column) const;

    QList<WatchEntry> m_entries;
    QSet<qint64> m_checking;
};
