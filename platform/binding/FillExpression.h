#pragma once

#include <QString>

// One expression of a fill link: the text of a table column goes into an item object of the list.
struct FillExpression
{
    QString sourceMemberName;  // the column
    QString controlMemberName; // the item object
};
