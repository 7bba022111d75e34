#pragma once

#include "platform/mail/SmtpServer.h"

#include <QString>
#include <QStringList>

class QSettings;

// Where the digest of changes goes: the settings file's [mail] group (server, port, sender, recipients
// comma-separated, user), the password in the system's keychain, never in the file.
struct MailSettings
{
    QString server;
    int port = 587;
    QString sender;
    QStringList recipients;
    QString user;
    QString password;

    // Mail is sent only when a server, a sender and a recipient are set.
    bool isConfigured() const;
    SmtpServer smtpServer() const;

    // The [mail] group of the file; the password is not read (it waits for the keychain: findPassword).
    static MailSettings load(QSettings& file);
    // The keychain's entry: "SMTP user@server:port". Both block until the keychain answers (5 s at most).
    QString keychainKey() const;
    // Empty when none is kept, and also when the keychain could not be read: then `failure` says why
    // (and is emptied otherwise), so that the mail server's refusal is not taken for a wrong password.
    QString findPassword(QString* failure = nullptr) const;
    // Keeps the password; returns the keychain's words when it could not.
    QString keepPassword(const QString& password) const;
};
