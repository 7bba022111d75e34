/*
 * Paints list items and their tool tips from the model's layout and texts. Both paths take font
 * and text flags from the same two helpers, so the check whether a text fits measures it as it is
 * drawn. The index gives the item's number in the whole list; texts and colors are then asked of
 * the model by item and object. The owner drives the fade through setSelectionOpacity() and has to
 * repaint the view itself.
 */
#include "platform/listview/ListItemDelegate.h"

#include "platform/listview/private/ListItemModel.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace
{
// A selected item is tinted, not filled, so that the objects' own colors stay readable.
constexpr int SelectionAlpha = 70;
constexpr int HoverAlpha = 25;
} // namespace

ListItemDelegate::ListItemDelegate(const ListItemModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

void ListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int item = index.data(ListItemModel::ItemIndexRole).toInt();
    const ListItemLayout& layout = m_model->itemLayout();
    const QPalette& palette = option.palette;

    // Font and pen are changed per object, and the view goes on with the same painter for the next
    // item.
    painter->save();
    const bool alternate = option.features.testFlag(QStyleOptionViewItem::Alternate);
    painter->fillRect(option.rect, alternate ? palette.alternateBase() : palette.base());
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The fade never goes below the hover tint: opacity 0 gives 25, 0.5 gives 35 and 1 gives 70,
    // so a hovered item does not turn paler when it is selected.
    const int tintAlpha = selected ? std::max(HoverAlpha, qRound(SelectionAlpha * m_selectionOpacity))
                          : option.state.testFlag(QStyle::State_MouseOver) ? HoverAlpha
                                                                           : 0;
    if (tintAlpha > 0) {
        QColor tint = palette.color(QPalette::Highlight);
        tint.setAlpha(tintAlpha);
        painter->fillRect(option.rect, tint);
    }

    const QColor defaultColor = palette.color(QPalette::Text);
    for (int object = 0; object < layout.objectCount(); ++object) {
        const ListItemObject& appearance = layout.object(object);
        if (!appearance.visible)
            continue;
        const QString text = m_model->objectText(item, object);
        if (text.isEmpty())
            continue;
        const std::optional<quint32> argb = m_model->objectColor(item, object);
        painter->setFont(objectFont(appearance, option.font));
        painter->setPen(argb ? QColor::fromRgba(*argb) : defaultColor);
        const QRect place = appearance.place.translated(option.rect.topLeft());
        // Without Qt::TextDontClip the text stays inside its place.
        painter->drawText(place, textFlags(appearance), text);
    }
    painter->restore();
}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The same for each item, which the view's uniform item sizes depend on.
    Q_UNUSED(option)
    Q_UNUSED(index)
    const ListItemLayout& layout = m_model->itemLayout();
    return QSize(layout.contentWidth(), layout.itemHeight());
}

bool ListItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text =
        index.isValid() ? toolTip(index.data(ListItemModel::ItemIndexRole).toInt(), option.font) : QString();
    // Moving to an item without a tip has to take down the one still showing.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        // Names come from the server: shown as plain text, never as markup.
        QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(text), view->viewport(),
                           view->visualRect(index));
    return true;
}

QString ListItemDelegate::toolTip(int item, const QFont& baseFont) const
{
    const ListItemLayout& layout = m_model->itemLayout();
    const int object = layout.objectIndex(layout.toolTipObject());
    if (object < 0)
        return QString();
    const QString text = m_model->objectText(item, object);
    if (text.isEmpty())
        return QString();
    const ListItemObject& appearance = layout.object(object);
    const QFontMetrics metrics(objectFont(appearance, baseFont));
    // The width is the object's and the height is open: a wrapping text grows downwards, a single
    // line past the right edge. In a place of 100 by 20, three wrapped lines of 16 need 48 and so
    // get a tip.
    const QRect room(0, 0, appearance.place.width(), QWIDGETSIZE_MAX);
    const QRect needed = metrics.boundingRect(room, textFlags(appearance), text);
    const bool fits = needed.width() <= appearance.place.width() && needed.height() <= appearance.place.height();
    return fits ? QString() : text;
}

QFont ListItemDelegate::objectFont(const ListItemObject& object, const QFont& baseFont)
{
    QFont font = baseFont;
    // Set either way, so a bold list font does not make an object bold.
    font.setBold(object.bold);
    if (object.pixelSize > 0)
        font.setPixelSize(object.pixelSize);
    return font;
}

int ListItemDelegate::textFlags(const ListItemObject& object)
{
    // TextSingleLine also turns line breaks into spaces.
    return int(object.alignment) | (object.wraps ? Qt::TextWordWrap : Qt::TextSingleLine);
}
