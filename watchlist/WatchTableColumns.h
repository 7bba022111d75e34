#pragma once

#include "platform/widgets/FittedColumns.h"

// The watch list table's rows and columns sized for the screen it is on: rows of one line, all alike, so
// that a long list stays quick and fifteen partners and more are in sight on a 1366 × 768 screen; the
// verdict and the stamps as wide as their words, the note always in sight, and the name and the changes
// sharing the rest. A text cut in its cell is whole in its tooltip and in the timeline.
class WatchTableColumns : public FittedColumns
{
public:
    // Sets up the table's headers and sizes the columns whenever the table's width changes.
    explicit WatchTableColumns(QTableView& table);

    void fit() override;

private:
    int m_verdictWidth = 0;
};
