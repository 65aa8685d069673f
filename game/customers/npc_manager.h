#pragma once
// Brings people onto the lot: a customer 7 s after each request of the day's traffic, one walking
// figure per hired salesperson, and the roster that ties each figure to its employee slot. Sends
// every customer away at the day end.
#include "engine/core/component.h"
#include "engine/core/routine.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class CrowdSpawner;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class GeneratePopulation;
class NPCWander;

class NPCManager : public engine::Component {
  public:
    static constexpr float kSpawnDelaySeconds = 7.0f;
    static constexpr float kTutorialTalkSeconds = 7.0f;

    static inline NPCManager* npcMan = nullptr;
    static inline glm::vec3 entryLocationStatic{0.0f};
    // The salespeople's objects by employee slot (null where the slot has nobody on the lot).
    static inline std::vector<engine::GameObject*> currentSalesNPC;
    static inline bool didTutorialEnter = false;

    GeneratePopulation* popGenCustomers_Coupe = nullptr;
    std::vector<engine::GameObject*> curCustomers;  // on the lot, in arrival order
    engine::CrowdSpawner* salesGen = nullptr;
    // The salespeople's walkers by employee slot, parallel to currentSalesNPC.
    std::vector<NPCWander*> curSalesNPCscript;
    int leftToSpawn = 0;
    // Since the scene was built: customers a salesperson was sent to, and customers who left the lot
    // without one (gave up, waited in vain, were still there at the day end). Read by day reports.
    int customersServed = 0;
    int customersSentAway = 0;
    engine::Transform* mEntryLocation = nullptr;

    // Asserts (by name) every reference the scene builder must set: the two spawners and the entry.
    void CheckWiring() const;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void SpawnNPCs(int spawn, int type);
    void SpawnAnNPC(int type);
    static void CancelSpawnings();
    static void RemoveAllNPC();
    // The tutorial's customer, at once.
    void SpawnTutorialNPC();
    // The car the tutorial's customer wants.
    static int TutorialCustomerType();
    static void DoTutorialTalk();
    // amt 1: puts a figure on the lot for salesperson slot `slot` (none if it has one);
    // amt -1: retires the slot's figure (it finishes a talk under way, then walks off).
    static void SpawnSales(int amt, int slot);
    // Sends the salesperson of slot `num` to the customer; with num < 0 the first idle one. False
    // when that salesperson is busy or there is none.
    static bool SendSalesman(glm::vec3 pos, NPCWander* npcHelp, int num);
    // The slot of the first idle salesperson, or -1.
    int FirstIdleSalesperson() const;
    NPCWander* SalesAt(int slot) const;

    // Bookkeeping of the customers' own lists.
    void AddCustomer(engine::GameObject* go);
    void RemoveCustomer(engine::GameObject* go);

  private:
    engine::Routine SpawnRequest(int type);
    engine::Routine TutorialTalk();
    void RebuildRoster();
};

// The spawner at the lot's customer spawn point.
class GeneratePopulation : public engine::Component {
  public:
    float spawnRadius = 4.0f;
    std::vector<std::string> enemyPrefabs;  // customer templates; the first is used

    engine::GameObject* SpawnPeople(int type);
};

}  // namespace game
