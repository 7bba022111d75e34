/*
 * Runs the Python script as a child process and learns its port from a line on its standard
 * output. The constructor blocks until that line comes or the process fails; the destructor ends
 * the process before the temporary folder goes. Messages come back through the record file in that
 * folder, which messages() reads anew on each call.
 */
#include "tests/support/SmtpLoopbackServer.h"

#include <QFile>
#include <QJsonDocument>

namespace
{
QString recordFile(const QTemporaryDir& folder)
{
    return folder.filePath(QStringLiteral("messages.jsonl"));
}
} // namespace

SmtpLoopbackServer::SmtpLoopbackServer(const Tls& tls, const QString& user, const QString& password)
{
    QStringList arguments = {QStringLiteral(VECTRIS_SMTP_LOOPBACK_SCRIPT),
                             QStringLiteral("--record"),
                             recordFile(m_folder),
                             QStringLiteral("--user"),
                             user,
                             QStringLiteral("--password"),
                             password};
    // The chain file alone decides on TLS: a key without a chain is ignored.
    if (!tls.chainFile.isEmpty())
        arguments << QStringLiteral("--cert") << tls.chainFile << QStringLiteral("--key") << tls.keyFile;
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    // The script prints its port once it listens; waiting on the line is no timed wait.
    while (m_process.waitForReadyRead(30000) || m_process.canReadLine()) {
        if (!m_process.canReadLine())
            continue;
        const QByteArray line = m_process.readLine().trimmed();
        // "PORT 2525" gives 2525, the text after the first five characters; other lines are
        // skipped.
        if (line.startsWith("PORT ")) {
            m_port = static_cast<quint16>(line.mid(5).toUInt());
            return;
        }
    }
    // Reached only without a port, so m_port stays 0 and isListening() false.
    m_error = m_process.errorString() + QLatin1Char(' ') + QString::fromUtf8(m_process.readAllStandardError());
}

SmtpLoopbackServer::~SmtpLoopbackServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QList<QJsonObject> SmtpLoopbackServer::messages() const
{
    QList<QJsonObject> found;
    QFile file(recordFile(m_folder));
    if (!file.open(QIODevice::ReadOnly))
        return found;
    while (!file.atEnd()) {
        // A line that is no valid JSON object still adds an entry, an empty one.
        const QByteArray line = file.readLine().trimmed();
        if (!line.isEmpty())
            found.append(QJsonDocument::fromJson(line).object());
    }
    return found;
}
