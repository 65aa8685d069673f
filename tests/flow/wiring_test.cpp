// A manager's wiring check names each reference the scene builder left out (checks are on in the
// debug and sanitizer builds only; the Town scene's own build is checked by every Town test there).
#include "engine/core/assert.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "game/core/festival_manager.h"
#include "game/core/player_experience.h"
#include "game/core/player_manager.h"
#include "game/customers/npc_manager.h"
#include "game/customers/person_info.h"
#include "game/flow/save_manager.h"
#include "game/growth/marketing_manager.h"
#include "game/growth/research_manager.h"
#include "game/lot/parking_lot.h"
#include "game/sales/random_events.h"
#include "game/sales/reports_manager.h"
#include "game/vehicles/vehicle_designer.h"
#include "game/vehicles/vehicle_info_popup.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace game {
namespace {

// Messages of the failed checks since the last clear. It is a global because Record is a free
// function and has no fixture to reach. A test that runs a second check must clear it first, or
// names left from the first check would still match.
std::vector<std::string> gFailed;
// Stands in for the engine's assert handler. It keeps only the second argument, the text that
// Named searches, and returns, so a check goes on past its first failure and one CheckWiring call
// can gather several names.
void Record(const char*, const char* what, const char*, int) {
    gFailed.emplace_back(what);
}

class WiringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip returns from SetUp at once and gtest then leaves out the test body, so no test
        // meets the null manager_.
        if (!FORECOURT_ASSERTS) GTEST_SKIP() << "checks are off in this build";
        testsupport::ResetEngine();
        gFailed.clear();
        // The former handler is kept for TearDown to put back. Without that, failures in later
        // tests of the same process would land in gFailed unseen.
        previous_ = engine::SetAssertHandler(&Record);
        manager_ = scene_.CreateGameObject("Manager");
        manager_->SetActive(false);  // never woken: only the check runs
    }
    void TearDown() override { engine::SetAssertHandler(previous_); }
    // Matches any part of a message, with case, so a test can look for a member such as
    // "FestivalManager.saveMan" or for a few words such as "bottom bar". A very short text could
    // match the wrong message.
    bool Named(const std::string& what) const {
        for (const auto& f : gFailed)
            if (f.find(what) != std::string::npos) return true;
        return false;
    }
    engine::AssertHandler previous_ = nullptr;
    engine::Scene scene_{"Wiring"};
    engine::GameObject* manager_ = nullptr;
};

TEST_F(WiringTest, AnUnwiredCoordinatorNamesWhatIsMissing) {
    auto* fest = manager_->AddComponent<FestivalManager>();
    fest->CheckWiring();
    EXPECT_TRUE(Named("FestivalManager.mCamera"));
    EXPECT_TRUE(Named("FestivalManager.saveMan"));
    EXPECT_TRUE(Named("FestivalManager.vehInfoPopup"));
    // Counted before the list is touched, so that the difference after the second check is due to
    // the null entry alone.
    const size_t missing = gFailed.size();
    fest->bottomBtns.push_back(nullptr);  // a list with a hole is a wiring mistake too
    gFailed.clear();
    fest->CheckWiring();
    // The unset references are all reported again, and the one null entry adds exactly one
    // message.
    EXPECT_EQ(gFailed.size(), missing + 1);
    EXPECT_TRUE(Named("bottom bar"));
}

TEST_F(WiringTest, AWiredReferenceIsNoLongerNamed) {
    auto* save = manager_->AddComponent<SaveManager>();
    save->CheckWiring();
    EXPECT_TRUE(Named("SaveManager.parkingLot"));
    auto* lot = manager_->AddComponent<ParkingLot>();
    save->parkingLot = lot;
    gFailed.clear();
    // Only parkingLot has been set. That tilesMan is still named proves the second check really
    // ran, so the absence of parkingLot means something.
    save->CheckWiring();
    EXPECT_FALSE(Named("SaveManager.parkingLot"));
    EXPECT_TRUE(Named("SaveManager.tilesMan"));
}

// Each manager's own check, unwired: it names what the scene builder must set.
TEST_F(WiringTest, EachUnwiredManagerNamesItsReferences) {
    // The managers are different types, so each case carries its own function to add the component
    // and check it. The named texts are parts of messages that must appear; further messages do
    // not fail the case.
    struct Case {
        const char* manager;
        std::function<void(engine::GameObject*)> check;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {"RandomEvents",
         [](engine::GameObject* go) { go->AddComponent<RandomEvents>()->CheckWiring(); },
         {"RandomEvents.alertObj", "RandomEvents.employeeSalesWindow", "RandomEvents.headImg",
          "RandomEvents.empScript", "RandomEvents.npcMan"}},
        {"ReportsManager",
         [](engine::GameObject* go) { go->AddComponent<ReportsManager>()->CheckWiring(); },
         {"ReportsManager.window", "ReportsManager's totals", "ReportsManager's daily figures",
          "one per chart day", "ReportsManager.playerMan"}},
        {"MarketingManager",
         [](engine::GameObject* go) { go->AddComponent<MarketingManager>()->CheckWiring(); },
         {"MarketingManager.window", "MarketingManager.reportMan", "MarketingManager's lines"}},
        {"ResearchManager",
         [](engine::GameObject* go) { go->AddComponent<ResearchManager>()->CheckWiring(); },
         {"ResearchManager.window", "ResearchManager.tokenAmountText", "for every meter"}},
        {"VehicleDesigner",
         [](engine::GameObject* go) { go->AddComponent<VehicleDesigner>()->CheckWiring(); },
         {"VehicleDesigner.window", "VehicleDesigner.firmListPanel", "VehicleDesigner.inProgressText",
          "VehicleDesigner.carSpawnPt", "VehicleDesigner.playerMan"}},
        {"PersonInfo",
         [](engine::GameObject* go) { go->AddComponent<PersonInfo>()->CheckWiring(); },
         {"PersonInfo.happinessSlider", "PersonInfo.wantsAText", "PersonInfo.headPic"}},
        {"VehicleInfoPopup",
         [](engine::GameObject* go) { go->AddComponent<VehicleInfoPopup>()->CheckWiring(); },
         {"VehicleInfoPopup.titleText"}},
        {"NPCManager",
         [](engine::GameObject* go) { go->AddComponent<NPCManager>()->CheckWiring(); },
         {"NPCManager.popGenCustomers_Coupe", "NPCManager.salesGen", "NPCManager.mEntryLocation"}},
        {"PlayerManager",
         [](engine::GameObject* go) { go->AddComponent<PlayerManager>()->CheckWiring(); },
         {"PlayerManager.mMoneyText", "PlayerManager.playXPscript"}},
        {"PlayerExperience",
         [](engine::GameObject* go) { go->AddComponent<PlayerExperience>()->CheckWiring(); },
         {"PlayerExperience.curXpFill", "PlayerExperience.xpTextAmt", "PlayerExperience.playerManScript"}},
    };
    for (const Case& c : cases) {
        // Cleared for every case, so a message recorded for one manager cannot satisfy the
        // expectations of the next.
        gFailed.clear();
        engine::GameObject* go = scene_.CreateGameObject(c.manager);
        go->SetActive(false);
        c.check(go);
        // EXPECT rather than ASSERT, so one run lists every name that is absent, for all the
        // managers.
        for (const std::string& what : c.named) EXPECT_TRUE(Named(what)) << c.manager << " names " << what;
    }
}

// A list with a hole, or lists that no longer pair up, is a wiring mistake even when every single
// reference is set.
TEST_F(WiringTest, AHoleInAWiredListIsNamed) {
    auto* ev = manager_->AddComponent<RandomEvents>();
    engine::GameObject* button = scene_.CreateGameObject("Send 0");
    // One button and one null item: the lengths agree, so the hole is what must be reported. The
    // other references of RandomEvents stay unset and add messages of their own, which is why the
    // test looks for a name and does not count.
    ev->employeeSalesButtons = {button};
    ev->employeeSalesBtnItem = {nullptr};
    ev->CheckWiring();
    EXPECT_TRUE(Named("employeeSalesBtnItem"));
    gFailed.clear();
    // Now one button stands against no items. No null entry is left in the list, so the message
    // has to come from the lists not pairing up.
    ev->employeeSalesBtnItem = {};
    ev->CheckWiring();
    EXPECT_TRUE(Named("employeeSalesBtnItem")) << "two buttons lists of different lengths";
}

}  // namespace
}  // namespace game
