// The game's program as a player starts it: every mistake on the command line and every hostile file
// it meets is one clear line and an exit status, never a crash, a hang or raw bytes on the terminal.
#include "engine/core/printable.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string out, err;
    std::vector<std::string> ErrLines() const {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string l; std::getline(in, l);)
            if (!l.empty()) lines.push_back(l);
        return lines;
    }
};

std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        dir =
            fs::temp_directory_path() /
            ("forecourt-cli-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "saves");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game's program with no display, its saves in dir/saves unless the arguments say.
    Ran Run(const std::vector<std::string>& args, const std::string& env = "") const {
        std::string cmd =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env + " " + Quoted(FORECOURT_EXE);
        bool saves = false;
        for (const auto& a : args) {
            cmd += " " + Quoted(a);
            saves = saves || a == "--data-dir";
        }
        if (!saves) cmd += " --data-dir " + Quoted((dir / "saves").string());
        cmd +=
            " </dev/null >" + Quoted((dir / "out.txt").string()) + " 2>" + Quoted((dir / "err.txt").string());
        const int raw = std::system(cmd.c_str());
        Ran r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        r.out = ReadText(dir / "out.txt");
        r.err = ReadText(dir / "err.txt");
        return r;
    }
    std::string At(const char* name) const { return (dir / name).string(); }
    void Write(const char* name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    // A copy of the game's data folder with one file changed.
    std::string BrokenData(const char* file, const std::function<void(nlohmann::json&)>& change) const {
        const fs::path copy = dir / "data";
        fs::remove_all(copy);
        fs::copy(std::string(FORECOURT_SOURCE_DIR) + "/data", copy);
        nlohmann::json j = nlohmann::json::parse(ReadText(copy / file));
        change(j);
        std::ofstream(copy / file) << j.dump(1);
        return copy.string();
    }

    fs::path dir;
};

// One line on standard error, naming what is wrong, nothing on standard output, the status given.
void ExpectOneLine(const Ran& r, int status, const std::string& says, const std::string& what) {
    EXPECT_EQ(r.status, status) << what << "\n" << r.err;
    const auto lines = r.ErrLines();
    ASSERT_EQ(lines.size(), 1u) << what << " printed:\n" << r.err;
    EXPECT_EQ(lines[0].rfind("forecourt: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(says), std::string::npos) << what << " printed: " << lines[0];
    EXPECT_EQ(engine::FirstNonTextByte(lines[0]), std::string::npos) << engine::Printable(lines[0]);
    EXPECT_EQ(r.out, "") << what;
}

TEST_F(CommandLine, MistakesAreOneClearLineAndAStatus) {
    fs::create_directories(dir / "folder");
    Write("escape.txt", "tap 1 2 3\n\x1b]0;hacked\x07\x1b[2J\n");
    Write("binary.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--headless", "--input", At("folder")}, "it is a folder, not an input script"},
        {{"--headless", "--input", At("none.txt")}, "there is no such file"},
        {{"--headless", "--input", "/dev/zero"}, "it is not a plain file"},  // never read for ever
        {{"--headless", "--input", At("escape.txt")}, "line 2: byte 1 is not text (\\x1b)"},
        {{"--headless", "--input", At("binary.png")}, "line 1: byte 1 is not text (\\x89)"},
        {{"--screenshot", At("folder"), "--frames", "1"}, "it is a folder; give a file name"},
        {{"--screenshot", At("none/shot.png"), "--frames", "1"},
         "the folder " + At("none") + " does not exist"},
        {{"--screenshot", "/proc/shot.png", "--frames", "1"}, "no file can be made in the folder /proc ("},
        {{"--headless", "--days", "5", "--report", At("none/days.csv")},
         "--report " + At("none/days.csv") + " cannot"},
        {{"--headless", "--days", "5", "--plot", At("folder")},
         "--plot " + At("folder") + " cannot be written"},
        {{"--game-data", At("none")}, "is not a folder"},
        {{"--game-data", At("folder")}, "holds no town.json"},
        {{"--width", "100000", "--height", "720"}, "--width expects a whole number from 64 to 16384"},
        {{"--fr\x1b[2Jmes"}, "unknown option \"--fr\\x1b[2Jmes\""},
        {{"--frames",
          "\x9b"
          "6n"},
         "not \"\\x9b6n\""},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const auto& a : c.args) what += engine::Printable(a) + " ";
        ExpectOneLine(Run(c.args), 2, c.says, what);
    }
}

// A broken file of the game's own data stops the start with the file and the field named, status 1,
// and nothing of a half-built game is saved.
TEST_F(CommandLine, BrokenGameDataNamesTheFileAndTheField) {
    using json = nlohmann::json;
    const struct {
        const char* file;
        std::function<void(json&)> change;
        const char* says;
    } cases[] = {
        {"town.json", [](json& j) { j["clock"]["secondsInADay"] = "long"; }, "field \"clock.secondsInADay\""},
        {"staff.json", [](json& j) { j.erase(j.begin()); }, "is missing"},
        {"business.json", [](json& j) { j = json::array(); }, "must hold one JSON object"},
        {"shop.json", [](json& j) { j[j.begin().key()] = 1e300; }, "field \""},
    };
    for (const auto& c : cases) {
        const std::string data = BrokenData(c.file, c.change);
        fs::remove_all(dir / "saves");
        const Ran r = Run({"--headless", "--frames", "3", "--game-data", data});
        ExpectOneLine(r, 1, (fs::path(data) / c.file).string() + ": ", c.file);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "saves/QuorbaneGame_GameSave.json"))
            << c.file << ": a half-built game was saved";
    }
    // Files that are no JSON text at all, in a headless day run.
    const struct {
        const char* file;
        std::function<void(const fs::path&)> spoil;
        const char* says;
    } files[] = {
        {"sales.json", [](const fs::path& p) { std::ofstream(p) << "{ \"oops\": "; }, "not valid JSON"},
        {"services.json", [](const fs::path& p) { fs::remove(p); }, "cannot be read (there is no such file)"},
        {"staff.json",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         "cannot be read (it is a folder, not a file)"},
    };
    for (const auto& f : files) {
        const std::string data = BrokenData(f.file, [](json&) {});
        f.spoil(fs::path(data) / f.file);
        ExpectOneLine(Run({"--headless", "--days", "1", "--game-data", data}), 1,
                      (fs::path(data) / f.file).string() + ": " + f.says, f.file);
    }
}

TEST_F(CommandLine, AHostileSettingsFileIsReportedAndTheGameStillStarts) {
    fs::create_directories(dir / "saves/settings.json/inside");
    const Ran r = Run({"--headless", "--frames", "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("headless: 3 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("settings.json cannot be read (it is a folder, not a file); the defaults are used"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::is_directory(dir / "saves/settings.json/inside")) << "the folder was touched";
}

TEST_F(CommandLine, AStoredWindowLargerThanTheDisplayOpensAtTheDisplaysSize) {
    std::ofstream(dir / "saves/settings.json") << R"({"WindowWidth": 9000, "WindowHeight": 7000})";
    // SDL's offscreen driver stands in for a display (of 1024 x 768).
    const Ran r = Run({"--frames", "3"}, "SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto kept = nlohmann::json::parse(ReadText(dir / "saves/settings.json"));
    EXPECT_LT(kept.value("WindowWidth", 0), 9000) << kept.dump();
    EXPECT_LT(kept.value("WindowHeight", 0), 7000) << kept.dump();
    EXPECT_GE(kept.value("WindowWidth", 0), 320) << kept.dump();
}

TEST_F(CommandLine, HeadlessDaysSayWhetherASavedGameWasContinued) {
    auto firstLine = [](const Ran& r) { return r.ErrLines().empty() ? std::string() : r.ErrLines()[0]; };
    // The autoplayer plays the new game's tutorial, so the game is kept (a quit during a new game's
    // tutorial would discard it).
    Ran r = Run({"--headless", "--days", "1", "--autoplay"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(firstLine(r).find("a new game in"), std::string::npos) << r.err;
    r = Run({"--headless", "--days", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(firstLine(r).find("continuing the saved game in"), std::string::npos) << r.err;
    // A game file that cannot be read is set aside: the run is a new game and says so.
    std::ofstream(dir / "saves/QuorbaneGame_GameSave.json") << "not a save";
    r = Run({"--headless", "--days", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(firstLine(r).find("a new game in"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Your saved game could not be read, so it starts new"), std::string::npos) << r.err;
}

TEST_F(CommandLine, TheProgramSaysWhereItsDataIsAndHowToRunWithoutADisplay) {
    Ran r = Run({"--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("game data: " +
                         fs::weakly_canonical(std::string(FORECOURT_SOURCE_DIR) + "/data").string()),
              std::string::npos)
        << "a program in the build folder reads the source tree's data: " << r.out;
    r = Run({});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("there is no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string(FORECOURT_EXE) + " --headless --days 1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("apt-get install xvfb"), std::string::npos)
        << "names the package of xvfb-run: " << r.err;
}

// The README's "first ten minutes" are the input script docs/first_ten_minutes.txt. When this fails,
// the game has changed under the README: play the steps again, then mend the script, the README's
// section and its figures together.
TEST_F(CommandLine, TheReadmesFirstTenMinutesPlayAsWritten) {
    const Ran r = Run({"--headless", "--frames", "9000", "--input",
                       std::string(FORECOURT_SOURCE_DIR) + "/docs/first_ten_minutes.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto game = nlohmann::json::parse(ReadText(dir / "saves/QuorbaneGame_GameSave.json"));
    EXPECT_EQ(game["didTutorial"], true) << "the tutorial played to its end";
    EXPECT_EQ(game["mascotName"], "Bruno");
    EXPECT_EQ(game["mascotNumber"], 0) << "the bear";
    EXPECT_EQ(game["firms"][0]["curCar"], 1) << "a coupe designed at Brightline Coachworks";
    EXPECT_EQ(game["coupeLvl"], 2) << "coupe marketing upgraded";
    EXPECT_EQ(game["hired_Sales"][0], true) << "the salesperson hired";
    ASSERT_EQ(game["carsSoldForeverReport"].size(), 1u) << "one car sold";
    const auto& sale = game["carsSoldForeverReport"][0];
    EXPECT_EQ(sale["carName"], "Calder Brisk");
    EXPECT_EQ(sale["cost"], 12500);
    EXPECT_EQ(sale["salePrice"], 15900);
    // $40,000 - $25,000 design - $12,500 car - $100 hire - $500 marketing + $15,900 sale + $159 deal.
    EXPECT_EQ(game["curCash"], 17959) << "the negotiation's bonus paid";
    EXPECT_EQ(game["xp"], 160) << "the deal's experience";
}

// One game per data folder: a second copy on a folder in use stops at once with its own status and
// a line naming the first; once the first dies (kill -9, no clean-up at all) the folder is free.
TEST_F(CommandLine, ASecondCopyOnAFolderInUseStopsAndADeadCopysLockIsGone) {
    const std::string saves = (dir / "saves").string();
    std::vector<std::string> args = {FORECOURT_EXE, "--headless", "--days", "1000",
                                     "--autoplay",  "--data-dir", saves};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t first = 0;
    ASSERT_EQ(posix_spawn(&first, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The first copy holds the lock once its process id is in the lock file.
    const fs::path lockFile = dir / "saves" / "forecourt.lock";
    for (int i = 0; i < 1000 && ReadText(lockFile) != std::to_string(first) + "\n"; ++i) ::usleep(10000);
    ASSERT_EQ(ReadText(lockFile), std::to_string(first) + "\n");

    for (const std::vector<std::string>& second :
         {std::vector<std::string>{"--headless", "--days", "1"}, std::vector<std::string>{"--headless"},
          std::vector<std::string>{"--screenshot", At("x.png"), "--frames", "1"}}) {
        const Ran r = Run(second);
        EXPECT_EQ(r.status, 3) << second[0] << ": " << r.err;
        ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
        EXPECT_NE(r.err.find("is in use by another copy of the game (process " + std::to_string(first) + ")"),
                  std::string::npos)
            << r.err;
    }

    ASSERT_EQ(::kill(first, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    const Ran after = Run({"--headless", "--days", "1"});
    EXPECT_EQ(after.status, 0) << after.err;
}

}  // namespace
