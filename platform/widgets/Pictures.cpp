/*
 * Renders an SVG into a transparent pixmap.
 */
#include "platform/widgets/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace Pictures
{
QPixmap fitted(const QString& resource, QSize box, qreal devicePixelRatio)
{
    QSvgRenderer renderer(resource);
    const QSize size = renderer.defaultSize().scaled(box, Qt::KeepAspectRatio);
    // A 100 × 50 picture in a 40 × 40 box becomes 40 × 20; at ratio 2 that is 80 × 40 pixels.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}
} // namespace Pictures
