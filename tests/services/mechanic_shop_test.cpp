// The mechanic shop in the real lot scene: played through its controls, the saved levels, the
// problem table's edges, the window that serves only the car that was tapped while it still waits,
// the day's traffic of customer cars, and cars that leave being let go.
#include "tests/services/services_fixture.h"

#include "engine/kits/strategy_camera.h"
#include "game/ui/format.h"

#include <climits>

namespace game::testing {
namespace {
using json = nlohmann::json;

TEST_F(ServicesTest, TheShopPlayedThroughItsControlsPaysBooksAndLetsTheCarGo) {
    // StartTown() rather than StartHeld(), because the clock has to run for the day's own traffic
    // to bring the car.
    StartTown();  // a new game at 7:00, before the day's traffic
    UnlockShopByTab();
    ASSERT_TRUE(SaveRequest::saveDat.unlockedMechanic);
    HireMechanicByTab();
    ASSERT_TRUE(Staff()->AnyMechanicHired());

    // The shop's upgrade on the mechanic page: $100 at level 1, then the next level's captions.
    TapButton("HUD/Tab Mechanic");
    EXPECT_EQ(TextOf("StaffCanvas/StaffWindow/MechanicPage/UpgradeShop/Text"), "Upgrade $100");
    EXPECT_EQ(TextOf("StaffCanvas/StaffWindow/MechanicPage/carsMinTxt"), "Cars/Min: 4");
    // The price is 100 times the current level, so the step from 1 to 2 costs $100 and the caption
    // then asks $200.
    const int beforeUpgrade = PlayerManager::mCurrentCash;
    TapButton("StaffCanvas/StaffWindow/MechanicPage/UpgradeShop");
    EXPECT_EQ(PlayerManager::mCurrentCash, beforeUpgrade - 100);
    EXPECT_EQ(TextOf("StaffCanvas/StaffWindow/MechanicPage/UpgradeShop/Text"), "Upgrade $200");
    EXPECT_EQ(TextOf("StaffCanvas/StaffWindow/MechanicPage/carsMinTxt"), "Cars/Min: 6");
    EXPECT_FLOAT_EQ(Shop()->lvlUpMeter->value(), 15.0f);
    EXPECT_EQ(ReadJson(SaveManager::kGameFile)["shopLvl"], 2) << "the upgrade saved";
    TapButton("StaffCanvas/StaffWindow/Close");

    // The morning's first customer car comes up the approach path and waits with its marker.
    RunUntil(8, 0);
    ASSERT_TRUE(RunFramesUntil([] {
        for (auto* c : CustomerCars())
            if (c->waiting) return true;
        return false;
    }));
    VehicleDriveToMechanic* car = CustomerCars().front();
    // The car is destroyed at the end of its exit path, so its end is watched through a weak
    // reference; the raw pointer is used only while the car is known to exist.
    engine::Weak<VehicleDriveToMechanic> held(car);
    // rfind with position 0 can match only at the start, which makes it a starts-with test. The
    // problem itself is drawn at random, so only the fixed parts of the line are checked: this
    // prefix and the level, 2 after the upgrade above.
    EXPECT_EQ(car->problemLine.rfind("Problem: ", 0), 0u);
    EXPECT_NE(car->problemLine.find(") Level 2"), std::string::npos) << car->problemLine;

    TapMarker(car);
    ASSERT_TRUE(WindowShown());
    EXPECT_FALSE(car->mechShow->activeSelf()) << "the tapped marker hides";
    EXPECT_EQ(TextOf("ServicesCanvas/mechWindow/currentCarProblem"), car->problemLine);
    EXPECT_TRUE(FestivalManager::windowOpen);
    EXPECT_FALSE(engine::StrategyCamera::canMove);

    // Cash, price and revenue are noted before the button is pressed, as the press pays at once.
    // The all-time figure is compared as a difference, while today's must equal the price alone,
    // this being the day's first service.
    const int cash = PlayerManager::mCurrentCash;
    const int price = car->price;
    const int allTime = Reports()->serviceRevenue;
    TapButton("ServicesCanvas/mechWindow/Mechanic 0");
    EXPECT_EQ(PlayerManager::mCurrentCash, cash + price);
    EXPECT_EQ(Reports()->serviceRevenue, allTime + price);
    EXPECT_EQ(Reports()->serviceRevenueToday, price);
    EXPECT_EQ(Reports()->report_ServiceRevenue->text, FormatMoney(allTime + price));
    EXPECT_EQ(Reports()->report_serviceToday->text, FormatMoney(price));
    // The window is gone and the lot has its taps and camera back.
    EXPECT_FALSE(WindowShown());
    EXPECT_FALSE(FestivalManager::windowOpen);
    EXPECT_FALSE(FestivalManager::objectSelected);
    EXPECT_TRUE(engine::StrategyCamera::canMove);
    EXPECT_TRUE(car->drivingToInside);

    // In for the repair, then out along the exit path; at its end the car is gone from the scene.
    EXPECT_TRUE(RunFramesUntil([&] { return held.Get() && held.Get()->inRepair; }));
    EXPECT_TRUE(RunFramesUntil([&] { return !held.Get(); }, 20000)) << "the repaired car is let go";

    // Today's service revenue is booked into the day and cleared at its end; the all-time figure and
    // the levels reach the save.
    SaveManager::SaveDataToDisk();
    const json saved = ReadJson(SaveManager::kGameFile);
    EXPECT_EQ(saved["serviceRev"], allTime + price);
    EXPECT_EQ(saved["shopLvl"], 2);
    // Training stays at 1 although the shop went to 2: the two levels are upgraded and saved
    // apart.
    EXPECT_EQ(saved["trainingLvl"], 1);
    // This clears today's figure and leaves the all-time one, so it comes after the save has been
    // checked.
    Reports()->InstantiateReports();
    EXPECT_EQ(Reports()->serviceRevenueToday, 0);
    EXPECT_EQ(Reports()->serviceRevenue, allTime + price);
}

TEST_F(ServicesTest, SavedShopAndTrainingLevelsBelowOneTakeTheScenesStart) {
    struct Case {
        const char* name;
        json saved;  // the member's value, null when absent
        int level;
        const char* caption;
    };
    const Case cases[] = {
        {"absent", nullptr, 1, "Upgrade $100"},
        {"0", 0, 1, "Upgrade $100"},
        {"-3", -3, 1, "Upgrade $100"},
        {"1", 1, 1, "Upgrade $100"},
        {"4", 4, 4, "Upgrade $400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A minimal save with cash enough for both upgrades at the highest level tried, 4, where
        // each costs $400. For the absent case the two level members are left out altogether
        // rather than written as null.
        json game = {{"curCash", 5000}, {"curLevel", 1}, {"didTutorial", true}};
        if (!c.saved.is_null()) {
            game["shopLvl"] = c.saved;
            game["trainingLvl"] = c.saved;
        }
        WriteFile(SaveManager::kGameFile, game.dump());
        // Cleared before the load, so a message found afterwards belongs to this case and not to
        // an earlier one.
        engine::Log::ClearCaptured();
        StartHeld();
        EXPECT_EQ(Shop()->curShopLevel, c.level);
        EXPECT_EQ(Shop()->curTrainingLevel, c.level);
        EXPECT_EQ(Shop()->upgradeShopBtnText->text, c.caption);
        EXPECT_EQ(Shop()->trainingBtnText->text, c.caption);
        // The starting level is compared with the json value: 0, -3 and null all differ from 1, so
        // a message is expected, while a saved 1 or 4 is kept without one.
        EXPECT_EQ(LogHas("Saved shop level"), c.level != c.saved) << "a replaced level says so";
        // An upgrade is never free: it costs the caption's price.
        const int cash = PlayerManager::mCurrentCash;
        // At level 4 this takes $400 and gives level 5. Cash is compared before the training
        // upgrade, which has a price of its own.
        Shop()->UpgradeShop();
        EXPECT_EQ(PlayerManager::mCurrentCash, cash - 100 * c.level);
        EXPECT_EQ(Shop()->curShopLevel, c.level + 1);
        Shop()->UpgradeTraining();
        EXPECT_EQ(Shop()->curTrainingLevel, c.level + 1);
        EXPECT_EQ(ReadJson(SaveManager::kGameFile)["trainingLvl"], c.level + 1);
        engine::SceneManager::Shutdown(false);
    }
}

TEST_F(ServicesTest, TooLittleCashForAnUpgradeDoesNothing) {
    StartHeld();
    // One dollar short of the $100 that either upgrade costs at level 1.
    PlayerManager::mCurrentCash = 99;
    Shop()->UpgradeShop();
    Shop()->UpgradeTraining();
    EXPECT_EQ(PlayerManager::mCurrentCash, 99);
    EXPECT_EQ(Shop()->curShopLevel, 1);
    EXPECT_EQ(Shop()->curTrainingLevel, 1);
}

TEST_F(ServicesTest, TheProblemTableIsReadWithinItsRowsAndTemplates) {
    StartHeld();
    // A row pairs problem names with their base costs. The level picks the row, held to the last
    // one, and adds 1000 per level to the cost: 200 at level 1 reads $1,200, and 10 at level 3
    // reads $3,010.
    struct Case {
        const char* name;
        int level;
        std::vector<MechanicProblemsSkills> table;
        int templates;     // car templates the scene keeps (0: all)
        bool comes;        // a car comes
        std::string line;  // its problem line
        int maxTemplate;   // the highest template it may be drawn from
    };
    // Where the table has two rows, row 0 holds a filler such as "x" that must not turn up at
    // level 1; it would show if the wrong row were read. In a row of two the last problem is not
    // drawn, so "Brakes" must never appear, but a row of one still gives its single problem.
    const Case cases[] = {
        {"level 1 draws only the first of two",
         1,
         {{{"x"}, {1}}, {{"Oil", "Brakes"}, {200, 350}}},
         0,
         true,
         "Problem: Oil ($1,200) Level 1",
         4},
        {"a level past the last row uses the last row",
         7,
         {{{"Oil", "Tyres"}, {200, 90}}},
         0,
         true,
         "Problem: Oil ($7,200) Level 7",
         11},
        {"a row of one always gives it",
         0,
         {{{"Wipers"}, {80}}},
         0,
         true,
         "Problem: Wipers ($80) Level 0",
         1},
        {"templates are clamped to the scene's",
         3,
         {{{"Oil"}, {10}}},
         2,
         true,
         "Problem: Oil ($3,010) Level 3",
         1},
        {"a row with no problems skips the arrival", 1, {{{"a"}, {1}}, {{}, {}}}, 0, false, "", 0},
        {"fewer costs than problems skips the arrival",
         1,
         {{{"a"}, {1}}, {{"Oil", "Brakes"}, {200}}},
         0,
         false,
         "",
         0},
        {"no table at all", 1, {}, 0, false, "", 0},
    };
    // Kept aside because a case may cut the shop's list down; it is put back in full before the
    // next case.
    const std::vector<std::string> allTemplates = Shop()->vehPrefabs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop()->curShopLevel = c.level;
        Shop()->potentialCarProblems = c.table;
        Shop()->vehPrefabs = allTemplates;
        if (c.templates > 0) Shop()->vehPrefabs.resize(static_cast<size_t>(c.templates));
        engine::Log::ClearCaptured();
        // Problem and template are drawn at random, so twelve arrivals are tried to give a draw
        // outside its bounds a chance to show. A skipped arrival doesn't depend on the draw, so
        // one try is enough there.
        for (int i = 0; i < 12; ++i) {
            const size_t before = CustomerCars().size();
            Shop()->CarMechanic();
            Frame();
            ASSERT_EQ(CustomerCars().size(), before + (c.comes ? 1 : 0));
            if (!c.comes) {
                EXPECT_TRUE(LogHas("no customer car comes"));
                break;
            }
            EXPECT_EQ(Shop()->curVehDriveScript->problemLine, c.line);
            EXPECT_LE(Shop()->randVeh, c.maxTemplate);
        }
        // Up to twelve cars stand in the scene after a case; they are removed, with a frame to let
        // them go, before the next one begins.
        for (auto* car : CustomerCars()) Scene().Destroy(car->gameObject());
        Frame();
    }
}

TEST_F(ServicesTest, TheWindowShowsOnlyTheHiredSlotsWithTheirLevels) {
    StartHeld();
    SaveRequest::saveDat.unlockedMechanic = true;
    (*Staff()->employeeMechHired)[0] = true;
    (*Staff()->employeeMechHired)[2] = true;
    (*Staff()->empsStats_Mechanics)[2].level = 3;
    VehicleDriveToMechanic* car = ArrivingCar();
    ASSERT_NE(car, nullptr);
    TapMarker(car);
    ASSERT_TRUE(WindowShown());
    // All five slots are looked at, so a button shown for an unhired slot fails as well as a hired
    // one missing. Slots 0 and 2 leave a gap, which a window that merely counted the hired would
    // fill wrongly.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Shown(fmt::format("ServicesCanvas/mechWindow/Mechanic {}", i)), i == 0 || i == 2) << i;
    EXPECT_EQ(TextOf("ServicesCanvas/mechWindow/Mechanic 0/Text"), "Level 1");
    EXPECT_EQ(TextOf("ServicesCanvas/mechWindow/Mechanic 2/Text"), "Level 3");
}

TEST_F(ServicesTest, WithoutAMechanicTheMarkerOnlySaysSo) {
    StartHeld();
    // The shop needn't be unlocked for this: ArrivingCar() calls CarMechanic() directly, and the
    // lock acts on the day's timer.
    VehicleDriveToMechanic* car = ArrivingCar();
    ASSERT_NE(car, nullptr);
    TapMarker(car);
    EXPECT_FALSE(WindowShown());
    EXPECT_EQ(RandomEvents::randScript->alertText->text, "You need to hire a mechanic!");
    EXPECT_TRUE(car->mechShow->activeSelf()) << "the car still waits, marker up";
    EXPECT_FALSE(FestivalManager::windowOpen);
}

// The window serves the tapped car: a newer arrival, or the tapped car driving off, never makes it pay
// for another car or for one that has gone.
TEST_F(ServicesTest, TheWindowPaysOnlyForTheTappedCarWhileItWaits) {
    StartHeld();
    (*Staff()->employeeMechHired)[0] = true;
    // Both rows are alike, so the problem is Oil whichever row is read. At level 1 it costs 200 +
    // 1000 = $1,200, and the Gearbox below $1,900, which lets the amount paid tell the two cars
    // apart.
    Shop()->potentialCarProblems = {{{"Oil"}, {200}}, {{"Oil"}, {200}}};
    VehicleDriveToMechanic* first = ArrivingCar();
    ASSERT_NE(first, nullptr);
    TapMarker(first);
    ASSERT_TRUE(WindowShown());

    // A newer car with a dearer problem arrives while the window is open.
    Shop()->potentialCarProblems = {{{"Gearbox"}, {900}}, {{"Gearbox"}, {900}}};
    Shop()->CarMechanic();
    // curVehDriveScript now points at the newer car, so a window that paid through it instead of
    // remembering the tapped car would take $1,900.
    VehicleDriveToMechanic* second = Shop()->curVehDriveScript.Get();
    ASSERT_NE(second, first);
    engine::Weak<VehicleDriveToMechanic> secondHeld(second);
    // Stepped finely at 1/60 second, for at most 3000 frames, because the second car has to arrive
    // before the first one's 15 seconds are up.
    ASSERT_TRUE(
        RunFramesUntil([&] { return secondHeld.Get() && secondHeld.Get()->waiting; }, 3000, 1.0f / 60));
    ASSERT_TRUE(first->waiting) << "the first is still within its wait";

    const int cash = PlayerManager::mCurrentCash;
    TapButton("ServicesCanvas/mechWindow/Mechanic 0");
    EXPECT_EQ(PlayerManager::mCurrentCash, cash + 1200) << "the tapped car's own price";
    EXPECT_TRUE(first->drivingToInside);
    EXPECT_TRUE(second->waiting) << "the newer car was not pulled in";
    EXPECT_TRUE(second->mechShow->activeSelf());
}

TEST_F(ServicesTest, ACarThatDrivesOffClosesItsWindowAndNothingIsPaid) {
    StartHeld();
    (*Staff()->employeeMechHired)[0] = true;
    VehicleDriveToMechanic* car = ArrivingCar();
    ASSERT_NE(car, nullptr);
    engine::Weak<VehicleDriveToMechanic> held(car);
    TapMarker(car);
    ASSERT_TRUE(WindowShown());
    const int cash = PlayerManager::mCurrentCash;
    const int revenue = Reports()->serviceRevenue;
    // The player dithers past the car's 15 seconds.
    Run(VehicleDriveToMechanic::kWaitSeconds + 0.5f);
    ASSERT_TRUE(held.Get());
    EXPECT_TRUE(car->drivingOutShop);
    EXPECT_FALSE(WindowShown()) << "the window of a car that left closes";
    EXPECT_FALSE(FestivalManager::windowOpen);
    EXPECT_FALSE(FestivalManager::objectSelected);
    EXPECT_TRUE(engine::StrategyCamera::canMove);
    // A mechanic's button pressed now (the window's last frame) pays nothing either.
    Shop()->SendCarIn();
    EXPECT_EQ(PlayerManager::mCurrentCash, cash);
    EXPECT_EQ(Reports()->serviceRevenue, revenue);
    EXPECT_TRUE(car->drivingOutShop) << "a leaving car is not pulled back in";
}

TEST_F(ServicesTest, ClosingTheWindowLeavesTheCarWaitingWithItsMarker) {
    StartHeld();
    (*Staff()->employeeMechHired)[0] = true;
    VehicleDriveToMechanic* car = ArrivingCar();
    ASSERT_NE(car, nullptr);
    TapMarker(car);
    ASSERT_TRUE(WindowShown());
    // Closing gives the taps and the camera back as a payment does, but the car's state must not
    // change and its marker, hidden by the tap, has to return.
    TapButton("ServicesCanvas/mechWindow/Close");
    EXPECT_FALSE(WindowShown());
    EXPECT_TRUE(car->waiting);
    EXPECT_TRUE(car->mechShow->activeSelf()) << "it can be tapped again";
    EXPECT_FALSE(FestivalManager::windowOpen);
    EXPECT_TRUE(engine::StrategyCamera::canMove);
}

TEST_F(ServicesTest, AnUnattendedCarLeavesFromTheFourthExitPointAndIsLetGo) {
    StartHeld();
    VehicleDriveToMechanic* car = ArrivingCar();
    ASSERT_NE(car, nullptr);
    engine::Weak<VehicleDriveToMechanic> held(car);
    // The two runs bracket the limit: 14.5 seconds in the car still waits, and at 15.5 it has
    // left.
    Run(VehicleDriveToMechanic::kWaitSeconds - 0.5f);
    ASSERT_TRUE(car->waiting) << "still waiting just before its 15 seconds";
    Run(1.0f);
    ASSERT_TRUE(held.Get());
    EXPECT_FALSE(car->waiting);
    EXPECT_TRUE(car->drivingOutShop);
    EXPECT_FALSE(car->mechShow->activeSelf());
    // Half a second after leaving, the car is still heading for the point where it joined the exit
    // path, so the index has not moved on yet.
    EXPECT_EQ(car->curPtNum, VehicleDriveToMechanic::kLeaveFromExitPoint);
    EXPECT_TRUE(RunFramesUntil([&] { return !held.Get(); }, 20000)) << "gone at the end of the exit path";
}

TEST_F(ServicesTest, AMechanicDaySendsFifteenCarsAndKeepsNoneOfThem) {
    StartTown();
    SaveRequest::saveDat.unlockedMechanic = true;
    size_t most = 0;
    // Emptied first, because a new entry here is how the loop knows the day has ended. The frame
    // limit, 10,000 seconds at 0.1 each, only stops a day that never ends from hanging the test.
    Fest()->lastDayEndSteps.clear();
    for (int i = 0; i < 100000 && Fest()->lastDayEndSteps.empty(); ++i) {
        Frame(0.1f);
        // The peak is taken on each frame, as the final count of zero would hide cars piling up
        // earlier in the day.
        most = std::max(most, CustomerCars().size());
    }
    EXPECT_EQ(Shop()->carsArrived, 15) << "the day's limit";
    EXPECT_TRUE(CustomerCars().empty()) << "every unattended car left and was let go";
    EXPECT_LE(most, 3u) << "cars never pile up: one arrives each 30 seconds and leaves soon after";
}

TEST_F(ServicesTest, ALockedShopSendsNoCars) {
    StartTown();
    // An hour past 8:00, by when an unlocked shop has its first car on the way.
    RunUntil(9, 0);
    EXPECT_EQ(Shop()->carsArrived, 0);
    EXPECT_TRUE(CustomerCars().empty());
    // Without this, the test would also pass if the timer had never run at all.
    EXPECT_GT(Cycle()->mechanicTimerRuns, 0) << "the timer ran and stopped at the lock";
}

}  // namespace
}  // namespace game::testing
