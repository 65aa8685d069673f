/*
 * Turns life.json into LifeData and builds from it what moves and stands around the lot: the
 * walking guide, the mascot, the searchlight that follows the guide, the fair with its camp, and
 * the events window. Parsing finishes before the first object is created, so the builders work on
 * complete data. They share one Built, which gathers the top-level objects to switch on and the
 * LifeScene handed back to the caller. The guide has to be built before the searchlight, which
 * aims at it. Top-level scenery stays inactive while its components are wired together, and the
 * last loop of BuildTownLife switches it on.
 */
#include "game/scenes/town_life.h"
#include "game/scenes/data_fields.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/io/storage.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/business_window.h"
#include "game/core/festival_manager.h"
#include "game/core/play_state.h"
#include "game/customers/day_night_cycle.h"
#include "game/customers/lot_characters.h"
#include "game/festival/attractions.h"
#include "game/festival/fair_program.h"
#include "game/festival/festival_pieces.h"
#include "game/flow/save_manager.h"
#include "game/lot/lot_components.h"
#include "game/lot/lot_layers.h"
#include "game/ui/mesh_kinds.h"
#include "game/ui/ui_builder.h"
#include "game/ui/world_anchor.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game {
namespace {
using engine::GameObject;
using engine::Scene;
using json = nlohmann::json;

constexpr int kMaxGuideLines = 64;
// Together with the wheel's radius this sets the clearance: 13 - 11 leaves the lowest gondola
// pivot 2 units above the stand's origin. A radius larger than this height would carry the cabins
// below it.
constexpr float kWheelHubHeight = 13.0f;
// Used twice in BuildMascot, for the figures' scale and for the height of the name tag, so a
// change moves both together.
constexpr float kMascotScale = 1.4f;
constexpr float kWheelRadius = 11.0f;

// ---- reading the data ----

LifeData::Walker ReadWalker(const DataFields& r, const json& o, const char* key, bool guide) {
    // One reader serves both walkers. Start and speed are common to them; look and lines are read
    // for the guide alone, clips and playSounds for the mascot alone, and the fields of the other
    // kind keep their defaults.
    LifeData::Walker w;
    const json& v = r.Get(o, "", key);
    w.start = r.Vec3(v, key, "start");
    w.speed = r.Num(v, key, "speed", 0.5f, 6.0f);
    // The route has a different key for each walker: "tour" for the guide, "points" for the
    // mascot.
    const std::string pts = guide ? "tour" : "points";
    w.points = r.Points(v, key, pts.c_str(), 0);
    if (guide) {
        w.look = r.Int(v, key, "look", 0, 999);
        w.lines = r.Strings(v, key, "lines", 0, kMaxGuideLines);
    } else {
        w.clips = r.Strings(v, key, "clips", 0, 16);
        w.playSounds = r.Bool(v, key, "playSounds");
    }
    return w;
}

// The yaw is optional and keeps the default of Placed when the key is absent. The variant is not
// read here; ParseLifeData sets it afterwards for the stalls.
LifeData::Placed ReadPlaced(const DataFields& r, const json& v, const std::string& f) {
    LifeData::Placed p;
    p.position = r.Vec3(v, f, "position");
    if (v.contains("yaw")) p.yaw = r.Num(v, f, "yaw", -360.0f, 360.0f);
    return p;
}

// [x, y, z, yaw, variant] for tents; [x, y, z, variant] for balloons.
LifeData::Placed ReadRow(const DataFields& r, const json& v, const std::string& f, bool withYaw) {
    const size_t n = withYaw ? 5 : 4;
    // The length is checked before the elements are touched, because indexing a const json array
    // past its end is undefined behaviour.
    if (!v.is_array() || v.size() != n) r.Fail(f, fmt::format("must be a list of {} numbers", n));
    LifeData::Placed p;
    p.position = {r.Float(v[0], DataFields::At(f, 0)), r.Float(v[1], DataFields::At(f, 1)),
                  r.Float(v[2], DataFields::At(f, 2))};
    if (withYaw) p.yaw = r.Num(v[3], DataFields::At(f, 3), -360.0f, 360.0f);
    // The variant is the last element, index 4 in a row with a yaw and index 3 in one without. The
    // cast drops any fraction, so 2.7 would become 2.
    p.variant = static_cast<int>(r.Num(v[n - 1], DataFields::At(f, n - 1), 0.0f, 99.0f));
    return p;
}

// Reads a list of rows in file order. The path given to ReadRow is built from the parent path, the
// key and the index, so that an error points at the exact row, such as the third one of the
// standing tents.
std::vector<LifeData::Placed> ReadRows(const DataFields& r, const json& o, const std::string& path,
                                       const char* key, bool withYaw) {
    const json& v = r.Array(o, path, key, 0);
    std::vector<LifeData::Placed> out;
    for (size_t i = 0; i < v.size(); ++i)
        out.push_back(ReadRow(r, v[i], DataFields::At(DataFields::Join(path, key), i), withYaw));
    return out;
}

}  // namespace

// Works on text already in memory; fileName goes to the DataFields reader and nothing is opened
// here. The reads run in a fixed order, so with several mistakes in a file the first one in this
// order is the first to be met.
LifeData ParseLifeData(const std::string& text, const std::string& fileName) {
    const DataFields r(fileName);
    const json root = r.Parse(text);
    LifeData d;
    d.guide = ReadWalker(r, root, "guide", true);
    d.mascot = ReadWalker(r, root, "mascot", false);
    const json& lead = r.Get(root, "", "leadLight");
    d.leadLight = r.Vec3(lead, "leadLight", "position");
    d.leadLightHeight = r.Num(lead, "leadLight", "height", 2.0f, 40.0f);
    const json& park = r.Get(root, "", "parkingArea");
    // The two corners may come in either order, as BuildGuide takes their midpoint and the
    // absolute value of their difference. The fair's ground below is stricter.
    d.parkingMin = r.Vec3(park, "parkingArea", "min");
    d.parkingMax = r.Vec3(park, "parkingArea", "max");

    const json& fair = r.Get(root, "", "fair");
    const json& ground = r.Get(fair, "fair", "ground");
    d.fairMin = r.Vec3(ground, "fair.ground", "min");
    d.fairMax = r.Vec3(ground, "fair.ground", "max");
    // The ground mesh and its collider are scaled by max - min, so a zero or negative extent has
    // to be caught here. Equal values count as wrong too: x from -40 to -40 is refused. The y
    // values are not compared, since the meadow is laid at a fixed height.
    if (d.fairMax.x <= d.fairMin.x || d.fairMax.z <= d.fairMin.z)
        r.Fail("fair.ground", "must have its max beyond its min");
    const json& wheel = r.Get(fair, "fair", "wheel");
    d.wheel = r.Vec3(wheel, "fair.wheel", "position");
    // Zero is allowed: BuildWheel divides by this count only inside its loop, which then does not
    // run.
    d.gondolas = r.Int(wheel, "fair.wheel", "gondolas", 0, 24);
    d.carousel = r.Vec3(r.Get(fair, "fair", "carousel"), "fair.carousel", "position");
    d.stage = ReadPlaced(r, r.Get(fair, "fair", "stage"), "fair.stage");
    d.speakers = r.Points(fair, "fair", "speakers", 0);
    const json& stalls = r.Array(fair, "fair", "stalls", 0);
    for (size_t i = 0; i < stalls.size(); ++i) {
        const std::string f = DataFields::At("fair.stalls", i);
        LifeData::Stall st;
        st.at = ReadPlaced(r, stalls[i], f);
        st.vendor = r.Int(stalls[i], f, "vendor", 0, 11);
        const std::string kind = r.Str(stalls[i], f, "kind");
        if (kind != "food" && kind != "autograph") r.Fail(f + ".kind", "must be \"food\" or \"autograph\"");
        st.autograph = kind == "autograph";
        // Autograph tents take look 4 and food stalls cycle through 0 to 3. The index counts both
        // kinds, so the list food, autograph, food gives the looks 0, 4, 2, and inserting a stall
        // changes the looks of the food stalls after it.
        st.at.variant = st.autograph ? 4 : static_cast<int>(i % 4);
        d.stalls.push_back(st);
    }
    d.dumpster = ReadPlaced(r, r.Get(fair, "fair", "dumpster"), "fair.dumpster");
    d.truck = ReadPlaced(r, r.Get(fair, "fair", "truck"), "fair.truck");
    const json& camp = r.Get(fair, "fair", "camp");
    d.standingTents = ReadRows(r, camp, "fair.camp", "standing", true);
    d.eveningTents = ReadRows(r, camp, "fair.camp", "evening", true);
    d.campfire = r.Vec3(camp, "fair.camp", "fire");
    d.balloons = ReadRows(r, fair, "fair", "balloons", false);
    d.balls = r.Points(fair, "fair", "balls", 0);
    d.arch = r.Vec3(r.Get(fair, "fair", "arch"), "fair.arch", "position");
    d.events = r.Vec3(fair, "fair", "events");

    const json& bands = r.Array(root, "", "bands", 0);
    for (size_t i = 0; i < bands.size(); ++i) {
        const std::string f = DataFields::At("bands", i);
        LifeData::Band b;
        b.name = r.Str(bands[i], f, "name");
        b.cost = r.Int(bands[i], f, "cost", 0, 10000000);
        b.buzz = r.Int(bands[i], f, "buzz", 0, 100);
        b.pop = r.Int(bands[i], f, "pop", 0, 100);
        b.excite = r.Int(bands[i], f, "excite", 0, 100);
        d.bands.push_back(b);
    }
    // The lower bound is BudgetsManager::kInsurance, so the bars in the events window, which run
    // from 0 to budgetMax, are long enough to show at least that amount.
    d.budgetMax = r.Num(root, "", "budgetMax", BudgetsManager::kInsurance, 1e7f);
    return d;
}

// An unreadable file ends in an exception that carries the path, and not in an empty LifeData, so
// a caller cannot go on to build a scene without its data.
LifeData LoadLifeData(const std::string& path) {
    const auto text = engine::Storage::ReadFile(path);
    if (!text) throw DataFileError(fmt::format("{}: the file cannot be read", path));
    return ParseLifeData(*text, path);
}

namespace {

// Objects are built inactive under no parent, and switched on at the end with the rest of the lot.
GameObject* Make(Scene& s, const std::string& name, glm::vec3 pos, float yaw = 0.0f,
                 engine::Transform* parent = nullptr) {
    GameObject* go = s.CreateGameObject(name, parent);
    // Only parentless objects are switched off. The last loop of BuildTownLife activates b.roots
    // and nothing beneath them, so a child switched off here would stay off. It follows that a
    // parentless object has to be pushed to b.roots, or it remains hidden.
    if (!parent) go->SetActive(false);
    go->transform()->SetLocalPosition(pos);
    if (yaw != 0.0f) go->transform()->SetLocalEulerAngles({0.0f, yaw, 0.0f});
    return go;
}

// A figure that walks apart from the customers' crowd, its speed handed to its animation.
GameObject* Walker(Scene& s, const std::string& name, glm::vec3 at, float speed, engine::NavMeshAgent** agent,
                   engine::Animator** anim) {
    // The agent and animator go back through the out parameters, because each caller hands them on
    // to its own walking component. The object is not added to b.roots here; the caller does that
    // once the figure is complete.
    GameObject* go = Make(s, name, at);
    *agent = go->AddComponent<engine::NavMeshAgent>();
    (*agent)->separateCrowd = true;
    (*agent)->speed = speed;
    (*agent)->radius = 0.4f;
    (*agent)->acceleration = 6.0f;
    (*agent)->angularSpeed = 360.0f;
    *anim = go->AddComponent<engine::Animator>();
    return go;
}

// Interface over a figure that never takes a tap (so it never hides a car or a customer from one).
void PassTapsThrough(GameObject* root) {
    // Call this after the last child has been added, since a graphic created later keeps its own
    // raycastTarget. The argument true takes in inactive objects as well, which the guide's bubble
    // needs: it is already switched off by then.
    for (auto* g : root->GetComponentsInChildren<engine::Graphic>(true)) g->raycastTarget = false;
}

// Passed through all the builders. The roots are what gets activated at the end; out is what
// BuildTownLife returns, and it also carries the guide from BuildGuide to BuildLeadLight.
struct Built {
    std::vector<GameObject*> roots;
    LifeScene out;
};

// Builds the walking figure, its speech bubble on the shared canvas and the TreePoints component
// that ties the two together. The bubble is interface and not a child of the figure, so a
// WorldAnchor links it to a point above the head.
void BuildGuide(Scene& s, const LifeData& d, engine::Transform* canvas, engine::Camera* cam, Built& b) {
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* anim = nullptr;
    GameObject* go = Walker(s, "Tour Guide", d.guide.start, d.guide.speed, &agent, &anim);
    mesh::Render(Make(s, "Body", glm::vec3(0.0f), 0.0f, go->transform()), mesh::kPerson, d.guide.look);
    mesh::Render(Make(s, "Flag", {0.34f, 0.95f, 0.12f}, 0.0f, go->transform()), mesh::kGuideFlag);
    // An empty child 2.55 units up that moves with the guide. Both the bubble's anchor and
    // TreePoints refer to it, so moving it shifts the place they share.
    GameObject* bubblePoint = Make(s, "BubblePoint", {0.0f, 2.55f, 0.0f}, 0.0f, go->transform());

    // The speech bubble: a white card over the guide's head with a little tail pointing down at it.
    engine::Image* bubble = ui::Panel(canvas, "GuideBubble", ui::kBottomLeft, {0, 0}, {300, 86},
                                      {1.0f, 1.0f, 1.0f, 0.96f}, 18.0f);
    // The pivot at the bottom centre makes the card stand on the anchored point and extend upwards
    // from it, with the tail hanging below. A centred pivot would lay the lower half of the card
    // over the head.
    if (auto* r = bubble->gameObject()->GetComponent<engine::RectTransform>()) r->pivot = {0.5f, 0.0f};
    ui::Icon(bubble->transform(), "Tail", "BubbleTail", ui::kBottom, {0, -14}, {28, 16},
             {1.0f, 1.0f, 1.0f, 0.96f});
    engine::Text* text = ui::Label(bubble->transform(), "Line", "", ui::kCentre, {0, 0}, {276, 76}, 18.0f,
                                   ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
    auto* anchor = bubble->gameObject()->AddComponent<ui::WorldAnchor>();
    anchor->camera = cam;
    anchor->follow = bubblePoint->transform();
    // Hidden from the start, so no empty card shows over the guide. The canvas is not in b.roots,
    // so the final activation leaves it off.
    bubble->gameObject()->SetActive(false);
    PassTapsThrough(bubble->gameObject());

    auto* tour = go->AddComponent<TreePoints>();
    tour->agent = agent;
    tour->avatar = anim;
    tour->ptsAroundLot = d.guide.points;
    tour->stringsToSay = d.guide.lines;
    tour->bubbleTalkObject = bubble->gameObject();
    tour->bubbleTalkTransform = bubblePoint->transform();
    tour->mainCam = cam ? cam->transform() : nullptr;
    tour->talkTxt = text;

    // The guide notices when it walks onto the parking area (nothing reads it).
    auto* feel = go->AddComponent<engine::SphereCollider>();
    feel->isTrigger = true;
    feel->radius = 0.5f;
    feel->center = {0.0f, 0.9f, 0.0f};
    b.out.guideNearLot = go->AddComponent<CheckParkingLotNear>();
    // The box is centred between the corners and spans them: from (-10, 0, -5) to (10, 4, 5) the
    // centre is (0, 2, 0) and the size (20, 4, 10). It is a root of its own and not a child of the
    // guide, so that it stays where it is while the guide walks.
    GameObject* area = Make(s, "Parking Lot Area", (d.parkingMin + d.parkingMax) * 0.5f);
    area->tag = "ParkingLot";
    auto* box = area->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = glm::abs(d.parkingMax - d.parkingMin);
    b.roots.push_back(area);

    b.out.guide = tour;
    b.roots.push_back(go);
}

// The walker itself has no mesh; its look comes from the figures that the save manager already
// holds. Without a save manager it still roams and has its sound source, but carries no figure and
// its tag stays blank.
void BuildMascot(Scene& s, const LifeData& d, SaveManager* save, engine::Transform* canvas,
                 engine::Camera* cam, Built& b) {
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* anim = nullptr;
    GameObject* go = Walker(s, "Mascot", d.mascot.start, d.mascot.speed, &agent, &anim);
    // The mascot figures ride on the walker: the chosen one is shown (SetMascot), the others hidden.
    // A costume stands a head taller than the people round it, so it is seen across the lot.
    if (save)
        for (GameObject* fig : save->mascots) {
            // The figures were made elsewhere with transforms of their own, so position, rotation
            // and scale are all reset after the parenting to stand them exactly on the walker. The
            // scale is replaced, not multiplied.
            fig->transform()->SetParent(go->transform(), false);
            fig->transform()->SetLocalPosition(glm::vec3(0.0f));
            fig->transform()->SetLocalEulerAngles(glm::vec3(0.0f));
            fig->transform()->SetLocalScale(glm::vec3(kMascotScale));
        }
    auto* roam = go->AddComponent<MottekWander>();
    roam->agent = agent;
    roam->avatar = anim;
    roam->randomPtsAroundLot = d.mascot.points;

    auto* voice = go->AddComponent<engine::AudioSource>();
    voice->spatial = true;
    voice->minDistance = 12.0f;
    voice->maxDistance = 70.0f;
    voice->volume = 0.7f;
    auto* sounds = go->AddComponent<MottSounds>();
    sounds->playSounds = d.mascot.playSounds;
    sounds->audSrc = voice;
    sounds->clips = d.mascot.clips;

    // Its name over its head, on the name texts the mascot choice writes.
    engine::Image* tag = ui::Panel(canvas, "MascotNameTag", ui::kBottomLeft, {0, 0}, {150, 34},
                                   {0.13f, 0.17f, 0.23f, 0.78f}, 17.0f);
    if (auto* r = tag->gameObject()->GetComponent<engine::RectTransform>()) r->pivot = {0.5f, 0.0f};
    engine::Text* name = ui::Label(tag->transform(), "Name", "", ui::kCentre, {0, 0}, {140, 30}, 17.0f,
                                   ui::colour::kOnDark, engine::TextAnchor::MiddleCenter, true);
    auto* anchor = tag->gameObject()->AddComponent<ui::WorldAnchor>();
    anchor->camera = cam;
    anchor->follow = go->transform();
    // The tag's height grows with the figure: 1.0 + 1.35 * 1.4 = 2.89 units above the walker's
    // feet. The unscaled 1.0 is a part that does not change with kMascotScale.
    anchor->offset = {0.0f, 1.0f + 1.35f * kMascotScale, 0.0f};
    PassTapsThrough(tag->gameObject());
    // The label is created empty and joins the texts kept by the save manager, which is how the
    // chosen name reaches it.
    if (save) save->txp.push_back(name);

    b.out.mascot = roam;
    b.out.mascotSounds = sounds;
    b.roots.push_back(go);
}

// Needs b.out.guide, so it has to run after BuildGuide; before it, the lamp would get no target.
void BuildLeadLight(Scene& s, const LifeData& d, DayNightCycle* cycle, Built& b) {
    GameObject* pole = Make(s, "Lead Light", d.leadLight);
    // Only the height is stretched, taking the pole mesh as 9 units tall: a leadLightHeight of 18
    // gives a y scale of 2.
    pole->transform()->SetLocalScale({1.0f, d.leadLightHeight / 9.0f, 1.0f});
    mesh::Render(pole, mesh::kSearchlight, 0);
    // The lamp head is a separate root set at the top of the pole. As a child of the pole it would
    // inherit the vertical stretch and be distorted, the more so as it turns.
    GameObject* head = Make(s, "Lamp Head", d.leadLight + glm::vec3(0.0f, d.leadLightHeight, 0.0f));
    mesh::Render(head, mesh::kSearchlight, 1);
    auto* lead = head->AddComponent<LeadLight>();
    lead->lookAtObject = b.out.guide ? b.out.guide->transform() : nullptr;
    // At night its beam lights the guide's way; the day cycle switches it with the lamps.
    GameObject* beam = Make(s, "Beam", {0.0f, 0.0f, 0.6f}, 0.0f, head->transform());
    auto* light = beam->AddComponent<engine::Light>();
    light->type = engine::Light::Type::Spot;
    light->color = {1.0f, 0.95f, 0.82f};
    light->range = 40.0f;
    light->spotAngle = 18.0f;
    light->intensity = 2.2f;
    // The beam starts dark and, being a child, is not touched by the final activation. Only its
    // entry in the cycle's lightBeams lets it be lit, so without a DayNightCycle it stays off.
    beam->SetActive(false);
    if (cycle) cycle->lightBeams.push_back(beam);
    b.out.leadLight = lead;
    b.roots.push_back(pole);
    b.roots.push_back(head);
}

// A decoration that bobs up and down: AnimationScript floats along its own forward axis, so the
// float object looks up and the balloon under it is turned back upright.
void Balloon(Scene& s, const LifeData::Placed& p, int i, Built& b) {
    GameObject* f = Make(s, fmt::format("Balloon {}", i), p.position);
    // The -90 degrees here and the +90 on the child cancel out, so the balloon stands upright
    // while its parent's forward axis points up. Changing one without the other tips the balloon
    // over.
    f->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    GameObject* look = Make(s, "Look", glm::vec3(0.0f), 0.0f, f->transform());
    look->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    mesh::Render(look, mesh::kBalloon, p.variant);
    auto* a = f->AddComponent<AnimationScript>();
    a->isFloating = true;
    // The two remainders put neighbours out of step. Balloon 5 gets speed 0.004 + 2 * 0.0008 =
    // 0.0056 and rate 1.1 + 1 * 0.2 = 1.3; a pair of values comes back after 12 balloons.
    a->floatSpeed = 0.004f + 0.0008f * static_cast<float>(i % 3);
    a->floatRate = 1.1f + 0.2f * static_cast<float>(i % 4);
    b.roots.push_back(f);
}

// The stand stays still and the wheel is its child at hub height. The gondolas are children of the
// wheel, so they are carried round when it turns, and WheelCabins holds their transforms in the
// order they were made.
void BuildWheel(Scene& s, const LifeData& d, Built& b) {
    GameObject* stand = Make(s, "Ferris Wheel", d.wheel);
    mesh::Render(stand, mesh::kFerrisStand);
    GameObject* wheel = Make(s, "Wheel", {0.0f, kWheelHubHeight, 0.0f}, 0.0f, stand->transform());
    mesh::Render(wheel, mesh::kFerrisWheel);
    auto* cabins = wheel->AddComponent<WheelCabins>();
    for (int i = 0; i < d.gondolas; ++i) {
        // Spaces the gondolas evenly round the circle in the wheel's own x-y plane, starting at
        // the +x side. With 8 gondolas, number 2 has an angle of a quarter turn and hangs at (0,
        // 11, 0), the top.
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(d.gondolas);
        GameObject* g =
            Make(s, fmt::format("Gondola {}", i),
                 {kWheelRadius * std::cos(a), kWheelRadius * std::sin(a), 0.0f}, 0.0f, wheel->transform());
        mesh::Render(g, mesh::kGondola, i);
        cabins->cabins.push_back(g->transform());
    }
    auto* fw = stand->AddComponent<FerrisWheel>();
    fw->ferrisWheelObj = wheel;
    b.out.wheel = fw;
    b.roots.push_back(stand);
}

void BuildStageAndToys(Scene& s, const LifeData& d, engine::Camera* cam, Built& b) {
    GameObject* stage = Make(s, "Band Stage", d.stage.position, d.stage.yaw);
    mesh::Render(stage, mesh::kStage);
    b.roots.push_back(stage);
    // The speakers can be pushed about the meadow with a finger, the balls with the mouse; the lot's
    // taps pass through them (their layer is none of the lot's) and the camera stays while they move.
    for (size_t i = 0; i < d.speakers.size(); ++i) {
        GameObject* sp = Make(s, fmt::format("Speaker {}", i), d.speakers[i], d.stage.yaw);
        sp->tag = "Stage";
        sp->layer = layers::kFairToys;
        mesh::Render(sp, mesh::kSpeaker);
        auto* box = sp->AddComponent<engine::BoxCollider>();
        // The centre lies at half the height, 1.2 of 2.4, so the box rests on the speaker's origin
        // and does not reach below the ground. The balls' spheres are raised by their radius in
        // the same way.
        box->size = {1.4f, 2.4f, 1.2f};
        box->center = {0.0f, 1.2f, 0.0f};
        b.out.speakers.push_back(sp);
        b.roots.push_back(sp);
    }
    for (size_t i = 0; i < d.balls.size(); ++i) {
        GameObject* ball =
            Make(s, fmt::format("Beach Ball {}", i), d.balls[i], 40.0f * static_cast<float>(i));
        ball->tag = "MovingObject";
        ball->layer = layers::kFairToys;
        mesh::Render(ball, mesh::kBeachBall, static_cast<int>(i));
        auto* sphere = ball->AddComponent<engine::SphereCollider>();
        sphere->radius = 0.6f;
        sphere->center = {0.0f, 0.6f, 0.0f};
        b.out.balls.push_back(ball);
        b.roots.push_back(ball);
    }
    // One object carries both input components, MovingObjects for the mouse and Objects for the
    // finger. The toys are not handed to them here; what marks them out is the tag and layer set
    // above.
    GameObject* toys = Make(s, "Fair Toys", glm::vec3(0.0f));
    auto* mouse = toys->AddComponent<MovingObjects>();
    mouse->camObj = cam;
    auto* finger = toys->AddComponent<Objects>();
    finger->camObj = cam;
    // The mask holds the fairground layer alone, the one BuildFairScenery gives to the meadow and
    // its thin collider. The two have to stay the same, or the finger finds no ground to push a
    // speaker along.
    finger->mMask = engine::LayerBit(layers::kFairGround);
    b.roots.push_back(toys);
}

void BuildVendorsAndBins(Scene& s, const LifeData& d, Built& b) {
    // Vendors are collected in file order. The number in a food stall's name is its place in the
    // whole list, so it skips the autograph tents, and those share a single name: use
    // b.out.vendors to tell them apart.
    for (size_t i = 0; i < d.stalls.size(); ++i) {
        const LifeData::Stall& st = d.stalls[i];
        GameObject* go = Make(s, st.autograph ? "Autograph Tent" : fmt::format("Vendor Stall {}", i),
                              st.at.position, st.at.yaw);
        mesh::Render(go, mesh::kStall, st.at.variant);
        auto* v = go->AddComponent<VendorProperties>();
        v->vendorNumber = st.vendor;
        b.out.vendors.push_back(v);
        b.roots.push_back(go);
    }
    GameObject* truckObj = Make(s, "Garbage Truck", d.truck.position, d.truck.yaw);
    mesh::Render(truckObj, mesh::kGarbageTruck);
    auto* truckAgent = truckObj->AddComponent<engine::NavMeshAgent>();
    truckAgent->separateCrowd = true;
    truckAgent->speed = 5.0f;
    truckAgent->radius = 1.4f;
    truckAgent->SetEnabled(false);  // parked: on the mesh only while it drives
    // The parking place is its own root at the truck's starting position. As a child of the truck
    // it would drive away with it and no longer mark where to return.
    GameObject* park = Make(s, "Garbage Truck Park", d.truck.position);
    auto* truck = truckObj->AddComponent<GarbageTruck>();
    truck->agent = truckAgent;
    truck->parkPoint = park->transform();

    GameObject* bin = Make(s, "Dumpster", d.dumpster.position, d.dumpster.yaw);
    mesh::Render(bin, mesh::kDumpster, 0);
    // The trash lies 1.9 units from the bin and the pick-up point 5 units, both along the bin's
    // local z axis, so they swing round with the dumpster's yaw. The truck needs that side free.
    GameObject* trash = Make(s, "Trash", {0.0f, 0.0f, 1.9f}, 0.0f, bin->transform());
    mesh::Render(trash, mesh::kDumpster, 1);
    // A child, so the final activation leaves it hidden; it is handed to DumpsterFill through
    // trashObjects.
    trash->SetActive(false);
    GameObject* pickUp = Make(s, "PickUp", {0.0f, 0.0f, 5.0f}, 0.0f, bin->transform());
    auto* fill = bin->AddComponent<DumpsterFill>();
    fill->trashObjects = {trash};
    fill->garbageTruck = truck;
    fill->pickUpPoint = pickUp->transform();
    b.out.dumpster = fill;
    b.out.truck = truck;
    for (GameObject* go : {truckObj, park, bin}) b.roots.push_back(go);
}

void BuildCamp(Scene& s, const LifeData& d, Built& b) {
    for (size_t i = 0; i < d.standingTents.size(); ++i) {
        const auto& t = d.standingTents[i];
        GameObject* go = Make(s, fmt::format("Tent {}", i), t.position, t.yaw);
        mesh::Render(go, mesh::kTent, t.variant);
        b.roots.push_back(go);
    }
    GameObject* fire = Make(s, "Campfire", d.campfire);
    mesh::Render(fire, mesh::kCampfire);
    b.roots.push_back(fire);
    // The evening's tents: the campground puts them up one by one after 20:00.
    GameObject* campObj = Make(s, "Campground", d.campfire);
    auto* camp = campObj->AddComponent<CampGround>();
    for (size_t i = 0; i < d.eveningTents.size(); ++i) {
        const auto& t = d.eveningTents[i];
        GameObject* go = Make(s, fmt::format("Evening Tent {}", i), t.position, t.yaw, campObj->transform());
        // Make has set the world position as a local one, which under the campground counts its
        // offset twice. With the fire at (10, 0, 20) and a tent at (14, 0, 22) the tent would
        // stand at (24, 0, 42); setting the world position brings it back to (14, 0, 22).
        go->transform()->SetPosition(t.position);
        mesh::Render(go, mesh::kTent, t.variant);
        // Hidden until the campground shows it. Being a child of campObj it is not in b.roots, so
        // the final activation does not put it up early.
        go->SetActive(false);
        camp->tentsToAppear.push_back(go);
    }
    b.out.camp = camp;
    b.roots.push_back(campObj);
}

void BuildFairScenery(Scene& s, const LifeData& d, Built& b) {
    // The meadow, with a thin body on the fair's own layer for the speakers to be pushed along.
    const glm::vec3 size = d.fairMax - d.fairMin;
    // Mesh and collider are one unit wide and take their real size from the scale: a fair of 60 by
    // 40 gives a scale of (60, 1, 40). The y scale stays 1 to keep the body 0.05 thick, and its
    // centre at -0.025 puts its top level with the meadow at height 0.02.
    GameObject* ground = Make(
        s, "Fairground", {(d.fairMin.x + d.fairMax.x) * 0.5f, 0.02f, (d.fairMin.z + d.fairMax.z) * 0.5f});
    ground->transform()->SetLocalScale({size.x, 1.0f, size.z});
    ground->layer = layers::kFairGround;
    mesh::Render(ground, mesh::kFairground);
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->size = {1.0f, 0.05f, 1.0f};
    box->center = {0.0f, -0.025f, 0.0f};
    b.roots.push_back(ground);

    GameObject* arch = Make(s, "Fair Gate", d.arch);
    mesh::Render(arch, mesh::kFairArch);
    b.roots.push_back(arch);
    // A star over the gate that turns and swells.
    GameObject* star = Make(s, "Gate Star", d.arch + glm::vec3(0.0f, 8.6f, 0.0f));
    mesh::Render(star, mesh::kStar, 0);
    auto* spin = star->AddComponent<AnimationScript>();
    spin->isRotating = true;
    spin->rotationAngle = {0.0f, 1.0f, 0.0f};
    spin->rotationSpeed = 45.0f;
    spin->isScaling = true;
    spin->startScale = glm::vec3(1.0f);
    spin->endScale = glm::vec3(1.25f);
    spin->scaleSpeed = 1.5f;
    spin->scaleRate = 1.2f;
    b.roots.push_back(star);

    GameObject* carousel = Make(s, "Carousel", d.carousel);
    mesh::Render(carousel, mesh::kCarousel);
    auto* turn = carousel->AddComponent<AnimationScript>();
    turn->isRotating = true;
    turn->rotationAngle = {0.0f, 1.0f, 0.0f};
    turn->rotationSpeed = 24.0f;
    // The fair's music, heard as the view comes near.
    auto* organ = carousel->AddComponent<engine::AudioSource>();
    organ->clip = "FairOrgan";
    organ->loop = true;
    organ->playOnAwake = true;
    organ->spatial = true;
    organ->bus = engine::AudioBus::Ambience;
    organ->minDistance = 14.0f;
    organ->maxDistance = 75.0f;
    organ->volume = 0.45f;
    b.roots.push_back(carousel);

    for (size_t i = 0; i < d.balloons.size(); ++i) Balloon(s, d.balloons[i], static_cast<int>(i), b);
}

// Builds the window, the programme that fills it and the sign in the world that opens it. Opening
// and closing both report to the festival manager when there is one, so that it knows whether the
// window is up.
void BuildEventsWindow(Scene& s, const LifeData& d, FestivalManager* fest, engine::Camera* cam, Built& b) {
    GameObject* canvas = ui::MakeCanvas(s, "EventsCanvas", 10);
    engine::Transform* c = canvas->transform();
    ui::Window w = ui::MakeWindow(c, "eventsWindow", "Events at the Fair", {980, 560});
    engine::Transform* body = w.body->transform();

    // The band line-up: a button per band, the pressed one's details beside the list.
    ui::Label(body, "BandsCaption", "This week's bands", ui::kTopLeft, {24, -8}, {300, 36}, 22.0f,
              ui::colour::kInkSoft, engine::TextAnchor::MiddleLeft, true);
    // The programme's components stand beside the window, so their texts are written when the lot
    // starts, before the window first opens.
    GameObject* programme = s.CreateGameObject("FairProgramme", c);
    auto* bands = programme->AddComponent<BandManager>();
    // Bands past BandManager::kBands get no button and are left out. The vectors run in parallel:
    // index i has to mean the same band in the buttons, names and figures, so a new field must be
    // pushed in this loop too.
    for (size_t i = 0; i < d.bands.size() && i < static_cast<size_t>(BandManager::kBands); ++i) {
        const LifeData::Band& band = d.bands[i];
        bands->mBtns.push_back(ui::MakeButton(body, fmt::format("Band {}", i), band.name, ui::kTopLeft,
                                              {24, -52.0f - 66.0f * static_cast<float>(i)}, {290, 58},
                                              ui::Style::Secondary));
        bands->mNames.push_back(band.name);
        bands->mCost.push_back(band.cost);
        bands->mBuzz.push_back(band.buzz);
        bands->mPop.push_back(band.pop);
        bands->mExcite.push_back(band.excite);
    }
    engine::Image* card =
        ui::Panel(body, "BandCard", ui::kTopLeft, {334, -52}, {262, 388}, ui::colour::kNeutral);
    engine::Transform* ct = card->transform();
    bands->mNameText = ui::Label(ct, "mNameText", "Tap a band to read about it", ui::kTop, {0, -16},
                                 {238, 72}, 24.0f, ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
    const char* lines[] = {"mCostText", "mBuzzText", "mPopText", "mExciText"};
    // Matches the names above entry by entry; the double pointers let the loop fill the fields of
    // BandManager directly. The order also decides which text stands higher on the card.
    engine::Text** texts[] = {&bands->mCostText, &bands->mBuzzText, &bands->mPopText, &bands->mExciText};
    for (int i = 0; i < 4; ++i)
        *texts[i] = ui::Label(ct, lines[i], "", ui::kTop, {0, -110.0f - 62.0f * static_cast<float>(i)},
                              {238, 48}, 22.0f, ui::colour::kInk);

    // Where the fair's money goes: a bar and an amount for each budget.
    ui::Label(body, "BudgetsCaption", "The fair's budget", ui::kTopRight, {-24, -8}, {300, 36}, 22.0f,
              ui::colour::kInkSoft, engine::TextAnchor::MiddleLeft, true);
    auto* budgets = programme->AddComponent<BudgetsManager>();
    struct Row {
        const char* name;
        engine::Slider** slider;
        engine::Text** amount;
    };
    // Each row pairs a caption with the addresses of the slider and amount fields it fills. The
    // caption also becomes part of the object names, so renaming it renames the label, amount and
    // bar.
    const Row rows[] = {{"Music", &budgets->musicSlider, &budgets->musicTextAmt},
                        {"Other acts", &budgets->miscSlider, &budgets->miscTextAmt},
                        {"Food", &budgets->foodSlider, &budgets->FoodTextAmt},
                        {"Insurance", &budgets->insurSlider, &budgets->insurTextAmt},
                        {"Artists", &budgets->artistSlider, &budgets->artistTextAmt}};
    for (int i = 0; i < 5; ++i) {
        // Rows are 78 units apart, from -56 for Music down to -56 - 4 * 78 = -368 for Artists,
        // with the bar 34 below its texts. Label and amount are 150 wide each with a gap of 2,
        // together as wide as the 302 bar.
        const float y = -56.0f - 78.0f * static_cast<float>(i);
        ui::Label(body, fmt::format("{}Label", rows[i].name), rows[i].name, ui::kTopRight, {-176, y},
                  {150, 30}, 20.0f, ui::colour::kInk, engine::TextAnchor::MiddleLeft, true);
        *rows[i].amount = ui::Label(body, fmt::format("{}Amount", rows[i].name), "", ui::kTopRight, {-24, y},
                                    {150, 30}, 20.0f, ui::colour::kInk, engine::TextAnchor::MiddleRight);
        // A bar that shows the amount, like the experience bar: nothing to drag.
        engine::Slider* bar = ui::MakeSlider(body, fmt::format("{}Bar", rows[i].name), ui::kTopRight,
                                             {-24, y - 34}, {302, 22}, 0.0f, d.budgetMax, 0.0f);
        bar->interactable = false;
        if (bar->handleRect) bar->handleRect->gameObject()->SetActive(false);
        *rows[i].slider = bar;
    }

    // The handlers outlive this function, so they capture the root pointer by value and not the
    // local window struct.
    GameObject* root = w.root;
    // Hiding the window and telling the festival manager belong together. Code that hides the root
    // by itself would leave the manager believing that the window is still open.
    w.close->onClick.AddListener([root, fest] {
        root->SetActive(false);
        if (fest) fest->SetWindowOpenClose(false);
    });
    root->AddComponent<EscapeClosesWindow>()->closeControl = w.close;
    // Closed until the sign is tapped. The window is not in b.roots, so the last loop of
    // BuildTownLife does not open it.
    root->SetActive(false);

    // The signpost by the stage that opens it, over the fair wherever the camera looks; under the
    // HUD (whose canvas is 0), so it never covers the clock's controls or takes their taps.
    GameObject* signCanvas = ui::MakeCanvas(s, "FairSignCanvas", -1);
    // A tap is ignored while the window is already open, while the tutorial runs, or when the
    // festival manager exists and lot taps are not allowed. Without a manager that last check is
    // skipped and the window still opens.
    engine::Button* open = ui::MakeButton(signCanvas->transform(), "EventsButton", "Events", ui::kBottomLeft,
                                          {0, 0}, {150, 60}, ui::Style::Primary, [root, fest] {
                                              if (root->activeSelf() || TutorialRunning()) return;
                                              if (fest && !FestivalManager::LotTapsAllowed()) return;
                                              root->SetActive(true);
                                              if (fest) fest->SetWindowOpenClose(true);
                                          });
    if (auto* r = open->gameObject()->GetComponent<engine::RectTransform>()) r->pivot = {0.5f, 0.0f};
    auto* anchor = open->gameObject()->AddComponent<ui::WorldAnchor>();
    anchor->camera = cam;
    // The sign stands at a fixed place, so the anchor gets a point and not a transform to follow
    // as the bubble and the name tag do.
    anchor->worldPoint = d.events;

    b.out.bands = bands;
    b.out.budgets = budgets;
    b.out.eventsWindow = root;
    b.out.eventsButton = open->gameObject();
}

}  // namespace

// The file is read and checked while the arguments are evaluated, before the other overload
// starts, so an exception from it leaves the scene without half-built objects.
LifeScene BuildTownLife(Scene& s, const TownData& town, GameObject* manager) {
    return BuildTownLife(s, town, LoadLifeData(DataFolder() + "/life.json"), manager);
}

// The manager itself must not be null, but its components may be missing: without a
// FestivalManager there is no camera for the anchors and toys, without a SaveManager the mascot
// has no figure, without a DayNightCycle the beam stays dark.
LifeScene BuildTownLife(Scene& s, const TownData& /*town*/, const LifeData& d, GameObject* manager) {
    auto* fest = manager->GetComponent<FestivalManager>();
    auto* save = manager->GetComponent<SaveManager>();
    auto* cycle = manager->GetComponent<DayNightCycle>();
    engine::Camera* cam = fest ? fest->mCamera : nullptr;
    Built b;
    // Bubbles and name tags stand under every window and the HUD, and take no taps.
    GameObject* overCanvas = ui::MakeCanvas(s, "LifeCanvas", -2);
    BuildGuide(s, d, overCanvas->transform(), cam, b);
    BuildMascot(s, d, save, overCanvas->transform(), cam, b);
    BuildLeadLight(s, d, cycle, b);
    BuildFairScenery(s, d, b);
    BuildWheel(s, d, b);
    BuildStageAndToys(s, d, cam, b);
    BuildVendorsAndBins(s, d, b);
    BuildCamp(s, d, b);
    BuildEventsWindow(s, d, fest, cam, b);
    // Comes last because the builders wire references after adding components, such as the truck
    // into the dumpster's fill. Activating a root earlier could let its components run before
    // their fields are set.
    for (GameObject* go : b.roots) go->SetActive(true);
    return b.out;
}

}  // namespace game
