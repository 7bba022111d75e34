#include "app/ChangeTrayIcon.h"

#include "watchlist/ChangeTrayNotice.h"
#include "watchlist/PassProgressText.h"
#include "watchstore/WatchList.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>

namespace
{
constexpr int PlacingMs = 1000;
} // namespace

ChangeTrayIcon::ChangeTrayIcon(WatchList& watchList, QObject* parent)
    : QObject(parent)
{
    connect(&watchList, &WatchList::entriesLearned, this,
            [this](const QList<WatchEntry>& known, const QList<WatchEntry>& now) {
                tell(ChangeTrayNotice::of(known, now));
            });
    // The pass in the background shows in the tray while it runs, the main window closed or not.
    connect(&watchList, &WatchList::passProgressChanged, this, [this](int done, int total) {
        if (placeIcon())
            m_icon->setToolTip(PassProgressText::toolTip(done, total));
    });
    connect(&watchList, &WatchList::passFinished, this, [this](const PassResult& result) {
        if (m_icon != nullptr)
            m_icon->setToolTip(PassProgressText::toolTip(0, 0));
        tell(ChangeTrayNotice::ofPass(result));
    });
}

bool ChangeTrayIcon::placeIcon()
{
    if (m_icon != nullptr)
        return true;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_icon = new QSystemTrayIcon(QApplication::windowIcon(), this);
    m_icon->setToolTip(PassProgressText::toolTip(0, 0));
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, &ChangeTrayIcon::openRequested);
    connect(m_icon, &QSystemTrayIcon::activated, this, &ChangeTrayIcon::openRequested);
    m_icon->show();
    m_placedAt.start();
    return true;
}

void ChangeTrayIcon::tell(const ChangeTrayNotice& notice)
{
    if (notice.isEmpty() || !placeIcon())
        return;
    // A message shown before the tray has placed a new icon would point at the screen's corner, and the
    // tray tells nobody when it has.
    const qint64 waitMs = std::max<qint64>(0, PlacingMs - m_placedAt.elapsed());
    QTimer::singleShot(int(waitMs), this,
                       [this, notice] { m_icon->showMessage(notice.title, notice.text, QSystemTrayIcon::Warning); });
}
