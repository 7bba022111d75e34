/*
 * Pushes and pops Qt's stack of override cursors, so each show(true) needs one show(false).
 */
#include "platform/widgets/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace BusyCursor
{
void show(bool waiting)
{
    if (waiting)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}
} // namespace BusyCursor
