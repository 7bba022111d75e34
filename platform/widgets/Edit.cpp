#include "platform/widgets/Edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

namespace
{
constexpr int buttonGap = 2; // between the button and the field's right edge

// Tab and Backtab without Ctrl or Alt move the focus: the widget's event dispatch takes them before
// keyPressEvent sees them.
bool movesFocus(const QKeyEvent* event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    return tab && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}
} // namespace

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
    setTextMargins(0, 0, width + buttonGap, 0);
    placeButton();
    return m_button;
}

int Edit::textAreaWidth() const
{
    constexpr int textPadding = 2; // a line edit keeps this much between its text and either side
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins()).width() - 2 * textPadding;
}

void Edit::setOutlineColor(const QColor& color)
{
    if (color == m_outline)
        return;
    m_outline = color;
    update();
}

bool Edit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && OnKeyDown) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (movesFocus(keyEvent)) {
            auto key = static_cast<quint16>(keyEvent->nativeVirtualKey());
            QChar keyChar(QChar::Null); // the focus moves; nothing is inserted whatever the hook says
            OnKeyDown(key, keyChar, keyEvent->modifiers());
        }
    }
    return QLineEdit::event(event);
}

void Edit::keyPressEvent(QKeyEvent* event)
{
    if (!OnKeyDown || movesFocus(event)) { // a focus key reached here only when no widget took the focus
        actOnKey(event);
        return;
    }
    const QString text = event->text();
    auto key = static_cast<quint16>(event->nativeVirtualKey());
    if (text.size() > 1) {
        insertOneByOne(text, key, event->modifiers());
        event->accept();
        return;
    }
    QChar keyChar = text.isEmpty() ? QChar(QChar::Null) : text.front();
    const QChar before = keyChar;
    OnKeyDown(key, keyChar, event->modifiers());
    if (keyChar == before) {
        actOnKey(event);
        return;
    }
    // The same key without its character (or with the one the hook chose).
    const QString newText = keyChar.isNull() ? QString() : QString(keyChar);
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), newText, event->isAutoRepeat(),
                      event->count());
    actOnKey(&changed);
    event->setAccepted(changed.isAccepted());
}

void Edit::actOnKey(QKeyEvent* event)
{
    if (OnPaste && event->matches(QKeySequence::Paste)) {
        insertPasted(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void Edit::insertPasted(const QString& text)
{
    if (isReadOnly())
        return;
    // Inserted as the field inserts a paste: over the selection, then cut to the length limit.
    insert(OnPaste(text));
    emit pasted();
}

void Edit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = OnPaste ? createStandardContextMenu() : nullptr;
    if (!menu) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // The field's own menu, its paste command (known by the text the field gives it) through the filter.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        if (!action->text().startsWith(QLineEdit::tr("&Paste")))
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this,
                [this] { insertPasted(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
    }
    menu->popup(event->globalPos());
}

void Edit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection of another window, where the system has one.
    if (OnPaste && event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()
        && !isReadOnly()) {
        deselect();
        insertPasted(QGuiApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void Edit::dropEvent(QDropEvent* event)
{
    if (!OnPaste || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // The same drop with the filtered text; the field puts it where it was dropped.
    QMimeData filtered;
    filtered.setText(OnPaste(event->mimeData()->text()));
    QDropEvent changed(event->position(), event->possibleActions(), &filtered, event->buttons(), event->modifiers(),
                       event->type());
    QLineEdit::dropEvent(&changed);
    event->setDropAction(changed.dropAction());
    event->setAccepted(changed.isAccepted());
    if (changed.isAccepted())
        emit pasted();
}

void Edit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!OnKeyDown || event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // First what the commit replaces and the end of the composition, then the committed characters one
    // by one, then the new composition, if any.
    QInputMethodEvent replace;
    replace.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&replace);
    insertOneByOne(event->commitString(), 0, Qt::NoModifier);
    if (!event->preeditString().isEmpty() || !event->attributes().isEmpty()) {
        QInputMethodEvent preedit(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&preedit);
    }
    event->accept();
}

void Edit::insertOneByOne(const QString& text, quint16 key, Qt::KeyboardModifiers modifiers)
{
    for (const QChar c : text) {
        QChar keyChar = c;
        OnKeyDown(key, keyChar, modifiers);
        if (!keyChar.isNull())
            insert(QString(keyChar));
    }
}

void Edit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!m_outline.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_outline, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 2, 2);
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
    const int x = width() - m_button->width() - buttonGap;
    const int y = (height() - m_button->height()) / 2;
    m_button->move(x, y);
}
