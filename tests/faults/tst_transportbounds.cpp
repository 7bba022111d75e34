// The bounds the transport and the body decoder keep on what a server sends: a body that would
// outgrow the memory it may take fails as a read error, a gzip body that would inflate past the same
// bound as a decoding error. The window tests use the shipped bound; these use a small one.
#include "platform/net/BodyDecoder.h"
#include "platform/net/HttpTransport.h"
#include "tests/faults/FaultAnswers.h"
#include "tests/support/Failure.h"
#include "tests/support/Gzip.h"

#include <QTest>

namespace
{
constexpr qint64 Bound = 1000;
} // namespace

Q_DECLARE_METATYPE(LoopbackServer::Reply)

class TransportBoundsTest : public QObject
{
    Q_OBJECT

private slots:
    void bodySize_data();
    void bodySize();
    void inflatedSize_data();
    void inflatedSize();
};

void TransportBoundsTest::bodySize_data()
{
    QTest::addColumn<LoopbackServer::Reply>("reply");
    QTest::addColumn<QString>("failure"); // empty when the body is taken

    const QString tooLarge = QStringLiteral("Error reading data: (63) %1")
                                 .arg(QString::fromLatin1(curl_easy_strerror(CURLE_FILESIZE_EXCEEDED)));
    LoopbackServer::Reply reply = LoopbackServer::text(QByteArray(Bound, 'x'));
    QTest::newRow("at the bound") << reply << QString();
    reply.chunked = true;
    QTest::newRow("at the bound, chunked") << reply << QString();
    reply = LoopbackServer::text(QByteArray(Bound + 1, 'x'));
    QTest::newRow("past the bound, declared") << reply << tooLarge;
    reply.chunked = true;
    QTest::newRow("past the bound, chunked") << reply << tooLarge;
    QTest::newRow("past the bound, until the connection closes")
        << FaultAnswers::raw("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + QByteArray(Bound + 1, 'x'))
        << tooLarge;
    QTest::newRow("a declared length of gigabytes, nothing sent")
        << FaultAnswers::raw("HTTP/1.1 200 OK\r\nContent-Length: 8000000000\r\n\r\n") << tooLarge;
}

void TransportBoundsTest::bodySize()
{
    QFETCH(LoopbackServer::Reply, reply);
    QFETCH(QString, failure);
    LoopbackServer server;
    server.on("/body", reply);
    HttpTransport transport;
    HttpExchange exchange;
    exchange.url = server.baseUrl().toUtf8() + "/body";
    exchange.maxBodyBytes = Bound;
    HttpAnswer answer;
    QCOMPARE(thrownMessage([&] { answer = transport.get(exchange); }), failure);
    if (failure.isEmpty())
        QCOMPARE(answer.body.size(), Bound);
}

void TransportBoundsTest::inflatedSize_data()
{
    QTest::addColumn<QByteArray>("inflated");
    QTest::addColumn<bool>("taken");
    QTest::newRow("at the bound") << QByteArray(Bound, '\0') << true;
    QTest::newRow("past the bound") << QByteArray(Bound + 1, '\0') << false;
    QTest::newRow("far past the bound") << QByteArray(100 * Bound, '\0') << false;
}

void TransportBoundsTest::inflatedSize()
{
    QFETCH(QByteArray, inflated);
    QFETCH(bool, taken);
    QByteArray result;
    const QString failure = thrownMessage([&] { result = BodyDecoder::gunzip(gzipped(inflated), Bound); });
    QCOMPARE(failure, taken ? QString() : QStringLiteral("Error decompressing data"));
    if (taken)
        QCOMPARE(result, inflated);
}

QTEST_GUILESS_MAIN(TransportBoundsTest)
#include "tst_transportbounds.moc"
