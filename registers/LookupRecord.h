#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the last number lookup that showed a record showed, and what the taxpayer register answered to
// it, so that a report can say later what was asked, when, and with what status.
struct LookupRecord
{
    QString number;     // the number looked up, as sent
    QStringList values; // the ten values as the record shows them, in the order of TaxpayerFields
    QString address;    // the address requested
    int status = 0;     // the answer's HTTP status
    QDateTime answeredAt;

    bool isValid() const { return answeredAt.isValid(); }
};
