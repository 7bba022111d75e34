#pragma once

#include <QElapsedTimer>
#include <QObject>

struct ChangeTrayNotice;
class QSystemTrayIcon;
class WatchList;

// The tray's message when the watch list learns of important changes it did not find itself
// (ChangeTrayNotice decides which and says the words), and, in its tooltip, how far a pass in the
// background is. Clicking the message asks for the list's window. Where the desktop has no tray,
// nothing is shown.
class ChangeTrayIcon : public QObject
{
    Q_OBJECT

public:
    ChangeTrayIcon(WatchList& watchList, QObject* parent);

signals:
    void openRequested();

private:
    // Makes the icon unless made already; false where the desktop has no tray.
    bool placeIcon();
    void tell(const ChangeTrayNotice& notice);

    QSystemTrayIcon* m_icon = nullptr; // made with the first message or pass
    QElapsedTimer m_placedAt;
};
