#include "registers/ServiceAddresses.h"

ServiceAddresses::ServiceAddresses(const Settings& settings)
    : m_taxPortal(settings.taxPortalBase)
    , m_stateRegister(settings.stateRegisterBase)
    , m_startPage(settings.startPageBase)
{
}

QString ServiceAddresses::taxpayerRecord(const QString& number) const
{
    return m_taxPortal + QStringLiteral("/grp/getData?unp=") + number;
}

QString ServiceAddresses::debtorPage(const QString& number) const
{
    return m_taxPortal + QStringLiteral("/debtor/#!ul;unp=") + number;
}

QString ServiceAddresses::extractPagePrefix() const
{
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

QString ServiceAddresses::callName(RegisterCall call)
{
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
