#pragma once

#include <QObject>

class QTableView;

// The watch list table's rows and columns sized for the screen it is on: rows of three lines, all alike
// so that a long list stays quick; the verdict as wide as its longest words need, the stamps' day and
// time in two lines, the note always in sight, and the name and the changes sharing the rest.
class WatchTableColumns : public QObject
{
public:
    // Sets up the table's headers and sizes the columns whenever the table's width changes.
    explicit WatchTableColumns(QTableView& table);

    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView& m_table;
    int m_verdictWidth = 0;
};
