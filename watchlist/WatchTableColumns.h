#pragma once

class QTableView;

// The watch list table's rows and columns sized for the screen it is on: rows of three lines, all alike
// so that a long list stays quick; the verdict as wide as its longest words need, the stamps' day and
// time in two lines, the note always in sight, and the name and the changes sharing the rest.
class WatchTableColumns
{
public:
    // Sets up the table's headers; fit() then sizes the columns to its width.
    explicit WatchTableColumns(QTableView& table);

    void fit();

private:
    QTableView& m_table;
    int m_verdictWidth = 0;
};
