/*
 * Brings customers and salespeople onto the lot and keeps the lists through which other code finds
 * them. Customer requests come in through static calls that reach the published instance, wait in
 * a coroutine, and end in GeneratePopulation::SpawnPeople, which places the figure and tells it
 * which vehicle type it wants. Salespeople live in numbered slots of curSalesNPCscript;
 * currentSalesNPC is a static mirror of those slots and has to be rebuilt after a slot changes.
 * Most static calls do nothing when no manager is published.
 */
#include "game/customers/npc_manager.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/kits/crowd_spawner.h"
#include "game/core/festival_manager.h"
#include "game/core/play_state.h"
#include "game/customers/character_emotion.h"
#include "game/customers/npc_wander.h"
#include "game/vehicles/vehicle_statistics.h"

#include <algorithm>

namespace game {
namespace {
engine::StaticReset gReset([] {
    NPCManager::npcMan = nullptr;
    NPCManager::entryLocationStatic = glm::vec3(0.0f);
    NPCManager::currentSalesNPC.clear();
    NPCManager::didTutorialEnter = false;
});
}  // namespace

// These three are used further down without a null test, so a missing one has to be caught here.
void NPCManager::CheckWiring() const {
    FC_ASSERT(popGenCustomers_Coupe, "NPCManager.popGenCustomers_Coupe is wired");
    FC_ASSERT(salesGen, "NPCManager.salesGen is wired");
    FC_ASSERT(mEntryLocation, "NPCManager.mEntryLocation is wired");
}

void NPCManager::Awake() {
    npcMan = this;
}

void NPCManager::Start() {
    npcMan = this;
    entryLocationStatic = mEntryLocation->position();
}

// Clears the pointer only if it is still this manager's, so a newer instance that has published
// itself is kept.
void NPCManager::OnDestroy() {
    if (npcMan == this) npcMan = nullptr;
}

// The count is set, not added to. A request for 3 makes one customer after the delay, leaves 2,
// and each arrival starts the wait for the next.
void NPCManager::SpawnNPCs(int spawn, int type) {
    NPCManager* m = npcMan;
    if (!m) return;
    m->leftToSpawn = spawn;
    m->StartCoroutine(m->SpawnRequest(type));
}

engine::Routine NPCManager::SpawnRequest(int type) {
    co_await engine::WaitForSeconds(kSpawnDelaySeconds);
    SpawnAnNPC(type);
}

void NPCManager::SpawnAnNPC(int type) {
    popGenCustomers_Coupe->SpawnPeople(type);
    --leftToSpawn;
    // The test is for above zero because overlapping requests share the count: two single requests
    // can take it to 0 and then -1, and neither starts an extra customer.
    if (leftToSpawn > 0) StartCoroutine(SpawnRequest(type));
}

// Stops customers still waiting to appear; those already on the lot stay. StopAllCoroutines
// reaches everything this manager started, a waiting TutorialTalk included.
void NPCManager::CancelSpawnings() {
    NPCManager* m = npcMan;
    if (!m) return;
    m->leftToSpawn = 0;
    m->StopAllCoroutines();
    m->CancelInvoke();
}

void NPCManager::RemoveAllNPC() {
    NPCManager* m = npcMan;
    if (!m) return;
    // Each customer takes itself off the list: walk a copy so none is skipped.
    const std::vector<engine::GameObject*> copy = m->curCustomers;
    for (engine::GameObject* go : copy) {
        if (!go || go->destroyed()) continue;
        if (auto* w = go->GetComponent<NPCWander>()) w->SetEndDay();
    }
    // Drops what the walk left behind, such as destroyed entries or figures without a walker.
    m->curCustomers.clear();
}

// Spawns at once, bypassing the delay and leftToSpawn.
void NPCManager::SpawnTutorialNPC() {
    popGenCustomers_Coupe->SpawnPeople(TutorialCustomerType());
}

int NPCManager::TutorialCustomerType() {
    // A coupe buyer, unless the lot holds no coupe but another kind of car: then a buyer for the
    // first car on the lot, so the tutorial's customer always finds the car the player parked.
    FestivalManager* fest = FestivalManager::mThisManager;
    if (!fest || fest->vehStats.empty()) return 0;
    for (const VehicleStatistics* v : fest->vehStats)
        if (v && v->drivingVehicleType == 0) return 0;
    // Reached only when no coupe was found: types 2, 1 give 2, while 2, 0 has already returned 0.
    // A null first entry falls back to coupe.
    const VehicleStatistics* first = fest->vehStats.front();
    return first ? first->drivingVehicleType : 0;
}

// Runs once until the flag is reset. The flag is set only after a manager was found, so a call
// made without one does not use up the turn.
void NPCManager::DoTutorialTalk() {
    NPCManager* m = npcMan;
    if (!m || didTutorialEnter) return;
    m->StartCoroutine(m->TutorialTalk());
    didTutorialEnter = true;
}

engine::Routine NPCManager::TutorialTalk() {
    co_await engine::WaitForSeconds(kTutorialTalkSeconds);
    TutorialFlag::ProceedToNextStep();
}

// Only the sign of `amt` counts: above zero fills the slot with one salesperson, below zero
// empties it, and zero just rebuilds the roster.
void NPCManager::SpawnSales(int amt, int slot) {
    NPCManager* m = npcMan;
    if (!m || slot < 0) return;
    const size_t s = static_cast<size_t>(slot);
    if (amt > 0) {
        if (s < m->curSalesNPCscript.size() && m->curSalesNPCscript[s]) return;  // already on the lot
        NPCWander* w = nullptr;
        for (engine::GameObject* go : m->salesGen->Generate()) {
            auto* gw = go->GetComponent<NPCWander>();
            if (!gw) continue;
            if (!w) {
                w = gw;
            } else {
                gw->Retire();  // a spawner set to more than one per pass: the extras leave
            }
        }
        if (!w) {
            engine::Log::Debug("Salesperson figure without a walker");
            return;
        }
        w->isSales = true;
        w->curEmpNumber = slot;
        // Slots can be filled out of order: with one entry, filling slot 3 grows the list to four
        // and leaves 1 and 2 null.
        if (m->curSalesNPCscript.size() <= s) m->curSalesNPCscript.resize(s + 1, nullptr);
        m->curSalesNPCscript[s] = w;
    } else if (amt < 0) {
        if (s >= m->curSalesNPCscript.size() || !m->curSalesNPCscript[s]) return;
        NPCWander* w = m->curSalesNPCscript[s];
        // The slot is nulled, not erased, so the other salespeople keep their numbers.
        m->curSalesNPCscript[s] = nullptr;
        w->Retire();
    }
    m->RebuildRoster();
}

// Keeps the same indexes as the script list, with null for an empty slot, so a slot number works
// in both.
void NPCManager::RebuildRoster() {
    currentSalesNPC.assign(curSalesNPCscript.size(), nullptr);
    for (size_t i = 0; i < curSalesNPCscript.size(); ++i)
        if (curSalesNPCscript[i]) currentSalesNPC[i] = curSalesNPCscript[i]->gameObject();
}

NPCWander* NPCManager::SalesAt(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= curSalesNPCscript.size()) return nullptr;
    return curSalesNPCscript[static_cast<size_t>(slot)];
}

int NPCManager::FirstIdleSalesperson() const {
    for (size_t i = 0; i < curSalesNPCscript.size(); ++i)
        if (curSalesNPCscript[i] && !curSalesNPCscript[i]->busy()) return static_cast<int>(i);
    return -1;
}

// A negative `num` asks for the lowest-numbered idle salesperson. If none is idle it stays -1,
// SalesAt returns null and the result is false, which tells the caller nobody was sent.
bool NPCManager::SendSalesman(glm::vec3 pos, NPCWander* npcHelp, int num) {
    NPCManager* m = npcMan;
    if (!m || !npcHelp) return false;
    if (num < 0) num = m->FirstIdleSalesperson();
    NPCWander* w = m->SalesAt(num);
    if (!w || w->busy()) return false;
    w->DoSalesWork(pos, npcHelp, num);
    return true;
}

// Refusing duplicates lets RemoveCustomer erase a single match and be done.
void NPCManager::AddCustomer(engine::GameObject* go) {
    if (std::find(curCustomers.begin(), curCustomers.end(), go) == curCustomers.end())
        curCustomers.push_back(go);
}

void NPCManager::RemoveCustomer(engine::GameObject* go) {
    auto it = std::find(curCustomers.begin(), curCustomers.end(), go);
    if (it != curCustomers.end()) curCustomers.erase(it);
}

engine::GameObject* GeneratePopulation::SpawnPeople(int type) {
    engine::Log::Debug("Spawning NPC 3");
    if (enemyPrefabs.empty()) return nullptr;
    // The flat offset's second coordinate goes to z, so people scatter on the ground at the
    // spawner's height: (3, -2) moves x by 3 and z by -2.
    const glm::vec2 d = engine::Random::insideUnitCircle() * spawnRadius;
    const glm::vec3 pos = transform()->position() + glm::vec3(d.x, 0.0f, d.y);
    engine::GameObject* go = scene()->Instantiate(enemyPrefabs[0], pos, glm::quat(1, 0, 0, 0), transform());
    if (!go) return nullptr;
    // Before the customer's first Start, which rolls its profile and reads this.
    if (auto* emo = go->GetComponent<CharacterEmotion>()) emo->vehType = type;
    return go;
}

}  // namespace game
