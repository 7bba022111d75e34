#pragma once

#include <QByteArray>

// The bounds of fetching a missing issuer certificate: those of the request that needs it.
struct IssuerFetchLimits
{
    int connectTimeoutMs = 30000;
    int responseTimeoutMs = 30000;
};

namespace IssuerFetch
{
// The largest answer taken for a certificate; real ones are one or two kilobytes.
constexpr long MaxIssuerBytes = 64 * 1024;

// GET of an http or https address (the https one verified against the same roots as the request, with
// no completion of its own chain), following up to 5 redirections. The body of a 200 answer of at most
// MaxIssuerBytes; empty on any failure.
QByteArray fetch(const QByteArray& address, const IssuerFetchLimits& limits);
} // namespace IssuerFetch
