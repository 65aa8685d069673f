/*
 * Turns the JSON text that describes the lot into one TownData value, checking it on the way.
 * LoadTownData reads the file and hands its text to ParseTownData, which walks the sections in a
 * fixed order and fills a local result through a DataFields reader that knows the file name.
 * Helpers in the unnamed namespace handle the optional dressing section. A rule that is broken
 * ends in a Fail call carrying the path of the field, and the code after such a call relies on it
 * not returning. The data folder is separate state shared by the whole program: it is set by
 * SetDataFolder, read by DataFolder, and not consulted by the parser.
 */
#include "game/scenes/town_data.h"
#include "game/scenes/data_fields.h"

#include "engine/io/storage.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace game {
namespace {
using json = nlohmann::json;

// A function's own static, so a program may set the folder while its statics are being made.
std::string& Folder() {
    static std::string folder;
    return folder;
}

// Upper limit for the money fields below. About 21 such amounts can be added before a 32-bit int
// overflows.
constexpr int kMaxMoney = 100000000;
using Dressing = TownData::Dressing;

// A list of number lists of `min` to `max` entries each, every number within +-1000 m.
std::vector<std::vector<float>> Rows(const DataFields& c, const json& o, const std::string& path,
                                     const char* key, size_t min, size_t max) {
    std::vector<std::vector<float>> out;
    // A missing key means an empty list, so each dressing list can be left out on its own.
    if (!o.contains(key)) return out;
    const json& list = c.Array(o, path, key, 0);
    const std::string f = DataFields::Join(path, key);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = DataFields::At(f, i);
        // The length is checked before any number is read because Lines and Spots index the rows
        // without a check of their own. A minimum of 4 is what makes r[3] valid in Lines, and a
        // minimum of 2 does the same for r[1] in Spots.
        if (!list[i].is_array() || list[i].size() < min || list[i].size() > max)
            c.Fail(at, min == max ? fmt::format("must be a list of {} numbers", min)
                                  : fmt::format("must be a list of {} to {} numbers", min, max));
        std::vector<float> row;
        for (size_t k = 0; k < list[i].size(); ++k)
            row.push_back(c.Num(list[i][k], DataFields::At(at, k), -1000, 1000));
        out.push_back(std::move(row));
    }
    return out;
}

// Each row holds x and z of one end, then x and z of the other; z is kept in the y of a two-part
// vector. For example, [0, 5, 10, 5] becomes from (0, 5) to (10, 5).
std::vector<Dressing::Line> Lines(const DataFields& c, const json& o, const char* key) {
    std::vector<Dressing::Line> out;
    for (const auto& r : Rows(c, o, "dressing", key, 4, 4)) out.push_back({{r[0], r[1]}, {r[2], r[3]}});
    return out;
}

// Spots: x, z, then the look (a whole number from 0 to `looks` - 1) and a yaw, both optional.
std::vector<Dressing::Spot> Spots(const DataFields& c, const json& o, const char* key, int looks) {
    std::vector<Dressing::Spot> out;
    const auto rows = Rows(c, o, "dressing", key, 2, 4);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        // The values are positional, so a yaw can only be given after a look: [3, 4] gives look 0
        // and yaw 0, while [3, 4, 2, 90] gives look 2 and yaw 90.
        Dressing::Spot s{{r[0], r[1]}, 0, r.size() > 3 ? r[3] : 0.0f};
        if (r.size() > 2) {
            // The look arrives as a float like its neighbours, so fractions and the range are
            // ruled out before the cast. With `looks` at 5, 4 passes while 2.5 and 5 fail.
            if (r[2] != std::floor(r[2]) || r[2] < 0 || r[2] >= static_cast<float>(looks))
                c.Fail(DataFields::At(DataFields::At(DataFields::Join("dressing", key), i), 2),
                       fmt::format("must be a whole number from 0 to {}", looks - 1));
            s.look = static_cast<int>(r[2]);
        }
        out.push_back(s);
    }
    return out;
}

void ParseDressing(const DataFields& c, const json& o, Dressing& d) {
    // Checked first because contains() simply answers false on a JSON value that is not an object,
    // so a list given here would otherwise pass as an empty dressing.
    if (!o.is_object()) c.Fail("dressing", "must be an object");
    if (o.contains("surfaces")) {
        // The words are matched exactly, including case. A new surface needs an entry here and its
        // word in the failure text below.
        static const std::pair<const char*, Dressing::Surface> kLooks[] = {
            {"asphalt", Dressing::Surface::Asphalt},
            {"pavement", Dressing::Surface::Pavement},
            {"grass", Dressing::Surface::Grass},
            {"wheat", Dressing::Surface::WheatField},
            {"ploughed", Dressing::Surface::PloughedField},
            {"road", Dressing::Surface::Road}};
        const json& list = c.Array(o, "dressing", "surfaces", 0);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = DataFields::At("dressing.surfaces", i);
            const std::string look = c.Str(list[i], at, "look");
            Dressing::Area a;
            bool known = false;
            for (const auto& [name, surface] : kLooks)
                if (look == name) {
                    a.look = surface;
                    known = true;
                }
            if (!known) c.Fail(at + ".look", "must be asphalt, pavement, grass, wheat, ploughed or road");
            a.from = c.Vec2(list[i], at, "from");
            a.to = c.Vec2(list[i], at, "to");
            // The corners must be given in order and span some area: equal x or equal z fails too.
            // The y of these vectors is the lot's z.
            if (a.to.x <= a.from.x || a.to.y <= a.from.y)
                c.Fail(at + ".to", "must lie beyond \"from\" on x and z");
            d.surfaces.push_back(a);
        }
    }
    d.kerbs = Lines(c, o, "kerbs");
    d.fences = Lines(c, o, "fences");
    d.islands = Lines(c, o, "islands");
    // Islands are stored like kerbs and fences but are read as rectangles, so their corners must
    // be in order. From (0, 0) to (1, 99) passes; swapped corners give negative differences and
    // fail the lower limit.
    for (size_t i = 0; i < d.islands.size(); ++i) {
        const auto& r = d.islands[i];
        if (r.to.x - r.from.x < 1.0f || r.to.y - r.from.y < 1.0f || r.to.x - r.from.x > 99.0f ||
            r.to.y - r.from.y > 99.0f)
            c.Fail(DataFields::At("dressing.islands", i),
                   "must run from a corner to one 1 to 99 m beyond it on x and z");
    }
    // The last argument is the number of looks, one more than the highest accepted value: trees
    // take 0 to 4, planters 0 to 2, flags only 0, markings 0 or 1.
    d.trees = Spots(c, o, "trees", 5);
    d.planters = Spots(c, o, "planters", 3);
    d.flags = Spots(c, o, "flags", 1);
    d.markings = Spots(c, o, "markings", 2);
}

}  // namespace

int TownData::ParkingTileCount() const {
    int n = 0;
    for (const auto& t : tiles) n += t.parking ? 1 : 0;
    return n;
}

// Sums the models over the types, so types with 2, 3 and 1 models give 6.
int TownData::VehicleTemplateCount() const {
    int n = 0;
    for (const auto& t : vehicleTypes) n += static_cast<int>(t.models.size());
    return n;
}

std::string DataFolder() {
    // The fallback is a relative path, so it depends on the working directory. Setting an empty
    // folder brings this fallback back.
    return Folder().empty() ? "data" : Folder();
}

void SetDataFolder(const std::string& dir) {
    Folder() = dir;
}

TownData LoadTownData(const std::string& path) {
    return ParseTownData(DataFields::ReadFile(path), path);
}

TownData ParseTownData(const std::string& text, const std::string& fileName) {
    const DataFields c(fileName);
    const json root = c.Parse(text);
    TownData d;

    const json& clock = c.Get(root, "", "clock");
    // The upper limit is 864000 seconds, which is ten real days.
    d.secondsInADay = c.Int(clock, "clock", "secondsInADay", 1, 86400 * 10);
    d.realTime = c.Bool(clock, "clock", "realTime");

    const json& sun = c.Get(root, "", "sun");
    d.sunRadius = c.Positive(sun, "sun", "radius");
    d.sunOffset = c.Vec3(sun, "sun", "offset");
    d.sunIntensity = c.Positive(sun, "sun", "intensity");

    const json& ground = c.Get(root, "", "ground");
    d.groundMin = c.Vec3(ground, "ground", "min");
    d.groundMax = c.Vec3(ground, "ground", "max");
    // Width and depth must be above zero, but equal heights are allowed, so flat ground is valid.
    // The walkable box below follows the same rule.
    if (d.groundMax.x <= d.groundMin.x || d.groundMax.z <= d.groundMin.z || d.groundMax.y < d.groundMin.y)
        c.Fail("ground.max", "must lie above and beyond ground.min");

    const json& nav = c.Get(root, "", "navigation");
    d.walkableMin = c.Vec3(nav, "navigation", "walkableMin");
    d.walkableMax = c.Vec3(nav, "navigation", "walkableMax");
    if (d.walkableMax.x <= d.walkableMin.x || d.walkableMax.z <= d.walkableMin.z ||
        d.walkableMax.y < d.walkableMin.y)
        c.Fail("navigation.walkableMax", "must lie above and beyond navigation.walkableMin");
    d.navCellSize = c.Positive(nav, "navigation", "cellSize");
    if (d.navCellSize > 1.0f) c.Fail("navigation.cellSize", "must be at most 1");

    const json& sizes = c.Get(root, "", "tileSizes");
    d.parkingTileSize = c.Vec2(sizes, "tileSizes", "parking");
    d.propTileSize = c.Vec2(sizes, "tileSizes", "prop");
    if (d.parkingTileSize.x <= 0 || d.parkingTileSize.y <= 0) c.Fail("tileSizes.parking", "must be above 0");
    if (d.propTileSize.x <= 0 || d.propTileSize.y <= 0) c.Fail("tileSizes.prop", "must be above 0");

    const json& rows = c.Array(root, "", "tileRows", 1);
    // Remembers whether a prop row has been met. Parking rows must come first, so the parking
    // tiles fill the front of d.tiles without gaps: parking, parking, prop passes, while parking,
    // prop, parking fails at the third row.
    bool propSeen = false;
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string p = DataFields::At("tileRows", r);
        const bool parking = c.Bool(rows[r], p, "parking");
        if (parking && propSeen) c.Fail(p + ".parking", "parking rows must come before prop rows");
        propSeen = propSeen || !parking;
        const glm::vec2 start = c.Vec2(rows[r], p, "start");
        const glm::vec2 step = c.Vec2(rows[r], p, "step");
        const int count = c.Int(rows[r], p, "count", 1, static_cast<int>(TileData::kTileCount));
        const float yaw = c.Float(rows[r], p, "yaw");
        // Tiles are spaced from the start by whole steps: a start x of 10, a step of 3 and a count
        // of 4 give 10, 13, 16 and 19. The y of start and step goes to z, and the height is 0.
        for (int i = 0; i < count; ++i)
            d.tiles.push_back(
                {{start.x + step.x * static_cast<float>(i), 0.0f, start.y + step.y * static_cast<float>(i)},
                 yaw,
                 parking});
    }
    // The limit on each row's count does not bound the sum, so the total is checked once all rows
    // have been expanded.
    if (d.tiles.size() > TileData::kTileCount)
        c.Fail("tileRows",
               fmt::format("hold {} tiles; the lot has room for {}", d.tiles.size(), TileData::kTileCount));
    const int parkingTiles = d.ParkingTileCount();
    if (parkingTiles < 18)
        c.Fail("tileRows", fmt::format("must hold at least 18 parking tiles (hold {})", parkingTiles));

    const json& parkingLot = c.Get(root, "", "parkingLot");
    d.startLotLevel = c.Int(parkingLot, "parkingLot", "startLevel", 1, 17);

    const json& fp = c.Get(root, "", "footprints");
    for (const char* key : {"vehicle", "prop"}) {
        const json& pts = c.Array(fp, "footprints", key, 1);
        // The string_view makes this compare the text; comparing two char pointers would compare
        // addresses.
        auto& out = std::string_view(key) == "vehicle" ? d.vehicleFootprint : d.propFootprint;
        for (size_t i = 0; i < pts.size(); ++i)
            out.push_back(c.Vec3(pts[i], DataFields::At(DataFields::Join("footprints", key), i)));
    }

    const json& markers = c.Array(root, "", "markers", 2);
    for (size_t i = 0; i < markers.size(); ++i) {
        const std::string p = DataFields::At("markers", i);
        TownData::Marker m{c.Str(markers[i], p, "name"), c.Vec3(markers[i], p, "position"), {}};
        if (markers[i].contains("tag")) m.tag = c.Str(markers[i], p, "tag");  // optional
        d.markers.push_back(std::move(m));
    }
    // These two names must be present with exactly this spelling. Other markers are free, and a
    // repeated name is accepted.
    for (const char* needed : {"Entry Point", "Leave Lot Point 2"}) {
        bool found = false;
        for (const auto& m : d.markers) found = found || m.name == needed;
        if (!found) c.Fail("markers", fmt::format("must name a marker \"{}\"", needed));
    }

    const json& sign = c.Get(root, "", "sign");
    d.signName = c.Str(sign, "sign", "name");
    d.signPosition = c.Vec3(sign, "sign", "position");
    d.signYaw = c.Float(sign, "sign", "yaw");

    const json& showroom = c.Get(root, "", "showroom");
    d.showroomPosition = c.Vec3(showroom, "showroom", "position");
    d.showroomSize = c.Vec3(showroom, "showroom", "size");

    const json& lamps = c.Array(root, "", "lamps", 0);
    for (size_t i = 0; i < lamps.size(); ++i) d.lamps.push_back(c.Vec2(lamps[i], DataFields::At("lamps", i)));
    const json& trees = c.Array(root, "", "trees", 0);
    // This list is separate from the trees in the dressing: it holds positions only, with no look
    // or yaw.
    for (size_t i = 0; i < trees.size(); ++i) d.trees.push_back(c.Vec2(trees[i], DataFields::At("trees", i)));

    // Without this section d.dressing keeps its defaults, so older or plainer lots still load.
    if (root.contains("dressing")) ParseDressing(c, c.Get(root, "", "dressing"), d.dressing);

    const json& cam = c.Get(root, "", "camera");
    d.cameraTarget = c.Vec3(cam, "camera", "target");
    d.cameraZoom = c.Positive(cam, "camera", "zoom");
    d.cameraYaw = c.Float(cam, "camera", "yaw");
    d.cameraPitch = c.Positive(cam, "camera", "pitch");
    d.cameraBoundsMin = c.Vec2(cam, "camera", "boundsMin");
    d.cameraBoundsMax = c.Vec2(cam, "camera", "boundsMax");

    const json& types = c.Array(root, "", "vehicleTypes", 3);
    // The array call only sets a minimum, so this rejects a fourth type. Exactly three entries
    // match the carType range of 0 to 2 accepted for the firms below.
    if (types.size() != 3)
        c.Fail("vehicleTypes", "must hold exactly the three types coupe, sports and truck");
    for (size_t t = 0; t < types.size(); ++t) {
        const std::string p = DataFields::At("vehicleTypes", t);
        TownData::VehicleType vt;
        vt.name = c.Str(types[t], p, "name");
        const json& models = c.Array(types[t], p, "models", 1);
        if (models.size() > 99) c.Fail(p + ".models", "must hold at most 99 models");
        for (size_t m = 0; m < models.size(); ++m) {
            const std::string mp = DataFields::At(p + ".models", m);
            TownData::Model md;
            md.stats.brand = c.Str(models[m], mp, "brand");
            md.stats.model = c.Str(models[m], mp, "model");
            md.stats.year = c.Int(models[m], mp, "year", 1900, 2200);
            md.stats.dealerPrice = c.Int(models[m], mp, "dealerPrice", 0, kMaxMoney);
            md.stats.suggestedPrice = c.Int(models[m], mp, "suggestedPrice", 0, kMaxMoney);
            // The price and sale price must be at least 1, while the two stats prices above may be
            // 0.
            md.price = c.Int(models[m], mp, "price", 1, kMaxMoney);
            md.salePrice = c.Int(models[m], mp, "salePrice", 1, kMaxMoney);
            vt.models.push_back(md);
        }
        d.vehicleTypes.push_back(std::move(vt));
    }

    const json& props = c.Array(root, "", "propTypes", 1);
    for (size_t i = 0; i < props.size(); ++i)
        d.propTypes.push_back(c.Str(props[i], DataFields::At("propTypes", i)));
    const json& mascots = c.Array(root, "", "mascots", 4);
    for (size_t i = 0; i < mascots.size(); ++i)
        d.mascots.push_back(c.Str(mascots[i], DataFields::At("mascots", i)));

    const json& staff = c.Get(root, "", "staffRoster");
    const json& sales = c.Array(staff, "staffRoster", "sales", 1);
    for (size_t i = 0; i < sales.size(); ++i) {
        const std::string p = DataFields::At("staffRoster.sales", i);
        // The first value is fixed at 1 and not read from the file. The rest fill the roster entry
        // by position, so their order must follow the order of its fields.
        d.salesRoster.push_back({1.0f, c.Float(sales[i], p, "a"), c.Float(sales[i], p, "b"),
                                 c.Float(sales[i], p, "c"), c.Int(sales[i], p, "salary", 0, kMaxMoney)});
    }
    const json& mechs = c.Array(staff, "staffRoster", "mechanics", 1);
    for (size_t i = 0; i < mechs.size(); ++i) {
        const std::string p = DataFields::At("staffRoster.mechanics", i);
        // Unlike the sales staff, the three abilities are whole numbers from 0 to 100 in the file
        // and are turned into floats only for storage.
        d.mechanicRoster.push_back({1, static_cast<float>(c.Int(mechs[i], p, "a", 0, 100)),
                                    static_cast<float>(c.Int(mechs[i], p, "b", 0, 100)),
                                    static_cast<float>(c.Int(mechs[i], p, "c", 0, 100)),
                                    c.Int(mechs[i], p, "salary", 0, kMaxMoney)});
    }

    const json& firms = c.Array(root, "", "engineeringFirms", 1);
    for (size_t i = 0; i < firms.size(); ++i) {
        const std::string p = DataFields::At("engineeringFirms", i);
        // Only the range of each number is checked here. Whether the firm's type has a model for
        // every design it can deliver also needs the business data, and is left to
        // CheckBusinessAgainstTown.
        d.engineeringFirms.push_back(
            {c.Int(firms[i], p, "price", 0, kMaxMoney), c.Str(firms[i], p, "typeSpecialty"),
             c.Int(firms[i], p, "carType", 0, 2), c.Int(firms[i], p, "maxCars", 0, 99),
             c.Int(firms[i], p, "curCar", 0, 99)});
    }

    // At least nine texts are needed and more are accepted; they are kept in file order.
    const json& bar = c.Array(root, "", "bottomBar", 9);
    for (size_t i = 0; i < bar.size(); ++i)
        d.bottomBar.push_back(c.Str(bar[i], DataFields::At("bottomBar", i)));
    // Reached only when every check has passed, so a caller does not receive a partly filled lot.
    return d;
}

}  // namespace game
