// Reading where a certificate's issuer can be fetched, and reading a fetched certificate.
#include "platform/net/CertificateIssuers.h"

#include <QFile>
#include <QTest>

namespace
{
// Reads one file of the fuzz corpus, whose directory is joined in at compile time. A file that
// cannot be opened gives empty bytes, so addresses() checks for those first: a missing seed then
// fails there and not as a parsing error.
QByteArray seed(const char* name)
{
    QFile file(QStringLiteral(VECTRIS_FUZZ_DIR "/corpus/ca_issuers/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class CertificateIssuersTest : public QObject
{
    Q_OBJECT

private slots:
    void addresses_data();
    void addresses();
    void unreadable_data();
    void unreadable();
};

void CertificateIssuersTest::addresses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("server certificate, DER")
        << seed("server-with-ca-issuers.der") << QList<QByteArray>{"http://127.0.0.1:8080/intermediate.der"};
    QTest::newRow("intermediate, PEM") << seed("intermediate-with-aia.pem")
                                       << QList<QByteArray>{"http://127.0.0.1:8080/intermediate.der"};
    // A certificate without the extension is still readable; it yields an empty list, not a
    // failure.
    QTest::newRow("no Authority Information Access") << seed("intermediate-without-aia.der") << QList<QByteArray>();
    // ldap is not fetched; the OCSP address is no issuer; the scheme's letter case is the server's.
    QTest::newRow("several access methods")
        << seed("several-access-methods.der") << QList<QByteArray>{"HTTPS://127.0.0.1:8443/i.p7c"};
}

void CertificateIssuersTest::addresses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, expected);
    QVERIFY(!bytes.isEmpty());
    // The holder owns the certificate and has to outlive the raw pointer passed on below.
    const X509Holder certificate = CertificateIssuers::certificateFromBytes(bytes);
    QVERIFY(certificate);
    QCOMPARE(CertificateIssuers::caIssuersAddresses(certificate.get()), expected);
}

void CertificateIssuersTest::unreadable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray der = seed("server-with-ca-issuers.der");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << seed("garbage.txt");
    // The outer DER length now promises more bytes than follow.
    QTest::newRow("DER cut short") << der.left(der.size() / 2);
    // The certificate itself is whole, so this row shows that leftover input is refused too.
    QTest::newRow("DER with bytes after it") << der + "trailing";
    QTest::newRow("PEM marker without a certificate") << QByteArray("-----BEGIN CERTIFICATE-----\nAAAA\n");
}

void CertificateIssuersTest::unreadable()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!CertificateIssuers::certificateFromBytes(bytes));
    // A null certificate gives an empty list, so a caller may pass on the result of a failed
    // reading.
    QVERIFY(CertificateIssuers::caIssuersAddresses(nullptr).isEmpty());
}

QTEST_GUILESS_MAIN(CertificateIssuersTest)
#include "tst_certificateissuers.moc"
