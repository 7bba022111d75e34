/*
 * Runs one GET from start to end on the calling thread and turns each outcome, exceptions
 * included, into a BlockingAnswer. The address is encoded, sent through the client's transport,
 * and the answer is copied over field by field before its body is unpacked. A failure therefore
 * leaves the fields filled up to that point, and only the status is taken back.
 */
#include "platform/rest/BlockingGet.h"

#include "platform/net/BodyDecoder.h"
#include "platform/net/TransportError.h"
#include "platform/rest/HttpBasicAuthenticator.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestRequest.h"
#include "platform/rest/RestResponse.h"

QString BlockingAnswer::header(const QByteArray& name) const
{
    return QString::fromLatin1(BodyDecoder::headerValue(headers, name)).trimmed();
}

namespace BlockingGet
{
QString statusText(const HttpAnswer& answer)
{
    QString prefix;
    if (answer.httpVersion == "HTTP/1.0" || answer.httpVersion == "HTTP/1.1" || answer.httpVersion == "HTTP/2.0")
        prefix = QString::fromLatin1(answer.httpVersion) + QLatin1Char(' ');
    // The reason phrase goes in last, so a "%1" within it stays as it is.
    return prefix + QStringLiteral("%1 %2").arg(answer.statusCode).arg(QString::fromUtf8(answer.reasonPhrase));
}

BlockingAnswer get(const QString& address, const RestTimeouts& timeouts, const std::atomic<bool>* cancelled)
{
    BlockingAnswer result;
    try {
        // A request set of its own, as the window's are after their reset.
        RestClient client(timeouts);
        RestResponse response;
        RestRequest request(&client, &response, false);
        HttpBasicAuthenticator authenticator;
        client.setBaseURL(address);
        client.setAuthenticator(&authenticator);
        // Stored before the exchange, so that a failed request still tells which address it was
        // for.
        result.address = request.encodedAddress().address;
        HttpExchange exchange = request.exchangeFor(result.address.toUtf8());
        // Only the pointer is passed on: the flag must live until this call returns.
        exchange.cancelled = cancelled;
        HttpAnswer answer = client.transport().get(exchange);
        result.status = answer.statusCode;
        result.statusText = statusText(answer);
        result.headers = std::move(answer.headers);
        const QByteArray coding = BodyDecoder::headerValue(result.headers, "Content-Encoding").trimmed().toLower();
        // Any other coding leaves the bytes as they came. A gunzip that throws ends in the
        // handlers below, with status and headers already set.
        result.body = coding == "gzip" || coding == "x-gzip" ? BodyDecoder::gunzip(answer.body) : answer.body;
    } catch (const TransportError& error) {
        result.failure = QString::fromUtf8(error.what());
        result.cancelled = error.code() == TransportError::Code::Cancelled;
    } catch (const std::exception& error) {
        result.failure = QString::fromUtf8(error.what());
    }
    // The status may already be 200 when the body fails to inflate; 0 keeps it from passing for an
    // answer.
    if (!result.failure.isEmpty())
        result.status = 0;
    result.answeredAt = QDateTime::currentDateTime();
    return result;
}
} // namespace BlockingGet
