#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// The program's pictures are drawn from vector sources, so they stay crisp at any screen scale.
namespace Pictures
{
// The picture scaled into the box with its proportions kept, at the screen's device pixel ratio.
QPixmap fitted(const QString& resource, QSize box, qreal devicePixelRatio);
} // namespace Pictures
