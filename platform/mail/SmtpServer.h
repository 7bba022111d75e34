#pragma once

#include <QString>

// Where a message is handed over: a server that speaks SMTP with STARTTLS (port 587 by custom), and
// the login when it asks for one. Whom the connection trusts is TlsTrust's business, as for HTTPS.
struct SmtpServer
{
    QString host;
    int port = 587;
    QString user; // no login when empty
    QString password;
    // A PEM file of certificate authorities trusted for this server besides the system's store, such as
    // a company's own; verification stays as strict as ever.
    QString caFile;
    // Whole exchange, connecting included.
    int connectTimeoutMs = 15000;
    int timeoutMs = 60000;
};
