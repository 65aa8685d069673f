/*
 * Holds the input state of the current frame, fed by events and cleared of its one-frame parts at
 * the frame's end. BeginFrame counts the frame and lets the active script feed its events;
 * EndFrame must run after the game has read the state. Releases that arrive in the same frame as
 * their press are parked and delivered by EndFrame for the next frame. The left button can also
 * drive a touch with finger id -1, kept in step by SyncMouseTouch.
 */
#include "engine/input/input.h"

#include "engine/input/input_script.h"

#include <algorithm>
#include <utility>

namespace engine {

void Input::SetPointerPosition(glm::vec2 p) {
    pointer_ = p;
    if (mouseTouch_)
        if (Touch* t = FindTouch(-1)) {
            // Adds up, so several moves in one frame give the whole distance.
            t->deltaPosition += p - t->position;
            t->position = p;
            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
        }
}

void Input::SetButton(int b, bool down) {
    if (!InRange(b)) return;
    if (down) {
        if (held_[b]) return;
        held_[b] = true;
        down_[b] = true;
        deferredUp_[b] = false;
    } else {
        if (!held_[b]) return;
        if (down_[b]) {  // pressed this very frame: let the game see it held for one frame
            deferredUp_[b] = true;
            return;
        }
        held_[b] = false;
        up_[b] = true;
    }
    if (b == 0) SyncMouseTouch();
}

// Opens or ends touch -1 to match the left button. It stands aside while a finger with id 0 or
// higher is listed, so the mouse does not add a touch to real ones.
void Input::SyncMouseTouch() {
    const bool realTouches =
        std::any_of(touches_.begin(), touches_.end(), [](auto& t) { return t.fingerId >= 0; });
    if (!simulateTouchWithMouse || realTouches) return;
    if (held_[0] && !mouseTouch_) {
        touches_.push_back(Touch{-1, pointer_, {0, 0}, TouchPhase::Began});
        mouseTouch_ = true;
    } else if (!held_[0] && mouseTouch_) {
        if (Touch* t = FindTouch(-1)) t->phase = TouchPhase::Ended;
    }
}

void Input::SetKey(Key k, bool down) {
    const size_t i = Index(k);
    // Slot 0 stands for None and for out-of-range keys; leaving it untouched keeps their queries
    // false.
    if (i == 0) return;
    if (down && !keys_[i]) keysDown_[i] = true;
    if (!down && keys_[i]) keysUp_[i] = true;
    keys_[i] = down;
}

Touch* Input::FindTouch(int id) {
    // Ended touches are skipped, so a finger id can be used again in the frame it was lifted.
    for (auto& t : touches_)
        if (t.fingerId == id && t.phase != TouchPhase::Ended) return &t;
    return nullptr;
}

void Input::TouchDown(int id, glm::vec2 p) {
    if (FindTouch(id)) return;
    touches_.push_back(Touch{id, p, {0, 0}, TouchPhase::Began});
}

void Input::TouchMove(int id, glm::vec2 p) {
    Touch* t = FindTouch(id);
    if (!t) return;
    t->deltaPosition += p - t->position;
    t->position = p;
    // A new touch keeps Began for its whole first frame, even if it moves.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::TouchUp(int id, glm::vec2 p) {
    Touch* t = FindTouch(id);
    if (!t) return;
    t->position = p;
    if (t->phase == TouchPhase::Began)
        deferredTouchUps_.push_back(id);  // seen as began this frame, ended the next
    else
        t->phase = TouchPhase::Ended;
}

void Input::BeginFrame() {
    // The count goes up first because the script compares its start frame with the new number.
    ++frame_;
    InputScript::ApplyActive(frame_);
}

void Input::EndFrame() {
    down_ = {};
    up_ = {};
    scroll_ = 0.0f;
    keysDown_ = {};
    keysUp_ = {};
    text_.clear();
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    mouseTouch_ = std::any_of(touches_.begin(), touches_.end(), [](auto& t) { return t.fingerId == -1; });
    for (auto& t : touches_) {
        t.deltaPosition = {0, 0};
        t.phase = TouchPhase::Stationary;
    }
    // Runs after the edges and phases were cleared; otherwise these releases would be wiped before
    // the game saw them. A click within frame 5 thus shows down and held in frame 5, and up in
    // frame 6.
    for (int id : std::exchange(deferredTouchUps_, {}))
        if (Touch* t = FindTouch(id)) t->phase = TouchPhase::Ended;
    for (int b = 0; b < 3; ++b)
        if (deferredUp_[b]) {
            deferredUp_[b] = false;
            held_[b] = false;
            up_[b] = true;
            if (b == 0) SyncMouseTouch();
        }
}

// Restarts the frame count as well, so call it before InputScript::Start, which takes its start
// frame from that count. simulateTouchWithMouse keeps its value.
void Input::Reset() {
    pointer_ = {0, 0};
    held_ = down_ = up_ = deferredUp_ = {};
    scroll_ = 0.0f;
    keys_ = keysDown_ = keysUp_ = {};
    text_.clear();
    touches_.clear();
    deferredTouchUps_.clear();
    mouseTouch_ = false;
    frame_ = 0;
}

}  // namespace engine
