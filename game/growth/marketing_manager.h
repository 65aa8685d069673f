#pragma once
// Marketing decides how many customers come: for each vehicle type (0 coupe, 1 sports, 2 truck) the
// player buys levels; each level brings one more customer a minute of that type and doubles the
// price of the next level. The day cycle's traffic timers read the three per-minute rates.
//
// Prices are 32-bit whole dollars. Once doubling the price of the next level would pass the 32-bit
// range that level is the last one: the upgrade is refused and the caption says so.
#include "engine/core/component.h"
#include "game/core/save_records.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class Button;
class Slider;
class Text;
}  // namespace engine

namespace game {

class PlayerManager;
class Books;

class MarketingManager : public engine::Component {
  public:
    static inline MarketingManager* marketMan = nullptr;

    static constexpr int kMeterPerLevel = 5;
    static constexpr const char* kMaxedCaption = "Fully Marketed";

    // Marketing of one vehicle type.
    struct Line {
        int32_t level = 1;
        int32_t peopleMin = 0;
        int32_t cost = 100;
        engine::Text* btnText = nullptr;
        engine::Text* lvlTxt = nullptr;
        engine::Text* perMinTxt = nullptr;
        engine::Slider* levelMeter = nullptr;
        engine::Button* button = nullptr;
    };

    // The three groups in the order coupe, sports, truck, under the names the saved game uses.
    Line coupe, sports, truck;
    int32_t& curCoupeLevel = coupe.level;
    int32_t& curSportsLevel = sports.level;
    int32_t& curTruckLevel = truck.level;
    int32_t& curCoupePeopleMin = coupe.peopleMin;
    int32_t& curSportsPeopleMin = sports.peopleMin;
    int32_t& curTruckPeopleMin = truck.peopleMin;
    int32_t& curCoupeCost = coupe.cost;
    int32_t& curSportsCost = sports.cost;
    int32_t& curTruckCost = truck.cost;

    PlayerManager* playerMan = nullptr;
    Books* reportMan = nullptr;  // the sales reports

    MarketingManager() = default;
    MarketingManager(const MarketingManager&) = delete;
    MarketingManager& operator=(const MarketingManager&) = delete;

    // Asserts (by name) every reference the scene builder must set.
    void CheckWiring() const;
    void Awake() override;
    void OnDestroy() override;

    // The screen (the scene builder sets it) and its bottom bar button.
    engine::GameObject* window = nullptr;
    int bottomMenuIndex = -1;
    void OpenScreen();
    void CloseScreen();

    void LoadMarketing();
    void UpgradeCoupe();
    void UpgradeeSports();
    void UpgradeTruck();

    // By vehicle type 0..2 (null otherwise).
    Line* LineOf(int type);
    const Line* LineOf(int type) const;
    // Customers a minute for a vehicle type; 0 for an unknown type.
    int PeopleMin(int type) const;
    // Whether the next level of a type can still be bought at some cash (its price can double).
    static bool CanDouble(int32_t cost) { return cost >= INT32_MIN / 2 && cost <= INT32_MAX / 2; }
    // The highest level reachable from a level and price.
    static int32_t MaxLevelFrom(int32_t level, int32_t cost);

    // Save-record exchange (the save manager's load and save call these).
    void RestoreFrom(const GameData& d);
    void StoreInto(GameData& d) const;

  private:
    // True when the level was bought.
    bool Upgrade(Line& line);
    void Show(Line& line);
};

}  // namespace game
