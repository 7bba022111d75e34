#include "tests/support/LoopbackServer.h"
#include "tests/support/TlsLoopbackServer.h"
#include "tools/standin/SampleDays.h"
#include "tools/standin/SampleRoutes.h"
#include "tools/standin/TlsFront.h"

#include <QCoreApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>

namespace
{
volatile std::sig_atomic_t stopRequested = 0;

int usage()
{
    std::fprintf(stderr, "usage: vectris-standin [port] [--delay-ms N] [--day N] [--tls PKI-FOLDER]\n");
    return 2;
}

// A whole decimal number from lowest to highest, or -1.
long parseNumber(const char* text, long lowest, long highest)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (*text != '\0' && *end == '\0' && value >= lowest && value <= highest) ? value : -1;
}
} // namespace

// Serves the stand-in registers on 127.0.0.1 until it is stopped (Ctrl+C or SIGTERM).
// Usage: vectris-standin [port] [--delay-ms N] [--day N] [--tls PKI-FOLDER]; the port is 8765 when none is
// given. --day 2 answers as the registers stand on the demo's second day (SampleDays); so does a request
// for /standin/day/2 while it runs.
// With --tls the port serves https with the folder's demo certificate, and plain http is served on the
// port below it, which also serves the certificate's intermediate.
int main(int argc, char** argv)
{
    long port = 8765;
    long delayMs = 0;
    QString pkiFolder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--delay-ms") == 0) {
            if (++i == argc || (delayMs = parseNumber(argv[i], 0, 600000)) < 0)
                return usage();
        } else if (std::strcmp(argv[i], "--day") == 0) {
            long day = 0;
            if (++i == argc || (day = parseNumber(argv[i], 1, SampleDays::lastDay())) < 0)
                return usage();
            SampleDays::setDay(static_cast<int>(day));
        } else if (std::strcmp(argv[i], "--tls") == 0) {
            if (++i == argc)
                return usage();
            pkiFolder = QString::fromLocal8Bit(argv[i]);
        } else if ((port = parseNumber(argv[i], 1, 65535)) < 0) {
            return usage();
        }
    }

    // The server's thread and its sockets belong to an application; this thread only waits for a signal.
    QCoreApplication application(argc, argv);
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    try {
        if (!pkiFolder.isEmpty() && port < 2)
            return usage();
        LoopbackServer server(static_cast<quint16>(pkiFolder.isEmpty() ? port : port - 1));
        installSampleRegisters(server, static_cast<int>(delayMs));
        std::unique_ptr<TlsLoopbackServer> front;
        if (!pkiFolder.isEmpty())
            front = startTlsFront(pkiFolder, static_cast<quint16>(port), server);
        std::printf("%s\n", qPrintable(front ? front->baseUrl() : server.baseUrl()));
        std::fflush(stdout);
        while (stopRequested == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vectris-standin: %s (port %ld)\n", error.what(), port);
        return 1;
    }
    return 0;
}
