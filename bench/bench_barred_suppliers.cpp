// The copy of the register of barred suppliers against a loopback server: 5 000 rows, 40 a page, every
// page answered 100 ms late, four requests in flight. The first page goes alone (it says how many there
// are), the other 124 four at a time: the ideal is 100 ms + ceil(124 ÷ 4) × 100 ms = 3.2 s, the same as
// ceil(125 ÷ 4) × 100 ms; the goal is 1.15 times that with the index built. Then one look-up by number in
// the index of those 5 000 rows (goal: under 1 ms).

#include "registers/BarredSupplierDownload.h"
#include "registers/BarredSupplierIndex.h"
#include "registers/BarredSupplierPage.h"
#include "registers/RegisterService.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QUrlQuery>

#include <cmath>
#include <memory>

namespace
{
constexpr int Rows = 5000;
constexpr int PageSize = 40;
constexpr int DelayMs = 100;
constexpr int InFlight = 4;

QByteArray numberOf(int row)
{
    // A few numbers come back in several rows, as a supplier barred again does.
    return QByteArray::number(190000000 + (row % 4500));
}

QByteArray pageBody(int page)
{
    QByteArray rows;
    for (int row = page * PageSize; row < std::min(Rows, (page + 1) * PageSize); ++row) {
        if (!rows.isEmpty())
            rows += ',';
        const bool removed = row >= 4500;
        rows += R"({"providerunp": ")" + numberOf(row) + R"(", "name": "ООО \"Поставщик )" + QByteArray::number(row)
                + R"(\"", "state": "ACTIVE", "regnumber": ")" + QByteArray::number(row)
                + R"(", "adddate": 1552597200000, "deldate": )" + (removed ? "1711400400000" : "null")
                + R"(, "baseincl": "Уклонение от заключения договора", "baseexcl": null, "author": {"uuid": "a",)"
                + R"( "initials": "И.И.", "summary": ""}, "uuid": "row-)" + QByteArray::number(row)
                + R"(", "chainUuid": "chain-)" + numberOf(row) + "\"}";
    }
    const int pages = (Rows + PageSize - 1) / PageSize;
    return "{\"content\": [" + rows + "], \"totalPages\": " + QByteArray::number(pages)
           + ", \"totalElements\": " + QByteArray::number(Rows) + "}";
}

void serve(LoopbackServer& server)
{
    server.on("/directory/api/v1/locked_suppliers/page", [](const RecordedRequest& request) {
        const int page = QUrlQuery(QString::fromUtf8(request.query())).queryItemValue(QStringLiteral("page")).toInt();
        LoopbackServer::Reply reply = LoopbackServer::text(pageBody(page), "application/json");
        reply.delayBeforeMs = DelayMs;
        return reply;
    });
}

void download(benchmark::State& state)
{
    LoopbackServer server;
    serve(server);
    Settings settings = loopbackSettings(server);
    settings.requestsPerHost = InFlight;
    const int pages = (Rows + PageSize - 1) / PageSize;
    const double idealSeconds = (1 + std::ceil(double(pages - 1) / InFlight)) * DelayMs / 1000.0;

    for (auto _ : state) {
        server.clearRequests();
        const auto registers = std::make_shared<RegisterService>(settings);
        BarredSupplierDownload copy(registers, nullptr, PageSize);
        bool failed = false;
        // The loop sleeps between answers, so the CPU time counted is the download's own.
        QEventLoop loop;
        QObject::connect(&copy, &BarredSupplierDownload::finished, &loop, &QEventLoop::quit);
        QObject::connect(&copy, &BarredSupplierDownload::failed, &loop, [&] {
            failed = true;
            loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        copy.start();
        loop.exec();
        const BarredSupplierIndex index(copy.copy());
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        state.counters["rows"] = copy.copy().rows.size();
        state.counters["numbers"] = index.numberCount();
        state.counters["requests"] = server.requests().size();
        state.counters["most_in_flight"] = server.mostInFlight();
        state.counters["failed"] = failed;
        state.counters["ideal_ms"] = idealSeconds * 1000;
        state.counters["ratio_to_ideal"] = seconds / idealSeconds;
    }
}

void lookUp(benchmark::State& state)
{
    BarredSupplierCopy copy;
    copy.takenAt = QDateTime::currentDateTimeUtc();
    for (int page = 0; page * PageSize < Rows; ++page)
        copy.rows += BarredSupplierReader::read(200, pageBody(page)).rows;
    const BarredSupplierIndex index(copy);
    int asked = 0;
    for (auto _ : state) {
        const QString number = QString::fromLatin1(numberOf((asked++ * 7919) % Rows));
        benchmark::DoNotOptimize(index.lookUp(number));
    }
    state.counters["rows"] = copy.rows.size();
}
} // namespace

BENCHMARK(download)->Name("barred_suppliers_copy")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(lookUp)->Name("barred_suppliers_look_up")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
