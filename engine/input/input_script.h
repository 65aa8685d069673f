#pragma once
// Scripted input for tests and recorded runs: taps, presses, drags and pinches at given frames.
// Frame numbers count from the frame the script was started (0 is the next frame run).
//
// Text form, one event per line ('#' starts a comment):
//   tap    FRAME X Y
//   press  FRAME X Y HOLD_FRAMES
//   drag   FRAME X0 Y0 X1 Y1 FRAMES
//   pinch  FRAME CX CY START_DIST END_DIST FRAMES
//   key    FRAME NAME [HOLD_FRAMES]   (escape, space, return, f1, ...; held one frame unless given)
//   text   FRAME WORD
#include "engine/input/input.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class InputScript {
  public:
    InputScript& Tap(uint64_t frame, glm::vec2 pos);
    InputScript& Press(uint64_t frame, glm::vec2 pos, uint64_t holdFrames);
    InputScript& Drag(uint64_t frame, glm::vec2 from, glm::vec2 to, uint64_t frames);
    InputScript& Pinch(uint64_t frame, glm::vec2 centre, float startDist, float endDist, uint64_t frames);
    InputScript& KeyPress(uint64_t frame, Key k, uint64_t holdFrames = 1);
    InputScript& Text(uint64_t frame, const std::string& s);

    // Parses the text form; on failure returns false and says which line and why.
    static bool Parse(const std::string& text, InputScript& out, std::string& error);
    static Key KeyFromName(const std::string& name);

    uint64_t LastFrame() const;
    bool empty() const { return ops_.empty(); }

    // The active script, applied at the start of each frame.
    static void Start(InputScript s);
    static void Stop();
    static bool Running();
    static void ApplyActive(uint64_t inputFrame);

  private:
    enum class Op { Move, Down, Up, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Text };
    struct Event {
        uint64_t frame;
        Op op;
        int id = 0;
        glm::vec2 pos{0.0f};
        Key key = Key::None;
        std::string text;
    };
    void Add(Event e) { ops_.push_back(std::move(e)); }
    std::vector<Event> ops_;
};

}  // namespace engine
