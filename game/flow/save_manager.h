#pragma once
// Owns the three save records, writes them as three JSON files in the data folder, reads them back
// when the lot starts, rebuilds the lot from the tile record and hands every manager its values.
#include "engine/core/component.h"
#include "engine/io/set_writer.h"
#include "game/core/save_records.h"
#include "game/core/save_request.h"
#include "game/flow/save_json.h"
#include "game/guidance/tutorial_manager.h"
#include "game/time/time_stamp.h"

#include <array>
#include <functional>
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
    // The three files change as one set; this small file beside them is the set's journal while a
    // save of two or more of them is under way (engine/io/file_set.h). An older game's folder has
    // none and loads as it is.
    static constexpr const char* kJournalFile = "QuorbaneGame_SaveJournal.txt";

    // The one writer of the three files, for the whole process (it outlives the scenes, so a scene
    // change waits for it). Its mode is the build's (a thread) unless UseWriterMode chose another.
    static engine::SetWriter& Writer();
    // Flushes the writer and starts a new one in `mode` (tests: inline saves are on disk at once).
    static void UseWriterMode(engine::SetWriter::Mode mode);
    // Waits until every save handed to the writer is on disk or has failed.
    static void FlushSaves();

    // How saving goes, as the writer last said (saves are hand-overs of the three texts).
    struct SaveHealth {
        uint64_t saves = 0;    // handed to the writer in this process
        uint64_t failed = 0;   // whose files did not reach the disk
        bool failing = false;  // the newest save failed
        std::string reason;    // why, in the player's words ("the disk is full")
        std::string detail;    // the system's words, with the file, for the log
    };
    static SaveHealth Health();
    // "Your game could not be saved: <reason>."
    static std::string FailureNotice(const std::string& reason);

    // Called with the three texts each save makes, before they go to the writer (the kill test's
    // audit records them; an empty text is a file this save leaves alone).
    static inline std::function<void(const std::vector<std::string>& texts)> onTextsMade;
    // Called in each load once a save a crash interrupted was finished or undone, before the files
    // are read; and at the end of the load, once the lot stands as the files said.
    static inline std::function<void(engine::FileSet::Outcome)> onRecovered;
    static inline std::function<void()> onLoaded;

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
    // The notice that a save failed: shown while saving fails, gone once a save goes through. It
    // takes no taps, so play goes on under it.
    engine::GameObject* failureObj = nullptr;
    engine::Text* failureText = nullptr;
    // What the start did with a save a crash had interrupted (empty: nothing to do).
    std::string lastRecoveryNote;
    // The steps the last load ran, in order (for the inspector and the tests).
    std::vector<std::string> lastLoadSteps;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    // Shows or hides the failure notice after what the writer last said (each frame does).
    void CheckSaveHealth();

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
    void OnValueReset(SaveFile file, const std::string& what) override;
    void ShowCarwashUnlock() override;
    void UnlockMechanic();
    void UnlockCarWash();
    static void ResetTheJson();
    void ResetJson();

    // The whole load on this instance (LoadGameData calls it).
    void Load() override;
    // Copies the live values into the records, makes the three texts and hands them to the writer.
    // False when a save is known to have failed: inline, this one; on the writer thread, the newest
    // one the writer has finished.
    bool Save() override;
    // Time the main thread spent in the last Save (for the inspector and the save benchmark).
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
    // Puts one member of a loaded game record back to its new-game value.
    void NewGameValue(GameData& d, const std::string& member) const;
    void RestoreTile(size_t i);
    void Step(std::string_view name) { lastLoadSteps.emplace_back(name); }

    std::vector<std::string> texts_;   // the three texts, reused for every save
    savejson::TextCache textCache_;    // what of them did not change since the last save
    uint64_t seenGeneration_ = ~0ull;  // the writer's status generation last looked at
    bool showingFailure_ = false;
    // A file that could not be set aside is never written over this session.
    bool blockGame_ = false, blockTile_ = false, blockStaff_ = false;
    bool savedGame_ = false;  // the last load found a readable game file
    bool loaded_ = false;
    // What this load put back, per file: the values, and the copy of the file as it was.
    struct Resets {
        bool any = false;
        std::string aside;
        std::vector<std::string> what;
    };
    std::array<Resets, 3>
        resets_{};  // this scene's load has run: before it, the records hold nothing to save
};

}  // namespace game
