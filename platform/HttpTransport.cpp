/*
 * Carries out one blocking HTTP GET at a time on a curl handle that lives as long as the
 * transport. get() claims the handle, clears what the last exchange left, builds the header list
 * once and then runs performHop() for each address, following redirects itself. During a hop
 * curl's callbacks fill a HopState on performHop()'s stack: status line, headers, body and the
 * time of the last activity. A failure leaves as std::runtime_error, its text naming the step that
 * failed. The body is returned as it was sent, with its content coding still on.
 */
#include "platform/HttpTransport.h"

#include "platform/BodyDecoder.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

// Global initialisation is not safe to run from several threads in every curl, so the first handle
// does it and others made at the same moment wait for it.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// 304 is left out, as it points to no other address; an answer with a status not named here goes
// back to the caller as it is.
bool isRedirectStatus(int status)
{
    return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The text is the step, curl's number and curl's words: a time-out while waiting starts "Error
// receiving data: (28)". Being noreturn, it can stand as the last statement of performHop().
[[noreturn]] void throwCurlError(const char* prefix, CURLcode code)
{
    throw std::runtime_error(std::string(prefix) + ": (" + std::to_string(static_cast<int>(code)) + ") "
                             + curl_easy_strerror(code));
}

// Everything one hop learns from curl's callbacks.
struct HopState
{
    HttpAnswer answer;
    // Stays true once any status line has come, whereas headersComplete falls back to false with
    // each new one. Together they tell performHop() how far the answer got.
    bool statusLineSeen = false;
    bool headersComplete = false;
    bool requestGoingOut = false; // connected, the request is being sent
    // Set by onProgress() when it stops the transfer, because curl itself then reports only that a
    // callback aborted.
    bool timedOut = false;
    int responseTimeoutMs = 30000;
    Clock::time_point lastActivity = Clock::now();
};

// "HTTP/2" becomes "HTTP/2.0"; "HTTP/1.1" has its dot and is left alone.
QByteArray normalisedVersion(const QByteArray& version)
{
    // HTTP/2 and later name only the major version in their status line.
    if (version.startsWith("HTTP/") && !version.contains('.'))
        return version + ".0";
    return version;
}

// curl calls this once for each whole header line, which is not null-terminated. Any return value
// other than the length makes curl abort the transfer, so lines that are skipped return it too.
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
        // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12: the status is the 3 characters
        // from 9, the reason all after 12. Without a second space the status runs to the end of
        // the line and the reason is empty. Without a first one the whole line is taken as the
        // number, and toInt() gives 0 for what is not one.
        const int secondSpace = firstSpace < 0 ? -1 : line.indexOf(' ', firstSpace + 1);
        answer.httpVersion = normalisedVersion(firstSpace < 0 ? line : line.left(firstSpace));
        answer.statusCode = line.mid(firstSpace + 1, secondSpace < 0 ? -1 : secondSpace - firstSpace - 1).toInt();
        answer.reasonPhrase = secondSpace < 0 ? QByteArray() : line.mid(secondSpace + 1).trimmed();
        return length;
    }
    if (line.isEmpty()) {
        // The blank line closes the headers. After an interim answer the next status line opens
        // them again.
        if (state->statusLineSeen)
            state->headersComplete = true;
        return length;
    }
    if (state->headersComplete)
        return length; // trailers of a chunked body
    HttpHeaderList& headers = state->answer.headers;
    // A line that starts with a blank continues the header before it, so its text is joined to
    // that value with one space.
    if ((line.startsWith(' ') || line.startsWith('\t')) && !headers.isEmpty()) {
        headers.last().second += ' ' + line.trimmed();
        return length;
    }
    const int colon = line.indexOf(':');
    // A line without a colon, or with nothing before it, is dropped and the transfer goes on.
    if (colon > 0)
        headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return length;
}

// Called as often as data arrives, with pieces of any size. Each piece restarts the response
// time-out, so a slow answer is not cut off while it keeps coming.
size_t onBodyData(char* data, size_t size, size_t count, void* userData)
{
    auto* state = static_cast<HopState*>(userData);
    const size_t length = size * count;
    state->lastActivity = Clock::now();
    state->answer.body.append(data, static_cast<qsizetype>(length));
    return length;
}

// curl calls this when the connection stands, new or reused, just before the request is sent. From
// here the response time-out counts, and performHop() takes a failure as one after sending began.
int onConnected(void* userData, char*, char*, int, int)
{
    auto* state = static_cast<HopState*>(userData);
    state->requestGoingOut = true;
    state->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// The response time-out: no answer data for responseTimeoutMs once the request has gone out.
int onProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* state = static_cast<HopState*>(userData);
    const Clock::time_point now = Clock::now();
    if (!state->requestGoingOut) {
        // Still resolving or connecting: the connection time-out governs.
        state->lastActivity = now;
        return 0;
    }
    // With 30000 ms and the last data at second 10, the first call from second 40 on stops the
    // transfer. curl makes these calls at intervals of its own, so the stop can come somewhat
    // late.
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - state->lastActivity).count();
    if (idle >= state->responseTimeoutMs) {
        state->timedOut = true;
        // Anything but 0 makes curl abort.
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
        // Read before the Location is set, since that replaces the address in the same object.
        curl_url_get(url, CURLUPART_FRAGMENT, &fragment, 0);
        // Setting a second address on an object that already holds one resolves it against the
        // first: "c" on "/a/b#x" gives "/a/c", and the old "#x" is put back below. Characters such
        // as spaces are encoded, not refused.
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
    // Null is allowed here, so an address without a fragment needs no test.
    curl_free(fragment);
    curl_url_cleanup(url);
    return resolved;
}
} // namespace

// Owns the curl handle; keeping it between exchanges spares setting the fixed options again. It is
// not copyable, because two owners would clean up the same handle twice.
struct HttpTransport::Handle
{
    CURL* curl = nullptr;
    std::atomic<bool> busy{false};

    Handle()
    {
        initialiseCurlOnce();
        // May give null. The constructor does not throw then; get() reports it on each call.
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
    // Keeps curl from using signals for its time-outs, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    // Redirects are followed in get(), which counts them and resolves their addresses.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // The body is kept as sent; the content coding is undone by the caller.
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // A cookie engine of this handle only; prepare() empties it for every exchange.
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    // Progress calls are off by default; without this onProgress() would never run and the
    // response time-out would not exist.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &onConnected);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeaderLine);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBodyData);
}

void HttpTransport::Handle::prepare(const HttpExchange& exchange)
{
    // curl_easy_setopt() takes variable arguments and reads a long for this option, so the value
    // is made one first.
    const long connectTimeoutMs = exchange.connectTimeoutMs;
    const CURLcode code = curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    if (code != CURLE_OK)
        throwCurlError("Error setting timeout for the request", code);
    // Drops the cookies of the exchange before, so they do not reach this one.
    curl_easy_setopt(curl, CURLOPT_COOKIELIST, "ALL");
}

// Sends one request and waits for its end: returns the answer with any status, redirects included,
// or throws. The header list stays the caller's and must live until this returns, because curl
// keeps only a pointer to it.
HttpAnswer HttpTransport::Handle::performHop(const QByteArray& url, curl_slist* headers, bool freshConnection,
                                             const HttpExchange& exchange)
{
    HopState state;
    state.responseTimeoutMs = exchange.responseTimeoutMs;
    // Without cookies the store is emptied before each hop, so one set by a redirect is not sent
    // to the next address. With them it lasts through the hops of the exchange.
    if (!exchange.allowCookies)
        curl_easy_setopt(curl, CURLOPT_COOKIELIST, "ALL");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, freshConnection ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &state);

    const CURLcode code = curl_easy_perform(curl);
    // The handle outlives both the state and the header list, so it must not keep pointers to
    // them. This comes before the first throw for the same reason.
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
        // The callback saw no status line, so the number is curl's own, or 0 if it has none.
        if (!state.statusLineSeen) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            state.answer.statusCode = static_cast<int>(status);
        }
        return std::move(state.answer);
    }

    // Which step failed decides the message: the request going out, the answer not coming, its
    // headers, or its body.
    const CURLcode reported = state.timedOut ? CURLE_OPERATION_TIMEDOUT : code;
    // Order matters from here: each test relies on the ones before it. A refused connection never
    // reached onConnected() and ends as "Error sending data"; a time-out in the middle of the body
    // has complete headers and ends as "Error reading data".
    const bool requestSent = state.requestGoingOut;
    if (!requestSent && (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL))
        throwCurlError("Error opening request", reported);
    if (!requestSent || code == CURLE_SEND_ERROR)
        throwCurlError("Error sending data", reported);
    if (state.headersComplete)
        throwCurlError("Error reading data", reported);
    if (state.statusLineSeen || code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_UNSUPPORTED_PROTOCOL)
        throwCurlError("Error querying headers", reported);
    throwCurlError("Error receiving data", reported);
}

HttpTransport::HttpTransport()
    : m_handle(std::make_unique<Handle>())
{
}

// Defined here because destroying the unique_ptr needs the full Handle, which only this file has.
HttpTransport::~HttpTransport() = default;

HttpAnswer HttpTransport::get(const HttpExchange& exchange)
{
    if (m_handle->curl == nullptr)
        throw std::runtime_error("Error obtaining session handle");
    // Sets the flag and reads its old value in one step, so of two threads only one gets through.
    // The other gets an exception at once and does not wait.
    if (m_handle->busy.exchange(true))
        throw std::runtime_error("Execution of request terminated with unknown error");
    // Made only after the claim succeeded: a refused call must not clear the flag of the one still
    // running. It also frees the handle when a hop throws.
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
    // Every hop uses the same list, so it is freed only when get() ends, by return or by
    // exception.
    struct HeaderListGuard
    {
        curl_slist* list;
        ~HeaderListGuard() { curl_slist_free_all(list); }
    } headerGuard{headers};

    QByteArray url = exchange.url;
    int redirections = 0;
    for (;;) {
        // Only the first hop insists on a new connection; a redirect may go over one that is still
        // open.
        HttpAnswer answer = m_handle->performHop(url, headers, redirections == 0, exchange);
        if (!exchange.followRedirects || !isRedirectStatus(answer.statusCode))
            return answer;
        const QByteArray location = BodyDecoder::headerValue(answer.headers, "Location").trimmed();
        // Resolved against the address of this hop, not the one get() was called with.
        const QByteArray next = location.isEmpty() ? QByteArray() : resolveLocation(url, location);
        // A redirect without a usable Location is no error: the caller gets that answer itself.
        if (next.isEmpty())
            return answer;
        // With maxRedirects at 5, six requests can go out, and a redirect in the sixth answer
        // throws. With 0 the first redirect that could be followed does.
        if (redirections >= exchange.maxRedirects) {
            throw std::runtime_error("Maximum number of redirections (" + std::to_string(exchange.maxRedirects)
                                     + ") exceeded");
        }
        ++redirections;
        url = next;
    }
}
