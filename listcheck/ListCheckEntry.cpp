#include "listcheck/ListCheckEntry.h"

#include "app/ErrorDisplay.h"
#include "app/TabbedTemplate.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/widgets/Edit.h"
#include "report/ReportActions.h"
#include "report/WindowReport.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QTabWidget>
#include <QToolButton>

namespace
{
// How long a report asked for from the list waits for the web pages before it is made with what there is.
constexpr std::chrono::seconds PageWait(15);

// A number opened from the list runs as a pick in the result list does.
void lookUp(TTabbedForm& form, const QString& number)
{
    form.Edit1->setText(number);
    form.TabControl1->setCurrentIndex(0);
    form.activateWindow();
    form.raise();
    ErrorDisplay::runGuarded(&form, [&form] { form.EditButton1Click(form.EditButton1); });
}

// A report for a row: the number is looked up as a double-click does, and once its record is shown and
// its pages have loaded (or failed, or the wait has run out) the header's command makes the report. A
// lookup that fails has said why in its box and leaves nothing to report on.
void report(TTabbedForm& form, const QString& number, ReportKind kind)
{
    lookUp(form, number);
    const LookupAnswer shown = form.lookupAnswer();
    if (!shown.isValid())
        return;
    WindowReport::whenPagesEnded(form, PageWait, [&form, shown, kind] {
        // Another lookup started meanwhile: the report asked for is no longer what the window shows.
        if (form.lookupAnswer().answeredAt != shown.answeredAt || form.lookupAnswer().number != shown.number)
            return;
        ErrorDisplay::runGuarded(&form, [&form, kind] {
            if (kind == ReportKind::SavePdf)
                form.reportActions()->savePdf();
            else
                form.reportActions()->print();
        });
    });
}

void open(TTabbedForm& form)
{
    auto* window = form.findChild<ListCheckWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) {
        window = new ListCheckWindow(form.settings(), &form);
        QObject::connect(window, &ListCheckWindow::numberOpened, &form,
                         [&form](const QString& number) { lookUp(form, number); });
        QObject::connect(window, &ListCheckWindow::reportRequested, &form,
                         [&form](const QString& number, ReportKind kind) {
                             ErrorDisplay::runGuarded(&form, [&] { report(form, number, kind); });
                         });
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
