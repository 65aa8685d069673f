/*
 * Turns gestures into a flat list of timed events and plays them into Input. The builder methods,
 * called directly or by Parse, append events with frames relative to the script's start. Start
 * sorts the list and makes it the one active script, replacing any earlier one. From then on
 * Input::BeginFrame calls ApplyActive, which delivers the events that are due and stops after the
 * last.
 */
#include "engine/input/input_script.h"

#include "engine/core/numbers.h"
#include "engine/core/printable.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <sstream>

namespace engine {
namespace {
// The one script being played, shared by the static methods. start is the Input frame that counts
// as script frame 0, and next is the index of the first event not yet delivered.
struct Active {
    InputScript script;
    bool running = false;
    uint64_t start = 0;
    size_t next = 0;
};
Active& A() {
    static Active a;
    return a;
}
}  // namespace

InputScript& InputScript::Tap(uint64_t f, glm::vec2 p) {
    return Press(f, p, 1);
}

// The release comes at least one frame after the press: a press at frame 10 with hold 0 or 1 is
// released at frame 11.
InputScript& InputScript::Press(uint64_t f, glm::vec2 p, uint64_t hold) {
    Add({f, Op::Move, 0, p});
    Add({f, Op::Down, 0, p});
    Add({f + std::max<uint64_t>(1, hold), Op::Up, 0, p});
    return *this;
}

// Presses at f, moves in equal steps and lets go one frame after reaching b. From x 0 to 100 in 4
// frames, the pointer is at 25, 50, 75 and 100 on f + 1 to f + 4, and the release is on f + 5.
InputScript& InputScript::Drag(uint64_t f, glm::vec2 a, glm::vec2 b, uint64_t frames) {
    frames = std::max<uint64_t>(1, frames);
    Add({f, Op::Move, 0, a});
    Add({f, Op::Down, 0, a});
    for (uint64_t i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        Add({f + i, Op::Move, 0, a + (b - a) * t});
    }
    Add({f + frames + 1, Op::Up, 0, b});
    return *this;
}

// Two fingers lie on a horizontal line, each half the distance from the centre. With the centre at
// x 100 and a distance going from 40 to 80 in 2 frames, they start at 80 and 120, pass 70 and 130,
// and end at 60 and 140.
InputScript& InputScript::Pinch(uint64_t f, glm::vec2 c, float d0, float d1, uint64_t frames) {
    frames = std::max<uint64_t>(1, frames);
    const glm::vec2 axis(0.5f, 0.0f);
    Add({f, Op::TouchDown, 0, c - axis * d0});
    Add({f, Op::TouchDown, 1, c + axis * d0});
    for (uint64_t i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        const float d = d0 + (d1 - d0) * t;
        Add({f + i, Op::TouchMove, 0, c - axis * d});
        Add({f + i, Op::TouchMove, 1, c + axis * d});
    }
    Add({f + frames + 1, Op::TouchUp, 0, c - axis * d1});
    Add({f + frames + 1, Op::TouchUp, 1, c + axis * d1});
    return *this;
}

InputScript& InputScript::KeyPress(uint64_t f, Key k, uint64_t holdFrames) {
    Add({f, Op::KeyDown, 0, {}, k});
    Add({f + std::max<uint64_t>(1, holdFrames), Op::KeyUp, 0, {}, k});
    return *this;
}

InputScript& InputScript::Text(uint64_t f, const std::string& s) {
    Event e{f, Op::Text};
    e.text = s;
    Add(std::move(e));
    return *this;
}

uint64_t InputScript::LastFrame() const {
    uint64_t m = 0;
    // Scans the whole list because events are unsorted until Start. An empty script gives 0, as
    // does one whose events are all on frame 0; empty() tells them apart.
    for (auto& e : ops_) m = std::max(m, e.frame);
    return m;
}

// Names must match exactly, in lower case. None means unknown, which Parse reports as an error.
Key InputScript::KeyFromName(const std::string& n) {
    static const std::pair<const char*, Key> names[] = {
        {"escape", Key::Escape}, {"space", Key::Space},
        {"return", Key::Return}, {"backspace", Key::Backspace},
        {"delete", Key::Delete}, {"tab", Key::Tab},
        {"left", Key::Left},     {"right", Key::Right},
        {"up", Key::Up},         {"down", Key::Down},
        {"w", Key::W},           {"a", Key::A},
        {"s", Key::S},           {"d", Key::D},
        {"q", Key::Q},           {"e", Key::E},
        {"r", Key::R},           {"f", Key::F},
        {"p", Key::P},           {"m", Key::M},
        {"f1", Key::F1},         {"f2", Key::F2},
        {"f11", Key::F11},       {"equals", Key::Equals},
        {"minus", Key::Minus},   {"shift", Key::LeftShift}};
    for (auto& [name, k] : names)
        if (n == name) return k;
    return Key::None;
}

namespace {
// A drag or pinch moves every frame it lasts, so its length is bounded: ten minutes at 60 frames a
// second. The whole script is bounded too, so a crafted file cannot ask for gigabytes of events.
constexpr uint64_t kMaxGestureFrames = 36000;
constexpr size_t kMaxEvents = 500000;
}  // namespace

// Builds into a local script and moves it to out only at the end, so a failed parse leaves out as
// it was. Text with only blank lines and comments succeeds and gives an empty script.
bool InputScript::Parse(const std::string& text, InputScript& out, std::string& error) {
    InputScript s;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto num = [](const std::string& w, double& v) {
        const char* b = w.data();
        const char* e = b + w.size();
        auto r = ParseReal(b, e, v);
        // The number must use up the whole word, so "12px" is refused.
        return r.ec == std::errc() && r.ptr == e;
    };
    // A byte-order mark some editors put first is no part of the first line.
    if (text.rfind("\xef\xbb\xbf", 0) == 0) in.seekg(3);
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches what an editor
        // shows.
        ++lineNo;
        // Bytes that are not text are named, never echoed: a binary file or a stray control byte.
        if (const size_t bad = FirstNonTextByte(line); bad != std::string::npos) {
            error = fmt::format("line {}: byte {} is not text (\\x{:02x}); an input script is lines of words",
                                lineNo, bad + 1, static_cast<unsigned char>(line[bad]));
            return false;
        }
        // The cut comes before the split into words, so the word of a text event cannot contain
        // '#'.
        if (auto h = line.find('#'); h != std::string::npos) line.resize(h);
        std::istringstream ls(line);
        std::vector<std::string> w;
        for (std::string x; ls >> x;) w.push_back(x);
        if (w.empty()) continue;
        const std::string& verb = w[0];
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        // A key takes an optional hold (frames it stays down).
        const size_t want = verb == "tap"                       ? 4
                            : verb == "press"                   ? 5
                            : verb == "drag"                    ? 7
                            : verb == "pinch"                   ? 7
                            : verb == "key" && w.size() == 4    ? 4
                            : (verb == "key" || verb == "text") ? 3
                                                                : 0;
        if (want == 0)
            return fail("unknown event \"" + Printable(verb, 40) +
                        "\" (tap, press, drag, pinch, key or text)");
        if (w.size() != want) return fail("\"" + verb + "\" takes " + std::to_string(want - 1) + " values");
        std::vector<double> v;
        // For key and text only the frame is a number; the third word is a name or the text to
        // type.
        const size_t numeric = (verb == "key" || verb == "text") ? 2 : want;
        for (size_t i = 1; i < numeric; ++i) {
            double d;
            // The upper limit also keeps the later casts to uint64_t in range. Fractions pass, and
            // frame counts are cut down to whole numbers: 2.9 becomes 2.
            if (!num(w[i], d) || d < 0 || d > 1e9)
                return fail("\"" + Printable(w[i], 40) + "\" is not a number >= 0");
            v.push_back(d);
        }
        const auto f = static_cast<uint64_t>(v[0]);
        // v starts at the word after the verb, so v[5] is the seventh word, the length. It is
        // checked before the gesture is built, since a pinch of 36000 frames already makes 72004
        // events.
        if ((verb == "drag" || verb == "pinch") && v[5] > static_cast<double>(kMaxGestureFrames))
            return fail("\"" + verb + "\" lasts at most " + std::to_string(kMaxGestureFrames) + " frames");
        auto fv = [&](size_t i) { return static_cast<float>(v[i]); };
        if (verb == "tap")
            s.Tap(f, {fv(1), fv(2)});
        else if (verb == "press")
            s.Press(f, {fv(1), fv(2)}, static_cast<uint64_t>(v[3]));
        else if (verb == "drag")
            s.Drag(f, {fv(1), fv(2)}, {fv(3), fv(4)}, static_cast<uint64_t>(v[5]));
        else if (verb == "pinch")
            s.Pinch(f, {fv(1), fv(2)}, fv(3), fv(4), static_cast<uint64_t>(v[5]));
        else if (verb == "key") {
            const Key k = KeyFromName(w[2]);
            if (k == Key::None) return fail("unknown key \"" + Printable(w[2], 40) + "\"");
            uint64_t hold = 1;
            if (w.size() == 4) {
                double d;
                if (!num(w[3], d) || d < 1 || d > 1e9)
                    return fail("\"" + Printable(w[3], 40) + "\" is not a number of frames >= 1");
                hold = static_cast<uint64_t>(d);
            }
            s.KeyPress(f, k, hold);
        } else
            s.Text(f, w[2]);
        // Checked after each line, so the list can pass the limit by no more than one line's
        // events before the script is refused.
        if (s.ops_.size() > kMaxEvents)
            return fail("the script is too long: more than " + std::to_string(kMaxEvents) + " events");
    }
    out = std::move(s);
    return true;
}

void InputScript::Start(InputScript s) {
    // ApplyActive walks the list once with a single index, so it must be in frame order. The sort
    // is stable to keep events of one frame as they were added, such as a move before its press.
    std::stable_sort(s.ops_.begin(), s.ops_.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    A().script = std::move(s);
    A().running = true;
    // BeginFrame raises the count before applying: started at frame 10, the script has its frame 0
    // at Input frame 11.
    A().start = Input::frame() + 1;
    A().next = 0;
}

// Input is not touched, so a button or key the script was holding stays held until it is released
// or Input is reset.
void InputScript::Stop() {
    A().running = false;
    A().script = InputScript();
    A().next = 0;
}

bool InputScript::Running() {
    return A().running;
}

void InputScript::ApplyActive(uint64_t inputFrame) {
    Active& a = A();
    if (!a.running || inputFrame < a.start) return;
    const uint64_t rel = inputFrame - a.start;
    auto& ops = a.script.ops_;
    // Takes everything due up to now, so events of a skipped frame are delivered late rather than
    // lost.
    while (a.next < ops.size() && ops[a.next].frame <= rel) {
        const Event& e = ops[a.next++];
        switch (e.op) {
            case Op::Move:
                Input::SetPointerPosition(e.pos);
                break;
            case Op::Down:
                // The position is set before the button because a touch made from the mouse starts
                // at the current pointer.
                Input::SetPointerPosition(e.pos);
                Input::SetButton(0, true);
                break;
            case Op::Up:
                Input::SetPointerPosition(e.pos);
                Input::SetButton(0, false);
                break;
            case Op::TouchDown:
                Input::TouchDown(e.id, e.pos);
                break;
            case Op::TouchMove:
                Input::TouchMove(e.id, e.pos);
                break;
            case Op::TouchUp:
                Input::TouchUp(e.id, e.pos);
                break;
            case Op::KeyDown:
                Input::SetKey(e.key, true);
                break;
            case Op::KeyUp:
                Input::SetKey(e.key, false);
                break;
            case Op::Text:
                Input::AddText(e.text);
                break;
        }
    }
    // Running() turns false in the very frame that delivers the last event, before the game has
    // reacted to it.
    if (a.next >= ops.size()) a.running = false;
}

}  // namespace engine
