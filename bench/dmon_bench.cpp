// Reading speed of the DMON reader against nlohmann-json on the same data: about 1 MB of vehicle records
// written once as DMON and once as JSON. Prints MB/s for each and the ratio DMON / JSON.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "game/dmon/dmon.h"

#include "bench/bench_runs.h"

namespace {

// Bounds the DMON text only. The JSON text gets the same records and ends up at whatever length
// they take.
constexpr size_t kTargetBytes = 1 << 20;

struct Texts {
    std::string dmon;
    std::string json;
};

// The same records in both formats: a table per vehicle with numbers, floats, a string, a boolean,
// two arrays and a nested table, plus a nested block of prices.
Texts MakeTexts() {
    static const char* const kModels[] = {"Roadster", "Coupe Deluxe", "Pickup", "City Hatch", "Tourer"};
    static const char* const kFuels[] = {"petrol", "diesel", "electric"};
    Texts t;
    t.json = "{";
    // The size is tested between records, so the last one is always finished and the text runs
    // slightly past the target. At under 300 bytes a record that makes a few thousand records,
    // which keeps the products of i below well inside int.
    for (int i = 0; t.dmon.size() < kTargetBytes; ++i) {
        const std::string id = "vehicle_" + std::to_string(i);
        const std::string model = std::string(kModels[i % 5]) + " " + std::to_string(i);
        // The multiplier scatters the prices over 12000 to 101999 while keeping them the same on
        // every run: i = 12 gives 95028 % 90000 = 5028, so 17028.
        const int price = 12000 + (i * 7919) % 90000;
        const int days = i % 30;
        // Joined as digits, not computed as a float, so both texts carry exactly the same
        // characters. The fraction is not padded: i = 11 gives 407 % 100 = 7, hence 11.7.
        const std::string ratio = std::to_string(i % 100) + "." + std::to_string((i * 37) % 100);
        const bool used = i % 3 == 0;
        const int power = 90 + i % 400;
        const char* fuel = kFuels[i % 3];
        // The first letter changes with each record, the second every 26 records: i = 30 gives 'e'
        // and 'b'.
        const char c1 = static_cast<char>('a' + i % 26), c2 = static_cast<char>('a' + (i / 26) % 26);

        t.dmon += id + " {\n";
        t.dmon += "  model = \"" + model + "\"\n";
        t.dmon += "  price = " + std::to_string(price) + "\n";
        t.dmon += "  daysOnLot = " + std::to_string(days) + "\n";
        t.dmon += "  ratio = " + ratio + "\n";
        t.dmon += std::string("  used = ") + (used ? "true" : "false") + "\n";
        t.dmon += std::string("  tags = ['") + c1 + "', '" + c2 + "']\n";
        t.dmon += "  history = [" + std::to_string(price - 500) + ", " + std::to_string(price - 250) + ", " +
                  std::to_string(price) + "]\n";
        t.dmon += "  engine = (power: " + std::to_string(power) + ", fuel: \"" + fuel + "\")\n";
        t.dmon += "  service {\n";
        t.dmon += "    cost = " + std::to_string(100 + i % 900) + "\n";
        t.dmon += "    due = " + std::to_string(1 + i % 12) + "\n";
        t.dmon += "  } \n";
        // The note after the brace has no counterpart in the JSON text, yet its bytes count
        // towards the DMON reader's MB/s.
        t.dmon += "} // " + id + "\n";

        // The comma goes before every record but the first, because JSON allows none after the
        // last.
        if (i > 0) t.json += ",";
        t.json += "\n  \"" + id + "\": {\n";
        t.json += "    \"model\": \"" + model + "\",\n";
        t.json += "    \"price\": " + std::to_string(price) + ",\n";
        t.json += "    \"daysOnLot\": " + std::to_string(days) + ",\n";
        t.json += "    \"ratio\": " + ratio + ",\n";
        t.json += std::string("    \"used\": ") + (used ? "true" : "false") + ",\n";
        t.json += std::string("    \"tags\": [\"") + c1 + "\", \"" + c2 + "\"],\n";
        t.json += "    \"history\": [" + std::to_string(price - 500) + ", " + std::to_string(price - 250) +
                  ", " + std::to_string(price) + "],\n";
        t.json += "    \"engine\": {\"power\": " + std::to_string(power) + ", \"fuel\": \"" + fuel + "\"},\n";
        t.json += "    \"service\": {\n";
        t.json += "      \"cost\": " + std::to_string(100 + i % 900) + ",\n";
        t.json += "      \"due\": " + std::to_string(1 + i % 12) + "\n";
        t.json += "    }\n";
        t.json += "  }";
    }
    t.json += "\n}\n";
    return t;
}

// The texts are built on the first call and then shared. Main makes that call before the
// benchmarks run, so building them is not timed.
const Texts& GetTexts() {
    static const Texts texts = MakeTexts();
    return texts;
}

// Turns the bytes of one pass into a rate: kIsRate divides the total by the measured time, and a
// MB here is 1e6 bytes. Reporter looks the counter up by the name "MB/s", so the two must change
// together.
void SetThroughput(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * bytes / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_DMONParse(benchmark::State& state) {
    const std::string& text = GetTexts().dmon;
    for (auto _ : state) {
        // Reader and document live inside the loop, so each pass also pays for setting them up and
        // freeing them, as the JSON loop does for its root.
        game::DMON reader;
        game::DMONDocument document = reader.Parse(text);
        benchmark::DoNotOptimize(document);
    }
    SetThroughput(state, text.size());
}
BENCHMARK(BM_DMONParse)->Unit(benchmark::kMillisecond);

void BM_JSONParse(benchmark::State& state) {
    const std::string& text = GetTexts().json;
    for (auto _ : state) {
        nlohmann::json root = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(root);
    }
    SetThroughput(state, text.size());
}
BENCHMARK(BM_JSONParse)->Unit(benchmark::kMillisecond);

// Keeps the MB/s of each benchmark so that main can print the ratio after the usual table.
class Reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto it = run.counters.find("MB/s");
            if (it != run.counters.end() && IsClosingRow(run)) {
                // The key is the bare function name, without arguments or options, which is what
                // main searches for. A later accepted row of the same benchmark replaces the
                // earlier value.
                rates[run.run_name.function_name] = it->second.value;
            }
        }
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Both texts must describe the same data: check the record counts before timing anything.
    const Texts& texts = GetTexts();
    game::DMON reader;
    const game::DMONDocument dmonDocument = reader.Parse(texts.dmon);
    const game::DMONTable& dmonRoot = dmonDocument.Root();
    const nlohmann::json jsonRoot = nlohmann::json::parse(texts.json);
    // Compares only the number of top-level records, not their fields.
    if (static_cast<size_t>(dmonRoot.Count()) != jsonRoot.size()) {
        std::fprintf(stderr, "the DMON and JSON texts disagree: %d and %zu records\n", dmonRoot.Count(),
                     jsonRoot.size());
        return 1;
    }
    std::printf("DMON text %.2f MB, JSON text %.2f MB, %d vehicle records each\n", texts.dmon.size() / 1e6,
                texts.json.size() / 1e6, dmonRoot.Count());

    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto dmon = reporter.rates.find("BM_DMONParse");
    auto json = reporter.rates.find("BM_JSONParse");
    // A benchmark left out by a command-line filter has no entry in rates. The summary is then
    // skipped and the program still returns 0.
    if (dmon != reporter.rates.end() && json != reporter.rates.end() && json->second > 0) {
        std::printf("DMON reader: %.1f MB/s\nnlohmann-json: %.1f MB/s\nratio DMON / JSON: %.2f\n",
                    dmon->second, json->second, dmon->second / json->second);
        // The JSON text of the same records is longer, so per record the gap is wider than in MB/s.
        const double dmonMs = texts.dmon.size() / 1e3 / dmon->second;
        // Bytes / 1e3 / (MB/s) comes out in milliseconds: 1,200,000 bytes at 200 MB/s take 6 ms.
        const double jsonMs = texts.json.size() / 1e3 / json->second;
        std::printf("same records: DMON %.1f ms, JSON %.1f ms per parse (JSON takes %.2fx as long)\n", dmonMs,
                    jsonMs, jsonMs / dmonMs);
    }
    return 0;
}
