// A new game played from the first tap to the first sale, only through what a player touches: the
// bottom bar, the windows' controls and the lot itself. Design a coupe, buy it, watch the truck bring
// it, park it, buy coupe marketing, hire a salesperson and let the clock run until a customer buys.
// Then the cash, the reports, the freed tile and the three save files must all tell the same story.
#include "game/flow/save_json.h"
#include "game/growth/marketing_manager.h"
#include "game/sales/reports_manager.h"
#include "game/scenes/town_data.h"
#include "game/staff/employee_manager.h"
#include "game/ui/format.h"
#include "tests/support/shop_fixture.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

class PlayThrough : public ShopTest {
  protected:
    static ReportsManager* Reports() { return ReportsManager::reportMan; }
    static EmployeeManager* Staff() { return EmployeeManager::Instance; }
    static std::string Cash() { return TextOf("HUD/mMoneyText"); }
    // Runs frames of `s` real seconds for `gameSeconds` of game time, or until `done` holds.
    template <typename F>
    static bool RunGameSeconds(float gameSeconds, F done, float s = 1.0f / 30.0f) {
        const double until = engine::Time::time() + gameSeconds;
        while (engine::Time::time() < until) {
            if (done()) return true;
            Frame(s);
        }
        return done();
    }
    static nlohmann::json Saved(const char* file) {
        EXPECT_TRUE(FileExists(file)) << file;
        return ReadJson(file);
    }
};

TEST_F(PlayThrough, ANewGameReachesItsFirstSaleThroughTheControls) {
    StartTown();
    ASSERT_EQ(PlayerManager::mCurrentCash, 40000);
    EXPECT_EQ(Cash(), "$40,000");
    EXPECT_TRUE(Designer()->ownedModels->size() == 0) << "a new game owns no model";
    const TownData town = LoadTownData(DataFolder() + "/town.json");
    const auto& firm = town.engineeringFirms.at(0);
    ASSERT_EQ(firm.carType, 0) << "the first firm designs coupes";
    const auto& brisk = town.vehicleTypes.at(0).models.at(0);

    // --- Design: the Designer tab, the coupe firm, every point spent, develop. ---
    TapButton("HUD/Tab Designer");
    ASSERT_TRUE(FestivalManager::windowOpen);
    TapButton("BusinessCanvas/Designer Window/Firm 0");
    ASSERT_TRUE(Shown("BusinessCanvas/Designer Window/Points Panel"));
    EXPECT_EQ(TextOf("BusinessCanvas/Designer Window/Points"), "Points Remaining: 4");
    EXPECT_FALSE(Button("BusinessCanvas/Designer Window/Develop")->interactable);
    for (int i = 0; i < 4; ++i)
        TapButton("BusinessCanvas/Designer Window/Attribute " + std::to_string(i % 2) + "/Add");
    EXPECT_EQ(TextOf("BusinessCanvas/Designer Window/Points"), "Points Remaining: 0");
    TapButton("BusinessCanvas/Designer Window/Develop");
    ASSERT_TRUE(Designer()->doingProgress);
    EXPECT_FALSE(Button("BusinessCanvas/Designer Window/Close")->interactable) << "no closing mid-design";
    ASSERT_TRUE(RunGameSeconds(12.0f, [] { return !Designer()->doingProgress; }));
    EXPECT_EQ(TextOf("BusinessCanvas/Designer Window/Progress Text"),
              "Wow, nice choices! Here's your vehicle!");
    const int afterDesign = 40000 - firm.price;
    EXPECT_EQ(PlayerManager::mCurrentCash, afterDesign);
    ASSERT_EQ(Designer()->ownedModels->size(), 1u);
    TapButton("BusinessCanvas/Designer Window/Close");
    EXPECT_FALSE(FestivalManager::windowOpen);

    // --- Buy: the Buy tab shows the new model on the turntable; purchase. ---
    OpenBuy();
    ASSERT_TRUE(Shown("ShopCanvas/foodWindow"));
    EXPECT_TRUE(FoodManager::inSelector) << "the turntable turns while the catalogue is open";
    EXPECT_EQ(TextOf("ShopCanvas/foodWindow/vehModelText"), "Model: " + brisk.stats.model);
    EXPECT_EQ(TextOf("ShopCanvas/foodWindow/vehCostText"), "Price: " + FormatMoney(brisk.price));
    PressPurchase();
    const int afterBuy = afterDesign - brisk.price;
    EXPECT_EQ(PlayerManager::mCurrentCash, afterBuy);
    EXPECT_FALSE(Shown("ShopCanvas/foodWindow"));
    EXPECT_FALSE(Food()->canBuyCars);
    EXPECT_FALSE(Food()->carBuyButton->interactable) << "the Buy tab is greyed while the car is on its way";
    engine::Weak<engine::GameObject> car(Food()->vehicleDeliv.Get());
    ASSERT_NE(car.Get(), nullptr);
    const glm::vec3 ownScale = car.Get()->GetComponent<VehicleDriveOff>()->templateScale;
    EXPECT_EQ(car.Get()->transform()->parent(), Food()->deliveryTruckPoint) << "the car rides on the truck";

    // --- The truck drives in, unloads, the car drives to the entrance and waits for a tile. ---
    bool sawUnload = false;
    ASSERT_TRUE(RunFramesUntil([&] {
        sawUnload = sawUnload || Truck()->carDelivered;
        return GridTiles::selectingParkingTiles && Grid()->vehicleObject.Get() == car.Get();
    }));
    EXPECT_TRUE(sawUnload);
    EXPECT_EQ(car.Get()->transform()->parent(), nullptr);
    EXPECT_EQ(car.Get()->transform()->localScale(), ownScale) << "off the truck at its own size";
    EXPECT_TRUE(Shown("PlacementCanvas/bottomInstructionSpot"));
    EXPECT_EQ(TextOf("PlacementCanvas/editDescription"), "Place Car in Spot");

    // --- Park it on the first parking tile. ---
    size_t tile = 0;
    while (!Tile(tile)->isParkingSpot) ++tile;
    ChooseTile(tile);
    ASSERT_EQ(Fest()->vehOnLot.size(), 1u);
    EXPECT_EQ(Fest()->vehOnLot[0], car.Get());
    EXPECT_TRUE(Tile(tile)->properties->tileObjectUsed);
    EXPECT_FALSE(Food()->canBuyCars) << "buying opens a second after the placement, not at once";
    Frames(70);
    EXPECT_TRUE(Food()->canBuyCars);
    EXPECT_TRUE(Food()->carBuyButton->interactable);
    EXPECT_TRUE(Saved(SaveManager::kTileFile)["tileProps"][tile]["tileObjectUsed"].get<bool>());
    EXPECT_TRUE(RunFramesUntil([] { return Truck()->waitingAtStart(); })) << "the empty truck drives away";

    // --- Coupe marketing from the Marketing tab. ---
    TapButton("HUD/Tab Marketing");
    const int coupePrice = MarketingManager::marketMan->curCoupeCost;
    TapButton("BusinessCanvas/Marketing Window/Row 0/Upgrade");
    const int afterMarketing = afterBuy - coupePrice;
    EXPECT_EQ(PlayerManager::mCurrentCash, afterMarketing);
    EXPECT_EQ(MarketingManager::marketMan->curCoupePeopleMin, 1);
    EXPECT_EQ(TextOf("BusinessCanvas/Marketing Window/Row 0/Per Minute"), "1/min");
    TapButton("BusinessCanvas/Marketing Window/Close");

    // --- Hire a salesperson from the Staff tab. ---
    TapButton("HUD/Tab Staff");
    ASSERT_TRUE(Staff()->hireButton->activeInHierarchy());
    TapScreen(ui::ScreenCentre(Staff()->hireButton->GetComponent<engine::Button>()));
    const int afterHire = afterMarketing - 100;
    EXPECT_EQ(PlayerManager::mCurrentCash, afterHire);
    ASSERT_TRUE((*Staff()->employeeHired)[0]);
    TapButton("StaffCanvas/StaffWindow/Close");
    EXPECT_FALSE(FestivalManager::windowOpen);
    EXPECT_GT(afterHire, 0) << "a new player can afford all of this";

    // --- Let the day run until a customer has bought the car and it has gone. ---
    ASSERT_TRUE(RunGameSeconds(1200.0f, [] { return Reports()->carsSoldForever->size() == 1; }))
        << "nobody bought the car by " << WorldClock::CurrentTime().hour << ":"
        << WorldClock::CurrentTime().minute;
    EXPECT_TRUE(RunGameSeconds(60.0f, [&] { return !car.Get() || !car.Get()->activeInHierarchy(); }))
        << "the sold car drives off and is put away";

    // Cash and reports: one sale of the Brisk at its asking price, booked once.
    const int afterSale = afterHire + brisk.salePrice;
    EXPECT_EQ(PlayerManager::mCurrentCash, afterSale);
    EXPECT_EQ(Cash(), FormatMoney(afterSale));
    const CarSoldData& sold = Reports()->carsSoldForever->at(0);
    EXPECT_EQ(sold.carName, brisk.stats.brand + " " + brisk.stats.model);
    EXPECT_EQ(sold.salePrice, brisk.salePrice);
    EXPECT_EQ(sold.cost, brisk.price);
    EXPECT_EQ(sold.profit, brisk.salePrice - brisk.price);
    ASSERT_EQ(Reports()->carsSoldToday.size(), 1u);
    EXPECT_EQ(Reports()->carsSoldToday[0].salePrice, brisk.salePrice);
    EXPECT_EQ(Reports()->foreverRowCount(), 1) << "one row in the all-time report";
    EXPECT_EQ(Reports()->report_VehSales->text, FormatMoney(brisk.salePrice));
    EXPECT_EQ(Reports()->report_CarProfit->text, FormatMoney(brisk.salePrice - brisk.price));

    // The tile and the registry are free again.
    EXPECT_FALSE(Tile(tile)->properties->tileObjectUsed);
    EXPECT_TRUE(Fest()->vehOnLot.empty());
    EXPECT_TRUE(Fest()->vehStats.empty());
    EXPECT_TRUE(Grid()->CheckSpotAvailability());

    // The files on disk say the same.
    const auto game = Saved(SaveManager::kGameFile);
    EXPECT_EQ(game["curCash"].get<int>(), afterSale);
    ASSERT_EQ(game["carsSoldForeverReport"].size(), 1u);
    EXPECT_EQ(game["carsSoldForeverReport"][0]["salePrice"].get<int>(), brisk.salePrice);
    EXPECT_EQ(game["firms"][0]["curCar"].get<int>(), 1);
    EXPECT_EQ(game["coupePerMin"].get<int>(), 1);
    EXPECT_EQ(game["coupeCost"].get<int>(), coupePrice * 2);
    EXPECT_TRUE(game["hired_Sales"][0].get<bool>());
    EXPECT_EQ(game["vehSales"].get<int>(), brisk.salePrice);
    const auto tiles = Saved(SaveManager::kTileFile);
    EXPECT_FALSE(tiles["tileProps"][tile]["tileObjectUsed"].get<bool>());
    const auto staff = Saved(SaveManager::kEmployeeFile);
    ASSERT_TRUE(staff["empSalesStats"].is_array());
    EXPECT_EQ(staff["empSalesStats"].size(), Staff()->salesPersons.size());

    // And a restart brings back the owned model, with nothing left on the lot.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
    Frame();
    EXPECT_EQ(PlayerManager::mCurrentCash, afterSale);
    EXPECT_EQ(Designer()->ownedModels->size(), 1u);
    EXPECT_TRUE(Fest()->vehOnLot.empty());
    EXPECT_EQ(Reports()->carsSoldForever->size(), 1u);
}

}  // namespace
}  // namespace game::testing
