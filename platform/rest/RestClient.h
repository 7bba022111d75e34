#pragma once

#include "platform/net/HttpTransport.h"
#include "platform/rest/RestTimeouts.h"

#include <QString>
#include <QStringList>

#include <memory>

class HttpBasicAuthenticator;

// Base address, authenticator and transport settings of a request set.
class RestClient
{
public:
    // `timeouts` are what every reset restores.
    explicit RestClient(const RestTimeouts& timeouts = {});
    ~RestClient();

    QString BaseURL() const { return m_baseUrl; }
    // Normalises the address (trim, "http://" when it has no scheme, one final "/" dropped).
    // Throws "Invalid URL: \"...\"" for an address without a host or with a port that is not a number.
    void setBaseURL(const QString& baseUrl);

    HttpBasicAuthenticator* Authenticator() const { return m_authenticator; }
    void setAuthenticator(HttpBasicAuthenticator* authenticator) { m_authenticator = authenticator; }

    // Settings as the reset leaves them.
    QString UserAgent;
    QString FallbackCharsetEncoding;
    bool RaiseExceptionOn500 = true;
    bool AutoCreateParams = true;
    int ConnectTimeout = 30000;
    int ReadTimeout = 30000;
    int SendTimeout = 60000;
    bool HandleRedirects = true;
    bool AllowCookies = true;
    int MaxRedirects = 5;

    // Placeholders made from braces in the base address (the program's base addresses have none).
    QStringList urlSegmentParams() const { return m_urlSegmentParams; }

    // Restores the settings above and replaces the transport, so no connection or cookie survives.
    void ResetToDefaults();

    HttpTransport& transport() { return *m_transport; }
    // The transport shared with a request that runs on it, so that a reset meanwhile cannot free it.
    std::shared_ptr<HttpTransport> sharedTransport() const { return m_transport; }

private:
    RestTimeouts m_timeoutsOnReset;
    QString m_baseUrl;
    HttpBasicAuthenticator* m_authenticator = nullptr;
    QStringList m_urlSegmentParams;
    std::shared_ptr<HttpTransport> m_transport;
};
