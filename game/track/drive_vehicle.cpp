/*
 * Carries a drive on the track from entry to put-away. Both entries save the lot's settings,
 * switch cameras and screens and cache pointers to the twin's parts; Update then measures speed,
 * time and braking distance. Each finished test schedules a wait that opens the next menu, whose
 * start control arms the next test. Leaving restores the lot at once, but the twin and the cached
 * pointers are let go only in a delayed second step. So driving_ drops at the exit, while
 * drivingVehicle stays set until that step has run.
 */
#include "game/track/drive_vehicle.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/kits/strategy_camera.h"
#include "engine/physics/deformation.h"
#include "engine/physics/physics.h"
#include "engine/physics/vehicle.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/ui_manager.h"
#include "game/customers/day_night_cycle.h"
#include "game/time/time_scale.h"
#include "game/track/brake_test_script.h"
#include "game/track/smooth_follow_c.h"
#include "game/track/track_rating.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {
namespace {

engine::StaticReset gReset([] {
    DriveVehicle::drvehScript = nullptr;
    DriveVehicle::drivingVehicle = false;
    DriveVehicle::doingBrakeTest = false;
    DriveVehicle::doingCrashTest = false;
    DriveVehicle::curSafetyCrashLevel = 0.0f;
    DriveVehicle::ctrlTypes = 0;
    DriveInput::Reset();
});

// glm takes w first, so this is the identity rotation.
const glm::quat kNoTurn(1.0f, 0.0f, 0.0f, 0.0f);

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// Reads the on-screen controls: a pedal or an arrow acts while a finger holds it.
bool Held(const engine::Button* b) {
    // A hidden or greyed button counts as released, whatever its pressed state says.
    return b && b->gameObject()->activeInHierarchy() && b->IsInteractable() && b->pressed();
}

}  // namespace

// ---- selection ----

bool DriveVehicle::HasTwin(int type, int model) const {
    if (type < 0 || model < 0 || static_cast<size_t>(type) >= vehDrivePrefabs.size()) return false;
    const DrivingPrefabs& p = vehDrivePrefabs[static_cast<size_t>(type)];
    const auto m = static_cast<size_t>(model);
    // The two lists may differ in length, so both are checked. The entries index them without
    // further tests and rely on this answer.
    return m < p.prefab.size() && m < p.rigid.size() && p.prefab[m] && p.rigid[m];
}

void DriveVehicle::Select(int type, int model) {
    // Stored unchecked; BeginDrive refuses a pair that has no twin.
    vehTypeSelected = type;
    vehSelected = model;
}

bool DriveVehicle::leaving() const {
    return IsInvoking(&DriveVehicle::FinishLeaving);
}

// ---- start ----

void DriveVehicle::Start() {
    drvehScript = this;
    published_ = true;
    boxPos.clear();
    boxRot.clear();
    // Records the poses ResetBoxes returns to. A null box still gets an entry, which keeps the
    // indices in line with boxes and boxDeformers.
    for (engine::Transform* b : boxes) {
        boxPos.push_back(b ? b->localPosition() : glm::vec3(0.0f));
        boxRot.push_back(b ? b->localRotation() : kNoTurn);
    }
    ResetBoxes();
    // A desktop drives with the keyboard; the on-screen controls show where there is a touch screen.
    ctrlTypes = engine::Platform::desktop ? 0 : 1;
    // A desktop with a touch screen keeps keyboard mode and shows the buttons too; ApplyHeld
    // merges both.
    const bool touch = !engine::Platform::desktop || engine::Platform::touchScreen;
    Show(mobileCtrls, touch);
}

void DriveVehicle::OnDestroy() {
    if (drvehScript == this) drvehScript = nullptr;
    // The flag and the slow motion are not held by this component, so a drive cut short by its
    // destruction has to take them back here.
    if (driving_) {
        drivingVehicle = false;
        TimeScale::SetSlowMotion(false);
    }
}

// ---- entering ----

bool DriveVehicle::BeginDrive() {
    // On refusal nothing has been changed yet, and both entries return at once.
    if (driving_ || !HasSelectedTwin()) return false;
    // A put-away still waiting from the last drive is done now, so its timer never touches this one.
    if (IsInvoking(&DriveVehicle::FinishLeaving)) {
        CancelInvoke(&DriveVehicle::FinishLeaving);
        FinishLeaving();
    }
    CancelInvoke(&DriveVehicle::GiveControlBack);
    // The lot must be recorded before the clock is stopped here and before SwitchToDriveView
    // changes the rest; otherwise leaving would restore the track's settings instead of the lot's.
    lot_.timeGoing = DayNightCycle::timeGoing;
    lot_.fog = engine::RenderSettings::fog;
    lot_.shadowDistance = engine::QualitySettings::shadowDistance;
    lot_.shadowCascades = engine::QualitySettings::shadowCascades;
    lot_.mainCameraOn = mainCamera && mainCamera->enabled();
    lot_.camKitOn = camScript && camScript->enabled();
    lot_.vehicleCameraOn = vehicleCamera && vehicleCamera->enabled();
    driving_ = true;
    DayNightCycle::timeGoing = false;
    return true;
}

void DriveVehicle::TakeTwin(engine::GameObject* twin) {
    activeTwin_.Reset(twin);
    curCarTransform = carTransform = twin->transform();
    // Looked up once for the whole drive. A twin may lack any of these components, so each use
    // tests for null. The body is not among them: SwitchToDriveView takes it from the prefab
    // table.
    carCtrlScript = twin->GetComponent<engine::CarController>();
    brakeTestScript = twin->GetComponent<BrakeTestScript>();
    curDeformer = twin->GetComponent<engine::MeshDeformer>();
}

// Both ways onto the track start the same: the fade, the track's shadows and fog, the twin's body
// and the vehicle camera in place of the lot's.
void DriveVehicle::SwitchToDriveView(size_t t, size_t m) {
    FadeOut2::StartFade();
    engine::QualitySettings::shadowDistance = kDriveShadowDistance;
    engine::QualitySettings::shadowCascades = kDriveShadowCascades;
    engine::RenderSettings::fog = true;

    curRigid = vehDrivePrefabs[t].rigid[m];
    if (mainCamera) mainCamera->SetEnabled(false);
    if (camScript) camScript->SetEnabled(false);
    if (vehicleCamera) vehicleCamera->SetEnabled(true);
}

void DriveVehicle::DriveAVehicle() {
    if (!BeginDrive()) return;
    const auto t = static_cast<size_t>(vehTypeSelected), m = static_cast<size_t>(vehSelected);
    engine::GameObject* twin = vehDrivePrefabs[t].prefab[m];
    // With doingTesting off, Update stops after the speedometer and the engine sound, and nothing
    // is timed or rated.
    doingTesting = false;
    doingSpeedTest = doingBrakeTest = doingCrashTest = false;
    if (carCamScript) carCamScript->followingCar = true;
    if (vehCanvasGroup) vehCanvasGroup->alpha = 1.0f;
    SwitchToDriveView(t, m);
    if (originalCarParent && twin->transform()->parent() != originalCarParent)
        twin->transform()->SetParent(originalCarParent, false);
    twin->SetActive(true);
    TakeTwin(twin);
    if (carCtrlScript) carCtrlScript->Reset();
    if (carCamScript) carCamScript->SetTarget(twin->transform());
    if (curDeformer) curDeformer->Repair();

    HideLotScreens();
    ShowDrivingScreen();
    drivingVehicle = true;
    // Also asks for a fade-in, but the driving screen is already at full alpha, so the next Update
    // ends that fade at once.
    SetCarControlTrue();
    if (carCamScript) carCamScript->SetEnabled(true);
    SetTouchButtons(true);
    lookAtCar = false;
    Show(exitButton, true);
    if (engineSound) engineSound->Play();
}

// Opens the test sequence with the car parked at the start, without control, under the speed test
// menu. Nothing is timed until StartSpeedTest arms the run.
void DriveVehicle::DriveCrashVehicle() {
    if (!BeginDrive()) return;
    if (TutorialRunning()) Show(tutorialInstructionObject, false);
    const auto t = static_cast<size_t>(vehTypeSelected), m = static_cast<size_t>(vehSelected);
    engine::GameObject* twin = vehDrivePrefabs[t].prefab[m];

    // The exit stays at hand through the tests: a car that turns over or stops short of the brake
    // area would otherwise leave the player with no way back to the lot.
    Show(exitButton, true);
    // The boxes and the brake area stay hidden until BrakeMenuWait and SpeedMenuWait bring each in
    // for its own test.
    Show(boxContainer, false);
    Show(brakeTestObject, false);
    // Leaving does not clear the finished flags or the measurements. A flag still set from an
    // earlier sequence would keep its test from ever ending.
    finishedSpeedTest = finishedBrakeTest = finishedCrashTest = false;
    carBrakingNoGas = false;
    doingSpeedTest = doingBrakeTest = doingCrashTest = false;
    startedBraking = false;
    speedTime = 0.0f;
    curBrakeDistance = 0.0f;
    curSafetyCrashLevel = 0.0f;
    doingTesting = true;
    if (carCamScript) carCamScript->followingCar = true;
    // The driving screen starts invisible and fades in when a start control calls
    // SetCarControlTrue.
    if (vehCanvasGroup) vehCanvasGroup->alpha = 0.0f;
    fadeCanvasGroupIn = fadeCanvasGroupOut = false;
    SwitchToDriveView(t, m);

    TakeTwin(twin);
    ParentToStart();
    // The trigger script only ever raises this flag, so a mark from the last sequence would count
    // as being in the area already.
    if (brakeTestScript) brakeTestScript->isInBrakeArea = false;
    if (curDeformer) {
        // Damage stays off until DoCrashTest, so that a knock during the first two tests does not
        // count as the crash.
        curDeformer->doDamage = false;
        curDeformer->Repair();
    }

    if (carCamScript) carCamScript->SetTarget(twin->transform());
    HideLotScreens();
    ShowDrivingScreen();
    drivingVehicle = true;
    SetTouchButtons(true);
    twin->SetActive(true);
    if (carCtrlScript) carCtrlScript->Reset();
    SetControl(false);
    if (carCamScript) {
        carCamScript->SetEnabled(true);
        carCamScript->SetTarget(twin->transform());
    }
    lookAtCar = false;
    Show(brakeTestMenu, false);
    Show(crashTestMenu, false);
    Show(finalRatingMenu, false);
    Show(speedTestMenu, true);
    if (engineSound) engineSound->Play();
}

void DriveVehicle::ParentToStart() {
    if (!carTransform) return;
    if (crashVehStartPos) carTransform->SetParent(crashVehStartPos, false);
    // A zero local pose under the start marker puts the car exactly on the marker, facing its way.
    // With no marker the car goes to the origin of its present parent.
    carTransform->SetLocalPosition(glm::vec3(0.0f));
    carTransform->SetLocalRotation(kNoTurn);
}

// ---- control ----

void DriveVehicle::SetControl(bool on) {
    if (carCtrlScript) carCtrlScript->canControl = on;
}

void DriveVehicle::SetCarControlTrue() {
    // Undoes the freeze that ResetVehicleToStartTest puts on the body. GiveControlBack does not
    // lift it, so the car cannot turn before a start control is used.
    if (curRigid) curRigid->freezeRotation = false;
    fadeCanvasGroupIn = true;
    fadeCanvasGroupOut = false;
    SetControl(true);
    if (carCamScript) carCamScript->SetEnabled(true);
}

void DriveVehicle::SetTouchButtons(bool on) {
    const bool touch = !engine::Platform::desktop || engine::Platform::touchScreen;
    Show(mobileCtrls, on && touch);
}

void DriveVehicle::ApplyHeld() {
    if (!carCtrlScript || !driving_) return;
    // The held set is rebuilt from nothing on each call, so running from both FixedUpdate and
    // Update adds nothing up. The driver and the buttons count in either mode, the keyboard only
    // in mode 0; the buttons have no handbrake.
    DriveInput::Controls held = DriveInput::driver;
    if (ctrlTypes == 0) held = Combine(held, DriveInput::keyboard);
    const DriveInput::Controls touch{Held(gasButton), Held(brakeButton), Held(leftButton), Held(rightButton),
                                     false};
    carCtrlScript->held = Combine(held, touch);
}

// ---- arming the tests ----

void DriveVehicle::DoSpeedTest() {
    speedTime = 0.0f;
    doingSpeedTest = true;
    // Arming a test clears the other two flags, so one test at most is under way.
    doingBrakeTest = doingCrashTest = false;
}

void DriveVehicle::DoBrakeTest() {
    doingSpeedTest = doingCrashTest = false;
    doingBrakeTest = true;
    startedBraking = false;
    curBrakeDistance = 0.0f;
}

void DriveVehicle::DoCrashTest() {
    doingSpeedTest = doingBrakeTest = false;
    doingCrashTest = true;
    if (curDeformer) {
        // Cleared before damage is switched on: an old mark would end the crash test at the next
        // Update.
        curDeformer->didDamage = false;
        curDeformer->doDamage = true;
    }
}

void DriveVehicle::StartSpeedTest() {
    // A start control does nothing outside the test sequence.
    if (!doingTesting) return;
    Show(speedTestMenu, false);
    DoSpeedTest();
    SetCarControlTrue();
}

void DriveVehicle::StartBrakeTest() {
    if (!doingTesting) return;
    Show(brakeTestMenu, false);
    DoBrakeTest();
    SetCarControlTrue();
}

void DriveVehicle::StartCrashTest() {
    if (!doingTesting) return;
    Show(crashTestMenu, false);
    DoCrashTest();
    SetCarControlTrue();
}

// ---- each frame ----

void DriveVehicle::FixedUpdate() {
    ApplyHeld();
}

void DriveVehicle::Update() {
    const float dt = engine::Time::deltaTime();
    // Alpha moves by the frame time, so a full fade takes one second of game time. This runs
    // before the early return below, so a fade can finish after the drive has ended.
    if (vehCanvasGroup) {
        float& a = vehCanvasGroup->alpha;
        if (fadeCanvasGroupIn) {
            a += dt;
            if (a >= 1.0f) {
                a = 1.0f;
                fadeCanvasGroupIn = false;
            }
        } else if (fadeCanvasGroupOut) {
            a -= dt;
            if (a <= 0.0f) {
                a = 0.0f;
                fadeCanvasGroupOut = false;
            }
        }
    }
    // At the exit driving_ drops at once but drivingVehicle only 1.2 seconds later, so both are
    // needed to stop the car's logic straight away.
    if (!drivingVehicle || !driving_ || !curRigid) return;
    ApplyHeld();

    // A body speed of 23.9 gives 59.75, shown as 60, which already ends the speed run; 23.7 gives
    // 59.25 and stays at 59.
    curSpeed = static_cast<float>(track::RoundHalfEven(glm::length(curRigid->velocity()) * kSpeedFactor));
    if (speedometerText) speedometerText->text = fmt::format("{} MPH", static_cast<int>(curSpeed));
    // The engine's note rises with the speed.
    if (engineSound) engineSound->pitch = std::clamp(0.8f + curSpeed / 80.0f, 0.8f, 2.2f);

    if (!doingTesting) return;
    // Set by ResetVehicleToStartTest. Until GiveControlBack clears it, each frame stops the car
    // again, so it cannot roll off the start.
    if (carVeloZero) {
        curRigid->SetVelocity(glm::vec3(0.0f));
        if (carCtrlScript) carCtrlScript->gas = carCtrlScript->steer = 0.0f;
    }

    // The common end of all three tests: the player loses the car, the camera stops following and
    // the driving screen fades. The menu wait is left to each test because the delays differ.
    auto endTest = [this] {
        SetControl(false);
        if (carCamScript) carCamScript->followingCar = false;
        fadeCanvasGroupOut = true;
        fadeCanvasGroupIn = false;
    };
    // The doing flag stays set after the test ends. Without the finished flag, every later frame
    // at or above the target speed would schedule the menu again.
    if (doingSpeedTest && !finishedSpeedTest) {
        if (curSpeed >= kTargetSpeed) {
            endTest();
            Invoke(&DriveVehicle::SpeedMenuWait, kMenuWait);
            finishedSpeedTest = true;
        } else {
            speedTime += dt;
        }
    } else if (doingBrakeTest) {
        // The flag is latched, so a car that overshoots the area and stops beyond it still
        // finishes the test.
        const bool inArea = brakeTestScript && brakeTestScript->isInBrakeArea;
        // Braking before the area is not measured. A driver who enters with the brake already down
        // starts the distance at the first frame inside.
        if (!finishedBrakeTest && !startedBraking && inArea && carCtrlScript && carCtrlScript->brake > 0.0f) {
            startedBraking = true;
            brakeStartPos = carTransform->position();
        }
        // Speed is rounded, so a crawl of 0.1 (0.25, shown as 0) counts as stopped. The distance
        // is the straight line from the recorded start: 40 units give 40 * 0.25 = 10 feet.
        if (!finishedBrakeTest && curSpeed <= 0.0f && inArea) {
            endTest();
            // With no recorded start of braking (the car rolled to a stop) there is no distance.
            curBrakeDistance =
                startedBraking ? glm::length(carTransform->position() - brakeStartPos) * kFeetPerUnit : 0.0f;
            Invoke(&DriveVehicle::BrakeMenuWait, kMenuWait);
            finishedBrakeTest = true;
        }
    } else if (doingCrashTest && curDeformer && curDeformer->didDamage && !finishedCrashTest) {
        endTest();
        Invoke(&DriveVehicle::CrashMenuWait, kCrashMenuWait);
        finishedCrashTest = true;
    }

    // After the crash cut the car may still be moving, so the camera is turned to it again each
    // frame.
    if (lookAtCar && carCamTransform && carTransform) carCamTransform->LookAt(carTransform->position());
    if (carBrakingNoGas && carCtrlScript) {
        carCtrlScript->gas = 0.0f;
        carCtrlScript->brake = 1.0f;
    }
}

// ---- the crash ----

void DriveVehicle::MoveCrashCamera() {
    // Static, so the caller needs no pointer; with no track component in the scene it does
    // nothing.
    DriveVehicle* d = drvehScript;
    if (!d) return;
    if (d->carCamScript) d->carCamScript->SetEnabled(false);
    // A cut: the crash seen from beside the wall, at the chase camera's resting view.
    if (d->vehicleCamera && d->carCamScript) d->vehicleCamera->fieldOfView = d->carCamScript->DefaultFOV;
    if (d->carCamTransform) d->carCamTransform->SetLocalPosition(d->crashCameraLocal);
    d->lookAtCar = true;
    if (d->carCamTransform && d->carTransform) d->carCamTransform->LookAt(d->carTransform->position());
    // Slow motion lasts until FinalRating, or until the drive is left or destroyed.
    TimeScale::SetSlowMotion(true);
    if (d->crashSound) d->crashSound->PlayOneShot(d->crashSound->clip);
}

// ---- the menu waits ----

void DriveVehicle::SpeedMenuWait() {
    // The waits act only inside a running sequence, even though LeaveVehicle also cancels them.
    if (!driving_ || !doingTesting) return;
    ResetVehicleToStartTest();
    Show(brakeTestObject, true);
    Show(brakeTestMenu, true);
}

void DriveVehicle::BrakeMenuWait() {
    if (!driving_ || !doingTesting) return;
    // The boxes go back to their recorded places before they are shown, since an earlier crash may
    // have scattered them.
    ResetBoxes();
    Show(boxContainer, true);
    ResetVehicleToStartTest();
    Show(brakeTestObject, false);
    Show(crashTestMenu, true);
}

void DriveVehicle::CrashMenuWait() {
    if (!driving_ || !doingTesting) return;
    // Fills in the texts and stars before the menu that holds them appears.
    FinalRating();
    Show(finalRatingMenu, true);
}

void DriveVehicle::ResetVehicleToStartTest() {
    if (carCamScript) carCamScript->followingCar = true;
    if (vehCanvasGroup) vehCanvasGroup->alpha = 1.0f;
    fadeCanvasGroupIn = fadeCanvasGroupOut = false;
    if (curRigid) curRigid->freezeRotation = true;
    ParentToStart();
    if (carCtrlScript) carCtrlScript->Reset();
    if (carCamScript && carTransform) carCamScript->SetTarget(carTransform);
    carVeloZero = true;
    if (curRigid) {
        // Update's hold on the car clears only its linear speed, so the spin has to be stopped
        // here.
        curRigid->SetVelocity(glm::vec3(0.0f));
        curRigid->SetAngularVelocity(glm::vec3(0.0f));
    }
    HideLotScreens();
    ShowDrivingScreen();
    drivingVehicle = true;
    SetTouchButtons(true);
    if (engine::GameObject* twin = activeTwin_.Get()) twin->SetActive(true);
    // The car stands still for a moment, then the player has it again (the next test's menu decides
    // when it moves: the start control arms the test).
    SetControl(false);
    Invoke(&DriveVehicle::GiveControlBack, kControlDelay);
}

void DriveVehicle::GiveControlBack() {
    carVeloZero = false;
    if (driving_) SetControl(true);
}

void DriveVehicle::ResetBoxes() {
    // Bounded by the recorded poses too: before Start has filled them, a call changes nothing.
    for (size_t i = 0; i < boxes.size() && i < boxPos.size(); ++i) {
        engine::Transform* b = boxes[i];
        if (!b) continue;
        b->SetLocalPosition(boxPos[i]);
        b->SetLocalRotation(boxRot[i]);
        if (auto* rb = b->gameObject()->GetComponent<engine::Rigidbody>()) {
            // Without this a box would carry its speed from the last crash into the restored pose.
            rb->SetVelocity(glm::vec3(0.0f));
            rb->SetAngularVelocity(glm::vec3(0.0f));
        }
        if (i < boxDeformers.size() && boxDeformers[i]) boxDeformers[i]->Repair();
    }
}

void DriveVehicle::FinalRating() {
    TimeScale::SetSlowMotion(false);
    // The order matters: the score needs the crash rating, and the stars need the score.
    const int crash = track::CrashRating(curSafetyCrashLevel);
    curCrashRating = static_cast<float>(crash);
    score = track::Score(curBrakeDistance, speedTime, crash);
    glowingStars = track::GlowingStars(score);
    if (speedTimeText) speedTimeText->text = track::SpeedLine(speedTime);
    if (brakeTimeText) brakeTimeText->text = track::BrakeLine(curBrakeDistance);
    if (finalRatingText) finalRatingText->text = track::ScoreLine(score);
    // With glowingStars at 3, images 0 to 2 glow and the rest stay dim.
    for (size_t i = 0; i < starImages.size(); ++i)
        if (starImages[i])
            starImages[i]->sprite = static_cast<int>(i) < glowingStars ? starSpriteGlow : starSpriteRegular;
}

std::vector<std::string> DriveVehicle::ResultLines() const {
    // Takes the text on screen where there is one, and otherwise formats the same value afresh.
    return {speedTimeText ? speedTimeText->text : track::SpeedLine(speedTime),
            brakeTimeText ? brakeTimeText->text : track::BrakeLine(curBrakeDistance),
            finalRatingText ? finalRatingText->text : track::ScoreLine(score),
            track::StarsLine(glowingStars)};
}

// ---- leaving ----

void DriveVehicle::LeaveVehicle() {
    // A second exit during the put-away wait stops here. Going on would overwrite leavingTwin_
    // with the emptied activeTwin_, and the twin would never be put away.
    if (!driving_) return;
    // No menu wait of this drive acts after it.
    CancelInvoke(&DriveVehicle::SpeedMenuWait);
    CancelInvoke(&DriveVehicle::BrakeMenuWait);
    CancelInvoke(&DriveVehicle::CrashMenuWait);
    CancelInvoke(&DriveVehicle::GiveControlBack);
    driving_ = false;

    // Restored as found rather than switched on, so a clock that already stood still at the entry
    // stays still.
    DayNightCycle::timeGoing = lot_.timeGoing;
    lookAtCar = false;
    doingTesting = false;
    doingSpeedTest = doingBrakeTest = doingCrashTest = false;
    carVeloZero = false;
    TimeScale::SetSlowMotion(false);
    FadeOut2::EnableFadeImage();
    FestivalManager::objectSelected = false;

    engine::QualitySettings::shadowDistance = lot_.shadowDistance;
    engine::QualitySettings::shadowCascades = lot_.shadowCascades;
    engine::RenderSettings::fog = lot_.fog;
    if (mainCamera) mainCamera->SetEnabled(lot_.mainCameraOn);
    if (camScript) camScript->SetEnabled(lot_.camKitOn);
    if (vehicleCamera) vehicleCamera->SetEnabled(lot_.vehicleCameraOn);

    engine::GameObject* twin = activeTwin_.Get();
    if (twin && originalCarParent) twin->transform()->SetParent(originalCarParent, false);
    ShowLotScreens();
    Show(drivingCanvas, false);
    SetTouchButtons(false);
    Show(speedTestMenu, false);
    Show(brakeTestMenu, false);
    Show(crashTestMenu, false);
    Show(finalRatingMenu, false);
    Show(brakeTestObject, false);
    if (engineSound) engineSound->Stop();

    if (carCtrlScript) carCtrlScript->canControl = false;
    if (curDeformer) {
        curDeformer->doDamage = false;
        curDeformer->Repair();
    }
    // The twin moves from active to leaving and stays in view for the delay. The put-away works
    // from this reference, so a new selection made meanwhile cannot redirect it.
    leavingTwin_.Reset(twin);
    activeTwin_.Reset(nullptr);
    Invoke(&DriveVehicle::FinishLeaving, kLeaveDelay);
}

void DriveVehicle::FinishLeaving() {
    // Runs from the timer, or directly from BeginDrive when a new drive starts early. BeginDrive
    // calls it before TakeTwin, so the pointers cleared below are always the old car's.
    PutAway(leavingTwin_.Get());
    leavingTwin_.Reset(nullptr);
    if (carCamTransform) {
        // The crash cut may have moved the camera, so it returns to its resting pose for the next
        // drive.
        carCamTransform->SetLocalPosition(kRestCameraLocal);
        carCamTransform->SetLocalEulerAngles(kRestCameraEuler);
    }
    drivingVehicle = false;
    curRigid = nullptr;
    carCtrlScript = nullptr;
    curCarTransform = carTransform = nullptr;
    brakeTestScript = nullptr;
    curDeformer = nullptr;
    FadeOut2::StartFade();
}

void DriveVehicle::PutAway(engine::GameObject* twin) {
    if (!twin) return;
    if (auto* car = twin->GetComponent<engine::CarController>()) car->Reset();
    twin->SetActive(false);
    // LeaveVehicle has already put the twin back under its original parent, when one is set, so
    // the zero pose is relative to that.
    twin->transform()->SetLocalPosition(glm::vec3(0.0f));
    twin->transform()->SetLocalRotation(kNoTurn);
}

// ---- the lot's screens ----

void DriveVehicle::HideLotScreens() {
    engine::Scene* s = scene();
    if (!s) return;
    for (engine::Canvas* c : s->FindObjectsOfType<engine::Canvas>()) {
        if (!c->enabled() || std::find(keepCanvases.begin(), keepCanvases.end(), c) != keepCanvases.end())
            continue;
        // Only canvases that were on are switched off and listed, so leaving never shows one that
        // was hidden before the drive. A repeated call, as between tests, adds just those that
        // have come on since.
        c->SetEnabled(false);
        mainCanvases.push_back(c);
    }
}

void DriveVehicle::ShowLotScreens() {
    engine::Scene* s = scene();
    if (s && !mainCanvases.empty()) {
        // Only canvases still in the scene (one destroyed during the drive is gone from its list).
        const std::vector<engine::Canvas*> live = s->FindObjectsOfType<engine::Canvas>(true);
        // Only the pointer values are compared, so a canvas that has been destroyed is never
        // touched.
        for (engine::Canvas* c : mainCanvases)
            if (std::find(live.begin(), live.end(), c) != live.end()) c->SetEnabled(true);
    }
    // Emptied even when there is no scene, so the next drive starts a fresh list.
    mainCanvases.clear();
}

void DriveVehicle::ShowDrivingScreen() {
    Show(drivingCanvas, true);
}

}  // namespace game
