#pragma once
// Looks the frame benchmark can put on whatever scene it measures, so the cost of the sky, the
// weather and the lamps is measured on the real lot before the game drives them itself:
//   day     a blended painted sky (midday to morning, half way) and exponential fog
//   rain    day, plus rain falling around the camera and a few clouds
//   night   the night sky, dim ambient light and sun, every point and spot light of the scene on
//   night-rain  night and rain together
#include <string>

namespace engine {
class Scene;
}

namespace app {

// True for a name above.
bool IsBenchLook(const std::string& name);
// Puts the look on the scene (after it was built).
void ApplyBenchLook(engine::Scene& scene, const std::string& name);
// Puts the look on the active scene when it does not wear it yet (it was just built, the entry
// scene handed over to the lot); true when it did. Nothing for an empty name.
bool KeepBenchLook(const std::string& name);

}  // namespace app
