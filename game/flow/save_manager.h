#pragma once
// Owns the three save records, writes them as three JSON files in the data folder, reads them back
// when the lot starts, rebuilds the lot from the tile record and hands every manager its values.
#include "engine/core/component.h"
#include "game/core/save_records.h"
#include "game/core/save_request.h"
#include "game/guidance/tutorial_manager.h"
#include "game/time/time_stamp.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class CarWash;
class DayNightCycle;
class FestivalManager;
class GridTiles;
class MechanicShop;
class ParkingLot;
class PlayerExperience;
class PlayerManager;
class TileProperty;
class TilesManager;
class VehicleDatabase;

class SaveManager : public engine::Component, public SaveRequest, public TutorialSaves {
  public:
    using GameData = game::GameData;
    using TileData = game::TileData;
    using EmployeeData = game::EmployeeData;

    static constexpr const char* kGameFile = "QuorbaneGame_GameSave.json";
    static constexpr const char* kTileFile = "QuorbaneGame_TileSave.json";
    static constexpr const char* kEmployeeFile = "QuorbaneGame_EmployeeSave.json";

    static inline SaveManager* saveMan = nullptr;
    // saveDat, the game record, is SaveRequest::saveDat.
    static inline EmployeeData empDat{};

    // Managers (set by the scene builder).
    TilesManager* tilesMan = nullptr;
    VehicleDatabase* vehDatabase = nullptr;
    FestivalManager* festMan = nullptr;
    PlayerManager* playerMan = nullptr;
    GridTiles* gridTiles = nullptr;
    PlayerExperience* playerExp = nullptr;
    DayNightCycle* dayCycle = nullptr;
    ParkingLot* parkingLot = nullptr;
    MechanicShop* mechShop = nullptr;
    CarWash* carWash = nullptr;
    // Switched on by the load for a game whose tutorial is not done (it stays off otherwise).
    TutorialManager* tutorialMan = nullptr;
    // The staff, marketing, reports and designer managers are reached through their published
    // instances (EmployeeManager::Instance, MarketingManager::marketMan, ...).

    std::vector<TileProperty*> tilePropScripts;
    TileData tileDat{};
    std::vector<std::string> vehPrefabs;   // lot vehicle templates, by "currentObjectOn"
    std::vector<std::string> propPrefabs;  // prop templates; only the first is used
    std::vector<EngineeringFirms> defaultEngFirms;
    bool didTut = false;
    int masNum = 0;
    std::string masName;
    std::vector<engine::GameObject*> mascots;
    std::vector<engine::Text*> txp;
    engine::Button* mechanicButton = nullptr;
    engine::Button* carWashButton = nullptr;
    engine::GameObject* unlockMechScreen = nullptr;
    engine::GameObject* unlockCarwashScreen = nullptr;

    // The staff lists of a new game are built from this roster (the staff subsystem's scene data).
    std::vector<empStatClass_Sales> presetSales;
    std::vector<empStatClass_Mechanics> presetMechanics;
    // The staff lists as the load made them. The staff manager takes these very lists at the load;
    // the save refreshes them from it.
    SharedList<empStatClass_Sales> empsStats_Sales;
    SharedList<empStatClass_Mechanics> empsStats_Mechanics;

    static constexpr int kUnlockPrice = 100000;

    // Notices for the player about save files that could not be read, shown once after the load
    // in the notice banner.
    std::vector<std::string> loadNotices;
    engine::GameObject* noticeObj = nullptr;
    engine::Text* noticeText = nullptr;
    // The steps the last load ran, in order (for the inspector and the tests).
    std::vector<std::string> lastLoadSteps;

    void Awake() override;
    void OnApplicationQuit() override;

    void DoSaveManagerAwake();
    // Asserts that the scene builder wired every reference the load and save use (once, at build).
    void CheckWiring() const;
    void LoadJSONData();
    void LoadEmployeeData();
    // Brings the staff records' levels and salaries into what the game reaches (called by the load).
    void CapStaffRecords();
    void SetMascot() override;
    void SetMascotChoice(int num, const std::string& name) override;
    void SetTutorialDone() override;
    // The loaded game shows progress: a used tile, a sale, a hire, an owned model, cash other than a
    // new game's, or a day past the first. Such a game has been played, whatever its file says about
    // the tutorial (every file written before the tutorial existed says it was not done).
    bool ShowsProgress() const;
    void ShowMechanicUnlock() override;
    void Discard() override;
    void ShowCarwashUnlock() override;
    void UnlockMechanic();
    void UnlockCarWash();
    static void ResetTheJson();
    void ResetJson();

    // The whole load on this instance (LoadGameData calls it).
    void Load() override;
    // Copies the live values into the records and writes the three files; false when a write failed.
    bool Save() override;
    // Time spent in the last Save (for the inspector).
    double lastSaveMilliseconds = 0.0;
    // The last load read a saved game file (a new game when there was none or it was set aside).
    bool ContinuedSavedGame() const { return savedGame_; }

  private:
    // Reads one file into a record. A missing file is a new game for that part; a file that cannot
    // be read is moved aside, reported once, and that part starts new.
    enum class FileState { Missing, Loaded, SetAside };
    template <typename Record>
    FileState ReadFile(const char* name, Record& into);
    void CopyLiveIntoRecords();
    void ApplyGameRecord();
    void NewGameRecord();
    void RestoreTile(size_t i);
    void Step(std::string_view name) { lastLoadSteps.emplace_back(name); }

    std::string buffer_;                           // reused for every write
    std::string lastGame_, lastTile_, lastStaff_;  // the texts last written this session
    // A file that could not be set aside is never written over this session.
    bool blockGame_ = false, blockTile_ = false, blockStaff_ = false;
    bool savedGame_ = false;  // the last load found a readable game file
};

}  // namespace game
