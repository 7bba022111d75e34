#pragma once

#include "registers/ServiceAddresses.h"
#include "tools/standin/SampleRegisters.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What the stand-in state register keeps of an entity beyond its short card: its names, seats, activities
// and event journal with their history, invented to agree with the entity's short card and tax record
// (the current seat is the tax record's address, the registration day its DREG).
namespace SampleHistories
{
// Days are "dd.MM.yyyy" in Minsk; the answers turn them into the register's UTC stamps.
struct Name
{
    QString full;
    QString shortName;
    QString from;
    QString to; // empty for the name in force
};

struct Seat
{
    QString postcode;
    QString region;
    QString district;
    QString settlementKind;
    QString settlement;
    QString streetKind;
    QString street;
    QString house;
    QString premisesKind;
    QString premises;
    QString phones;
    QString email;
    QString site;
    QString fax;
    QString from;
    QString to;
};

struct Activity
{
    QString code;
    QString name;
    bool olderClassifier = false; // a row of nsi00118, before 2016
    QString from;
    QString to;
};

struct Event
{
    int code = 0;
    QString name;
    QString date;
    QString documentNumber;
    QString basis;    // nsi00213
    QString deadline; // dsrok
};

struct History
{
    QString body;         // the registering body, which keeps it still
    bool objects = false; // answers of one row come as an object
    bool repeats = false; // the history calls repeat their row in force
    QString howLiquidated;
    QString liquidationDecision;
    QList<Name> names;
    QList<Seat> seats;
    QList<Activity> activities;
    QList<Event> events; // oldest first; ids follow this order
};

// The history of a sample or list entity on its day (SampleDays).
History of(const SampleRegisters::Entity& entity);

// The state register's answer to a call by number for the entity; empty where it has nothing (204): a
// legal entity has no sole trader's name. The short card is SampleRegisters::shortInfoAnswer.
QByteArray answer(const SampleRegisters::Entity& entity, RegisterCall call);

// A Minsk day "dd.MM.yyyy" as the register stamps it: the UTC moment of its midnight in Minsk.
QString stamp(const QString& day);
} // namespace SampleHistories
