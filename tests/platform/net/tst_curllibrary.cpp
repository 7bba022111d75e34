/*
 * Checks by which rules a libcurl is accepted and how a refused option is reported. fitness()
 * hands CurlFitness::refusal invented version numbers and TLS names and compares the reason, empty
 * when the library is taken. The other tests go through the Curl wrapper to the libcurl of the
 * machine and take a non-null handle as the sign that it was accepted.
 */
#include "platform/net/CurlFitness.h"
#include "platform/net/CurlLibrary.h"

#include <QTest>

// The libcurl loaded on first use is taken only where it can do what the program asks of it.
class TestCurlLibrary : public QObject
{
    Q_OBJECT

private slots:
    void fitness_data();
    void fitness();
    void machinesLibraryIsTaken();
    void refusedOptionIsKept();
};

void TestCurlLibrary::fitness_data()
{
    // Packed as libcurl packs it, one byte each for major, minor and patch: 0x075801 is 7.88.1, as
    // 0x58 is 88.
    QTest::addColumn<uint>("version");
    QTest::addColumn<QByteArray>("ssl"); // null: built without TLS
    QTest::addColumn<int>("opensslMajor");
    QTest::addColumn<QString>("refusal"); // a part of the reason; empty: taken

    QTest::newRow("Debian 12") << 0x075801u << QByteArray("OpenSSL/3.0.11") << 3 << QString();
    QTest::newRow("the oldest that fits") << 0x075700u << QByteArray("OpenSSL/3.0.2") << 3 << QString();
    // 0x080b00 is 8.11.0. Its minor number is below 87, so the version must be compared as a whole
    // and not part by part.
    QTest::newRow("a newer major") << 0x080b00u << QByteArray("OpenSSL/3.5.0") << 3 << QString();
    QTest::newRow("OpenSSL with QUIC") << 0x080500u << QByteArray("OpenSSL/3.1.4+quic") << 3 << QString();
    // libcurl puts the backends that are built in but not in use in parentheses; the one outside
    // them does the TLS.
    QTest::newRow("several backends, OpenSSL chosen")
        << 0x080500u << QByteArray("OpenSSL/3.0.13 (GnuTLS/3.8.3)") << 3 << QString();
    QTest::newRow("too old") << 0x075100u << QByteArray("OpenSSL/3.0.2") << 3
                             << QStringLiteral("libcurl 7.81.0 is older than 7.87.0");
    // One below 0x075700, the lowest number taken: 0x56 is 86 and 0xff is 255.
    QTest::newRow("just too old") << 0x0756ffu << QByteArray("OpenSSL/3.0.2") << 3
                                  << QStringLiteral("libcurl 7.86.255 is older than 7.87.0");
    QTest::newRow("GnuTLS") << 0x075801u << QByteArray("GnuTLS/3.7.9") << 3
                            << QStringLiteral("libcurl 7.88.1 does TLS with GnuTLS/3.7.9, not OpenSSL 3");
    QTest::newRow("LibreSSL") << 0x075801u << QByteArray("LibreSSL/3.8.2") << 3
                              << QStringLiteral("does TLS with LibreSSL/3.8.2, not OpenSSL 3");
    // OpenSSL 3 is named, but in parentheses, so a mere search for the name would wrongly take
    // this library.
    QTest::newRow("several backends, another chosen")
        << 0x080500u << QByteArray("(OpenSSL/3.0.13) Schannel") << 3 << QStringLiteral("not OpenSSL 3");
    QTest::newRow("another OpenSSL") << 0x075801u << QByteArray("OpenSSL/1.1.1w") << 3
                                     << QStringLiteral("does TLS with OpenSSL/1.1.1w, not OpenSSL 3");
    // The text begins with "OpenSSL/3" as well, so the major number has to be read up to its dot.
    QTest::newRow("OpenSSL 30") << 0x075801u << QByteArray("OpenSSL/30.0.0") << 3 << QStringLiteral("not OpenSSL 3");
    QTest::newRow("no TLS") << 0x075801u << QByteArray() << 3 << QStringLiteral("libcurl 7.88.1 was built without TLS");
}

void TestCurlLibrary::fitness()
{
    QFETCH(uint, version);
    QFETCH(QByteArray, ssl);
    QFETCH(int, opensslMajor);
    QFETCH(QString, refusal);

    // constData() of a null QByteArray points to an empty string and is not null, so the case of
    // no TLS has to be turned into nullptr by hand.
    const QString found =
        QString::fromStdString(CurlFitness::refusal(version, ssl.isNull() ? nullptr : ssl.constData(), opensslMajor));
    if (refusal.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(refusal), qPrintable(found));
}

// The libcurl of this machine, which the tests run on, is one the program takes.
void TestCurlLibrary::machinesLibraryIsTaken()
{
    // The handle is freed at the end, as libcurl asks for each one it gives out.
    CURL* curl = Curl::easy_init();
    QVERIFY2(curl != nullptr, Curl::easy_strerror(CURLE_FAILED_INIT));
    Curl::easy_cleanup(curl);
}

// The first option refused is kept with libcurl's reason; those after it are not tried.
void TestCurlLibrary::refusedOptionIsKept()
{
    CURL* curl = Curl::easy_init();
    QVERIFY(curl != nullptr);
    Curl::Options options(curl);
    options.set(CURLOPT_NOSIGNAL, 1L).set(CURLOPT_HTTPGET, 1L);
    QVERIFY(options.ok());
    QVERIFY(options.failure().empty());
    // SSLv3 is the value refused. The URL after it would be accepted, so its being skipped must
    // leave the recorded option and code as they are.
    options.set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_SSLv3)).set(CURLOPT_URL, "http://127.0.0.1/");
    QVERIFY(!options.ok());
    QCOMPARE(options.option(), CURLOPT_SSLVERSION);
    QCOMPARE(options.code(), CURLE_BAD_FUNCTION_ARGUMENT);
    // 32 is the number of CURLOPT_SSLVERSION and 43 that of CURLE_BAD_FUNCTION_ARGUMENT. What
    // follows is libcurl's own wording, so the comparison stops before it.
    QVERIFY2(QString::fromStdString(options.failure()).startsWith(QStringLiteral("option 32 refused: (43) ")),
             options.failure().c_str());
    Curl::easy_cleanup(curl);
}

QTEST_APPLESS_MAIN(TestCurlLibrary)
#include "tst_curllibrary.moc"
