#pragma once
// Short messages for the player (a banner for 3 s of game time, a newer one replacing the current) and the
// sending of salespeople to customers: at once when a customer reaches its car and a salesperson is
// idle, or by hand through the assignment window with one button per salesperson slot.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/customers/sales_floor.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class CharacterEmotion;
class EmployeeManager;
class NPCManager;
class NPCWander;

class RandomEvents : public engine::Component, public SalesFloor {
  public:
    static constexpr float kAlertSeconds = 3.0f;
    static constexpr const char* kNeedMechanic = "You need to hire a mechanic!";
    static constexpr const char* kAllSalesBusy = "All of your salespeople are working!";
    static constexpr const char* kNeedSalesperson = "You need to hire a salesperson!";
    static constexpr const char* kWalkingOver = " walking over!";

    static inline RandomEvents* randScript = nullptr;

    engine::GameObject* alertObj = nullptr;
    engine::Text* alertText = nullptr;
    // Every person's profile on the lot, in the order they first became active; a profile leaves
    // the list when its person is destroyed.
    std::vector<CharacterEmotion*> npcC;
    int mot = 0;
    std::vector<std::string> randomEventTitles;
    engine::Weak<CharacterEmotion> charEmo;
    engine::Weak<NPCWander> curNPCwander;
    engine::GameObject* employeeSalesWindow = nullptr;
    std::vector<engine::GameObject*> employeeSalesButtons;
    std::vector<engine::Button*> employeeSalesBtnItem;
    engine::Text* desireText = nullptr;
    engine::Text* personalityText = nullptr;
    engine::Text* wealthText = nullptr;
    engine::Text* cashText = nullptr;
    engine::Slider* happiness = nullptr;
    engine::Slider* annoyance = nullptr;
    engine::Slider* carNeed = nullptr;
    engine::Image* headImg = nullptr;
    std::vector<std::string> faces;
    EmployeeManager* empScript = nullptr;
    NPCManager* npcMan = nullptr;
    std::string lastProblemTitle;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // Asserts (by name) every reference the scene builder must set: the banner, the assignment
    // window with its texts, gauges and one button per salesperson slot, the staff and the crowd.
    void CheckWiring() const;

    static void ShowAlert(const std::string& text);
    // Sends salesperson `emp` to customer `npc`. From the assignment window the window closes
    // first. True when the salesperson was sent; a customer is marked helped only then.
    bool SendNPCservice(int emp, NPCWander* npc, bool fromWindow = false) override;
    static void SendSalesToNPC(CharacterEmotion* charToEvent, NPCWander* wanderScript);
    void OpenSalesEmployeesWindow();
    // The window's close control: the customer gets its wait back.
    void CloseSalesEmployeesWindow();
    // Closes the window without touching the customer (it is leaving anyway).
    void DropAssignmentFor(const NPCWander* npc) override;
    bool windowShowing() const;
    CharacterEmotion* PickRandomNPC();
    void AddProfile(CharacterEmotion* c) override { npcC.push_back(c); }
    void RemoveProfile(const CharacterEmotion* c) override;
    void AssignSalesperson(CharacterEmotion* c, NPCWander* w) override { SendSalesToNPC(c, w); }

  private:
    engine::Routine HideAlert();
    // Shows button i only for a hired slot, pressable only while that salesperson is idle.
    void RefreshSalesButtons();
    engine::RoutineHandle alertRoutine_;
};

}  // namespace game
