#pragma once

#include "registers/Settings.h"

#include <QDate>
#include <QString>

// The state register's calls by registration number, each answering GET <base>/api/v2/egr/<call>/<number>.
enum class RegisterCall
{
    ShortInfo,   // getShortInfoByRegNum: the short card
    BaseInfo,    // getBaseInfoByRegNum: the base card
    JurNames,    // getJurNamesByRegNum: the names now
    AllJurNames, // getAllJurNamesByRegNum: the names with their history
    IpFio,       // getIPFIOByRegNum: a sole trader's name
    AllIpFio,    // getAllIPFIOByRegNum
    Address,     // getAddressByRegNum: the seat now, with contacts
    AllAddress,  // getAllAddressByRegNum: the seats with their history
    Activity,    // getVEDByRegNum: the main activity
    AllActivity, // getAllVEDByRegNum
    Events,      // getEventByRegNum: the register's event journal
};

// Every address of the services and pages the program uses, built from the base addresses in one place.
class ServiceAddresses
{
public:
    explicit ServiceAddresses(const Settings& settings);

    // The taxpayer register's record of a number.
    QString taxpayerRecord(const QString& number) const;
    // The tax portal's debtor page of a number.
    QString debtorPage(const QString& number) const;
    // The state register's short extract page; the number follows the prefix.
    QString extractPagePrefix() const;
    QString extractPage(const QString& number) const { return extractPagePrefix() + number; }
    // The register search by name; the encoded name follows the prefix.
    QString nameSearchPrefix() const;
    // The notice shown before the first lookup.
    QString startPage() const;
    // One of the state register's calls by number.
    QString registerCall(RegisterCall call, const QString& number) const;
    // The state register's journal of every entity from one day to another (getEventByPeriod).
    QString journalOfPeriod(const QDate& from, const QDate& to) const;

    // One page (from 0) of the register of suppliers barred from public procurement, `size` rows a page.
    QString barredSuppliersPage(int page, int size) const;
    // The licence register's licences of a number, and its page of one licence.
    QString licences(const QString& number) const;
    QString licencePage(const QString& id) const;

    // The call's name in its address, "getShortInfoByRegNum".
    static QString callName(RegisterCall call);

private:
    QString m_taxPortal;
    QString m_stateRegister;
    QString m_startPage;
    QString m_procurement;
    QString m_licence;
};
