#pragma once
// Highlights tiles under the pointer while an object is dragged, switches whole sets of tile
// outlines on and off, and lifts a placed object for editing.
#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class BoxCollider;
class Button;
class Camera;
class GameObject;
class MeshRenderer;
class Text;
}  // namespace engine

namespace game {

class FestivalManager;
class PlacingObject;
class TileProperty;

class TilesManager : public engine::Component {
  public:
    static inline TilesManager* tileMan = nullptr;

    FestivalManager* festMan = nullptr;
    uint32_t layMask = 0;
    uint32_t objSelMask = 0;
    engine::Camera* mainCam = nullptr;
    TileProperty* curTileProp = nullptr;
    engine::GameObject* objectToMove = nullptr;
    PlacingObject* objToMoveScript = nullptr;
    glm::vec3 propOffSet{0.0f};
    bool dragging = false;
    bool objSelected = false;
    // The one hint of a placement: a tap on a free spot puts the object there, and so does a drag.
    static constexpr const char* kPlaceHint = "Tap a free spot or drag the item there, then press Finish";
    engine::GameObject* editWin = nullptr;
    bool editingVendor = false;
    engine::GameObject* objTransform = nullptr;
    engine::GameObject* objToEdit = nullptr;
    engine::Button* editMoveBtn = nullptr;
    std::vector<engine::Button*> editButtons;
    engine::GameObject* sellObjWindow = nullptr;
    engine::Text* sellText = nullptr;  // the sell window's question
    std::vector<engine::BoxCollider*> tileColliders;
    std::vector<engine::MeshRenderer*> tileRenderers;
    std::vector<engine::BoxCollider*> propTileColliders;
    std::vector<engine::MeshRenderer*> propTileRenderers;

    void Awake() override;
    // Asserts that the scene builder wired what placing and moving use (once, at build).
    void CheckWiring() const;
    void Update() override;

    void SetPropOffSet();
    void FinishedPlacing();
    static void EnableAllTiles(int num);
    static void DisableAllTiles();
    static void EnableEditButtons(bool what);
    void EditObjectPlacement();
    void FinishEditing();
    void StartSellObject();

  private:
    // A press that may end as a tap on a spot (not on the object, not over the interface).
    glm::vec2 pressAt_{0.0f};
    bool pressMayTap_ = false;
    void PlaceOnTile(TileProperty* tile);
};

}  // namespace game
