/*
 * Follows one TLS handshake through OpenSSL's callbacks and keeps what they saw for the code
 * around the transfer. install() puts the context callback on the handle, and the constructor
 * gives that callback this object. While perform() runs, onSslContext stores the object in the new
 * SSL_CTX, where onVerify and onMessage find it again. Their records decide whether perform()
 * tries a second time and which error throwOnTlsFailure() raises, so the latter belongs after
 * perform().
 */
#include "platform/net/TlsHandshake.h"

#include "platform/net/TlsTrust.h"
#include "platform/net/TransportError.h"

#include <QUrl>

#include <openssl/ssl.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace
{
int handshakeIndex()
{
    // One slot number serves every context of the process; the static makes OpenSSL hand it out
    // once, also when several threads ask.
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// Null once release() has cleared the slot, so the callbacks must check the result.
TlsHandshake* handshakeOf(const SSL* ssl)
{
    return ssl == nullptr ? nullptr
                          : static_cast<TlsHandshake*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), handshakeIndex()));
}

bool issuerMissing(int error)
{
    return error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY || error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT
           || error == X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE;
}

[[noreturn]] void throwFor(TransportError::Code code, const char* reason, const QByteArray& url)
{
    // Only the host goes into the message, so a user name, path or query in the address stays out
    // of it.
    const QString host = QUrl::fromEncoded(url).host();
    throw TransportError(code, std::string(reason) + ": " + host.toStdString());
}
} // namespace

TlsHandshake::TlsHandshake(CURL* curl, const IssuerFetchLimits& limits)
    : m_curl(curl)
    , m_limits(limits)
    , m_installed(Curl::easy_setopt(m_curl, CURLOPT_SSL_CTX_DATA, this))
{
}

TlsHandshake::~TlsHandshake()
{
    release();
}

bool TlsHandshake::release()
{
    // A second call, such as the destructor's after an explicit release, repeats the first result
    // and leaves the handle alone.
    if (std::exchange(m_released, true))
        return m_releasedCleanly;
    m_releasedCleanly = Curl::easy_setopt(m_curl, CURLOPT_SSL_CTX_DATA, nullptr) == CURLE_OK;
    // The connection may stay open for the next hop; its callbacks must not reach this object then.
    curl_tlssessioninfo* session = nullptr;
    if (Curl::easy_getinfo(m_curl, CURLINFO_TLS_SSL_PTR, &session) == CURLE_OK && session != nullptr
        && session->backend == CURLSSLBACKEND_OPENSSL && session->internals != nullptr)
        SSL_CTX_set_ex_data(SSL_get_SSL_CTX(static_cast<SSL*>(session->internals)), handshakeIndex(), nullptr);
    return m_releasedCleanly;
}

void TlsHandshake::install(Curl::Options& options)
{
    options.set(CURLOPT_PROTOCOLS_STR, "http,https").set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    TlsTrust::applyVerification(options);
    options.set(CURLOPT_SSL_CTX_FUNCTION, &TlsHandshake::onSslContext);
}

CURLcode TlsHandshake::perform()
{
    // Without this object on the handle, a certificate check would run unwatched.
    if (m_installed != CURLE_OK)
        return m_installed;
    // onVerify records only while m_verifyError is X509_V_OK, so old results must go before each
    // attempt.
    forget();
    const CURLcode code = Curl::easy_perform(m_curl);
    if (code != CURLE_PEER_FAILED_VERIFICATION || !issuerMissing(m_verifyError) || !m_failedCertificate)
        return code;
    // On success the fetched issuers are among the known intermediates, and onSslContext adds them
    // to the store of the next connection. The second attempt can then build the chain; there is
    // no third.
    if (!TlsTrust::completeChain(m_failedCertificate.get(), m_limits))
        return code;
    forget();
    return Curl::easy_perform(m_curl);
}

void TlsHandshake::forget()
{
    m_verifyError = X509_V_OK;
    m_failedCertificate.reset();
    m_versionRefused = false;
}

void TlsHandshake::throwOnTlsFailure(CURLcode code, const QByteArray& url) const
{
    // Comes before the look at the code, because the alert names the cause whichever code curl
    // returns.
    if (m_versionRefused)
        throwFor(TransportError::Code::TlsVersionRefused, "The server does not accept TLS 1.2 or newer", url);
    if (code != CURLE_PEER_FAILED_VERIFICATION && code != CURLE_SSL_CONNECT_ERROR)
        return;
    switch (m_verifyError) {
    case X509_V_OK:
        // curl checks the host name itself, after the chain has verified.
        if (code == CURLE_PEER_FAILED_VERIFICATION)
            throwFor(TransportError::Code::HostNameMismatch, "The server's certificate does not match the host name",
                     url);
        // The handshake failed but no certificate was rejected, so the caller reports curl's own
        // error.
        return;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        throwFor(TransportError::Code::HostNameMismatch, "The server's certificate does not match the host name", url);
    case X509_V_ERR_CERT_HAS_EXPIRED:
        throwFor(TransportError::Code::ExpiredCertificate, "The server's certificate has expired", url);
    case X509_V_ERR_CERT_NOT_YET_VALID:
        throwFor(TransportError::Code::CertificateNotYetValid, "The server's certificate is not valid yet", url);
    default:
        throwFor(TransportError::Code::UntrustedCertificate, "The server's certificate is not trusted", url);
    }
}

CURLcode TlsHandshake::onSslContext(CURL*, void* sslContext, void* self)
{
    auto* context = static_cast<SSL_CTX*>(sslContext);
    // Must be set before the handshake starts, as both callbacks find their object through this
    // slot.
    SSL_CTX_set_ex_data(context, handshakeIndex(), self);
    // Peer verification stays on; the callback only records why it failed.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, &TlsHandshake::onVerify);
    SSL_CTX_set_msg_callback(context, &TlsHandshake::onMessage);
    TlsTrust::addKnownIntermediates(SSL_CTX_get_cert_store(context));
    return CURLE_OK;
}

// OpenSSL calls this for each certificate with its verdict so far. Returning 0 ends the check, and
// the handshake fails.
int TlsHandshake::onVerify(int preverified, X509_STORE_CTX* context)
{
    if (preverified == 1)
        return 1;
    auto* handshake =
        handshakeOf(static_cast<SSL*>(X509_STORE_CTX_get_ex_data(context, SSL_get_ex_data_X509_STORE_CTX_idx())));
    if (handshake != nullptr && handshake->m_verifyError == X509_V_OK) {
        handshake->m_verifyError = X509_STORE_CTX_get_error(context);
        // The current certificate belongs to the verification context, which is gone by the time
        // perform() needs it, so a holder of its own is kept.
        handshake->m_failedCertificate = CertificateIssuers::sharedCopy(X509_STORE_CTX_get_current_cert(context));
    }
    return 0;
}

void TlsHandshake::onMessage(int, int, int contentType, const void* buffer, size_t length, SSL* ssl, void*)
{
    // An alert "protocol version", sent or received: no TLS version that both sides accept.
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    // An alert is two bytes, the level and then the description, hence the length check before
    // bytes[1].
    if (contentType != SSL3_RT_ALERT || length < 2 || bytes[1] != SSL_AD_PROTOCOL_VERSION)
        return;
    if (TlsHandshake* handshake = handshakeOf(ssl))
        handshake->m_versionRefused = true;
}
