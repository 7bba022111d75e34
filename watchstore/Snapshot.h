#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What one check of a watched number saw in both registers: the facts the watch list compares from one
// check to the next. Every text as the registers give it; dates as Minsk days "yyyy-MM-dd".
struct Snapshot
{
    // The taxpayer register.
    bool taxFound = false;
    QString taxStatusCode;    // CKODSOST
    QString taxStatusText;    // VKODS
    QString taxName;          // VNAIMK
    QString taxAddress;       // VPADRES
    QString taxStatusChanged; // DLIKV

    // The state register.
    bool registerFound = false;
    QString stateCode; // nsi00219.nksost
    QString stateText;
    QString registered; // dfrom of the card
    QString excluded;   // dto of the card
    QString liquidationDecision;
    QString name;         // the current full name
    QString address;      // the current seat
    QString activityCode; // the current ОКЭД
    QString activityName;
    QStringList eventIds;   // ngr04004 of every event, sorted
    QStringList eventNames; // "<date> <name>" of every event, in the order of eventIds

    // The program's copy of the register of barred suppliers. Known only when a copy was at hand: a
    // snapshot of an earlier version, or one taken without a copy, compares nothing here.
    bool barringKnown = false;
    bool barred = false;
    QString barredSince;   // barred: the day the barring in force began
    QString barredGrounds; // its grounds
    QString releasedOn;    // not barred: the day the latest barring ended; empty when never barred
    QString releaseGrounds;

    // The licence register. Known only when its answer was had: a register that did not answer ("не
    // получено") is no register that holds none ("нет сведений").
    bool licencesKnown = false;
    QStringList licenceIds; // sorted
    QStringList licences;   // "<number>\t<activity code> <activity>" of each, in the order of licenceIds

    // Why the check could not be made whole: a register that did not answer. A failed check is stored as
    // such and is never compared as "no change".
    QString failure;

    bool failed() const { return !failure.isEmpty(); }
    // Takes what a source not asked this time (the copy of the barred-supplier register, the licence
    // register) last told from the entry's last snapshot, so that a change across this check is still
    // seen by the next.
    void keepUnknownFrom(const Snapshot& last);
    bool operator==(const Snapshot& other) const;
    bool operator!=(const Snapshot& other) const { return !(*this == other); }

    // One JSON object with sorted members, the same text for equal snapshots.
    QByteArray toJson() const;
    static Snapshot fromJson(const QByteArray& json);
};
