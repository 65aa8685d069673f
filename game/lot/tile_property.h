#pragma once
// One tile of the lot: what stands on it, its saved record (shared with the tile save) and its
// outline look.
#include "engine/core/component.h"
#include "engine/render/render.h"
#include "game/core/save_records.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {
class BoxCollider;
}

namespace game {

class TileProperty : public engine::Component {
  public:
    using myProp = game::myProp;

    // An outline look: the mesh variant and the material it is drawn with.
    struct Look {
        int variant = 0;
        engine::Material material;
    };
    enum LookVariant { kNormal = 0, kGreen = 1, kRed = 2, kSelected = 3 };

    engine::MeshRenderer* rendererProp = nullptr;
    Look redOutline, greenOutline, normalOutline, selectedOutline;
    Look cachedRed, cachedGreen, cachedNormal, cachedSelected;
    engine::BoxCollider* tileCollider = nullptr;

    bool selected = false;
    bool onTile = false;
    bool tileUsed = false;
    int objectOn = -1;
    glm::vec3 objectRotation{0.0f};
    glm::vec3 objectPosition{0.0f};
    int daysOnLot = 0;
    glm::vec3 rotationAngle{0.0f};
    bool isParkingSpot = false;
    std::shared_ptr<myProp> properties;

    int index = -1;  // position in the lot's tile list

    void Awake() override;

    void SetValues();
    // Copies the live values into the saved record without asking for a save.
    void StoreValues();
    void ReloadValues();
    void TileNormal();
    void TileGreen();
    void TiledRed();
    void TiledSelected();

    // The look shown now (for tests and the inspector).
    int currentLook() const { return look_; }

  private:
    void Show(const Look& l);
    int look_ = kNormal;
};

}  // namespace game
