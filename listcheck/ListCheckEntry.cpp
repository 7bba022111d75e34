#include "listcheck/ListCheckEntry.h"

#include "app/ErrorDisplay.h"
#include "app/TabbedTemplate.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/widgets/Edit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QTabWidget>
#include <QToolButton>

namespace
{
// A number opened from the list runs as a pick in the result list does.
void lookUp(TTabbedForm& form, const QString& number)
{
    form.Edit1->setText(number);
    form.TabControl1->setCurrentIndex(0);
    form.activateWindow();
    form.raise();
    ErrorDisplay::runGuarded(&form, [&form] { form.EditButton1Click(form.EditButton1); });
}

void open(TTabbedForm& form)
{
    auto* window = form.findChild<ListCheckWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) {
        window = new ListCheckWindow(form.settings(), &form);
        QObject::connect(window, &ListCheckWindow::numberOpened, &form,
                         [&form](const QString& number) { lookUp(form, number); });
    }
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

namespace ListCheckEntry
{
void addTo(TTabbedForm& form, QBoxLayout& header)
{
    auto* button = new QToolButton(&form);
    button->setObjectName(QStringLiteral("ListCheckButton"));
    button->setText(QStringLiteral("Проверка списка"));
    button->setToolTip(QStringLiteral("Проверить сразу целый список контрагентов"));
    button->setAutoRaise(true);
    button->setFixedHeight(44);
    header.addWidget(button);
    QObject::connect(button, &QAbstractButton::clicked, &form,
                     [&form] { ErrorDisplay::runGuarded(&form, [&form] { open(form); }); });
}
} // namespace ListCheckEntry
