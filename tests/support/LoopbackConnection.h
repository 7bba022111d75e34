#pragma once

#include "tests/support/LoopbackServer.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QTcpSocket;

// One client connection of the loopback server: reads the requests one after the other and answers
// each as its reply says. It lives on the server's thread and deletes itself once the socket closes.
class LoopbackConnection : public QObject
{
public:
    // Records the request and picks its reply.
    using Answerer = std::function<LoopbackServer::Reply(const RecordedRequest&)>;
    // Told once a request taken has been answered in full, or its connection has gone.
    using Ended = std::function<void()>;

    LoopbackConnection(QTcpSocket* socket, Answerer answerer, Ended ended, QObject* parent);
    ~LoopbackConnection() override;

private:
    enum class State
    {
        Reading,   // waiting for the next request
        Delaying,  // holding a reply back for delayBeforeMs
        Writing,   // sending an answer piece by piece
        Stalled,   // sent part of an answer on purpose; reads and drops until the client goes
        Trickling, // sending a header line now and then
        Closing,   // the last bytes go out, then the connection closes
    };
    enum class Parse
    {
        Complete,
        Incomplete,
        Broken,
    };

    void readAvailable();
    void takeRequests();
    Parse parseRequest(RecordedRequest& request);
    void answer(const LoopbackServer::Reply& reply, bool keepAlive);
    void startTrickle(const LoopbackServer::Reply& reply);
    void trickleLine();
    void writeSome();
    void finishWriting();
    void endRequest();

    QTcpSocket* m_socket;
    Answerer m_answerer;
    Ended m_ended;
    bool m_requestOpen = false; // taken and not yet answered in full
    State m_state = State::Reading;
    QByteArray m_received;

    // What is still to send: whole pieces of the answer, the first from m_sentOfFirst on.
    QByteArrayList m_outgoing;
    qsizetype m_sentOfFirst = 0;
    qint64 m_budget = -1; // bytes still allowed before the stall, -1 when the answer goes out whole
    bool m_closeWhenSent = false;

    QTimer m_trickleTimer;
    QElapsedTimer m_trickleClock;
    int m_trickleLimitMs = 0;
    int m_trickleLines = 0;
};
