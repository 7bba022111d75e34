#pragma once

#include <stdexcept>
#include <string>

// A failure of an exchange or of turning its body into text. The message is what the user reads; the
// code says which failure it is, so that callers and tests need not read the words.
class TransportError : public std::runtime_error
{
public:
    enum class Code
    {
        ObtainingSessionHandle, // "Error obtaining session handle"
        SettingTimeout,         // "Error setting timeout for the request: (%d) %s"
        OpeningRequest,         // "Error opening request: (%d) %s"
        SendingData,            // "Error sending data: (%d) %s": resolving, connecting or sending
        ReceivingData,          // "Error receiving data: (%d) %s": no answer
        QueryingHeaders,        // "Error querying headers: (%d) %s"
        ReadingData,            // "Error reading data: (%d) %s": the body
        TooManyRedirections,    // "Maximum number of redirections (%d) exceeded"
        UnknownError,           // "Execution of request terminated with unknown error"
        InvalidEncodingName,    // "Invalid encoding name"
        DecompressingData,      // "Error decompressing data"
        UntrustedCertificate,   // "The server's certificate is not trusted: <host>"
        HostNameMismatch,       // "The server's certificate does not match the host name: <host>"
        ExpiredCertificate,     // "The server's certificate has expired: <host>"
        CertificateNotYetValid, // "The server's certificate is not valid yet: <host>"
        TlsVersionRefused,      // "The server does not accept TLS 1.2 or newer: <host>"
        Cancelled,              // "Request cancelled": the caller ended the exchange
    };

    // A failure without an error number of the transport.
    TransportError(Code code, const std::string& message)
        : std::runtime_error(message)
        , m_code(code)
    {
    }
    // "<prefix>: (<number>) <text>", the number being the transport's own (libcurl's).
    TransportError(Code code, const char* prefix, int number, const char* text)
        : std::runtime_error(std::string(prefix) + ": (" + std::to_string(number) + ") " + text)
        , m_code(code)
        , m_number(number)
    {
    }

    Code code() const { return m_code; }
    // The transport's error number; 0 when the message carries none.
    int number() const { return m_number; }

private:
    Code m_code;
    int m_number = 0;
};
