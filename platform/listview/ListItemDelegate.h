#pragma once

#include <QFont>
#include <QStyledItemDelegate>

class ListItemModel;
struct ListItemObject;

// Draws a ListView item from its layout: every visible object's text in the object's place, font,
// alignment and color; the item's own text is not drawn.
class ListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ListItemDelegate(const ListItemModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The tool tip of an item: the whole text of the layout's tool-tip object when it does not fit the
    // object's place in the given base font; empty otherwise.
    QString toolTip(int item, const QFont& baseFont) const;

    // How far the selected item's tint has faded in, from 0 to 1.
    void setSelectionOpacity(qreal opacity) { m_selectionOpacity = opacity; }

    static QFont objectFont(const ListItemObject& object, const QFont& baseFont);
    static int textFlags(const ListItemObject& object);

private:
    const ListItemModel* m_model;
    qreal m_selectionOpacity = 1.0;
};
