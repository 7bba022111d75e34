#pragma once

#include <QString>

// A fixed text column of a MemTable: its name and its greatest length in UTF-16 characters.
struct MemTableColumn
{
    QString name;
    int width = 0;
};
