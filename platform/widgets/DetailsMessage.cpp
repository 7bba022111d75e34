/*
 * Builds a modal message box on the stack and blocks in exec() until the user closes it; the two
 * public functions differ only in the icon.
 */
#include "platform/widgets/DetailsMessage.h"

#include <QMessageBox>

namespace
{
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text, const QString& details)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    // Details of nothing but white space count as empty, so no button opens a blank pane.
    if (!details.trimmed().isEmpty())
        box.setDetailedText(details);
    box.exec();
}
} // namespace

namespace DetailsMessage
{
void warn(QWidget* parent, const QString& title, const QString& text, const QString& details)
{
    showBox(parent, QMessageBox::Warning, title, text, details);
}

void inform(QWidget* parent, const QString& title, const QString& text, const QString& details)
{
    showBox(parent, QMessageBox::Information, title, text, details);
}
} // namespace DetailsMessage
