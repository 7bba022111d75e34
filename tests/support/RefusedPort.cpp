/*
 * Binds an ephemeral loopback port, reads its number and frees it; the number stays refused only
 * until something else takes it.
 */
#include "tests/support/RefusedPort.h"

#include <QHostAddress>
#include <QTcpServer>

quint16 refusedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        qFatal("no free loopback port: %s", qPrintable(probe.errorString()));
    return probe.serverPort(); // closed as it goes out of scope
}

QString refusingBaseUrl()
{
    return QStringLiteral("http://127.0.0.1:%1").arg(refusedPort());
}
