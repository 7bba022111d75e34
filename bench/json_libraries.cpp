// The measurements behind the choice of JSON code: parse, indented format and copy of the same
// generated answers with nlohmann (ordered), RapidJSON (UTF-16 and UTF-8 documents), simdjson (parse
// only: its documents are read-only and it has no indented writer) and the program's own
// (platform/Json). Built only where RapidJSON and simdjson are installed (rapidjson-dev,
// libsimdjson-dev); the program itself needs neither.

#include "bench/AnswerGenerator.h"
#include "platform/json/Json.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <simdjson.h>

#include <QCoreApplication>
#include <QString>

#include <map>

namespace
{
struct Answer
{
    QByteArray bytes;
    QString text;
};

// Builds the answer for a count on the first request and keeps it for the life of the process, so
// the benchmarks that use one size work on identical input and generation stays outside their
// timed loops. The returned reference stays valid while further sizes are added, because std::map
// doesn't move its elements on insertion. The map is filled without a lock, so the calls must come
// from one thread at a time.
const Answer& answerOf(int hits)
{
    static std::map<int, Answer> answers;
    auto found = answers.find(hits);
    if (found == answers.end()) {
        Answer answer;
        answer.bytes = AnswerGenerator::registerSearchAnswer(hits);
        answer.text = QString::fromUtf8(answer.bytes);
        found = answers.emplace(hits, answer).first;
    }
    return found->second;
}

using Utf16Document = rapidjson::GenericDocument<rapidjson::UTF16<char16_t>>;
// Full precision has doubles rounded correctly, which costs RapidJSON some speed but keeps its
// numbers comparable with the other parsers'. The iterative parser keeps its own stack, so nesting
// doesn't use up the call stack.
constexpr unsigned RapidFlags = rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag;

void nlohmannParse(benchmark::State& state)
{
    const QByteArray& bytes = answerOf(static_cast<int>(state.range(0))).bytes;
    for (auto _ : state) {
        // With no flag to turn exceptions off, a malformed answer throws here instead of being
        // timed as a quick failure. The value is also destroyed inside the loop, so the time
        // covers building the tree and freeing it.
        nlohmann::ordered_json value =
            nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
        benchmark::DoNotOptimize(value.size());
    }
}

void nlohmannParseFromText(benchmark::State& state)
{
    const QString& text = answerOf(static_cast<int>(state.range(0))).text;
    for (auto _ : state) {
        // The conversion to UTF-8 is left inside the loop on purpose of the measure: it is the
        // price of feeding a UTF-16 text to a parser that reads bytes.
        nlohmann::ordered_json value = nlohmann::ordered_json::parse(text.toStdString());
        benchmark::DoNotOptimize(value.size());
    }
}

void rapidUtf16Parse(benchmark::State& state)
{
    const QString& text = answerOf(static_cast<int>(state.range(0))).text;
    for (auto _ : state) {
        Utf16Document document;
        // This overload takes no length and reads up to the terminating zero, which
        // QString::utf16() supplies.
        document.Parse<RapidFlags>(reinterpret_cast<const char16_t*>(text.utf16()));
        // Size() is defined for arrays only, so the generated answer must have an array at its
        // root.
        benchmark::DoNotOptimize(document.Size());
    }
}

void rapidUtf8Parse(benchmark::State& state)
{
    const QByteArray& bytes = answerOf(static_cast<int>(state.range(0))).bytes;
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse<RapidFlags>(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        benchmark::DoNotOptimize(document.Size());
    }
}

void simdjsonParse(benchmark::State& state)
{
    const QByteArray& bytes = answerOf(static_cast<int>(state.range(0))).bytes;
    // Kept across iterations so that its buffers are reused, as simdjson intends. An element it
    // returns points into those buffers and is valid only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        // simdjson reads past the end of its input and needs padding there, so the bytes are
        // copied into a padded buffer first. The copy is made in the loop and counts in the
        // result.
        const simdjson::padded_string padded(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        simdjson::dom::element root;
        const auto error = parser.parse(padded).get(root);
        benchmark::DoNotOptimize(error);
    }
}

void oursParseText(benchmark::State& state)
{
    const QString& text = answerOf(static_cast<int>(state.range(0))).text;
    for (auto _ : state) {
        std::optional<JsonValue> value = Json::parseStrict(text);
        // The optional is read without a check, so the answer must be one that parseStrict
        // accepts.
        benchmark::DoNotOptimize(value->size());
    }
}

void oursParseUtf8(benchmark::State& state)
{
    const QByteArray& bytes = answerOf(static_cast<int>(state.range(0))).bytes;
    for (auto _ : state) {
        std::optional<JsonValue> value = Json::parseStrictUtf8(bytes);
        benchmark::DoNotOptimize(value->size());
    }
}

void nlohmannFormat(benchmark::State& state)
{
    const QByteArray& bytes = answerOf(static_cast<int>(state.range(0))).bytes;
    // Parsed before the loop, so only the writing is timed.
    const nlohmann::ordered_json value =
        nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
    for (auto _ : state) {
        std::string text = value.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        benchmark::DoNotOptimize(text.size());
    }
}

void rapidUtf16Format(benchmark::State& state)
{
    const QString& text = answerOf(static_cast<int>(state.range(0))).text;
    Utf16Document document;
    document.Parse<RapidFlags>(reinterpret_cast<const char16_t*>(text.utf16()));
    for (auto _ : state) {
        // A new buffer for each pass, so its growth is timed, as it is for the writers that return
        // a new string.
        rapidjson::GenericStringBuffer<rapidjson::UTF16<char16_t>> buffer;
        rapidjson::PrettyWriter<decltype(buffer), rapidjson::UTF16<char16_t>, rapidjson::UTF16<char16_t>> writer(
            buffer);
        writer.SetIndent(' ', 4);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetSize());
    }
}

void oursFormat(benchmark::State& state)
{
    const std::optional<JsonValue> value = Json::parseStrict(answerOf(static_cast<int>(state.range(0))).text);
    for (auto _ : state) {
        // The value was parsed from UTF-16 text, but that is outside the loop; what is timed is
        // writing straight to UTF-8.
        QByteArray text = Json::formatIndentedUtf8(*value);
        benchmark::DoNotOptimize(text.size());
    }
}

void nlohmannCopy(benchmark::State& state)
{
    const QByteArray& bytes = answerOf(static_cast<int>(state.range(0))).bytes;
    const nlohmann::ordered_json value =
        nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
    for (auto _ : state) {
        nlohmann::ordered_json copy = value;
        benchmark::DoNotOptimize(copy.size());
    }
}

void rapidUtf16Copy(benchmark::State& state)
{
    const QString& text = answerOf(static_cast<int>(state.range(0))).text;
    Utf16Document document;
    document.Parse<RapidFlags>(reinterpret_cast<const char16_t*>(text.utf16()));
    for (auto _ : state) {
        Utf16Document copy;
        // RapidJSON values can't be copied by plain construction; CopyFrom makes the deep copy,
        // and the copy's own allocator lets it live apart from the source document.
        copy.CopyFrom(document, copy.GetAllocator());
        benchmark::DoNotOptimize(copy.Size());
    }
}

void oursCopy(benchmark::State& state)
{
    const std::optional<JsonValue> value = Json::parseStrict(answerOf(static_cast<int>(state.range(0))).text);
    for (auto _ : state) {
        JsonValue copy = *value;
        benchmark::DoNotOptimize(copy.size());
    }
}

// Each Arg arrives in a benchmark as state.range(0) and is used as the number of hits. One list
// for all registrations keeps the rows of different libraries comparable.
void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}
} // namespace

// The part of the name before the slash is the operation, so a filter such as lib_parse runs one
// group across all libraries.
BENCHMARK(nlohmannParse)->Name("lib_parse/nlohmann_bytes")->Apply(sizes);
BENCHMARK(nlohmannParseFromText)->Name("lib_parse/nlohmann_text")->Apply(sizes);
BENCHMARK(rapidUtf16Parse)->Name("lib_parse/rapidjson_utf16_text")->Apply(sizes);
BENCHMARK(rapidUtf8Parse)->Name("lib_parse/rapidjson_bytes")->Apply(sizes);
BENCHMARK(simdjsonParse)->Name("lib_parse/simdjson_bytes")->Apply(sizes);
BENCHMARK(oursParseText)->Name("lib_parse/ours_utf16_text")->Apply(sizes);
BENCHMARK(oursParseUtf8)->Name("lib_parse/ours_bytes")->Apply(sizes);
BENCHMARK(nlohmannFormat)->Name("lib_format/nlohmann")->Apply(sizes);
BENCHMARK(rapidUtf16Format)->Name("lib_format/rapidjson_utf16")->Apply(sizes);
BENCHMARK(oursFormat)->Name("lib_format/ours_utf8")->Apply(sizes);
BENCHMARK(nlohmannCopy)->Name("lib_copy/nlohmann")->Apply(sizes);
BENCHMARK(rapidUtf16Copy)->Name("lib_copy/rapidjson_utf16")->Apply(sizes);
BENCHMARK(oursCopy)->Name("lib_copy/ours")->Apply(sizes);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Initialize takes the flags it knows out of argc and argv, so it must run before the check
    // for unrecognized arguments; otherwise valid benchmark flags would be reported as errors.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
