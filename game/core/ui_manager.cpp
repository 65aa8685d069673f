/*
 * Runs the lot's shared interface pieces: panels and their open flags, the camera mode switch,
 * timed fades, distance hiding and the sale coins. The fades share one pattern: a call sets a
 * flag, and the per-frame update moves the alpha by a rate times the game time until it reaches
 * its end and clears the flag. UIManager and FadeOut2 are reached through static pointers that
 * they set on waking or starting and clear on destruction. Coins stay in a list of weak
 * references, so that hidden ones can be played again.
 */
#include "game/core/ui_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/platform.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/kits/strategy_camera.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/play_state.h"
#include "game/ui/world_anchor.h"

#include <algorithm>

namespace game {
namespace {
// The coins of the scene, played again once hidden.
std::vector<engine::Weak<PlayCoinSprite>> gCoins;

engine::StaticReset gReset([] {
    UIManager::uiMan = nullptr;
    FadeOut2::fadeScript = nullptr;
    PlayCoinSprite::coinParent = nullptr;
    gCoins.clear();
});

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// ---- UIManager ----

void UIManager::Awake() {
    uiMan = this;
}

void UIManager::OnDestroy() {
    // Cleared only if it still points here, so that destroying an older manager does not
    // unregister a newer one.
    if (uiMan == this) uiMan = nullptr;
}

void UIManager::ChangeCamera() {
    // Flipped first: the branches below test the mode being entered, not the one being left.
    inRegularCamera = !inRegularCamera;
    if (!inRegularCamera) {
        engine::QualitySettings::shadowDistance = kFollowShadowDistance;
        engine::QualitySettings::shadowCascades = kFollowCascades;
        engine::RenderSettings::fog = true;
        if (camScript) camScript->SetEnabled(false);
        if (smoothFollowScript) smoothFollowScript->SetEnabled(true);
        return;
    }
    engine::QualitySettings::shadowDistance = kRegularShadowDistance;
    engine::QualitySettings::shadowCascades = kRegularCascades;
    engine::RenderSettings::fog = false;
    if (camScript) camScript->SetEnabled(true);
    if (smoothFollowScript) smoothFollowScript->SetEnabled(false);
    if (camTransform) {
        camTransform->SetLocalPosition(kRegularCameraLocal);
        // glm's constructor takes w first, so this is the identity rotation.
        camTransform->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void UIManager::FadeRight(bool fadeIn) {
    fadingRight_In = fadeIn;
    fadingRight_Out = !fadeIn;
}

void UIManager::Update() {
    StepFade(engine::Time::deltaTime());
}

// Moves on from whatever the alpha is now, so a reversed fade does not jump. At 2 per second a
// full fade takes half a second, and one turned back at 0.25 needs 0.125 seconds to reach zero.
void UIManager::StepFade(float dt) {
    if (!fade_Right) {
        // With no group to fade the request is dropped, so it cannot start late on a group set
        // afterwards.
        fadingRight_In = fadingRight_Out = false;
        return;
    }
    float& a = fade_Right->alpha;
    if (fadingRight_In) {
        a += kFadePerSecond * dt;
        if (a >= 1.0f) {
            a = 1.0f;
            fadingRight_In = false;
        }
    }
    if (fadingRight_Out) {
        a -= kFadePerSecond * dt;
        if (a <= 0.0f) {
            a = 0.0f;
            fadingRight_Out = false;
        }
    }
}

void UIManager::SettingsMenu() {
    settingsOpen = !settingsOpen;
    Show(SettingsObject, settingsOpen);
}

// Opens only, unlike SettingsMenu: a second press leaves the panel open, and CloseMisc is what
// shuts it.
void UIManager::MiscMenu() {
    miscOpen = true;
    Show(miscPopup, true);
}

void UIManager::CloseMisc() {
    miscOpen = false;
    Show(miscPopup, false);
}

void UIManager::CloseWindows() {
    if (!TutorialRunning()) return;
    // The flags are then read back from the panels, so a panel that is not in `windows` and is
    // still showing keeps its open flag.
    for (engine::GameObject* w : windows) Show(w, false);
    // The panels' own flags follow them, so the next press opens them again.
    if (SettingsObject && !SettingsObject->activeSelf()) settingsOpen = false;
    if (miscPopup && !miscPopup->activeSelf()) miscOpen = false;
}

// ---- FadeOut2 ----

void FadeOut2::Start() {
    fadeScript = this;
    if (m_Image) {
        m_Image->raycastTarget = false;
        m_Image->SetEnabled(true);
    }
    // Must come before StartFade, which copies mColor back into m_Color2; without it the colour
    // set on the component would be lost to the default.
    mColor = m_Color2;
    StartFade();
}

void FadeOut2::OnDestroy() {
    if (fadeScript == this) fadeScript = nullptr;
}

void FadeOut2::StartFade() {
    FadeOut2* f = fadeScript;
    if (!f) return;
    // Update has drained the alpha of m_Color2 by the end of a fade, so each new one starts from
    // the saved copy.
    f->m_Color2 = f->mColor;
    if (f->m_Image) {
        f->m_Image->color = f->m_Color2;
        f->m_Image->SetEnabled(true);
    }
    f->fade = true;
}

void FadeOut2::EnableFadeImage() {
    FadeOut2* f = fadeScript;
    if (!f || !f->m_Image) return;
    f->fade = false;
    // Only the working colour turns black. mColor is untouched, so the next StartFade goes back to
    // the saved colour.
    f->m_Color2 = {0.0f, 0.0f, 0.0f, 1.0f};
    f->m_Image->color = f->m_Color2;
    f->m_Image->SetEnabled(true);
}

void FadeOut2::Update() {
    if (!fade) return;
    // From alpha 1 the fade lasts about 0.67 seconds. The last step may go below zero, but the
    // image is switched off in that same frame.
    m_Color2.a -= kFadeRate * engine::Time::deltaTime();
    if (m_Image) m_Image->color = m_Color2;
    if (m_Color2.a <= 0.0f) {
        if (m_Image) m_Image->SetEnabled(false);
        fade = false;
    }
}

// ---- GraphicsSettingsManager ----

void GraphicsSettingsManager::Start() {
    if (!engine::Platform::desktop) return;
    engine::QualitySettings::shadowCascades = kDesktopCascades;
    if (dirLight) dirLight->shadows = true;
}

// ---- DisableRenderDistance ----

void DisableRenderDistance::Start() {
    if (!rendererr) rendererr = gameObject()->GetComponent<engine::MeshRenderer>();
}

void DisableRenderDistance::Update() {
    if (!rendererr) return;
    // Stays false when nobody is driving or no camera is found, which also brings back a mesh
    // hidden during the drive.
    bool far = false;
    if (DrivingFlag::drivingVehicle) {
        engine::Transform* cam = camTransform;
        if (!cam)
            if (engine::Camera* c = engine::Camera::main()) cam = c->transform();
        if (cam) {
            const float d = glm::length(cam->position() - transform()->position());
            far = d > static_cast<float>(distance);
        }
    }
    if (far && !hiding_) {
        if (!rendererr->enabled()) return;  // hidden by its owner: not ours to show again
        rendererr->SetEnabled(false);
        hiding_ = true;
    } else if (!far && hiding_) {
        rendererr->SetEnabled(true);
        hiding_ = false;
    }
}

// ---- PlayCoinSprite ----

PlayCoinSprite* PlayCoinSprite::ShowAt(glm::vec3 world) {
    // Takes the first hidden coin, dropping entries whose coin has been destroyed along the way.
    // The search stops at a match, so dead entries after it wait for a later call.
    PlayCoinSprite* coin = nullptr;
    for (auto it = gCoins.begin(); it != gCoins.end();) {
        PlayCoinSprite* c = it->Get();
        if (!c) {
            it = gCoins.erase(it);
            continue;
        }
        if (!c->gameObject()->activeSelf()) {
            coin = c;
            break;
        }
        ++it;
    }
    if (!coin) {
        engine::Scene* s = engine::SceneManager::ActiveScene();
        if (!s || !s->HasTemplate(kTemplate)) return nullptr;
        engine::GameObject* go = s->Instantiate(kTemplate);
        coin = go ? go->GetComponent<PlayCoinSprite>() : nullptr;
        if (!coin) return nullptr;
        if (coinParent) go->transform()->SetParent(coinParent, false);
        gCoins.emplace_back(coin);
    }
    // Set before Play, which places the coin over this point at once.
    coin->worldPoint = world;
    coin->gameObject()->SetActive(true);
    coin->Play();
    return coin;
}

void PlayCoinSprite::Play() {
    sprColor = {1.0f, 1.0f, 1.0f, 0.0f};
    cam = engine::Camera::main();
    fadeIn = true;
    fadeOut = false;
    started_ = true;
    if (spriteRender) spriteRender->color = sprColor;
    FaceCamera();
}

void PlayCoinSprite::Start() {
    // ShowAt plays a new coin itself, so a later Start must not begin the fade again.
    if (!started_) Play();
}

void PlayCoinSprite::FaceCamera() {
    if (!cam) cam = engine::Camera::main();
    ui::PlaceOverWorldPoint(gameObject()->GetComponent<engine::RectTransform>(), worldPoint, cam);
}

void PlayCoinSprite::LateUpdate() {
    FaceCamera();
    const float dt = engine::Time::deltaTime();
    if (fadeIn) {
        sprColor.a += kFadeRate * dt;
        if (sprColor.a >= 1.0f) {
            sprColor.a = 1.0f;
            fadeIn = false;
            // The fade out begins on the next frame, because the else branch is skipped in this
            // one.
            fadeOut = true;
        }
    } else if (fadeOut) {
        sprColor.a -= kFadeRate * dt;
        if (sprColor.a <= 0.0f) {
            sprColor.a = 0.0f;
            fadeOut = false;
            // Being inactive is what marks the coin as free for ShowAt.
            gameObject()->SetActive(false);
        }
    }
    if (spriteRender) spriteRender->color = sprColor;
}

}  // namespace game
