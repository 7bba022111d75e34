/*
 * Chooses a window's size and position so that its frame counts too. fit() finds the area,
 * frameOf() supplies the margins and place() does the arithmetic on plain rectangles, returning
 * the geometry inside the frame.
 */
#include "platform/widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace
{
// Moves `start` so that a span of `size` lies within [low, low + room), or to `low` when it cannot.
int within(int start, int size, int low, int room)
{
    // With low 0 and room 100, a span of 30 at 90 moves to 70. A span of 120 would give -20, so
    // the outer max puts it at 0 and the overflow falls at the far end.
    return std::max(low, std::min(start, low + room - size));
}
} // namespace

namespace ScreenFit
{
QRect place(QSize wanted, QSize minimum, QMargins frame, const QRect& available, std::optional<QPoint> at)
{
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    // The minimum is applied last and wins over the room, so the result can still be larger than
    // the area.
    const QSize size = wanted.boundedTo(room).expandedTo(minimum);
    const QSize outer(size.width() + frame.left() + frame.right(), size.height() + frame.top() + frame.bottom());
    QPoint corner = at ? available.topLeft() + *at
                       : QPoint(available.left() + (available.width() - outer.width()) / 2,
                                available.top() + (available.height() - outer.height()) / 2);
    corner.setX(within(corner.x(), outer.width(), available.left(), available.width()));
    corner.setY(within(corner.y(), outer.height(), available.top(), available.height()));
    return QRect(corner + QPoint(frame.left(), frame.top()), size);
}

QMargins frameOf(const QWidget& window)
{
    // Equal rectangles mean that no frame is known for the window, so the estimate below serves
    // instead.
    if (window.isVisible() && window.frameGeometry() != window.geometry()) {
        const QRect outer = window.frameGeometry();
        const QRect inner = window.geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    }
    // Title bars run from about twice the font's line (GNOME, KDE) down to less; borders a few pixels.
    const int line = window.fontMetrics().height();
    return QMargins(4, 2 * line + 4, 4, 4);
}

void fit(QWidget& window, QSize wanted, std::optional<QPoint> at, const QRect& available)
{
    QRect area = available;
    // A null area is the default argument and stands for the window's own screen, or the primary
    // one.
    if (area.isNull()) {
        const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            window.resize(wanted);
            return;
        }
        area = screen->availableGeometry();
    }
    const QRect inner =
        place(wanted, window.minimumSizeHint().expandedTo(window.minimumSize()), frameOf(window), area, at);
    window.resize(inner.size());
    // For a top-level window move() places the frame's corner, while resize() takes the size
    // without the frame, hence the subtraction.
    window.move(inner.topLeft() - QPoint(frameOf(window).left(), frameOf(window).top()));
}
} // namespace ScreenFit
