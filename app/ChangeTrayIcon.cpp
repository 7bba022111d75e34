#include "app/ChangeTrayIcon.h"

#include "watchlist/ChangeTrayNotice.h"
#include "watchstore/WatchList.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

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
    connect(&watchList, &WatchList::passFinished, this,
            [this](const PassResult& result) { tell(ChangeTrayNotice::ofPass(result)); });
}

void ChangeTrayIcon::tell(const ChangeTrayNotice& notice)
{
    if (notice.isEmpty() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (m_icon == nullptr) {
        m_icon = new QSystemTrayIcon(QApplication::windowIcon(), this);
        m_icon->setToolTip(QStringLiteral("Мои контрагенты"));
        connect(m_icon, &QSystemTrayIcon::messageClicked, this, &ChangeTrayIcon::openRequested);
        connect(m_icon, &QSystemTrayIcon::activated, this, &ChangeTrayIcon::openRequested);
        m_icon->show();
        // A message shown before the tray has placed the new icon would point at the screen's corner, and
        // the tray tells nobody when it has.
        QTimer::singleShot(PlacingMs, this, [this, notice] {
            m_icon->showMessage(notice.title, notice.text, QSystemTrayIcon::Warning);
        });
        return;
    }
    m_icon->showMessage(notice.title, notice.text, QSystemTrayIcon::Warning);
}
