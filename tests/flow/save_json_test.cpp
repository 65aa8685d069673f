// The save files' JSON form: member order, compactness, null lists, float round trips, and reading
// that keeps construction values for absent or wrongly typed members.
#include "game/flow/save_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>

namespace game {
namespace {
using json = nlohmann::ordered_json;

// Lists the top-level member names as they stand in the text. This relies on ordered_json, which
// keeps the order it reads; nlohmann's default json type would sort the names and hide a wrong
// order.
std::vector<std::string> Keys(const std::string& text) {
    std::vector<std::string> out;
    const json j = json::parse(text);
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

TEST(SaveJson, GameRecordMembersInOrderAndCompact) {
    GameData d;
    const std::string text = savejson::Write(d);
    const std::vector<std::string> want = {"curDay",
                                           "curCash",
                                           "curLevel",
                                           "xp",
                                           "curXPFill",
                                           "curXpNumFillAmt",
                                           "mascotNumber",
                                           "mascotName",
                                           "curDayTime",
                                           "adValues",
                                           "didTutorial",
                                           "Locked_Concession",
                                           "boughtVendors",
                                           "hired_Mech",
                                           "hired_Sales",
                                           "firms",
                                           "carsSoldForeverReport",
                                           "coupeLvl",
                                           "sportsLvl",
                                           "trucksLvl",
                                           "coupePerMin",
                                           "sportsPerMin",
                                           "trucksPerMin",
                                           "coupeCost",
                                           "sportsCost",
                                           "trucksCost",
                                           "showroomLvl",
                                           "performanceLvl",
                                           "shopLvl",
                                           "trainingLvl",
                                           "parkingLotLvl",
                                           "parkingCost",
                                           "unlockedMechanic",
                                           "unlockedCarWash",
                                           "vehSales",
                                           "serviceRev",
                                           "vehProfit",
                                           "wagesPaid"};
    // Comparing whole lists catches a missing, extra or renamed member as well as a moved one, so
    // a new field in the record needs its name at the right place above.
    EXPECT_EQ(Keys(text), want);
    EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos) << text;
    const json j = json::parse(text);
    EXPECT_EQ(j["curDay"], 1);
    EXPECT_TRUE(j["adValues"].is_null());
    EXPECT_TRUE(j["firms"].is_null());
    EXPECT_TRUE(j["carsSoldForeverReport"].is_array());  // an empty list at construction, not null
    EXPECT_EQ(j["curDayTime"].dump(), R"({"hour":0,"minute":0,"second":0})");
}

TEST(SaveJson, TileRecordHoldsFiftyNineEntriesNullPastTheTiles) {
    TileData d;
    d.tileProps[0] = std::make_shared<myProp>();
    d.tileProps[0]->tileObjectUsed = true;
    d.tileProps[0]->currentObjectOn = 4;
    d.tileProps[0]->currentObjectOrientation = {0.0f, 180.0f, 0.0f};
    d.tileProps[0]->currentObjectPosition = {-18.0f, 0.25f, -8.5f};
    d.tileProps[0]->daysOnLot = 3;
    const std::string text = savejson::Write(d);
    const json j = json::parse(text);
    // The record has a fixed number of slots, and an empty one is written as null instead of being
    // left out, so a tile's index stays its position in the array.
    ASSERT_EQ(j["tileProps"].size(), 59u);
    // nlohmann would print a number it had parsed as floating with a trailing .0, so 180 and -18
    // here also show that whole floats are written without a decimal point.
    EXPECT_EQ(
        j["tileProps"][0].dump(),
        R"({"tileObjectUsed":true,"currentObjectOn":4,"currentObjectOrientation":{"x":0,"y":180,"z":0},)"
        R"("currentObjectPosition":{"x":-18,"y":0.25,"z":-8.5},"daysOnLot":3})");
    EXPECT_TRUE(j["tileProps"][1].is_null());
    EXPECT_TRUE(j["tileProps"][58].is_null());
}

// The staff lists differ in their level: a salesperson's can be a fraction, here 1.5, while a
// mechanic's is given as a whole number. The fractions used are sums of powers of two, so they
// have short exact texts.
TEST(SaveJson, StaffRecordListsAndLevelKinds) {
    EmployeeData d;
    EXPECT_EQ(savejson::Write(d), R"({"empSalesStats":null,"empMechanicsStats":null})");
    d.empSalesStats = MakeList<empStatClass_Sales>({{1.5f, 0.25f, 0.5f, 0.75f, 120}});
    d.empMechanicsStats = MakeList<empStatClass_Mechanics>({{2, 3.0f, 4.0f, 5.0f, 150}});
    EXPECT_EQ(savejson::Write(d),
              R"({"empSalesStats":[{"level":1.5,"a":0.25,"b":0.5,"c":0.75,"salary":120}],)"
              R"("empMechanicsStats":[{"level":2,"a":3,"b":4,"c":5,"salary":150}]})");
}

// Writes, reads back into a fresh record and writes again. Equal texts show that what was written
// came back, without comparing field by field; the float and name checks then look at the values
// themselves.
TEST(SaveJson, EveryGameValueRoundTrips) {
    GameData d;
    d.curDay = 12;
    d.curCash = -2500;
    d.curLevel = 4;
    d.xp = 1234.567f;
    d.curXPFill = 0.1f;
    // A third has no exact float and no short decimal form. A float can need nine significant
    // digits to come back bit for bit, so a writer that cut to six would fail here.
    d.curXpNumFillAmt = 1.0f / 3.0f;
    d.mascotNumber = 2;
    // A two-byte UTF-8 letter, quotes, and a backslash at the very end, which would swallow the
    // closing quote if it went out unescaped.
    d.mascotName = "Zo\xC3\xAB \"the\" dealer\\";
    d.curDayTime = {7, 30, 0};
    d.adValues = MakeList<int32_t>({0, 1, 2, 3});
    d.didTutorial = true;
    d.boughtVendors = MakeList<bool>({true, false});
    d.hired_Mech = MakeList<bool>({true, false, false});
    d.hired_Sales = MakeList<bool>({false, true, true});
    d.firms = MakeList<EngineeringFirms>({{25000, "Coupe", 0, 2, 1}});
    d.carsSoldForeverReport = MakeList<CarSoldData>({{"Calder Brisk", 15900, 12500, 3400}});
    d.coupeLvl = 2;
    d.sportsLvl = 3;
    d.trucksLvl = 4;
    d.coupePerMin = 5;
    d.sportsPerMin = 6;
    d.trucksPerMin = 7;
    d.coupeCost = 200;
    d.sportsCost = 400;
    d.trucksCost = 800;
    d.showroomLvl = 2;
    d.performanceLvl = 3;
    d.shopLvl = 4;
    d.trainingLvl = 5;
    d.parkingLotLvl = 6;
    d.parkingCost = 1600;
    d.unlockedMechanic = true;
    d.unlockedCarWash = true;
    d.vehSales = 99999;
    d.serviceRev = 1234;
    d.vehProfit = 5678;
    d.wagesPaid = 913;
    const std::string text = savejson::Write(d);
    GameData back;
    ASSERT_TRUE(savejson::Read(text, back).ok);
    EXPECT_EQ(savejson::Write(back), text);
    EXPECT_EQ(back.xp, d.xp);  // bit for bit
    EXPECT_EQ(back.curXpNumFillAmt, d.curXpNumFillAmt);
    EXPECT_EQ(back.mascotName, d.mascotName);
}

// Reading lays the text over a constructed record, so what the text leaves out stays: the day is
// still 1, and the sold list is still empty but present. An explicit null is accepted for a list
// without a warning and leaves hired_Mech null.
TEST(SaveJson, AbsentMembersKeepConstructionValuesAndUnknownOnesAreIgnored) {
    GameData back;
    // Unknown members are passed over at the top level and, with millis, inside a nested record
    // too; neither gives a warning.
    const auto r = savejson::Read(
        R"({"curCash":500,"extra":{"deep":[1,2]},"curDayTime":{"hour":9,"minute":5,"second":1,"millis":7},)"
        R"("hired_Mech":null})",
        back);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(back.curCash, 500);
    EXPECT_EQ(back.curDay, 1);
    EXPECT_EQ(back.curDayTime, TimeStamp(9, 5, 1));
    EXPECT_FALSE(back.hired_Mech);
    ASSERT_TRUE(back.carsSoldForeverReport);
    EXPECT_TRUE(back.carsSoldForeverReport->empty());
}

// Each text holds one misfit. The read as a whole still succeeds, the misfit is reported by name,
// with a dotted path for a nested member, and the record keeps the value it had.
TEST(SaveJson, WrongKindsAreSkippedWithAWarning) {
    struct Case {
        const char* text;
        const char* warned;
    };
    // Both 1e12 and 3000000000 are beyond the 32-bit limit of 2147483647 and must be refused
    // rather than wrapped or cut to fit. A 1 is not taken for true.
    const Case cases[] = {
        {R"({"curCash":"lots"})", "curCash"},
        {R"({"curCash":1e12})", "curCash"},
        {R"({"curCash":3000000000})", "curCash"},
        {R"({"didTutorial":1})", "didTutorial"},
        {R"({"hired_Sales":{"a":1}})", "hired_Sales"},
        {R"({"curDayTime":[7,30,0]})", "curDayTime"},
        {R"({"curDayTime":{"hour":"seven"}})", "curDayTime.hour"},
    };
    for (const auto& c : cases) {
        GameData back;
        back.curCash = 77;
        const auto r = savejson::Read(c.text, back);
        ASSERT_TRUE(r.ok) << c.text;
        ASSERT_EQ(r.warnings.size(), 1u) << c.text;
        EXPECT_NE(r.warnings[0].find(c.warned), std::string::npos) << r.warnings[0];
        EXPECT_EQ(back.curCash, 77) << c.text;
        EXPECT_FALSE(back.didTutorial);
    }
}

TEST(SaveJson, TextThatIsNotAnObjectFails) {
    // Broken texts and well-formed ones alike: [1,2], null and 42 are valid JSON but not objects,
    // so they fail as well.
    for (const char* bad : {"", "{", "[1,2]", "null", "42", "{\"curCash\":}", "\x01\x02garbage"}) {
        GameData back;
        back.curCash = 9;
        const auto r = savejson::Read(bad, back);
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(back.curCash, 9);  // untouched
    }
}

// The list keeps its 59 slots: one of two entries is filled up, and one of 70 loses its last 11.
// The surplus gives a single warning, not one per entry.
TEST(SaveJson, ShortAndLongTileListsComeBackAsFiftyNine) {
    TileData d;
    ASSERT_TRUE(savejson::Read(R"({"tileProps":[{"tileObjectUsed":true},null]})", d).ok);
    ASSERT_EQ(d.tileProps.size(), 59u);
    ASSERT_TRUE(d.tileProps[0]);
    EXPECT_TRUE(d.tileProps[0]->tileObjectUsed);
    EXPECT_FALSE(d.tileProps[1]);
    std::string many = R"({"tileProps":[)";
    for (int i = 0; i < 70; ++i) many += (i ? ",{}" : "{}");
    many += "]}";
    const auto r = savejson::Read(many, d);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(d.tileProps.size(), 59u);
    EXPECT_EQ(r.warnings.size(), 1u);
}

// Both ends of the 32-bit range must be accepted without a warning, so the reader's range check
// has to include its limits. An empty name comes back as an empty text.
TEST(SaveJson, SoldEntriesAtTheLimitsOfTheirNumbers) {
    GameData d;
    d.carsSoldForeverReport = MakeList<CarSoldData>({{"", INT32_MIN, INT32_MAX, 0},
                                                     {"Hollis \"Comet\" RS", -1, 0, INT32_MIN},
                                                     {"Tough XL", 23900, 19000, 4900}});
    const std::string text = savejson::Write(d);
    EXPECT_NE(text.find(R"({"carName":"Tough XL","salePrice":23900,"cost":19000,"profit":4900})"),
              std::string::npos)
        << text;
    GameData back;
    const auto r = savejson::Read(text, back);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.warnings.empty());
    ASSERT_EQ(back.carsSoldForeverReport->size(), 3u);
    const CarSoldData& a = (*back.carsSoldForeverReport)[0];
    EXPECT_EQ(a.carName, "");
    EXPECT_EQ(a.salePrice, INT32_MIN);
    EXPECT_EQ(a.cost, INT32_MAX);
    EXPECT_EQ((*back.carsSoldForeverReport)[1].carName, "Hollis \"Comet\" RS");
    EXPECT_EQ((*back.carsSoldForeverReport)[1].profit, INT32_MIN);
}

TEST(SaveJson, TextsAreEscapedAndBadBytesReplaced) {
    GameData d;
    // Split into pieces because a hex escape takes in all the hex digits that follow: \xFF and c
    // written together would be read as one number. The byte FF cannot occur in valid UTF-8.
    d.mascotName = std::string("a\nb\x01") + "\xFF" + "c";
    const std::string text = savejson::Write(d);
    GameData back;
    ASSERT_TRUE(savejson::Read(text, back).ok) << text;
    // The newline and the byte 01 come back unchanged through their escapes. FF is lost, replaced
    // by the three bytes of U+FFFD, so such a name does not round trip.
    EXPECT_EQ(back.mascotName,
              "a\nb\x01\xEF\xBF\xBD"
              "c");
}

// JSON has no way to write infinity, so null stands in for it. On reading, null for a number
// leaves the member alone, so the 5 set beforehand survives.
TEST(SaveJson, NonFiniteFloatsAreWrittenAsNullAndKeepTheReadersValue) {
    GameData d;
    d.xp = std::numeric_limits<float>::infinity();
    const std::string text = savejson::Write(d);
    EXPECT_NE(text.find("\"xp\":null"), std::string::npos);
    GameData back;
    back.xp = 5.0f;
    ASSERT_TRUE(savejson::Read(text, back).ok);
    EXPECT_EQ(back.xp, 5.0f);
}

}  // namespace
}  // namespace game

namespace {

// The texts a save keeps from one save to the next are byte for byte what a save without them makes,
// through every way the records change between saves: a sale appended, a tile or a salesperson
// changed, the sold list replaced (a new game) or cut shorter, a list gone to null.
TEST(SaveJsonTextCache, KeptTextsMakeTheSameBytesAsFreshOnes) {
    using namespace game;
    GameData g;
    g.carsSoldForeverReport = MakeList<CarSoldData>({{"Calder Brisk", 15900, 12500, 3400}});
    TileData t;
    t.tileProps[0] = std::make_shared<myProp>();
    // Tile 3 is later changed through its pointer, so its address stays the same and the cache
    // cannot go by the address alone to notice.
    t.tileProps[3] = std::make_shared<myProp>(myProp{true, 2, {0, 90, 0}, {1.5f, 0, -3.25f}, 4});
    EmployeeData e;
    e.empSalesStats = MakeList<empStatClass_Sales>({{1.0f, 0.5f, 0.25f, 0.75f, 100}});
    e.empMechanicsStats = MakeList<empStatClass_Mechanics>({{1, 0.5f, 0.5f, 0.5f, 90}});

    // The steps build on one another and share one cache, so each save after the first meets texts
    // kept from the step before. A kept text reused for changed data would differ from the fresh
    // one.
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"nothing", [] {}},
        {"a sale",
         [&] {
             g.carsSoldForeverReport->push_back({"Tough XL", 23900, 19000, 4900});
         }},
        {"two sales",
         [&] {
             g.carsSoldForeverReport->push_back({"Verano \"Lyric\"", 1, 2, -1});
             g.carsSoldForeverReport->push_back({"Hollis Comet RS", 40000, 30000, 10000});
         }},
        {"the cash", [&] { g.curCash = 123; }},
        {"a tile", [&] { t.tileProps[3]->daysOnLot = 5; }},
        {"a tile emptied", [&] { t.tileProps[0].reset(); }},
        {"a salary", [&] { (*e.empSalesStats)[0].salary = 120; }},
        {"a mechanic hired",
         [&] {
             e.empMechanicsStats->push_back({2, 0.1f, 0.2f, 0.3f, 80});
         }},
        {"the last sale changed", [&] { g.carsSoldForeverReport->back().salePrice = 41000; }},
        {"a new sold list",
         [&] {
             // The list held four entries and now holds one, in a new object, so texts kept for
             // the old entries must not be carried over.
             g.carsSoldForeverReport = MakeList<CarSoldData>({{"New", 1, 1, 0}});
         }},
        {"the list cut shorter", [&] { g.carsSoldForeverReport->clear(); }},
        {"the list gone", [&] { g.carsSoldForeverReport.reset(); }},
        {"a list again",
         [&] {
             g.carsSoldForeverReport = MakeList<CarSoldData>({{"Again", 2, 1, 1}});
         }},
        {"staff gone", [&] { e.empSalesStats.reset(); }},
    };
    savejson::TextCache cache;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        std::string a, b, c;
        savejson::WriteTo(a, g, &cache);
        savejson::WriteTo(b, t, &cache);
        savejson::WriteTo(c, e, &cache);
        EXPECT_EQ(a, savejson::Write(g));
        EXPECT_EQ(b, savejson::Write(t));
        EXPECT_EQ(c, savejson::Write(e));
    }
}

}  // namespace
