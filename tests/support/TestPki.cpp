/*
 * Runs the shell script that fills the temporary folder with keys and certificates, then joins two
 * of the results into chain.pem. The paths given by file() name real files only after make() has
 * succeeded.
 */
#include "tests/support/TestPki.h"

#include <QFile>
#include <QProcess>

bool TestPki::make(const QString& issuerBase)
{
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QProcess script;
    // Standard error joins standard output, so that readAll() below puts the script's complaints
    // into m_error.
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("sh"), {QStringLiteral(VECTRIS_TEST_PKI_SCRIPT), m_folder.path(), issuerBase});
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(script.readAll()) + script.errorString();
        return false;
    }
    // What a server sends that completes its chain itself: its certificate, then the intermediate.
    QFile chain(chainFile());
    if (!chain.open(QIODevice::WriteOnly)
        || chain.write(bytes(QStringLiteral("server.pem")) + bytes(QStringLiteral("intermediate.pem"))) < 0) {
        m_error = chain.errorString();
        return false;
    }
    return true;
}

QString TestPki::file(const QString& name) const
{
    return m_folder.filePath(name);
}

QByteArray TestPki::bytes(const QString& name) const
{
    QFile source(file(name));
    // A file that cannot be opened reads the same as an empty one.
    return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
}
