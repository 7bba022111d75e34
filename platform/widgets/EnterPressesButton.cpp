#include "platform/widgets/EnterPressesButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace
{
bool isEnter(const QKeyEvent& key)
{
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    return enter && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A button that does not take Enter itself; a push button with a menu shows it, as with Space.
bool takesNoEnter(QObject* widget)
{
    if (qobject_cast<QToolButton*>(widget))
        return true;
    auto* push = qobject_cast<QPushButton*>(widget);
    return push && !push->autoDefault() && !push->isDefault();
}
} // namespace

void EnterPressesButton::install()
{
    static QPointer<EnterPressesButton> installed;
    if (installed)
        return;
    installed = new EnterPressesButton(qApp);
    qApp->installEventFilter(installed);
}

bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget() || !takesNoEnter(watched))
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!isEnter(key))
        return false;
    if (key.isAutoRepeat()) // Space does not repeat a press either
        return true;
    // Space's own press and release, so that the button does what Space does: click, toggle, show its menu.
    QPointer<QObject> button(watched);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &press);
    if (button) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(button, &release);
    }
    return true;
}
