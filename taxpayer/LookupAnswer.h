#pragma once

#include <QDateTime>
#include <QString>

// What the taxpayer register answered to the last number lookup that showed a record, kept so that a
// check report can say later what was asked, when, and with what status.
struct LookupAnswer
{
    QString number;  // the number looked up, as sent
    QString address; // the address requested
    int status = 0;  // the answer's HTTP status
    QDateTime answeredAt;

    bool isValid() const { return answeredAt.isValid(); }
};
