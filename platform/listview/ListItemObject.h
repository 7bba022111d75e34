#pragma once

#include <QRect>
#include <QString>
#include <Qt>

#include <optional>

// One text object of a list item: where it stands inside the item and how its text looks.
struct ListItemObject
{
    QString name;
    QRect place;         // from the item's top-left corner
    bool visible = true; // a hidden object carries text for searching and coloring only
    bool bold = false;
    int pixelSize = 0; // 0: the list's own font size
    Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter;
    std::optional<quint32> color; // ARGB; none: the list's text color
    bool wraps = false;
};
