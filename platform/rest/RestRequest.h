#pragma once

#include "platform/net/HttpTransport.h"
#include "platform/rest/RequestAddress.h"

#include <QList>
#include <QString>

#include <functional>

class RestClient;
class RestResponse;

// A URL-segment placeholder made from a name in braces.
struct RestParameter
{
    QString name;
    QString value;
    bool autoCreated = true;
};

// A GET request of a request set. Execute() is synchronous for its caller: the transfer runs on a
// worker thread while the caller waits in a local event loop that takes no user input, with a busy
// cursor; the events then fire on the calling thread before Execute() returns.
class RestRequest
{
public:
    RestRequest(RestClient* client, RestResponse* response, bool autoCreateParams);

    QString Resource() const { return m_resource; }
    // Drops leading "/"; with AutoCreateParams on, names in braces become placeholders.
    void setResource(const QString& resource);

    QList<RestParameter> Params() const { return m_params; }

    // Settings as the reset leaves them.
    QString Accept;
    QString AcceptCharset;
    QString AcceptEncoding;

    // Events, run inside Execute() on the calling thread. An exception they throw leaves Execute()
    // unchanged.
    std::function<void()> OnAfterExecute;
    std::function<void()> OnHTTPProtocolError;
    // Called with true when Execute starts waiting for the answer and with false when the wait ends,
    // for a busy cursor or the like; Execute takes no user input meanwhile.
    std::function<void(bool waiting)> OnWait;

    // The address that Execute() sends: the client's base address and the resource joined, the
    // placeholders filled in, then encoded. Throws "Invalid URL: ..." for an address that does not parse.
    RequestAddress::Encoded encodedAddress() const;

    // Throws: "Invalid URL: ..." for an address that does not parse; the status message
    // ("HTTP/1.1 503 Service Unavailable") for a final status of 500 or more; otherwise
    // "REST request failed: <message>" with the transport's error nested (std::throw_with_nested).
    void Execute();

    // The exchange that Execute() hands the transport for that encoded address: the request's headers,
    // the client's time-outs, redirections and cookies.
    HttpExchange exchangeFor(const QByteArray& url) const;

    // Restores the settings above and resets the linked response.
    void ResetToDefaults();

    RestClient* Client() const { return m_client; }
    RestResponse* Response() const { return m_response; }
    bool AutoCreateParams() const { return m_autoCreateParams; }

private:
    RestClient* m_client;
    RestResponse* m_response;
    bool m_autoCreateParams;
    QString m_resource;
    QList<RestParameter> m_params;
    bool m_executing = false;
};
