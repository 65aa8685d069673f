// Parts of the lot that need no scene data: dirt on a lot vehicle, the decoration animator, the
// footprint test on a small fixture, and the lot data checks.
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/core/player_manager.h"
#include "game/lot/lot_components.h"
#include "game/lot/lot_layers.h"
#include "game/lot/parking_lot.h"
#include "game/lot/placing_object.h"
#include "game/lot/tile_property.h"
#include "game/scenes/town_data.h"
#include "game/vehicles/vehicle_statistics.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace game {
namespace {

// Base for tests that add single components to an otherwise empty scene. The scene is built with
// the fixture object, before SetUp runs.
class LotPartsTest : public ::testing::Test {
  protected:
    // Things like Time::timeScale are static and shared by all tests in the process, and one test
    // below sets it to 0, so the engine is reset before each.
    void SetUp() override { testsupport::ResetEngine(); }
    void Run(float gameSeconds) {
        // Steps by the largest frame Time allows, so several hundred game seconds need few ticks.
        // The last tick may overshoot the asked time by less than one frame, which is why the
        // tests leave a margin around their limits.
        const float frame = engine::Time::maximumDeltaTime;
        for (float t = 0; t < gameSeconds; t += frame) scene.Tick(frame);
    }
    engine::Scene scene{"Parts"};
};

TEST_F(LotPartsTest, ACarTurnsDirtyAtSevenTenthsAndStopsAtOne) {
    auto* go = scene.CreateGameObject("Car");
    auto* r = go->AddComponent<engine::MeshRenderer>();
    auto* st = go->AddComponent<VehicleStatistics>();
    st->carRenderer = r;
    st->regularCarMat.name = "Clean";
    st->dirtyCarMat.name = "Dirty";
    // Puts the clean material on the renderer as a starting point. The second call below shows
    // that the same method also clears the dirt and the flag.
    st->ApplyCleanTexture();
    // 690 s and then 705 s bracket the change: at a steady rise that reaches 0.7 at 700 s, dirt
    // stands at about 0.69 here and 0.705 after the next run.
    Run(690.0f);
    EXPECT_FALSE(st->carDirtied);
    Run(15.0f);
    EXPECT_TRUE(st->carDirtied);
    EXPECT_EQ(r->material.name, "Dirty");
    // About 1105 s in all. At that same rate the dirt would be near 1.1 if nothing stopped it, so
    // this run does reach the cap.
    Run(400.0f);
    EXPECT_LE(st->curDirt, 1.0f + 0.001f);
    st->ApplyCleanTexture();
    EXPECT_EQ(st->curDirt, 0.0f);
    EXPECT_EQ(r->material.name, "Clean");
    EXPECT_FALSE(st->carDirtied);
}

TEST_F(LotPartsTest, ACarDescribesItsOwnModel) {
    auto* st = scene.CreateGameObject("Car")->AddComponent<VehicleStatistics>();
    // Filled in by position, so the order of the fields matters: brand, model and year come first,
    // as the checks below confirm.
    st->listing = {"Hollis", "Arrow GT", 2019, 42000, 0};
    // A tick of no length lets the component start without any time passing; veh is looked at only
    // after that.
    scene.Tick(0.0f);
    ASSERT_TRUE(st->veh);
    EXPECT_EQ(st->veh->brand + " " + st->veh->model, "Hollis Arrow GT");
    EXPECT_EQ(st->veh->year, 2019);
}

TEST_F(LotPartsTest, AFloatingDecorationStandsStillWhenTheGameDoes) {
    auto* go = scene.CreateGameObject("Balloon");
    auto* a = go->AddComponent<AnimationScript>();
    a->isFloating = true;
    a->floatSpeed = 0.05f;
    a->floatRate = 0.5f;
    a->isRotating = true;
    a->rotationSpeed = 30.0f;
    // Starts the component before the position is noted, so whatever it does on starting is not
    // taken for movement.
    scene.Tick(0.0f);
    engine::Time::timeScale = 0.0f;
    const glm::vec3 start = go->transform()->position();
    // 600 ticks of 1/60 s would be ten seconds of play. The position is then compared exactly,
    // since even a tiny drift per frame would be wrong while the game stands still.
    for (int i = 0; i < 600; ++i) scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(go->transform()->position(), start);
    // The timer has to stand still as well; otherwise the float cycle would run on unseen and
    // resume at a different point.
    EXPECT_FLOAT_EQ(a->floatTimer, 0.0f);
    // In play it moves.
    engine::Time::timeScale = 1.0f;
    // Keeps the greatest distance over two seconds. A floating object can come back to where it
    // began, so its final position alone could hide the movement.
    float furthest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        scene.Tick(1.0f / 60.0f);
        furthest = std::max(furthest, glm::distance(go->transform()->position(), start));
    }
    EXPECT_GT(furthest, 0.5f);
}

// Two free tiles side by side and one used; a prop with two footprint points.
class FootprintTest : public LotPartsTest {
  protected:
    void SetUp() override {
        // The base goes first because it resets the engine; the physics world and the colliders
        // must be made after that.
        LotPartsTest::SetUp();
        engine::PhysicsWorld::Of(&scene);
        for (int i = 0; i < 3; ++i) {
            auto* go = scene.CreateGameObject("Tile");
            go->layer = layers::kTiles;
            // Centres at x = 0, 4 and 8 with a width of 4, so the tiles cover -2 to 2, 2 to 6 and
            // 6 to 10 without a gap.
            go->transform()->SetPosition({4.0f * static_cast<float>(i), 0.0f, 0.0f});
            auto* box = go->AddComponent<engine::BoxCollider>();
            box->isTrigger = true;
            box->size = {4.0f, 0.2f, 4.0f};
            tiles[i] = go->AddComponent<TileProperty>();
            tiles[i]->rendererProp = go->AddComponent<engine::MeshRenderer>();
            // Different variants on the two outlines let currentLook tell which one the tile is
            // showing.
            tiles[i]->greenOutline.variant = TileProperty::kGreen;
            tiles[i]->redOutline.variant = TileProperty::kRed;
            // Called by hand once the renderer and both outlines are set.
            tiles[i]->Awake();
        }
        tiles[2]->tileUsed = true;
        auto* obj = scene.CreateGameObject("Thing");
        pl = obj->AddComponent<PlacingObject>();
        pl->mMask = layers::kTileMask;
        // Offsets from the prop, one unit to either side and one above it, so both points lie over
        // the tiles, whose tops are at 0.1.
        pl->vertexPositions = {{-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
        scene.Tick(0.0f);
    }
    void PutAt(float x) { pl->transform()->SetPosition({x, 0.0f, 0.0f}); }
    TileProperty* tiles[3] = {};
    PlacingObject* pl = nullptr;
};

TEST_F(FootprintTest, FreeTilesGoGreenAndPlacementMayFinish) {
    PutAt(2.0f);  // one point on each free tile
    // The points lie at x = 1 and x = 3, inside tile 0 and tile 1.
    pl->UpdateGroundCheck();
    EXPECT_TRUE(pl->onGround);
    EXPECT_EQ(tiles[0]->currentLook(), TileProperty::kGreen);
    EXPECT_EQ(tiles[1]->currentLook(), TileProperty::kGreen);
    // tileProps follows the order of the footprint points, so entry 0 is the tile under the left
    // one.
    EXPECT_EQ(pl->tileProps[0], tiles[0]);
}

TEST_F(FootprintTest, AUsedTileGoesRedAndBlocks) {
    // The points lie at x = 5 and x = 7.
    PutAt(6.0f);  // tile 1 and the used tile 2
    pl->UpdateGroundCheck();
    EXPECT_FALSE(pl->onGround);
    EXPECT_EQ(tiles[1]->currentLook(), TileProperty::kGreen);
    EXPECT_EQ(tiles[2]->currentLook(), TileProperty::kRed);
    // Finishing is refused while a point lies on a used tile, and the free tile under the other
    // point must not be claimed on the way.
    EXPECT_FALSE(pl->DisableScriptAndResetMat());
    EXPECT_FALSE(tiles[1]->tileUsed);
}

TEST_F(FootprintTest, AMissLaterReturnsEarlierTilesToNormal) {
    // The points lie at x = 9.5, inside tile 2, and x = 11.5, past the grid's edge at 10.
    PutAt(10.5f);  // the first point on the used tile, the second off the grid
    pl->UpdateGroundCheck();
    EXPECT_FALSE(pl->onGround);
    // The used tile would be red if both points had hit. A miss on the second point undoes what
    // the first had marked: the look, the onTile flag and the entry in tileProps.
    EXPECT_EQ(tiles[2]->currentLook(), TileProperty::kNormal);
    EXPECT_FALSE(tiles[2]->onTile);
    EXPECT_EQ(pl->tileProps[0], nullptr);
}

TEST_F(FootprintTest, AnEmptyFootprintHasNoTileToFinishOn) {
    pl->vertexPositions.clear();
    pl->UpdateGroundCheck();
    // With no points there is nothing to fail, so the ground check passes. Finishing therefore
    // needs its own test for a tile, or it would go ahead with none.
    EXPECT_TRUE(pl->CheckGround());
    EXPECT_FALSE(pl->DisableScriptAndResetMat());
}

// The lot data: every checked field names the file and the field when it is wrong.
std::string TownJson() {
    // A file that cannot be opened gives an empty string here without an error, so a wrong path
    // shows up only when the text is parsed.
    std::ifstream in(std::string(FORECOURT_SOURCE_DIR) + "/data/town.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(TownData, TheShippedFileReads) {
    const TownData d = ParseTownData(TownJson(), "town.json");
    EXPECT_FALSE(d.dressing.surfaces.empty());
    EXPECT_FALSE(d.dressing.trees.empty());
    EXPECT_EQ(d.secondsInADay, 1500);
    EXPECT_GE(d.ParkingTileCount(), 18);
    EXPECT_LE(d.tiles.size(), 59u);
    EXPECT_EQ(d.vehicleTypes.size(), 3u);
    // Parking tiles come first and the others after them. One of the bad cases below breaks that
    // order.
    EXPECT_TRUE(d.tiles.front().parking);
    EXPECT_FALSE(d.tiles.back().parking);
}

TEST(TownData, BadValuesNameTheFileAndField) {
    using json = nlohmann::json;
    struct Case {
        // The lambdas in the table capture nothing, so they convert to plain function pointers and
        // each row can carry its own edit. field is the path the error has to name.
        void (*edit)(json&);
        const char* field;
    };
    const Case cases[] = {
        {[](json& j) { j["clock"].erase("secondsInADay"); }, "clock.secondsInADay"},
        {[](json& j) { j["clock"]["secondsInADay"] = 0; }, "clock.secondsInADay"},
        {[](json& j) { j["clock"]["secondsInADay"] = "1500"; }, "clock.secondsInADay"},
        {[](json& j) {
             // Cuts two rows to three tiles each. The complaint is about the rows together, so the
             // path carries no index, unlike the complaint about their order further down.
             j["tileRows"][0]["count"] = 3;
             j["tileRows"][1]["count"] = 3;
         },
         "tileRows"},
        {[](json& j) { j["tileRows"][2]["count"] = 40; }, "tileRows"},
        {[](json& j) { std::swap(j["tileRows"][0], j["tileRows"][2]); }, "tileRows[1].parking"},
        {[](json& j) { j["vehicleTypes"][1]["models"][0]["price"] = -5; }, "vehicleTypes[1].models[0].price"},
        {[](json& j) { j["vehicleTypes"].erase(2); }, "vehicleTypes"},
        {[](json& j) { j["markers"][0]["name"] = "Front Gate"; }, "markers"},
        {[](json& j) {
             // The braces become a JSON array of two numbers, one coordinate short of the three a
             // footprint point has.
             j["footprints"]["vehicle"][1] = {1, 2};
         },
         "footprints.vehicle[1]"},
        {[](json& j) { j["parkingLot"]["startLevel"] = 0; }, "parkingLot.startLevel"},
        {[](json& j) { j["sign"].erase("name"); }, "sign.name"},
        {[](json& j) { j["dressing"]["surfaces"][0]["look"] = "lava"; }, "dressing.surfaces[0].look"},
        {[](json& j) {
             j["dressing"]["surfaces"][1]["to"] = {0, -40};
         },
         "dressing.surfaces[1].to"},
        {[](json& j) {
             j["dressing"]["kerbs"][2] = {1, 2, 3};
         },
         "dressing.kerbs[2]"},
        {[](json& j) {
             j["dressing"]["islands"][0] = {0, 0, 150, 4};
         },
         "dressing.islands[0]"},
        {[](json& j) { j["dressing"]["trees"][3][2] = 9; }, "dressing.trees[3][2]"},
        {[](json& j) { j["dressing"]["planters"][0][2] = 1.5; }, "dressing.planters[0][2]"},
        {[](json& j) { j["dressing"]["fences"][0][1] = "north"; }, "dressing.fences[0][1]"},
    };
    for (const auto& c : cases) {
        // Parsed anew for every row, so one edit cannot be masked by the one before.
        json j = json::parse(TownJson());
        c.edit(j);
        try {
            ParseTownData(j.dump(), "town.json");
            // Reached only if nothing was thrown. A try block is used rather than EXPECT_THROW
            // because the message has to be read as well.
            ADD_FAILURE() << "accepted a bad " << c.field;
        } catch (const DataFileError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("town.json"), std::string::npos) << msg;
            // The quotes are part of the search, so a message about \"tileRows[1].parking\" does
            // not pass for one about \"tileRows\".
            EXPECT_NE(msg.find(std::string("\"") + c.field + "\""), std::string::npos) << msg;
        }
    }
    // Text that is no JSON and a file that does not exist come out as the same error type, so a
    // caller has one thing to catch.
    EXPECT_THROW(ParseTownData("{ not json", "town.json"), DataFileError);
    EXPECT_THROW(LoadTownData("/nonexistent/town.json"), DataFileError);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(LotPartsTest, TheLotLevelStaysWithinWhatTheSceneHolds) {
    auto* lot = scene.CreateGameObject("Manager")->AddComponent<ParkingLot>();
    EXPECT_EQ(lot->MaxLevel(), 1);  // an empty scene still opens one tile
    EXPECT_EQ(lot->ClampLevel(0), 1);
    std::vector<TileProperty*> tiles;
    for (int i = 0; i < 5; ++i) {
        auto* t = scene.CreateGameObject("Tile")->AddComponent<TileProperty>();
        // Tiles 0 to 3 are for parking and the fifth is not, so counting every tile would give 5
        // instead of 4.
        t->isParkingSpot = i < 4;
        lot->parkingSpotsGrid.push_back(t);
    }
    // More markers than needed, which leaves the parking tiles as the limit.
    for (int i = 0; i < 18; ++i) lot->parkingLotSpaces.push_back(scene.CreateGameObject("Space"));
    EXPECT_EQ(lot->MaxLevel(), 4);  // four parking tiles
    EXPECT_EQ(lot->ClampLevel(9), 4);
    // Markers 0 to 2 remain, so level 2 is the highest with a marker of its own, although there
    // are four parking tiles. The lower of the two limits holds.
    lot->parkingLotSpaces.resize(3);
    EXPECT_EQ(lot->MaxLevel(), 2);  // level L needs space marker L
    // Plenty of cash, so that the level limit is what stops the upgrade. A refused upgrade must
    // not cost anything.
    PlayerManager::mCurrentCash = 1000000;
    lot->curLotLevel = 2;
    lot->UpgradeLot();
    EXPECT_EQ(lot->curLotLevel, 2);
    EXPECT_EQ(PlayerManager::mCurrentCash, 1000000);
}

TEST_F(LotPartsTest, TheParkingLotTriggerNoticesTheLot) {
    engine::PhysicsWorld::Of(&scene);
    auto* probe = scene.CreateGameObject("Probe");
    auto* box = probe->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    // The trigger covers -1 to 1 on x. The lot's box covers 9 to 11 at first and -0.5 to 1.5 after
    // the move, so the first position is clear of it and the second overlaps.
    box->size = glm::vec3(2.0f);
    auto* near = probe->AddComponent<CheckParkingLotNear>();
    auto* lotArea = scene.CreateGameObject("Lot");
    lotArea->tag = "ParkingLot";
    lotArea->transform()->SetPosition({10, 0, 0});
    auto* body = lotArea->AddComponent<engine::Rigidbody>();
    // The test moves the lot by its transform; a kinematic body is not pulled away by gravity or
    // forces meanwhile.
    body->isKinematic = true;
    lotArea->AddComponent<engine::BoxCollider>()->size = glm::vec3(2.0f);
    // Runs at least one tick, which the physics needs to notice the new position.
    Run(0.1f);
    EXPECT_FALSE(near->nearLot);
    lotArea->transform()->SetPosition({0.5f, 0, 0});
    Run(0.1f);
    EXPECT_TRUE(near->nearLot);
    lotArea->transform()->SetPosition({10, 0, 0});
    Run(0.1f);
    // Leaving has to clear the flag, so nearLot says whether the lot is near now and not whether
    // it ever was.
    EXPECT_FALSE(near->nearLot);
}

}  // namespace
}  // namespace game
