#pragma once

#include "platform/mail/SmtpServer.h"

#include <QString>
#include <QStringList>

class QSettings;

// Where the digest of changes goes: the settings file's [mail] group (server, port, sender, recipients
// comma-separated, user, caFile), the password in the system's keychain, never in the file.
struct MailSettings
{
    QString server;
    int port = 587;
    QString sender;
    QStringList recipients;
    QString user;
    QString password;
    // A PEM file of the company's own certificate authority, trusted beside the system's store.
    QString caFile;

    // Mail is sent only when a server, a sender and a recipient are set.
    bool isConfigured() const;
    SmtpServer smtpServer() const;

    // The [mail] group of the file; the password is not read (it waits for the keychain: findPassword).
    static MailSettings load(QSettings& file);
    // Writes them to the [mail] group; the password goes to the keychain (keepPassword), not here.
    void save(QSettings& file) const;
    // The keychain's entry: "SMTP user@server:port". Both block until the keychain answers (5 s at most).
    QString keychainKey() const;
    // Empty when none is kept, and also when the keychain could not be read: then `failure` says why
    // (and is emptied otherwise), so that the mail server's refusal is not taken for a wrong password.
    QString findPassword(QString* failure = nullptr) const;
    // Takes the login's password from the keychain into `password` when a user is set; returns what to
    // tell when the keychain could not be read (empty otherwise).
    QString takePassword();
    // Keeps the password; returns the keychain's words when it could not.
    QString keepPassword(const QString& password) const;
};
