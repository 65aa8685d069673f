// A long autoplayed game with the lot's books checked after every frame:
//  - the three parallel lists of the lot registry stay parallel, and each car stands in them once;
//  - no car is claimed by two customers, and every claimed car on the lot has a live claimant;
//  - the cash equals the opening cash plus every credit less every payment, as a ledger kept here
//    hears them from the cash keeper, and every credit is a sale or a service the reports booked in
//    the same frame (the sales total and the service revenue rise by exactly what came in);
//  - the tile records agree with the cars standing on them.
// At random day ends the game is quit (as a player closing the app) and loaded again from its save,
// and the reloaded lot must match what was saved. A violation fails with the frame, the seed and what
// differed.
//
// The sanitizer build runs the 30-day soak; the normal build runs a shorter one. Frames are the
// headless days' 0.1 s of real time (tests/autoplay/coarse_step_test.cpp shows a day tells the same
// story at that step).
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/storage.h"
#include "game/autoplay/autoplayer.h"
#include "game/autoplay/day_runner.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/core/save_request.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/flow/save_manager.h"
#include "game/growth/marketing_manager.h"
#include "game/lot/grid_tiles.h"
#include "game/lot/parking_lot.h"
#include "game/lot/placing_object.h"
#include "game/lot/tile_property.h"
#include "game/lot/tiles_manager.h"
#include "game/sales/reports_manager.h"
#include "game/scenes/scenes.h"
#include "game/services/car_wash.h"
#include "game/services/mechanic_shop.h"
#include "game/staff/employee_manager.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_designer.h"
#include "game/vehicles/vehicle_statistics.h"
#include "tests/support/engine_reset.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace game::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDays = 30;
#else
constexpr int kDays = 8;
#endif
constexpr float kFrameSeconds = autoplay::RunSettings::kHeadlessFrame;
constexpr uint64_t kSeed = 20261222;
// A lot of four spaces and a customer a minute of each type: busy enough to sell every day, small
// enough that 30 days under the sanitizers take minutes.
constexpr autoplay::Autoplayer::Limits kLimits{4, 1};

// The cash keeper's changes, summed, and the reports' totals they must match.
struct Ledger {
    static inline long long opening = 0, credits = 0, payments = 0;
    // What the reports had booked when the ledger was opened, and the credits heard up to then.
    static inline long long salesBooked = 0, servicesBooked = 0, creditsBooked = 0;
    static void Open(int cash) {
        opening = cash;
        credits = payments = 0;
        const ReportsManager* rm = ReportsManager::reportMan;
        salesBooked = rm ? rm->vehSalesTotal : 0;
        servicesBooked = rm ? rm->serviceRevenue : 0;
        creditsBooked = 0;
    }
    static void Hear(long long amount, int) {
        if (amount >= 0)
            credits += amount;
        else
            payments += -amount;
    }
    static long long Expected() { return opening + credits - payments; }
};

// What a reload must bring back.
struct LotRecord {
    int64_t cash = 0;
    size_t soldForever = 0;
    int64_t soldTotal = 0;
    int64_t serviceRevenue = 0;
    bool shop = false, wash = false;
    int shopLevel = 0;
    // Tile, type, model, cost, asking price; the asking price of a washed car is -1: its raise lasts
    // until the next load (a tile record keeps the model, not the price), so any price matches it.
    std::vector<std::tuple<int, int, int, int, int>> cars;
    int salespeople = 0;
    int marketing[3] = {0, 0, 0};
    int lotLevel = 0;
    size_t catalogue = 0;
    std::vector<int> firmDesigns;

    static LotRecord Take() {
        LotRecord r;
        r.cash = PlayerManager::mCurrentCash;
        if (const auto* rm = ReportsManager::reportMan; rm && rm->carsSoldForever) {
            r.soldForever = rm->carsSoldForever->size();
            for (const auto& c : *rm->carsSoldForever) r.soldTotal += c.salePrice;
            r.serviceRevenue = rm->serviceRevenue;
        }
        r.shop = SaveRequest::saveDat.unlockedMechanic;
        r.wash = SaveRequest::saveDat.unlockedCarWash;
        r.shopLevel = MechanicShop::mechShop ? MechanicShop::mechShop->curShopLevel : 0;
        for (const VehicleStatistics* v : FestivalManager::mThisManager->vehStats) {
            const auto* pl = v->gameObject()->GetComponent<PlacingObject>();
            const auto* trip = v->gameObject()->GetComponent<VehicleDriveToWash>();
            r.cars.emplace_back(pl && pl->tileScript ? pl->tileScript->index : -1, v->drivingVehicleType,
                                v->drivingVehNumber, v->price,
                                trip && trip->timesWashed > 0 ? -1 : v->salePrice);
        }
        std::sort(r.cars.begin(), r.cars.end());
        r.salespeople = autoplay::Autoplayer::SalespeopleHired();
        for (int t = 0; t < 3; ++t) r.marketing[t] = autoplay::Autoplayer::MarketingRate(t);
        r.lotLevel = autoplay::Autoplayer::LotLevel();
        r.catalogue = autoplay::Autoplayer::Catalogue().size();
        for (const auto& f : VehicleDesigner::vehDesigner->engFirms) r.firmDesigns.push_back(f.curCar);
        return r;
    }
    std::string Differences(const LotRecord& o) const {
        std::string d;
        auto diff = [&](const char* what, auto a, auto b) {
            if (a != b) d += fmt::format(" {}: {} before, {} after;", what, a, b);
        };
        diff("cash", cash, o.cash);
        diff("cars sold", soldForever, o.soldForever);
        diff("takings", soldTotal, o.soldTotal);
        diff("service revenue", serviceRevenue, o.serviceRevenue);
        diff("mechanic shop", shop, o.shop);
        diff("car wash", wash, o.wash);
        diff("shop level", shopLevel, o.shopLevel);
        diff("cars on the lot", cars.size(), o.cars.size());
        if (cars.size() == o.cars.size())
            for (size_t i = 0; i < cars.size(); ++i) {
                auto a = cars[i], b = o.cars[i];
                if (std::get<4>(a) < 0) std::get<4>(b) = -1;  // a washed car's raise is not kept
                if (a != b) {
                    d += " the parked cars differ;";
                    break;
                }
            }
        diff("salespeople", salespeople, o.salespeople);
        for (int t = 0; t < 3; ++t) diff("marketing", marketing[t], o.marketing[t]);
        diff("lot level", lotLevel, o.lotLevel);
        diff("catalogue", catalogue, o.catalogue);
        if (firmDesigns != o.firmDesigns) d += " the firms' designs differ;";
        return d;
    }
};

// The checks run after every frame; the first few violations are kept.
class LotBooks {
  public:
    std::vector<std::string> violations;
    long checks = 0;

    void Check(int64_t frame) {
        ++checks;
        FestivalManager* fest = FestivalManager::mThisManager;
        if (!fest) return Violation(frame, "no coordinator in the scene");
        Registry(frame, *fest);
        Claims(frame, *fest);
        Cash(frame);
        Takings(frame);
        Tiles(frame, *fest);
    }

  private:
    void Violation(int64_t frame, const std::string& what) {
        if (violations.size() < 5)
            violations.push_back(fmt::format("frame {}, seed {}: {}", frame, kSeed, what));
    }

    void Registry(int64_t frame, const FestivalManager& fest) {
        const size_t n = fest.vehStats.size();
        if (fest.vehOnLot.size() != n || fest.randomDestinations.size() != n)
            return Violation(frame, fmt::format("registry lists of {}, {} and {} entries", n,
                                                fest.vehOnLot.size(), fest.randomDestinations.size()));
        std::set<const engine::GameObject*> seen;
        for (size_t i = 0; i < n; ++i) {
            const VehicleStatistics* v = fest.vehStats[i];
            if (!v || v->gameObject() != fest.vehOnLot[i])
                return Violation(frame, fmt::format("registry entry {}: the stats and the object differ", i));
            const engine::Transform* spot = v->carGoTo ? v->carGoTo : v->transform();
            if (fest.randomDestinations[i] != spot)
                return Violation(frame,
                                 fmt::format("registry entry {}: the walking point is not its car's", i));
            if (!seen.insert(fest.vehOnLot[i]).second)
                return Violation(frame,
                                 fmt::format("{} stands in the registry twice", fest.vehOnLot[i]->name));
        }
    }

    void Claims(int64_t frame, const FestivalManager& fest) {
        std::map<const VehicleStatistics*, int> claims;
        for (engine::GameObject* go : NPCManager::npcMan->curCustomers) {
            if (!go || go->destroyed()) continue;
            const auto* w = go->GetComponent<NPCWander>();
            if (!w || w->isSales || w->gone() || w->leftDealership) continue;
            if (const VehicleStatistics* v = w->curVehStats.Get()) ++claims[v];
        }
        for (const auto& [car, count] : claims)
            if (count > 1)
                Violation(frame,
                          fmt::format("{} is claimed by {} customers", car->gameObject()->name, count));
        for (const VehicleStatistics* v : fest.vehStats)
            if (v->personAtCar && !claims.count(v))
                Violation(frame, fmt::format("{} on the lot is claimed, but by no customer on the lot",
                                             v->gameObject()->name));
    }

    void Cash(int64_t frame) {
        if (PlayerManager::mCurrentCash != Ledger::Expected())
            Violation(frame,
                      fmt::format("cash {} but the ledger says {} (opening {}, credits {}, payments {})",
                                  PlayerManager::mCurrentCash, Ledger::Expected(), Ledger::opening,
                                  Ledger::credits, Ledger::payments));
    }

    // Every credit of the frame was booked as a sale or as service revenue in the same frame.
    void Takings(int64_t frame) {
        const ReportsManager* rm = ReportsManager::reportMan;
        if (!rm) return;
        const long long sales = rm->vehSalesTotal - Ledger::salesBooked;
        const long long services = rm->serviceRevenue - Ledger::servicesBooked;
        const long long credited = Ledger::credits - Ledger::creditsBooked;
        if (credited != sales + services)
            Violation(frame,
                      fmt::format("credits of {} but the reports booked {} of sales and {} of services",
                                  credited, sales, services));
        Ledger::salesBooked = rm->vehSalesTotal;
        Ledger::servicesBooked = rm->serviceRevenue;
        Ledger::creditsBooked = Ledger::credits;
    }

    void Tiles(int64_t frame, const FestivalManager& fest) {
        std::map<const TileProperty*, const VehicleStatistics*> carOn;
        for (const VehicleStatistics* v : fest.vehStats) {
            const auto* pl = v->gameObject()->GetComponent<PlacingObject>();
            const TileProperty* t = pl ? pl->tileScript : nullptr;
            if (!t)
                return Violation(frame,
                                 fmt::format("{} is on the lot without a tile", v->gameObject()->name));
            if (!carOn.emplace(t, v).second)
                return Violation(frame, fmt::format("two cars on tile {}", t->index));
            if (!t->tileUsed || !t->properties || !t->properties->tileObjectUsed)
                return Violation(frame, fmt::format("tile {} holds {} but its record says it is free",
                                                    t->index, v->gameObject()->name));
            const glm::vec3 at = v->transform()->position(), rec = t->properties->currentObjectPosition;
            if (std::abs(at.x - rec.x) > 0.5f || std::abs(at.z - rec.z) > 0.5f)
                return Violation(frame,
                                 fmt::format("tile {} records its car at ({:.1f}, {:.1f}), it stands at "
                                             "({:.1f}, {:.1f})",
                                             t->index, rec.x, rec.z, at.x, at.z));
        }
        for (const TileProperty* t : GridTiles::grScript->tilePropScripts) {
            if (!t || !t->isParkingSpot || !t->properties) continue;
            if (t->tileUsed != t->properties->tileObjectUsed)
                return Violation(frame, fmt::format("tile {}: used {} but its record says {}", t->index,
                                                    t->tileUsed, t->properties->tileObjectUsed));
            // A used parking tile holds a car of the lot (the car being moved is the one exception).
            const bool moving = TilesManager::tileMan && TilesManager::tileMan->objectToMove;
            if (t->tileUsed && !carOn.count(t) && !moving)
                return Violation(
                    frame, fmt::format("parking tile {} is used with no car of the lot on it", t->index));
        }
    }
};

class Soak : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / fmt::format("forecourt-soak-{}", ::getpid());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Storage::SetDataDir(dir_.string());
        engine::Log::SetQuiet(true);
        testsupport::ResetEngine();
        engine::Random::Seed(kSeed);
        RegisterGameScenes();
    }
    void TearDown() override {
        PlayerManager::cashWatcher = nullptr;
        engine::SceneManager::Shutdown(false);
        engine::Input::Reset();
        engine::Storage::SetDataDir("");
        engine::Log::SetQuiet(false);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(Soak, AutoplayedDaysKeepTheLotsBooksAndSurviveReloads) {
    autoplay::RunSettings settings;
    settings.autoplay = true;
    settings.frameSeconds = kFrameSeconds;
    settings.limits = kLimits;
    autoplay::DayRunner runner(settings);
    LotBooks books;
    std::string error;
    ASSERT_TRUE(runner.Start(error)) << error;
    Ledger::Open(PlayerManager::mCurrentCash);
    PlayerManager::cashWatcher = &Ledger::Hear;
    runner.afterFrame = [&] { books.Check(runner.frames()); };

    std::mt19937 reloadDice(static_cast<uint32_t>(kSeed));  // apart from the game's own draws
    int reloads = 0, sold = 0, repairs = 0, washes = 0;
    int64_t services = 0;
    for (int day = 1; day <= kDays; ++day) {
        autoplay::DayFigures d;
        ASSERT_TRUE(runner.RunDay(d, error)) << "seed " << kSeed << ": " << error;
        ASSERT_TRUE(books.violations.empty()) << "day " << day << ":\n"
                                              << fmt::format("{}", fmt::join(books.violations, "\n"));
        sold += d.carsSold;
        services += d.serviceRevenue;
        repairs += d.repairs;
        washes += d.washes;
        if (day == kDays || reloadDice() % 4 != 0) continue;

        // Quit as a player closing the app at the day's start, then load the save again. A car
        // bought and not yet parked is refunded at the quit. A car away in the car wash is let
        // finish its trip first (a wash raises its price, which the tile save does not keep).
        for (int i = 0; i < 20000 && FestivalManager::mThisManager->carWash->awayCar(); ++i) {
            if (i % 10 == 0) runner.autoplayer()->Think(runner.finger());
            runner.Step();
        }
        ASSERT_EQ(FestivalManager::mThisManager->carWash->awayCar(), nullptr) << "the washed car came back";
        FoodManager* food = FoodManager::foodMan;
        const int refund = food && food->DeliveryOnItsWay() ? food->pricePaid : 0;
        LotRecord before = LotRecord::Take();
        before.cash += refund;
        runner.afterFrame = nullptr;
        engine::SceneManager::Shutdown(true);
        ASSERT_TRUE(runner.Start(error)) << error;
        const LotRecord after = LotRecord::Take();
        EXPECT_EQ(before.Differences(after), "")
            << "frame " << runner.frames() << ", seed " << kSeed << ": the game loaded after day " << day
            << " differs from the one saved";
        Ledger::Open(PlayerManager::mCurrentCash);
        runner.afterFrame = [&] { books.Check(runner.frames()); };
        ++reloads;
    }
    std::printf(
        "soak: %d days, %d cars sold, %d repairs, %d washes, service $%lld, %d reloads, %ld checks, "
        "cash %d\n",
        kDays, sold, repairs, washes, static_cast<long long>(services), reloads, books.checks,
        PlayerManager::mCurrentCash);
    EXPECT_GT(sold, kDays * 5) << "the dealership kept selling";
    EXPECT_GT(repairs, 0) << "the mechanic shop earned";
    EXPECT_GT(services, 0);
    EXPECT_LE(autoplay::Autoplayer::LotLevel(), kLimits.lotLevel);
    EXPECT_GT(reloads, 0);
}

// The checks themselves: each planted fault is reported, and the lot is clean again once it is undone.
TEST_F(Soak, TheBooksCatchEachKindOfFault) {
    autoplay::RunSettings settings;
    settings.autoplay = true;
    settings.frameSeconds = kFrameSeconds;
    autoplay::DayRunner runner(settings);
    std::string error;
    ASSERT_TRUE(runner.Start(error)) << error;
    Ledger::Open(PlayerManager::mCurrentCash);
    PlayerManager::cashWatcher = &Ledger::Hear;
    autoplay::DayFigures d;
    ASSERT_TRUE(runner.RunDay(d, error)) << error;
    FestivalManager* fest = FestivalManager::mThisManager;
    ASSERT_FALSE(fest->vehStats.empty()) << "the first day ends with cars on the lot";
    VehicleStatistics* car = fest->vehStats.front();
    TileProperty* freeTile = nullptr;
    for (TileProperty* t : GridTiles::grScript->tilePropScripts)
        if (t && t->isParkingSpot && !t->tileUsed) {
            freeTile = t;
            break;
        }
    ASSERT_NE(freeTile, nullptr);

    struct Fault {
        const char* name;
        std::function<void()> plant, undo;
        const char* reported;
    };
    const Fault faults[] = {
        {"cash set behind the keeper's back", [] { PlayerManager::mCurrentCash += 500; },
         [] { PlayerManager::mCurrentCash -= 500; }, "the ledger says"},
        {"a credit the reports never booked", [] { PlayerManager::UpdateMoneyAmount(700); },
         [] { PlayerManager::UpdateMoneyAmount(-700); }, "but the reports booked"},
        {"a car twice in the registry", [&] { fest->vehOnLot.push_back(car->gameObject()); },
         [&] { fest->vehOnLot.pop_back(); }, "registry lists"},
        {"a claimed car without a claimant", [&] { car->personAtCar = true; },
         [&] { car->personAtCar = false; }, "by no customer"},
        {"a tile record that disagrees", [&] { freeTile->properties->tileObjectUsed = true; },
         [&] { freeTile->properties->tileObjectUsed = false; }, "its record says"},
        {"a free tile marked used",
         [&] {
             freeTile->tileUsed = true;
             freeTile->properties->tileObjectUsed = true;
         },
         [&] {
             freeTile->tileUsed = false;
             freeTile->properties->tileObjectUsed = false;
         },
         "used with no car"},
    };
    LotBooks clean;
    clean.Check(runner.frames());
    ASSERT_TRUE(clean.violations.empty()) << clean.violations.front();
    for (const Fault& f : faults) {
        LotBooks books;
        f.plant();
        books.Check(runner.frames());
        f.undo();
        ASSERT_FALSE(books.violations.empty()) << f.name << " went unnoticed";
        EXPECT_NE(books.violations.front().find(f.reported), std::string::npos)
            << f.name << ": " << books.violations.front();
        EXPECT_NE(books.violations.front().find(fmt::format("seed {}", kSeed)), std::string::npos);
    }
}

}  // namespace
}  // namespace game::testing
