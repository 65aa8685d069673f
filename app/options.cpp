/*
 * Turns the words of the command line into an Options, or into one sentence about the first
 * mistake met. ParseOptions walks the words once from left to right; small helper lambdas fetch a
 * value, move the index past it and fill in the error, and the first failure ends the parse. The
 * rules on which options go together come after the loop, on the finished Options, so the order in
 * which options are given does not matter to them. An option given twice keeps its last value. The
 * help text repeats the limits and exit codes by hand, so a change to either needs both places.
 */
#include "app/options.h"

#include "app/bench_look.h"
#include "engine/core/printable.h"

#include <charconv>
#include <limits>

namespace app {
namespace {

// Takes the whole string as one number or refuses it. from_chars skips no spaces and ignores the
// locale, and the test p == end turns down a number with something after it: "12x" stops at the x
// and fails. A value too large for T comes back as an error code rather than wrapped, and a minus
// sign is refused when T is unsigned.
template <typename T>
bool ParseNumber(const std::string& s, T& out) {
    if (s.empty() || s[0] == '+') return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

// The literals join into a single string, so each line has to carry its own \n.
std::string UsageText() {
    return "Usage: forecourt [options]\n"
           "  --headless           run without a window at a fixed 1/60 s per frame, as fast as possible\n"
           "  --frames N           stop after N frames\n"
           "  --days N             with --headless: run N business days, one line of figures per day\n"
           "  --autoplay           with --days: the game plays itself through its controls\n"
           "  --report FILE        with --days: write the day figures as CSV\n"
           "  --plot FILE          with --days: draw cash and profit per day as a PNG chart\n"
           "  --test-drive T:M     with --headless: run the test track's sequence (0-60, brake, crash)\n"
           "                       with vehicle type T and model M and print the results and stars\n"
           "  --seed S             seed the game's random draws (0 to 18446744073709551615)\n"
           "  --data-dir DIR       keep saves and settings in DIR (also $FORECOURT_DATA_DIR)\n"
           "  --game-data DIR      read the game's own data files (town.json, ...) from DIR\n"
           "  --screenshot FILE    render offscreen (with --frames N, default 120) and write a PNG\n"
           "  --record-audio FILE  with --screenshot or --headless: write the frames' sound as a WAV file\n"
           "  --input FILE         play an input script (tap, press, drag, pinch, key, text lines)\n"
           "  --scene NAME         start in the named scene instead of the title (development)\n"
           "  --bench-frames N     render N frames at 1280x720 and print the frame times\n"
           "  --look LOOK          with --bench-frames or --screenshot: put day, rain, night or night-rain\n"
           "                       on the scene (sky, fog, weather, lamps; development)\n"
           "  --width W --height H window or screenshot size in pixels\n"
           "  --fullscreen         start full screen\n"
           "  --version            print the version\n"
           "  --help               print this help\n"
           "\n"
           "In the game: drag to pan, wheel or pinch to zoom, right button or two-finger twist to turn;\n"
           "Escape closes a window or opens the menu, Space pauses, M mutes the sound, F11 full screen,\n"
           "F1 debug overlay. On the test track: arrows or W A S D drive and steer, Space brakes, Escape\n"
           "leaves the car.\n"
           "\n"
           "One copy of the game at a time uses a data folder; a second one started on it stops at once.\n"
           "\n"
           "Exit status: 0 done; 1 a game data file is broken or the run could not go on; 2 a mistake on\n"
           "the command line; 3 the data folder is in use by another copy of the game; 4 (--headless) a\n"
           "save could not be written (said on standard error; with --days the day lines and the last\n"
           "line count the failed saves).\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // A following word that starts with "--" and goes on is taken as the next option, so "--report
    // --plot x" says that --report needs a value instead of writing a file called "--plot". A lone
    // "--" and words with one dash, such as "-5", do pass as values; the number checks then judge
    // them. The index is taken by reference so that the loop steps over the value.
    auto value = [&](size_t& i, const std::string& name, std::string& out) {
        if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1].size() > 2)) {
            error = name + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    // Fills an optional of any integer type. The number is read and range-checked as int64_t
    // before it is narrowed, so lo and hi must fit the target type: "--width 70000" is refused
    // against 16384 and never reaches the cast to int. The *out inside decltype is not evaluated,
    // so an empty optional is fine there.
    auto count = [&](size_t& i, const std::string& name, int64_t lo, int64_t hi, auto& out) {
        std::string v;
        if (!value(i, name, v)) return false;
        int64_t n = 0;
        if (!ParseNumber(v, n) || n < lo || n > hi) {
            error = name + " expects a whole number from " + std::to_string(lo) + " to " +
                    std::to_string(hi) + ", not \"" + engine::Printable(v) + "\"";
            return false;
        }
        out = static_cast<std::remove_reference_t<decltype(*out)>>(n);
        return true;
    };
    // Empty values are refused because the checks after the loop read an empty string as "option
    // not given"; --report "" would otherwise pass for no report at all.
    auto text = [&](size_t& i, const std::string& name, std::string& out) {
        if (!value(i, name, out)) return false;
        if (out.empty()) {
            error = name + " needs a non-empty value";
            return false;
        }
        return true;
    };

    // Half the range, so that the sum of two such counts still fits in int64_t.
    constexpr int64_t kMaxFrames = std::numeric_limits<int64_t>::max() / 2;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool ok = true;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            // Zero is accepted and still counts as given: the later checks ask whether the
            // optional holds a value, not whether that value is nonzero.
            ok = count(i, a, 0, kMaxFrames, o.frames);
        } else if (a == "--days") {
            ok = count(i, a, 1, 100000, o.days);
        } else if (a == "--test-drive") {
            std::string v;
            ok = value(i, a, v);
            // "0:1" splits into "0" and "1". ":1" fails because ParseNumber refuses an empty
            // string, and "1:2:3" fails because the second half is then "2:3".
            const auto colon = v.find(':');
            int type = 0, model = 0;
            // ok is tested first so that a missing value keeps its own message.
            if (ok && (colon == std::string::npos || !ParseNumber(v.substr(0, colon), type) ||
                       !ParseNumber(v.substr(colon + 1), model) || type < 0 || model < 0)) {
                error = "--test-drive expects TYPE:MODEL, two whole numbers from 0 (like 0:1), not \"" +
                        engine::Printable(v) + "\"";
                ok = false;
            }
            if (ok) o.testDrive = std::make_pair(type, model);
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--report") {
            ok = text(i, a, o.report);
        } else if (a == "--plot") {
            ok = text(i, a, o.plot);
        } else if (a == "--seed") {
            std::string v;
            ok = value(i, a, v);
            // Read straight into uint64_t, not through count, whose int64_t could not hold the
            // upper half of the seeds.
            uint64_t s = 0;
            if (ok && !ParseNumber(v, s)) {
                error = "--seed expects a whole number from 0 to 18446744073709551615, not \"" +
                        engine::Printable(v) + "\"";
                ok = false;
            }
            if (ok) o.seed = s;
        } else if (a == "--data-dir") {
            ok = text(i, a, o.dataDir);
        } else if (a == "--game-data") {
            ok = text(i, a, o.gameData);
        } else if (a == "--screenshot") {
            ok = text(i, a, o.screenshot);
        } else if (a == "--record-audio") {
            ok = text(i, a, o.recordAudio);
        } else if (a == "--scene") {
            ok = text(i, a, o.scene);
        } else if (a == "--input") {
            ok = text(i, a, o.inputFile);
        } else if (a == "--bench-frames") {
            ok = count(i, a, 1, 10000000, o.benchFrames);
        } else if (a == "--look") {
            ok = text(i, a, o.look);
            if (ok && !IsBenchLook(o.look)) {
                error = "--look expects day, rain, night or night-rain, not \"" + o.look + "\"";
                ok = false;
            }
        } else if (a == "--width") {
            ok = count(i, a, 64, 16384, o.width);
        } else if (a == "--height") {
            ok = count(i, a, 64, 16384, o.height);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--version") {
            // Like --help, this only sets a flag: the remaining words are still parsed, and a
            // mistake among them or a bad combination still fails the whole command line.
            o.version = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            error = "unknown option \"" + engine::Printable(a) + "\" (see --help)";
            ok = false;
        }
        if (!ok) return std::nullopt;
    }
    // From here on each check may rely on those before it, and the first that fails chooses the
    // message.
    if (o.width.has_value() != o.height.has_value()) {
        error = "--width and --height go together";
        return std::nullopt;
    }
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot draws a picture and cannot be combined with --headless";
        return std::nullopt;
    }
    if (o.testDrive && !o.headless) {
        error = "--test-drive runs without a window; add --headless";
        return std::nullopt;
    }
    // Tests presence, so "--frames 0" conflicts with --test-drive as well.
    if (o.testDrive && (o.days || o.frames)) {
        error = std::string(o.days ? "--days" : "--frames") +
                " and --test-drive are separate runs; give one of them";
        return std::nullopt;
    }
    if (o.days && !o.headless) {
        error = "--days runs without a window; add --headless";
        return std::nullopt;
    }
    // When several of the three are given without --days, the message names the first in the order
    // autoplay, report, plot, whatever their order on the command line.
    if (!o.days && (o.autoplay || !o.report.empty() || !o.plot.empty())) {
        error = std::string(o.autoplay          ? "--autoplay"
                            : !o.report.empty() ? "--report"
                                                : "--plot") +
                " goes with --days N";
        return std::nullopt;
    }
    // Needs a run that is either a screenshot or headless (both at once were refused above), and
    // not one counted in days.
    if (!o.recordAudio.empty() && ((o.screenshot.empty() && !o.headless) || o.days)) {
        error =
            "--record-audio mixes the sound of a run offline: give it with --screenshot FILE or --headless "
            "--frames N";
        return std::nullopt;
    }
    if (o.headless && o.benchFrames) {
        error = "--bench-frames measures drawing and cannot be combined with --headless";
        return std::nullopt;
    }
    // This also rules out --look with --headless, since a headless run has by now been refused
    // both a screenshot and bench frames.
    if (!o.look.empty() && !o.benchFrames && o.screenshot.empty()) {
        error = "--look goes with --bench-frames N or --screenshot FILE";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && o.benchFrames) {
        error = "--screenshot and --bench-frames are separate runs; give one of them";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
