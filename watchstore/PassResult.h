#pragma once

#include "registers/Verdict.h"
#include "watchstore/PartnerChange.h"
#include "watchstore/SnapshotChange.h"

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>

// Why a pass checked a number in full.
enum class CheckReason
{
    Events,    // the journal had events of it
    Untrusted, // a day of the journal could not be taken as whole
    Due,       // its turn for a full check, or never checked
    Resumed,   // left over by a pass that was cut off
    Asked,     // the user asked for every number (PassOptions::everyNumber)
};

// One check a pass made and stored.
struct PassCheck
{
    qint64 id = 0;
    QString number;
    QString name; // the name the check found, else the last one known
    CheckReason reason = CheckReason::Due;
    Verdict verdict = Verdict::Error;
    QString failure; // why the check failed; empty when it answered
    QList<SnapshotChange> changes;

    bool hasStop() const
    {
        for (const SnapshotChange& change : changes) {
            if (change.weight == ChangeWeight::Stop)
                return true;
        }
        return false;
    }
};

// What one pass did. Its checks with changes are the day's news: what a digest sends.
struct PassResult
{
    QDate day;           // the Minsk day the pass was made for
    int journalDays = 0; // days whose journal was asked
    QList<QDate> untrustedDays;
    int watched = 0;
    bool resumed = false; // it finished a pass that was cut off
    QList<PassCheck> checks;
    // Why the pass could not run (no store, no register reached); empty when it ran.
    QString failure;
    // Why the digest could not be sent by mail, its news then kept for the next pass's (the store's
    // DigestOutbox); empty when sent or not asked for.
    QString mailFailure;

    bool ran() const { return failure.isEmpty(); }
    QList<PassCheck> changed() const
    {
        QList<PassCheck> news;
        for (const PassCheck& check : checks) {
            if (!check.changes.isEmpty())
                news.append(check);
        }
        return news;
    }
    // Each change of the day's news with its partner, as the digest tells them.
    QList<PartnerChange> partnerChanges() const
    {
        QList<PartnerChange> news;
        for (const PassCheck& check : checks) {
            for (const SnapshotChange& change : check.changes)
                news.append({check.number, check.name, change});
        }
        return news;
    }
    bool foundStop() const
    {
        for (const PassCheck& check : checks) {
            if (check.hasStop())
                return true;
        }
        return false;
    }
};

Q_DECLARE_METATYPE(PassCheck)
Q_DECLARE_METATYPE(PassResult)
