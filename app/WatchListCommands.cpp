#include "app/TabbedTemplate.h"

#include "app/ChangeTrayIcon.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/widgets/ErrorDisplay.h"
#include "registers/SettingsFile.h"
#include "storage/StoreLocations.h"
#include "taxpayer/NumberLookupPage.h"
#include "watchlist/WatchListWindow.h"
#include "watchstore/WatchList.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFrame>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

// "Мои контрагенты" at the header's right end: it opens the watch list's window and counts the changes
// the user has not yet seen. The list, the register service it checks through and its store are made
// after the window's first paint, so start-up never waits for them or for a database.
void TTabbedForm::buildWatchListCommand()
{
    WatchListButton = new QToolButton(HeaderToolBar);
    WatchListButton->setObjectName(QStringLiteral("WatchListButton"));
    WatchListButton->setAutoRaise(true);
    WatchListButton->setFixedHeight(44);
    showUnseenChanges(0);
    m_headerActionsLayout->addWidget(WatchListButton);
    connect(WatchListButton, &QAbstractButton::clicked, this,
            [this] { ErrorDisplay::runGuarded(this, [this] { openWatchList(); }); });
    connect(TabItem2, &NumberLookupPage::recordShown, this, [this](bool shown) {
        if (auto* window = findChild<WatchListWindow*>(QString(), Qt::FindDirectChildrenOnly))
            window->setShownNumber(shown ? TabItem2->lastRecord().number : QString());
    });
}

WatchList* TTabbedForm::watchList()
{
    if (m_watchList != nullptr)
        return m_watchList;
    m_watchList =
        new WatchList(m_settings, StoreLocations::load(*SettingsFile::open()), this, registers(), barredCopy());
    connect(m_watchList, &WatchList::unseenChanged, this, &TTabbedForm::showUnseenChanges);
    // Important changes a pass in the background or another desktop found: a message in the tray.
    connect(new ChangeTrayIcon(*m_watchList, this), &ChangeTrayIcon::openRequested, this,
            [this] { ErrorDisplay::runGuarded(this, [this] { openWatchList(); }); });
    // A damaged list moved aside as the program starts is told at once, over the main window; an open
    // watch list window tells it itself.
    connect(m_watchList, &WatchList::noticed, this, [this] {
        const auto* window = findChild<WatchListWindow*>(QString(), Qt::FindDirectChildrenOnly);
        if (window == nullptr || !window->isVisible()) {
            const QString notice = m_watchList->takeNotice();
            QMessageBox::warning(this, QStringLiteral("Мои контрагенты"), notice);
        }
    });
    return m_watchList;
}

void TTabbedForm::openWatchStoreAfterFirstPaint()
{
    if (m_watchStoreRequested)
        return;
    m_watchStoreRequested = true;
    QTimer::singleShot(0, this, [this] {
        watchList()->open();
        watchList()->passInBackground();
    });
}

void TTabbedForm::showUnseenChanges(int count)
{
    // Two lines, the count at the end of the second: "Мои контрагенты (2)".
    WatchListButton->setText(count > 0 ? QStringLiteral("Мои\nконтрагенты (%1)").arg(count)
                                       : QStringLiteral("Мои\nконтрагенты"));
    WatchListButton->setAccessibleName(count > 0 ? QStringLiteral("Мои контрагенты (%1)").arg(count)
                                                 : QStringLiteral("Мои контрагенты"));
    WatchListButton->setToolTip(count > 0
                                    ? QStringLiteral("Изменений, которые вы ещё не видели: %1 (Ctrl+K)").arg(count)
                                    : QStringLiteral("Контрагенты, которых вы проверяете снова и снова (Ctrl+K)"));
    // The commands have fixed widths, which a new text does not change by itself.
    placeHeaderActions();
}

WatchListWindow* TTabbedForm::openWatchList()
{
    auto* window = findChild<WatchListWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) {
        window = new WatchListWindow(*watchList(), this);
        const LookupRecord& record = TabItem2->lastRecord();
        window->setShownNumber(record.isValid() ? record.number : QString());
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// "Добавить в мои контрагенты" from the list check's rows.
void TTabbedForm::watchNumbers(const QStringList& numbers)
{
    openWatchList()->addNumbers(numbers);
}
