#pragma once
// The dealership's coordinator on the manager object: the shared play flags that decide whether a
// tap on the lot may do anything, the routing of lot taps, the lot registry (the vehicles on the lot
// and the points customers walk to), the bottom bar's highlight, the day-end handler and the reset.
//
// Every subsystem reads its flags and its registry, so the class is declared here in game/core. The
// operations that reach into the subsystems above (waking the lot, tap routing, the construction
// window and props, the day end and the reset) are defined in game/flow, which may include them all;
// game/core/festival_manager.cpp holds the rest.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Button;
class Camera;
class Image;
class PanelMotion;
class Text;
class Transform;
}  // namespace engine

namespace game {

class CarWash;
class DayNightCycle;
class GridTiles;
class MechanicShop;
class NPCWander;
class ParkingLot;
class PersonInfo;
class PlayerManager;
class SaveManager;
class TilesManager;
class UIManager;
class VehicleInfoPopup;
class VehicleStatistics;

class FestivalManager : public engine::Component {
  public:
    // The instance and the shared play flags (back to these values at every scene build).
    static inline FestivalManager* mThisManager = nullptr;
    static inline engine::Transform* mainCameraTransform = nullptr;
    static inline bool objectSelected = false;
    static inline bool windowOpen = false;
    static inline bool canPlaceObject = true;
    static inline int currentFestivalDay = 1;
    static inline int totalCrowd = 0;

    // The lot registry: entry i of the three lists is the same placed vehicle. Read them anywhere;
    // write them only through AddToLotRegistry and RemoveFromLotRegistry, which keep them parallel.
    std::vector<VehicleStatistics*> vehStats;
    std::vector<engine::GameObject*> vehOnLot;
    std::vector<engine::Transform*> randomDestinations;
    std::vector<engine::Transform*> destinations;  // points handed to crowd walkers

    // Scene references.
    engine::Camera* mCamera = nullptr;
    engine::Transform* cameraTransform = nullptr;
    uint32_t propMask = 0;  // layers of the vehicle tap ray
    VehicleInfoPopup* vehInfoPopup = nullptr;
    engine::GameObject* vehStatPopupObject = nullptr;
    engine::PanelMotion* vehStatMotion = nullptr;  // the vehicle panel's slide in and out
    engine::Button* moveBtn = nullptr;
    engine::Image* moveBtnImg = nullptr;
    // The vehicle panel's test-track controls: usable only for a car with a drivable twin.
    engine::Button* testDriveBtn = nullptr;
    engine::Button* testSequenceBtn = nullptr;
    engine::GameObject* editPropButtons = nullptr;
    engine::Text* editText = nullptr;
    engine::GameObject* tapSpotPopup = nullptr;
    std::vector<engine::Button*> uiTurnOff;
    std::vector<engine::Image*> bottomBtns;
    std::vector<engine::Text*> btmTabTexts;
    std::string selSprite, regSprite;
    glm::vec4 tabOnCol{1.0f}, tabOffCol{0.7f, 0.7f, 0.7f, 1.0f};
    // The bottom buttons' own colour, which TurnOnOffButtons gives back (white where the buttons'
    // pictures carry their colour themselves).
    glm::vec4 tabCol{1.0f};
    std::vector<engine::Button*> finishPlacBtn;
    engine::GameObject* leaveTransformDummy = nullptr;
    // The tutorial's congratulation on a first sale and its negotiate control (read by each
    // customer's sales talk).
    engine::GameObject* tutObjCongrats = nullptr;
    engine::Button* DoNegotBtn = nullptr;

    // The other managers on the manager object.
    SaveManager* saveMan = nullptr;
    PlayerManager* playerMan = nullptr;
    ParkingLot* parkMan = nullptr;
    TilesManager* tilesMan = nullptr;
    GridTiles* gridTiles = nullptr;
    DayNightCycle* dayCycle = nullptr;
    UIManager* uiMan = nullptr;
    MechanicShop* mechShop = nullptr;
    CarWash* carWash = nullptr;

    // What the last day end ran, in order (for the inspector and the tests).
    std::vector<std::string> lastDayEndSteps;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Asserts that the scene builder wired every reference the coordinator uses without a check
    // (run once when the lot scene is built; a no-op in release).
    void CheckWiring() const;

    // Windows and flags.
    void SetWindowOpenClose(bool type);
    void CloseWindow();
    void TurnOffObjectSelectedWindowOpen();
    void CloseNPCThing();
    void CloseCarStatPopup();
    void SetCameraMove(bool property);
    void OpenBottomMenu(int menuNum);
    void CloseBottomMenu();
    static void CloseBottomMenuStatic();
    void EnableDisableBottom(bool disableBool);
    void TurnOnOffButtons(bool onOff);
    static void TurnOffSpotPopup();
    void StageEditWindow(bool en);
    static void CloseEditWindow();
    void StopEditing();
    void CloseVendPopup();

    // Handles one tap at a screen point (the frame's router calls it when a tap may act).
    void RouteTap(glm::vec2 screenPoint);
    // Whether a lot tap may act now.
    static bool LotTapsAllowed();

    // The day end, run by the world clock when the evening comes.
    static void AddDayToFestival();
    // Deletes the save files and starts over.
    void ResetGame();

    // What reaching `level` from `fromLevel` unlocked, for the level-up card: "Level 2 unlocks the
    // Flag Pole in Build." ("" when nothing new opens at those levels).
    std::string UnlocksText(int fromLevel, int level) const;

    // Lot registry helpers.
    int RegistryIndexOf(const engine::GameObject* car) const;
    // A car placed on the lot joins with its record and the point customers walk to; one already
    // registered (a moved car placed again) keeps its entry.
    void AddToLotRegistry(engine::GameObject* car, VehicleStatistics* stats, engine::Transform* spot);
    // A car leaving the lot takes its entry out of all three lists; false when it has none.
    bool RemoveFromLotRegistry(const engine::GameObject* car);

    // ---- Taps on people, the construction window and props (festival_taps.cpp) ----
    PersonInfo* personInfoScript = nullptr;              // the customer info panel
    engine::GameObject* negotSelectEmpScreen = nullptr;  // hidden when a negotiation starts
    std::vector<engine::GameObject*> negotHappensObjects;
    std::vector<engine::GameObject*> customerHelpSelection;  // shown when help is asked for
    engine::Weak<NPCWander> curNPCsale;                      // the customer being served
    engine::GameObject* ConstructWindow = nullptr;
    int constructMenuIndex = -1;           // the Build tab of the bottom bar
    std::vector<std::string> propPrefabs;  // prop templates; the first is used
    std::vector<int> currentPropCosts;     // price of each construction item
    std::vector<std::string> propNames;
    std::vector<engine::Text*> propNameTexts, propCostTexts;
    engine::Transform* propSpawn = nullptr;  // where a bought prop appears
    // A prop bought and not yet placed, and what it cost (given back if the game quits meanwhile).
    engine::Weak<engine::GameObject> propBought;
    int propBoughtPrice = 0;
    // What the last routed tap did ("" when nothing), for the inspector and the tests.
    std::string lastTapAction;

    void OpenConstructWindow();
    void CloseConstructWindow();
    void OpenVendorWindow();
    // Buys construction item `prop` and starts placing it; false (and nothing done) when it is
    // locked, too dear, or another placement or parking-tile choice is under way.
    bool SpawnProp(int prop);
    void CloseSaleWindow();
    // The money of a bought prop that was never placed; 0 when there is none.
    int UnplacedPropRefund() const;
    // Names and prices of the construction items ("$ 500", "$ 2,500   Level: 3" from the fourth on).
    void SetUpConstructionItems();
};

}  // namespace game
