#pragma once
// Choosing a parking tile for a vehicle being delivered or moved, the daily ageing of parked
// vehicles and the free-spot check. Its first activation starts the load of the saved game.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class BoxCollider;
class Camera;
class GameObject;
class MeshRenderer;
class Text;
}  // namespace engine

namespace game {

class ParkingLot;
class TileProperty;

class GridTiles : public engine::Component {
  public:
    static inline GridTiles* grScript = nullptr;
    static inline bool selectingParkingTiles = false;
    // Free parking tiles held for cars that will come back to the lot (a car away in the car wash):
    // buying a car needs a free tile beyond these.
    static inline int spotsHeld = 0;

    ParkingLot* parkMan = nullptr;
    engine::Camera* mCamera = nullptr;
    std::vector<TileProperty*> tilePropScripts;
    std::vector<engine::MeshRenderer*> meshRenderers;
    std::vector<engine::BoxCollider*> boxColliders;
    bool parkingTileSelected = false;
    uint32_t tileMask = 0;
    TileProperty* tileSelScript = nullptr;
    engine::GameObject* tileSelectedPrompt = nullptr;
    engine::GameObject* bottomInstructionSpot = nullptr;
    engine::Text* editDescription = nullptr;
    engine::Weak<engine::GameObject> vehicleObject;

    void Awake() override;
    // Asserts that the scene builder wired what the tile choice uses (once, at build).
    void CheckWiring() const;
    void Start() override;
    void Update() override;

    void LoadAllTiles();
    static void DoTileColliders(bool bo);
    // One more day on the lot for every parked car, in the tile and its saved record.
    void SetCarDays();
    bool CheckSpotAvailability() const;
    // Free parking tiles the lot level opens, less those held.
    int FreeSpotsForNewCars() const;
    void ShowTiles(engine::GameObject* carMdl);
    void SelectTile();
    void DeselectTile();

    static constexpr const char* kLockedSpaceText =
        "This space opens with a bigger lot: tap the lot's sign to upgrade";
    static constexpr const char* kTakenSpaceText = "This space is taken: choose a free one";
    // A tap that chose no space: says why when it fell on a locked or a taken one.
    void SayWhyNotAt(glm::vec2 screenPoint);
    // How high the prompt stands over the bottom bar when it is at the bottom (the upright layout's
    // taller bar lifts it).
    float promptBottomY = 196.0f;
    float promptTopY = -150.0f;  // under the HUD (the upright HUD is two panels deep)
    // Moves the "Park here?" prompt where it does not cover the chosen space.
    void PlacePromptClearOf(const TileProperty* tile);

    // A tap on a tile during the choice (the frame's check calls it on a fresh press).
    void TapAt(glm::vec2 screenPoint);
    // Whether tile t may take the vehicle being placed: a free parking tile that the lot level opens.
    bool IsOpenFreeParkingTile(const TileProperty* t) const;

  private:
    int LotLevel() const;
};

}  // namespace game
