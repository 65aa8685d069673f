#pragma once
// Facts about the system the game runs on that the game decides on: whether it is a desktop (a
// keyboard to drive with, stronger shadows) and whether the app found a touch screen (the on-screen
// driving controls). Linux, Windows and macOS builds are desktops; phone builds are not.
namespace engine {

struct Platform {
#if defined(__ANDROID__) || defined(FORECOURT_PHONE)
    static constexpr bool kDesktop = false;
#else
    static constexpr bool kDesktop = true;
#endif
    // Whether the game runs on a desktop. Tests may pretend otherwise.
    static inline bool desktop = kDesktop;
    // Set by the app when the system has a touch screen (not a touchpad).
    static inline bool touchScreen = false;

    static void Reset() {
        desktop = kDesktop;
        touchScreen = false;
    }
};

}  // namespace engine
