#pragma once

#include <QProxyStyle>

// The system's look with a focus frame that can be seen at a glance: a two-pixel outline in the
// highlight color around the focused button, tab, field or table, and around a table's current cell.
// As the underlying looks do, buttons and tabs show it once the keyboard has moved the focus.
class FocusFrameStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit FocusFrameStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
