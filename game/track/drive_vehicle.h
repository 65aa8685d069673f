#pragma once
// The test track: a drivable twin of a lot vehicle, driven freely or through the test sequence (the
// 0-60 run, the brake test in the marked area, the crash into the wall of boxes) and rated with a
// score and up to five stars. While a car is driven the world clock stands still, the lot's screens
// are hidden and the driving screen shows the speed, the on-screen controls and the exit. Leaving
// puts the lot back as it was: its camera, screens, clock, fog and shadows.
//
// Timers of one drive never act on another: leaving cancels the menu waits, and entering finishes
// at once a put-away still waiting from the last drive. The twin put away is the one that was
// driven, whatever the selection says by then.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/play_state.h"
#include "game/track/drive_input.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Button;
class Camera;
class Canvas;
class CanvasGroup;
class CarController;
class GameObject;
class Image;
class MeshDeformer;
class Rigidbody;
class StrategyCamera;
class Text;
class Transform;
}  // namespace engine

namespace game {

class BrakeTestScript;
class SmoothFollowC;

// The physics layer of everything on the track: the lot's taps never see it.
inline constexpr int kTrackLayer = 23;

// The drivable twins of one vehicle type, by model number, and their bodies.
struct DrivingPrefabs {
    std::vector<engine::GameObject*> prefab;
    std::vector<engine::Rigidbody*> rigid;
};

class DriveVehicle : public engine::Component {
  public:
    static inline DriveVehicle* drvehScript = nullptr;
    static inline bool& drivingVehicle = DrivingFlag::drivingVehicle;
    static inline bool doingBrakeTest = false;
    static inline bool doingCrashTest = false;
    static inline float curSafetyCrashLevel = 0.0f;  // impact speed of the crash, m/s
    static inline int ctrlTypes = 0;                 // 0 keyboard, 1 touch

    static constexpr float kSpeedFactor = 2.5f;    // body speed (m/s) to the speedometer's MPH
    static constexpr float kTargetSpeed = 60.0f;   // the 0-60 run ends here (rounded MPH)
    static constexpr float kFeetPerUnit = 0.25f;   // brake distance: world units to the feet shown
    static constexpr float kMenuWait = 3.5f;       // after the 0-60 and brake tests
    static constexpr float kCrashMenuWait = 5.0f;  // after the crash
    static constexpr float kLeaveDelay = 1.2f;     // from the exit to the car put away
    static constexpr float kControlDelay = 0.1f;   // a car reset at the start gets control back
    static constexpr float kDriveShadowDistance = 90.0f;
    static constexpr int kDriveShadowCascades = 4;
    static constexpr glm::vec3 kRestCameraLocal{0.0f, 36.0f, -32.0f};
    static constexpr glm::vec3 kRestCameraEuler{25.0f, 0.0f, 0.0f};

    // Selection (set from the tapped lot vehicle, or by the designer's hand-off).
    int vehTypeSelected = 0;
    int vehSelected = 0;
    std::vector<DrivingPrefabs> vehDrivePrefabs;

    // The car being driven.
    engine::Rigidbody* curRigid = nullptr;
    engine::CarController* carCtrlScript = nullptr;
    engine::Transform* curCarTransform = nullptr;
    engine::Transform* carTransform = nullptr;
    BrakeTestScript* brakeTestScript = nullptr;
    engine::MeshDeformer* curDeformer = nullptr;
    std::vector<engine::CarController*> carControllers;  // of every twin

    // The scene.
    engine::Transform* crashVehStartPos = nullptr;
    engine::Transform* originalCarParent = nullptr;
    engine::Camera* mainCamera = nullptr;
    engine::Camera* vehicleCamera = nullptr;
    engine::Transform* carCamTransform = nullptr;
    engine::StrategyCamera* camScript = nullptr;  // the lot's camera kit, still while driving
    SmoothFollowC* carCamScript = nullptr;
    glm::vec3 crashCameraLocal{0.0f};           // where the vehicle camera watches the crash from
    std::vector<engine::Canvas*> keepCanvases;  // shown through a drive (the driving screen, the fade)
    std::vector<engine::Canvas*> mainCanvases;  // the lot's screens hidden by this drive
    engine::GameObject* drivingCanvas = nullptr;
    engine::CanvasGroup* vehCanvasGroup = nullptr;
    engine::GameObject* mobileCtrls = nullptr;  // the on-screen pedals and steering
    engine::Button* gasButton = nullptr;
    engine::Button* brakeButton = nullptr;
    engine::Button* leftButton = nullptr;
    engine::Button* rightButton = nullptr;
    engine::GameObject* exitButton = nullptr;
    engine::GameObject* brakeTestObject = nullptr;  // the brake area's markings and its trigger
    engine::GameObject* speedTestMenu = nullptr;
    engine::GameObject* brakeTestMenu = nullptr;
    engine::GameObject* crashTestMenu = nullptr;
    engine::GameObject* finalRatingMenu = nullptr;
    engine::Text* speedometerText = nullptr;
    engine::Text* speedTimeText = nullptr;
    engine::Text* brakeTimeText = nullptr;
    engine::Text* finalRatingText = nullptr;
    std::vector<engine::Image*> starImages;
    std::string starSpriteRegular = "Icon_StarDim";
    std::string starSpriteGlow = "Icon_StarGlow";
    engine::GameObject* tutorialInstructionObject = nullptr;
    // Sounds: the engine's loop while a car is driven, the crash at the impact.
    engine::AudioSource* engineSound = nullptr;
    engine::AudioSource* crashSound = nullptr;

    // The crash boxes.
    engine::GameObject* boxContainer = nullptr;
    std::vector<engine::Transform*> boxes;
    std::vector<engine::MeshDeformer*> boxDeformers;
    std::vector<glm::vec3> boxPos;
    std::vector<glm::quat> boxRot;

    // Test state.
    bool doingTesting = false;
    bool doingSpeedTest = false;
    bool finishedSpeedTest = false;
    bool finishedBrakeTest = false;
    bool finishedCrashTest = false;
    bool startedBraking = false;
    bool carVeloZero = false;
    bool carBrakingNoGas = false;
    bool lookAtCar = false;
    bool fadeCanvasGroupIn = false;
    bool fadeCanvasGroupOut = false;
    float curSpeed = 0.0f;  // MPH, rounded
    float speedTime = 0.0f;
    glm::vec3 brakeStartPos{0.0f};
    float curBrakeDistance = 0.0f;
    float curCrashRating = 0.0f;
    double score = 0.0;    // the final rating's score, unrounded
    int glowingStars = 0;  // stars the final rating lit

    // Whether a twin stands ready for this type and model (the test controls are greyed otherwise).
    bool HasTwin(int type, int model) const;
    bool HasSelectedTwin() const { return HasTwin(vehTypeSelected, vehSelected); }
    void Select(int type, int model);

    // Bound to controls.
    void DriveAVehicle();
    void DriveCrashVehicle();
    void DoSpeedTest();
    void DoBrakeTest();
    void DoCrashTest();
    void SetCarControlTrue();
    void LeaveVehicle();
    // The start controls of the test menus: arm the test, hide the menu, hand over the car.
    void StartSpeedTest();
    void StartBrakeTest();
    void StartCrashTest();

    static void MoveCrashCamera();
    void ResetBoxes();
    void ResetVehicleToStartTest();

    // Whether a drive (free or tests) is under way, from its entry to the exit control.
    bool driving() const { return driving_; }
    // The twin being driven (or being put away), null when none.
    engine::GameObject* activeTwin() const { return activeTwin_.Get(); }
    // Whether the put-away of the last drive is still waiting.
    bool leaving() const;
    // The three result lines and the stars line as the final rating shows them.
    std::vector<std::string> ResultLines() const;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    // What a drive changes of the lot, as it was at the entry.
    struct LotState {
        bool timeGoing = true;
        bool fog = false;
        float shadowDistance = 0.0f;
        int shadowCascades = 0;
        bool mainCameraOn = true;
        bool camKitOn = true;
        bool vehicleCameraOn = false;
    };

    bool BeginDrive();
    void SwitchToDriveView(size_t type, size_t model);
    void TakeTwin(engine::GameObject* twin);
    void ParentToStart();
    void HideLotScreens();
    void ShowLotScreens();
    void ShowDrivingScreen();
    void SetTouchButtons(bool on);
    void SetControl(bool on);
    void ApplyHeld();
    void FinalRating();
    void SpeedMenuWait();
    void BrakeMenuWait();
    void CrashMenuWait();
    void GiveControlBack();
    void FinishLeaving();
    void PutAway(engine::GameObject* twin);

    bool driving_ = false;
    bool published_ = false;
    LotState lot_;
    engine::Weak<engine::GameObject> activeTwin_;
    engine::Weak<engine::GameObject> leavingTwin_;
};

}  // namespace game
