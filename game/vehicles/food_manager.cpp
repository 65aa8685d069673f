/*
 * Runs the car catalogue and the purchase that follows from it. RebuildList makes a cell for each
 * owned model, and UpdateSelectedVehicle shows the chosen one's showroom model, details and price.
 * PurchaseVehicle takes that price, creates the lot car and hands it to the truck; from then until
 * PlacementSettled, canBuyCars is false, while vehicleDeliv and pricePaid describe the single
 * delivery under way. PlayerMoveDeliveredVehicle passes the car to the tile grid for placing. If
 * the lot closes before the car has a tile, SettleInFlight gives the money back.
 */
#include "game/vehicles/food_manager.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/kits/strategy_camera.h"
#include "engine/nav/navigation.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/core/books.h"
#include "game/core/feedback.h"
#include "game/core/festival_manager.h"
#include "game/core/in_flight.h"
#include "game/core/play_state.h"
#include "game/core/player_manager.h"
#include "game/core/save_request.h"
#include "game/lot/grid_tiles.h"
#include "game/lot/lot_layers.h"
#include "game/lot/placing_object.h"
#include "game/lot/tiles_manager.h"
#include "game/ui/format.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_database.h"
#include "game/vehicles/vehicle_delivery_truck.h"
#include "game/vehicles/vehicle_designer.h"
#include "game/vehicles/vehicle_drive_off.h"
#include "game/vehicles/vehicle_statistics.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {
namespace {
engine::StaticReset gReset([] {
    FoodManager::foodMan = nullptr;
    FoodManager::inSelector = false;
});

// The step from one catalogue cell to the next, in canvas units; the buttons are 12 narrower,
// which leaves the gap between them.
constexpr float kCellSize = 150.0f;
}  // namespace

// Covers references that the methods below mostly use without a null test. Optional ones, such as
// festMan, reportMan, vehSpawnPoint and deliveryTruckPoint, are left out because they are tested
// where they are used.
void FoodManager::CheckWiring() const {
    FC_ASSERT(foodWindow && notEnoughPopup && lotFull && emptyNotice && purCloseBtn && carBuyButton,
              "FoodManager's catalogue window, its notices and buttons are wired");
    FC_ASSERT(vehStatsObj && vehBrandText && vehModelText && vehYearText && vehCostText && vehSuggCostText,
              "FoodManager's vehicle card and its texts are wired");
    FC_ASSERT(scrollCtrl && vehRotator && gameCamera && buyCarCamera && editDescription,
              "FoodManager's list, turntable, cameras and placing prompt are wired");
    FC_ASSERT(vehDesScript && vehDataBase, "FoodManager.vehDesScript and vehDataBase are wired");
}

void FoodManager::Awake() {
    foodMan = this;
    // The callback holds a weak reference, so if it runs after this manager is gone it reports
    // that nothing was settled instead of touching a dead object.
    InFlight::Register([self = engine::Weak<FoodManager>(this)] {
        FoodManager* f = self.Get();
        return f && f->SettleInFlight();
    });
    // The designer's list stands in when none was wired. This must come before the listener is
    // added, so that the list being shown is also the one being listened to.
    if (!owned) owned = vehDesScript->ownedModels;
    if (owned)
        owned->onChanged.AddListener([self = engine::Weak<FoodManager>(this)] {
            if (FoodManager* f = self.Get()) f->RebuildList();
        });
}

void FoodManager::Start() {
    foodMan = this;
    RebuildList();
}

void FoodManager::OnDestroy() {
    if (foodMan == this) foodMan = nullptr;
}

size_t FoodManager::ModelCount() const {
    return owned ? owned->size() : 0;
}

void FoodManager::ShowPanel(engine::GameObject* panel) {
    if (panel) panel->SetActive(true);
}

void FoodManager::UpdateSelectedVehicle() {
    if (owned)
        for (engine::GameObject* go : owned->vehiclePrefabs)
            if (go) go->SetActive(false);
    const size_t n = ModelCount();
    emptyNotice->SetActive(n == 0);
    if (n == 0 || !owned || owned->vehicleCosts.empty()) {
        // A zero cost also makes PurchaseVehicle return early, so an empty catalogue sells nothing
        // even if the button's state is changed elsewhere.
        totalCost = 0;
        purCloseBtn->interactable = false;
        vehStatsObj->SetActive(false);
        return;
    }
    // The list may have shrunk since the choice was made: index 5 with three models left becomes
    // 2.
    curVehicle = std::clamp(curVehicle, 0, static_cast<int>(n) - 1);
    const size_t i = static_cast<size_t>(curVehicle);
    const int type = owned->vehicleStatsType[i];
    const int model = i < owned->vehicleModelNumber.size() ? owned->vehicleModelNumber[i] : 0;
    // The lines describe the model shown, so they match the car that is delivered.
    VehicleStats e;
    // Details come from the exact model's entry when both indices are in range, otherwise from the
    // type's general entry in vehDataBase. With neither, e keeps its default values.
    if (type >= 0 && static_cast<size_t>(type) < modelStats.size() && model >= 0 &&
        static_cast<size_t>(model) < modelStats[static_cast<size_t>(type)].size())
        e = modelStats[static_cast<size_t>(type)][static_cast<size_t>(model)];
    else if (type >= 0 && static_cast<size_t>(type) < vehDataBase->vehStats.size())
        e = vehDataBase->vehStats[static_cast<size_t>(type)];
    vehBrandText->text = "Make: " + e.brand;
    vehModelText->text = "Model: " + e.model;
    vehYearText->text = fmt::format("Year: {}", e.year);
    engine::GameObject* show = owned->vehiclePrefabs[i];
    auto* sv = show ? show->GetComponent<ShowroomVehicle>() : nullptr;
    // A showroom object without a ShowroomVehicle has price 0, which PurchaseVehicle refuses.
    totalCost = sv ? sv->price : 0;
    vehCostText->text = "Price: " + FormatMoney(totalCost);
    vehSuggCostText->text = "Sell Price: " + FormatMoney(sv ? sv->suggested : 0);
    if (show) show->SetActive(true);
    if (canBuyCars) purCloseBtn->interactable = totalCost > 0;
    vehStatsObj->SetActive(true);
}

void FoodManager::SwitchVehicle(int vehnum) {
    curVehicle = vehnum;
    if (owned)
        for (engine::GameObject* go : owned->vehiclePrefabs)
            if (go) go->SetActive(false);
    UpdateSelectedVehicle();
}

void FoodManager::UpdatePositions() {
    vehDesScript->UpdateLotPics();
    scrollCtrl->ScrollTo(0, true);
}

void FoodManager::SetSelectorBool(bool inside) {
    inSelector = inside;
}

void FoodManager::RebuildList() {
    // Only the cells made by an earlier call are destroyed, so other children of scrollContent
    // stay.
    for (engine::GameObject* c : cells_)
        if (c) scene()->Destroy(c);
    cells_.clear();
    const size_t n = ModelCount();
    std::vector<engine::Image*> pictures;
    if (scrollContent) {
        const float h = scrollContent->sizeDelta.y;
        // Cell 0 starts at x = 156 and cell 2 at 456; each is 138 wide in its step of 150, with 6
        // free on either side.
        for (size_t i = 0; i < n; ++i) {
            // A blank cell's width leads the list, so the chosen model stands in the middle.
            const glm::vec2 pos{kCellSize * static_cast<float>(i + 1) + 6.0f, 0.0f};
            const int cell = static_cast<int>(i);
            // The list's own release settles it on the nearest cell after the click; the chosen cell
            // is scrolled to in this frame's update, after that.
            engine::Button* b = ui::MakeButton(scrollContent->transform(), fmt::format("Cell {}", i), "",
                                               ui::kLeft, pos, {kCellSize - 12.0f, h - 8.0f},
                                               ui::Style::Neutral, [this, cell] { tappedCell_ = cell; });
            engine::Image* pic = ui::Icon(b->transform(), "Picture", "Car_Coupe", ui::kCentre, {0, 0},
                                          {kCellSize - 28.0f, h - 24.0f});
            // The picture lies over the button and must not take the tap meant for it.
            pic->raycastTarget = false;
            pictures.push_back(pic);
            cells_.push_back(b->gameObject());
        }
    }
    scrollCtrl->cellCount = static_cast<int>(n);
    if (vehDesScript) {
        // The earlier pictures went with their cells, so the designer gets the new list before it
        // is asked to update them.
        vehDesScript->catalogueCells = pictures;
        vehDesScript->UpdateLotPics();
    }
    // The list and the turntable keep showing the same model.
    curVehicle = n == 0 ? 0 : std::clamp(curVehicle, 0, static_cast<int>(n) - 1);
    scrollCtrl->ScrollTo(curVehicle, true);
    SwitchVehicle(curVehicle);
}

void FoodManager::Update() {
    // -1 stands for no tap waiting; resetting it makes a tap scroll the list once, not on every
    // frame.
    if (tappedCell_ >= 0) {
        scrollCtrl->ScrollTo(tappedCell_, false);
        tappedCell_ = -1;
    }
    if (inSelector)
        vehRotator->transform()->RotateAround(vehRotator->transform()->position(), transform()->up(),
                                              kTurnDegreesPerSecond * engine::Time::deltaTime());
}

void FoodManager::LateUpdate() {
    // The bottom bar's reset re-enables every tab; the Buy tab stays greyed while a car is on its way.
    if (!canBuyCars) carBuyButton->interactable = false;
}

bool FoodManager::PlacementUnderWay() {
    if (GridTiles::selectingParkingTiles) return true;
    return TilesManager::tileMan && TilesManager::tileMan->objectToMove;
}

bool FoodManager::LotReadyForDelivery() {
    return !PlacementUnderWay() && !FestivalManager::objectSelected;
}

// True from the purchase until the car has a tile. A car with no PlacingObject cannot have one, so
// it counts as still on its way.
bool FoodManager::DeliveryOnItsWay() const {
    engine::GameObject* car = vehicleDeliv.Get();
    if (canBuyCars || !car) return false;
    auto* pl = car->GetComponent<PlacingObject>();
    return !pl || !pl->tileScript;
}

void FoodManager::OpenCatalogue() {
    foodWindow->SetActive(true);
    notEnoughPopup->SetActive(false);
    lotFull->SetActive(false);
    // The wired manager is preferred and the shared one is the fallback; with neither, the
    // catalogue still opens and only the bottom bar is left alone.
    if (FestivalManager* fm = festMan ? festMan : FestivalManager::mThisManager) {
        fm->SetWindowOpenClose(true);
        fm->EnableDisableBottom(false);
        if (bottomMenuIndex >= 0) fm->OpenBottomMenu(bottomMenuIndex);
    }
    gameCamera->SetEnabled(false);
    buyCarCamera->SetEnabled(true);
    SetSelectorBool(true);
    UpdatePositions();
    // UpdatePositions has just sent the list to cell 0, so the first model is chosen to match it,
    // whatever was shown last time.
    SwitchVehicle(0);
}

// Reverses OpenCatalogue's switches of window, cameras and bottom bar, and also turns the showroom
// models off so that none stays active behind the lot view.
void FoodManager::CloseCatalogue() {
    foodWindow->SetActive(false);
    buyCarCamera->SetEnabled(false);
    gameCamera->SetEnabled(true);
    SetSelectorBool(false);
    if (owned)
        for (engine::GameObject* go : owned->vehiclePrefabs)
            if (go) go->SetActive(false);
    if (FestivalManager* fm = festMan ? festMan : FestivalManager::mThisManager) {
        fm->SetWindowOpenClose(false);
        fm->EnableDisableBottom(true);
        fm->CloseBottomMenu();
    }
}

// Each refusal returns before the cash, the books or canBuyCars change, so a failed purchase has
// nothing to undo. A new check belongs above the line that clears canBuyCars.
void FoodManager::PurchaseVehicle() {
    // 1. A free parking spot, 2. no delivery under way, 3. the cash: in this order.
    if (!gridScript || !gridScript->CheckSpotAvailability()) {
        ShowPanel(lotFull);
        return;
    }
    if (!canBuyCars) return;
    if (ModelCount() == 0 || totalCost <= 0) return;
    if (PlayerManager::mCurrentCash < totalCost) {
        // The catalogue's own panel, in the words every unaffordable action uses.
        if (engine::Transform* t = notEnoughPopup->transform()->Find("Text"))
            if (auto* text = t->gameObject()->GetComponent<engine::Text>())
                text->text = Feedback::NotEnoughCashText(totalCost);
        Feedback::Play(Cue::Refused);
        ShowPanel(notEnoughPopup);
        return;
    }
    // One index reads both the showroom model and the lot template's name, so those two lists must
    // stay in the same order.
    const size_t i = static_cast<size_t>(std::clamp(curVehicle, 0, static_cast<int>(ModelCount()) - 1));
    engine::Scene* s = scene();
    const std::string& templ = owned->vehiclePrefabs_Lot[i];
    // Tested before paying, since without the template there would be no car to deliver for the
    // money.
    if (!s->HasTemplate(templ)) {
        engine::Log::Print("No lot vehicle template \"{}\" to deliver; nothing was bought", templ);
        return;
    }

    carBuyButton->interactable = false;
    // Stays false until PlacementSettled. A second purchase before then would overwrite
    // vehicleDeliv and pricePaid, which hold one delivery only.
    canBuyCars = false;
    // Kept apart from totalCost, which changes when the player looks at another model. After
    // paying 5000 and browsing to a car at 8000, a refund must still be 5000.
    pricePaid = totalCost;
    PlayerManager::UpdateMoneyAmount(-totalCost);
    if (Books* rm = reportMan ? reportMan : Books::current) rm->AddToVehicleCosts(totalCost);

    foodWindow->SetActive(false);
    if (FestivalManager* fm = festMan ? festMan : FestivalManager::mThisManager) {
        fm->SetWindowOpenClose(false);
        fm->EnableDisableBottom(true);
    }
    editDescription->text = "Place Car in Spot";

    const glm::vec3 pos = vehSpawnPoint ? vehSpawnPoint->position() : glm::vec3(0.0f);
    const glm::quat rot = vehSpawnPoint ? vehSpawnPoint->rotation() : glm::quat(1, 0, 0, 0);
    engine::GameObject* car = s->Instantiate(templ, pos, rot);
    Feedback::Toast("Bought the " + car->name + ": the truck is on its way", Cue::Purchase);
    Feedback::Play(Cue::DeliveryOnTheWay);
    if (auto* stats = car->GetComponent<VehicleStatistics>()) stats->ApplyCleanTexture();
    // Not a lot object until it is placed: it cannot be tapped or claimed, and it cuts no hole in the
    // navigation mesh while it rides and drives.
    car->layer = layers::kBeingPlaced;
    // PlacementSettled switches the obstacle on again once the car is placed.
    if (auto* obstacle = car->GetComponent<engine::NavMeshObstacle>()) obstacle->SetEnabled(false);
    if (auto* agent = car->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    auto* driveOff = car->GetComponent<VehicleDriveOff>();
    if (!driveOff) driveOff = car->AddComponent<VehicleDriveOff>();
    driveOff->SetEnabled(false);
    // Must be read before the next line sets the truck scale; after that, localScale no longer
    // holds the template's own size.
    driveOff->templateScale = car->transform()->localScale();
    car->transform()->SetLocalScale(glm::vec3(kOnTruckScale));
    if (deliveryTruckPoint) {
        // The car takes the truck point as its parent, and the zero position and identity rotation
        // then replace the spawn pose, so it sits exactly on that point.
        car->transform()->SetParent(deliveryTruckPoint, false);
        car->transform()->SetLocalPosition(glm::vec3(0.0f));
        car->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    // Recorded before the truck or the car is set going, so the methods that look up the delivery
    // can find it from the first moment.
    vehicleDeliv.Reset(car);
    if (vehDeliveryTruckScript)
        vehDeliveryTruckScript->DeliverVehicle(driveOff);
    else
        driveOff->DriveVehicleOffTruck(nullptr);  // no truck in this scene: the car drives in itself

    // The bottom bar stays usable while the truck drives in and the car waits for its space (the
    // catalogue opens, its Purchase greyed), so it is not greyed either: a greyed tab that opens its
    // window when tapped told the player the wrong thing.
    buyCarCamera->SetEnabled(false);
    gameCamera->SetEnabled(true);
    SetSelectorBool(false);
}

void FoodManager::MoveVehicle(engine::GameObject* cur) {
    engine::StrategyCamera::canMove = false;
    if (GridTiles::grScript) GridTiles::grScript->ShowTiles(cur);
}

// Called when the delivered car is ready for the player to place. The agent and the drive-off are
// switched off first, so that neither goes on steering the car while the tile grid handles it.
void FoodManager::PlayerMoveDeliveredVehicle() {
    engine::GameObject* car = vehicleDeliv.Get();
    if (!car) return;
    if (auto* agent = car->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    if (auto* d = car->GetComponent<VehicleDriveOff>()) d->SetEnabled(false);
    MoveVehicle(car);
    // The car counts as on the lot from here, before its space has been chosen.
    VehicleDatabase::curVehiclesOnLot += 1;
}

void FoodManager::PlacementSettled(engine::GameObject* obj) {
    if (!obj) return;
    FoodManager* fm = foodMan;
    if (!fm || fm->vehicleDeliv.Get() != obj) return;  // a moved car does not open buying
    if (auto* obstacle = obj->GetComponent<engine::NavMeshObstacle>()) obstacle->SetEnabled(true);
    // Forgetting the car and its price ends the delivery, so a later SettleInFlight has nothing to
    // refund for it, and buying opens again.
    fm->vehicleDeliv.Reset();
    fm->pricePaid = 0;
    fm->canBuyCars = true;
    if (fm->carBuyButton) fm->carBuyButton->interactable = true;
}

void FoodManager::ResetValues() {
    std::fill(buying.begin(), buying.end(), 0);
    for (engine::Text* t : amtToBuy)
        if (t) t->text = "$: 0";
}

// Returns true only when money was given back. The car's share and the prop's share are added up
// and paid in one update: 5000 and 300 arrive as 5300.
bool FoodManager::SettleInFlight() {
    // A car bought but not yet on a tile is not in the tile save, nor is a prop still being placed:
    // their money comes back instead.
    int refund = 0;
    if (DeliveryOnItsWay() && pricePaid > 0) {
        refund += pricePaid;
        // The negative entry cancels the cost that PurchaseVehicle put in the books, so the refund
        // does not leave an expense behind.
        if (Books* rm = reportMan ? reportMan : Books::current) rm->AddToVehicleCosts(-pricePaid);
        // Cleared so that a second call cannot pay for the same car again.
        pricePaid = 0;
    }
    if (FestivalManager* fest = festMan ? festMan : FestivalManager::mThisManager) {
        // The refund is asked for before the next two lines clear the prop and its price; clearing
        // them ends the claim.
        refund += fest->UnplacedPropRefund();
        fest->propBought.Reset();
        fest->propBoughtPrice = 0;
    }
    if (refund <= 0) return false;
    PlayerManager::UpdateMoneyAmount(refund);
    engine::Log::Print("The lot closed before a purchase was placed; {} refunded", FormatMoney(refund));
    return true;
}

}  // namespace game
