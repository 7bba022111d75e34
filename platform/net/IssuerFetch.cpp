#include "platform/net/IssuerFetch.h"

#include "platform/net/TlsTrust.h"

#include <curl/curl.h>

#include <memory>

namespace
{
struct CurlFree
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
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
    const std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl)
        return {};
    CURL* handle = curl.get();
    Body body;
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    TlsTrust::applyVerification(handle);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs + limits.responseTimeoutMs));
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxIssuerBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &onData);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(handle, CURLOPT_URL, address.constData());
    if (curl_easy_perform(handle) != CURLE_OK || body.tooLarge)
        return {};
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return status == 200 ? body.bytes : QByteArray();
}
