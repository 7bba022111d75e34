/*
 * Finds where a certificate's issuer can be downloaded and reads what such a download returns. The
 * addresses come from the certificate's own extension and are filtered before a caller sees them;
 * fetched bytes are tried as DER, then as PEM. Results are X509Holder values that each own one
 * reference, and null stands for failure.
 */
#include "platform/net/CertificateIssuers.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>

namespace
{
struct AccessFree
{
    void operator()(AUTHORITY_INFO_ACCESS* access) const { AUTHORITY_INFO_ACCESS_free(access); }
};

struct BioFree
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// An address fetched with curl: printable ASCII only, and a scheme we fetch.
bool usableAddress(const QByteArray& address)
{
    // Bytes from 0x80 up fail whether char is signed (they are negative) or unsigned (above 0x7f).
    // The empty address passes this test but has no scheme, so it is refused below.
    const bool printable = std::all_of(address.cbegin(), address.cend(), [](char c) { return c > 0x20 && c < 0x7f; });
    const QByteArray lower = address.toLower();
    return printable && (lower.startsWith("http://") || lower.startsWith("https://"));
}
} // namespace

QList<QByteArray> CertificateIssuers::caIssuersAddresses(const X509* certificate)
{
    QList<QByteArray> addresses;
    if (certificate == nullptr)
        return addresses;
    // The call returns a newly decoded structure that the holder must free, or null when the
    // extension is absent or unreadable.
    const std::unique_ptr<AUTHORITY_INFO_ACCESS, AccessFree> access(
        static_cast<AUTHORITY_INFO_ACCESS*>(X509_get_ext_d2i(certificate, NID_info_access, nullptr, nullptr)));
    if (!access)
        return addresses;
    for (int i = 0; i < sk_ACCESS_DESCRIPTION_num(access.get()); ++i) {
        const ACCESS_DESCRIPTION* description = sk_ACCESS_DESCRIPTION_value(access.get(), i);
        if (description == nullptr || OBJ_obj2nid(description->method) != NID_ad_ca_issuers)
            continue;
        const GENERAL_NAME* location = description->location;
        if (location == nullptr || location->type != GEN_URI || location->d.uniformResourceIdentifier == nullptr)
            continue;
        const ASN1_IA5STRING* uri = location->d.uniformResourceIdentifier;
        // Built with the explicit length, so an embedded zero byte stays in the address and makes
        // usableAddress refuse it.
        const QByteArray address(reinterpret_cast<const char*>(ASN1_STRING_get0_data(uri)), ASN1_STRING_length(uri));
        if (usableAddress(address))
            addresses.append(address);
    }
    return addresses;
}

X509Holder CertificateIssuers::certificateFromBytes(const QByteArray& bytes)
{
    const auto* der = reinterpret_cast<const unsigned char*>(bytes.constData());
    const unsigned char* cursor = der;
    // d2i_X509 moves cursor past what it read, hence the second pointer: der stays at the start
    // for the comparison below.
    X509Holder certificate(d2i_X509(nullptr, &cursor, static_cast<long>(bytes.size())));
    // The whole answer must be the certificate, not a certificate followed by something else.
    if (certificate && cursor == der + bytes.size())
        return certificate;
    if (!bytes.contains("-----BEGIN CERTIFICATE-----"))
        return nullptr;
    const std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
    if (!bio)
        return nullptr;
    return X509Holder(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

X509Holder CertificateIssuers::sharedCopy(X509* certificate)
{
    // X509 objects are reference counted: the holder later drops just the reference added here,
    // and the caller's own stays valid.
    if (certificate == nullptr || X509_up_ref(certificate) != 1)
        return nullptr;
    return X509Holder(certificate);
}
