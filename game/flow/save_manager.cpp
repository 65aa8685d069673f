#include "game/flow/save_manager.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/io/storage.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/in_flight.h"
#include "game/core/play_state.h"
#include "game/core/player_experience.h"
#include "game/core/player_manager.h"
#include "game/customers/day_night_cycle.h"
#include "game/flow/save_json.h"
#include "game/growth/marketing_manager.h"
#include "game/lot/grid_tiles.h"
#include "game/lot/parking_lot.h"
#include "game/lot/placing_object.h"
#include "game/lot/prop_object.h"
#include "game/lot/tile_property.h"
#include "game/lot/tiles_manager.h"
#include "game/sales/day_history.h"
#include "game/sales/reports_manager.h"
#include "game/services/car_wash.h"
#include "game/services/mechanic_shop.h"
#include "game/staff/employee_manager.h"
#include "game/time/world_clock.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_database.h"
#include "game/vehicles/vehicle_designer.h"
#include "game/vehicles/vehicle_statistics.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <type_traits>

namespace game {
namespace {
engine::StaticReset gReset([] {
    SaveManager::saveMan = nullptr;
    SaveManager::empDat = EmployeeData{};
});

std::unique_ptr<engine::SetWriter>& WriterSlot() {
    static std::unique_ptr<engine::SetWriter> writer;
    return writer;
}

engine::SetWriter::Mode gWriterMode = engine::SetWriter::kBuildMode;

// Why a save failed, in the player's words.
std::string ReasonFor(int errnum) {
    switch (errnum) {
        case ENOSPC:
        case EDQUOT:
            return "the disk is full";
        case EACCES:
        case EPERM:
            return "the save folder may not be written to";
        case EROFS:
            return "the save folder is on a read-only disk";
        case EIO:
            return "the disk reported an error";
        case 0:
            return "the save files could not be written";
        default:
            return std::strerror(errnum);
    }
}

constexpr const char* kNewMascotName = "Brasterkin";
constexpr int kNewMascotNumber = 3;
constexpr int kNewCash = 40000;
constexpr int kNewMarketingCost = 100;
constexpr int kNewHiredSlots = 3;
constexpr int kAdValues = 4;

const char* PartName(const char* file) {
    const std::string_view f(file);
    if (f == SaveManager::kTileFile) return "lot";
    if (f == SaveManager::kEmployeeFile) return "staff";
    return "game";
}

// A level that starts at 1 and only grows, whose upgrade costs level x 100: a saved level below 1
// (every save before the level was kept, or a file without the member) would sell upgrades for
// nothing and read "Upgrade $0", so the scene's starting level stands in for it; one past `top`, the
// last level the largest cash can pay for, is capped there.
void KeepSavedLevel(const char* what, int32_t& saved, int start, int32_t top) {
    if (saved > top) {
        engine::Log::Print("Saved {} level {} is above the highest level the game reaches; using {}", what,
                           saved, top);
        SaveRequest::ValueReset(SaveFile::Game, fmt::format("the {} level", what));
        saved = top;
    }
    if (saved >= 1) return;
    engine::Log::Print("Saved {} level {} is below 1; using {}", what, saved, start);
    // 0 is what a file from before the level was kept reads: an older save, not a broken one.
    if (saved != 0) SaveRequest::ValueReset(SaveFile::Game, fmt::format("the {} level", what));
    saved = start;
}

SaveFile FileOf(const char* name) {
    const std::string_view f(name);
    if (f == SaveManager::kTileFile) return SaveFile::Tile;
    if (f == SaveManager::kEmployeeFile) return SaveFile::Staff;
    return SaveFile::Game;
}

const char* FileName(SaveFile f) {
    switch (f) {
        case SaveFile::Tile:
            return SaveManager::kTileFile;
        case SaveFile::Staff:
            return SaveManager::kEmployeeFile;
        default:
            return SaveManager::kGameFile;
    }
}

// A member of a save file in the player's words: "curCash" is "the cash"; members the player knows
// no word for keep their names.
std::string MemberWords(const std::string& path) {
    static const std::pair<const char*, const char*> kWords[] = {
        {"curDay", "the day"},
        {"curCash", "the cash"},
        {"curLevel", "the level"},
        {"xp", "the experience"},
        {"curXPFill", "the experience bar"},
        {"curXpNumFillAmt", "the experience bar"},
        {"mascotNumber", "the mascot"},
        {"mascotName", "the mascot's name"},
        {"curDayTime", "the time of day"},
        {"didTutorial", "the tutorial's end"},
        {"hired_Mech", "the hired mechanics"},
        {"hired_Sales", "the hired salespeople"},
        {"firms", "the engineering firms"},
        {"carsSoldForeverReport", "the sold cars"},
        {"parkingLotLvl", "the parking lot level"},
        {"parkingCost", "the parking lot price"},
        {"vehSales", "the sales total"},
        {"vehProfit", "the profit total"},
        {"serviceRev", "the service revenue"},
        {"wagesPaid", "the wages paid"},
        {"tileProps", "the tiles"},
        {"empSalesStats", "the salespeople"},
        {"empMechanicsStats", "the mechanics"},
    };
    const std::string head = path.substr(0, path.find_first_of(".["));
    for (const auto& [key, words] : kWords)
        if (head == key) return words;
    return "\"" + path + "\"";
}

bool ValidClockTime(const TimeStamp& t) {
    return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60;
}
}  // namespace

engine::SetWriter& SaveManager::Writer() {
    auto& w = WriterSlot();
    if (!w)
        w = std::make_unique<engine::SetWriter>(
            engine::FileSet({kGameFile, kTileFile, kEmployeeFile}, kJournalFile), gWriterMode);
    return *w;
}

void SaveManager::UseWriterMode(engine::SetWriter::Mode mode) {
    WriterSlot().reset();  // flushes the old one
    gWriterMode = mode;
    DayHistoryFile::UseWriterMode(mode);
}

void SaveManager::FlushSaves() {
    if (WriterSlot()) WriterSlot()->Flush();
    DayHistoryFile::Flush();
}

SaveManager::SaveHealth SaveManager::Health() {
    SaveHealth h;
    if (!WriterSlot()) return h;
    const auto st = WriterSlot()->status();
    h.saves = st.submitted;
    h.failed = st.failed;
    h.failing = st.failing;
    if (st.failed > 0) {
        h.reason = ReasonFor(st.lastFailure.errnum);
        h.detail = st.lastFailure.message;
    }
    return h;
}

std::string SaveManager::FailureNotice(const std::string& reason) {
    return fmt::format("Your game could not be saved: {}.\nThe game tries again at every save.", reason);
}

void SaveManager::Awake() {
    // The coordinator registers the save manager when it wakes; waking first does the same.
    if (saveMan != this) DoSaveManagerAwake();
}

void SaveManager::OnValueReset(SaveFile file, const std::string& what) {
    auto& r = resets_[static_cast<size_t>(file)];
    if (!r.any) {
        // Kept aside as it was, before any save of this scene writes over it.
        r.any = true;
        r.aside = engine::Storage::CopyAside(FileName(file)).value_or("");
        if (!r.aside.empty())
            engine::Log::Print("Save file {} loaded in part; kept as it was in {}", FileName(file), r.aside);
    }
    if (std::find(r.what.begin(), r.what.end(), what) == r.what.end()) r.what.push_back(what);
}

void SaveManager::Update() {
    CheckSaveHealth();
}

void SaveManager::CheckSaveHealth() {
    if (!WriterSlot()) return;
    const uint64_t gen = WriterSlot()->generation();
    if (gen == seenGeneration_) return;
    seenGeneration_ = gen;
    const SaveHealth h = Health();
    if (h.failing && !showingFailure_) {
        engine::Log::Print("Saving failed: {}", h.detail);
        if (failureText) failureText->text = FailureNotice(h.reason);
        if (failureObj) failureObj->SetActive(true);
        showingFailure_ = true;
    } else if (h.failing && failureText) {
        failureText->text = FailureNotice(h.reason);  // the reason may have changed
    } else if (!h.failing && showingFailure_) {
        engine::Log::Print("Saving works again");
        if (failureObj) failureObj->SetActive(false);
        showingFailure_ = false;
    }
}

void SaveManager::OnDestroy() {
    // A scene change waits for the files: the next scene reads them.
    FlushSaves();
    if (saveMan == this) saveMan = nullptr;
    if (saver == this) saver = nullptr;
}

void SaveManager::DoSaveManagerAwake() {
    saveMan = this;
    saver = this;
    TilesManager::tileMan = tilesMan;
    tileDat = TileData{};
}

template <typename Record>
SaveManager::FileState SaveManager::ReadFile(const char* name, Record& into) {
    if (!engine::Storage::Exists(name)) return FileState::Missing;
    const auto text = engine::Storage::ReadAll(name);
    Record fresh{};
    savejson::ReadResult r;
    if (text) r = savejson::Read(*text, fresh);
    if (!text || !r.ok) {
        const std::string why = text ? r.error : "it could not be opened";
        const auto aside = engine::Storage::MoveAside(name);
        if (aside) {
            engine::Log::Print("Save file {} is unreadable ({}); moved aside to {}; the {} starts new", name,
                               why, *aside, PartName(name));
            loadNotices.push_back(
                fmt::format("Your saved {} could not be read, so it starts new. The old file was kept as {}.",
                            PartName(name), *aside));
        } else {
            // It could not be moved: never write over it this session.
            engine::Log::Print(
                "Save file {} is unreadable ({}) and could not be moved aside; it will not be written", name,
                why);
            loadNotices.push_back(
                fmt::format("Your saved {} could not be read, so it starts new. The old file could not be "
                            "set aside and will not "
                            "be replaced.",
                            PartName(name)));
            const std::string_view n(name);
            if (n == kGameFile) blockGame_ = true;
            if (n == kTileFile) blockTile_ = true;
            if (n == kEmployeeFile) blockStaff_ = true;
        }
        return FileState::SetAside;
    }
    for (const auto& w : r.warnings) {
        engine::Log::Print("Save file {}: {} (kept the default)", name, w);
        // "firms[1].price: expected a whole number": the member is what the player hears of.
        const std::string member = w.substr(0, w.find(':'));
        OnValueReset(FileOf(name), MemberWords(member));
        // The member starts as a new game starts it, as if its file could not be read at all.
        // (An entry of a list that was wrong keeps the fresh entry the reader made for it.)
        if constexpr (std::is_same_v<Record, GameData>)
            if (member.find_first_of(".[") == std::string::npos) NewGameValue(fresh, member);
    }
    into = std::move(fresh);
    return FileState::Loaded;
}

void SaveManager::Load() {
    lastLoadSteps.clear();
    loaded_ = true;
    for (auto& r : resets_) r = Resets{};
    // A save a crash interrupted is finished or undone before anything is read: the three files
    // are then one set.
    const engine::FileSet::Recovery rec = Writer().Recover(engine::Storage::DataDir());
    lastRecoveryNote = rec.note;
    if (rec.outcome != engine::FileSet::Outcome::Clean) engine::Log::Print("Saves: {}", rec.note);
    if (onRecovered) onRecovered(rec.outcome);
    if (rec.outcome == engine::FileSet::Outcome::Stuck)
        loadNotices.push_back(
            "Your last save could not be finished, so some of it may be older. The game "
            "finishes it at the next save or start.");
    // The managers publish themselves when they wake; the builder wakes them all before this runs.
    Step("LoadJSONData");
    LoadJSONData();

    savedGame_ = ReadFile(kGameFile, saveDat) == FileState::Loaded;
    if (savedGame_) {
        Step("ApplyGameRecord");
        ApplyGameRecord();
    } else {
        Step("NewGameRecord");
        NewGameRecord();
    }

    // The record's bought vendors go to the purchasing manager, a new game's null as well as a saved
    // list: both then share one list, so a vendor recorded later joins the file's flags. Nothing here
    // saves.
    if (FoodManager* food = FoodManager::foodMan) {
        Step("LoadVendorsBought");
        food->vendorsPurchased = saveDat.boughtVendors;
        food->LoadVendorsBought();
        food->LoadFoodsBought();
    }

    Step("LoadEmployeeData");
    LoadEmployeeData();

    // The managers start in this order.
    Step("StartParkingLot");
    parkingLot->StartParkingLot();
    EmployeeManager* staff = EmployeeManager::Instance;
    if (staff) {
        Step("LoadEmployeeManager");
        staff->LoadEmployeeManager();
    }
    if (mechShop) {
        Step("LoadMechanicShop");
        mechShop->LoadMechanicShop();
    }
    if (MarketingManager* mm = MarketingManager::marketMan) {
        Step("LoadMarketing");
        mm->LoadMarketing();
    }
    if (staff) {
        Step("LoadEmployees");
        staff->LoadEmployees();
    }
    if (carWash) {
        Step("UpdateCarWashScreen");
        carWash->UpdateCarWashScreen();
    }
    if (VehicleDesigner* vd = VehicleDesigner::vehDesigner) {
        Step("GetVehiclesForLevels");
        vd->GetVehiclesForLevels();
    }
    Step("RestoreExperience");
    playerExp->Restore(saveDat.curLevel, saveDat.xp, saveDat.curXPFill, saveDat.curXpNumFillAmt);
    Step("UpdateMoneyText");
    PlayerManager::UpdateMoneyText();
    Step("StartTime");
    dayCycle->StartTime();
    if (ReportsManager* rm = ReportsManager::reportMan) {
        Step("UpdateForeverReport");
        rm->UpdateForeverReport();
    }

    // A bought service's button is usable; a locked one keeps its own state (the Mechanic tab stays
    // usable, since it is where the player buys the shop).
    if (saveDat.unlockedCarWash && carWashButton) carWashButton->interactable = true;
    if (saveDat.unlockedMechanic) mechanicButton->interactable = true;

    Step("SetMascot");
    SetMascot();
    // A played game never runs the tutorial, and is saved as done with it; only a game with no
    // progress at all (a new game, or one quit before it got anywhere) does. The flag goes up the
    // moment the tutorial is switched on, so nothing of this frame starts the day's traffic.
    if (!didTut && ShowsProgress()) {
        Step("TutorialCountedDone");
        engine::Log::Print("The saved game has progress but no finished tutorial; it counts as done");
        didTut = true;
        Save();
    }
    if (!didTut && tutorialMan) {
        Step("StartTutorial");
        TutorialFlag::inTutorial = true;
        tutorialMan->SetEnabled(true);
    } else if (tutorialMan) {
        tutorialMan->ListHints();
    }

    // Values that were put back: which, and where the file as it was is kept.
    for (size_t f = 0; f < resets_.size(); ++f) {
        const Resets& r = resets_[f];
        if (!r.any) continue;
        std::string list;
        const size_t shown = std::min<size_t>(r.what.size(), 4);
        for (size_t i = 0; i < shown; ++i) list += (i ? ", " : "") + r.what[i];
        if (r.what.size() > shown) list += fmt::format(" and {} more", r.what.size() - shown);
        loadNotices.push_back(fmt::format(
            "Some of your saved {} could not be used and starts again: {}.{}",
            PartName(FileName(static_cast<SaveFile>(f))), list,
            r.aside.empty() ? std::string() : fmt::format(" The file as it was is kept as {}.", r.aside)));
    }
    // Every display shows the loaded values, whatever order the objects woke in.
    if (!loadNotices.empty()) {
        std::string all;
        for (const auto& n : loadNotices) all += (all.empty() ? "" : "\n") + n;
        noticeText->text = all;
        noticeObj->SetActive(true);
    }
    Step("RefreshDisplays");
    playerMan->CheckLocks();
    playerExp->UpdateXPInfo();
    PlayerManager::UpdateMoneyText();
    if (onLoaded) onLoaded();
}

void SaveManager::ApplyGameRecord() {
    FestivalManager::currentFestivalDay = saveDat.curDay;
    PlayerManager::mCurrentCash = saveDat.curCash;
    if (saveDat.curLevel < 1) {
        engine::Log::Print("Saved level {} is below 1; starting at level 1", saveDat.curLevel);
        OnValueReset(SaveFile::Game, "the level");
        saveDat.curLevel = 1;
    } else if (saveDat.curLevel > PlayerExperience::MaxLevel()) {
        OnValueReset(SaveFile::Game, "the level");
        engine::Log::Print("Saved level {} is above the highest level the game reaches; using {}",
                           saveDat.curLevel, PlayerExperience::MaxLevel());
        saveDat.curLevel = PlayerExperience::MaxLevel();
    }
    masName = saveDat.mascotName;
    masNum = saveDat.mascotNumber;
    if (ValidClockTime(saveDat.curDayTime)) {
        dayCycle->gameStart = saveDat.curDayTime;
    } else {
        OnValueReset(SaveFile::Game, "the time of day");
        engine::Log::Print("Saved time {}:{}:{} is not a time of day; the day starts at 7:30",
                           saveDat.curDayTime.hour, saveDat.curDayTime.minute, saveDat.curDayTime.second);
        dayCycle->gameStart = DayNightCycle::kNextDayStart;
    }
    didTut = saveDat.didTutorial;
    if (!saveDat.carsSoldForeverReport) saveDat.carsSoldForeverReport = MakeList<CarSoldData>();
    const int level = parkingLot->ClampLevel(saveDat.parkingLotLvl);
    if (level != saveDat.parkingLotLvl) {
        OnValueReset(SaveFile::Game, "the parking lot level");
        engine::Log::Print("Saved parking lot level {} is outside 1..{}; using {}", saveDat.parkingLotLvl,
                           parkingLot->MaxLevel(), level);
    }
    parkingLot->curLotLevel = level;
    if (saveDat.parkingCost > 0) {
        parkingLot->curCost = saveDat.parkingCost;
    } else {
        if (saveDat.parkingCost != 0) OnValueReset(SaveFile::Game, "the parking lot price");  // 0: absent
        engine::Log::Print("Saved parking lot price {} is not above 0; using {}", saveDat.parkingCost,
                           ParkingLot::kFirstCost);
        parkingLot->curCost = ParkingLot::kFirstCost;
    }
    if (VehicleDesigner* vd = VehicleDesigner::vehDesigner) vd->RestoreFrom(saveDat, defaultEngFirms);
    if (MarketingManager* mm = MarketingManager::marketMan) mm->RestoreFrom(saveDat);
    if (ReportsManager* rm = ReportsManager::reportMan) {
        rm->RestoreFrom(saveDat);
        rm->LoadForeverReportStart();
        // The chart's days are kept in a file of their own beside the saves.
        rm->dayHistory = DayHistoryFile::Load();
        rm->RefreshChart();
    }
    if (mechShop) {
        KeepSavedLevel("shop", saveDat.shopLvl, mechShop->curShopLevel, MechanicShop::kTopLevel);
        KeepSavedLevel("training", saveDat.trainingLvl, mechShop->curTrainingLevel, MechanicShop::kTopLevel);
        mechShop->curShopLevel = saveDat.shopLvl;
        mechShop->curTrainingLevel = saveDat.trainingLvl;
    }
}

void SaveManager::NewGameValue(GameData& d, const std::string& member) const {
    if (member == "curCash") d.curCash = kNewCash;
    if (member == "curDay") d.curDay = 1;
    if (member == "curLevel") d.curLevel = 1;
    if (member == "coupeCost") d.coupeCost = kNewMarketingCost;
    if (member == "sportsCost") d.sportsCost = kNewMarketingCost;
    if (member == "trucksCost") d.trucksCost = kNewMarketingCost;
    if (member == "hired_Mech") d.hired_Mech = MakeList<bool>(std::vector<bool>(kNewHiredSlots, false));
    if (member == "hired_Sales") d.hired_Sales = MakeList<bool>(std::vector<bool>(kNewHiredSlots, false));
    if (member == "adValues") d.adValues = MakeList<int32_t>(std::vector<int32_t>(kAdValues, 0));
    if (member == "firms") d.firms = MakeList<EngineeringFirms>(defaultEngFirms);
    if (member == "curDayTime") d.curDayTime = TimeStamp{7, 0, 0};
}

void SaveManager::NewGameRecord() {
    saveDat.curCash = kNewCash;
    saveDat.curDay = 1;
    saveDat.curLevel = 1;
    saveDat.xp = 0.0f;
    saveDat.coupePerMin = saveDat.sportsPerMin = saveDat.trucksPerMin = 0;
    saveDat.coupeCost = saveDat.sportsCost = saveDat.trucksCost = kNewMarketingCost;
    saveDat.hired_Mech = MakeList<bool>(std::vector<bool>(kNewHiredSlots, false));
    saveDat.hired_Sales = MakeList<bool>(std::vector<bool>(kNewHiredSlots, false));
    saveDat.adValues = MakeList<int32_t>(std::vector<int32_t>(kAdValues, 0));
    saveDat.firms = MakeList<EngineeringFirms>(defaultEngFirms);
    saveDat.didTutorial = false;
    dayCycle->gameStart = TimeStamp{7, 0, 0};
    masName = kNewMascotName;
    masNum = kNewMascotNumber;
    saveDat.carsSoldForeverReport = MakeList<CarSoldData>();
    if (ReportsManager* rm = ReportsManager::reportMan) rm->carsSoldForever = saveDat.carsSoldForeverReport;
    PlayerManager::mCurrentCash = kNewCash;
    FestivalManager::currentFestivalDay = 1;
    didTut = false;
    // A new game always opens at least one parking tile.
    parkingLot->curLotLevel = parkingLot->ClampLevel(parkingLot->curLotLevel);
    parkingLot->curCost = ParkingLot::kFirstCost;
}

void SaveManager::LoadJSONData() {
    tileDat = TileData{};
    const FileState state = ReadFile(kTileFile, tileDat);
    if (tilePropScripts.size() > TileData::kTileCount)
        engine::Log::Print("The lot has {} tiles; only the first {} are saved", tilePropScripts.size(),
                           TileData::kTileCount);
    for (size_t i = 0; i < tilePropScripts.size(); ++i) {
        TileProperty* tile = tilePropScripts[i];
        if (!tile) continue;
        if (i >= TileData::kTileCount) {
            tile->properties = std::make_shared<myProp>();
            continue;
        }
        if (state != FileState::Loaded) {
            tileDat.tileProps[i] = std::make_shared<myProp>();
            tile->properties = tileDat.tileProps[i];
            continue;
        }
        if (!tileDat.tileProps[i]) tileDat.tileProps[i] = std::make_shared<myProp>();  // a short list: pad
        tile->properties = tileDat.tileProps[i];
        tile->ReloadValues();
        if (tile->tileUsed) RestoreTile(i);
    }
    TilesManager::DisableAllTiles();
    vehDatabase->CheckCars();
}

void SaveManager::RestoreTile(size_t i) {
    TileProperty* tile = tilePropScripts[i];
    engine::Scene* s = scene();
    const myProp& rec = *tile->properties;
    const glm::quat rot = engine::EulerToQuat(rec.currentObjectOrientation);
    auto skip = [&](const std::string& why) {
        engine::Log::Print("Tile {}: {}; the tile is left free", i, why);
        OnValueReset(SaveFile::Tile, fmt::format("what stood on tile {}", i + 1));
        tile->tileUsed = false;
        tile->objectOn = -1;
        tile->properties->tileObjectUsed = false;
    };
    if (tile->isParkingSpot) {
        const int idx = rec.currentObjectOn;
        if (idx < 0 || idx >= static_cast<int>(vehPrefabs.size()) ||
            !s->HasTemplate(vehPrefabs[static_cast<size_t>(idx)])) {
            skip(fmt::format("no vehicle template {}", idx));
            return;
        }
        engine::GameObject* car =
            s->Instantiate(vehPrefabs[static_cast<size_t>(idx)], rec.currentObjectPosition, rot);
        auto* pl = car ? car->GetComponent<PlacingObject>() : nullptr;
        auto* stats = car ? car->GetComponent<VehicleStatistics>() : nullptr;
        if (!pl || !stats) {
            skip(fmt::format("vehicle template {} is not a lot vehicle", idx));
            if (car) s->Destroy(car);
            return;
        }
        pl->UpdateGroundCheck();
        pl->tileScript = tile;
        stats->AddCarToLotDestination();
        pl->SetSelectorsEnabled(true);
        // The vehicle belongs to the tile that recorded it, whatever the check finds under it.
        TileProperty* under = pl->tileProps.empty() ? nullptr : pl->tileProps[0];
        if (under != tile)
            engine::Log::Print("Tile {}: the vehicle restored on it stands over {}; it keeps tile {}", i,
                               under ? fmt::format("tile {}", under->index) : std::string("no tile"), i);
        pl->tileScript = tile;
        pl->SetEnabled(false);
    } else {
        if (propPrefabs.empty() || !s->HasTemplate(propPrefabs[0])) {
            skip("no prop template");
            return;
        }
        engine::GameObject* prop = s->Instantiate(propPrefabs[0], rec.currentObjectPosition, rot);
        auto* po = prop ? prop->GetComponent<PropObject>() : nullptr;
        if (!po || rec.currentObjectOn < 0 ||
            rec.currentObjectOn >= static_cast<int>(po->propObjects.size())) {
            skip(fmt::format("no prop look {}", rec.currentObjectOn));
            if (prop) s->Destroy(prop);
            return;
        }
        po->SetPropType(rec.currentObjectOn);
        if (po->plScript) {
            po->plScript->SetSelectorsEnabled(false);
            po->plScript->tileScript = tile;
            po->plScript->SetEnabled(false);
        }
    }
}

void SaveManager::LoadEmployeeData() {
    const FileState state = ReadFile(kEmployeeFile, empDat);
    if (state == FileState::Loaded) {
        empsStats_Sales = empDat.empSalesStats;
        empsStats_Mechanics = empDat.empMechanicsStats;
    } else {
        auto sales = MakeList<empStatClass_Sales>();
        for (const auto& p : presetSales) sales->push_back({1.0f, p.a, p.b, p.c, p.salary});
        auto mechs = MakeList<empStatClass_Mechanics>();
        for (const auto& p : presetMechanics) mechs->push_back({1, p.a, p.b, p.c, p.salary});
        empsStats_Sales = sales;
        empsStats_Mechanics = mechs;
    }
    // A list shorter than the roster is padded with the roster's fresh entries.
    if (!empsStats_Sales) empsStats_Sales = MakeList<empStatClass_Sales>();
    if (!empsStats_Mechanics) empsStats_Mechanics = MakeList<empStatClass_Mechanics>();
    for (size_t i = empsStats_Sales->size(); i < presetSales.size(); ++i) {
        const auto& p = presetSales[i];
        empsStats_Sales->push_back({1.0f, p.a, p.b, p.c, p.salary});
    }
    for (size_t i = empsStats_Mechanics->size(); i < presetMechanics.size(); ++i) {
        const auto& p = presetMechanics[i];
        empsStats_Mechanics->push_back({1, p.a, p.b, p.c, p.salary});
    }
    CapStaffRecords();
    // The staff manager takes both lists (the very lists the staff record holds), with the hired
    // flags and, for a saved game, the showroom and performance levels of the game record.
    if (EmployeeManager* staff = EmployeeManager::Instance) {
        if (savedGame_) {
            KeepSavedLevel("showroom", saveDat.showroomLvl, staff->curShowroomLevel,
                           EmployeeManager::kTopUpgradeLevel);
            KeepSavedLevel("performance", saveDat.performanceLvl, staff->curPerformanceLevel,
                           EmployeeManager::kTopUpgradeLevel);
        }
        staff->TakeSaved(saveDat, empsStats_Sales, empsStats_Mechanics, savedGame_);
        empsStats_Sales = staff->empsStats_Sales;
        empsStats_Mechanics = staff->empsStats_Mechanics;
    }
}

// Staff levels the game cannot reach and salaries below nothing are brought back into the game, a
// log line each: a salesperson's level counts up by one a training in a float, which stops counting
// at 2^24; a mechanic's level starts at 1; a salary below 0 would pay the dealership to employ them.
void SaveManager::CapStaffRecords() {
    auto salaryOf = [](const auto& presets, size_t i) { return i < presets.size() ? presets[i].salary : 0; };
    for (size_t i = 0; i < empsStats_Sales->size(); ++i) {
        auto& s = (*empsStats_Sales)[i];
        if (!(s.level >= 1.0f) || s.level > EmployeeManager::kTopSalesLevel) {
            const float level = s.level >= 1.0f ? EmployeeManager::kTopSalesLevel : 1.0f;
            OnValueReset(SaveFile::Staff, fmt::format("the level of salesperson {}", i + 1));
            engine::Log::Print("Saved level {} of salesperson {} is outside 1..{}; using {}", s.level, i,
                               EmployeeManager::kTopSalesLevel, level);
            s.level = level;
        }
        if (s.salary < 0) {
            OnValueReset(SaveFile::Staff, fmt::format("the salary of salesperson {}", i + 1));
            engine::Log::Print("Saved salary {} of salesperson {} is below 0; using {}", s.salary, i,
                               salaryOf(presetSales, i));
            s.salary = salaryOf(presetSales, i);
        }
    }
    for (size_t i = 0; i < empsStats_Mechanics->size(); ++i) {
        auto& m = (*empsStats_Mechanics)[i];
        if (m.level < 1) {
            OnValueReset(SaveFile::Staff, fmt::format("the level of mechanic {}", i + 1));
            engine::Log::Print("Saved level {} of mechanic {} is below 1; using 1", m.level, i);
            m.level = 1;
        }
        if (m.salary < 0) {
            OnValueReset(SaveFile::Staff, fmt::format("the salary of mechanic {}", i + 1));
            engine::Log::Print("Saved salary {} of mechanic {} is below 0; using {}", m.salary, i,
                               salaryOf(presetMechanics, i));
            m.salary = salaryOf(presetMechanics, i);
        }
    }
}

void SaveManager::CopyLiveIntoRecords() {
    // In the order of the game record's members.
    saveDat.curDay = FestivalManager::currentFestivalDay;
    saveDat.curCash = PlayerManager::mCurrentCash;
    saveDat.curLevel = playerExp->curLevel;
    saveDat.xp = playerExp->curExp;
    saveDat.curXPFill = playerExp->curXPFillAmt;
    saveDat.curXpNumFillAmt = playerExp->curXPnumberFillAmt;
    // The staff manager gives the hired flags, the showroom and performance levels and both staff
    // lists; a lot without one writes back the lists the load made.
    EmployeeManager* staff = EmployeeManager::Instance;
    if (staff) {
        staff->StoreInto(saveDat, empDat);
        empsStats_Sales = staff->empsStats_Sales;
        empsStats_Mechanics = staff->empsStats_Mechanics;
    } else {
        empDat.empSalesStats = empsStats_Sales;
        empDat.empMechanicsStats = empsStats_Mechanics;
    }
    if (VehicleDesigner* vd = VehicleDesigner::vehDesigner) vd->StoreInto(saveDat);
    saveDat.mascotNumber = masNum;
    saveDat.mascotName = masName;
    saveDat.didTutorial = didTut;
    saveDat.curDayTime = WorldClock::CurrentTime();
    // The sold list and the three report totals.
    if (ReportsManager* rm = ReportsManager::reportMan) rm->StoreInto(saveDat);
    if (MarketingManager* mm = MarketingManager::marketMan) mm->StoreInto(saveDat);
    if (mechShop) {
        saveDat.shopLvl = mechShop->curShopLevel;
        saveDat.trainingLvl = mechShop->curTrainingLevel;
    }
    saveDat.parkingLotLvl = parkingLot->curLotLevel;
    saveDat.parkingCost = parkingLot->curCost;
    // The bought vendors stay as the file had them (null included) until one is recorded.
    if (FoodManager* food = FoodManager::foodMan; food && food->vendorsPurchased)
        saveDat.boughtVendors = food->vendorsPurchased;
}

bool SaveManager::Save() {
    if (!loaded_) {
        // A quit (or any request) before the lot was loaded would write empty records over the
        // saved game.
        engine::Log::Print("A save was asked for before the lot was loaded; nothing was written");
        return true;
    }
    const auto t0 = std::chrono::steady_clock::now();
    CopyLiveIntoRecords();
    // The main thread only makes the texts; the writer compares them with what it last wrote and
    // writes the changed ones as one set. A file that could not be set aside is never written.
    texts_.resize(3);
    for (auto& t : texts_) t.clear();
    if (!blockGame_) savejson::WriteTo(texts_[0], saveDat, &textCache_);
    if (!blockTile_) savejson::WriteTo(texts_[1], tileDat, &textCache_);
    if (!blockStaff_) savejson::WriteTo(texts_[2], empDat, &textCache_);
    if (onTextsMade) onTextsMade(texts_);
    engine::SetWriter& w = Writer();
    w.Submit(engine::Storage::DataDir(), texts_);
    lastSaveMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (w.mode() == engine::SetWriter::Mode::Inline) CheckSaveHealth();
    return !w.status().failing;
}

void SaveManager::SetMascot() {
    for (auto* m : mascots) m->SetActive(false);
    for (auto* t : txp)
        if (t) t->text = masName;
    // Each mascot figure is a body of its own, so showing the chosen one hands it its rig too.
    if (masNum >= 0 && masNum < static_cast<int>(mascots.size()))
        mascots[static_cast<size_t>(masNum)]->SetActive(true);
    else if (!mascots.empty())
        engine::Log::Print("No mascot figure {}", masNum);
}

void SaveManager::SetMascotChoice(int num, const std::string& name) {
    masNum = num;
    masName = name;
}

void SaveManager::SetTutorialDone() {
    didTut = true;
}

bool SaveManager::ShowsProgress() const {
    if (FestivalManager::currentFestivalDay > 1 || PlayerManager::mCurrentCash != kNewCash) return true;
    for (const TileProperty* t : tilePropScripts)
        if (t && t->tileUsed) return true;
    for (const auto& rec : tileDat.tileProps)
        if (rec && rec->tileObjectUsed) return true;
    if (ReportsManager* rm = ReportsManager::reportMan)
        if (rm->carsSoldForever && !rm->carsSoldForever->empty()) return true;
    if (saveDat.carsSoldForeverReport && !saveDat.carsSoldForeverReport->empty()) return true;
    if (EmployeeManager* em = EmployeeManager::Instance)
        if (em->HiredCount(EmployeeManager::kSales) > 0 || em->HiredCount(EmployeeManager::kMechanic) > 0)
            return true;
    for (const auto* flags : {saveDat.hired_Sales.get(), saveDat.hired_Mech.get()})
        if (flags)
            for (bool hired : *flags)
                if (hired) return true;
    if (VehicleDesigner* vd = VehicleDesigner::vehDesigner)
        for (const auto& f : vd->engFirms)
            if (f.curCar > 0) return true;
    return false;
}

void SaveManager::ShowMechanicUnlock() {
    unlockMechScreen->SetActive(true);
}

void SaveManager::ShowCarwashUnlock() {
    unlockCarwashScreen->SetActive(true);
}

void SaveManager::UnlockMechanic() {
    if (PlayerManager::mCurrentCash < kUnlockPrice) return;
    PlayerManager::UpdateMoneyAmount(-kUnlockPrice);
    saveDat.unlockedMechanic = true;
    unlockMechScreen->SetActive(false);
    mechanicButton->interactable = true;
    if (EmployeeManager::Instance && EmployeeManager::Instance->mechLockObj)
        EmployeeManager::Instance->mechLockObj->SetActive(false);
}

void SaveManager::UnlockCarWash() {
    if (PlayerManager::mCurrentCash < kUnlockPrice) return;
    PlayerManager::UpdateMoneyAmount(-kUnlockPrice);
    saveDat.unlockedCarWash = true;
    unlockCarwashScreen->SetActive(false);
    if (carWashButton) carWashButton->interactable = true;
    if (carWash && carWash->washLock) carWash->washLock->SetActive(false);
}

void SaveManager::CheckWiring() const {
    FC_ASSERT(tilesMan, "SaveManager.tilesMan is wired");
    FC_ASSERT(vehDatabase, "SaveManager.vehDatabase is wired");
    FC_ASSERT(playerMan, "SaveManager.playerMan is wired");
    FC_ASSERT(playerExp, "SaveManager.playerExp is wired");
    FC_ASSERT(dayCycle, "SaveManager.dayCycle is wired");
    FC_ASSERT(parkingLot, "SaveManager.parkingLot is wired");
    FC_ASSERT(noticeObj && noticeText, "SaveManager.noticeObj and noticeText are wired");
    FC_ASSERT(failureObj && failureText, "SaveManager.failureObj and failureText are wired");
    FC_ASSERT(mechanicButton && unlockMechScreen,
              "SaveManager.mechanicButton and unlockMechScreen are wired");
    FC_ASSERT(unlockCarwashScreen, "SaveManager.unlockCarwashScreen is wired");
    FC_ASSERT(std::none_of(mascots.begin(), mascots.end(), [](auto* m) { return !m; }),
              "SaveManager.mascots are wired, none missing");
}

void SaveManager::ResetTheJson() {
    if (saveMan) saveMan->ResetJson();
}

void SaveManager::ResetJson() {
    Discard();
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
}

void SaveManager::Discard() {
    // Nothing that waits for the writer may bring them back; the reports' day history goes with them.
    Writer().RemoveAll(engine::Storage::DataDir());
    DayHistoryFile::Discard();
}

void SaveManager::OnApplicationQuit() {
    // What a save does not hold is settled first: a purchase not yet placed is refunded, a car away
    // in the car wash is put back on a tile's record.
    InFlight::SettleAll();
    if (!TutorialRunning())
        Save();
    else
        Discard();  // quitting during the tutorial leaves nothing behind: the next start is a new game
    FlushSaves();   // the process may end right after this
    CheckSaveHealth();
}

}  // namespace game
