/*
 * Drives the vehicle designer from the choice of an engineering firm to an owned model, mostly by
 * calling its operations and in places by tapping its controls. A firm's curCar ties the steps
 * together: it sets the point allowance, picks the next model number and rises by one when a
 * design is delivered. The order is SelectFirmType, AddPt until no point is left, StartProgress,
 * then about ten seconds of running time, after which the model joins the owned lists and the fee
 * leaves the static cash. A save carries the firms, and GetVehiclesForLevels rebuilds the owned
 * models from them, so it has to follow RestoreFrom.
 */
#include "tests/support/business_fixture.h"

#include <numeric>

namespace biztest {
namespace {

using game::EngineeringFirms;
using game::VehicleDesigner;

// Helpers over the designer that the business fixture sets up. They change the designer's own
// copies of the firms and model lists, while the town data stays as the reference for expected
// values.
class DesignerTest : public BusinessFixture {
  protected:
    VehicleDesigner* vd() { return screens.designer; }
    game::OwnedModels& owned() { return *vd()->ownedModels; }

    // Lets firm ty deliver n designs: a longer design limit and as many models of its type.
    void AllowDesigns(int ty, int n) {
        // The limit is inclusive, since a firm delivers maxCars + 1 designs: for n = 20 maxCars
        // becomes 19 and curCar may run from 0 to 19.
        game::EngineeringFirms& f = vd()->engFirms[static_cast<size_t>(ty)];
        f.maxCars = n - 1;
        game::VehiclePrefabs& p = vd()->vehPrefabs[static_cast<size_t>(f.carType)];
        // The type's model count limits a firm as well, so raising maxCars alone would not be
        // enough. The last model is repeated in the three lists together, because one model number
        // indexes them all. The type must already have a model to repeat.
        while (static_cast<int>(p.count()) < n) {
            p.prefabs.push_back(p.prefabs.back());
            p.lotPrefabs.push_back(p.lotPrefabs.back());
            p.sprites.push_back(p.sprites.back());
        }
    }
    void SpendAll() {
        // Goes round the attributes one point at a time, so 4 points put one in each of the first
        // four. A full attribute refuses its point and the loop moves on. It ends only if the
        // attributes have room for the whole allowance.
        for (int cat = 0; vd()->curPts > 0; cat = (cat + 1) % static_cast<int>(vd()->carAttributes.size()))
            vd()->AddPt(cat);
    }
    // One whole design with firm ty, through the operations.
    void Design(int ty) {
        // Selecting also empties the attributes and refills the allowance, so designs can follow
        // one another. The firm must still be available, or no new design is opened.
        vd()->SelectFirmType(ty);
        SpendAll();
        vd()->StartProgress();
        // Development takes ten seconds; the extra half second makes sure the finishing frame has
        // run.
        RunSeconds(10.5f);
    }
};

TEST(DesignerPoints, AllowanceGrowsByFourUpToFifty) {
    // The allowance is 4 * (curCar + 1), capped at 50: 11 gives 48, while 12 would give 52 and is
    // cut to 50. The last case would pass the range of a 32-bit int if it were multiplied before
    // being capped.
    const std::pair<int, int> cases[] = {{0, 4}, {1, 8}, {11, 48}, {12, 50}, {13, 50}, {1000000000, 50}};
    for (auto [curCar, pts] : cases) EXPECT_EQ(VehicleDesigner::PointsFor(curCar), pts) << curCar;
}

TEST_F(DesignerTest, ChoosingAFirmOpensItsPointsPanel) {
    EXPECT_EQ(vd()->firmPricesText[0]->text, "Cost: " + game::FormatMoney(town.engineeringFirms[0].price) +
                                                 "    -    Specializing in " +
                                                 town.engineeringFirms[0].typeSpecialty);
    EXPECT_EQ(vd()->formNamesText[1]->text, biz.firmNames[1]);
    // One design already delivered makes the next one model number 1, with 4 * 2 = 8 points.
    vd()->engFirms[1].curCar = 1;
    vd()->SelectFirmType(1);
    EXPECT_EQ(vd()->firmSelected, 1);
    EXPECT_EQ(vd()->curPts, 8);
    EXPECT_EQ(vd()->ptsText->text, "Points Remaining: 8");
    EXPECT_EQ(vd()->carTypeText->text, "Car Type: " + town.engineeringFirms[1].typeSpecialty);
    EXPECT_EQ(vd()->vehNumber, 1);
    EXPECT_EQ(vd()->typeSelected, town.engineeringFirms[1].carType);
    EXPECT_TRUE(vd()->inPointsMode);
    EXPECT_TRUE(vd()->ptsDesignCar->activeSelf());
}

TEST_F(DesignerTest, PointsMoveWithinTheirLimits) {
    vd()->SelectFirmType(0);  // 4 points
    for (int i = 0; i < 3; ++i) vd()->AddPt(0);
    EXPECT_EQ(vd()->curPts, 1);
    EXPECT_FLOAT_EQ(vd()->carAttributes[0], 3.0f);
    // The slider shows the attribute as a share of its maximum of 10, so 3 points read 0.3.
    EXPECT_FLOAT_EQ(vd()->vehSliders[0]->value(), 0.3f);
    vd()->AddPt(1);
    vd()->AddPt(2);  // none left
    EXPECT_EQ(vd()->curPts, 0);
    EXPECT_FLOAT_EQ(vd()->carAttributes[2], 0.0f);
    // The develop control is read after a frame has run, so it may be refreshed by the frame
    // update and not by AddPt itself.
    Frames(1);
    EXPECT_TRUE(vd()->nextDesignBtn->interactable) << "the develop control opens once every point is spent";
    vd()->RemovePt(0);
    EXPECT_EQ(vd()->curPts, 1);
    EXPECT_EQ(vd()->ptsText->text, "Points Remaining: 1");
    Frames(1);
    EXPECT_FALSE(vd()->nextDesignBtn->interactable);
    vd()->RemovePt(4);  // nothing there
    EXPECT_EQ(vd()->curPts, 1);
    EXPECT_FLOAT_EQ(vd()->carAttributes[4], 0.0f);
    // Attribute numbers outside the list are ignored at both ends and leave the points as they
    // were.
    vd()->AddPt(99);
    vd()->RemovePt(-1);
    EXPECT_EQ(vd()->curPts, 1);

    // One attribute takes at most 10.
    AllowDesigns(0, 20);
    vd()->engFirms[0].curCar = 12;  // 50 points
    vd()->SelectFirmType(0);
    // Ten of the 14 presses count. The four refused ones cost nothing, which leaves 50 - 10 = 40.
    for (int i = 0; i < 14; ++i) vd()->AddPt(3);
    EXPECT_FLOAT_EQ(vd()->carAttributes[3], 10.0f);
    EXPECT_EQ(vd()->curPts, 40);
}

// Changing firm starts the new design from empty attributes, so what the sliders show is what is
// spent, no point can be taken back that this design did not give, and the whole allowance fits.
TEST_F(DesignerTest, AFreshFirmChoiceStartsFromEmptyAttributes) {
    vd()->engFirms[0].curCar = 2;  // 12 points
    vd()->SelectFirmType(0);
    // Together with the two points below this spends all 12, leaving 10 and 2 in the first two
    // attributes for the next selection to clear.
    for (int i = 0; i < 10; ++i) vd()->AddPt(0);
    vd()->AddPt(1);
    vd()->AddPt(1);
    AllowDesigns(1, 20);
    vd()->engFirms[1].curCar = 12;  // 50 points
    vd()->SelectFirmType(1);
    // A refused selection would leave the earlier design in place, so the checks below mean
    // something only once the panel has opened.
    ASSERT_TRUE(vd()->inPointsMode);
    for (size_t i = 0; i < vd()->carAttributes.size(); ++i) {
        EXPECT_FLOAT_EQ(vd()->carAttributes[i], 0.0f) << i;
        EXPECT_FLOAT_EQ(vd()->vehSliders[i]->value(), 0.0f) << i;
    }
    vd()->RemovePt(0);
    EXPECT_EQ(vd()->curPts, 50) << "no point comes back from the earlier design";
    SpendAll();
    EXPECT_EQ(vd()->curPts, 0);
    // The sum shows that each point spent landed in an attribute: one lost at a full attribute
    // would make it less than 50.
    EXPECT_FLOAT_EQ(std::accumulate(vd()->carAttributes.begin(), vd()->carAttributes.end(), 0.0f), 50.0f);
}

TEST_F(DesignerTest, DevelopmentNeedsEveryPointSpent) {
    vd()->SelectFirmType(0);
    vd()->AddPt(0);
    vd()->StartProgress();
    EXPECT_TRUE(vd()->notEnoughPts->activeSelf());
    EXPECT_FALSE(vd()->doingProgress);
    EXPECT_TRUE(vd()->ptsDesignCar->activeSelf());
    // Three points are still unspent, so pressing again while the warning is up does not start the
    // development either.
    vd()->StartProgress();
    EXPECT_FALSE(vd()->doingProgress);
}

TEST_F(DesignerTest, ACompletedDesignJoinsTheCatalogueAndChargesTheFirm) {
    // Taken by value, because delivery raises curCar in the designer's list and the expected type
    // and fee are those from before it.
    const EngineeringFirms firm = vd()->engFirms[0];
    int changes = 0;
    owned().onChanged.AddListener([&] { ++changes; });
    game::PlayerManager::mCurrentCash = 40000;
    vd()->SelectFirmType(0);
    SpendAll();
    vd()->StartProgress();
    EXPECT_TRUE(vd()->doingProgress);
    EXPECT_EQ(vd()->inProgressText->text, "Vehicle Development In Progress . . .");
    EXPECT_FALSE(vd()->closeBtn->interactable);
    EXPECT_TRUE(vd()->finishDesignCar->activeSelf());
    EXPECT_FALSE(vd()->ptsDesignCar->activeSelf());
    vd()->SelectFirmType(1);  // a design under way keeps its firm
    EXPECT_EQ(vd()->firmSelected, 0);
    EXPECT_FALSE(vd()->CloseScreen()) << "the designer stays open while developing";

    // Half of the ten seconds. The tolerance allows for the bar moving in whole frames, and
    // nothing is owned until the end.
    RunSeconds(5.0f);
    EXPECT_NEAR(vd()->progressBarSlider->value(), 0.5f, 0.02f);
    EXPECT_EQ(owned().size(), 0u);
    RunSeconds(5.5f);
    EXPECT_FALSE(vd()->doingProgress);
    EXPECT_FLOAT_EQ(vd()->progressBarSlider->value(), 1.0f);
    EXPECT_EQ(vd()->inProgressText->text, "Wow, nice choices! Here's your vehicle!");
    EXPECT_TRUE(vd()->carPreviewPicture->activeSelf());
    EXPECT_EQ(vd()->vehPreview->sprite, vd()->vehPrefabs[static_cast<size_t>(firm.carType)].sprites[0]);
    ASSERT_EQ(owned().size(), 1u);
    EXPECT_EQ(owned().vehicleStatsType[0], firm.carType);
    // The model number is curCar as it stood before delivery, here 0; curCar itself is 1
    // afterwards.
    EXPECT_EQ(owned().vehicleModelNumber[0], 0);
    EXPECT_EQ(owned().vehicleCosts[0], VehicleDesigner::kDesignedCost);
    EXPECT_EQ(owned().vehiclePrefabs_Lot[0], "Lot_" + std::to_string(firm.carType) + "_0");
    ASSERT_NE(owned().vehiclePrefabs[0], nullptr);
    auto* sv = owned().vehiclePrefabs[0]->GetComponent<game::ShowroomVehicle>();
    ASSERT_NE(sv, nullptr);
    const auto& model = town.vehicleTypes[static_cast<size_t>(firm.carType)].models[0];
    EXPECT_EQ(sv->price, model.price);
    EXPECT_EQ(sv->suggested, model.salePrice);
    // A delivered showroom model stays hidden until something chooses to show it.
    EXPECT_FALSE(owned().vehiclePrefabs[0]->activeSelf());
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 40000 - firm.price);
    EXPECT_EQ(vd()->engFirms[0].curCar, 1);
    EXPECT_TRUE(vd()->closeBtn->interactable);
    EXPECT_FALSE(vd()->testDrBtn->interactable) << "no test track listens yet";
    // Delivery fills several parallel lists but notifies once, after which listeners can count on
    // one change for each model.
    EXPECT_EQ(changes, 1);
    RunSeconds(2.0f);
    EXPECT_EQ(owned().size(), 1u) << "one design delivers one model";

    // The next design of that firm is its next model, with more points.
    vd()->SelectFirmType(0);
    EXPECT_EQ(vd()->curPts, 8);
    EXPECT_EQ(vd()->vehNumber, 1);
}

TEST_F(DesignerTest, AModelThatCannotBeMadeIsNeitherDeliveredNorCharged) {
    const int type = vd()->engFirms[0].carType;
    // The unknown template name makes the lot version impossible to create, so the design fails at
    // its end and not at its start.
    vd()->vehPrefabs[static_cast<size_t>(type)].lotPrefabs[0] = "No Such Template";
    game::PlayerManager::mCurrentCash = 40000;
    Design(0);
    EXPECT_FALSE(vd()->doingProgress);
    EXPECT_EQ(owned().size(), 0u);
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 40000);
    // The count stays at 0, so the failed model is still the firm's next one. The owned lists gain
    // no partial entry.
    EXPECT_EQ(vd()->engFirms[0].curCar, 0);
    EXPECT_TRUE(vd()->closeBtn->interactable);
    EXPECT_TRUE(vd()->firmListPanel->activeSelf());
}

TEST_F(DesignerTest, TheNewModelCanBeTestDrivenAndPicturedInTheCatalogue) {
    std::vector<std::pair<int, int>> drives;
    // With a listener present the test drive control opens after a design; with none it stays
    // closed.
    vd()->onTestDrive.AddListener([&](int type, int model) { drives.emplace_back(type, model); });
    game::PlayerManager::mCurrentCash = 1'000'000;
    screens.OpenDesigner();
    Design(2);
    Design(2);
    ASSERT_TRUE(vd()->testDrBtn->interactable);
    Tap(vd()->testDrBtn);
    ASSERT_EQ(drives.size(), 1u);
    // The drive names the model just designed: after two designs that is number 1, not 0.
    EXPECT_EQ(drives[0], std::make_pair(vd()->engFirms[2].carType, 1));

    std::vector<engine::Image*> cells;
    for (int i = 0; i < 2; ++i)
        cells.push_back(game::ui::Icon(canvas->transform(), "Cell", "", game::ui::kCentre, {0, 0}, {10, 10}));
    // Plain icons stand in for the catalogue's cells. UpdateLotPics gives cell i the picture of
    // owned model i.
    vd()->catalogueCells = cells;
    vd()->UpdateLotPics();
    const int t = vd()->engFirms[2].carType;
    EXPECT_EQ(cells[0]->sprite, vd()->vehPrefabs[static_cast<size_t>(t)].sprites[0]);
    EXPECT_EQ(cells[1]->sprite, vd()->vehPrefabs[static_cast<size_t>(t)].sprites[1]);
}

TEST_F(DesignerTest, TheFeeIsChargedEvenBelowZero) {
    game::PlayerManager::mCurrentCash = 1000;
    Design(1);
    // The fee is taken in full whatever the cash, with no refusal and no stop at zero.
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 1000 - town.engineeringFirms[1].price);
}

TEST_F(DesignerTest, AFirmDeliversMaxCarsPlusOneDesignsThenStops) {
    // The loop below relies on this limit: curCar values 0, 1 and 2 are allowed, and 3 closes the
    // firm.
    ASSERT_EQ(vd()->engFirms[2].maxCars, 2);
    game::PlayerManager::mCurrentCash = 1'000'000;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(vd()->FirmAvailable(2)) << i;
        Design(2);
    }
    EXPECT_EQ(vd()->engFirms[2].curCar, 3);
    EXPECT_FALSE(vd()->FirmAvailable(2));
    EXPECT_FALSE(vd()->firmButtons[2]->interactable);
    EXPECT_NE(vd()->firmPricesText[2]->color, vd()->firmPricesText[0]->color) << "a spent firm is greyed";
    vd()->SelectFirmType(2);
    EXPECT_FALSE(vd()->inPointsMode);
    EXPECT_FALSE(vd()->ptsDesignCar->activeSelf());
    EXPECT_EQ(owned().size(), 3u);
    EXPECT_EQ(owned().vehicleModelNumber, (std::vector<int32_t>{0, 1, 2}));
}

// A saved firm may promise more designs than its type has models; it stops at the last model
// instead of asking for a model that does not exist.
TEST_F(DesignerTest, AFirmStopsAtItsTypesLastModel) {
    game::GameData d;
    auto firms = town.engineeringFirms;
    // By its own limit this firm could go on, as 3 is below 9, but its type has no model number 3.
    firms[0].maxCars = 9;
    firms[0].curCar = 3;
    firms[1].curCar = 7;  // more than the type has; only its models are rebuilt
    d.firms = game::MakeList(firms);
    vd()->RestoreFrom(d, town.engineeringFirms);
    vd()->GetVehiclesForLevels();
    EXPECT_FALSE(vd()->FirmAvailable(0));
    EXPECT_FALSE(vd()->FirmAvailable(1));
    EXPECT_TRUE(vd()->FirmAvailable(2));
    EXPECT_FALSE(vd()->firmButtons[0]->interactable);
    // Three models come from firm 0 and three from firm 1, whose count of 7 is cut to its type's
    // models. Firm 2 adds none.
    EXPECT_EQ(owned().size(), 6u);
    vd()->SelectFirmType(0);
    EXPECT_FALSE(vd()->inPointsMode);
}

TEST_F(DesignerTest, TheOwnedModelsAreRebuiltFromTheFirmsAtEveryLoad) {
    game::GameData d;
    auto firms = town.engineeringFirms;
    firms[0].curCar = 2;
    firms[2].curCar = 1;
    d.firms = game::MakeList(firms);
    vd()->RestoreFrom(d, town.engineeringFirms);
    vd()->GetVehiclesForLevels();
    vd()->GetVehiclesForLevels();  // a second load lists nothing twice
    ASSERT_EQ(owned().size(), 3u);
    // In firm order, each restored model at the restored cost.
    EXPECT_EQ(owned().vehicleStatsType,
              (std::vector<int32_t>{firms[0].carType, firms[0].carType, firms[2].carType}));
    EXPECT_EQ(owned().vehicleModelNumber, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(owned().vehicleCosts, (std::vector<int32_t>(3, 25000)));  // each model restored at load
    // A frame passes before counting, so that removals that wait for the end of a frame have
    // happened.
    Frames(1);
    int showroomModels = 0;
    // Counts in the scene and not in the owned lists, because a model left over from the first
    // load would be in no list. If the old ones had stayed, the count would be 6.
    for (auto* sv : scene->FindObjectsOfType<game::ShowroomVehicle>(true)) showroomModels += sv != nullptr;
    EXPECT_EQ(showroomModels, 3) << "the old showroom models are gone";
    // Rebuilding reads the count without raising it; otherwise each load would use up designs.
    EXPECT_EQ(vd()->engFirms[0].curCar, 2);

    game::GameData back;
    vd()->StoreInto(back);
    ASSERT_TRUE(back.firms);
    ASSERT_EQ(back.firms->size(), 3u);
    EXPECT_EQ((*back.firms)[0].curCar, 2);
    EXPECT_EQ((*back.firms)[2].curCar, 1);
}

TEST_F(DesignerTest, ASavedListWithoutSomeFirmsKeepsThemNew) {
    game::GameData d;
    d.firms = game::MakeList<EngineeringFirms>({town.engineeringFirms[0]});
    (*d.firms)[0].curCar = 1;
    // The saved list has one firm. The others are filled in from the town's list, so later
    // indexing by firm stays in range.
    vd()->RestoreFrom(d, town.engineeringFirms);
    ASSERT_EQ(vd()->engFirms.size(), town.engineeringFirms.size());
    EXPECT_EQ(vd()->engFirms[0].curCar, 1);
    EXPECT_EQ(vd()->engFirms[2].curCar, town.engineeringFirms[2].curCar);
    game::GameData none;  // no firms at all
    vd()->RestoreFrom(none, town.engineeringFirms);
    EXPECT_EQ(vd()->engFirms.size(), town.engineeringFirms.size());
}

TEST_F(DesignerTest, APlayerDesignsAModelThroughTheScreen) {
    game::PlayerManager::mCurrentCash = 40000;
    screens.OpenDesigner();
    Frames(1);
    EXPECT_TRUE(vd()->firmListPanel->activeSelf());
    Tap(screens.firmButtons[0]);
    ASSERT_TRUE(vd()->inPointsMode);
    EXPECT_FALSE(vd()->nextDesignBtn->interactable);
    Tap(screens.addButtons[0]);
    Tap(screens.addButtons[0]);
    // This point is taken back by the next tap, so the four left are two in attribute 0 and one
    // each in 4 and 1, which is the whole first allowance.
    Tap(screens.addButtons[3]);
    Tap(screens.removeButtons[3]);
    Tap(screens.addButtons[4]);
    Tap(screens.addButtons[1]);
    EXPECT_EQ(vd()->curPts, 0);
    Tap(screens.developButton);
    ASSERT_TRUE(vd()->doingProgress);
    Tap(screens.designerWindow.close);
    EXPECT_TRUE(screens.designerWindow.root->activeSelf()) << "closing waits for the design";
    PressEscape();
    EXPECT_TRUE(screens.designerWindow.root->activeSelf()) << "Escape waits too";
    RunSeconds(10.5f);
    EXPECT_EQ(owned().size(), 1u);
    // The same key that was refused during development now closes the window, and closing also
    // clears the shared windowOpen flag.
    PressEscape();
    EXPECT_FALSE(screens.designerWindow.root->activeSelf());
    EXPECT_FALSE(game::FestivalManager::windowOpen);
}

// The data of a new game lets a new player reach a first sale from the starting cash whichever firm
// they pick first: its first design, buying that model, marketing for its type (a new game brings
// no customers) and the first salesperson (the first hire costs $100). A firm dearer than that would
// leave a player who chose it in debt with nothing to sell.
TEST_F(DesignerTest, TheFirstSaleIsAffordableFromTheStartingCashWithAnyFirm) {
    constexpr int kStartCash = 40000;
    constexpr int kFirstHire = 100;
    for (const EngineeringFirms& f : town.engineeringFirms) {
        SCOPED_TRACE(f.typeSpecialty);
        // In new game data curCar is the firm's first model to be designed, so it serves directly
        // as the index into its type's models.
        const auto& first =
            town.vehicleTypes[static_cast<size_t>(f.carType)].models[static_cast<size_t>(f.curCar)];
        // Marketing is looked up by car type, not by the firm's position in the list.
        const int marketing = biz.marketing[static_cast<size_t>(f.carType)].cost;
        // Spending the starting cash to the last dollar is still allowed.
        EXPECT_LE(f.price + first.price + marketing + kFirstHire, kStartCash);
        EXPECT_GT(first.salePrice, first.price) << "the first sale makes money";
    }
}

}  // namespace
}  // namespace biztest
