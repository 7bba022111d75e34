/*
 * Lays a highlight-coloured outline over the base style's drawing. Focus arrives by two routes:
 * drawPrimitive() handles focus rectangles and line edits, drawControl() the frame of an item
 * view. Both end in drawOutline(), which stays inside the option's rectangle.
 */
#include "platform/widgets/FocusFrameStyle.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOption>

namespace
{
constexpr int outlineWidth = 2;

void drawOutline(const QStyleOption& option, QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The Active group is named so that the outline keeps its colour in an inactive window.
    QPen pen(option.palette.color(QPalette::Active, QPalette::Highlight), outlineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path: at width 2 the path moves in by 1, so the stroke stays within
    // the rectangle.
    const qreal inset = outlineWidth / 2.0;
    painter.drawRect(QRectF(option.rect).adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

bool hasFocus(const QStyleOption& option)
{
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Enabled);
}
} // namespace

FocusFrameStyle::FocusFrameStyle(QStyle* base)
    : QProxyStyle(base)
{
}

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    switch (element) {
    case PE_FrameFocusRect:
        // Buttons, tabs, check boxes and a table's current cell ask for this frame when focused.
        if (option->state & State_KeyboardFocusChange)
            drawOutline(*option, *painter);
        // The base's focus rectangle is left out even when no outline is drawn.
        return;
    case PE_FrameLineEdit:
        // The base frame goes first, or it would paint over the outline.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (hasFocus(*option))
            drawOutline(*option, *painter);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    // A table's frame: the view itself has the focus, its cells are drawn on the viewport inside.
    if (element == CE_ShapedFrame && qobject_cast<const QAbstractItemView*>(widget) && hasFocus(*option))
        drawOutline(*option, *painter);
}
