// A manager's wiring check names each reference the scene builder left out (checks are on in the
// debug and sanitizer builds only; the Town scene's own build is checked by every Town test there).
#include "engine/core/assert.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "game/core/festival_manager.h"
#include "game/flow/save_manager.h"
#include "game/lot/parking_lot.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

std::vector<std::string> gFailed;
void Record(const char*, const char* what, const char*, int) {
    gFailed.emplace_back(what);
}

class WiringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!FORECOURT_ASSERTS) GTEST_SKIP() << "checks are off in this build";
        testsupport::ResetEngine();
        gFailed.clear();
        previous_ = engine::SetAssertHandler(&Record);
        manager_ = scene_.CreateGameObject("Manager");
        manager_->SetActive(false);  // never woken: only the check runs
    }
    void TearDown() override { engine::SetAssertHandler(previous_); }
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
    const size_t missing = gFailed.size();
    fest->bottomBtns.push_back(nullptr);  // a list with a hole is a wiring mistake too
    gFailed.clear();
    fest->CheckWiring();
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
    save->CheckWiring();
    EXPECT_FALSE(Named("SaveManager.parkingLot"));
    EXPECT_TRUE(Named("SaveManager.tilesMan"));
}

}  // namespace
}  // namespace game
