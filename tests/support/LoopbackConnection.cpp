/*
 * Serves HTTP/1.1 on one socket as a state machine driven by socket signals and timers. Bytes
 * gather in m_received; takeRequests() cuts one request off, gets its reply and passes it to
 * answer(), which queues the output or starts a trickle. writeSome() feeds the socket, and
 * finishWriting() chooses between reading on, stalling and closing. Requests are handled one at a
 * time: those sent early wait in m_received until the state is Reading again.
 */
#include "tests/support/LoopbackConnection.h"

#include <QTcpSocket>

namespace
{
// Checked only while the blank line after the headers is missing; it does not bound the body.
constexpr qsizetype MaxHeaderBytes = 64 * 1024;
// An answer goes to the socket in pieces, so that a large body is not copied into its buffer whole.
constexpr qint64 PieceBytes = 256 * 1024;
// writeSome() stops refilling at this mark. A piece may be added just below it, so the buffer can
// come close to 1.25 MiB.
constexpr qint64 BufferedBytes = 1024 * 1024;

// The status line and the headers of an answer, with the framing the body needs.
QByteArray headOf(const LoopbackServer::Reply& reply, bool keepAlive)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    bool framed = false; // a reply may bring its own (even a wrong) length
    for (const auto& header : reply.headers) {
        out += header.first + ": " + header.second + "\r\n";
        framed = framed || header.first.compare("Content-Length", Qt::CaseInsensitive) == 0
                 || header.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0;
    }
    if (reply.chunked && !framed)
        out += "Transfer-Encoding: chunked\r\n";
    else if (!framed)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (!keepAlive)
        out += "Connection: close\r\n";
    out += "\r\n";
    return out;
}

// Puts each piece under its size in hexadecimal: 5000 bytes go out as chunks of 1000 and 388, then
// the closing 0. An empty body gives the closing chunk alone.
QByteArray chunkedBody(const QByteArray& body)
{
    constexpr qsizetype ChunkSize = 4096;
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += ChunkSize) {
        const QByteArray piece = body.mid(at, ChunkSize);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    out += "0\r\n\r\n";
    return out;
}
} // namespace

LoopbackConnection::LoopbackConnection(QTcpSocket* socket, Answerer answerer, Ended ended, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_answerer(std::move(answerer))
    , m_ended(std::move(ended))
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &LoopbackConnection::readAvailable);
    // Room in the socket's buffer resumes an answer that writeSome() left unfinished. The state
    // check keeps trickled lines and closing bytes from starting it.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_state == State::Writing)
            writeSome();
    });
    // A client may leave in mid-answer, so the open request is ended here. Deletion is deferred
    // because the signal can arrive while one of this object's own methods is running.
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        endRequest();
        deleteLater();
    });
    connect(&m_trickleTimer, &QTimer::timeout, this, &LoopbackConnection::trickleLine);
    // The socket may have closed or received data before the signals were connected, so both cases
    // are looked at once by hand.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        deleteLater();
    else
        readAvailable();
}

LoopbackConnection::~LoopbackConnection()
{
    // Covers a connection destroyed with its parent while a request is still open.
    endRequest();
}

void LoopbackConnection::endRequest()
{
    if (!m_requestOpen)
        return;
    // Cleared before the callback, so that a later disconnect or the destructor cannot report the
    // same request twice.
    m_requestOpen = false;
    if (m_ended)
        m_ended();
}

void LoopbackConnection::readAvailable()
{
    // While a reply is delayed or being written, new bytes are kept for the next request; once no
    // further request will be served, they are dropped.
    m_received += m_socket->readAll();
    if (m_state == State::Stalled || m_state == State::Trickling || m_state == State::Closing)
        m_received.clear();
    else if (m_state == State::Reading)
        takeRequests();
}

void LoopbackConnection::takeRequests()
{
    // finishWriting() calls this from a timer, and by then readyRead may already have taken the
    // next request.
    if (m_state != State::Reading)
        return;
    RecordedRequest request;
    switch (parseRequest(request)) {
    case Parse::Incomplete:
        return;
    case Parse::Broken:
        m_state = State::Closing;
        m_socket->disconnectFromHost();
        return;
    case Parse::Complete:
        break;
    }
    const bool keepAlive =
        request.version == "HTTP/1.1" && request.header("Connection").compare("close", Qt::CaseInsensitive) != 0;
    m_requestOpen = true;
    const LoopbackServer::Reply reply = m_answerer(request);
    if (reply.delayBeforeMs > 0) {
        m_state = State::Delaying;
        // The reply is copied into the lambda because the local one is gone when the timer fires;
        // with this as context, a destroyed connection is not called.
        QTimer::singleShot(reply.delayBeforeMs, this, [this, reply, keepAlive] { answer(reply, keepAlive); });
        return;
    }
    answer(reply, keepAlive);
}

LoopbackConnection::Parse LoopbackConnection::parseRequest(RecordedRequest& request)
{
    const qsizetype headerEnd = m_received.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return m_received.size() > MaxHeaderBytes ? Parse::Broken : Parse::Incomplete;
    // Splitting at the line feed leaves a carriage return on each line, which the steps below take
    // off.
    const QList<QByteArray> lines = m_received.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3)
        return Parse::Broken;
    request.method = requestLine[0];
    request.target = requestLine[1];
    request.version = requestLine[2];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    const qsizetype bodyStart = headerEnd + 4;
    // Without the header the text is empty and converts to 0, so the request has no body.
    const qsizetype bodyLength = request.header("Content-Length").toLongLong();
    if (m_received.size() - bodyStart < bodyLength)
        return Parse::Incomplete; // parsed again once more has come
    request.body = m_received.mid(bodyStart, bodyLength);
    // Removes just this request; whatever follows it belongs to the next one.
    m_received.remove(0, bodyStart + bodyLength);
    return Parse::Complete;
}

void LoopbackConnection::answer(const LoopbackServer::Reply& reply, bool keepAlive)
{
    m_outgoing.clear();
    m_sentOfFirst = 0;
    m_budget = -1;
    m_closeWhenSent = false;
    // The order sets the precedence: closing without an answer beats raw bytes, and raw bytes beat
    // a trickle.
    if (reply.closeWithoutAnswer) {
        m_state = State::Closing;
        m_socket->disconnectFromHost();
        return;
    }
    if (!reply.raw.isEmpty()) {
        m_outgoing = {reply.raw};
        m_closeWhenSent = true;
    } else if (reply.trickleIntervalMs > 0) {
        startTrickle(reply);
        return;
    } else {
        m_outgoing = {headOf(reply, keepAlive), reply.chunked ? chunkedBody(reply.body) : reply.body};
        // The budget spans head and body: with a head of 80 bytes and a stall after 100, 20 bytes
        // of the body go out. With 0 nothing is sent.
        m_budget = reply.stallAfterBytes;
        m_closeWhenSent = !keepAlive;
    }
    m_state = State::Writing;
    writeSome();
}

void LoopbackConnection::writeSome()
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    while (!m_outgoing.isEmpty() && m_budget != 0 && m_socket->bytesToWrite() < BufferedBytes) {
        const QByteArray& first = m_outgoing.first();
        qint64 size = qMin<qint64>(PieceBytes, first.size() - m_sentOfFirst);
        if (m_budget > 0)
            size = qMin(size, m_budget);
        // For an empty body size is 0: nothing is written, and the piece is removed below.
        if (size > 0 && m_socket->write(first.constData() + m_sentOfFirst, size) != size)
            return;
        m_sentOfFirst += size;
        if (m_budget > 0)
            m_budget -= size;
        if (m_sentOfFirst == first.size()) {
            // This ends the life of what first refers to, so it must not be used afterwards.
            m_outgoing.removeFirst();
            m_sentOfFirst = 0;
        }
    }
    if (m_outgoing.isEmpty() || m_budget == 0)
        finishWriting();
}

void LoopbackConnection::finishWriting()
{
    // The request ends when its last bytes are handed to the socket, not when the client has them;
    // a stalled answer ends here too.
    endRequest();
    // An answer shorter than its budget also stalls, because the budget is then still above 0.
    if (m_budget >= 0) {
        // Part of the answer on purpose: nothing more until the client goes away.
        m_outgoing.clear();
        m_received.clear();
        m_state = State::Stalled;
    } else if (m_closeWhenSent) {
        m_state = State::Closing;
        m_socket->disconnectFromHost(); // after what is still buffered has gone out
    } else {
        m_state = State::Reading;
        // Going through the event loop lets the call stack unwind, so that a run of waiting
        // requests does not nest ever deeper.
        QTimer::singleShot(0, this, &LoopbackConnection::takeRequests);
    }
}

void LoopbackConnection::startTrickle(const LoopbackServer::Reply& reply)
{
    m_state = State::Trickling;
    m_received.clear();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    for (const auto& header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    m_socket->write(head);
    m_trickleLines = 0;
    m_trickleLimitMs = reply.trickleLimitMs;
    m_trickleClock.start();
    m_trickleTimer.start(reply.trickleIntervalMs);
}

void LoopbackConnection::trickleLine()
{
    // The limit is looked at only on a tick: at an interval of 100 ms and a limit of 250, lines go
    // out at about 100 and 200 and the connection closes at about 300.
    if (m_trickleClock.elapsed() >= m_trickleLimitMs) {
        m_trickleTimer.stop();
        m_state = State::Closing;
        m_socket->disconnectFromHost();
        return;
    }
    m_socket->write("X-Trickle-" + QByteArray::number(m_trickleLines++) + ": still coming\r\n");
}
