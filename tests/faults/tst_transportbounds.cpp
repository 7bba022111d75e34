// The bounds the transport and the body decoder keep on what a server sends: a body that would
// outgrow the memory it may take fails as a read error, a gzip body that would inflate past the same
// bound as a decoding error. The window tests use the shipped bound; these use a small one.
#include "platform/net/BodyDecoder.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/TransportError.h"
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
    QTest::addColumn<bool>("tooLarge"); // else the body is taken

    const bool tooLarge = true;
    LoopbackServer::Reply reply = LoopbackServer::text(QByteArray(Bound, 'x'));
    QTest::newRow("at the bound") << reply << false;
    reply.chunked = true;
    QTest::newRow("at the bound, chunked") << reply << false;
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
    QFETCH(bool, tooLarge);
    LoopbackServer server;
    server.on("/body", reply);
    HttpTransport transport;
    HttpExchange exchange;
    exchange.url = server.baseUrl().toUtf8() + "/body";
    exchange.maxBodyBytes = Bound;
    HttpAnswer answer;
    const Failure failure = failureOf([&] { answer = transport.get(exchange); });
    if (!tooLarge) {
        QVERIFY2(!failure.code, qPrintable(failure.message));
        QCOMPARE(answer.body.size(), Bound);
        return;
    }
    QCOMPARE(failure.code, TransportError::Code::ReadingData);
    QCOMPARE(failure.number, int(CURLE_FILESIZE_EXCEEDED));
    QCOMPARE(failure.message, QStringLiteral("Error reading data: (63) %1")
                                  .arg(QString::fromLatin1(Curl::easy_strerror(CURLE_FILESIZE_EXCEEDED))));
}

void TransportBoundsTest::inflatedSize_data()
{
    QTest::addColumn<QByteArray>("inflated");
    QTest::addColumn<int>("members"); // the body is sent in this many gzip members of equal length
    QTest::addColumn<bool>("taken");
    QTest::newRow("at the bound") << QByteArray(Bound, '\0') << 1 << true;
    QTest::newRow("past the bound") << QByteArray(Bound + 1, '\0') << 1 << false;
    QTest::newRow("far past the bound") << QByteArray(100 * Bound, '\0') << 1 << false;
    // The bound is on the whole body, whatever its members.
    QTest::newRow("two members at the bound") << QByteArray(Bound, '\0') << 2 << true;
    QTest::newRow("two members past the bound") << QByteArray(Bound + 2, '\0') << 2 << false;
    QTest::newRow("many small members past the bound") << QByteArray(2 * Bound, '\0') << 100 << false;
}

void TransportBoundsTest::inflatedSize()
{
    QFETCH(QByteArray, inflated);
    QFETCH(int, members);
    QFETCH(bool, taken);
    QByteArray body;
    const qsizetype memberLength = inflated.size() / members;
    for (int i = 0; i < members; ++i)
        body += gzipped(inflated.mid(i * memberLength, memberLength));
    QByteArray result;
    const Failure failure = failureOf([&] { result = BodyDecoder::gunzip(body, Bound); });
    if (taken) {
        QVERIFY2(!failure.code, qPrintable(failure.message));
        QCOMPARE(result, inflated);
        return;
    }
    QCOMPARE(failure.code, TransportError::Code::DecompressingData);
    QCOMPARE(failure.message, QStringLiteral("Error decompressing data"));
}

QTEST_GUILESS_MAIN(TransportBoundsTest)
#include "tst_transportbounds.moc"
