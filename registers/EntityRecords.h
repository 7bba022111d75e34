#pragma once

#include "registers/RegisterStates.h"
#include "registers/StateRegisterClient.h"

#include <QDate>
#include <QList>
#include <QString>

// What the state register's calls by number say of one entity, read into the program's own terms.
// Every member the register may leave out reads as empty; dates are Minsk days.

// getBaseInfoByRegNum: the card.
struct EntityCard
{
    bool found = false;      // the answer had a row
    QString number;          // ngrn
    bool soleTrader = false; // nsi00211.nkvob 2
    QString legalForm; // nsi00211.vnvobp, else "юридическое лицо" / "индивидуальный предприниматель"
    QDate registered;  // dfrom
    QDate excluded;    // dto
    QString stateCode; // nsi00219.nksost
    QString stateText; // nsi00219.vnsostk, else the register's text of the code
    StateCategory category = StateCategory::Undetermined;
    QString registeringBody;     // nsi00212CRT.vnuzp: the body that registered it
    QString currentBody;         // nsi00212.vnuzp: the body that keeps it now
    QString howCreated;          // nsi00208's text, else its code
    QString creationDecision;    // vnrcrt
    QString howLiquidated;       // nsi00228.vnslkvp
    QString liquidationDecision; // vnrlkv
    QString liquidatingBody;     // nsi00212LKV.vnuzp

    bool hasLiquidation() const { return !liquidationDecision.isEmpty() || !howLiquidated.isEmpty(); }
};

// getJurNamesByRegNum / getAllJurNamesByRegNum, and a sole trader's getIPFIOByRegNum / getAllIPFIOByRegNum.
struct EntityName
{
    QString full;       // vnaim, or a sole trader's vfio (else vfam vim viotch)
    QString shortName;  // vn
    QString firmName;   // vfn
    QString belarusian; // vnaimb
    QDate from;
    QDate to;
    bool current = false;
};

// getAddressByRegNum / getAllAddressByRegNum: a seat and the contacts given with it.
struct EntityAddress
{
    QString text; // postcode, country, region, district, settlement, street, house, building, premises
    QString phones;
    QString email;
    QString site;
    QString fax;
    QDate from;
    QDate to;
    bool current = false;
};

// getVEDByRegNum / getAllVEDByRegNum: the main activity (ОКЭД).
struct EntityActivity
{
    QString code; // nsi00114.vkvdn, else nsi00118.nkved
    QString name; // nsi00114.vnvdnp, else nsi00118.vnved
    QDate from;
    QDate to;
    bool current = false;
};

// What an event of the journal stands for, where the program knows its code.
enum class EventKind
{
    Registration,    // 11100
    SeatChange,      // 21600, 21601
    HeadAppointment, // 21700
    Other,
};

// getEventByRegNum: one event of the register's journal.
struct RegisterEvent
{
    QString id;   // ngr04004
    QString code; // nsi00223.nkop
    QString name; // nsi00223.vnop
    EventKind kind = EventKind::Other;
    QDate date;             // dfrom
    QDate documentDate;     // ddoc (may lie in the future)
    QString documentNumber; // vdocn
    QString body;           // nsi00212r.vnuzp, else nsi00212d.vnuzp
    QString basis;          // nsi00213.vnosn
    QString note;           // vprim
    QDate deadline;         // dsrok
};

namespace EntityRecords
{
// The calls a dossier makes, in the order it shows them.
QList<RegisterCall> dossierCalls();

EventKind eventKindOf(const QString& code);

// Each reads an answer of its call that was had (answer.ok()); nothing registered gives none, and a row
// the register repeats is read once. The card is the answer's current row; the lists hold the current
// rows first, then the others newest first by dfrom; the events newest first by date, then the larger id
// first. A row is current when it has cact "+" and no dto; in an answer whose rows carry no cact at all,
// every row without dto is.
EntityCard card(const RegisterAnswer& answer);
QList<EntityName> names(const RegisterAnswer& answer);
QList<EntityAddress> addresses(const RegisterAnswer& answer);
QList<EntityActivity> activities(const RegisterAnswer& answer);
QList<RegisterEvent> events(const RegisterAnswer& answer);

// A seat's row as one line: "220004, Беларусь, г. Минск, ул. Ясеневая, д. 5, корп. 1, пом. 12", without
// the pieces the row leaves empty.
QString addressText(const RegisterRow& row);
// A sole trader's name: vfio, else "vfam vim viotch".
QString soleTraderName(const RegisterRow& row);
} // namespace EntityRecords
