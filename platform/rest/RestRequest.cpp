/*
 * Sends a GET request and turns its outcome into a filled response, events or an exception.
 * Execute encodes the address, gathers headers and limits from the client, has a worker thread do
 * the transfer, decodes the body, records the answer and only then judges the status. While the
 * caller waits, its event loop still delivers timers and queued calls, so other code can run in
 * the middle of Execute; a flag on the request refuses a second run.
 */
#include "platform/rest/RestRequest.h"

#include "platform/net/BodyDecoder.h"
#include "platform/rest/BlockingGet.h"
#include "platform/rest/HttpBasicAuthenticator.h"
#include "platform/rest/RequestAddress.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestResponse.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <thread>

namespace
{
const char DefaultAccept[] = "application/json, text/plain; q=0.9, text/html;q=0.8,";
const char DefaultAcceptCharset[] = "utf-8, *;q=0.8";

// Runs the exchange on a worker thread; the calling thread waits in a local event loop that takes
// no user input, told to `onWait` (true, then false) when set. Rethrows the transport's error on the
// calling thread.
HttpAnswer runOnWorker(const std::shared_ptr<HttpTransport>& transport, const HttpExchange& exchange,
                       const std::function<void(bool)>& onWait)
{
    HttpAnswer answer;
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            answer = transport->get(exchange);
        } catch (...) {
            // An exception that left the thread's function would end the program, so it is carried
            // over and rethrown after the join.
            failure = std::current_exception();
        }
        // Queued, because a quit that came before exec() would be lost. As a posted event it waits
        // for the loop, so even a transfer that ends at once wakes the caller.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Without an application object there is no event loop to run; the join below then does the
    // waiting, and onWait is not called.
    if (QCoreApplication::instance() != nullptr) {
        if (onWait)
            onWait(true);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (onWait)
            onWait(false);
    }
    // The worker writes to this function's locals by reference, so they may be read, or go out of
    // scope, only after the join.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return answer;
}
} // namespace

RestRequest::RestRequest(RestClient* client, RestResponse* response, bool autoCreateParams)
    : m_client(client)
    , m_response(response)
    , m_autoCreateParams(autoCreateParams)
{
    ResetToDefaults();
}

void RestRequest::setResource(const QString& resource)
{
    // Assigning the stored text again keeps the placeholders and their values.
    if (resource == m_resource)
        return;
    m_resource = RequestAddress::normaliseResource(resource);
    if (!m_autoCreateParams)
        return;
    const QStringList names = RequestAddress::placeholderNames(m_resource);
    // Runs backwards so that a removal does not shift the entries still to be visited. Going from
    // "a/{id}" to "b/{ID}/{x}" keeps id with its value, since case is ignored, and the loop below
    // adds x with an empty one.
    for (qsizetype i = m_params.size() - 1; i >= 0; --i) {
        if (m_params[i].autoCreated && !names.contains(m_params[i].name, Qt::CaseInsensitive))
            m_params.removeAt(i);
    }
    for (const QString& name : names) {
        const bool known = std::any_of(m_params.cbegin(), m_params.cend(), [&name](const RestParameter& param) {
            return param.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            m_params.append({name, QString(), true});
    }
}

void RestRequest::ResetToDefaults()
{
    m_resource.clear();
    m_params.clear();
    Accept = QString::fromLatin1(DefaultAccept);
    AcceptCharset = QString::fromLatin1(DefaultAcceptCharset);
    AcceptEncoding.clear();
    if (m_response != nullptr)
        m_response->ResetToDefaults();
}

RequestAddress::Encoded RestRequest::encodedAddress() const
{
    QList<RequestAddress::Placeholder> placeholders;
    for (const RestParameter& param : m_params)
        placeholders.append({param.name, param.value});
    // The client keeps names only, so its placeholders are filled with empty text.
    for (const QString& name : m_client->urlSegmentParams())
        placeholders.append({name, QString()});
    return RequestAddress::build(m_client->BaseURL(), m_resource, placeholders);
}

void RestRequest::Execute()
{
    if (m_executing) {
        // Only an event handled while this request waits can get here.
        try {
            // Thrown and caught on the spot because throw_with_nested nests the exception being
            // handled; callers thus get the same shape as for a transport error.
            throw std::runtime_error("The request is running already");
        } catch (const std::exception& error) {
            std::throw_with_nested(std::runtime_error(std::string("REST request failed: ") + error.what()));
        }
    }
    m_executing = true;
    // Clears the flag on every way out, exceptions included. It is set up after the check above,
    // so a refused call does not clear the flag of the run in progress.
    struct ExecutingGuard
    {
        bool& executing;
        ~ExecutingGuard() { executing = false; }
    } executingGuard{m_executing};

    // An address that does not parse leaves as it is, not wrapped.
    const RequestAddress::Encoded address = encodedAddress();

    HttpAnswer answer;
    BodyText content;
    try {
        answer = runOnWorker(m_client->sharedTransport(), exchangeFor(address.address.toUtf8()), OnWait);
        // An error page is decoded whatever its type, with utf-8 as the fallback: a 404 takes that
        // path, a 200 uses the client's fallback and leaves binary content empty.
        const bool protocolError = answer.statusCode >= 300;
        content = BodyDecoder::decode(
            answer.body, answer.headers, protocolError ? QStringLiteral("utf-8") : m_client->FallbackCharsetEncoding,
            protocolError ? BodyDecoder::BinaryTypes::DecodeAnyway : BodyDecoder::BinaryTypes::LeaveEmpty);
    } catch (const std::exception& error) {
        std::throw_with_nested(std::runtime_error(std::string("REST request failed: ") + error.what()));
    }
    // Recorded before the status is judged, so that event handlers and whoever catches the
    // exception below can read the answer.
    m_response->record(answer, content, address.address);

    // With RaiseExceptionOn500 on, a 503 throws and neither event fires. A 404 fires
    // OnHTTPProtocolError and then OnAfterExecute, a 200 only the latter. The request still counts
    // as running here, so a handler that calls Execute on it is refused.
    if (answer.statusCode >= 500 && m_client->RaiseExceptionOn500)
        throw std::runtime_error(BlockingGet::statusText(answer).toStdString());
    if (answer.statusCode >= 300 && OnHTTPProtocolError)
        OnHTTPProtocolError();
    if (OnAfterExecute)
        OnAfterExecute();
}

HttpExchange RestRequest::exchangeFor(const QByteArray& url) const
{
    HttpExchange exchange;
    exchange.url = url;
    // Clearing one of these three settings leaves its header out altogether.
    if (!Accept.isEmpty())
        exchange.headers.append({"Accept", Accept.toUtf8()});
    if (!AcceptCharset.isEmpty())
        exchange.headers.append({"Accept-Charset", AcceptCharset.toUtf8()});
    if (!AcceptEncoding.isEmpty())
        exchange.headers.append({"Accept-Encoding", AcceptEncoding.toUtf8()});
    exchange.headers.append({"User-Agent", m_client->UserAgent.toUtf8()});
    if (m_client->Authenticator() != nullptr)
        exchange.headers.append({"Authorization", m_client->Authenticator()->authorizationHeaderValue()});
    // One setting limits two phases: with 30000, name resolution and connecting may take up to 30
    // s each.
    exchange.timeouts.resolveMs = m_client->ConnectTimeout;
    exchange.timeouts.connectMs = m_client->ConnectTimeout;
    exchange.timeouts.sendMs = m_client->SendTimeout;
    exchange.timeouts.responseMs = m_client->ReadTimeout;
    exchange.followRedirects = m_client->HandleRedirects;
    exchange.maxRedirects = m_client->MaxRedirects;
    exchange.allowCookies = m_client->AllowCookies;
    return exchange;
}
