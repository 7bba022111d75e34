#include "listcheck/ServiceCall.h"

#include "app/ErrorDisplay.h"
#include "platform/rest/HttpBasicAuthenticator.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestRequest.h"
#include "platform/rest/RestResponse.h"

#include <QDateTime>

#include <algorithm>

namespace
{
QString headerValue(const QStringList& headers, QStringView name)
{
    for (const QString& line : headers) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && QStringView(line).left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return QString();
}
} // namespace

namespace ServiceCall
{
ServiceAnswer get(const QString& address)
{
    // A request set of its own, reset as the window's are, with the empty basic authentication they send.
    RestClient client;
    RestResponse response;
    RestRequest request(&client, &response, false);
    HttpBasicAuthenticator authenticator;
    ServiceAnswer answer;
    try {
        client.setBaseURL(address);
        client.setAuthenticator(&authenticator);
        request.setResource(QString());
        request.Execute();
    } catch (const std::exception& error) {
        // A status of 500 or more is recorded before the status message is thrown.
        if (response.StatusCode() == 0)
            answer.failure = ErrorDisplay::messageOf(error);
        else
            answer.statusText = ErrorDisplay::messageOf(error);
    } catch (...) {
        answer.failure = QStringLiteral("Unknown error");
    }
    answer.status = response.StatusCode();
    if (answer.statusText.isEmpty() && answer.status != 0)
        answer.statusText = QStringLiteral("%1 %2").arg(answer.status).arg(response.StatusText());
    answer.body = response.Content().toUtf8();
    answer.retryAfter = headerValue(response.Headers(), u"Retry-After");
    return answer;
}

int retryDelayMs(const QString& retryAfter, int maxMs)
{
    const QString value = retryAfter.trimmed();
    bool ok = false;
    const qlonglong seconds = value.toLongLong(&ok);
    if (ok)
        return seconds < 0 ? -1 : int(std::min<qlonglong>(seconds * 1000, maxMs));
    // An HTTP date ends with "GMT", which Qt's RFC 2822 reading wants as an offset.
    QString date = value;
    if (date.endsWith(QLatin1String(" GMT")) || date.endsWith(QLatin1String(" UTC")))
        date = date.left(date.size() - 4) + QStringLiteral(" +0000");
    const QDateTime when = QDateTime::fromString(date, Qt::RFC2822Date);
    if (!when.isValid())
        return -1;
    const qint64 ms = QDateTime::currentDateTimeUtc().msecsTo(when);
    return int(std::clamp<qint64>(ms, 0, maxMs));
}
} // namespace ServiceCall
