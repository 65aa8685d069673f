/*
 * Checks three research meters that fill slowly with game time and faster when tokens are spent on
 * them. GiveToken reports whether a token was taken; a refusal must leave the token count as it
 * was. The tests read the stored amounts along with the images and buttons that show them.
 */
#include "tests/support/business_fixture.h"

namespace biztest {
namespace {

using game::ResearchManager;

class ResearchTest : public BusinessFixture {
  protected:
    ResearchManager* rs() { return screens.research; }
};

TEST_F(ResearchTest, StartsWithTenTokensAndFillsWithGameTime) {
    EXPECT_EQ(rs()->currentTokens, 10);
    EXPECT_EQ(rs()->tokenAmountText->text, "Tokens: 10");
    const float before = rs()->imageMeterAmounts[1];
    RunSeconds(100.0f);
    // About 0.003 per second of game time, measured from the starting amount.
    EXPECT_NEAR(rs()->imageMeterAmounts[1] - before, 0.3f, 0.01f);
    EXPECT_NEAR(rs()->images[1]->fillAmount, rs()->imageMeterAmounts[1], 1e-6f);
    engine::Time::timeScale = 0.0f;
    const float paused = rs()->imageMeterAmounts[0];
    RunSeconds(10.0f);
    EXPECT_FLOAT_EQ(rs()->imageMeterAmounts[0], paused) << "a paused game researches nothing";
}

TEST_F(ResearchTest, TokensPushAMeterUntilItIsFull) {
    // A token adds 0.1, so the stored amount passes 1 and reaches 1.05, while the image stops at
    // 1.
    rs()->imageMeterAmounts[2] = 0.95f;
    EXPECT_TRUE(rs()->GiveToken(2));
    EXPECT_NEAR(rs()->imageMeterAmounts[2], 1.05f, 1e-5f);
    EXPECT_FLOAT_EQ(rs()->images[2]->fillAmount, 1.0f);
    EXPECT_EQ(rs()->currentTokens, 9);
    EXPECT_FALSE(rs()->GiveToken(2)) << "a full meter takes no more tokens";
    EXPECT_EQ(rs()->currentTokens, 9);
    EXPECT_FALSE(rs()->tokenButtons[2]->interactable);
    EXPECT_EQ(rs()->tokenButtonTexts[2]->text, biz.fullCaption);
    EXPECT_TRUE(rs()->tokenButtons[0]->interactable);
}

TEST_F(ResearchTest, WithoutTokensOrForAnUnknownMeterNothingChanges) {
    rs()->currentTokens = 0;
    rs()->UpdateTokenText();
    const float p = rs()->imageMeterAmounts[0];
    EXPECT_FALSE(rs()->GiveToken(0));
    EXPECT_FLOAT_EQ(rs()->imageMeterAmounts[0], p);
    EXPECT_FALSE(rs()->tokenButtons[0]->interactable);
    // With a token in hand, the refusals below can only be due to the index.
    rs()->AwardAToken();
    EXPECT_EQ(rs()->currentTokens, 1);
    EXPECT_FALSE(rs()->GiveToken(3));
    EXPECT_FALSE(rs()->GiveToken(-1));
    EXPECT_EQ(rs()->currentTokens, 1);
}

TEST_F(ResearchTest, TheTokenControlSpendsOne) {
    screens.OpenResearch();
    Frames(1);
    const float p = rs()->imageMeterAmounts[1];
    Tap(screens.researchButtons[1]);
    EXPECT_EQ(rs()->currentTokens, 9);
    // The wider tolerance leaves room for what game time adds during the tap's frames.
    EXPECT_NEAR(rs()->imageMeterAmounts[1] - p, 0.1f, 0.01f);
}

}  // namespace
}  // namespace biztest
