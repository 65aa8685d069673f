// data/services.json: the game's own file reads, and a wrong or missing value names its field.
#include "engine/io/storage.h"
#include "game/scenes/data_fields.h"
#include "game/scenes/town_services.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace game {
namespace {
using json = nlohmann::json;

// Parses the file anew on each call, so an edit in one case cannot reach the next. An unreadable
// file records a failure and gives a null JSON value instead of dereferencing the empty optional.
json GameFile() {
    const auto text = engine::Storage::ReadFile(testsupport::DataPath("services.json"));
    EXPECT_TRUE(text.has_value());
    return text ? json::parse(*text) : json();
}

// An empty result means the data was accepted. Only DataFileError is caught, so another kind of
// exception fails the test.
std::string ErrorOf(const json& j) {
    try {
        ParseServicesData(j.dump(), "services.json");
    } catch (const DataFileError& e) {
        return e.what();
    }
    return "";
}

TEST(ServicesData, TheGamesFileReads) {
    const ServicesData d = LoadServicesData(testsupport::DataPath("services.json"));
    EXPECT_GE(d.cars.size(), 12u);
    // The cases in the next test edit problems[1], so the file needs at least two rows.
    ASSERT_GE(d.problems.size(), 2u);
    for (const auto& row : d.problems) EXPECT_EQ(row.costs.size(), row.problems.size());
    EXPECT_GE(d.driveOut.size(), 4u);
    EXPECT_EQ(d.startShopLevel, 1);
}

TEST(ServicesData, AWrongOrMissingValueNamesTheField) {
    struct Case {
        std::function<void(json&)> edit;
        std::string field;
    };
    // Costs pair with problems by position, so a row is refused both one cost short and one too
    // many. A drive path of a single point is refused, as is an empty wash path. A negative cost
    // is named by its index, but a zero in the building's size is expected under the name of the
    // whole size.
    const Case cases[] = {
        {[](json& j) { j["shop"]["cars"].erase(0); }, "shop.cars"},
        {[](json& j) { j["shop"]["cars"][3]["type"] = 3; }, "shop.cars[3].type"},
        {[](json& j) { j["shop"]["problems"][1]["costs"].erase(0); }, "shop.problems[1].costs"},
        {[](json& j) { j["shop"]["problems"][1]["costs"].push_back(5); }, "shop.problems[1].costs"},
        {[](json& j) { j["shop"]["problems"][0]["costs"][0] = -1; }, "shop.problems[0].costs[0]"},
        {[](json& j) { j["shop"]["problems"][0]["problems"] = json::array(); }, "shop.problems[0].problems"},
        {[](json& j) { j["shop"]["problems"] = json::array(); }, "shop.problems"},
        {[](json& j) {
             j["shop"]["driveOut"] = json::array({json::array({0, 0, 0})});
         },
         "shop.driveOut"},
        {[](json& j) {
             j["shop"]["driveIn"] = json::array({json::array({0, 0, 0})});
         },
         "shop.driveIn"},
        {[](json& j) { j["shop"]["building"]["size"][1] = 0; }, "shop.building.size"},
        {[](json& j) { j["wash"]["toPoints"] = json::array(); }, "wash.toPoints"},
        {[](json& j) { j["texts"]["windowTitle"] = ""; }, "texts.windowTitle"},
        {[](json& j) { j.erase("wash"); }, "wash"},
    };
    for (const Case& c : cases) {
        json j = GameFile();
        c.edit(j);
        const std::string err = ErrorOf(j);
        EXPECT_NE(err.find("services.json"), std::string::npos) << c.field << ": " << err;
        // Only the opening quote is matched, so this is a prefix test: "shop.building.size[1]" in
        // the message would satisfy the case for shop.building.size.
        EXPECT_NE(err.find("\"" + c.field), std::string::npos) << err;
    }
    // Broken JSON must surface as DataFileError too, not as the JSON library's own exception.
    EXPECT_THROW(ParseServicesData("{", "services.json"), DataFileError);
}

}  // namespace
}  // namespace game
