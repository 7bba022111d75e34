#pragma once

#include "registers/ServiceAddresses.h"
#include "registers/ServiceCall.h"

#include <QDate>
#include <QList>
#include <QString>

// One licence of the licence register. Its status and dates are shown only when the register gives them.
struct Licence
{
    QString id;
    QString number;       // generatedNumber
    QString activityCode; // reActivityType.code
    QString activityName; // reActivityType.name
    QString holderName;   // licenseHolder.name
    QString link;         // the register's page of the licence; empty without an id
    QString status;       // empty when not given
    QDate issued;         // each null when not given
    QDate validFrom;
    QDate validTo;
};

// The licence register's answer for one number, read. No licences in an answer read is the register
// saying it holds none; an error is an answer not had.
struct LicenceAnswer
{
    ServiceAnswer source;
    QString error; // why the answer could not be had or read; empty when it was
    QList<Licence> licences;

    bool ok() const { return error.isEmpty(); }
};

namespace LicenceReader
{
// Reads the answer to ServiceAddresses::licences(number): {items: [...], ...}. Items of another holder's
// number are left out. Never throws.
LicenceAnswer read(const ServiceAddresses& addresses, const QString& number, const ServiceAnswer& answer);
} // namespace LicenceReader
