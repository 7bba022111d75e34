#include "tests/support/LoopbackServer.h"
#include "tools/standin/SampleRoutes.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <exception>

// Serves the stand-in registers on 127.0.0.1 until it is stopped.
// Usage: vectris-standin [port] [--delay-ms N]    (port 8765 when not given)
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTextStream err(stderr);
    const auto usage = [&err] {
        err << "usage: vectris-standin [port] [--delay-ms N]\n";
        return 2;
    };

    quint16 port = 8765;
    int delayMs = 0;
    QStringList arguments = QCoreApplication::arguments().mid(1);
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        bool ok = false;
        if (argument == QLatin1String("--delay-ms")) {
            if (arguments.isEmpty())
                return usage();
            delayMs = arguments.takeFirst().toInt(&ok);
            if (!ok || delayMs < 0)
                return usage();
        } else {
            port = argument.toUShort(&ok);
            if (!ok || port == 0)
                return usage();
        }
    }

    try {
        LoopbackServer server(port);
        installSampleRegisters(server, delayMs);
        std::printf("%s\n", qPrintable(server.baseUrl()));
        std::fflush(stdout);
        // Quit cleanly on the usual stop signals so that the server shuts its connections down.
        for (int signal : {SIGINT, SIGTERM})
            std::signal(signal, [](int) { QCoreApplication::quit(); });
        return QCoreApplication::exec();
    } catch (const std::exception& error) {
        err << "vectris-standin: " << error.what() << " (port " << port << ")\n";
        return 1;
    }
}
