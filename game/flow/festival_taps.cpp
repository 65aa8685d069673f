// The coordinator's taps on the lot, the construction window, and buying props: the parts of
// FestivalManager that reach into the customers, the lot, sales, staff and vehicles.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/kits/panel_motion.h"
#include "engine/kits/strategy_camera.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/play_state.h"
#include "game/core/player_experience.h"
#include "game/core/player_manager.h"
#include "game/core/ui_manager.h"
#include "game/customers/character_emotion.h"
#include "game/customers/npc_issue.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/customers/person_info.h"
#include "game/lot/grid_tiles.h"
#include "game/lot/lot_layers.h"
#include "game/lot/parking_lot.h"
#include "game/lot/placing_object.h"
#include "game/lot/prop_object.h"
#include "game/lot/tiles_manager.h"
#include "game/sales/negotiation_talk.h"
#include "game/sales/random_events.h"
#include "game/services/car_wash.h"
#include "game/services/mechanic_shop.h"
#include "game/staff/employee_manager.h"
#include "game/track/drive_vehicle.h"
#include "game/ui/format.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_info_popup.h"
#include "game/vehicles/vehicle_statistics.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {
const glm::vec4 kGrey{0.55f, 0.55f, 0.55f, 1.0f};

// The first number of the construction items with a price only; the others show their level.
constexpr size_t kItemsWithoutLevel = 3;

// The primary touch (or the mouse standing in for it) went down this frame; where.
bool PrimaryDown(glm::vec2& where) {
    if (engine::Input::GetMouseButtonDown(0)) {
        where = engine::Input::mousePosition();
        return true;
    }
    for (const auto& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Began) {
            where = t.position;
            return true;
        }
    return false;
}
}  // namespace

bool FestivalManager::LotTapsAllowed() {
    if (objectSelected || windowOpen || GridTiles::selectingParkingTiles) return false;
    if (TilesManager::tileMan && TilesManager::tileMan->objectToMove) return false;
    return true;
}

void FestivalManager::Update() {
    if (!LotTapsAllowed()) return;
    glm::vec2 where;
    if (!PrimaryDown(where)) return;
    if (engine::UISystem::IsPointerOverGameObject()) return;
    RouteTap(where);
}

void FestivalManager::RouteTap(glm::vec2 screenPoint) {
    lastTapAction.clear();
    auto* world = engine::PhysicsWorld::Of(scene());
    const engine::Ray ray = mCamera->ScreenPointToRay(screenPoint);
    engine::RaycastHit hit;
    // Each test below looks at the same hit on its own; once any has acted, this tap is used up and
    // the vehicle ray does not open a second panel.
    bool acted = false;
    // The test track stands far from the lot on a layer of its own that taps never reach.
    if (world->Raycast(ray, hit, INFINITY, engine::kAllLayers & ~engine::LayerBit(kTrackLayer), false) &&
        hit.gameObject) {
        engine::GameObject* go = hit.gameObject;
        // A customer: its profile.
        if (go->CompareTag("PersonNPC") && !TutorialRunning()) {
            auto* emo = go->GetComponentInParent<CharacterEmotion>();
            if (emo) {
                emo->SetPersonScriptToGo(personInfoScript);
                objectSelected = true;
                acted = true;
                lastTapAction = "PersonInfo";
            }
        }
        // A happy customer: the negotiation.
        if (go->CompareTag("NPCHappy")) {
            if (auto* relay = go->GetComponent<NPCSetNegotiation>()) relay->SendNegotStart();
            if (negotSelectEmpScreen) negotSelectEmpScreen->SetActive(false);
            for (engine::GameObject* o : negotHappensObjects)
                if (o) o->SetActive(true);
            acted = true;
            lastTapAction = "Negotiation";
        }
        // The marker over a car waiting for a mechanic: the mechanic window for that very car.
        if (go->CompareTag("NeedMechanic")) {
            EmployeeManager* em = EmployeeManager::Instance;
            MechanicShop* shop = mechShop ? mechShop : MechanicShop::mechShop;
            auto* car = go->GetComponentInParent<VehicleDriveToMechanic>();
            if (!em || !em->AnyMechanicHired()) {
                RandomEvents::ShowAlert(RandomEvents::kNeedMechanic);
                acted = true;
                lastTapAction = "NeedMechanicAlert";
            } else if (shop && shop->MechanicWindowPopup(car)) {
                go->SetActive(false);
                SetWindowOpenClose(true);
                objectSelected = true;
                acted = true;
                lastTapAction = "MechanicWindow";
            }
        }
        // The lot's sign: the parking lot window.
        if (go->name == "Prop_MallSign") {
            parkMan->OpenWindow();
            acted = true;
            lastTapAction = "ParkingWindow";
        }
        // A customer asking for help, with a car on the lot.
        if (go->CompareTag("NPCProblem") && !vehOnLot.empty()) {
            auto* issue = go->GetComponent<NPCIssue>();
            NPCWander* customer =
                issue && issue->wanderScript ? issue->wanderScript : go->GetComponentInParent<NPCWander>();
            if (customer && !customer->npcHelped && customer->charSelectable) {
                acted = true;
                bool someoneFree = false;
                if (NPCManager* nm = NPCManager::npcMan)
                    for (NPCWander* s : nm->curSalesNPCscript)
                        if (s && !s->busy()) {
                            someoneFree = true;
                            break;
                        }
                EmployeeManager* em = EmployeeManager::Instance;
                if (!someoneFree) {
                    RandomEvents::ShowAlert(RandomEvents::kAllSalesBusy);
                    lastTapAction = "AllSalesBusyAlert";
                } else if (!em || !em->AnySalesHired()) {
                    RandomEvents::ShowAlert(RandomEvents::kNeedSalesperson);
                    lastTapAction = "NeedSalespersonAlert";
                } else {
                    for (engine::GameObject* o : customerHelpSelection)
                        if (o) o->SetActive(true);
                    curNPCsale.Reset(customer);
                    if (auto* problem = go->GetComponent<ProblemNPC>()) problem->SendIssue();
                    customer->SelectVehicle();
                    lastTapAction = "HelpCustomer";
                }
            }
        }
    }
    if (acted) return;

    if (!world->Raycast(ray, hit, INFINITY, propMask, false) || !hit.gameObject ||
        !hit.gameObject->CompareTag("Vehicle_Lot") || TutorialRunning())
        return;
    auto* stats = hit.gameObject->GetComponent<VehicleStatistics>();
    if (!stats) return;
    // Only a car standing on the lot opens the panel: not one still on its way from the truck, nor
    // one sold and driving off.
    if (RegistryIndexOf(hit.gameObject) < 0) return;
    vehInfoPopup->SetProperties(stats);
    vehInfoPopup->placeObjectScript = hit.gameObject->GetComponent<PlacingObject>();
    vehInfoPopup->objToMove.Reset(hit.gameObject);
    // The panel slides in, and the side panel it stands in fades in.
    if (vehStatMotion)
        vehStatMotion->Open();
    else if (vehStatPopupObject)
        vehStatPopupObject->SetActive(true);
    if (UIManager* ui = uiMan ? uiMan : UIManager::uiMan) ui->FadeRight(true);
    // A car a customer has claimed stays where it is.
    const bool movable = !stats->personAtCar;
    // The button keeps the look of a primary action while the car can move (white would hide its
    // white caption).
    moveBtnImg->color = movable ? ui::colour::kAccent : kGrey;
    moveBtn->interactable = movable;
    // The test track drives this car's twin; without one its controls stay greyed.
    bool twin = false;
    if (DriveVehicle* dv = DriveVehicle::drvehScript) {
        dv->Select(stats->drivingVehicleType, stats->drivingVehNumber);
        twin = dv->HasSelectedTwin();
    }
    for (engine::Button* b : {testDriveBtn, testSequenceBtn})
        if (b) b->interactable = twin;
    if (CarWash* wash = carWash)
        wash->vehWashScript.Reset(hit.gameObject->GetComponent<VehicleDriveToWash>());
    objectSelected = true;
    lastTapAction = "VehiclePanel";
}

void FestivalManager::CloseCarStatPopup() {
    if (carWash) carWash->vehWashScript.Reset();
    objectSelected = false;
}

void FestivalManager::StopEditing() {
    tilesMan->editingVendor = false;
    if (tilesMan->editMoveBtn) tilesMan->editMoveBtn->interactable = false;  // no vendor editing yet
    tilesMan->objToEdit = nullptr;
    editPropButtons->SetActive(false);
}

void FestivalManager::SetUpConstructionItems() {
    for (size_t i = 0; i < propNameTexts.size(); ++i) {
        if (propNameTexts[i] && i < propNames.size()) propNameTexts[i]->text = propNames[i];
        if (i >= propCostTexts.size() || !propCostTexts[i]) continue;
        const int price = i < currentPropCosts.size() ? currentPropCosts[i] : 0;
        std::string text = FormatMoney(price);
        if (i >= kItemsWithoutLevel) {
            const int level = i < playerMan->levelsUnlocked.size() ? playerMan->levelsUnlocked[i] : 1;
            text += "   Level: " + FormatN0(level);
        }
        propCostTexts[i]->text = text;
    }
}

void FestivalManager::OpenConstructWindow() {
    ConstructWindow->SetActive(true);
    EnableDisableBottom(false);
    if (constructMenuIndex >= 0) OpenBottomMenu(constructMenuIndex);
    playerMan->CheckLocks();
    playerMan->UpdateBuildButtons();
}

void FestivalManager::CloseConstructWindow() {
    ConstructWindow->SetActive(false);
    EnableDisableBottom(true);
    CloseBottomMenu();
}

void FestivalManager::OpenVendorWindow() {
    ConstructWindow->SetActive(!ConstructWindow->activeSelf());
}

bool FestivalManager::SpawnProp(int prop) {
    if (prop < 0 || static_cast<size_t>(prop) >= currentPropCosts.size()) return false;
    const size_t i = static_cast<size_t>(prop);
    const int price = currentPropCosts[i];
    if (PlayerManager::mCurrentCash < price) return false;
    // One placement at a time, and none while a parking tile is being chosen for a car.
    if (FoodManager::PlacementUnderWay()) return false;
    // A locked item cannot be bought, whatever calls this.
    const int level = playerMan->playXPscript ? playerMan->playXPscript->curLevel : 1;
    if (i < playerMan->levelsUnlocked.size() && level < playerMan->levelsUnlocked[i]) return false;
    if (propPrefabs.empty() || !scene()->HasTemplate(propPrefabs.front())) {
        engine::Log::Print("No prop template to build item {}", prop);
        return false;
    }

    editText->text = "Place Prop";
    engine::GameObject* go =
        scene()->Instantiate(propPrefabs.front(), propSpawn->position(), propSpawn->rotation());
    auto* look = go ? go->GetComponent<PropObject>() : nullptr;
    auto* pl = go ? go->GetComponent<PlacingObject>() : nullptr;
    if (!look || !pl) {
        engine::Log::Print("Prop template \"{}\" is not a placeable prop", propPrefabs.front());
        if (go) scene()->Destroy(go);
        return false;
    }
    look->SetPropType(prop);
    go->layer = layers::kBeingPlaced;
    tilesMan->objectToMove = go;
    tilesMan->objToMoveScript = pl;
    tilesMan->SetPropOffSet();
    pl->tileMan = tilesMan;
    moveBtnImg->color = kGrey;
    moveBtn->interactable = false;
    editPropButtons->SetActive(true);
    for (engine::Button* b : finishPlacBtn) b->interactable = true;
    ConstructWindow->SetActive(false);  // the lot must be seen to place the prop
    TilesManager::EnableAllTiles(1);
    pl->UpdateGroundCheck();
    SetWindowOpenClose(false);
    PlayerManager::UpdateMoneyAmount(-price);
    propBought.Reset(go);
    propBoughtPrice = price;
    TurnOnOffButtons(false);
    tapSpotPopup->SetActive(true);
    return true;
}

int FestivalManager::UnplacedPropRefund() const {
    engine::GameObject* go = propBought.Get();
    if (!go || propBoughtPrice <= 0) return 0;
    auto* pl = go->GetComponent<PlacingObject>();
    return pl && pl->tileScript ? 0 : propBoughtPrice;
}

void FestivalManager::CloseSaleWindow() {
    if (NPCWander* customer = curNPCsale.Get()) {
        if (VehicleStatistics* car = customer->curVehStats.Get()) car->SetVehicleSelectable(true);
        customer->SetLeave();
    }
    curNPCsale.Reset();
}

}  // namespace game
