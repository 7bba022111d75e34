#pragma once

#include "platform/listview/ListItemObject.h"

#include <QList>
#include <QString>

// The objects every item of a ListView has, and the items' height.
class ListItemLayout
{
public:
    ListItemLayout() = default;
    ListItemLayout(int itemHeight, const QList<ListItemObject>& objects);

    int itemHeight() const { return m_itemHeight; }
    const QList<ListItemObject>& objects() const { return m_objects; }
    int objectCount() const { return m_objects.size(); }
    const ListItemObject& object(int index) const { return m_objects.at(index); }
    // Object names are matched exactly; -1 when there is no such object.
    int objectIndex(const QString& name) const;
    // The width that the visible objects take up, from the item's left edge.
    int contentWidth() const;

    // The object whose whole text an item shows as its tool tip when the text does not fit the
    // object's place; empty for none.
    void setToolTipObject(const QString& name) { m_toolTipObject = name; }
    const QString& toolTipObject() const { return m_toolTipObject; }

private:
    int m_itemHeight = 44;
    QList<ListItemObject> m_objects;
    QString m_toolTipObject;
};
