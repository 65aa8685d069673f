#pragma once
// Builds the test track in the lot scene, far from the lot (beyond the lot camera's sight, on a layer
// of its own that the lot's taps never see, outside the customers' walkable area): the road with its
// barriers, the start, the brake area, the wall of crash boxes, one drivable twin per vehicle type and
// model, the vehicle camera with its chase camera, the driving screen and the test menus. It wires
// the vehicle panel's "Test drive" and "Test sequence" and the designer's test drive to it.
#include "engine/core/scene.h"
#include "game/scenes/town_data.h"

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace game {

// Where the track's start stands in the world; the road runs from it along +z.
inline constexpr glm::vec3 kTrackOrigin{0.0f, 0.0f, -1500.0f};

void BuildTestTrack(engine::Scene& s, const TownData& d, engine::GameObject* manager);

}  // namespace game
