#pragma once
// Small pieces of the lot's interface that every subsystem may reach: the settings and
// miscellaneous panels with the tutorial's window sweep and the side panel's fade (UIManager), the
// full-screen fade that
// opens the lot and covers the test track's cuts (FadeOut2), and the coin that rises over a sold car
// (PlayCoinSprite), the camera mode switch (ChangeCamera), the desktop shadows
// (GraphicsSettingsManager) and the far-object limiter of a drive (DisableRenderDistance). They use
// only the engine, so any game folder may call them.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class Camera;
class CanvasGroup;
class Light;
class MeshRenderer;
class StrategyCamera;
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace game {

class UIManager : public engine::Component {
  public:
    static inline UIManager* uiMan = nullptr;

    engine::GameObject* SettingsObject = nullptr;
    bool settingsOpen = false;
    engine::GameObject* miscPopup = nullptr;
    bool miscOpen = false;
    // The panels the tutorial sweeps away (CloseWindows).
    std::vector<engine::GameObject*> windows;
    // The side panel: the group of interface elements the vehicle panel stands in, sharing one
    // opacity. It fades in when a lot vehicle is tapped and out when the car wash takes the vehicle.
    static constexpr float kFadePerSecond = 2.0f;  // opacity per second of game time
    engine::CanvasGroup* fade_Right = nullptr;
    bool fadingRight_In = false;
    bool fadingRight_Out = false;

    // The camera mode: the lot's strategy camera (regular) or a follow camera.
    bool inRegularCamera = true;
    engine::StrategyCamera* camScript = nullptr;
    engine::Component* smoothFollowScript = nullptr;  // a follow camera; idle without a target
    engine::Transform* camTransform = nullptr;
    static constexpr float kRegularShadowDistance = 250.0f, kFollowShadowDistance = 90.0f;
    static constexpr int kRegularCascades = 2, kFollowCascades = 4;
    static constexpr glm::vec3 kRegularCameraLocal{0.0f, 0.0f, -100.0f};

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Flips between the regular camera and the follow camera. Leaving the regular one: shadows out
    // to 90 with 4 cascades, fog on, the strategy camera off and the follow camera on. Returning:
    // shadows out to 250 with 2 cascades, fog off, the strategy camera on, the follow camera off, and
    // the camera back at (0, 0, -100) under its rig with no turn of its own.
    void ChangeCamera();

    // Starts fading the side panel in (true) or out (false). The latest call wins: a fade the other
    // way that is still running stops here, so a tap followed at once by the opposite call never
    // leaves the panel stuck half faded.
    void FadeRight(bool fadeIn);
    // One frame of the side panel's fade, `dt` seconds of game time (the frame's update calls it).
    void StepFade(float dt);

    // Opens the settings panel when it is closed, closes it when it is open.
    void SettingsMenu();
    void MiscMenu();
    void CloseMisc();
    // Only while the tutorial runs: hides every panel of `windows` (their open flags follow).
    // Otherwise nothing.
    void CloseWindows();
};

// A full-screen image that fades from its colour to nothing: when the lot opens, and whenever
// StartFade is called again. The image never takes the pointer, so a black screen left standing
// (the game paused mid-fade) never blocks the controls under it.
class FadeOut2 : public engine::Component {
  public:
    static constexpr float kFadeRate = 1.5f;  // alpha per second of game time

    static inline FadeOut2* fadeScript = nullptr;

    engine::Image* m_Image = nullptr;
    bool fade = false;
    glm::vec4 m_Color2{0.0f, 0.0f, 0.0f, 1.0f};  // the colour being faded
    glm::vec4 mColor{0.0f, 0.0f, 0.0f, 1.0f};    // m_Color2 as it was when the fader woke

    // Fades again from the saved colour. Nothing without a fader.
    static void StartFade();
    // Shows the image opaque black (and stops a fade under way). Nothing without a fader.
    static void EnableFadeImage();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

// Stronger shadows on a desktop: four cascades and the sun's shadows on, once when it wakes. On a
// phone nothing changes. (The renderer draws one hard shadow map, so the cascade count and the
// soft-shadow wish are settings it keeps for a finer renderer.)
class GraphicsSettingsManager : public engine::Component {
  public:
    static constexpr int kDesktopCascades = 4;
    engine::Light* dirLight = nullptr;
    void Start() override;
};

// Hides its object's mesh while a vehicle is driven and the camera is more than `distance` away
// (exactly `distance` stays drawn). It only switches back on what it switched off itself, so a
// renderer that other code hides stays hidden.
class DisableRenderDistance : public engine::Component {
  public:
    int distance = 150;
    engine::Transform* camTransform = nullptr;  // the camera to measure from; the main camera if empty
    engine::MeshRenderer* rendererr = nullptr;

    void Start() override;
    void Update() override;
    // Whether the limiter has the renderer switched off now.
    bool hiding() const { return hiding_; }

  private:
    bool hiding_ = false;
};

// A coin over a point of the lot: it faces the camera (it is drawn on the screen where the camera
// shows the point), fades in over one second of game time, out over the next, then hides. A hidden
// coin is played again from the start by Play, so the lot keeps a few coins for all its sales.
class PlayCoinSprite : public engine::Component {
  public:
    static constexpr float kFadeRate = 1.0f;  // alpha per second of game time
    static constexpr const char* kTemplate = "CoinSprite";

    engine::Image* spriteRender = nullptr;
    glm::vec4 sprColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool fadeIn = false;
    bool fadeOut = false;
    engine::Camera* cam = nullptr;
    glm::vec3 worldPoint{0.0f};  // what the coin stands over

    // A coin over `world`: a hidden coin of the scene played again, or a new one from the template
    // "CoinSprite" under `parent` (the canvas the scene builder names in coinParent). Null when the
    // scene has neither.
    static PlayCoinSprite* ShowAt(glm::vec3 world);
    static inline engine::Transform* coinParent = nullptr;

    // The coin from its start: white at alpha 0, fading in.
    void Play();
    void Start() override;
    void LateUpdate() override;

  private:
    void FaceCamera();
    bool started_ = false;
};

}  // namespace game
