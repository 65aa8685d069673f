// A development scene for the window, renderer and UI painter: a small lot with every mesh kind, a
// HUD, a bottom bar and a window of controls. It is not the game; it is registered as "DevLot" and
// only started when the game's own scenes are not built into this binary (or with --scene DevLot).
#include "app/dev_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/kits/game_speed.h"
#include "engine/kits/strategy_camera.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_kinds.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

#include <fmt/format.h>

#include <cmath>

namespace app {
namespace {
using namespace engine;

// Walks a circle and tells its animator how fast.
class DevWalker : public Component {
  public:
    glm::vec3 centre{0.0f};
    // Update divides by the radius, so it must not be 0; a speed of 0 makes a walker that stands
    // still.
    float radius = 5.0f, speed = 1.4f, angle = 0.0f;
    Animator* anim = nullptr;
    void Update() override {
        // Distance per second over radius gives radians per second: 1.4 / 5 = 0.28, or a full
        // circle in about 22 seconds of scaled time.
        angle += speed / radius * Time::deltaTime();
        const glm::vec3 p = centre + glm::vec3(std::cos(angle) * radius, 0, std::sin(angle) * radius);
        transform()->SetPosition(p);
        // Facing along the walk: the tangent of the circle.
        const glm::vec3 dir{-std::sin(angle), 0, std::cos(angle)};
        // Yaw 0 faces +Z, hence atan2(x, z) and not the usual (y, x). At angle 0 the tangent is
        // (0, 0, 1) and the yaw 0; a quarter circle on it is (-1, 0, 0) and the yaw -90.
        transform()->SetRotation(EulerToQuat({0, glm::degrees(std::atan2(dir.x, dir.z)), 0}));
        // While the game is paused the position stands still, so the animator is told 0 as well.
        if (anim) anim->SetFloat("Speed", Time::timeScale > 0 ? speed : 0.0f);
    }
};

// Bobs a marker up and down.
class DevBob : public Component {
  public:
    float base = 2.6f;
    // The height is computed afresh from the clock instead of being added to, so it cannot drift:
    // with base 2.6 it stays between 2.45 and 2.75. Working in local space lets the marker follow
    // the object it hangs on.
    void Update() override {
        glm::vec3 p = transform()->localPosition();
        p.y = base + 0.15f * std::sin(static_cast<float>(Time::time()) * 3.0f);
        transform()->SetLocalPosition(p);
        transform()->Rotate({0, 90.0f * Time::deltaTime(), 0});
    }
};

// The clock and the window's open/close, kept by the HUD.
class DevHud : public Component {
  public:
    Text* clock = nullptr;
    GameObject* window = nullptr;
    Image* xpFill = nullptr;
    // Minutes since midnight, starting at 7:00 am. The count is never wrapped itself; Update takes
    // the remainder for display.
    double minutes = 7 * 60;
    void Update() override {
        // 0.8 clock minutes pass per second of scaled time, so an hour takes 75 seconds and a day
        // 30 minutes.
        minutes += Time::deltaTime() * 0.8;
        const int m = static_cast<int>(minutes) % (24 * 60);
        // Hours 0 and 12 both read as 12: minute 750 gives 12:30 pm, and minute 810 has 13 % 12 =
        // 1, giving 1:30 pm.
        const int h12 = (m / 60) % 12 == 0 ? 12 : (m / 60) % 12;
        if (clock) clock->text = fmt::format("{}:{:02d} {}", h12, m % 60, m >= 12 * 60 ? "pm" : "am");
        // The bar shows how much of the current hour has gone, not any experience: at 7:45 it is
        // 0.75 full.
        if (xpFill) xpFill->fillAmount = static_cast<float>(std::fmod(minutes / 60.0, 1.0));
        if (Input::GetKeyDown(Key::Escape) && window) window->SetActive(!window->activeSelf());
        if (Input::GetKeyDown(Key::Space)) Time::timeScale = Time::timeScale > 0 ? 0.0f : 1.2f;
        // Written on every update, so the camera is held while the window is open and released
        // however it was closed, by Escape or by its button.
        if (window) StrategyCamera::canMove = !window->activeSelf();
    }
};

// Makes a root object with one MeshRenderer. Callers that want it under another object set the
// parent afterwards, as the markers and the ring do.
GameObject* Mesh(Scene& s, const char* name, const char* mesh, int variant, glm::vec3 pos, float yaw = 0,
                 glm::vec3 scale = glm::vec3(1), glm::vec4 color = glm::vec4(1)) {
    GameObject* go = s.CreateGameObject(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles({0, yaw, 0});
    go->transform()->SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->variant = variant;
    r->material.color = color;
    return go;
}

// The helpers below fetch this RectTransform with GetComponent and use it unchecked, so interface
// nodes have to be made here. The caller still has to place or stretch the node.
GameObject* UiNode(Scene& s, const char* name, Transform* parent) {
    GameObject* go = s.CreateGameObject(name, parent);
    go->AddComponent<RectTransform>();
    return go;
}

Image* Panel(GameObject* go, glm::vec4 color, float radius, const std::string& sprite = "") {
    auto* img = go->AddComponent<Image>();
    img->color = color;
    img->cornerRadius = radius;
    img->sprite = sprite;
    return img;
}

// The text lives on a child node of its own, stretched over the parent. A caller that wants
// another inset calls Stretch again on the returned text's object, as the window title does with
// 18.
Text* Label(Scene& s, Transform* parent, const std::string& text, float size, glm::vec4 color,
            TextAnchor align = TextAnchor::MiddleCenter, bool bold = false) {
    GameObject* go = UiNode(s, "Text", parent);
    go->GetComponent<RectTransform>()->Stretch(6);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->bold = bold;
    return t;
}

// Builds the node, its background image and the Button that uses this image as its target graphic.
// With an icon the caption moves to the lower edge to leave room; without one it sits in the
// middle.
Button* MakeButton(Scene& s, Transform* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size, const std::string& caption, glm::vec4 color,
                   const std::string& icon = "") {
    GameObject* go = UiNode(s, name, parent);
    go->GetComponent<RectTransform>()->Place(anchor, pos, size);
    Image* img = Panel(go, color, 14);
    auto* b = go->AddComponent<Button>();
    b->targetGraphic = img;
    if (!icon.empty()) {
        GameObject* ic = UiNode(s, "Icon", go->transform());
        // The icon scales with the button's height: for a height of 80 it is 33.6 square and sits
        // 25.6 from the anchor.
        ic->GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0, -size.y * 0.32f},
                                                 glm::vec2(size.y * 0.42f));
        Panel(ic, glm::vec4(1), 0, icon)->raycastTarget = false;
        Text* t = Label(s, go->transform(), caption, 17, {1, 1, 1, 1}, TextAnchor::LowerCenter, true);
        t->gameObject()->GetComponent<RectTransform>()->Stretch(4);
    } else {
        Label(s, go->transform(), caption, 22, {1, 1, 1, 1}, TextAnchor::MiddleCenter, true);
    }
    return b;
}

// Fills an empty scene from top to bottom: light and fog, camera, lot, walkers, then the
// interface. Time::timeScale and the RenderSettings values are static, so they are shared state
// and not part of the scene object.
void BuildDevLot(Scene& s) {
    // Frontend::DrawFrame asks the scene for its UISystem before painting the interface.
    s.AddSystem<UISystem>(&s);
    // The same value that Space and the pause button restore; change all three together.
    Time::timeScale = 1.2f;
    RenderSettings::skybox.color = {0.52f, 0.74f, 0.95f, 1.0f};
    RenderSettings::ambientLight = {0.50f, 0.52f, 0.58f};
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.78f, 0.86f, 0.94f};
    RenderSettings::fogStartDistance = 120.0f;
    RenderSettings::fogEndDistance = 420.0f;

    GameObject* sun = s.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({52, -35, 0});
    auto* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.96f, 0.88f};
    light->intensity = 0.85f;
    light->shadows = true;
    RenderSettings::sun = light;

    GameObject* rig = s.CreateGameObject("CameraRig");
    // The camera is a child of the rig, and the StrategyCamera sits on the rig and is given the
    // camera to work with.
    GameObject* camGo = s.CreateGameObject("Main Camera", rig->transform());
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 40.0f;
    auto* kit = rig->AddComponent<StrategyCamera>();
    kit->camera = cam;
    kit->yaw = 0.0f;
    kit->pitch = 52.0f;
    kit->boundsMin = {-60, -60};
    kit->boundsMax = {60, 60};
    rig->transform()->SetPosition({0, 0, -4});
    // Called once the camera, angles, bounds and rig position are all set, so the pose is worked
    // out from these values and not from the defaults.
    kit->ApplyPose();

    // The three flat surfaces overlap, so they are set at slightly different heights, -0.02, 0 and
    // 0.01. At equal heights they would fight for the same depth and flicker.
    Mesh(s, "Grass", mesh::kGround, 1, {0, -0.02f, 0}, 0, {400, 1, 400});
    Mesh(s, "Lot", mesh::kGround, 0, {0, 0, 0}, 0, {76, 1, 56});
    Mesh(s, "Road", mesh::kRoad, 0, {0, 0.01f, -34}, 90, {12, 1, 400});

    // Counts on across the rows, so it equals row * 7 + col: row 1, column 2 is 9, placed at x =
    // -8 and z = -6.
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 7; ++col, ++n) {
            const glm::vec3 p{-24.0f + col * 8.0f, 0.0f, -16.0f + row * 10.0f};
            // The test for 9 has to come first, because 9 % 5 is 4 as well and would otherwise
            // give variant 1. Tiles 4, 14 and 19 do get variant 1.
            Mesh(s, "Tile", mesh::kTileOutline, n == 9 ? 3 : (n % 5 == 4 ? 1 : 0), p, 0, {6.5f, 1, 8.5f});
            // Every third place stays empty, which leaves 14 vehicles on 21 tiles. The variant
            // joins two numbers, one in the hundreds: n = 7 gives 1 * 100 + 2 = 102.
            if (n % 3 != 2) Mesh(s, "Vehicle_Lot", mesh::kCar, (n % 3) * 100 + n % 5, p, 180.0f);
        }

    Mesh(s, "Showroom", mesh::kBuilding, 0, {0, 0, 20}, 180, {16, 6, 10});
    Mesh(s, "MechanicShop", mesh::kBuilding, 1, {-28, 0, 19}, 180, {12, 5.5f, 9});
    Mesh(s, "CarWash", mesh::kBuilding, 2, {24, 0, 19}, 180, {7, 4.5f, 10});
    Mesh(s, "House", mesh::kBuilding, 3, {-50, 0, -50}, 20, {7.6f, 5.2f, 6.6f});
    Mesh(s, "Prop_MallSign", mesh::kSign, 0, {-30, 0, -27}, 180);
    Mesh(s, "Truck", mesh::kTruck, 0, {18, 0.01f, -34}, 90);
    // Lamps on the left are turned 90 and those on the right -90, so both rows point their +Z side
    // at the middle of the lot.
    for (float x : {-36.0f, 36.0f})
        for (float z : {-26.0f, 8.0f}) Mesh(s, "Lamp", mesh::kLamp, 0, {x, 0, z}, x < 0 ? 90.0f : -90.0f);
    // Odd trees stand 4 further back, and turn and size (0.9, 1.05 or 1.2) change with the index,
    // so the row does not look copied.
    for (int i = 0; i < 14; ++i)
        Mesh(s, "Tree", mesh::kTree, 0, {-44.0f + i * 7.0f, 0, 34.0f + (i % 2) * 4.0f}, i * 40.0f,
             glm::vec3(0.9f + (i % 3) * 0.15f));
    for (int i = 0; i < 8; ++i) Mesh(s, "Prop", mesh::kProp, i, {-33.0f + i * 9.0f, 0, 12.5f}, 180);

    for (int i = 0; i < 8; ++i) {
        GameObject* p = Mesh(s, "PersonNPC", mesh::kPerson, i, {0, 0, 0});
        p->tag = "PersonNPC";
        auto* w = p->AddComponent<DevWalker>();
        // i / 4 is an integer division, giving two rows of four centres: walker 5 circles around x
        // = -7, z = 2.
        w->centre = {-20.0f + (i % 4) * 13.0f, 0, -8.0f + (i / 4) * 10.0f};
        w->radius = 3.0f + i % 3;
        // Walker 3 stands still, which also shows the idle animation; the others move at 1.2, 1.4
        // or 1.6.
        w->speed = i == 3 ? 0.0f : 1.2f + 0.2f * (i % 3);
        // Different starting angles keep the walkers from moving in step.
        w->angle = i * 0.8f;
        w->anim = p->AddComponent<Animator>();
        if (i < 4) {
            GameObject* m = Mesh(s, "Marker", mesh::kMarker, i, {0, 2.6f, 0});
            // From here the marker's position is relative to the walker, and DevBob only rewrites
            // its local height.
            m->transform()->SetParent(p->transform(), false);
            m->AddComponent<DevBob>();
        }
        if (i == 3) {
            GameObject* ring =
                Mesh(s, "Ring", mesh::kRing, 0, {0, 0, 0}, 0, glm::vec3(1.2f), {0.3f, 0.8f, 1.0f, 1});
            ring->transform()->SetParent(p->transform(), false);
        }
    }

    // ---- interface ----
    GameObject* canvasGo = s.CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    Transform* root = canvasGo->transform();
    // The HUD component sits on the canvas and not on the window it toggles. The window starts
    // inactive, and the component that answers Escape must not be switched off with it.
    auto* hud = canvasGo->AddComponent<DevHud>();

    const glm::vec4 card{0.98f, 0.97f, 0.94f, 0.96f}, accent{0.16f, 0.55f, 0.88f, 1},
        ink{0.16f, 0.18f, 0.22f, 1};
    GameObject* money = UiNode(s, "MoneyPanel", root);
    money->GetComponent<RectTransform>()->Place({0, 1}, {16, -16}, {300, 96}, {0, 1});
    Panel(money, card, 16);
    Label(s, money->transform(), "$40,000", 34, {0.18f, 0.6f, 0.28f, 1}, TextAnchor::UpperLeft, true);
    Text* lvl = Label(s, money->transform(), "Lvl: 1", 20, ink, TextAnchor::LowerLeft, true);
    (void)lvl;
    GameObject* bar = UiNode(s, "XpBar", money->transform());
    bar->GetComponent<RectTransform>()->Place({0, 0}, {80, 12}, {200, 22}, {0, 0});
    Panel(bar, {0.85f, 0.86f, 0.88f, 1}, 11);
    GameObject* fill = UiNode(s, "curXpFill", bar->transform());
    fill->GetComponent<RectTransform>()->Stretch(0);
    hud->xpFill = Panel(fill, {0.98f, 0.72f, 0.2f, 1}, 11);
    // As a filled image it is cut by fillAmount, which DevHud::Update sets.
    hud->xpFill->type = Image::Type::Filled;
    Label(s, bar->transform(), "0/250", 15, ink, TextAnchor::MiddleCenter, true);

    GameObject* clock = UiNode(s, "ClockPanel", root);
    clock->GetComponent<RectTransform>()->Place({0.5f, 1}, {0, -16}, {420, 72}, {0.5f, 1});
    Panel(clock, card, 16);
    GameObject* clockText = UiNode(s, "mTimeText", clock->transform());
    clockText->GetComponent<RectTransform>()->Place({0, 0.5f}, {16, 0}, {150, 60}, {0, 0.5f});
    // Left without text here: DevHud::Update writes the time into it.
    hud->clock = clockText->AddComponent<Text>();
    hud->clock->fontSize = 28;
    hud->clock->bold = true;
    hud->clock->color = ink;
    hud->clock->alignment = TextAnchor::MiddleLeft;
    Button* pause = MakeButton(s, clock->transform(), "Pause", {0, 0.5f}, {200, 0}, {56, 56}, "",
                               {0.93f, 0.45f, 0.2f, 1});
    GameObject* pic = UiNode(s, "PauseIcon", pause->transform());
    pic->GetComponent<RectTransform>()->Stretch(12);
    Image* pauseIcon = Panel(pic, glm::vec4(1), 0, "Icon_Pause");
    pauseIcon->raycastTarget = false;
    // The time scale is flipped first and the icon then follows the new value, so it shows what
    // the next click will do. The captured icon is a child of the button, so the two belong to the
    // same piece of the scene.
    pause->onClick.AddListener([pauseIcon] {
        Time::timeScale = Time::timeScale > 0 ? 0.0f : 1.2f;
        pauseIcon->sprite = Time::timeScale > 0 ? "Icon_Pause" : "Icon_Play";
    });
    for (int i = 0; i < 3; ++i) {
        static const char* caps[] = {"1\xC3\x97", "2\xC3\x97", "4\xC3\x97"};
        Button* b = MakeButton(s, clock->transform(), "Speed", {0, 0.5f}, {268.0f + i * 50.0f, 0}, {46, 46},
                               caps[i], i == 0 ? accent : glm::vec4(0.55f, 0.6f, 0.68f, 1));
        // The index is captured by value because the loop variable is gone by the time of a click.
        b->onClick.AddListener([i] { GameSpeed::SetStep(i); });
    }

    GameObject* bottom = UiNode(s, "bottomBtns", root);
    bottom->GetComponent<RectTransform>()->Place({0.5f, 0}, {0, 10}, {1240, 96}, {0.5f, 0});
    Panel(bottom, {0.13f, 0.16f, 0.22f, 0.92f}, 20);
    // Captions and icons are read with the same index by the loop at the end, so both lists must
    // keep nine entries in matching order.
    static const char* tabs[] = {"Build",   "Buy",      "Staff",    "Marketing", "Designer",
                                 "Reports", "Research", "Mechanic", "Menu"};
    static const char* icons[] = {"Icon_Wrench", "Car_Coupe", "Face_2",      "Icon_Star", "Car_Sport",
                                  "Icon_Money",  "Icon_Help", "Icon_Wrench", "Icon_Pause"};

    GameObject* window = UiNode(s, "Window", root);
    window->GetComponent<RectTransform>()->Stretch(0);
    Panel(window, {0, 0, 0, 0.35f}, 0);  // dims the lot
    GameObject* cardGo = UiNode(s, "Card", window->transform());
    cardGo->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 20}, {760, 460});
    Panel(cardGo, card, 24);
    Text* title = Label(s, cardGo->transform(), "Dev window", 32, ink, TextAnchor::UpperCenter, true);
    title->gameObject()->GetComponent<RectTransform>()->Stretch(18);
    const char* pics[] = {"Face_0",     "Face_7",      "Car_Coupe",  "Car_Sport",
                          "Car_Truck",  "Icon_Lock",   "Icon_Money", "Icon_Help",
                          "Icon_Happy", "Icon_Wrench", "Icon_Star",  "Unknown_Thing"};
    for (int i = 0; i < 12; ++i) {
        GameObject* p = UiNode(s, "Picture", cardGo->transform());
        // Six pictures to a row: picture 7 is in column 1 of row 1, at x = 40 + 118 = 158 and y =
        // -80 - 110 = -190.
        p->GetComponent<RectTransform>()->Place({0, 1}, {40.0f + (i % 6) * 118.0f, -80.0f - (i / 6) * 110.0f},
                                                {100, 90}, {0, 1});
        Panel(p, glm::vec4(1), 0, pics[i]);
    }
    GameObject* sliderGo = UiNode(s, "Slider", cardGo->transform());
    sliderGo->GetComponent<RectTransform>()->Place({0, 0}, {40, 120}, {320, 28}, {0, 0});
    Panel(sliderGo, {0.82f, 0.84f, 0.87f, 1}, 14);
    auto* slider = sliderGo->AddComponent<Slider>();
    GameObject* sfill = UiNode(s, "Fill", sliderGo->transform());
    Panel(sfill, accent, 14)->raycastTarget = false;
    GameObject* handle = UiNode(s, "Handle", sliderGo->transform());
    handle->GetComponent<RectTransform>()->sizeDelta = {34, 8};
    Panel(handle, {1, 1, 1, 1}, 17)->raycastTarget = false;
    slider->fillRect = sfill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    // The starting value is set before the listener is attached, so building the scene does not
    // touch the volume; only later changes of the slider do.
    slider->SetValueWithoutNotify(0.6f);
    slider->onValueChanged.AddListener([](float v) { AudioListener::volume = v; });

    GameObject* fieldGo = UiNode(s, "NameField", cardGo->transform());
    fieldGo->GetComponent<RectTransform>()->Place({1, 0}, {-40, 116}, {320, 44}, {1, 0});
    Panel(fieldGo, {1, 1, 1, 1}, 10);
    auto* field = fieldGo->AddComponent<InputField>();
    field->textComponent = Label(s, fieldGo->transform(), "", 22, ink, TextAnchor::MiddleLeft);
    field->placeholder =
        Label(s, fieldGo->transform(), "Your name", 22, {0.5f, 0.5f, 0.55f, 1}, TextAnchor::MiddleLeft);
    // At most 16 characters can be entered.
    field->characterLimit = 16;

    Button* ok =
        MakeButton(s, cardGo->transform(), "Close", {0.5f, 0}, {-120, 30}, {200, 64}, "Close", accent);
    // The lambda keeps a plain pointer to the window, which is an ancestor of this button.
    ok->onClick.AddListener([window] { window->SetActive(false); });
    Button* locked = MakeButton(s, cardGo->transform(), "Locked", {0.5f, 0}, {120, 30}, {200, 64},
                                "Upgrade $5,000", {0.3f, 0.7f, 0.35f, 1});
    locked->interactable = false;
    // Hidden only once its contents are built; Escape or any tab of the bottom bar shows it.
    window->SetActive(false);
    hud->window = window;

    for (int i = 0; i < 9; ++i) {
        // The buttons are 136 apart and 126 wide, which leaves 10 between neighbours.
        Button* b = MakeButton(s, bottom->transform(), tabs[i], {0, 0.5f}, {76.0f + i * 136.0f, 0}, {126, 80},
                               tabs[i], i == 1 ? accent : glm::vec4(0.24f, 0.29f, 0.38f, 1), icons[i]);
        // Every tab opens the same window, since the captions stand for no screens of their own
        // here.
        b->onClick.AddListener([window] { window->SetActive(true); });
    }
}

}  // namespace

// Hands the builder over under its name and builds nothing yet, so it has to run before the scene
// is asked for by that name.
void RegisterDevScene() {
    SceneManager::Register(kDevSceneName, BuildDevLot);
}

}  // namespace app
