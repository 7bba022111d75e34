/*
 * Polls for a modal message box on a timer, records it and closes it, which works because the
 * box's own event loop keeps timers running.
 */
#include "tests/support/ErrorBoxCatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

ErrorBoxCatcher::ErrorBoxCatcher(QWidget* expectedOwner)
    : m_owner(expectedOwner)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ErrorBoxCatcher::poll);
    m_timer.start();
}

QStringList ErrorBoxCatcher::texts() const
{
    QStringList result;
    for (const Box& box : m_boxes)
        result << box.text;
    return result;
}

void ErrorBoxCatcher::poll()
{
    // Other modal windows give null here and stay open.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    // Recorded first, since closing may destroy the box. Without an expected owner ownedByWindow
    // stays false.
    m_boxes.append(Box{box->windowTitle(), box->text(), int(box->icon()), int(box->standardButtons()),
                       m_owner != nullptr && box->parentWidget() == m_owner, box->detailedText()});
    if (QAbstractButton* button = box->defaultButton())
        button->click();
    else
        box->reject();
}
