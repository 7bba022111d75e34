#include "app/TabbedTemplate.h"

#include "listcheck/ListCheckWindow.h"
#include "platform/widgets/ErrorDisplay.h"
#include "report/ReportActions.h"
#include "taxpayer/NumberLookupPage.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFrame>
#include <QToolButton>

// The commands at the header's right end: "Проверка списка", which opens the list check's window,
// "Мои контрагенты", the watch list, and "Справка ▾", the check report of the lookup's record.
void TTabbedForm::buildHeaderCommands()
{
    auto* listCheck = new QToolButton(HeaderToolBar);
    listCheck->setObjectName(QStringLiteral("ListCheckButton"));
    listCheck->setText(QStringLiteral("Проверка списка"));
    listCheck->setToolTip(QStringLiteral("Проверить сразу целый список контрагентов"));
    listCheck->setAutoRaise(true);
    listCheck->setFixedHeight(44);
    m_headerActionsLayout->addWidget(listCheck);
    connect(listCheck, &QAbstractButton::clicked, this,
            [this] { ErrorDisplay::runGuarded(this, [this] { openListCheck(); }); });

    buildWatchListCommand();

    m_reportActions = new ReportActions(*TabItem2, HeaderToolBar);
    ReportButton = m_reportActions->button();
    m_headerActionsLayout->addWidget(ReportButton);
}

// The list check's window is made on the first click and lives as long as the main window. A
// double-click on one of its rows looks that number up here; its rows' "Справка (PDF)" and "Печать" look
// the number up the same way and then make the report, once the pages have loaded.
void TTabbedForm::openListCheck()
{
    auto* window = findChild<ListCheckWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) {
        window = new ListCheckWindow(m_settings, this);
        connect(window, &ListCheckWindow::numberOpened, this, &TTabbedForm::showLookup);
        connect(window, &ListCheckWindow::watchRequested, this, &TTabbedForm::watchNumbers);
        connect(window, &ListCheckWindow::reportRequested, this, [this](const QString& number, ReportKind kind) {
            showLookup(number);
            m_reportActions->reportWhenPagesEnded(kind == ReportKind::SavePdf ? ReportActions::Kind::SavePdf
                                                                              : ReportActions::Kind::Print);
        });
    }
    window->show();
    window->raise();
    window->activateWindow();
}
