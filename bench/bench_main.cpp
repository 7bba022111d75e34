// The program's benchmarks: the way of a name search's answer through the program, the yardstick parse,
// the result list's search box, the taxpayer record's extraction and the request address.

#include "bench/AnswerGenerator.h"
#include "bench/PipelineRig.h"
#include "platform/json/Json.h"
#include "platform/memory/LargeBuffers.h"
#include "platform/net/BodyDecoder.h"
#include "platform/rest/RequestAddress.h"
#include "registers/TaxpayerExtraction.h"
#include "search/NameSearchAnswer.h"
#include "search/StatusColoring.h"
#include "search/TAdapterJSONValue.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QLocale>

#include <array>
#include <chrono>
#include <map>

namespace
{
const QByteArray& answerOf(int hits)
{
    static std::map<int, QByteArray> answers;
    auto found = answers.find(hits);
    if (found == answers.end())
        found = answers.emplace(hits, AnswerGenerator::registerSearchAnswer(hits)).first;
    return found->second;
}

void setAnswerCounters(benchmark::State& state, const QByteArray& body)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * body.size());
    state.counters["answer_MB"] = body.size() / 1e6;
}

// A repetition of 100 000 hits is one or two searches. Without searches first, untimed, it would time a
// window's first searches, which also grow the process, where smaller answers are timed mostly on a
// window that has searched many times. The heap settles over the first few searches of a large answer:
// after two, the repetitions of 100 000 hits spread over 270 to 296 ms; after five, over 264 to 269 ms.
void searchUntimed(PipelineRig& rig, const QByteArray& body)
{
    constexpr int searches = 5;
    for (int i = 0; i < searches; ++i)
        rig.run(body);
}

void pipeline(benchmark::State& state)
{
    const int hits = static_cast<int>(state.range(0));
    const QByteArray& body = answerOf(hits);
    PipelineRig rig;
    searchUntimed(rig, body);
    for (auto _ : state) {
        rig.run(body);
        rig.list.listView()->doItemsLayout();
        benchmark::DoNotOptimize(rig.list.itemCount());
    }
    if (rig.list.itemCount() != hits)
        state.SkipWithError("the list does not hold every hit");
    setAnswerCounters(state, body);
}

// The same way split into its stages, each timed on its own (counters in ms); the stages call the
// functions that the answer check and the hand-over are made of, so their sum is close to pipeline/N.
void pipelineStages(benchmark::State& state)
{
    const int hits = static_cast<int>(state.range(0));
    const QByteArray& body = answerOf(hits);
    PipelineRig rig;
    searchUntimed(rig, body);
    std::map<std::string, double> seconds;
    auto lap = std::chrono::steady_clock::now();
    const auto stage = [&](const char* name) {
        const auto now = std::chrono::steady_clock::now();
        seconds[name] += std::chrono::duration<double>(now - lap).count();
        lap = now;
    };
    for (auto _ : state) {
        lap = std::chrono::steady_clock::now();
        rig.response.ResetToDefaults();
        stage("0_reset");
        HttpAnswer answer;
        answer.statusCode = 200;
        answer.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        answer.body = body;
        const BodyText content = BodyDecoder::decode(answer.body, answer.headers, QStringLiteral("utf-8"),
                                                     BodyDecoder::BinaryTypes::LeaveEmpty);
        stage("1_decode");
        rig.response.record(answer, content, QString());
        rig.response.JSONValue();
        stage("2_parse");
        NameSearchAnswer::keepFormatted(rig.response, rig.memo);
        stage("3_keep_in_memo");
        std::optional<JsonValue> parsed = Json::parseStrictUtf8(rig.memo.textUtf8());
        stage("4_parse_back");
        rig.adapter.setResponseJSON(std::make_shared<TAdapterJSONValue>(std::move(parsed)));
        rig.adapter.setActive(true);
        stage("5_rebuild_refill");
        colorStatuses(rig.list);
        stage("6_color");
        rig.list.listView()->doItemsLayout();
        stage("7_layout");
    }
    for (const auto& [name, total] : seconds)
        state.counters[name] = total * 1e3 / static_cast<double>(state.iterations());
}

void bareParse(benchmark::State& state)
{
    const QByteArray& body = answerOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        nlohmann::ordered_json value = nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size());
        benchmark::DoNotOptimize(value.size());
    }
    setAnswerCounters(state, body);
}

// Three changes of the search text in a row, each timed on its own up to the point where the view has
// laid out the items it shows; the benchmark's time is the mean of one change.
void filter(benchmark::State& state)
{
    const int hits = static_cast<int>(state.range(0));
    PipelineRig rig;
    rig.run(answerOf(hits));
    QLineEdit* box = rig.list.searchBox();
    QListView* view = rig.list.listView();
    view->doItemsLayout();

    struct Change
    {
        QString text;
        const char* counter;
        double seconds = 0;
        int shown = 0;
    };
    std::array<Change, 3> changes = {
        {{QStringLiteral("ромашка"), "romashka_ms"}, {QStringLiteral("2"), "digit2_ms"}, {QString(), "empty_ms"}}};
    for (auto _ : state) {
        double total = 0;
        for (Change& change : changes) {
            const auto start = std::chrono::steady_clock::now();
            box->setText(change.text);
            view->doItemsLayout();
            change.shown = rig.list.shownCount();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            change.seconds += took.count();
            total += took.count();
        }
        state.SetIterationTime(total / changes.size());
    }
    for (const Change& change : changes)
        state.counters[change.counter] = change.seconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["shown_romashka"] = changes[0].shown;
    state.counters["shown_digit2"] = changes[1].shown;
    if (changes[2].shown != hits)
        state.SkipWithError("an empty search text does not show every item");
}

void taxpayerExtract(benchmark::State& state)
{
    const QByteArray bytes = AnswerGenerator::taxpayerAnswer();
    const QString answer = BodyDecoder::decodeCharset(bytes, "utf-8").text();
    const QStringList& names = TaxpayerExtraction::elementNames();
    for (auto _ : state) {
        std::array<QString, 10> values;
        for (int i = 0; i < names.size(); ++i)
            values[i] = TaxpayerExtraction::elementValue(answer, names.at(i));
        values[1] = TaxpayerExtraction::withFirstTwoQuotesDecoded(values[1]);
        values[2] = TaxpayerExtraction::withFirstTwoQuotesDecoded(values[2]);
        benchmark::DoNotOptimize(values);
    }
}

void address(benchmark::State& state)
{
    const QString prefix = QStringLiteral("http://egr.gov.by/api/v2/egr/getShortInfoByRegName/");
    const QString name = QStringLiteral("Торговый дом Ромашка-Сервис Василёк Зубр");
    if (name.size() != 40)
        state.SkipWithError("the name is not 40 characters long");
    for (auto _ : state) {
        const QString base = RequestAddress::normaliseBaseUrl(QString(), prefix);
        const QString resource = RequestAddress::normaliseResource(name);
        const QStringList names = RequestAddress::placeholderNames(resource);
        QList<RequestAddress::Placeholder> placeholders;
        for (const QString& placeholder : names)
            placeholders.append({placeholder, QString()});
        RequestAddress::Encoded encoded = RequestAddress::build(base, resource, placeholders);
        benchmark::DoNotOptimize(encoded);
    }
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    for (int hits : {100, 1000, 10000, 100000})
        benchmark->Arg(hits);
}
} // namespace

BENCHMARK(pipeline)->Name("pipeline")->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(pipelineStages)->Name("pipeline_stages")->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(bareParse)->Name("bare_parse")->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(filter)->Name("filter")->Apply(sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(taxpayerExtract)->Name("taxpayer_extract")->Unit(benchmark::kMicrosecond);
BENCHMARK(address)->Name("address")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The program's own allocation policy, as app/main.cpp sets it.
    LargeBuffers::keepFreedMemory();
    // Widgets are made but never shown: any platform will do, the off-screen one by default.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    // As the tests do: texts and number formats must not follow the machine.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Every answer is made before the first benchmark runs, so that none of them runs in a heap that
    // has just grown by the making of a large answer.
    for (int hits : {100, 1000, 10000, 100000})
        answerOf(hits);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
