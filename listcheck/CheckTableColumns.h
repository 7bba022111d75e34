#pragma once

#include "platform/widgets/FittedColumns.h"

// The list check table's columns sized for the screen it is on: each as wide as what it usually holds
// and never narrower than its title with the sort arrow, so that no title is cut; the name takes what is
// left. On a narrow screen (1366 × 768 at 125 %) the verdict and the register of barred suppliers give up
// width first, down to their titles, so that the name stays readable; a text cut in its cell is whole
// in its tooltip.
class CheckTableColumns : public FittedColumns
{
public:
    // Sizes the columns now and whenever the table's width changes.
    explicit CheckTableColumns(QTableView& table);

    void fit() override;
};
