#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The loopback SMTP server of tests/support/smtp-loopback.py, run by /usr/bin/python3 for as long as
// the object lives. With a key and chain it requires STARTTLS and a login as `user`/`password`; without,
// it offers neither. messages() reads what it has taken so far.
class SmtpLoopbackServer
{
public:
    struct Tls
    {
        QString keyFile;
        QString chainFile; // the server's certificate first
    };

    SmtpLoopbackServer(const Tls& tls, const QString& user, const QString& password);
    ~SmtpLoopbackServer();
    SmtpLoopbackServer(const SmtpLoopbackServer&) = delete;
    SmtpLoopbackServer& operator=(const SmtpLoopbackServer&) = delete;

    // False, with the reason in error(), when it did not start.
    bool isListening() const { return m_port != 0; }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }

    // One object a message: from, to (list), subject and body decoded, headers, raw.
    QList<QJsonObject> messages() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
