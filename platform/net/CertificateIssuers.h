#pragma once

#include <QByteArray>
#include <QList>

#include <openssl/x509.h>

#include <memory>

struct X509Free
{
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using X509Holder = std::unique_ptr<X509, X509Free>;

// What a certificate says about where its issuer can be fetched, and the reading of a fetched issuer.
namespace CertificateIssuers
{
// The http and https addresses of the certificate's "Authority Information Access / CA Issuers"
// entries, in their order; other schemes and addresses with bytes outside printable ASCII are left out.
QList<QByteArray> caIssuersAddresses(const X509* certificate);

// A certificate as a CA Issuers address serves it: DER (the usual), or PEM. Null for anything else.
X509Holder certificateFromBytes(const QByteArray& bytes);

// A new reference to the same certificate.
X509Holder sharedCopy(X509* certificate);
} // namespace CertificateIssuers
