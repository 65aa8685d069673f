#pragma once
// The one reset of the engine's statics that every fixture starts from: what every class registers
// to reset at a scene build (StaticReset), the clocks and a time scale of 1, no input and no input
// script, a 1280 x 720 screen at interface size 1. Fixtures call it first in SetUp; SceneFixture
// does for every scene test.
#include "engine/core/platform.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

namespace testsupport {

inline void ResetEngine() {
    engine::SceneManager::ResetStatics();
    engine::Time::ResetClocks();
    engine::Time::timeScale = 1.0f;
    engine::InputScript::Stop();
    engine::Input::Reset();
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    engine::Canvas::interfaceScale = 1.0f;
    engine::Platform::Reset();
}

}  // namespace testsupport
