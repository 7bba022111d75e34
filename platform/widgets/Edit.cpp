#include "platform/widgets/Edit.h"

#include <QKeyEvent>
#include <QToolButton>

Edit::Edit(QWidget* parent)
    : QLineEdit(parent)
{
}

QToolButton* Edit::addEditButton(int width, int height)
{
    m_button = new QToolButton(this);
    m_button->setFixedSize(width, height);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setAutoRaise(true);
    // The glyph sits in the middle of the button; the text may run under the button's empty left part.
    setTextMargins(0, 0, width * 3 / 4, 0);
    placeButton();
    return m_button;
}

void Edit::keyPressEvent(QKeyEvent* event)
{
    if (!OnKeyDown) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    auto key = static_cast<quint16>(event->nativeVirtualKey());
    QChar keyChar = text.isEmpty() ? QChar(QChar::Null) : text.front();
    const QChar before = keyChar;
    OnKeyDown(key, keyChar, event->modifiers());
    if (keyChar == before) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The same key without its character (or with the one the hook chose).
    const QString newText = keyChar.isNull() ? QString() : QString(keyChar);
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), newText, event->isAutoRepeat(),
                      event->count());
    QLineEdit::keyPressEvent(&changed);
    event->setAccepted(changed.isAccepted());
}

void Edit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeButton();
}

void Edit::placeButton()
{
    if (!m_button)
        return;
    const int x = width() - m_button->width() - 2;
    const int y = (height() - m_button->height()) / 2;
    m_button->move(x, y);
}
