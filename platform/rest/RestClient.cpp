/*
 * Keeps the settings that the requests of one set share and restores them as a group. The
 * constructor goes through the same reset as later callers, so a new client and a reset one have
 * the same settings, while the reset leaves the authenticator as it was.
 */
#include "platform/rest/RestClient.h"

#include "platform/rest/RequestAddress.h"

namespace
{
const char ProductToken[] = "Vectris/1.0";
} // namespace

RestClient::RestClient(const RestTimeouts& timeouts)
    : m_timeoutsOnReset(timeouts)
{
    ResetToDefaults();
}

RestClient::~RestClient() = default;

void RestClient::setBaseURL(const QString& baseUrl)
{
    // An address that throws here leaves both the old address and its placeholders in place.
    m_baseUrl = RequestAddress::normaliseBaseUrl(m_baseUrl, baseUrl);
    // AutoCreateParams is read only on assignment; changing it later leaves the list alone.
    m_urlSegmentParams = AutoCreateParams ? RequestAddress::placeholderNames(m_baseUrl) : QStringList();
}

void RestClient::ResetToDefaults()
{
    m_baseUrl.clear();
    m_urlSegmentParams.clear();
    UserAgent = QString::fromLatin1(ProductToken);
    FallbackCharsetEncoding = QStringLiteral("utf-8");
    RaiseExceptionOn500 = true;
    AutoCreateParams = true;
    ConnectTimeout = m_timeoutsOnReset.connect;
    ReadTimeout = m_timeoutsOnReset.read;
    SendTimeout = m_timeoutsOnReset.send;
    HandleRedirects = true;
    AllowCookies = true;
    MaxRedirects = 5;
    // A request that is still running keeps its own reference to the old transport.
    m_transport = std::make_shared<HttpTransport>();
}
