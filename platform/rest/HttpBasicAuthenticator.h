#pragma once

#include <QByteArray>
#include <QString>

// HTTP basic authentication: the Authorization header is sent on every request, also for an empty
// user name and password (then it carries the encoding of a single colon).
class HttpBasicAuthenticator
{
public:
    QString Username() const { return m_username; }
    void setUsername(const QString& username) { m_username = username; }
    QString Password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }

    // "Basic " + Base64 of the UTF-8 bytes of user name, ":" and password.
    QByteArray authorizationHeaderValue() const;

    void ResetToDefaults();

private:
    QString m_username;
    QString m_password;
};
