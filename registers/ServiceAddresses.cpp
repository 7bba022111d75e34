/*
 * Composes the addresses of the registers' calls and pages from the bases given in the settings.
 * Each is a base joined to a fixed path and the caller's values, with nothing checked or escaped
 * on the way, so numbers and ids must come ready for a URL. RegisterCalls also uses several of
 * these texts as request keys, so equal questions must give equal text.
 */
#include "registers/ServiceAddresses.h"

// The paths added later begin with a slash, so a base that ends in one would give a double slash.
ServiceAddresses::ServiceAddresses(const Settings& settings)
    : m_taxPortal(settings.taxPortalBase)
    , m_stateRegister(settings.stateRegisterBase)
    , m_startPage(settings.startPageBase)
    , m_procurement(settings.procurementBase)
    , m_licence(settings.licenceBase)
{
}

QString ServiceAddresses::taxpayerRecord(const QString& number) const
{
    return m_taxPortal + QStringLiteral("/grp/getData?unp=") + number;
}

QString ServiceAddresses::debtorPage(const QString& number) const
{
    // What follows "#" is a fragment, which is not sent to the server: the address suits a
    // browser, not a plain GET.
    return m_taxPortal + QStringLiteral("/debtor/#!ul;unp=") + number;
}

QString ServiceAddresses::extractPagePrefix() const
{
    // Left open at the end for the caller to append the number.
    return m_stateRegister + QStringLiteral("/egrn/QR.jsp?N=");
}

QString ServiceAddresses::nameSearchPrefix() const
{
    return m_stateRegister + QStringLiteral("/api/v2/egr/getShortInfoByRegName/");
}

QString ServiceAddresses::startPage() const
{
    return m_startPage + QStringLiteral("/mj/disclaimer.html");
}

QString ServiceAddresses::registerCall(RegisterCall call, const QString& number) const
{
    return m_stateRegister + QStringLiteral("/api/v2/egr/") + callName(call) + QLatin1Char('/') + number;
}

QString ServiceAddresses::journalOfPeriod(const QDate& from, const QDate& to) const
{
    // 5 March 2024 becomes "05.03.2024"; for a single day the caller passes the same date twice.
    const QString format = QStringLiteral("dd.MM.yyyy");
    return m_stateRegister + QStringLiteral("/api/v2/egr/getEventByPeriod/") + from.toString(format) + QLatin1Char('/')
           + to.toString(format);
}

// Joined with + because QString::arg would take the "%7" in "%7B" for a place marker.
QString ServiceAddresses::barredSuppliersPage(int page, int size) const
{
    // The register has no filter by number: "q={}" asks for every row.
    return m_procurement + QStringLiteral("/directory/api/v1/locked_suppliers/page?q=%7B%7D&page=")
           + QString::number(page) + QStringLiteral("&size=") + QString::number(size);
}

QString ServiceAddresses::licences(const QString& number) const
{
    // Only the number filters; the other fields stay empty, and one page of at most ten licences
    // is asked for.
    return m_licence + QStringLiteral("/api/licenses/getAllPaged?unp=") + number
           + QStringLiteral("&number=&registerNumber=&activity=&requests=&page=1&pageSize=10");
}

QString ServiceAddresses::licencePage(const QString& id) const
{
    return m_licence + QStringLiteral("/onelicense/") + id;
}

QString ServiceAddresses::callName(RegisterCall call)
{
    // Without a default label, compilers can warn when a new call has no name here.
    switch (call) {
    case RegisterCall::ShortInfo:
        return QStringLiteral("getShortInfoByRegNum");
    case RegisterCall::BaseInfo:
        return QStringLiteral("getBaseInfoByRegNum");
    case RegisterCall::JurNames:
        return QStringLiteral("getJurNamesByRegNum");
    case RegisterCall::AllJurNames:
        return QStringLiteral("getAllJurNamesByRegNum");
    case RegisterCall::IpFio:
        return QStringLiteral("getIPFIOByRegNum");
    case RegisterCall::AllIpFio:
        return QStringLiteral("getAllIPFIOByRegNum");
    case RegisterCall::Address:
        return QStringLiteral("getAddressByRegNum");
    case RegisterCall::AllAddress:
        return QStringLiteral("getAllAddressByRegNum");
    case RegisterCall::Activity:
        return QStringLiteral("getVEDByRegNum");
    case RegisterCall::AllActivity:
        return QStringLiteral("getAllVEDByRegNum");
    case RegisterCall::Events:
        return QStringLiteral("getEventByRegNum");
    }
    return QString();
}
