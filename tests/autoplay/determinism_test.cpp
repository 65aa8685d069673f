// The same seed and the same play give the same game: the printed day lines and the three save files
// match byte for byte from one run to the next; another seed plays a different game.
#include "tests/autoplay/days_fixture.h"

namespace game::testing {
namespace {

class Determinism : public DaysTest {};

constexpr const char* kFiles[] = {SaveManager::kGameFile, SaveManager::kTileFile, SaveManager::kEmployeeFile};

TEST_F(Determinism, SameSeedSameLinesAndSameSaveFiles) {
    autoplay::RunSettings s;
    s.autoplay = true;
    const auto first = RunDays("first", 42, 2, s);
    const auto second = RunDays("second", 42, 2, s);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first, second);
    for (const char* f : kFiles) {
        const std::string a = SavedFile("first", f), b = SavedFile("second", f);
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_TRUE(a == b) << f << " differs between two runs of the same seed";
    }
}

TEST_F(Determinism, AnotherSeedPlaysAnotherGame) {
    autoplay::RunSettings s;
    s.autoplay = true;
    const auto a = RunDays("a", 1, 2, s);
    const auto b = RunDays("b", 2, 2, s);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NE(SavedFile("a", SaveManager::kGameFile), SavedFile("b", SaveManager::kGameFile));
}

}  // namespace
}  // namespace game::testing
