#pragma once

#include "platform/MemTableColumn.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// An in-memory table of fixed text columns. The columns stay as they were set; an open table holds
// rows of texts, each cut to its column's width. Closing the table empties it.
class MemTable
{
public:
    MemTable() = default;
    explicit MemTable(const QList<MemTableColumn>& columns);

    // Replaces the columns; the rows go with the old ones.
    void setColumns(const QList<MemTableColumn>& columns);
    const QList<MemTableColumn>& columns() const { return m_columns; }
    int columnCount() const { return m_columns.size(); }
    const MemTableColumn& column(int index) const { return m_columns.at(index); }
    // Column names are compared without regard to letter case; -1 when no column has the name.
    int columnIndex(const QString& name) const;

    void open();
    void close();
    bool isOpen() const { return m_open; }

    int rowCount() const { return m_rowCount; }
    QString value(int row, int column) const;
    QString value(int row, const QString& columnName) const;
    // The same as value(), without a copy; an empty text for no such cell.
    const QString& text(int row, int column) const;

    // Appends a row of empty texts (or of the given texts, in column order), makes it the current row
    // and returns its index. The table must be open.
    int appendRow();
    int appendRow(const QStringList& values);
    void setValue(int row, int column, const QString& text);
    void reserveRows(int rows);

    // -1 when the table has no rows.
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);

    // The first `width` UTF-16 characters of the text; a surrogate pair that the cut would split is
    // left out whole.
    static QString cutToWidth(const QString& text, int width);

private:
    QString& cell(int row, int column);
    // An equal short text that a recent row of the column holds, so that both share one copy.
    QString shared(int column, QString text);
    void clearShared();

    QList<MemTableColumn> m_columns;
    QHash<QString, int> m_columnByFoldedName;
    QVector<QString> m_cells; // row by row, columnCount() cells each
    // Short texts repeat from row to row (status texts, codes, dates): per column a small table of
    // recent texts by hash, and how often it helped, so that a column of unique texts stops using it.
    struct SharedTexts
    {
        QString recent[64];
        int tries = 0;
        int hits = 0;
    };
    QVector<SharedTexts> m_shared;
    int m_rowCount = 0;
    int m_currentRow = -1;
    bool m_open = false;
};
