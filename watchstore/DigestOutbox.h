#pragma once

#include "watchstore/PartnerChange.h"

#include <QDate>
#include <QList>

// The digest's news that no mail has taken yet: the changes found by the checks of the passes since the
// last digest that went out. A pass's check puts its changes here in the transaction that stores it, so
// neither a server that refuses the mail nor a pass cut off loses any; the mail that takes them clears
// them through throughId.
struct DigestOutbox
{
    QList<PartnerChange> changes; // in the order they were found
    QDate firstDay;               // the days of the passes that found them
    QDate lastDay;
    qint64 throughId = 0; // the last of them: news stored after the reading stay

    bool isEmpty() const { return changes.isEmpty(); }
};
