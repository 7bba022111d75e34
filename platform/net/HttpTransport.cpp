#include "platform/net/HttpTransport.h"

#include "platform/net/BodyDecoder.h"
#include "platform/net/TlsHandshake.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isRedirectStatus(int status)
{
    return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

[[noreturn]] void throwCurlError(const char* prefix, CURLcode code)
{
    throw std::runtime_error(std::string(prefix) + ": (" + std::to_string(static_cast<int>(code)) + ") "
                             + curl_easy_strerror(code));
}

// Everything one hop learns from curl's callbacks.
struct HopState
{
    HttpAnswer answer;
    bool statusLineSeen = false;
    bool headersComplete = false;
    bool requestGoingOut = false; // connected, the request is being sent
    bool timedOut = false;
    bool bodyTooLarge = false;
    qint64 maxBodyBytes = MaxAnswerBodyBytes;
    int responseTimeoutMs = 30000;
    Clock::time_point lastActivity = Clock::now();
    Clock::time_point requestSentAt = Clock::now();
};

QByteArray normalisedVersion(const QByteArray& version)
{
    // HTTP/2 and later name only the major version in their status line.
    if (version.startsWith("HTTP/") && !version.contains('.'))
        return version + ".0";
    return version;
}

size_t onHeaderLine(char* data, size_t size, size_t count, void* userData)
{
    auto* state = static_cast<HopState*>(userData);
    const size_t length = size * count;
    state->lastActivity = Clock::now();

    QByteArray line(data, static_cast<qsizetype>(length));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);

    if (line.startsWith("HTTP/")) {
        // A new status line: interim answers (1xx) are dropped with their headers.
        HttpAnswer& answer = state->answer;
        answer.headers.clear();
        state->statusLineSeen = true;
        state->headersComplete = false;
        const int firstSpace = line.indexOf(' ');
        const int secondSpace = firstSpace < 0 ? -1 : line.indexOf(' ', firstSpace + 1);
        answer.httpVersion = normalisedVersion(firstSpace < 0 ? line : line.left(firstSpace));
        answer.statusCode = line.mid(firstSpace + 1, secondSpace < 0 ? -1 : secondSpace - firstSpace - 1).toInt();
        answer.reasonPhrase = secondSpace < 0 ? QByteArray() : line.mid(secondSpace + 1).trimmed();
        return length;
    }
    if (line.isEmpty()) {
        // The end of an interim answer's (1xx) headers is not the end of the answer's headers.
        const int status = state->answer.statusCode;
        if (state->statusLineSeen && (status < 100 || status >= 200))
            state->headersComplete = true;
        return length;
    }
    if (state->headersComplete)
        return length; // trailers of a chunked body
    HttpHeaderList& headers = state->answer.headers;
    if ((line.startsWith(' ') || line.startsWith('\t')) && !headers.isEmpty()) {
        headers.last().second += ' ' + line.trimmed();
        return length;
    }
    const int colon = line.indexOf(':');
    if (colon > 0)
        headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return length;
}

size_t onBodyData(char* data, size_t size, size_t count, void* userData)
{
    auto* state = static_cast<HopState*>(userData);
    const size_t length = size * count;
    state->lastActivity = Clock::now();
    // Stops the transfer before a body without a declared length outgrows the memory it may take.
    if (state->answer.body.size() + static_cast<qint64>(length) > state->maxBodyBytes) {
        state->bodyTooLarge = true;
        return 0;
    }
    state->answer.body.append(data, static_cast<qsizetype>(length));
    return length;
}

int onConnected(void* userData, char*, char*, int, int)
{
    auto* state = static_cast<HopState*>(userData);
    state->requestGoingOut = true;
    state->lastActivity = Clock::now();
    state->requestSentAt = state->lastActivity;
    return CURL_PREREQFUNC_OK;
}

// The response time-out: the headers complete within responseTimeoutMs of the request going out, then
// no pause in the body longer than that. A server that trickles header lines keeps the connection busy
// without ever answering; it must not hold the window for longer than the time-out.
int onProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* state = static_cast<HopState*>(userData);
    const Clock::time_point now = Clock::now();
    if (!state->requestGoingOut) {
        // Still resolving or connecting: the connection time-out governs.
        state->lastActivity = now;
        return 0;
    }
    const Clock::time_point since = state->headersComplete ? state->lastActivity : state->requestSentAt;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count();
    if (waited >= state->responseTimeoutMs) {
        state->timedOut = true;
        return 1;
    }
    return 0;
}

// Resolves a Location value against the current address; the current fragment goes on when the new
// address has none. Null when the value cannot be resolved.
QByteArray resolveLocation(const QByteArray& current, const QByteArray& location)
{
    CURLU* url = curl_url();
    if (url == nullptr)
        return {};
    QByteArray resolved;
    char* fragment = nullptr;
    if (curl_url_set(url, CURLUPART_URL, current.constData(), 0) == CURLUE_OK) {
        curl_url_get(url, CURLUPART_FRAGMENT, &fragment, 0);
        if (curl_url_set(url, CURLUPART_URL, location.constData(), CURLU_URLENCODE) == CURLUE_OK) {
            char* newFragment = nullptr;
            if (curl_url_get(url, CURLUPART_FRAGMENT, &newFragment, 0) == CURLUE_OK)
                curl_free(newFragment);
            else if (fragment != nullptr)
                curl_url_set(url, CURLUPART_FRAGMENT, fragment, 0);
            char* text = nullptr;
            if (curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) {
                resolved = QByteArray(text);
                curl_free(text);
            }
        }
    }
    curl_free(fragment);
    curl_url_cleanup(url);
    return resolved;
}
} // namespace

struct HttpTransport::Handle
{
    CURL* curl = nullptr;
    std::atomic<bool> busy{false};

    Handle()
    {
        initialiseCurlOnce();
        curl = curl_easy_init();
        if (curl != nullptr)
            setFixedOptions();
    }
    ~Handle()
    {
        if (curl != nullptr)
            curl_easy_cleanup(curl);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    void setFixedOptions();
    void prepare(const HttpExchange& exchange);
    HttpAnswer performHop(const QByteArray& url, curl_slist* headers, bool freshConnection,
                          const HttpExchange& exchange);
};

void HttpTransport::Handle::setFixedOptions()
{
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // http and https only, the certificate always verified.
    TlsHandshake::install(curl);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // The body is kept as sent; the content coding is undone by the caller.
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // A cookie engine of this handle only; prepare() empties it for every exchange.
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &onConnected);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeaderLine);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBodyData);
}

void HttpTransport::Handle::prepare(const HttpExchange& exchange)
{
    const long connectTimeoutMs = exchange.connectTimeoutMs;
    const CURLcode code = curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    if (code != CURLE_OK)
        throwCurlError("Error setting timeout for the request", code);
    curl_easy_setopt(curl, CURLOPT_COOKIELIST, "ALL");
    // A declared Content-Length over the bound fails before the body is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(exchange.maxBodyBytes));
}

HttpAnswer HttpTransport::Handle::performHop(const QByteArray& url, curl_slist* headers, bool freshConnection,
                                             const HttpExchange& exchange)
{
    HopState state;
    state.responseTimeoutMs = exchange.responseTimeoutMs;
    state.maxBodyBytes = exchange.maxBodyBytes;
    if (!exchange.allowCookies)
        curl_easy_setopt(curl, CURLOPT_COOKIELIST, "ALL");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, freshConnection ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &state);

    TlsHandshake tls(curl, {exchange.connectTimeoutMs, exchange.responseTimeoutMs});
    const CURLcode code = tls.perform();
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, nullptr);
    // A connection that closes inside the headers ends without an error in curl; for us the answer
    // has no readable headers.
    if (code == CURLE_OK && state.statusLineSeen && !state.headersComplete)
        throwCurlError("Error querying headers", CURLE_WEIRD_SERVER_REPLY);
    if (code == CURLE_OK) {
        state.answer.url = url;
        if (!state.statusLineSeen) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            state.answer.statusCode = static_cast<int>(status);
        }
        return std::move(state.answer);
    }
    tls.throwOnTlsFailure(code, url);

    // Which step failed decides the message: the request going out, the answer not coming, its
    // headers, or its body.
    CURLcode reported = code;
    if (state.timedOut)
        reported = CURLE_OPERATION_TIMEDOUT;
    else if (state.bodyTooLarge)
        reported = CURLE_FILESIZE_EXCEEDED;
    const bool requestSent = state.requestGoingOut;
    // curl reports a header line longer than it takes as running out of memory. For the user it is an
    // answer whose headers could not be received, as curl itself says of too many header lines.
    const bool oversizedHeader = code == CURLE_OUT_OF_MEMORY && requestSent && !state.headersComplete;
    if (oversizedHeader)
        reported = CURLE_RECV_ERROR;
    if (!requestSent && (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL))
        throwCurlError("Error opening request", reported);
    if (!requestSent || code == CURLE_SEND_ERROR)
        throwCurlError("Error sending data", reported);
    // curl refuses a declared Content-Length over the bound while it reads that header; the body is
    // what cannot be taken, as when an undeclared one grows past the bound.
    if (state.headersComplete || reported == CURLE_FILESIZE_EXCEEDED)
        throwCurlError("Error reading data", reported);
    if (state.statusLineSeen || oversizedHeader || code == CURLE_WEIRD_SERVER_REPLY
        || code == CURLE_UNSUPPORTED_PROTOCOL)
        throwCurlError("Error querying headers", reported);
    throwCurlError("Error receiving data", reported);
}

HttpTransport::HttpTransport()
    : m_handle(std::make_unique<Handle>())
{
}

HttpTransport::~HttpTransport() = default;

HttpAnswer HttpTransport::get(const HttpExchange& exchange)
{
    if (m_handle->curl == nullptr)
        throw std::runtime_error("Error obtaining session handle");
    if (m_handle->busy.exchange(true))
        throw std::runtime_error("Execution of request terminated with unknown error");
    struct BusyGuard
    {
        std::atomic<bool>& busy;
        ~BusyGuard() { busy = false; }
    } busyGuard{m_handle->busy};

    m_handle->prepare(exchange);

    curl_slist* headers = nullptr;
    bool acceptGiven = false;
    for (const auto& header : exchange.headers) {
        acceptGiven = acceptGiven || header.first.compare("Accept", Qt::CaseInsensitive) == 0;
        // "Name;" is curl's way to send a header with an empty value.
        const QByteArray line = header.second.isEmpty() ? header.first + ';' : header.first + ": " + header.second;
        headers = curl_slist_append(headers, line.constData());
    }
    if (!acceptGiven)
        headers = curl_slist_append(headers, "Accept:"); // no "Accept: */*" of curl's own
    struct HeaderListGuard
    {
        curl_slist* list;
        ~HeaderListGuard() { curl_slist_free_all(list); }
    } headerGuard{headers};

    QByteArray url = exchange.url;
    int redirections = 0;
    for (;;) {
        HttpAnswer answer = m_handle->performHop(url, headers, redirections == 0, exchange);
        if (!exchange.followRedirects || !isRedirectStatus(answer.statusCode))
            return answer;
        const QByteArray location = BodyDecoder::headerValue(answer.headers, "Location").trimmed();
        const QByteArray next = location.isEmpty() ? QByteArray() : resolveLocation(url, location);
        if (next.isEmpty())
            return answer;
        if (redirections >= exchange.maxRedirects) {
            throw std::runtime_error("Maximum number of redirections (" + std::to_string(exchange.maxRedirects)
                                     + ") exceeded");
        }
        ++redirections;
        url = next;
    }
}
