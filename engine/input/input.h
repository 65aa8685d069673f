#pragma once
// Pointer, touches and keys for the current frame. The app (or a test's InputScript) feeds events in;
// the game reads them. Screen coordinates are pixels with the origin at the bottom-left corner, y up.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class Key : int {
    None = 0,
    Escape,
    Space,
    Return,
    Backspace,
    Delete,
    Tab,
    Left,
    Right,
    Up,
    Down,
    W,
    A,
    S,
    D,
    Q,
    E,
    R,
    F,
    P,
    M,
    F1,
    F2,
    F11,
    Equals,
    Minus,
    LeftShift,
    Count
};

class Input {
  public:
    // Reading.
    static glm::vec2 mousePosition() { return pointer_; }
    static bool GetMouseButton(int b) { return InRange(b) && held_[b]; }
    static bool GetMouseButtonDown(int b) { return InRange(b) && down_[b]; }
    static bool GetMouseButtonUp(int b) { return InRange(b) && up_[b]; }
    static float mouseScrollDelta() { return scroll_; }
    static int touchCount() { return static_cast<int>(touches_.size()); }
    static const Touch& GetTouch(int i) { return touches_.at(static_cast<size_t>(i)); }
    static const std::vector<Touch>& touches() { return touches_; }
    static bool GetKey(Key k) { return keys_[Index(k)]; }
    static bool GetKeyDown(Key k) { return keysDown_[Index(k)]; }
    static bool GetKeyUp(Key k) { return keysUp_[Index(k)]; }
    static const std::string& inputString() { return text_; }  // characters typed this frame
    // True when a touch stands in for the mouse (the left button held with no real touches).
    static inline bool simulateTouchWithMouse = true;

    // Feeding (app and tests). A press and release in one frame are spread over two frames so the
    // game sees both edges.
    static void SetPointerPosition(glm::vec2 p);
    static void SetButton(int b, bool down);
    static void AddScroll(float d) { scroll_ += d; }
    static void SetKey(Key k, bool down);
    static void AddText(const std::string& utf8) { text_ += utf8; }
    static void TouchDown(int id, glm::vec2 p);
    static void TouchMove(int id, glm::vec2 p);
    static void TouchUp(int id, glm::vec2 p);

    // Frame edges: called by SceneManager::Frame.
    static void BeginFrame();
    static void EndFrame();
    static void Reset();
    static uint64_t frame() { return frame_; }

  private:
    static bool InRange(int b) { return b >= 0 && b < 3; }
    static size_t Index(Key k) {
        const int i = static_cast<int>(k);
        return (i > 0 && i < static_cast<int>(Key::Count)) ? static_cast<size_t>(i) : 0;
    }
    static Touch* FindTouch(int id);
    static void SyncMouseTouch();

    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    static inline glm::vec2 pointer_{0.0f};
    static inline std::array<bool, 3> held_{}, down_{}, up_{}, deferredUp_{};
    static inline float scroll_ = 0.0f;
    static inline std::array<bool, kKeys> keys_{}, keysDown_{}, keysUp_{};
    static inline std::string text_;
    static inline std::vector<Touch> touches_;
    static inline std::vector<int> deferredTouchUps_;
    static inline bool mouseTouch_ = false;  // touch -1 is the mouse's
    static inline uint64_t frame_ = 0;
};

}  // namespace engine
