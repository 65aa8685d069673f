/*
 * Tests the business data at three depths: the game's own file loads, a single damaged value is
 * refused with an error naming file and field, and firms that disagree with the town data are
 * refused. The field cases edit JSON and send it back through the parser as text. The firm cases
 * edit the loaded structs instead, because that check compares the data of two files that may each
 * be valid alone.
 */
#include "tests/support/business_fixture.h"

#include <nlohmann/json.hpp>

namespace biztest {
namespace {

using json = nlohmann::json;

json GameFile() {
    auto text = engine::Storage::ReadFile(DataPath("business.json"));
    EXPECT_TRUE(text.has_value());
    return json::parse(*text);
}

// Returns the message of the refusal, or an empty string when the data is accepted, so an edit
// that slips through fails the searches for the file and field names. An exception of another type
// is not caught here and fails the test.
std::string ErrorOf(const json& j) {
    try {
        game::ParseBusinessData(j.dump(), "business.json");
    } catch (const game::DataFileError& e) {
        return e.what();
    }
    return "";
}

TEST(BusinessData, TheGamesFileReads) {
    const game::BusinessData d = game::LoadBusinessData(DataPath("business.json"));
    EXPECT_EQ(d.marketing[0].name, "Coupe");
    EXPECT_GE(d.attributes.size(), 5u);
    const game::TownData town = game::LoadTownData(DataPath("town.json"));
    EXPECT_NO_THROW(game::CheckBusinessAgainstTown(d, town, "town.json", "business.json"));
}

TEST(BusinessData, AWrongOrMissingValueNamesTheField) {
    struct Case {
        std::function<void(json&)> edit;
        std::string field;
    };
    // Each edit breaks one thing. A bad element is named with its index, counted from 0, while a
    // list of the wrong length is named as a whole. The cost 2000000000 still fits a 32-bit int,
    // so its refusal needs an upper limit and not just an overflow check.
    const Case cases[] = {
        {[](json& j) { j["marketing"]["lines"][1].erase("cost"); }, "marketing.lines[1].cost"},
        {[](json& j) { j["marketing"]["lines"][2]["cost"] = 0; }, "marketing.lines[2].cost"},
        {[](json& j) { j["marketing"]["lines"][0]["cost"] = 2000000000; }, "marketing.lines[0].cost"},
        {[](json& j) { j["marketing"]["lines"][0]["perMinute"] = "two"; }, "marketing.lines[0].perMinute"},
        {[](json& j) { j["designer"]["attributes"].erase(0); }, "designer.attributes"},
        {[](json& j) { j["designer"]["firmNames"][0] = ""; }, "designer.firmNames[0]"},
        {[](json& j) { j["research"]["meters"].push_back("More"); }, "research.meters"},
        {[](json& j) { j.erase("reports"); }, "reports"},
    };
    for (const Case& c : cases) {
        json j = GameFile();
        c.edit(j);
        const std::string err = ErrorOf(j);
        EXPECT_NE(err.find("business.json"), std::string::npos) << err;
        // The quotes on both sides make the match exact: an error about "designer.attributes[0]"
        // would not pass for "designer.attributes".
        EXPECT_NE(err.find("\"" + c.field + "\""), std::string::npos) << err;
    }
    // Valid JSON whose root is not an object: only the file name is expected in the message.
    EXPECT_NE(ErrorOf(json::parse("[1]")).find("business.json"), std::string::npos);
    EXPECT_THROW(game::ParseBusinessData("{", "business.json"), game::DataFileError);
    // A number past what a double holds is refused by the JSON parser with an error of another kind
    // (found by fuzzing the lot's data readers): still the one clear error, never an abort.
    EXPECT_THROW(game::ParseBusinessData("{\"firms\": 1e500}", "business.json"), game::DataFileError);
    EXPECT_THROW(game::ParseTownData("{\"clock\": {\"secondsInADay\": 1e500}}", "town.json"),
                 game::DataFileError);
}

TEST(BusinessData, FirmsMustFitTheCatalogue) {
    const game::BusinessData biz = game::LoadBusinessData(DataPath("business.json"));
    const game::TownData good = game::LoadTownData(DataPath("town.json"));
    struct Case {
        std::function<void(game::TownData&, game::BusinessData&)> edit;
        std::string where;
    };
    // The expected text also pins which file is blamed: a firm's own values point to town.json, a
    // missing firm name to business.json. When two firms share a car type, the later one, index 1,
    // is named.
    const Case cases[] = {
        {[](game::TownData& t, game::BusinessData&) { t.engineeringFirms[0].maxCars = 3; },
         "town.json: field \"engineeringFirms[0].maxCars\""},
        {[](game::TownData& t, game::BusinessData&) {
             t.engineeringFirms[1].carType = t.engineeringFirms[0].carType;
         },
         "town.json: field \"engineeringFirms[1].carType\""},
        {[](game::TownData& t, game::BusinessData&) { t.engineeringFirms[2].carType = 7; },
         "town.json: field \"engineeringFirms[2].carType\""},
        {[](game::TownData&, game::BusinessData& b) { b.firmNames.pop_back(); },
         "business.json: field \"designer.firmNames\""},
    };
    for (const Case& c : cases) {
        game::TownData t = good;
        game::BusinessData b = biz;
        c.edit(t, b);
        try {
            game::CheckBusinessAgainstTown(b, t, "town.json", "business.json");
            // Reached only when the check did not throw; the failure is recorded and the remaining
            // cases still run.
            ADD_FAILURE() << "accepted: " << c.where;
        } catch (const game::DataFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace biztest
