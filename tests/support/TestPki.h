#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// The certificates of the TLS tests, made at start by tests/support/pki/make-test-pki.sh into a
// folder that goes with the object. Their CA Issuers addresses point at the given issuer base.
class TestPki
{
public:
    // False, with the reason in error(), when openssl could not make them.
    bool make(const QString& issuerBase);
    QString error() const { return m_error; }

    QString folder() const { return m_folder.path(); }
    // "<folder>/<name>", e.g. file("root.pem").
    QString file(const QString& name) const;
    QByteArray bytes(const QString& name) const;

    QString rootFile() const { return file(QStringLiteral("root.pem")); }
    QString serverKey() const { return file(QStringLiteral("server.key")); }
    // The server's certificate followed by the intermediate's.
    QString chainFile() const { return file(QStringLiteral("chain.pem")); }

private:
    QTemporaryDir m_folder;
    QString m_error;
};
