#pragma once

#include "platform/rest/BlockingGet.h"
#include "platform/rest/RestTimeouts.h"

#include <QString>

#include <atomic>

// One GET of a register's call, made on a worker thread as the request sets make theirs.
using ServiceAnswer = BlockingAnswer;

namespace ServiceCall
{
// Never throws; blocks until the answer, a failure or `cancelled`.
ServiceAnswer get(const QString& address, const RestTimeouts& timeouts = {},
                  const std::atomic<bool>* cancelled = nullptr);

// The body as text, in the charset its Content-Type names, else UTF-8.
QString bodyText(const ServiceAnswer& answer);

// What keeps an answer from being read: the transport's failure, or the status line of a 429 or of a
// status of 500 or more. Empty for an answer to read.
QString failureOf(const ServiceAnswer& answer);

// Milliseconds that a Retry-After value asks to wait (seconds or an HTTP date), at most maxMs; -1 for
// a value that says neither.
int retryDelayMs(const QString& retryAfter, int maxMs = 60000);
} // namespace ServiceCall
