#include "platform/rest/RestClient.h"

#include "platform/rest/RequestAddress.h"

namespace
{
const char ProductToken[] = "Vectris/1.0";

RestClient::Timeouts& timeoutsOnReset()
{
    static RestClient::Timeouts timeouts;
    return timeouts;
}
} // namespace

RestClient::Timeouts RestClient::defaultTimeouts()
{
    return timeoutsOnReset();
}

void RestClient::setDefaultTimeouts(const Timeouts& timeouts)
{
    timeoutsOnReset() = timeouts;
}

RestClient::RestClient()
{
    ResetToDefaults();
}

RestClient::~RestClient() = default;

void RestClient::setBaseURL(const QString& baseUrl)
{
    m_baseUrl = RequestAddress::normaliseBaseUrl(m_baseUrl, baseUrl);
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
    ConnectTimeout = timeoutsOnReset().connect;
    ReadTimeout = timeoutsOnReset().read;
    SendTimeout = timeoutsOnReset().send;
    HandleRedirects = true;
    AllowCookies = true;
    MaxRedirects = 5;
    // A request that is still running keeps its own reference to the old transport.
    m_transport = std::make_shared<HttpTransport>();
}
