/*
 * Holds a table's cells as spans in one row-by-row vector and their characters in a TextArena, so
 * reading a cell means finding its span and viewing the arena through it. Writing cuts the text to
 * the column's width, puts it in the arena and stores the new span; setValue() first looks for an
 * equal recent text through shared(), while appendRow() with values adds directly. Rows can be
 * appended only between open() and close(). Cells, texts, sharing tables and row counters are
 * reset together, since spans mean nothing without their arena.
 */
#include "platform/table/MemTable.h"

#include "platform/memory/LargeBuffers.h"

#include <stdexcept>

MemTable::MemTable(const QList<MemTableColumn>& columns)
{
    setColumns(columns);
}

void MemTable::setColumns(const QList<MemTableColumn>& columns)
{
    m_columns = columns;
    m_columnByFoldedName.clear();
    // The first of two columns with the same name wins, as a look-up by name would find it.
    for (int i = m_columns.size() - 1; i >= 0; --i)
        m_columnByFoldedName.insert(m_columns.at(i).name.toCaseFolded(), i);
    clearCells();
}

int MemTable::columnIndex(const QString& name) const
{
    // The name is folded as the keys were in setColumns(). The -1 for an unknown name fails the
    // range test in span(), so value() by name gives an empty string.
    return m_columnByFoldedName.value(name.toCaseFolded(), -1);
}

void MemTable::open()
{
    m_open = true;
}

void MemTable::close()
{
    m_open = false;
    clearCells();
}

QString MemTable::value(int row, int column) const
{
    return text(row, column).toString();
}

QStringView MemTable::text(int row, int column) const
{
    return m_texts.view(span(row, column));
}

TextArena::Span MemTable::span(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= columnCount())
        return {};
    // Row 2, column 1 of a four-column table is element 2 * 4 + 1 = 9.
    return m_cells.at(row * columnCount() + column);
}

QString MemTable::value(int row, const QString& columnName) const
{
    return value(row, columnIndex(columnName));
}

int MemTable::appendRow()
{
    if (!m_open)
        throw std::logic_error("MemTable: cannot append a row to a closed table");
    // The new elements are default spans of length 0, so the row reads as empty texts before
    // anything is set.
    m_cells.resize(m_cells.size() + columnCount());
    m_currentRow = m_rowCount;
    return m_rowCount++;
}

int MemTable::appendRow(const QStringList& values)
{
    const int row = appendRow();
    // Surplus values are dropped and missing ones leave their cells empty.
    const int count = std::min<int>(values.size(), columnCount());
    for (int column = 0; column < count; ++column)
        cell(row, column) = m_texts.add(cutToWidth(values.at(column), m_columns.at(column).width));
    return row;
}

void MemTable::setValue(int row, int column, QStringView text)
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= columnCount())
        throw std::out_of_range("MemTable: no such cell");
    cell(row, column) = shared(column, cutToWidth(text, m_columns.at(column).width));
}

void MemTable::setSpan(int row, int column, TextArena::Span span)
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= columnCount())
        throw std::out_of_range("MemTable: no such cell");
    // The sum is taken in qsizetype because two 32-bit values could wrap round to a small one and
    // pass.
    if (qsizetype(span.offset) + span.length > m_texts.size())
        throw std::out_of_range("MemTable: no such text");
    cell(row, column) = span;
}

TextArena::Span MemTable::shared(int column, QStringView text)
{
    constexpr qsizetype ShortText = 32;
    if (text.isEmpty() || text.size() > ShortText)
        return m_texts.add(text);
    if (m_shared.size() != columnCount())
        m_shared.resize(columnCount());
    SharedTexts& texts = m_shared[column];
    // After 256 tries a column that found its text less than one time in eight is left alone.
    if (texts.tries >= 256 && texts.hits * 8 < texts.tries)
        return m_texts.add(text);
    // The counts stand still once a column is given up, so it stays so until the cells are
    // cleared. At 256 tries, 31 hits give it up (248 < 256) and 32 keep it.
    ++texts.tries;
    // Texts that fall on the same slot replace each other, so the characters are compared before a
    // span is reused.
    TextArena::Span& recent = texts.recent[qHash(text) % 64];
    if (recent.length > 0 && m_texts.view(recent) == text) {
        ++texts.hits;
        return recent;
    }
    recent = m_texts.add(text);
    return recent;
}

void MemTable::clearCells()
{
    m_cells.clear();
    m_texts.clear();
    m_shared.clear();
    m_rowCount = 0;
    m_currentRow = -1;
}

void MemTable::reserveRows(int rows, qsizetype characters)
{
    m_cells.reserve(static_cast<qsizetype>(rows) * columnCount());
    LargeBuffers::preferHugePages(m_cells.constData(),
                                  static_cast<std::size_t>(m_cells.capacity()) * sizeof(TextArena::Span));
    m_texts.reserve(characters);
}

void MemTable::setCurrentRow(int row)
{
    if (row < -1 || row >= m_rowCount)
        throw std::out_of_range("MemTable: no such row");
    m_currentRow = row;
}

QStringView MemTable::cutToWidth(QStringView text, int width)
{
    if (text.size() <= width)
        return text;
    if (width <= 0)
        return {};
    // With width 3 and two letters followed by a surrogate pair, the cut would fall inside the
    // pair, so length drops to 2.
    int length = width;
    if (text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length);
}

TextArena::Span& MemTable::cell(int row, int column)
{
    return m_cells[row * columnCount() + column];
}
