/*
 * Downloads one issuer over HTTP or HTTPS with a curl handle that lives for a single call. fetch()
 * sets the options, onData() gathers the answer in a Body on fetch()'s stack, and the bytes are
 * returned only after a complete transfer with status 200. Failures all come back as an empty
 * array, without a reason.
 */
#include "platform/net/IssuerFetch.h"

#include "platform/net/CurlLibrary.h"
#include "platform/net/TlsTrust.h"

#include <memory>

namespace
{
struct CurlFree
{
    void operator()(CURL* curl) const { Curl::easy_cleanup(curl); }
};

struct Body
{
    QByteArray bytes;
    bool tooLarge = false;
};

size_t onData(char* data, size_t size, size_t count, void* userData)
{
    auto* body = static_cast<Body*>(userData);
    const size_t length = size * count;
    // Catches bodies that declare no length; exactly MaxIssuerBytes still passes. Returning 0 for
    // a non-empty chunk makes curl abort the transfer.
    if (body->bytes.size() + static_cast<qint64>(length) > IssuerFetch::MaxIssuerBytes) {
        body->tooLarge = true;
        return 0;
    }
    body->bytes.append(data, static_cast<qsizetype>(length));
    return length;
}
} // namespace

QByteArray IssuerFetch::fetch(const QByteArray& address, const IssuerFetchLimits& limits)
{
    const std::unique_ptr<CURL, CurlFree> curl(Curl::easy_init());
    if (!curl)
        return {};
    CURL* handle = curl.get();
    Body body;
    Curl::Options options(handle);
    options.set(CURLOPT_NOSIGNAL, 1L)
        .set(CURLOPT_PROTOCOLS_STR, "http,https")
        .set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https")
        .set(CURLOPT_FOLLOWLOCATION, 1L)
        .set(CURLOPT_MAXREDIRS, 5L)
        .set(CURLOPT_HTTPGET, 1L);
    TlsTrust::applyVerification(options);
    // The second bound covers the whole transfer, redirects included: limits of 5000 and 10000 ms
    // end it after 15000 ms.
    options.set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs))
        .set(CURLOPT_TIMEOUT_MS,
             static_cast<long>(limits.connectTimeoutMs) + static_cast<long>(limits.responseTimeoutMs))
        .set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxIssuerBytes))
        .set(CURLOPT_WRITEFUNCTION, &onData)
        .set(CURLOPT_WRITEDATA, &body)
        .set(CURLOPT_URL, address.constData());
    // An issuer fetched through a handle set up in part is not fetched: its chain stays incomplete.
    if (!options.ok() || Curl::easy_perform(handle) != CURLE_OK || body.tooLarge)
        return {};
    long status = 0;
    Curl::easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // curl reports success for an error page such as a 404 too, so the status decides whether the
    // bytes count.
    return status == 200 ? body.bytes : QByteArray();
}
