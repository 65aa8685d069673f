#pragma once
// The purchasing manager (named for the festival it once ran; it also keeps the vendor stock tallies):
// the catalogue of owned models with its scrolling list, turntable and information lines; the
// purchase with its checks in order (a free parking spot, no delivery under way, the cash); the
// bought vehicle's ride on the delivery truck; and the hand-over to the parking-tile choice. One
// vehicle is on its way at a time: buying opens again one second after the delivered vehicle itself
// is placed.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/core/save_records.h"
#include "game/vehicles/vehicle_records.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Camera;
class GameObject;
class Image;
class RectTransform;
class ScrollList;
class Text;
class Transform;
}  // namespace engine

namespace game {

class FestivalManager;
class GridTiles;
class Books;
class VehicleDatabase;
class VehicleDeliveryTruck;
class VehicleDesigner;
struct OwnedModels;

class FoodManager : public engine::Component {
  public:
    static constexpr float kTurnDegreesPerSecond = 5.0f;
    static constexpr float kOnTruckScale = 0.4f;
    static constexpr float kReleaseDelay = 1.0f;  // seconds after placement until buying opens

    static inline FoodManager* foodMan = nullptr;
    static inline bool inSelector = false;

    // The owned models (shared with the designer, which adds to them): showroom models, lot
    // templates, vehicle types and model numbers, costs; entry i of each is catalogue entry i.
    std::shared_ptr<OwnedModels> owned;
    // Make, model and year of each model, by vehicle type and model number.
    std::vector<std::vector<VehicleStats>> modelStats;
    int curVehicle = 0;
    int totalCost = 0;
    bool canBuyCars = true;

    VehicleDatabase* vehDataBase = nullptr;
    GridTiles* gridScript = nullptr;
    Books* reportMan = nullptr;  // the sales reports
    FestivalManager* festMan = nullptr;
    VehicleDeliveryTruck* vehDeliveryTruckScript = nullptr;
    VehicleDesigner* vehDesScript = nullptr;
    engine::Weak<engine::GameObject> vehicleDeliv;
    engine::Transform* vehSpawnPoint = nullptr;
    engine::Transform* deliveryTruckPoint = nullptr;
    engine::GameObject* vehRotator = nullptr;
    engine::Camera* buyCarCamera = nullptr;
    engine::Camera* gameCamera = nullptr;

    // The catalogue window.
    engine::GameObject* foodWindow = nullptr;
    engine::Text* vehBrandText = nullptr;
    engine::Text* vehModelText = nullptr;
    engine::Text* vehYearText = nullptr;
    engine::Text* vehCostText = nullptr;
    engine::Text* vehSuggCostText = nullptr;
    engine::GameObject* vehStatsObj = nullptr;
    engine::Button* purCloseBtn = nullptr;
    engine::Button* carBuyButton = nullptr;  // opens the catalogue; greyed while a delivery is under way
    engine::GameObject* notEnoughPopup = nullptr;
    engine::GameObject* lotFull = nullptr;
    engine::GameObject* emptyNotice = nullptr;  // shown when no model is owned yet
    engine::Text* editDescription = nullptr;
    engine::ScrollList* scrollCtrl = nullptr;
    engine::RectTransform* scrollContent = nullptr;  // holds one cell per owned model
    int bottomMenuIndex = -1;

    // Vendor stock orders (the festival's food stands; nothing on the lot orders any).
    std::vector<int> buying;
    std::vector<engine::Text*> amtToBuy;

    // The vendor stock of the fair's stands, twelve vendors: items in stock, sold today, today's
    // takings, what today's stock cost; which vendors were bought (shared with the game record's
    // "boughtVendors", null until one is recorded: a new game holds none). Nothing on the lot sells
    // or orders any of it; the day end zeroes the daily tallies. A vendor number outside 0 to 11
    // does nothing.
    static constexpr int kVendors = 12;
    std::vector<int> currentFoodsBought = std::vector<int>(kVendors, 0);
    std::vector<int> currentAmtsSold = std::vector<int>(kVendors, 0);
    std::vector<int> currentRevSold = std::vector<int>(kVendors, 0);
    std::vector<float> currentAmtSpentOnFood = std::vector<float>(kVendors, 0.0f);
    std::vector<float> totalCostOfEach = std::vector<float>(kVendors, 0.0f);
    SharedList<bool> vendorsPurchased;
    std::vector<engine::Button*> vendorButtons;   // one per vendor: buy it (greyed once bought)
    std::vector<engine::Text*> vendorStockTexts;  // one per vendor: its items in stock

    // What the delivery under way was paid: refunded when the game quits before the car is placed.
    int pricePaid = 0;

    void Awake() override;
    void Start() override;
    // Asserts that the scene builder wired the catalogue window, its texts, cameras and helpers (once,
    // at build).
    void CheckWiring() const;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    // Gives back the money of a car bought and not yet on a tile and of a prop not yet placed
    // (the save holds neither); true when it gave any. Run when the lot closes (InFlight).
    bool SettleInFlight();

    void UpdateSelectedVehicle();
    void SwitchVehicle(int vehnum);
    void UpdatePositions();
    static void SetSelectorBool(bool inside);
    void PurchaseVehicle();
    static void MoveVehicle(engine::GameObject* cur);
    void PlayerMoveDeliveredVehicle();
    void ResetValues();

    // The vendor stock (see above). Recording a bought vendor, showing changed stock counts and
    // taking an item out of stock save; the load's two steps do not.
    void AddedVendorBought(int val);
    void UpdateVendorsInGame();
    void LoadVendorsBought();
    void LoadFoodsBought();
    void UpdateCurrentQuantity();
    void RemoveFoodItem(int num, float cost);
    void ZeroVendorTallies();
    // Items in stock for a vendor (0 outside the twelve), and whether it was bought.
    int VendorStock(int vendorNumber) const;
    bool VendorBought(int vendorNumber) const;

    // The catalogue window: opening shows the first model on the turntable through the catalogue's
    // camera; closing goes back to the lot.
    void OpenCatalogue();
    void CloseCatalogue();
    // One list cell per owned model; keeps the shown model when the list grows.
    void RebuildList();

    // A lot vehicle calls this one second after it was placed: buying opens again when it is the
    // delivered vehicle (not a moved one).
    static void PlacementSettled(engine::GameObject* obj);
    // An object is being placed or moved, or a parking tile is being chosen.
    static bool PlacementUnderWay();
    // A delivered vehicle may start its tile choice: nothing is being placed and no lot panel is up.
    static bool LotReadyForDelivery();
    // Bought and not yet placed on a tile.
    bool DeliveryOnItsWay() const;

  private:
    void ShowPanel(engine::GameObject* panel);
    size_t ModelCount() const;
    std::vector<engine::GameObject*> cells_;
    int tappedCell_ = -1;
};

}  // namespace game
