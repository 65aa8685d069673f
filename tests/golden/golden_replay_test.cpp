// Golden replays: a few short autoplayed runs of the real executable, each compared line by line with
// the record kept beside this file (the day lines, the autoplayer's tally and a digest of each save
// file). A change of what an autoplayed game does fails here with a diff; when the change is meant,
// FORECOURT_GOLDEN_REWRITE=1 rewrites the records so the commit shows the figures that moved.
//
// The runs start the built `forecourt` in a child process with the options a player types, so the
// record is what `forecourt --headless --days N --autoplay --seed S` prints, start-up and all, and
// every run begins from a fresh process with none of the engine's statics left over from another.
#include <fcntl.h>
#include "tests/support/line_diff.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct GoldenRun {
    const char* name;  // the record is tests/golden/<name>.txt
    uint64_t seed;
    int days;
    const char* start;  // a saved game to start from (relative to the source tree), or "" for none
};

constexpr GoldenRun kRuns[] = {
    {"seed1_3days", 1, 3, ""},
    {"seed2_2days", 2, 2, ""},
    {"busy_lot_seed3_2days", 3, 2, "tests/app/busy_lot"},
};

// gtest names a failing case by this rather than by the bytes of the struct.
void PrintTo(const GoldenRun& run, std::ostream* os) {
    *os << run.name;
}

// The three save files, in the order the record lists them.
constexpr const char* kSaveFiles[] = {"QuorbaneGame_GameSave.json", "QuorbaneGame_TileSave.json",
                                      "QuorbaneGame_EmployeeSave.json"};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// FNV-1a, 64 bits: enough to tell one save file from another, short enough to read in a diff.
uint64_t Fnv1a64(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string DigestLine(const fs::path& dir, const char* file) {
    std::error_code ec;
    if (!fs::exists(dir / file, ec)) return std::string(file) + " missing";
    const std::string bytes = ReadFile(dir / file);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a64(bytes)));
    return std::string(file) + " " + std::to_string(bytes.size()) + " bytes fnv1a64 " + hex;
}

// Runs the executable with `args`, standard output and error into files; the exit status.
int RunProgram(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool RewriteAsked() {
    const char* v = std::getenv("FORECOURT_GOLDEN_REWRITE");
    return v && *v && std::string(v) != "0";
}

class GoldenReplay : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(GoldenReplay, MatchesItsRecord) {
    const GoldenRun& run = GetParam();
    const fs::path dir = fs::temp_directory_path() /
                         (std::string("forecourt-golden-") + run.name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    if (*run.start)
        fs::copy(fs::path(FORECOURT_SOURCE_DIR) / run.start, dir / "data", fs::copy_options::recursive);

    const std::string days = std::to_string(run.days), seed = std::to_string(run.seed);
    const std::vector<std::string> args = {FORECOURT_EXE, "--headless", "--days",
                                           days,          "--autoplay", "--seed",
                                           seed,          "--data-dir", (dir / "data").string()};
    const int status = RunProgram(args, dir / "stdout.txt", dir / "stderr.txt");
    const std::string err = ReadFile(dir / "stderr.txt");
    ASSERT_EQ(status, 0) << "forecourt exited with " << status << "; its standard error:\n" << err;

    // The record: what the run is, its day lines, the autoplayer's tally and the save files' digests.
    std::string got = "# forecourt --headless --days " + days + " --autoplay --seed " + seed + ", from " +
                      (*run.start ? run.start : "an empty data folder") + "\n";
    got +=
        "# rewrite: FORECOURT_GOLDEN_REWRITE=1 ctest --preset release -R Golden (tests/golden/README.md)\n";
    got += ReadFile(dir / "stdout.txt");
    const std::string tally = "forecourt: autoplay made ";
    std::string tallyLine = "(no autoplay tally on standard error)";
    for (const std::string& line : Lines(err))
        if (line.rfind(tally, 0) == 0) tallyLine = line.substr(std::string("forecourt: ").size());
    got += tallyLine + "\n";
    for (const char* f : kSaveFiles) got += DigestLine(dir / "data", f) + "\n";

    const fs::path record =
        fs::path(FORECOURT_SOURCE_DIR) / "tests/golden" / (std::string(run.name) + ".txt");
    if (RewriteAsked()) {
        std::ofstream(record, std::ios::binary | std::ios::trunc) << got;
        ASSERT_EQ(ReadFile(record), got) << "could not write " << record;
        std::printf("rewrote %s\n", record.c_str());
        fs::remove_all(dir);
        return;
    }
    ASSERT_TRUE(fs::exists(record))
        << "there is no record " << record
        << "; make it with FORECOURT_GOLDEN_REWRITE=1 ctest --preset release -R Golden";
    const std::vector<std::string> expected = Lines(ReadFile(record)), gotLines = Lines(got);
    if (expected == gotLines) {
        fs::remove_all(dir);
        return;
    }
    ADD_FAILURE()
        << "the run differs from " << record << "\n"
        << testing_support::LineDiff(expected, gotLines) << "\nthe run's data folder is kept in " << dir
        << "\nif the change is meant, rewrite the records (tests/golden/README.md) and say why in the commit";
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenReplay, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<GoldenRun>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
