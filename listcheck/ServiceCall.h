#pragma once

#include <QByteArray>
#include <QString>

// One GET of a list check, made as the request sets make theirs (the same headers, time-outs and
// redirections); run on a worker thread.
struct ServiceAnswer
{
    int status = 0;     // 0 when no answer came
    QString statusText; // "HTTP/1.1 503 Service Unavailable" for a status of 500 or more
    QByteArray body;    // the body decoded to text, in UTF-8
    QString retryAfter; // the Retry-After header's value
    QString failure;    // the transport's message when no answer came or the body could not be read
};

namespace ServiceCall
{
// Never throws.
ServiceAnswer get(const QString& address);

// Milliseconds that a Retry-After value asks to wait (seconds or an HTTP date), at most maxMs; -1 for
// a value that says neither.
int retryDelayMs(const QString& retryAfter, int maxMs = 60000);
} // namespace ServiceCall
