#include "app/ProgramKeys.h"

#include "app/GuideWindow.h"
#include "platform/widgets/ErrorDisplay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace
{
bool isHelpKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_F1 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
} // namespace

ProgramKeys::ProgramKeys(QWidget& mainWindow)
    : QObject(&mainWindow)
    , m_mainWindow(&mainWindow)
{
    qApp->installEventFilter(this);
}

ProgramKeys::~ProgramKeys()
{
    qApp->removeEventFilter(this);
}

void ProgramKeys::addWindowKey(const QKeySequence& key, std::function<void()> command)
{
    m_windowKeys.append({key, std::move(command)});
}

const ProgramKeys::WindowKey* ProgramKeys::windowKeyOf(QObject* watched, QEvent* event) const
{
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || m_mainWindow == nullptr || widget->window() != m_mainWindow)
        return nullptr;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (const WindowKey& windowKey : m_windowKeys) {
        if (windowKey.key == pressed)
            return &windowKey;
    }
    return nullptr;
}

bool ProgramKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Key events reach a widget through the window it is in: the widget's turn is the one taken. The
    // event's type is asked first: a filter of the whole application also hears of objects being
    // destroyed, which are no longer theirs to be asked anything.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    if (!watched->isWidgetType())
        return false;
    if (event->type() == QEvent::KeyPress && isHelpKey(*static_cast<QKeyEvent*>(event))) {
        // A dialog that blocks the other windows has its own guide, which it does not block.
        QWidget* owner = QApplication::activeModalWidget();
        if (owner == nullptr)
            owner = m_mainWindow;
        if (owner != nullptr)
            ErrorDisplay::runGuarded(owner, [owner] { GuideWindow::open(owner); });
        return true;
    }
    const WindowKey* windowKey = windowKeyOf(watched, event);
    if (windowKey == nullptr)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken as the window's own: the key press comes here, not to a field's editing or a shortcut.
        event->accept();
        return true;
    }
    const auto command = windowKey->command;
    ErrorDisplay::runGuarded(m_mainWindow, [&command] { command(); });
    return true;
}
