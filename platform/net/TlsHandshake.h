#pragma once

#include "platform/net/CertificateIssuers.h"
#include "platform/net/IssuerFetch.h"

#include <QByteArray>

#include "platform/net/CurlLibrary.h"

// One hop's TLS handshake on a curl handle: watches the certificate check and the alerts, completes a
// chain that lacks its intermediate, and turns a failed check into words. Lives around one perform;
// an http hop passes through untouched.
class TlsHandshake
{
public:
    TlsHandshake(CURL* curl, const IssuerFetchLimits& limits);
    ~TlsHandshake();
    TlsHandshake(const TlsHandshake&) = delete;
    TlsHandshake& operator=(const TlsHandshake&) = delete;

    // curl_easy_perform, and once more when the server's chain lacked an issuer that its certificate
    // names and that could be fetched and trusted.
    CURLcode perform();

    // Throws a TransportError with the reason ("The server's certificate is not trusted: <host>")
    // when the hop failed in the certificate check or on the TLS version; returns for any other failure.
    void throwOnTlsFailure(CURLcode code, const QByteArray& url) const;

    // Takes this object off the handle (the destructor does it too); false when libcurl refused, and the
    // handle, which may still point here, must not be used again.
    bool release();

    // Set on the handle once: calls into the handshake that is current on the handle.
    static void install(Curl::Options& options);

private:
    static CURLcode onSslContext(CURL* curl, void* sslContext, void* self);
    static int onVerify(int preverified, X509_STORE_CTX* context);
    static void onMessage(int writing, int version, int contentType, const void* buffer, size_t length, SSL* ssl,
                          void* unused);
    void forget();

    CURL* m_curl;
    IssuerFetchLimits m_limits;
    CURLcode m_installed; // whether this object is on the handle
    bool m_released = false;
    bool m_releasedCleanly = false;
    int m_verifyError = 0; // X509_V_OK
    X509Holder m_failedCertificate;
    bool m_versionRefused = false;
};
