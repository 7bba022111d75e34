/*
 * Decides what happens to a running check when the window goes away: a close by the user asks
 * first, while stopAndClose() cancels without a question.
 */
#include "listcheck/ListCheckWindow.h"

#include "listcheck/ListChecker.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

void ListCheckWindow::closeEvent(QCloseEvent* event)
{
    if (!m_checker->isRunning()) {
        event->accept();
        return;
    }
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    QStringLiteral("Проверка списка ещё идёт. Остановить её и закрыть окно?"), QMessageBox::NoButton,
                    this);
    QPushButton* stop = box.addButton(QStringLiteral("Остановить"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Продолжить проверку"), QMessageBox::RejectRole);
    box.setDefaultButton(stop);
    box.exec();
    // Anything but the stop button, also dismissing the box, keeps the window open and the check
    // running.
    if (box.clickedButton() != stop) {
        event->ignore();
        return;
    }
    m_checker->cancel();
    event->accept();
}

void ListCheckWindow::stopAndClose()
{
    m_checker->cancel();
    hide();
}
