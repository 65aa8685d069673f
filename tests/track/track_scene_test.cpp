// The test track in the real lot scene: a whole test sequence from the vehicle panel's control with
// the built-in driver and the lot put back after it, the tests' edge cases, and the timers of one
// drive racing the next.
#include "engine/physics/deformation.h"
#include "engine/physics/physics.h"
#include "engine/physics/vehicle.h"
#include "game/autoplay/test_driver.h"
#include "game/core/ui_manager.h"
#include "game/time/time_scale.h"
#include "game/track/brake_test_script.h"
#include "game/track/drive_vehicle.h"
#include "game/track/track_rating.h"
#include "game/vehicles/vehicle_designer.h"
#include "tests/support/town_fixture.h"

#include <regex>

namespace game {
namespace {

using testing::TownTest;

constexpr const char* kTestSequence = "VehiclePanelCanvas/vehStatPopupObject/TestSequence";
constexpr const char* kTestDrive = "VehiclePanelCanvas/vehStatPopupObject/TestDrive";

class TrackTest : public TownTest {
  protected:
    static DriveVehicle* Drive() { return DriveVehicle::drvehScript; }
    static engine::GameObject* Twin(int type, int model) {
        return Drive()->vehDrivePrefabs.at(static_cast<size_t>(type)).prefab.at(static_cast<size_t>(model));
    }
    static engine::Canvas* Hud() { return FindPath("HUD")->GetComponent<engine::Canvas>(); }
    // A lot car of template `templ` (type * 3 + model) on tile 0, its panel opened by a tap.
    engine::GameObject* PlaceAndOpen(int templ) {
        engine::GameObject* car = DeliverAndPlace(templ, 0);
        Frames(30);
        TapWorld(car->transform()->position() + glm::vec3(0.0f, 0.7f, 0.0f));
        return car;
    }
    static bool Interactable(const char* path) {
        engine::GameObject* go = FindPath(path);
        return go && go->GetComponent<engine::Button>()->IsInteractable();
    }
    static void RunGame(float seconds) { Frames(static_cast<int>(seconds * 60.0f)); }
};

TEST_F(TrackTest, AWholeSequenceFromThePanelRatesTheCarAndPutsTheLotBack) {
    StartTown();
    engine::GameObject* car = PlaceAndOpen(3);  // a sports car, model 0
    ASSERT_TRUE(FindPath("VehiclePanelCanvas/vehStatPopupObject")->activeInHierarchy());
    ASSERT_TRUE(Interactable(kTestSequence));
    ASSERT_TRUE(Interactable(kTestDrive));
    const glm::vec3 carAt = car->transform()->position();
    engine::Camera* lotCam = engine::Camera::main();
    const glm::vec3 camAt = lotCam->transform()->position();
    const bool fog = engine::RenderSettings::fog;
    const float shadows = engine::QualitySettings::shadowDistance;
    const int cascades = engine::QualitySettings::shadowCascades;

    TapButton(kTestSequence);
    EXPECT_TRUE(DriveVehicle::drivingVehicle);
    EXPECT_FALSE(DayNightCycle::timeGoing);
    EXPECT_FALSE(Hud()->enabled());
    EXPECT_FALSE(FestivalManager::objectSelected);
    EXPECT_EQ(engine::Camera::main(), Drive()->vehicleCamera);
    EXPECT_TRUE(engine::RenderSettings::fog);
    EXPECT_TRUE(Twin(1, 0)->activeSelf());
    const TimeStamp clockAt = WorldClock::CurrentTime();

    autoplay::TestDriver driver([] { Frame(); });
    autoplay::TestDriveResult r;
    std::string error;
    ASSERT_TRUE(driver.Run(r, error)) << error;

    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_TRUE(std::regex_match(r.lines[0], std::regex(R"(0-60: \d+\.\d\d seconds)"))) << r.lines[0];
    EXPECT_TRUE(std::regex_match(r.lines[1], std::regex(R"(Brake Distance: \d+ feet)"))) << r.lines[1];
    EXPECT_TRUE(std::regex_match(r.lines[2], std::regex(R"(Score: -?\d+)"))) << r.lines[2];
    EXPECT_EQ(r.lines[0], track::SpeedLine(r.speedTime));
    EXPECT_EQ(r.lines[1], track::BrakeLine(r.brakeDistance));
    EXPECT_EQ(r.lines[2], track::ScoreLine(r.score));
    EXPECT_EQ(r.lines[3], track::StarsLine(track::GlowingStars(r.score)));
    EXPECT_DOUBLE_EQ(r.score, track::Score(r.brakeDistance, r.speedTime, track::CrashRating(r.impactSpeed)));
    // A sports car: well under ten seconds to 60, a real stop and a real crash.
    EXPECT_GT(r.speedTime, 1.0f);
    EXPECT_LT(r.speedTime, 10.0f);
    EXPECT_GT(r.brakeDistance, 1.0f);
    EXPECT_GT(r.impactSpeed, 10.0f);

    // The lot as it was.
    EXPECT_FALSE(DriveVehicle::drivingVehicle);
    EXPECT_TRUE(DayNightCycle::timeGoing);
    EXPECT_TRUE(Hud()->enabled());
    EXPECT_EQ(engine::Camera::main(), lotCam);
    EXPECT_LT(glm::length(lotCam->transform()->position() - camAt), 1e-3f);
    EXPECT_EQ(engine::RenderSettings::fog, fog);
    EXPECT_EQ(engine::QualitySettings::shadowDistance, shadows);
    EXPECT_EQ(engine::QualitySettings::shadowCascades, cascades);
    EXPECT_FALSE(TimeScale::slowMotion);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, TimeScale::kNormal);
    EXPECT_FALSE(Twin(1, 0)->activeSelf());
    EXPECT_EQ(Twin(1, 0)->transform()->parent(), Drive()->originalCarParent);
    EXPECT_LT(glm::length(car->transform()->position() - carAt), 1e-3f);
    EXPECT_NE(std::find(Fest()->vehOnLot.begin(), Fest()->vehOnLot.end(), car), Fest()->vehOnLot.end());
    EXPECT_FALSE(Drive()->drivingCanvas->activeSelf());
    // The clock stood still through the half minute of the drive (it ran again only for the
    // put-away after "Done") and runs on.
    const TimeStamp after = WorldClock::CurrentTime();
    EXPECT_GT(r.frames, 30 * 60);
    EXPECT_LE(after.hour * 60 + after.minute - (clockAt.hour * 60 + clockAt.minute), 3);
    RunGame(10.0f);
    EXPECT_NE(WorldClock::CurrentTime().minute + 60 * WorldClock::CurrentTime().hour,
              after.hour * 60 + after.minute);
}

TEST_F(TrackTest, TheCrashRunsInSlowMotionThroughTheTimeScaleAndLeavingEndsIt) {
    StartTown();
    Drive()->Select(0, 1);
    Drive()->DriveCrashVehicle();
    autoplay::TestDriver driver([] { Frame(); });
    autoplay::TestDriveResult r;
    std::string error;
    ASSERT_TRUE(driver.Run(r, error, 3)) << error;
    ASSERT_TRUE(Drive()->finishedCrashTest);
    EXPECT_TRUE(TimeScale::slowMotion);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, TimeScale::kSlowMotion);
    EXPECT_GT(DriveVehicle::curSafetyCrashLevel, 0.0f);
    EXPECT_GT(Drive()->curDeformer->MaxDisplacement(), 0.0f);  // the car took a dent
    Drive()->LeaveVehicle();
    EXPECT_FALSE(TimeScale::slowMotion);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, TimeScale::kNormal);
    RunGame(8.0f);  // the cancelled crash wait never shows the rating
    EXPECT_FALSE(Drive()->finalRatingMenu->activeInHierarchy());
}

TEST_F(TrackTest, ACarWithoutATwinKeepsTheTestControlsGreyed) {
    StartTown();
    // A short body array: model 2 of the trucks has a car but no body to drive.
    Drive()->vehDrivePrefabs[2].rigid.resize(2);
    PlaceAndOpen(8);
    ASSERT_TRUE(FindPath("VehiclePanelCanvas/vehStatPopupObject")->activeInHierarchy());
    EXPECT_FALSE(Interactable(kTestDrive));
    EXPECT_FALSE(Interactable(kTestSequence));
    Drive()->DriveCrashVehicle();
    Drive()->DriveAVehicle();
    EXPECT_FALSE(Drive()->driving());
    EXPECT_FALSE(DriveVehicle::drivingVehicle);
    Drive()->Select(7, 0);
    EXPECT_FALSE(Drive()->HasSelectedTwin());
}

TEST_F(TrackTest, LeavingPutsAwayTheTwinThatWasDrivenWhateverIsSelectedNow) {
    StartTown();
    Drive()->Select(0, 0);
    Drive()->DriveAVehicle();
    ASSERT_TRUE(Twin(0, 0)->activeSelf());
    DriveInput::driver.gas = true;
    RunGame(2.0f);
    DriveInput::driver = {};
    EXPECT_GT(glm::length(Twin(0, 0)->transform()->localPosition()), 1.0f);
    Drive()->Select(2, 1);  // a tap on another lot car meanwhile
    Drive()->LeaveVehicle();
    RunGame(1.5f);
    EXPECT_FALSE(Twin(0, 0)->activeSelf());
    EXPECT_LT(glm::length(Twin(0, 0)->transform()->localPosition()), 1e-4f);
    EXPECT_FALSE(Twin(2, 1)->activeSelf());
    EXPECT_FALSE(DriveVehicle::drivingVehicle);
}

TEST_F(TrackTest, TheZeroToSixtyRunEndsOnTheRoundedSpeed) {
    const struct {
        float bodySpeed;
        bool ends;
    } cases[] = {{23.9f, true}, {23.7f, false}, {30.0f, true}};
    for (const auto& c : cases) {
        StartTown();
        Drive()->Select(0, 0);
        Drive()->DriveCrashVehicle();
        RunGame(0.5f);
        Drive()->StartSpeedTest();
        Frame();
        Drive()->curRigid->SetVelocity({0.0f, 0.0f, c.bodySpeed});
        Frame();
        EXPECT_EQ(Drive()->finishedSpeedTest, c.ends) << c.bodySpeed << " shows " << Drive()->curSpeed;
        EXPECT_EQ(Drive()->speedometerText->text, fmt::format("{} MPH", static_cast<int>(Drive()->curSpeed)));
        engine::SceneManager::Shutdown(false);
    }
}

TEST_F(TrackTest, TheBrakeTestEndsOnlyInTheAreaAndWithNoBrakingMeasuresNothing) {
    StartTown();
    Drive()->Select(0, 0);
    Drive()->DriveCrashVehicle();
    RunGame(0.5f);
    // Straight to the brake test, its area shown as after the 0-60 run.
    Drive()->brakeTestObject->SetActive(true);
    Drive()->StartBrakeTest();
    // Standing at the start and braking before the area ends nothing and records no start.
    DriveInput::driver.handbrake = true;
    RunGame(1.0f);
    EXPECT_FALSE(Drive()->finishedBrakeTest);
    EXPECT_FALSE(Drive()->startedBraking);
    DriveInput::driver = {};
    DriveInput::driver.gas = true;
    RunGame(2.0f);
    DriveInput::driver = {};
    DriveInput::driver.handbrake = true;
    RunGame(4.0f);  // stopped short of the area
    ASSERT_FALSE(Drive()->brakeTestScript->isInBrakeArea);
    EXPECT_FALSE(Drive()->finishedBrakeTest);
    EXPECT_FALSE(Drive()->startedBraking);
    // Into the area, then stopped there without touching the brake: no start point, no distance.
    DriveInput::driver = {};
    DriveInput::driver.gas = true;
    for (int i = 0; i < 1200 && !Drive()->brakeTestScript->isInBrakeArea; ++i) Frame();
    ASSERT_TRUE(Drive()->brakeTestScript->isInBrakeArea);
    DriveInput::driver = {};
    for (int i = 0; i < 120 && !Drive()->finishedBrakeTest; ++i) {
        Drive()->curRigid->SetVelocity(glm::vec3(0.0f));
        Frame();
    }
    EXPECT_TRUE(Drive()->finishedBrakeTest);
    EXPECT_FALSE(Drive()->startedBraking);
    EXPECT_EQ(Drive()->curBrakeDistance, 0.0f);
}

// Leaving during each menu wait, then entering again within the 1.2 s of the put-away: nothing of
// the first drive acts on the second.
class TrackRaceTest : public TrackTest, public ::testing::WithParamInterface<int> {};

TEST_P(TrackRaceTest, LeavingDuringAMenuWaitAndComingBackSoonLeavesTheNewDriveAlone) {
    const int tests = GetParam();
    StartTown();
    Drive()->Select(1, 1);
    Drive()->DriveCrashVehicle();
    autoplay::TestDriver driver([] { Frame(); });
    autoplay::TestDriveResult r;
    std::string error;
    ASSERT_TRUE(driver.Run(r, error, tests)) << error;
    TapButton("DrivingCanvas/Exit");  // the menu wait of the finished test is under way
    EXPECT_FALSE(Drive()->driving());
    EXPECT_TRUE(Drive()->leaving());
    EXPECT_TRUE(Hud()->enabled());
    RunGame(0.6f);
    // Back in, another car.
    Drive()->Select(0, 2);
    Drive()->DriveCrashVehicle();
    EXPECT_FALSE(Drive()->leaving());
    EXPECT_FALSE(Twin(1, 1)->activeSelf());  // the first car was put away at once
    RunGame(7.0f);                           // past every wait of the first drive
    EXPECT_TRUE(Drive()->driving());
    EXPECT_TRUE(DriveVehicle::drivingVehicle);
    EXPECT_TRUE(Twin(0, 2)->activeSelf());
    EXPECT_FALSE(Hud()->enabled());
    EXPECT_TRUE(Drive()->speedTestMenu->activeInHierarchy());
    EXPECT_FALSE(Drive()->brakeTestMenu->activeInHierarchy());
    EXPECT_FALSE(Drive()->crashTestMenu->activeInHierarchy());
    EXPECT_FALSE(Drive()->finalRatingMenu->activeInHierarchy());
    EXPECT_FALSE(TimeScale::slowMotion);
    // And the new drive runs its whole sequence.
    autoplay::TestDriver second([] { Frame(); });
    ASSERT_TRUE(second.Run(r, error)) << error;
    EXPECT_EQ(r.lines.size(), 4u);
    EXPECT_FALSE(Twin(0, 2)->activeSelf());
    EXPECT_TRUE(Hud()->enabled());
}

INSTANTIATE_TEST_SUITE_P(EachWait, TrackRaceTest, ::testing::Values(1, 2, 3));

TEST_F(TrackTest, TheDesignersTestDriveTakesTheNewModelOut) {
    StartTown();
    VehicleDesigner* vd = VehicleDesigner::vehDesigner;
    ASSERT_NE(vd, nullptr);
    vd->onTestDrive.Invoke(2, 1);
    EXPECT_TRUE(Drive()->driving());
    EXPECT_TRUE(Twin(2, 1)->activeSelf());
    EXPECT_FALSE(Drive()->doingTesting);
    EXPECT_TRUE(Drive()->exitButton->activeInHierarchy());
    TapButton("DrivingCanvas/Exit");
    RunGame(1.5f);
    EXPECT_FALSE(Twin(2, 1)->activeSelf());
}

}  // namespace
}  // namespace game
