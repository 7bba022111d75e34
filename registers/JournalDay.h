#pragma once

#include "registers/ServiceCall.h"

#include <QDate>
#include <QMetaType>
#include <QSet>
#include <QString>

// One day of the state register's journal over every entity (getEventByPeriod with the day as both
// ends): the numbers that had events that day. The service pages nothing and is known to stop near
// 2,500 rows, so an answer that long may be cut short; such a day, or one that was not answered, is not
// trusted and its numbers are then checked one by one.
struct JournalDay
{
    static constexpr int rowLimit = 2500;

    QDate day;
    QSet<QString> numbers; // ngrn of every row, as digits
    int rows = 0;
    bool answered = false; // the service gave an answer of some status
    // Why the day cannot be taken as whole; empty when it can.
    QString distrust;

    bool trusted() const { return distrust.isEmpty(); }
};

namespace JournalDayReader
{
// Reads the answer for `day`: 204 or an empty array is a day without events, an array of rows that each
// carry the entity's number (ngrn) names the day's numbers; one of rowLimit rows may be cut short and is
// untrusted with them. Anything else leaves the day untrusted and names no numbers: any other status,
// an empty 200, a body that is no array (a lone row, null), a row without its number. Never throws.
JournalDay read(const QDate& day, const ServiceAnswer& answer);
} // namespace JournalDayReader
Q_DECLARE_METATYPE(JournalDay)
