#pragma once
// The parking lot's level: the number of parking tiles vehicles may use. The player raises it for
// money in the window opened from the lot's sign; the price doubles with every level.
#include "engine/core/component.h"

#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class TileProperty;

class ParkingLot : public engine::Component {
  public:
    static constexpr int kMaxLevel = 17;
    static constexpr int kFirstCost = 100;

    int curLotLevel = 1;
    int curCost = kFirstCost;
    engine::GameObject* parkingWindow = nullptr;
    engine::Text* lotBtnText = nullptr;
    engine::Text* parkLotLvlTxt = nullptr;
    engine::Text* parkLotSpacesTxt = nullptr;
    std::vector<engine::GameObject*> parkingLotSpaces;
    std::vector<TileProperty*> parkingSpotsGrid;
    int spacesUsed = 0;

    void StartParkingLot();
    // Asserts that the scene builder wired the window and its texts (once, at build).
    void CheckWiring() const;
    void UpgradeLot();
    void OpenWindow();
    void CloseWindow();

    // The highest level this lot can hold: 17, fewer when the scene has fewer parking tiles or
    // space markers. Never below 1.
    int MaxLevel() const;
    // Keeps a level inside 1..MaxLevel().
    int ClampLevel(int level) const;

  private:
    void WriteTexts();
    void ShowSpaceMarker(int i);
};

}  // namespace game
