#pragma once

#include "watchstore/PassResult.h"
#include "watchstore/WatchStore.h"

#include <QList>
#include <QString>

// Whether the system tray tells the user of changes the watch list learned of, and in which words:
// only of stop-level changes not yet seen that the list did not know before (a pass in the background
// or another desktop found them; at open, what was found since the program last ran). A desktop's own
// check is shown in its window and needs no message.
struct ChangeTrayNotice
{
    QString title; // "Мои контрагенты: важное изменение у <name>" or "… у N контрагентов"; empty for none
    QString text;  // the changes of the one partner, or the partners' names

    bool isEmpty() const { return title.isEmpty(); }

    static ChangeTrayNotice of(const QList<WatchEntry>& known, const QList<WatchEntry>& now);
    // What a pass in the background found: its checks are stored as the window's own, so the list
    // learns of them as of its own checks.
    static ChangeTrayNotice ofPass(const PassResult& result);
    // The entries of `now` that make the notice.
    static QList<WatchEntry> newStops(const QList<WatchEntry>& known, const QList<WatchEntry>& now);
};
