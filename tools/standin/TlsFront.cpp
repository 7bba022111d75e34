/*
 * Puts a TLS server in front of a plain one. startTlsFront first gives the plain server the
 * intermediate certificate to serve, then creates the TLS server and installs a handler on it. The
 * handler hands its requests to passOn, which repeats them as a GET against the plain server's
 * base URL and copies the answer back.
 */
#include "tools/standin/TlsFront.h"

#include "platform/net/HttpTransport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TlsLoopbackServer.h"

#include <QFile>

#include <stdexcept>

namespace
{
// The plain stand-in's answer as it was, but for the headers that the TLS server sets itself.
LoopbackServer::Reply passOn(const QByteArray& plainBase, const RecordedRequest& request)
{
    HttpExchange exchange;
    exchange.url = plainBase + request.target;
    // A redirect goes back to the client as the plain server gave it, instead of being resolved
    // here.
    exchange.followRedirects = false;
    for (const auto& header : request.headers) {
        // The client's Host names the TLS address, so it is not carried over to the request for
        // the plain server.
        if (header.first.compare("Host", Qt::CaseInsensitive) != 0)
            exchange.headers.append(header);
    }
    LoopbackServer::Reply reply;
    try {
        HttpTransport transport;
        const HttpAnswer answer = transport.get(exchange);
        reply.status = answer.statusCode;
        reply.reason = answer.reasonPhrase;
        reply.body = answer.body;
        for (const auto& header : answer.headers) {
            const QByteArray name = header.first.toLower();
            if (name != "content-length" && name != "transfer-encoding" && name != "connection")
                reply.headers.append(header);
        }
    } catch (const std::exception& error) {
        // A failed exchange still gives the client an answer: a 502 with the exception's message.
        reply = LoopbackServer::status(502, "Bad Gateway", error.what());
    }
    return reply;
}
} // namespace

std::unique_ptr<TlsLoopbackServer> startTlsFront(const QString& pkiFolder, quint16 port, LoopbackServer& plain)
{
    QFile intermediate(pkiFolder + QStringLiteral("/intermediate.der"));
    if (!intermediate.open(QIODevice::ReadOnly))
        throw std::runtime_error("no intermediate.der in " + pkiFolder.toStdString());
    plain.on("/intermediate.der", LoopbackServer::text(intermediate.readAll(), "application/pkix-cert"));

    auto front = std::make_unique<TlsLoopbackServer>(pkiFolder + QStringLiteral("/server.key"),
                                                     QStringList{pkiFolder + QStringLiteral("/server.pem")},
                                                     TlsLoopbackServer::Versions::Current, port);
    const QByteArray plainBase = plain.baseUrl().toUtf8();
    // The handler outlives this function, so it captures the base URL by value and no local by
    // reference.
    front->onOtherPaths([plainBase](const RecordedRequest& request) { return passOn(plainBase, request); });
    return front;
}
