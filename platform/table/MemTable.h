#pragma once

#include "platform/table/MemTableColumn.h"
#include "platform/table/TextArena.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// An in-memory table of fixed text columns. The columns stay as they were set; an open table holds
// rows of texts, each cut to its column's width. Closing the table empties it. The texts are kept end
// to end in one buffer.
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
    // The same as value(), without a copy, valid until the table changes; empty for no such cell.
    QStringView text(int row, int column) const;
    // Where the cell's text stands in texts(); the empty span for no such cell.
    TextArena::Span span(int row, int column) const;
    const TextArena& texts() const { return m_texts; }

    // Appends a row of empty texts (or of the given texts, in column order), makes it the current row
    // and returns its index. The table must be open.
    int appendRow();
    int appendRow(const QStringList& values);
    void setValue(int row, int column, QStringView text);
    // Points the cell at a text the table holds already, a span of texts(), so that cells of one
    // text share it.
    void setSpan(int row, int column, TextArena::Span span);
    // Room for the rows and, in one buffer, about this many characters of their texts.
    void reserveRows(int rows, qsizetype characters = 0);

    // -1 when the table has no rows.
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);

    // The first `width` UTF-16 characters of the text; a surrogate pair that the cut would split is
    // left out whole.
    static QStringView cutToWidth(QStringView text, int width);

private:
    TextArena::Span& cell(int row, int column);
    // The span of an equal short text that a recent row of the column holds, so that both share one
    // copy; otherwise the text's own new span.
    TextArena::Span shared(int column, QStringView text);
    void clearCells();

    QList<MemTableColumn> m_columns;
    QHash<QString, int> m_columnByFoldedName;
    TextArena m_texts;
    QVector<TextArena::Span> m_cells; // row by row, columnCount() cells each
    // Short texts repeat from row to row (status texts, codes, dates): per column a small table of
    // recent texts by hash, and how often it helped, so that a column of unique texts stops using it.
    struct SharedTexts
    {
        TextArena::Span recent[64];
        int tries = 0;
        int hits = 0;
    };
    QVector<SharedTexts> m_shared;
    int m_rowCount = 0;
    int m_currentRow = -1;
    bool m_open = false;
};
