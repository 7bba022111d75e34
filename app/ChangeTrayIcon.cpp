#include "app/ChangeTrayIcon.h"

#include "watchlist/ChangeTrayNotice.h"
#include "watchlist/WatchList.h"

#include <QApplication>
#include <QSystemTrayIcon>

ChangeTrayIcon::ChangeTrayIcon(WatchList& watchList, QObject* parent)
    : QObject(parent)
{
    connect(&watchList, &WatchList::entriesLearned, this, &ChangeTrayIcon::learned);
}

void ChangeTrayIcon::learned(const QList<WatchEntry>& known, const QList<WatchEntry>& now)
{
    const ChangeTrayNotice notice = ChangeTrayNotice::of(known, now);
    if (notice.isEmpty() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (m_icon == nullptr) {
        m_icon = new QSystemTrayIcon(QApplication::windowIcon(), this);
        m_icon->setToolTip(QStringLiteral("Мои контрагенты"));
        connect(m_icon, &QSystemTrayIcon::messageClicked, this, &ChangeTrayIcon::openRequested);
        connect(m_icon, &QSystemTrayIcon::activated, this, &ChangeTrayIcon::openRequested);
        m_icon->show();
    }
    m_icon->showMessage(notice.title, notice.text, QSystemTrayIcon::Warning);
}
