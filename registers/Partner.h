#pragma once

#include "registers/EntityRecords.h"
#include "registers/TaxpayerStatus.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The parts of what the registers say of a partner, each filled by calls of its own.
enum class PartnerPart
{
    Card,       // getBaseInfoByRegNum, or the state and dates of getShortInfoByRegNum
    Names,      // the names calls, or the current name of getShortInfoByRegNum
    Addresses,  // the seats with their contacts
    Activities, // ОКЭД
    Events,     // the register's journal
    TaxRecord,  // the taxpayer register's record
};

// What both registers say of one number, as plain facts. Every feature that shows or compares a partner
// (the dossier, the watch list's snapshot, the list check's row) reads these, filled by PartnerReader.
struct Partner
{
    QString number;

    EntityCard card;
    QList<EntityName> names; // current first, then the others newest first
    QList<EntityAddress> addresses;
    QList<EntityActivity> activities;
    QList<RegisterEvent> events; // newest first
    TaxRecord taxRecord;
    QStringList taxValues; // the record's ten values in the order of TaxpayerFields, "-" for one not given

    // The parts an answer was had for (one saying nothing is registered included).
    QSet<PartnerPart> received;
    // The answers that could not be had, as "налоговый реестр: …" or "ЕГР (<call>): …", the tax
    // register's first.
    QStringList failures;

    bool isReceived(PartnerPart part) const { return received.contains(part); }
    // The state register's current full name; empty when none was had.
    QString currentName() const;
    // The tax register's value of one element ("VPADRES"); empty when not given.
    QString taxValue(const QString& element) const;
};

inline size_t qHash(PartnerPart part, size_t seed = 0) noexcept
{
    return ::qHash(int(part), seed);
}
