#pragma once
// What a tap on a person does, for the coordinator's tap routing: a tap on a customer's body shows
// its profile in the info panel; a tap on its help-needed marker opens the salesperson assignment
// (or says why it cannot).
namespace engine {
class GameObject;
}

namespace game {

// `hit` is the object the tap's ray hit first. True when it was a person's and the tap was used.
bool HandlePersonTap(engine::GameObject* hit);

}  // namespace game
