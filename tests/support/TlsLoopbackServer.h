#pragma once

#include "tests/support/LoopbackServer.h"
#include "tests/support/RecordedRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// A small HTTPS server on 127.0.0.1 for tests, with OpenSSL on threads of its own. It presents the
// given certificate chain (the server's certificate first, then what else it sends, in PEM files),
// answers by exact path (the target before "?") with a LoopbackServer::Reply's status, reason, headers
// and body, closes each connection after one answer, and records every request. An unknown path gets
// 404 Not Found.
class TlsLoopbackServer
{
public:
    enum class Versions
    {
        Current,    // TLS 1.2 and 1.3
        OnlyTls1_1, // what a server that was never updated offers
    };

    // Listens on the port of 127.0.0.1 (0 picks an ephemeral one); throws std::runtime_error when the
    // port cannot be had or the files cannot be read.
    TlsLoopbackServer(const QString& keyFile, const QStringList& chainFiles, Versions versions = Versions::Current,
                      quint16 port = 0);
    ~TlsLoopbackServer();
    TlsLoopbackServer(const TlsLoopbackServer&) = delete;
    TlsLoopbackServer& operator=(const TlsLoopbackServer&) = delete;

    void on(const QByteArray& path, const LoopbackServer::Reply& reply);
    void on(const QByteArray& path, const LoopbackServer::Handler& handler);
    // Answers every path without a route of its own, in place of 404.
    void onOtherPaths(LoopbackServer::Handler handler);

    quint16 port() const;
    QString baseUrl() const; // "https://127.0.0.1:<port>"

    QList<RecordedRequest> requests() const;
    // Connections whose TLS handshake completed.
    int handshakes() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
