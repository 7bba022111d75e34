/*
 * Keeps the full value beside the possibly shortened text that QLabel lays out. The shown text is
 * a prefix of the value plus the ellipsis, so a selection's start is the same position in both,
 * and selectedValue() relies on that for the copy key and the menu.
 */
#include "platform/widgets/ValueLabel.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace
{
const QChar ellipsis(0x2026);

QString shownPart(const QString& value)
{
    if (value.size() <= ValueLabel::shownLength)
        return value;
    int length = ValueLabel::shownLength;
    // When the character at index 9999 is the first half of a pair, the cut falls at 9999 instead
    // of 10000.
    if (value.at(length - 1).isHighSurrogate())
        --length; // never half a character
    return value.left(length) + ellipsis;
}
} // namespace

ValueLabel::ValueLabel(const QString& value, QWidget* parent)
    : QLabel(parent)
{
    // Plain text keeps markup in a value from being interpreted.
    setTextFormat(Qt::PlainText);
    setValue(value);
}

void ValueLabel::setValue(const QString& value)
{
    m_value = value;
    m_cut = value.size() > shownLength;
    QLabel::setText(shownPart(value));
}

QString ValueLabel::selectedValue() const
{
    QString selected = selectedText();
    const int start = selectionStart();
    // Cut at 10000, the shown text has 10001 characters. From 9990, a selection of 10 stops before
    // the ellipsis and is returned as it is; one of 11 reaches it and becomes the value from 9990
    // on.
    if (start < 0 || !isCut() || start + selected.size() < shownText().size())
        return selected;
    return m_value.mid(start);
}

void ValueLabel::copySelection() const
{
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedValue());
}

void ValueLabel::keyPressEvent(QKeyEvent* event)
{
    if (isCut() && event->matches(QKeySequence::Copy) && hasSelectedText()) {
        copySelection();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ValueLabel::contextMenuEvent(QContextMenuEvent* event)
{
    // An uncut label's own menu already copies the right text.
    if (!isCut() || !(textInteractionFlags() & Qt::TextSelectableByMouse)) {
        QLabel::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    addCopyActions(menu);
    menu.exec(event->globalPos());
}

void ValueLabel::addCopyActions(QMenu& menu)
{
    // The label's own menu would copy the shown prefix; these copy the value.
    QAction* copy = menu.addAction(QStringLiteral("Копировать"), this, &ValueLabel::copySelection);
    copy->setEnabled(hasSelectedText());
    if (isCut()) {
        menu.addAction(QStringLiteral("Копировать значение целиком"), this,
                       [this] { QGuiApplication::clipboard()->setText(m_value); });
    }
    // This selection includes the ellipsis, so copying it afterwards yields the whole value.
    menu.addAction(QStringLiteral("Выделить всё"), this, [this] { setSelection(0, int(shownText().size())); });
}
