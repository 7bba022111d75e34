#pragma once

#include <QObject>

struct ChangeTrayNotice;
class QSystemTrayIcon;
class WatchList;

// The tray's message when the watch list learns of important changes it did not find itself
// (ChangeTrayNotice decides which and says the words). Clicking the message asks for the list's window.
// Where the desktop has no tray, nothing is shown.
class ChangeTrayIcon : public QObject
{
    Q_OBJECT

public:
    ChangeTrayIcon(WatchList& watchList, QObject* parent);

signals:
    void openRequested();

private:
    void tell(const ChangeTrayNotice& notice);

    QSystemTrayIcon* m_icon = nullptr; // made with the first message
};
