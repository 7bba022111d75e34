#include "fuzz/targets/FuzzTargets.h"

#include "platform/net/CertificateIssuers.h"

#include <openssl/err.h>

namespace FuzzTargets
{
void caIssuers(const std::uint8_t* data, std::size_t size)
{
    // As a CA Issuers address serves it, and as a server's certificate names its issuer.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const X509Holder certificate = CertificateIssuers::certificateFromBytes(bytes);
    for (const QByteArray& address : CertificateIssuers::caIssuersAddresses(certificate.get())) {
        const QByteArray lower = address.toLower();
        FUZZ_CHECK(lower.startsWith("http://") || lower.startsWith("https://"));
        for (const char c : address)
            FUZZ_CHECK(c > 0x20 && c < 0x7f);
    }
    FUZZ_CHECK(CertificateIssuers::caIssuersAddresses(nullptr).isEmpty());
    ERR_clear_error();
}
} // namespace FuzzTargets
