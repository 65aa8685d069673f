// The handshake game's rule, its number texts, and the checks on data/sales.json.
#include "game/sales/negotiation_rules.h"
#include "game/scenes/town_data.h"
#include "game/scenes/town_sales.h"
#include "game/ui/format.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

namespace game {
namespace {

TEST(HandGameText, HalvesGoToTheEvenNeighbourAndTextsHaveOneDecimal) {
    struct Case {
        float value;
        const char* shown;
    } cases[] = {{0.5f, "0.0"},   {1.5f, "2.0"},  {2.5f, "2.0"},  {-2.5f, "-2.0"}, {-0.4f, "0.0"},
                 {12.0f, "12.0"}, {7.49f, "7.0"}, {9.6f, "10.0"}, {-9.6f, "-10.0"}};
    for (const Case& c : cases) EXPECT_EQ(FormatOneDecimal(RoundHalfEven(c.value)), c.shown) << c.value;
    EXPECT_EQ(FormatOneDecimal(-1234.5), "-1,234.5");
    // The text step breaks ties differently from RoundHalfEven: 1234567.25 is held exactly in
    // binary, yet it shows .3 and not the even .2.
    EXPECT_EQ(FormatOneDecimal(1234567.25), "1,234,567.3");
    EXPECT_EQ(FormatOneDecimal(-0.04), "0.0");  // never "-0.0"
}

TEST(HandGameRule, PatienceRaisesTheOfferChasingLowersItAndItStaysInRange) {
    const HandGameRules r;  // +2/s still, -1/s still after 6 s, -5/s chasing, within -10..10
    struct Case {
        const char* what;
        float start;
        bool still;
        float speed;
        float elapsed;
        float dt;
        float expected;
    } cases[] = {
        {"still, early", 0.0f, true, 0.0f, 1.0f, 0.5f, 1.0f},
        {"still, interest gone", 4.0f, true, 0.0f, 7.0f, 1.0f, 3.0f},
        {"chasing", 2.0f, false, 0.5f, 1.0f, 0.5f, -0.5f},
        {"chasing wins over a still flag", 2.0f, true, 0.02f, 1.0f, 1.0f, -3.0f},
        {"moving slowly changes nothing", 3.0f, false, 0.005f, 1.0f, 1.0f, 3.0f},
        {"capped at the top", 9.5f, true, 0.0f, 1.0f, 1.0f, 10.0f},
        {"capped at the bottom", -9.0f, false, 3.0f, 1.0f, 1.0f, -10.0f},
        {"no time, no change", 4.0f, true, 0.0f, 1.0f, 0.0f, 4.0f},
    };
    // Expected values are start plus rate times dt, then clamped: 0 + 2 * 0.5 = 1, 4 - 1 * 1 = 3,
    // 2 - 5 * 0.5 = -0.5. A speed of 0.02 counts as chasing even with the still flag set, while
    // 0.005 does not.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(r.Step(c.start, c.still, c.speed, c.elapsed, c.dt), c.expected) << c.what;

    // A whole round of waiting: the offer peaks at the top, then sinks as the customer tires.
    float p = 0.0f, t = 0.0f, peak = -100.0f;
    // 600 steps of 0.02 s make 12 s. At +2 a second the offer reaches 10 after 5 s and is held
    // there until 6 s, then loses 1 a second for 6 s and ends near 4. The tolerance below covers
    // the step at which the summed float time crosses 6 s.
    for (int i = 0; i < 600; ++i, t += 0.02f) {
        p = r.Step(p, true, 0.0f, t, 0.02f);
        peak = std::max(peak, p);
    }
    EXPECT_FLOAT_EQ(peak, 10.0f);
    EXPECT_NEAR(p, 10.0f - 6.0f * 1.0f, 0.05f);
}

TEST(HandGameRule, TheBonusIsTheShownWholePercentOfTheAskingPrice) {
    struct Case {
        int asking;
        float percent;
        int bonus;
    } cases[] = {{20000, 7.3f, 1400},  {20000, -4.6f, -1000},  {15900, 0.5f, 0}, {15900, 1.5f, 318},
                 {15900, 10.0f, 1590}, {15950, -10.0f, -1595}, {999, 3.0f, 30},  {0, 10.0f, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(HandGameRules::Bonus(c.asking, c.percent), c.bonus) << c.asking << " " << c.percent;
        EXPECT_EQ(HandGameRules::FinalPrice(c.asking, c.percent), c.asking + c.bonus);
    }
    // The final price of a huge asking price stays within 32 bits.
    EXPECT_EQ(HandGameRules::FinalPrice(std::numeric_limits<int32_t>::max(), 10.0f),
              std::numeric_limits<int32_t>::max());
}

// Reads the file afresh on every call. If it cannot be opened the result is an empty string, not
// an error.
std::string ShippedSalesJson() {
    std::ifstream in(std::string(FORECOURT_SOURCE_DIR) + "/data/sales.json");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(SalesData, TheShippedFileReadsAndAWrongValueNamesFileAndField) {
    const SalesData d = ParseSalesData(ShippedSalesJson(), "sales.json");
    EXPECT_FLOAT_EQ(d.talkFillPerSecond, 0.025f);
    EXPECT_FLOAT_EQ(d.handGame.minPercent, -10.0f);
    EXPECT_FLOAT_EQ(d.handGame.maxPercent, 10.0f);

    // One case for each kind of mistake: a rate of zero, a missing field, a wrong type, an array
    // that is too short and an empty text.
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"\"fillPerSecond\": 0.025", "\"fillPerSecond\": 0", "sales.json: field \"talk.fillPerSecond\""},
        {"\"chaseRate\": 5.0,", "", "sales.json: field \"handGame.chaseRate\" is missing"},
        {"\"maxPercent\": 10", "\"maxPercent\": \"ten\"",
         "sales.json: field \"handGame.maxPercent\" must be a number"},
        {"\"position\": [1000, 0, 0]", "\"position\": [1000, 0]", "sales.json: field \"stage.position\""},
        {"\"negotiate\": \"Negotiate\"", "\"negotiate\": \"\"", "sales.json: field \"texts.negotiate\""},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps the edits from piling up. The search text must match
        // data/sales.json character for character, spacing included, so changing a value or the
        // layout there means changing the cases here.
        std::string text = ShippedSalesJson();
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        try {
            ParseSalesData(text, "sales.json");
            ADD_FAILURE() << "accepted: " << c.to;
        } catch (const DataFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(ParseSalesData("{ not json", "sales.json"), DataFileError);
}

}  // namespace
}  // namespace game
