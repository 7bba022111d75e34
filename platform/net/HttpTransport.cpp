#include "platform/net/HttpTransport.h"

#include "platform/net/BodyDecoder.h"
#include "platform/net/CurlHolders.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/HopClock.h"
#include "platform/net/RedirectTarget.h"
#include "platform/net/TlsHandshake.h"
#include "platform/net/TransportError.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace
{
using Clock = std::chrono::steady_clock;

bool isRedirectStatus(int status)
{
    return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

using Code = TransportError::Code;

[[noreturn]] void throwCurlError(Code code, const char* prefix, CURLcode number)
{
    throw TransportError(code, prefix, static_cast<int>(number), Curl::easy_strerror(number));
}

// Everything one hop learns from curl's callbacks.
struct HopState
{
    explicit HopState(const HttpExchange& exchange)
        : maxBodyBytes(exchange.maxBodyBytes)
        , cancelled(exchange.cancelled)
        , clock(exchange.timeouts, Clock::now())
    {
    }

    HttpAnswer answer;
    bool statusLineSeen = false;
    bool headersComplete = false;
    bool requestGoingOut = false; // connected, the request is being sent
    bool timedOut = false;
    bool bodyTooLarge = false;
    qint64 maxBodyBytes;
    const std::atomic<bool>* cancelled;
    HopClock clock;
    QByteArray requestTail; // the last bytes of the request written so far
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
    state->clock.dataArrived(Clock::now());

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
        if (state->statusLineSeen && (status < 100 || status >= 200)) {
            state->headersComplete = true;
            state->clock.headersComplete(Clock::now());
        }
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
    state->clock.dataArrived(Clock::now());
    // Stops the transfer before a body without a declared length outgrows the memory it may take.
    if (state->answer.body.size() + static_cast<qint64>(length) > state->maxBodyBytes) {
        state->bodyTooLarge = true;
        return 0;
    }
    state->answer.body.append(data, static_cast<qsizetype>(length));
    return length;
}

int onSocketOpened(void* userData, curl_socket_t, curlsocktype)
{
    static_cast<HopState*>(userData)->clock.socketOpened(Clock::now());
    return CURL_SOCKOPT_OK;
}

int onConnected(void* userData, char*, char*, int, int)
{
    auto* state = static_cast<HopState*>(userData);
    state->requestGoingOut = true;
    state->clock.connected(Clock::now());
    return CURL_PREREQFUNC_OK;
}

// curl shows what it writes to the connection only to a debug callback. A GET request has no body, so
// it is written out when its last bytes end the header block.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* userData)
{
    if (type != CURLINFO_HEADER_OUT && type != CURLINFO_DATA_OUT)
        return 0;
    auto* state = static_cast<HopState*>(userData);
    state->requestTail.append(data, static_cast<qsizetype>(size));
    state->requestTail = state->requestTail.right(4);
    if (state->requestTail == "\r\n\r\n")
        state->clock.requestWritten(Clock::now());
    return 0;
}

// Each step of a hop has its own time-out (HopClock). A server that trickles header lines keeps the
// connection busy without ever answering; it must not hold the window for longer than the time-out.
int onProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* state = static_cast<HopState*>(userData);
    if (state->cancelled != nullptr && state->cancelled->load())
        return 1;
    if (!state->clock.expired(Clock::now()))
        return 0;
    state->timedOut = true;
    return 1;
}

} // namespace

struct HttpTransport::Handle
{
    CurlEasy curl;
    std::atomic<bool> busy{false};

    // A handle whose options could not all be set back after a hop may still point at that hop's
    // state: it is not used again.
    bool spoilt = false;

    // Made by the first request rather than with the transport: the pages make theirs before the
    // window shows, and libcurl is loaded by its first call. A handle set up only in part is refused.
    bool open()
    {
        if (std::exchange(spoilt, false))
            curl.reset();
        if (curl == nullptr) {
            curl.reset(Curl::easy_init());
            if (curl == nullptr)
                return false;
            const Curl::Options options = setFixedOptions();
            if (!options.ok()) {
                curl.reset();
                throw TransportError(Code::ObtainingSessionHandle,
                                     "Error obtaining session handle: " + options.failure());
            }
        }
        return true;
    }

    Curl::Options setFixedOptions();
    void prepare(const HttpExchange& exchange);
    HttpAnswer performHop(const QByteArray& url, curl_slist* headers, bool freshConnection,
                          const HttpExchange& exchange);
};

Curl::Options HttpTransport::Handle::setFixedOptions()
{
    Curl::Options options(curl.get());
    options.set(CURLOPT_NOSIGNAL, 1L);
    // http and https only, the certificate always verified.
    TlsHandshake::install(options);
    options.set(CURLOPT_FOLLOWLOCATION, 0L)
        .set(CURLOPT_HTTPGET, 1L)
        .set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1))
        // The path goes out as the caller wrote it: "." and ".." segments are the server's to read.
        .set(CURLOPT_PATH_AS_IS, 1L)
        // The body is kept as sent; the content coding is undone by the caller.
        .set(CURLOPT_HTTP_CONTENT_DECODING, 0L)
        // A cookie engine of this handle only; prepare() empties it for every exchange.
        .set(CURLOPT_COOKIEFILE, "")
        .set(CURLOPT_NOPROGRESS, 0L)
        .set(CURLOPT_XFERINFOFUNCTION, &onProgress)
        .set(CURLOPT_PREREQFUNCTION, &onConnected)
        .set(CURLOPT_SOCKOPTFUNCTION, &onSocketOpened)
        .set(CURLOPT_DEBUGFUNCTION, &onDebug)
        .set(CURLOPT_VERBOSE, 1L)
        .set(CURLOPT_HEADERFUNCTION, &onHeaderLine)
        .set(CURLOPT_WRITEFUNCTION, &onBodyData);
    return options;
}

void HttpTransport::Handle::prepare(const HttpExchange& exchange)
{
    CURL* curl = this->curl.get();
    // The progress callback bounds resolving and connecting each (HopClock); curl's own bound on both
    // together stands behind it.
    const HttpTimeouts& timeouts = exchange.timeouts;
    const long connectionMs = timeouts.resolveMs > 0 && timeouts.connectMs > 0 ? static_cast<long>(std::min<qint64>(
                                  qint64(timeouts.resolveMs) + timeouts.connectMs, std::numeric_limits<long>::max()))
                                                                               : 0L;
    const CURLcode code = Curl::easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectionMs);
    if (code != CURLE_OK)
        throwCurlError(Code::SettingTimeout, "Error setting timeout for the request", code);
    Curl::Options options(curl);
    options
        .set(CURLOPT_COOKIELIST, "ALL")
        // A declared Content-Length over the bound fails before the body is read.
        .set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(exchange.maxBodyBytes));
    if (!options.ok())
        throwCurlError(Code::OpeningRequest, "Error opening request", options.code());
}

HttpAnswer HttpTransport::Handle::performHop(const QByteArray& url, curl_slist* headers, bool freshConnection,
                                             const HttpExchange& exchange)
{
    CURL* curl = this->curl.get();
    HopState state(exchange);
    Curl::Options options(curl);
    if (!exchange.allowCookies)
        options.set(CURLOPT_COOKIELIST, "ALL");
    options.set(CURLOPT_URL, url.constData())
        .set(CURLOPT_HTTPHEADER, headers)
        .set(CURLOPT_FRESH_CONNECT, freshConnection ? 1L : 0L)
        .set(CURLOPT_HEADERDATA, &state)
        .set(CURLOPT_WRITEDATA, &state)
        .set(CURLOPT_XFERINFODATA, &state)
        .set(CURLOPT_PREREQDATA, &state)
        .set(CURLOPT_SOCKOPTDATA, &state)
        .set(CURLOPT_DEBUGDATA, &state);

    TlsHandshake tls(curl, {exchange.timeouts.connectMs, exchange.timeouts.responseMs});
    // Nothing is sent through a handle set up in part: it might still hold the last hop's address.
    const CURLcode code = options.ok() ? tls.perform() : options.code();
    Curl::Options cleared(curl);
    cleared.set(CURLOPT_HTTPHEADER, nullptr)
        .set(CURLOPT_HEADERDATA, nullptr)
        .set(CURLOPT_WRITEDATA, nullptr)
        .set(CURLOPT_XFERINFODATA, nullptr)
        .set(CURLOPT_PREREQDATA, nullptr)
        .set(CURLOPT_SOCKOPTDATA, nullptr)
        .set(CURLOPT_DEBUGDATA, nullptr);
    spoilt = !tls.release() || !cleared.ok();
    if (!options.ok())
        throwCurlError(Code::OpeningRequest, "Error opening request", options.code());
    // A connection that closes inside the headers ends without an error in curl; for us the answer
    // has no readable headers.
    if (code == CURLE_OK && state.statusLineSeen && !state.headersComplete)
        throwCurlError(Code::QueryingHeaders, "Error querying headers", CURLE_WEIRD_SERVER_REPLY);
    if (code == CURLE_OK) {
        state.answer.url = url;
        if (!state.statusLineSeen) {
            long status = 0;
            Curl::easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            state.answer.statusCode = static_cast<int>(status);
        }
        return std::move(state.answer);
    }
    if (state.cancelled != nullptr && state.cancelled->load())
        throw TransportError(Code::Cancelled, "Request cancelled");
    tls.throwOnTlsFailure(code, url);

    // Which step failed decides the message: the request going out (resolving, connecting, sending),
    // the answer not coming, its headers, or its body.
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
        throwCurlError(Code::OpeningRequest, "Error opening request", reported);
    const bool sendTimedOut = state.timedOut && state.clock.step() == HopClock::Step::Sending;
    if (!requestSent || code == CURLE_SEND_ERROR || sendTimedOut)
        throwCurlError(Code::SendingData, "Error sending data", reported);
    // curl refuses a declared Content-Length over the bound while it reads that header; the body is
    // what cannot be taken, as when an undeclared one grows past the bound.
    if (state.headersComplete || reported == CURLE_FILESIZE_EXCEEDED)
        throwCurlError(Code::ReadingData, "Error reading data", reported);
    if (state.statusLineSeen || oversizedHeader || code == CURLE_WEIRD_SERVER_REPLY
        || code == CURLE_UNSUPPORTED_PROTOCOL)
        throwCurlError(Code::QueryingHeaders, "Error querying headers", reported);
    throwCurlError(Code::ReceivingData, "Error receiving data", reported);
}

HttpTransport::HttpTransport()
    : m_handle(std::make_unique<Handle>())
{
}

HttpTransport::~HttpTransport() = default;

HttpAnswer HttpTransport::get(const HttpExchange& exchange)
{
    if (m_handle->busy.exchange(true))
        throw TransportError(Code::UnknownError, "Execution of request terminated with unknown error");
    struct BusyGuard
    {
        std::atomic<bool>& busy;
        ~BusyGuard() { busy = false; }
    } busyGuard{m_handle->busy};
    if (!m_handle->open())
        throw TransportError(Code::ObtainingSessionHandle, "Error obtaining session handle");

    m_handle->prepare(exchange);

    CurlList headers;
    bool acceptGiven = false;
    for (const auto& header : exchange.headers) {
        acceptGiven = acceptGiven || header.first.compare("Accept", Qt::CaseInsensitive) == 0;
        // "Name;" is curl's way to send a header with an empty value.
        const QByteArray line = header.second.isEmpty() ? header.first + ';' : header.first + ": " + header.second;
        CurlHolders::append(headers, line.constData());
    }
    if (!acceptGiven)
        CurlHolders::append(headers, "Accept:"); // no "Accept: */*" of curl's own

    QByteArray url = exchange.url;
    int redirections = 0;
    for (;;) {
        if (exchange.cancelled != nullptr && exchange.cancelled->load())
            throw TransportError(Code::Cancelled, "Request cancelled");
        const QByteArray host = HostGate::hostOf(url);
        std::optional<HostGate::Slot> slot;
        if (!host.isEmpty()) {
            slot.emplace(HostGate::shared(), host, exchange.priority, exchange.cancelled);
            if (!slot->held())
                throw TransportError(Code::Cancelled, "Request cancelled");
        }
        HttpAnswer answer = m_handle->performHop(url, headers.get(), redirections == 0, exchange);
        slot.reset();
        if (!exchange.followRedirects || !isRedirectStatus(answer.statusCode))
            return answer;
        const QByteArray location = BodyDecoder::headerValue(answer.headers, "Location").trimmed();
        const QByteArray next = location.isEmpty() ? QByteArray() : RedirectTarget::resolve(url, location);
        if (next.isEmpty())
            return answer;
        if (redirections >= exchange.maxRedirects) {
            throw TransportError(Code::TooManyRedirections, "Maximum number of redirections ("
                                                                + std::to_string(exchange.maxRedirects) + ") exceeded");
        }
        ++redirections;
        url = next;
    }
}
