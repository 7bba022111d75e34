/*
 * Looks up objects by name and measures how far a layout's visible objects reach.
 */
#include "platform/listview/ListItemLayout.h"

#include <algorithm>

ListItemLayout::ListItemLayout(int itemHeight, const QList<ListItemObject>& objects)
    : m_itemHeight(itemHeight)
    , m_objects(objects)
{
}

int ListItemLayout::objectIndex(const QString& name) const
{
    for (int i = 0; i < m_objects.size(); ++i) {
        if (m_objects.at(i).name == name)
            return i;
    }
    return -1;
}

int ListItemLayout::contentWidth() const
{
    int width = 0;
    for (const ListItemObject& object : m_objects) {
        // QRect::right() is the last column inside: left 10 and width 100 give 109, so 110.
        if (object.visible)
            width = std::max(width, object.place.right() + 1);
    }
    return width;
}
