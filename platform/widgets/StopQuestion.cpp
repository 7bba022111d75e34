/*
 * Shows a modal question with two buttons of its own, titled like the parent window when there is
 * one.
 */
#include "platform/widgets/StopQuestion.h"

#include <QMessageBox>
#include <QPushButton>

namespace StopQuestion
{
bool askToStop(QWidget* parent, const QString& question, const QString& informative)
{
    QMessageBox box(QMessageBox::Question, parent ? parent->windowTitle() : QString(), question, QMessageBox::NoButton,
                    parent);
    if (!informative.isEmpty())
        box.setInformativeText(informative);
    QPushButton* stop = box.addButton(QStringLiteral("Остановить"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Продолжить проверку"), QMessageBox::RejectRole);
    box.setDefaultButton(stop);
    box.exec();
    // Custom buttons are told apart by pointer; dismissing the box with Escape does not count as
    // stopping.
    return box.clickedButton() == stop;
}
} // namespace StopQuestion
