/*
 * Makes one blocking GET and interprets what came back: whether the answer can be read at all, its
 * body as text, and how long a Retry-After value asks to wait. The register clients call
 * failureOf() before they parse a body.
 */
#include "registers/ServiceCall.h"

#include "platform/net/BodyDecoder.h"

#include <QDateTime>

#include <algorithm>

namespace ServiceCall
{
ServiceAnswer get(const QString& address, const RestTimeouts& timeouts, const std::atomic<bool>* cancelled)
{
    return BlockingGet::get(address, timeouts, cancelled);
}

QString bodyText(const ServiceAnswer& answer)
{
    QByteArray charset = BodyDecoder::charsetOf(BodyDecoder::headerValue(answer.headers, "Content-Type"));
    if (charset.isEmpty())
        charset = "utf-8";
    // A charset the decoder throws on falls back to UTF-8, so the caller gets text either way.
    try {
        return BodyDecoder::decodeCharset(answer.body, charset).text();
    } catch (const std::exception&) {
        return QString::fromUtf8(answer.body);
    }
}

QString failureOf(const ServiceAnswer& answer)
{
    if (!answer.failure.isEmpty())
        return answer.failure;
    // Other statuses, 404 among them, count as answers; the readers judge those themselves.
    if (answer.status >= 500 || answer.status == 429)
        return answer.statusText;
    return QString();
}

int retryDelayMs(const QString& retryAfter, int maxMs)
{
    const QString value = retryAfter.trimmed();
    bool ok = false;
    const qlonglong seconds = value.toLongLong(&ok);
    // With the default maxMs, "30" gives 30000 and "120" is cut to 60000.
    if (ok)
        return seconds < 0 ? -1 : int(std::min<qlonglong>(seconds * 1000, maxMs));
    // An HTTP date ends with "GMT", which Qt's RFC 2822 reading wants as an offset.
    QString date = value;
    if (date.endsWith(QLatin1String(" GMT")) || date.endsWith(QLatin1String(" UTC")))
        date = date.left(date.size() - 4) + QStringLiteral(" +0000");
    const QDateTime when = QDateTime::fromString(date, Qt::RFC2822Date);
    if (!when.isValid())
        return -1;
    // A date already past gives 0, a retry at once, not -1.
    const qint64 ms = QDateTime::currentDateTimeUtc().msecsTo(when);
    return int(std::clamp<qint64>(ms, 0, maxMs));
}
} // namespace ServiceCall
