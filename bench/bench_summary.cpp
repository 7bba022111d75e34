// Prints the benchmark summary: the measured times, the ratios that the targets speak of, and which
// targets are met. Reads Google Benchmark's JSON output, the peak-memory run's JSON and the start-up
// measures' JSON (see scripts/bench.sh).
//
// vectris_bench_summary <benchmarks.json> <memory.json> <startup.json>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
using Json = nlohmann::json;

// The program's start page loaded ÷ one web view's page loaded, measured before the web views were made
// after the first paint (bench/README.md); the start page must not come more than 10 % later than that.
constexpr double PageRatioBefore = 1.19;

Json readJson(const char* path)
{
    std::ifstream in(path);
    if (!in)
        return Json();
    return Json::parse(in, nullptr, false);
}

// A run's wall-clock time in ms, whatever unit the benchmark reports in.
double msOf(const Json& run)
{
    const std::string unit = run.value("time_unit", std::string("ns"));
    const double scale = unit == "ms" ? 1.0 : unit == "us" ? 1e-3 : unit == "s" ? 1e3 : 1e-6;
    return run.value("real_time", 0.0) * scale;
}

// Benchmark name to its time in ms: the median when repetitions ran, else the single run.
std::map<std::string, double> timesOf(const Json& report)
{
    std::map<std::string, double> times;
    std::map<std::string, double> medians;
    if (!report.is_object() || !report.contains("benchmarks"))
        return times;
    for (const Json& run : report["benchmarks"]) {
        std::string name = run.value("run_name", run.value("name", std::string()));
        const std::string suffix = "/manual_time";
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            name.erase(name.size() - suffix.size());
        const double ms = msOf(run);
        const std::string aggregate = run.value("aggregate_name", std::string());
        if (aggregate == "median")
            medians[name] = ms;
        else if (aggregate.empty() && !times.count(name))
            times[name] = ms;
    }
    for (const auto& [name, ms] : medians)
        times[name] = ms;
    return times;
}

// Benchmark name to the time in ms of each of its repetitions, in the order they ran.
std::map<std::string, std::vector<double>> repetitionsOf(const Json& report)
{
    std::map<std::string, std::vector<double>> runs;
    if (!report.is_object() || !report.contains("benchmarks"))
        return runs;
    for (const Json& run : report["benchmarks"]) {
        if (run.value("run_type", std::string()) != "iteration")
            continue;
        runs[run.value("run_name", run.value("name", std::string()))].push_back(msOf(run));
    }
    return runs;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<double> numbers(const Json& array)
{
    std::vector<double> out;
    if (array.is_array()) {
        for (const Json& value : array)
            out.push_back(value.get<double>());
    }
    return out;
}

struct Target
{
    std::string what;
    double value;
    std::string limit;
    bool met;
    bool measured;
};

const char* verdict(const Target& target)
{
    if (!target.measured)
        return "not measured";
    return target.met ? "met" : "NOT met";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <benchmarks.json> <memory.json> <startup.json>\n", argv[0]);
        return 2;
    }
    const Json report = readJson(argv[1]);
    const Json memory = readJson(argv[2]);
    const Json startup = readJson(argv[3]);
    std::map<std::string, double> times = timesOf(report);
    const auto has = [&times](const std::string& name) { return times.count(name) > 0; };

    std::string cores = "?";
    std::string cpu;
    if (report.is_object() && report.contains("context")) {
        cores = std::to_string(report["context"].value("num_cpus", 0));
        cpu = report["context"].value("host_name", std::string());
    }
    std::printf("\nMachine: %s cores (%s)\n\n", cores.c_str(), cpu.c_str());

    std::printf("%-28s %14s\n", "benchmark", "time (ms)");
    for (const auto& [name, ms] : times)
        std::printf("%-28s %14.4f\n", name.c_str(), ms);

    std::vector<Target> targets;
    for (int hits : {100, 1000, 10000, 100000}) {
        const std::string pipeline = "pipeline/" + std::to_string(hits);
        const std::string bare = "bare_parse/" + std::to_string(hits);
        const bool measured = has(pipeline) && has(bare) && times[bare] > 0;
        const double ratio = measured ? times[pipeline] / times[bare] : 0;
        const bool targeted = hits >= 10000;
        // The largest answer has the strictest bound: the name search of 100 000 hits took 0.67 of one
        // parse before the dates became Minsk days, and must stay within 0.75 with them.
        const double bound = hits == 100000 ? 0.75 : 1.0;
        targets.push_back({pipeline + " ÷ " + bare, ratio,
                           targeted ? (hits == 100000 ? "≤ 0.75" : "≤ 1.0") : "(no target)",
                           !targeted || ratio <= bound, measured});
    }
    {
        const bool measured = has("pipeline/100000") && has("pipeline/10000");
        const double ratio = measured ? times["pipeline/100000"] / times["pipeline/10000"] : 0;
        targets.push_back({"pipeline/100000 ÷ pipeline/10000 (medians)", ratio, "≤ 11", ratio <= 11, measured});
        // The bound must hold in every run, not only in the middle one: repetition i of the large answer
        // against repetition i of the small one.
        std::map<std::string, std::vector<double>> runs = repetitionsOf(report);
        const std::vector<double>& large = runs["pipeline/100000"];
        const std::vector<double>& small = runs["pipeline/10000"];
        for (std::size_t i = 0; i < std::min(large.size(), small.size()) && large.size() > 1; ++i) {
            const double each = small[i] > 0 ? large[i] / small[i] : 0;
            targets.push_back({"  repetition " + std::to_string(i + 1), each, "≤ 11", each <= 11, small[i] > 0});
        }
    }
    for (int hits : {100, 1000, 10000, 100000}) {
        const std::string name = "filter/" + std::to_string(hits);
        const bool measured = has(name);
        const bool targeted = hits == 100000;
        targets.push_back({name + " (ms per text change)", measured ? times[name] : 0,
                           targeted ? "≤ 16 ms" : "(no target)", !targeted || times[name] <= 16, measured});
    }
    if (report.is_object() && report.contains("benchmarks")) {
        for (const Json& run : report["benchmarks"]) {
            const std::string name = run.value("run_name", run.value("name", std::string()));
            if (name.rfind("filter/100000", 0) != 0 || run.value("aggregate_name", std::string("median")) != "median")
                continue;
            for (const char* counter : {"romashka_ms", "digit2_ms", "empty_ms"}) {
                if (run.contains(counter)) {
                    const double ms = run[counter].get<double>();
                    targets.push_back({std::string("  filter/100000, ") + counter, ms, "≤ 16 ms", ms <= 16, true});
                }
            }
            break;
        }
    }
    {
        const auto medianOf = [&startup](const char* program, const char* figure) {
            return median(numbers(startup.value(program, Json::object()).value(figure, Json::array())));
        };
        const double program = medianOf("program", "shown_ms");
        const double widgets = medianOf("widgets_floor", "shown_ms");
        const double webView = medianOf("webview_floor", "shown_ms");
        const double programPage = medianOf("program", "page_ms");
        const double webViewPage = medianOf("webview_floor", "page_ms");
        std::printf("\nstart-up, median ms: window shown: program %.0f, bare Qt Widgets window %.0f, one web view %.0f;"
                    "\n  page loaded: program's start page %.0f, the web view's blank page %.0f;"
                    "\n  longest event-loop stall between the first paint and the page: program %.0f, web view %.0f\n",
                    program, widgets, webView, programPage, webViewPage, medianOf("program", "stall_ms"),
                    medianOf("webview_floor", "stall_ms"));
        const double programProcess = medianOf("program", "process_s");
        const double webViewProcess = medianOf("webview_floor", "process_s");
        if (programProcess > 0 && webViewProcess > 0)
            std::printf("whole process (start, page, close), median s: program %.2f, web view %.2f (ratio %.2f)\n",
                        programProcess, webViewProcess, programProcess / webViewProcess);
        const bool shownMeasured = program > 0 && widgets > 0;
        targets.push_back({"start-up ÷ bare Qt Widgets window (to window shown)", shownMeasured ? program / widgets : 0,
                           "≤ 1.5", shownMeasured && program / widgets <= 1.5, shownMeasured});
        const bool webViewMeasured = program > 0 && webView > 0;
        targets.push_back({"start-up ÷ one web view (to window shown)", webViewMeasured ? program / webView : 0,
                           "≤ 1.2", webViewMeasured && program / webView <= 1.2, webViewMeasured});
        // The start page must not come later than it did when the engine started before the first paint;
        // both sides are taken against the web view's page in the same run, since the machine sets the pace.
        const bool pageMeasured = programPage > 0 && webViewPage > 0;
        const double pageRatio = pageMeasured ? programPage / webViewPage : 0;
        targets.push_back({"start page loaded ÷ one web view's page loaded", pageRatio,
                           "≤ " + std::to_string(PageRatioBefore * 1.1).substr(0, 4),
                           pageMeasured && pageRatio <= PageRatioBefore * 1.1, pageMeasured});
    }
    {
        const bool measured = memory.is_object() && memory.value("answer_bytes", 0.0) > 0;
        const double answer = memory.value("answer_bytes", 0.0);
        const double above = (memory.value("peak_kb", 0.0) - memory.value("idle_kb", 0.0)) * 1024.0;
        const double ratio = measured ? above / answer : 0;
        if (measured)
            std::printf("peak memory: idle %.0f MB, peak %.0f MB, answer %.1f MB\n",
                        memory.value("idle_kb", 0.0) / 1024.0, memory.value("peak_kb", 0.0) / 1024.0, answer / 1e6);
        targets.push_back({"peak memory above idle ÷ answer size (100 000 hits)", ratio, "≤ 4", ratio <= 4, measured});
    }

    std::printf("\n%-56s %10s  %-12s %s\n", "ratio", "value", "target", "verdict");
    int unmet = 0;
    for (const Target& target : targets) {
        std::printf("%-56s %10.3f  %-12s %s\n", target.what.c_str(), target.value, target.limit.c_str(),
                    verdict(target));
        if (target.measured && !target.met)
            ++unmet;
    }
    std::printf("\n%d target(s) not met\n", unmet);
    return 0;
}
