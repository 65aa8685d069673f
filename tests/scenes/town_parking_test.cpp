// The parking lot level: the sign opens its window, upgrades cost double each time, and the level
// decides which parking tiles are open.
#include "tests/support/town_fixture.h"

#include "game/core/feedback.h"

#include "engine/render/render.h"

namespace game::testing {
namespace {

// Plays the parking lot window and the choice of a space through taps on the running town.
// StartTown has to come first in each test, since the sign, the lot and the tiles are looked up in
// the live scene. From there the tests either tap the sign and use the window's buttons, or call
// UpgradeLot directly, and then compare the level, price, cash, captions and save file. Placement
// goes through ShowTiles, a tap on a space and the Confirm button. The town starts at level 2 with
// a price of $100, and the expected figures follow from that.
class ParkingTest : public TownTest {
  protected:
    // Aims 2.5 units above the sign's origin, so the tap lands on the raised part and not at its
    // foot.
    static void TapSign() {
        TapWorld(Scene().Find("Prop_MallSign")->transform()->position() + glm::vec3(0, 2.5f, 0));
    }
};

TEST_F(ParkingTest, TheSignOpensTheParkingWindowWithItsCaptions) {
    StartTown();
    TapSign();
    ASSERT_TRUE(Lot()->parkingWindow->activeSelf());
    EXPECT_EQ(Lot()->parkLotLvlTxt->text, "2");
    EXPECT_EQ(Lot()->parkLotSpacesTxt->text, "Lot Spaces: 3");
    EXPECT_EQ(Lot()->lotBtnText->text, "Upgrade \r\n$100");
    TapButton("WindowCanvas/parkingWindow/Card/Close");
    EXPECT_FALSE(Lot()->parkingWindow->activeSelf());
}

TEST_F(ParkingTest, UpgradingRaisesTheLevelAndDoublesThePrice) {
    StartTown();
    TapSign();
    TapButton("WindowCanvas/parkingWindow/UpgradeLot");
    EXPECT_EQ(Lot()->curLotLevel, 3);
    EXPECT_EQ(Lot()->curCost, 200);
    // The cash itself drops at once, 40000 - 100; only the figure on the HUD takes time to follow.
    EXPECT_EQ(PlayerManager::mCurrentCash, 39900);
    // The counter rolls from $40,000 to the new figure, and the price rises from the button pressed.
    const engine::Button* upgrade =
        FindPath("WindowCanvas/parkingWindow/UpgradeLot")->GetComponent<engine::Button>();
    // These two asserts guard the pointer and the index 0 used below.
    ASSERT_NE(MoneyRise::instance, nullptr);
    ASSERT_EQ(MoneyRise::instance->rising().size(), 1u);
    EXPECT_EQ(MoneyRise::instance->rising()[0].text->text, "-$100");
    EXPECT_LT(glm::distance(MoneyRise::instance->rising()[0].from, ui::ScreenCentre(upgrade)), 40.0f);
    // At 0.2 s the counter must be strictly between the two amounts; by 0.8 s in total it must
    // have arrived.
    RunSeconds(0.2f);
    const std::string between = TextOf("HUD/MoneyPanel/mMoneyText");
    EXPECT_NE(between, "$40,000");
    EXPECT_NE(between, "$39,900");
    RunSeconds(0.6f);
    EXPECT_EQ(TextOf("HUD/MoneyPanel/mMoneyText"), "$39,900");
    EXPECT_EQ(Lot()->parkLotLvlTxt->text, "3");
    EXPECT_EQ(Lot()->parkLotSpacesTxt->text, "Lot Spaces: 4");
    EXPECT_EQ(Lot()->lotBtnText->text, "Upgrade \r\n$200");
    // Markers count from 0, so the four spaces of level 3 are markers 0 to 3, and marker 4 stays
    // hidden.
    EXPECT_TRUE(Lot()->parkingLotSpaces[3]->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_FALSE(Lot()->parkingLotSpaces[4]->GetComponent<engine::MeshRenderer>()->enabled());
    // The test asks for no save itself, so the upgrade has to have reached the file without
    // waiting for the day end.
    const auto saved = ReadJson(SaveManager::kGameFile);
    EXPECT_EQ(saved["parkingLotLvl"], 3);
    EXPECT_EQ(saved["parkingCost"], 200);

    // After a restart the window shows the saved level and price, and the markers stand.
    StartTown();
    EXPECT_EQ(Lot()->parkLotLvlTxt->text, "3");
    EXPECT_EQ(Lot()->lotBtnText->text, "Upgrade \r\n$200");
    EXPECT_TRUE(Lot()->parkingLotSpaces[3]->GetComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(ParkingTest, UpgradesNeedTheCashAndStopAtSeventeen) {
    StartTown();
    // One dollar short of the price: neither the level nor the cash may change.
    PlayerManager::mCurrentCash = 99;
    Lot()->UpgradeLot();
    EXPECT_EQ(Lot()->curLotLevel, 2);
    EXPECT_EQ(PlayerManager::mCurrentCash, 99);
    PlayerManager::mCurrentCash = 100;  // exactly the price
    Lot()->UpgradeLot();
    EXPECT_EQ(Lot()->curLotLevel, 3);
    EXPECT_EQ(PlayerManager::mCurrentCash, 0);
    PlayerManager::mCurrentCash = 100000000;
    // Only 14 of the 30 calls can succeed, from level 3 to 17. They cost 200 + 400 + ... +
    // 1,638,400 = 3,276,600, so the cap stops the rest, not a lack of cash.
    for (int i = 0; i < 30; ++i) Lot()->UpgradeLot();
    EXPECT_EQ(Lot()->curLotLevel, 17);
    // Fifteen doublings from level 2 to 17: 100 << 15 = 3,276,800.
    EXPECT_EQ(Lot()->curCost, 100 << 15);
    const int cash = PlayerManager::mCurrentCash;
    Lot()->UpgradeLot();
    EXPECT_EQ(PlayerManager::mCurrentCash, cash);
}

TEST_F(ParkingTest, TheLevelDecidesWhichTilesAreOpen) {
    StartTown();
    // Level 2 opens tiles 0 and 1, so these two cars fill the lot.
    DeliverAndPlace(0, 0);
    DeliverAndPlace(0, 1);
    EXPECT_FALSE(Grid()->CheckSpotAvailability());
    engine::GameObject* car = Scene().Instantiate(Save()->vehPrefabs[0], {30, 0, -20}, glm::quat(1, 0, 0, 0));
    Frame();
    Grid()->ShowTiles(car);
    for (size_t i = 0; i < Grid()->meshRenderers.size(); ++i)
        EXPECT_FALSE(Grid()->meshRenderers[i]->enabled()) << i;
    // Ends the first choice and clears the static flag, so the second ShowTiles starts afresh.
    Grid()->DeselectTile();
    GridTiles::selectingParkingTiles = false;
    Lot()->UpgradeLot();
    EXPECT_TRUE(Grid()->CheckSpotAvailability());
    Grid()->ShowTiles(car);
    // At level 3 a tile is open when its index is below 3: tile 2 is offered, tile 3 is not.
    EXPECT_TRUE(Grid()->meshRenderers[2]->enabled());
    EXPECT_FALSE(Grid()->meshRenderers[3]->enabled());
    TapWorld(Tile(2)->transform()->position());
    TapButton("PlacementCanvas/tileSelectedPrompt/Confirm");
    EXPECT_TRUE(Tile(2)->tileUsed);
}

TEST_F(ParkingTest, TapsOnTheLotWaitWhileAWindowIsOpen) {
    StartTown();
    engine::GameObject* car = DeliverAndPlace(0, 0);
    TapSign();
    ASSERT_TRUE(Lot()->parkingWindow->activeSelf());
    TapWorld(car->transform()->position() + glm::vec3(0, 1, 0));
    EXPECT_FALSE(Fest()->vehStatPopupObject->activeSelf());
    Lot()->CloseWindow();
    // Sets the flag with the parking window closed, which shows that the flag alone holds taps
    // back.
    FestivalManager::windowOpen = true;
    TapWorld(car->transform()->position() + glm::vec3(0, 1, 0));
    EXPECT_FALSE(Fest()->vehStatPopupObject->activeSelf());
    FestivalManager::windowOpen = false;
    // The same tap now opens the popup, so the two earlier ones failed because of the window and
    // not because they missed the car.
    TapWorld(car->transform()->position() + glm::vec3(0, 1, 0));
    EXPECT_TRUE(Fest()->vehStatPopupObject->activeSelf());
}

// Choosing a space: a tap on a space the lot does not open yet, or on a taken one, says why; the
// chosen space is marked and the "Park here?" prompt stands clear of it.
TEST_F(ParkingTest, ASpaceTapIsAnsweredAndThePromptLeavesTheSpaceInSight) {
    StartTown();
    engine::GameObject* first = DeliverAndPlace(0, 0);
    ASSERT_TRUE(Tile(0)->tileUsed);
    engine::GameObject* car =
        Scene().Instantiate(Save()->vehPrefabs.at(0), {30.0f, 0.0f, -20.0f}, glm::quat(1, 0, 0, 0));
    Frame();
    Grid()->ShowTiles(car);
    const size_t locked = static_cast<size_t>(Lot()->curLotLevel);  // the first space past the level
    ASSERT_TRUE(Tile(locked)->isParkingSpot);
    const struct {
        size_t tile;
        const char* says;
    } refused[] = {{locked, GridTiles::kLockedSpaceText}, {0, GridTiles::kTakenSpaceText}};
    for (const auto& c : refused) {
        // The last message is static and would outlive its tap; clearing it ties the text to this
        // one.
        Feedback::lastRefusal.clear();
        TapWorld(Tile(c.tile)->transform()->position());
        EXPECT_EQ(Feedback::lastRefusal, c.says) << "tile " << c.tile;
        EXPECT_FALSE(Grid()->parkingTileSelected);
    }
    TapWorld(Tile(1)->transform()->position());
    ASSERT_TRUE(Grid()->parkingTileSelected);
    EXPECT_EQ(Tile(1)->currentLook(), TileProperty::kSelected);
    const engine::Rect prompt =
        Grid()->tileSelectedPrompt->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_FALSE(prompt.Contains(ScreenOf(Tile(1)->transform()->position())))
        << "the prompt covers the space";
    (void)first;
}

}  // namespace
}  // namespace game::testing
