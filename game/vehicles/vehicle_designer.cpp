/*
 * Takes a car design from the choice of a firm to a new entry in the shared catalogue.
 * SelectFirmType opens the points panel, AddPt and RemovePt spend the allowance, StartProgress
 * starts the bar, and Update fills it until CompleteDesign adds the model, charges the fee and
 * saves. Each firm's curCar ties this together: it counts the designs delivered and is also the
 * number of the next model. After a load, the firms must be in place before GetVehiclesForLevels
 * rebuilds the catalogue from those counts.
 */
#include "game/vehicles/vehicle_designer.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "game/core/business_window.h"
#include "game/core/player_manager.h"
#include "game/core/save_request.h"
#include "game/ui/format.h"
#include "game/ui/ui_builder.h"

#include <algorithm>

namespace game {
using namespace engine;

namespace {
StaticReset gReset([] { VehicleDesigner::vehDesigner = nullptr; });

constexpr glm::vec4 kGreyText{0.6f, 0.62f, 0.65f, 1.0f};
}  // namespace

// A model needs an entry in all three lists, so the shortest decides: sizes 4, 4 and 3 give three
// usable models, and any index below the count is valid in each list.
size_t VehiclePrefabs::count() const {
    return std::min({prefabs.size(), lotPrefabs.size(), sprites.size()});
}

void VehicleDesigner::CheckWiring() const {
    // True for an empty list as well, which is why the checks below also compare sizes.
    const auto allWired = [](const auto& v) {
        return std::none_of(v.begin(), v.end(), [](auto* p) { return !p; });
    };
    FC_ASSERT(window && closeBtn, "VehicleDesigner.window and closeBtn are wired");
    FC_ASSERT(firmListPanel && ptsDesignCar && finishDesignCar,
              "VehicleDesigner.firmListPanel, ptsDesignCar and finishDesignCar are wired");
    FC_ASSERT(
        allWired(firmButtons) && allWired(firmPricesText) && allWired(formNamesText) &&
            firmButtons.size() == firmPricesText.size() && firmButtons.size() == formNamesText.size(),
        "VehicleDesigner.firmButtons, firmPricesText and formNamesText are wired, one each, none missing");
    FC_ASSERT(carTypeText && ptsText && notEnoughPts && nextDesignBtn,
              "VehicleDesigner.carTypeText, ptsText, notEnoughPts and nextDesignBtn are wired");
    FC_ASSERT(allWired(vehSliders) && vehSliders.size() == carAttributes.size(),
              "VehicleDesigner.vehSliders are wired, one per attribute");
    FC_ASSERT(
        inProgressText && progressBarSlider && carPreviewPicture && vehPreview && testDrBtn,
        "VehicleDesigner.inProgressText, progressBarSlider, carPreviewPicture, vehPreview and testDrBtn "
        "are wired");
    FC_ASSERT(carSpawnPt && spawnParent, "VehicleDesigner.carSpawnPt and spawnParent are wired");
    FC_ASSERT(playerMan, "VehicleDesigner.playerMan is wired");
}

void VehicleDesigner::Awake() {
    vehDesigner = this;
}

void VehicleDesigner::OnDestroy() {
    // Clears the pointer only if it is still this one, so a designer that woke later keeps its
    // place.
    if (vehDesigner == this) vehDesigner = nullptr;
}

void VehicleDesigner::Start() {
    WriteFirmTexts();
    UpdateFirmButtons();
    UpdatePointsText();
}

void VehicleDesigner::WriteFirmTexts() {
    for (size_t i = 0; i < engFirms.size(); ++i) {
        if (i < firmPricesText.size())
            firmPricesText[i]->text = "Cost: " + FormatMoney(engFirms[i].price) +
                                      "    -    Specializing in " + engFirms[i].typeSpecialty;
        if (i < formNamesText.size() && i < firmNames.size()) formNamesText[i]->text = firmNames[i];
    }
}

// The allowance grows with each delivered design: curCar 0 gives one share of kPointsPerDesign,
// curCar 2 gives three. The sum is done in long long so that a huge count from a save reaches the
// clamp without overflowing.
int VehicleDesigner::PointsFor(int32_t curCar) {
    const long long pts = static_cast<long long>(kPointsPerDesign) * (static_cast<long long>(curCar) + 1);
    return static_cast<int>(std::clamp<long long>(pts, 0, kMaxPoints));
}

int VehicleDesigner::ModelsOf(int32_t carType) const {
    if (carType < 0 || static_cast<size_t>(carType) >= vehPrefabs.size()) return 0;
    return static_cast<int>(vehPrefabs[static_cast<size_t>(carType)].count());
}

bool VehicleDesigner::FirmAvailable(int ty) const {
    if (ty < 0 || static_cast<size_t>(ty) >= engFirms.size()) return false;
    const EngineeringFirms& f = engFirms[static_cast<size_t>(ty)];
    // The model number must exist: with three models the last curCar that passes is 2. ModelsOf
    // gives 0 for an unknown vehicle type, so such a firm is never available.
    return f.curCar >= 0 && f.curCar <= f.maxCars && f.curCar < ModelsOf(f.carType);
}

void VehicleDesigner::SelectVehicleClass(int type) {
    typeSelected = type;
    for (size_t i = 0; i < carAttributes.size(); ++i) {
        carAttributes[i] = 0.0f;
        ShowAttribute(static_cast<int>(i));
    }
}

void VehicleDesigner::SelectFirmType(int ty) {
    // A firm past its design limit or its type's models has no next model; and a design under way
    // keeps its firm until it is delivered.
    if (doingProgress || !FirmAvailable(ty)) return;
    const EngineeringFirms& f = engFirms[static_cast<size_t>(ty)];
    firmSelected = ty;
    curPts = PointsFor(f.curCar);
    UpdatePointsText();
    carTypeText->text = "Car Type: " + f.typeSpecialty;
    // Model number and type are copied here; CompleteDesign delivers these copies and raises
    // curCar only afterwards.
    vehNumber = f.curCar;
    typeSelected = f.carType;
    // Every design starts from empty attributes, so the sliders show what is spent and every point
    // of the new allowance can be placed.
    for (size_t i = 0; i < carAttributes.size(); ++i) {
        carAttributes[i] = 0.0f;
        ShowAttribute(static_cast<int>(i));
    }
    // From here Update controls the Next button, and StartProgress accepts a press.
    inPointsMode = true;
    notEnoughPts->SetActive(false);
    firmListPanel->SetActive(false);
    finishDesignCar->SetActive(false);
    ptsDesignCar->SetActive(true);
}

void VehicleDesigner::AddPt(int cat) {
    if (cat < 0 || static_cast<size_t>(cat) >= carAttributes.size()) return;
    if (curPts <= 0) return;
    float& a = carAttributes[static_cast<size_t>(cat)];
    if (a >= kMaxPerAttribute) {
        a = kMaxPerAttribute;
        return;
    }
    // Points only move between the allowance and the attributes: with 10 left and an attribute at
    // 0, one press gives 9 and 1. A press at the cap or with nothing left returns above and costs
    // nothing.
    a += 1.0f;
    --curPts;
    ShowAttribute(cat);
    UpdatePointsText();
}

void VehicleDesigner::RemovePt(int cat) {
    if (cat < 0 || static_cast<size_t>(cat) >= carAttributes.size()) return;
    float& a = carAttributes[static_cast<size_t>(cat)];
    if (a <= 0.0f) {
        a = 0.0f;
        return;
    }
    a -= 1.0f;
    ++curPts;
    ShowAttribute(cat);
    UpdatePointsText();
}

void VehicleDesigner::ShowAttribute(int cat) {
    const size_t i = static_cast<size_t>(cat);
    // The slider shows a fraction of the cap, so a full attribute stands at 1.
    if (i < vehSliders.size() && i < carAttributes.size())
        vehSliders[i]->SetValueWithoutNotify(carAttributes[i] / kMaxPerAttribute);
}

void VehicleDesigner::UpdatePointsText() {
    ptsText->text = "Points Remaining: " + FormatN0(curPts);
}

void VehicleDesigner::StopAddingPoints() {
    inPointsMode = false;
}

void VehicleDesigner::Update() {
    if (inPointsMode) nextDesignBtn->interactable = curPts <= 0;
    if (!doingProgress) return;
    // Capped at 1, so a long frame cannot overshoot the end of the bar.
    progress = std::min(1.0f, progress + Time::deltaTime() * kProgressPerSecond);
    progressBarSlider->SetValueWithoutNotify(progress);
    if (progress >= 1.0f) CompleteDesign();
}

void VehicleDesigner::StartProgress() {
    // Development needs a chosen firm with every point spent, and one design at a time.
    if (doingProgress || !inPointsMode || !FirmAvailable(firmSelected)) return;
    // The panel stays open with the warning showing, and the player can go on placing points.
    if (curPts != 0) {
        notEnoughPts->SetActive(true);
        return;
    }
    // Leaving points mode also stops Update from touching the Next button during development.
    StopAddingPoints();
    progress = 0.0f;
    progressBarSlider->SetValueWithoutNotify(0.0f);
    inProgressText->text = "Vehicle Development In Progress . . .";
    // Closing is locked until CompleteDesign; CloseScreen refuses on its own as well while
    // doingProgress is set.
    closeBtn->interactable = false;
    testDrBtn->interactable = false;
    carPreviewPicture->SetActive(false);
    notEnoughPts->SetActive(false);
    doingProgress = true;
    finishDesignCar->SetActive(true);
    ptsDesignCar->SetActive(false);
}

void VehicleDesigner::CompleteDesign() {
    progress = 1.0f;
    progressBarSlider->SetValueWithoutNotify(1.0f);
    EngineeringFirms& f = engFirms[static_cast<size_t>(firmSelected)];
    // Must be cleared before the failure path below, because BackToFirms returns at once while a
    // design is under way and the screen would stay on the progress panel.
    doingProgress = false;
    closeBtn->interactable = true;
    // A model that cannot be made (its templates are missing) is not delivered and not charged.
    if (!AddOwnedModel(typeSelected, vehNumber, kDesignedCost)) {
        Log::Print("Design {} of firm {} was not delivered", vehNumber, firmSelected);
        BackToFirms();
        return;
    }
    inProgressText->text = "Wow, nice choices! Here's your vehicle!";
    carPreviewPicture->SetActive(true);
    if (typeSelected >= 0 && static_cast<size_t>(typeSelected) < vehPrefabs.size()) {
        const auto& sprites = vehPrefabs[static_cast<size_t>(typeSelected)].sprites;
        if (vehNumber >= 0 && static_cast<size_t>(vehNumber) < sprites.size())
            vehPreview->sprite = sprites[static_cast<size_t>(vehNumber)];
    }
    // The fee is due on delivery, whatever the cash (it may go below zero).
    PlayerManager::UpdateMoneyAmount(-f.price);
    // Kept apart from typeSelected and vehNumber, which change as soon as another firm is chosen,
    // so that TestDrive still gets the car last delivered.
    lastDesignType = typeSelected;
    lastDesignNumber = vehNumber;
    // Comes before the buttons and the save, since both depend on the new count. A firm at 2 has
    // just delivered model 2; at 3, a later load rebuilds models 0, 1 and 2.
    ++f.curCar;
    UpdateFirmButtons();
    SaveRequest::SaveDataToDisk();
    // With no listener a test drive would do nothing, so the button stays grey.
    testDrBtn->interactable = onTestDrive.listenerCount() > 0;
    // AddOwnedModel does not announce its additions; the caller does, here once for the one model
    // and in GetVehiclesForLevels once for the whole rebuild.
    if (ownedModels) ownedModels->onChanged.Invoke();
}

void VehicleDesigner::TestDrive() {
    // A negative type means there is no delivered design to drive.
    if (doingProgress || lastDesignType < 0) return;
    onTestDrive.Invoke(lastDesignType, lastDesignNumber);
}

void VehicleDesigner::UpdateFirmButtons() {
    for (size_t i = 0; i < engFirms.size(); ++i) {
        const bool on = FirmAvailable(static_cast<int>(i));
        // A saved game may know more firms than the screen has rows: those have none to show.
        if (i < firmButtons.size()) firmButtons[i]->interactable = on;
        if (!on) {
            if (i < firmPricesText.size()) firmPricesText[i]->color = kGreyText;
            if (i < formNamesText.size()) formNamesText[i]->color = kGreyText;
        }
    }
}

// Every check and the showroom copy come before the first push, so a false return leaves the
// catalogue as it was. The five lists then grow together, which keeps entry i the same model in
// each.
bool VehicleDesigner::AddOwnedModel(int type, int carNum, int cost) {
    if (!ownedModels) ownedModels = std::make_shared<OwnedModels>();
    if (type < 0 || carNum < 0 || carNum >= ModelsOf(type)) {
        Log::Print("No model {} of vehicle type {} to add to the catalogue", carNum, type);
        return false;
    }
    // Indexing is in range here: an unknown type has 0 models and was turned away by the check
    // above.
    const VehiclePrefabs& p = vehPrefabs[static_cast<size_t>(type)];
    const size_t n = static_cast<size_t>(carNum);
    // Checked before the showroom copy is made, so a missing lot template leaves no stray object
    // in the scene.
    if (!scene()->HasTemplate(p.lotPrefabs[n])) {
        Log::Print("No lot vehicle template \"{}\" for model {} of vehicle type {}", p.lotPrefabs[n], carNum,
                   type);
        return false;
    }
    GameObject* show = scene()->Instantiate(p.prefabs[n], carSpawnPt->position(), carSpawnPt->rotation());
    if (!show) return false;  // the engine logged the missing template
    show->transform()->SetParent(spawnParent, true);
    show->SetActive(false);  // the catalogue shows one model at a time
    OwnedModels& m = *ownedModels;
    m.vehiclePrefabs.push_back(show);
    m.vehiclePrefabs_Lot.push_back(p.lotPrefabs[n]);
    m.vehicleStatsType.push_back(type);
    m.vehicleModelNumber.push_back(carNum);
    m.vehicleCosts.push_back(cost);
    return true;
}

void VehicleDesigner::SpawnShowroomVehicle(const EngineeringFirms& firm, int carNum) {
    typeSelected = firm.carType;
    // The result is not used: a model that cannot be made is logged and left out, and the rest of
    // the rebuild goes on.
    AddOwnedModel(firm.carType, carNum, kRestoredCost);
}

void VehicleDesigner::GetVehiclesForLevels() {
    // Rebuilt from the firms, so a second load never lists a model twice.
    if (!ownedModels) ownedModels = std::make_shared<OwnedModels>();
    OwnedModels& m = *ownedModels;
    // The old showroom objects are destroyed before the lists are cleared, because the pointers to
    // them are lost after that.
    for (GameObject* go : m.vehiclePrefabs)
        if (go) scene()->Destroy(go);
    m.vehiclePrefabs.clear();
    m.vehiclePrefabs_Lot.clear();
    m.vehicleStatsType.clear();
    m.vehicleModelNumber.clear();
    m.vehicleCosts.clear();
    for (const EngineeringFirms& f : engFirms) {
        const int have = ModelsOf(f.carType);
        if (f.curCar > have)
            Log::Print("Firm for vehicle type {} has delivered {} designs but the type has {} models",
                       f.carType, f.curCar, have);
        // A count of 5 with three models restores 0, 1 and 2; curCar itself is not lowered. A
        // negative count restores nothing.
        for (int carNum = 0; carNum < std::min<int>(f.curCar, have); ++carNum)
            SpawnShowroomVehicle(f, carNum);
    }
    WriteFirmTexts();
    UpdateFirmButtons();
    m.onChanged.Invoke();
}

void VehicleDesigner::UpdateLotPics() {
    if (!ownedModels) return;
    // Stops at the shorter of the two lists; a cell whose model or ShowroomVehicle is missing
    // keeps its picture.
    for (size_t i = 0; i < catalogueCells.size() && i < ownedModels->vehiclePrefabs.size(); ++i) {
        GameObject* go = ownedModels->vehiclePrefabs[i];
        auto* sv = go ? go->GetComponent<ShowroomVehicle>() : nullptr;
        if (catalogueCells[i] && sv) catalogueCells[i]->sprite = sv->vehImg;
    }
}

void VehicleDesigner::OpenScreen() {
    OpenBusinessWindow(window, bottomMenuIndex);
    // While a design is under way the panels are left as they are, so the progress stays in view.
    if (!doingProgress) BackToFirms();
}

// False means the window stayed open because a design is running.
bool VehicleDesigner::CloseScreen() {
    if (doingProgress) return false;
    StopAddingPoints();
    CloseBusinessWindow(window);
    return true;
}

void VehicleDesigner::BackToFirms() {
    if (doingProgress) return;
    StopAddingPoints();
    ptsDesignCar->SetActive(false);
    finishDesignCar->SetActive(false);
    notEnoughPts->SetActive(false);
    firmListPanel->SetActive(true);
    UpdateFirmButtons();
}

void VehicleDesigner::RestoreFrom(const GameData& d, const std::vector<EngineeringFirms>& defaults) {
    std::vector<EngineeringFirms> firms = d.firms ? *d.firms : std::vector<EngineeringFirms>{};
    // Saved firms come first and defaults fill only the places after them: three saved and five
    // defaults give 0 to 2 from the save and 3 and 4 from the defaults. No saved list gives all
    // the defaults, and a longer saved list is kept whole.
    for (size_t i = firms.size(); i < defaults.size(); ++i) firms.push_back(defaults[i]);
    engFirms = std::move(firms);
}

void VehicleDesigner::StoreInto(GameData& d) const {
    d.firms = MakeList<EngineeringFirms>(engFirms);
}

}  // namespace game
