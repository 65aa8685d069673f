#pragma once
// New models come from engineering firms: the player picks a firm, spends the firm's design points
// on attribute sliders, starts development, and after a short progress bar the firm delivers the
// next model of its vehicle type, which joins the catalogue of owned models. The firm's n-th design
// is always model n of its type; the points are a choice the player completes, not a recipe.
//
// Ownership is not stored as a list: it follows from each firm's count of delivered designs, and the
// owned models are rebuilt from the firms at every load, in firm order.
#include "engine/core/component.h"
#include "engine/ui/event.h"
#include "game/core/save_records.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace game {

class PlayerManager;

// On each showroom model: what the catalogue shows and what a purchase costs.
class ShowroomVehicle : public engine::Component {
  public:
    std::string vehName;
    std::string vehImg;  // picture of the catalogue's list cell
    int32_t price = 0;
    int32_t suggested = 0;
};

// The templates and pictures of one vehicle type's models, by model number.
struct VehiclePrefabs {
    std::vector<std::string> prefabs;     // showroom model templates (carry a ShowroomVehicle)
    std::vector<std::string> lotPrefabs;  // lot vehicle templates
    std::vector<std::string> sprites;     // preview pictures
    size_t count() const;                 // models usable: all three lists have an entry
};

// The models the dealership owns, in catalogue order; entry i of every list is the same model. The
// purchasing manager shares this with the designer and reads it.
struct OwnedModels {
    std::vector<engine::GameObject*> vehiclePrefabs;  // showroom models, hidden until shown
    std::vector<std::string> vehiclePrefabs_Lot;      // the lot template a purchase creates
    std::vector<int32_t> vehicleStatsType;
    std::vector<int32_t> vehicleModelNumber;
    std::vector<int32_t> vehicleCosts;  // 10000 for a model designed this session, 25000 if restored
    // After a model joined (or the list was rebuilt): the catalogue list grows its cells.
    engine::Event<> onChanged;
    size_t size() const { return vehicleStatsType.size(); }
};

class VehicleDesigner : public engine::Component {
  public:
    using EngineeringFirms = game::EngineeringFirms;

    static constexpr int kPointsPerDesign = 4;  // 4 for a firm's first design, 8 for its second, ...
    static constexpr int kMaxPoints = 50;
    static constexpr float kMaxPerAttribute = 10.0f;
    static constexpr float kProgressPerSecond = 0.1f;  // development takes 10 s of game time
    static constexpr int kDesignedCost = 10000;
    static constexpr int kRestoredCost = 25000;

    static inline VehicleDesigner* vehDesigner = nullptr;

    std::vector<EngineeringFirms> engFirms;
    std::vector<std::string> firmNames;      // shown in the firm list, by firm (scene data)
    std::vector<VehiclePrefabs> vehPrefabs;  // by vehicle type
    int32_t firmSelected = -1;
    int32_t typeSelected = 0;
    int32_t vehNumber = 0;
    int32_t curPts = 10;
    std::vector<float> carAttributes;
    std::vector<engine::Slider*> vehSliders;
    bool inPointsMode = false;
    bool doingProgress = false;
    float progress = 0.0f;
    engine::Slider* progressBarSlider = nullptr;
    engine::Text* ptsText = nullptr;
    engine::Text* carTypeText = nullptr;
    engine::Text* inProgressText = nullptr;
    std::vector<engine::Text*> firmPricesText;
    std::vector<engine::Text*> formNamesText;
    std::vector<engine::Button*> firmButtons;
    engine::Button* nextDesignBtn = nullptr;
    engine::Button* closeBtn = nullptr;
    engine::Button* testDrBtn = nullptr;
    engine::GameObject* finishDesignCar = nullptr;
    engine::GameObject* ptsDesignCar = nullptr;
    engine::GameObject* firmListPanel = nullptr;
    engine::GameObject* notEnoughPts = nullptr;
    engine::GameObject* carPreviewPicture = nullptr;
    engine::Image* vehPreview = nullptr;
    engine::Transform* carSpawnPt = nullptr;
    engine::Transform* spawnParent = nullptr;
    PlayerManager* playerMan = nullptr;
    std::shared_ptr<OwnedModels> ownedModels = std::make_shared<OwnedModels>();
    // Pictures of the catalogue's list cells, one per owned model (the catalogue sets them).
    std::vector<engine::Image*> catalogueCells;
    // The test track hears the new model's type and number here; the test-drive control is usable
    // only while something listens.
    engine::Event<int, int> onTestDrive;
    // The model the last completed design delivered (type, number).
    int32_t lastDesignType = -1, lastDesignNumber = -1;

    // The window (the screen builder sets it); closing is refused while a design is developing.
    engine::GameObject* window = nullptr;
    int bottomMenuIndex = -1;

    // Asserts (by name) every reference the scene builder must set.
    void CheckWiring() const;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SelectVehicleClass(int type);
    void SelectFirmType(int ty);
    void AddPt(int cat);
    void RemovePt(int cat);
    void UpdatePointsText();
    void StopAddingPoints();
    void StartProgress();
    void UpdateFirmButtons();
    void GetVehiclesForLevels();
    void SpawnShowroomVehicle(const EngineeringFirms& firm, int carNum);
    void UpdateLotPics();
    void WriteFirmTexts();
    void TestDrive();

    // The screen.
    void OpenScreen();
    bool CloseScreen();  // false while a design is developing
    void BackToFirms();

    // Design points a firm's next design gives.
    static int PointsFor(int32_t curCar);
    // Models the firm's vehicle type offers.
    int ModelsOf(int32_t carType) const;
    // Whether the firm can design one more model: within its design limit and its type's models.
    bool FirmAvailable(int ty) const;

    // Save-record exchange. A saved list shorter than the scene's firms keeps the missing firms at
    // their new-game values.
    void RestoreFrom(const GameData& d, const std::vector<EngineeringFirms>& defaults);
    void StoreInto(GameData& d) const;

  private:
    void CompleteDesign();
    void ShowAttribute(int cat);
    // Adds one owned model; false (and nothing added) when its templates are missing.
    bool AddOwnedModel(int type, int carNum, int cost);
};

}  // namespace game
