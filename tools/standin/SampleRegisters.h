#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Invented legal entities and the answers that the two register services would give for them, in the
// services' own shapes. Nothing here is a real entity; the numbers only look like taxpayer numbers.
namespace SampleRegisters
{
struct Entity
{
    QString number;    // taxpayer number, nine digits; also the registration number of the hits
    QString shortName; // with plain double quotes, e.g. ООО "Ромашка-Плюс"
    QString fullName;
    QString address;
    QString registered; // date of registration with the tax authority, as the tax portal writes it
    QString inspectorateCode;
    QString inspectorate;
    int statusCode = 1; // 1 to 5, as the register search codes it
    QString statusText;
    QString statusChanged;   // date of the status change, empty while active
    QString statusGround;    // ground for the status change, empty while active
    QString registeredSince; // long date of the register search, e.g. 2003-02-12T22:00:00.000+00:00
    QString registeredUntil; // long date, empty while active
    int day = 1;             // the stand-in's day this entity stands as (SampleDays)
};

// All sample entities as they stand on the stand-in's day (SampleDays). On day 1 the five whose names hold
// "Ромашка" have the status codes 1 to 5, one each.
const QList<Entity>& entities();
const QList<Entity>& entities(int day);
// The entity with this taxpayer number on the stand-in's day, or nullptr.
const Entity* entityByNumber(const QString& number);

// An invented entity for a number from 290000000 to 290099999 whose check digit is right, so that a
// list check has as many entities as it asks for; nullptr for any other number. Most are active; the
// number's last but one digit picks the status (7: code 2, 8: code 3, 9: code 5).
const Entity* listEntity(const QString& number);
const Entity* listEntity(const QString& number, int day);
// The first count numbers that listEntity() answers, in order.
QStringList listNumbers(int count);
// The entity the stand-in answers for a number, a sample one or a list one, or nullptr. Every route and
// page looks numbers up here, so that none of them knows an entity that another calls unknown.
const Entity* answeredEntity(const QString& number);
const Entity* answeredEntity(const QString& number, int day);

// The register search's text of a status code, 1 to 5.
QString statusText(int code);

// A well-formed number that no sample entity has: the taxpayer service answers 404 for it.
QString notFoundNumber();
// A name for which the register search answers an HTML error page with status 200.
QString failingName();
// A name for which the register search answers an HTML error page with status 500.
QString serverErrorName();

// The taxpayer service's XML answer for one entity.
QByteArray taxpayerAnswer(const Entity& entity);
// The state register's short information for one number: the same object as one hit of the search.
QByteArray shortInfoAnswer(const Entity& entity);
// The register search's JSON array of every sample entity whose full or short name contains the text,
// letter case ignored; an empty array when none does.
QByteArray searchAnswer(const QString& name);
// A register search answer of count invented hits with all five status codes, for benchmarks.
QByteArray generatedHits(int count);
// The HTML page a failing service answers with.
QByteArray errorPage();
} // namespace SampleRegisters
