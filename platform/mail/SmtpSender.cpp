/*
 * Hands one rendered message to an SMTP server through libcurl and reports the outcome as an
 * SmtpFailure. send() checks its input, sets up a fresh handle and blocks in easy_perform(),
 * during which curl calls onRead() for the message bytes and, when a certificate file is given,
 * addAuthorities() for the extra roots. Both callbacks reach locals of send() through raw
 * pointers, so those locals have to live until the transfer ends. codeOf() then sorts curl's
 * result into the failure codes.
 */
#include "platform/mail/SmtpSender.h"

#include "platform/net/CurlHolders.h"
#include "platform/net/TlsTrust.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cstring>

namespace
{
struct Upload
{
    QByteArray bytes;
    qsizetype sent = 0;
};

// Copies as much as fits and moves the position on: 20000 bytes with room for 16384 go out as
// 16384, then 3616. A further call returns 0, which curl takes as the end of the upload.
size_t onRead(char* buffer, size_t size, size_t count, void* data)
{
    auto* upload = static_cast<Upload*>(data);
    const size_t room = size * count;
    const size_t left = static_cast<size_t>(upload->bytes.size() - upload->sent);
    const size_t taken = std::min(room, left);
    std::memcpy(buffer, upload->bytes.constData() + upload->sent, taken);
    upload->sent += static_cast<qsizetype>(taken);
    return taken;
}

SmtpFailure::Code codeOf(CURLcode code)
{
    // The timeout code also covers the limit on the whole transfer, so a server that stalls
    // halfway through counts as Unreachable. CURLE_SSL_CACERT_BADFILE is also what
    // addAuthorities() returns, and curl passes that callback's error on as the result of the
    // transfer.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return SmtpFailure::Code::Unreachable;
    case CURLE_USE_SSL_FAILED:
        return SmtpFailure::Code::NoStartTls;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
        return SmtpFailure::Code::Untrusted;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return SmtpFailure::Code::LoginRefused;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
        return SmtpFailure::Code::MessageRefused;
    default:
        return SmtpFailure::Code::Other;
    }
}

// A company's own authority joins the roots that curl has loaded for the connection: an addition to
// the store, so the chain and the host name are verified as for any other server.
CURLcode addAuthorities(CURL*, void* sslContext, void* data)
{
    const auto* file = static_cast<const QByteArray*>(data);
    // The context keeps ownership of the store, so it is not freed here.
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    const bool loaded = store != nullptr && X509_STORE_load_file(store, file->constData()) == 1;
    // A certificate already in the store is reported as an error that curl would read as its own.
    ERR_clear_error();
    return loaded ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

QByteArray addressOf(const QString& host, int port)
{
    // A literal IPv6 address goes in brackets.
    const QString shown = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    // Host ::1 and port 587 end as [::1]:587; without the brackets the port could not be told from
    // the address.
    return QStringLiteral("smtp://%1:%2").arg(shown).arg(port).toUtf8();
}
} // namespace

SmtpFailure SmtpSender::send(const SmtpServer& server, const MailMessage& message)
{
    if (server.host.trimmed().isEmpty() || message.from.trimmed().isEmpty() || message.to.isEmpty())
        return {SmtpFailure::Code::BadAddress, QStringLiteral("server, sender and a recipient are needed")};
    const CurlEasy curl(Curl::easy_init());
    if (!curl)
        return {SmtpFailure::Code::Other, QStringLiteral("no transfer handle")};
    // The file is looked for before connecting, so a wrong path is named in the failure instead of
    // surfacing as a failed handshake.
    const QByteArray caFile = QFile::encodeName(server.caFile);
    if (!caFile.isEmpty() && !QFile::exists(server.caFile))
        return {SmtpFailure::Code::Untrusted, QStringLiteral("no certificate authority file %1").arg(server.caFile)};
    CURL* handle = curl.get();
    // Zeroed so that an empty first byte after the transfer means curl left no message of its own.
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray url = addressOf(server.host.trimmed(), server.port);
    const QByteArray from = "<" + message.from.trimmed().toUtf8() + ">";
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    CurlList recipients;
    for (const QString& to : message.to)
        CurlHolders::append(recipients, ("<" + to.trimmed().toUtf8() + ">").constData());
    Upload upload{message.render(), 0};

    Curl::Options options(handle);
    options.set(CURLOPT_NOSIGNAL, 1L)
        .set(CURLOPT_ERRORBUFFER, error)
        .set(CURLOPT_URL, url.constData())
        .set(CURLOPT_PROTOCOLS_STR, "smtp")
        // STARTTLS or nothing: the login and the message never go in the clear.
        .set(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    TlsTrust::applyVerification(options);
    if (!caFile.isEmpty())
        options.set(CURLOPT_SSL_CTX_FUNCTION, &addAuthorities).set(CURLOPT_SSL_CTX_DATA, &caFile);
    options.set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(server.connectTimeoutMs))
        .set(CURLOPT_TIMEOUT_MS, static_cast<long>(server.timeoutMs));
    if (!server.user.isEmpty())
        options.set(CURLOPT_USERNAME, user.constData()).set(CURLOPT_PASSWORD, password.constData());
    // These addresses form the envelope that the server delivers by; the From and To lines in the
    // rendered text are separate from it.
    options.set(CURLOPT_MAIL_FROM, from.constData())
        .set(CURLOPT_MAIL_RCPT, recipients.get())
        .set(CURLOPT_UPLOAD, 1L)
        .set(CURLOPT_READFUNCTION, &onRead)
        .set(CURLOPT_READDATA, &upload)
        .set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.bytes.size()));
    // A handle set up in part might send the login in the clear or trust any server: nothing is sent.
    if (!options.ok())
        return {SmtpFailure::Code::Other, QString::fromStdString(options.failure())};

    const CURLcode code = Curl::easy_perform(handle);
    if (code == CURLE_OK)
        return {};
    const QString detail = QString::fromUtf8(error[0] != '\0' ? error : Curl::easy_strerror(code));
    return {codeOf(code), QStringLiteral("(%1) %2").arg(static_cast<int>(code)).arg(detail)};
}
