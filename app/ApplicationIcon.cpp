/*
 * Builds a new QIcon from the compiled-in SVG on each call.
 */
#include "app/ApplicationIcon.h"

namespace ApplicationIcon
{
QIcon icon()
{
    return QIcon(QStringLiteral(":/images/icon.svg"));
}
} // namespace ApplicationIcon
