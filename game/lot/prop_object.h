#pragma once
// The one prop template: the prop type picks which of its looks is shown.
#include "engine/core/component.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class PlacingObject;

class PropObject : public engine::Component {
  public:
    std::vector<engine::GameObject*> propObjects;
    PlacingObject* plScript = nullptr;

    // Shows look `obj` and records it as the object's number; a type outside the looks shows none
    // and says so in the log.
    void SetPropType(int obj);
};

}  // namespace game
