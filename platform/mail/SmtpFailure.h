#pragma once

#include <QString>

// Why a message was not handed over. The code says which failure; the detail is the transport's own
// words, for a log or a second line under the program's sentence.
struct SmtpFailure
{
    enum class Code
    {
        None,
        BadAddress,     // no server, sender or recipient given
        Unreachable,    // no such host, connection refused, or no answer in time
        NoStartTls,     // the server does not offer STARTTLS: nothing is sent in the clear
        Untrusted,      // its certificate is not trusted or does not name the host
        LoginRefused,   // user or password wrong, or no login accepted
        MessageRefused, // the server refused the sender, a recipient or the message
        Other,
    };
    Code code = Code::None;
    QString detail;

    bool failed() const { return code != Code::None; }
};
