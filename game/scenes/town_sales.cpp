/*
 * Builds the selling side of the lot scene and wires it into one CustomerNegotiation on the
 * manager. Tuning numbers and texts go from JSON through ParseSalesData into a SalesData, which
 * BuildTownSales uses to wrap the customer and vehicle templates, raise the close-up stage and lay
 * out the popup, the hand game's screen and the end window. The wrapped templates give each new
 * customer its talk and markers, while the stage and windows are built once and hidden until
 * needed. The customer template, the manager's own components and the HUD, camera rig and alert
 * canvas must exist before the build starts, because they are looked up during it.
 */
#include "game/scenes/town_sales.h"
#include "game/scenes/data_fields.h"

#include "engine/core/game_object.h"
#include "engine/io/storage.h"
#include "engine/kits/panel_motion.h"
#include "engine/kits/touch_drag.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/business_window.h"
#include "game/core/player_experience.h"
#include "game/customers/character_emotion.h"
#include "game/customers/lot_characters.h"
#include "game/customers/npc_wander.h"
#include "game/flow/save_manager.h"
#include "game/sales/negotiation.h"
#include "game/sales/negotiation_talk.h"
#include "game/scenes/town_people.h"
#include "game/ui/mesh_kinds.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_leave_lot.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace game {
namespace {
using engine::GameObject;
using engine::Scene;
using json = nlohmann::json;
namespace mesh = game::mesh;

// ---- data ----

// ---- scene helpers ----

GameObject* Child(Scene& s, engine::Transform* parent, const std::string& name, glm::vec3 local) {
    // The offset is in the parent's space, so a stage piece lands at the stage's position plus
    // this offset.
    GameObject* go = s.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(local);
    return go;
}

GameObject* FindRequired(Scene& s, const char* name) {
    // A missing object stops the build here with its name, so callers can use the result without a
    // null check.
    GameObject* go = s.FindAny(name);
    if (!go) throw DataFileError(fmt::format("the lot scene has no object named \"{}\"", name));
    return go;
}

// The customer template, extended: the talk, its ring on the ring canvas, the talk bubble and the
// happy (tappable) and sad markers.
void ExtendCustomerTemplate(Scene& s, const std::string& name, engine::Transform* ringCanvas,
                            float fillSpeed) {
    // The earlier builder is fetched before the name is registered again. Looking it up inside the
    // new builder would find the new builder itself and recurse. Call this once per template name,
    // since each call wraps whatever is registered and adds another talk and set of markers.
    engine::TemplateBuilder base = s.GetTemplate(name);
    // Checked while the scene is built, so a wrong name in staff.json shows up at once and not at
    // the first customer's arrival.
    if (!base)
        throw DataFileError(
            fmt::format("staff.json: field \"customers.template\" names \"{}\", which the lot has "
                        "no template for",
                        name));
    // The builder runs later, once per customer, and keeps ringCanvas as a plain pointer, so that
    // canvas must live as long as customers can still be made.
    s.RegisterTemplate(name, [base, ringCanvas, fillSpeed](Scene& sc) -> GameObject* {
        GameObject* go = base(sc);
        if (!go) return nullptr;
        // Both come from the base template and are passed on as found; a template without one of
        // them hands the talk a null pointer.
        auto* emo = go->GetComponent<CharacterEmotion>();
        auto* wander = go->GetComponent<NPCWander>();

        GameObject* bubble = Child(sc, go->transform(), "TalkBubble", {0.0f, 0.03f, 0.0f});
        bubble->transform()->SetLocalScale(glm::vec3(1.1f));
        mesh::Render(bubble, mesh::kRing, 0, ui::colour::kSecondary);
        bubble->SetActive(false);

        // The happy marker is the door to the negotiation: large, pulsing and easy to tap.
        GameObject* happy = Child(sc, go->transform(), "Happy", {0.0f, 3.4f, 0.0f});
        happy->tag = "NPCHappy";
        happy->transform()->SetLocalScale(glm::vec3(1.9f));
        mesh::Render(happy, mesh::kMarker, 1, glm::vec4(1.0f));
        happy->AddComponent<engine::SphereCollider>()->radius = 0.75f;  // 1.4 m at its size
        happy->AddComponent<MarkerPulse>();
        // The relay sits on the marker because that is the object with the collider. Its two links
        // are filled in at the end, once the talk exists.
        auto* relay = happy->AddComponent<NPCSetNegotiation>();
        happy->SetActive(false);

        GameObject* sad = Child(sc, go->transform(), "Sad", {0.0f, 3.2f, 0.0f});
        mesh::Render(sad, mesh::kMarker, 0, glm::vec4(1.0f));
        sad->SetActive(false);

        engine::Image* ring = nullptr;
        // Each customer gets its own ring, but under the shared canvas and not under the customer,
        // so moving or removing the customer's object does not by itself move or remove the ring.
        // The talk's pointer is the link between them. Without a canvas the talk gets a null ring.
        if (ringCanvas) {
            ring = ui::Icon(ringCanvas, "TalkRing", "Ring", ui::kBottomLeft, {0, 0}, {76, 76},
                            ui::colour::kAccent);
            ring->type = engine::Image::Type::Filled;
            ring->fillMethod = engine::Image::FillMethod::Radial360;
            ring->fillAmount = 0.0f;
            // The ring is drawn over the customer, so it must not catch taps meant for what lies
            // under it.
            ring->raycastTarget = false;
            ring->gameObject()->SetActive(false);
        }

        auto* talk = go->AddComponent<NPCnegotiation>();
        talk->myEmoScript = emo;
        talk->myWanderScript = wander;
        talk->talkBubble = bubble;
        talk->happyEmoji = happy;
        talk->sadEmoji = sad;
        talk->salesMakerImage = ring;
        talk->salesTimeSpeed = fillSpeed;
        relay->myChar = emo;
        relay->talk = talk;
        return go;
    });
}

// Every lot vehicle template, extended with the departure.
void ExtendVehicleTemplates(Scene& s, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        engine::TemplateBuilder base = s.GetTemplate(name);
        // A vehicle name without a template is skipped, unlike the customer template, whose
        // absence stops the build.
        if (!base) continue;
        s.RegisterTemplate(name, [base](Scene& sc) -> GameObject* {
            GameObject* car = base(sc);
            // The check lets a name appear twice in the list: the second wrapper calls the first,
            // finds the departure already there and adds nothing.
            if (car && !car->GetComponent<VehicleLeaveLot>()) car->AddComponent<VehicleLeaveLot>();
            return car;
        });
    }
}

// The hand game's arm and hand take the look of the customer at the desk: the one figure shown.
class WearersLook : public engine::Component {
  public:
    // The candidate bodies. Null entries are skipped here, but the renderers in the next list are
    // used unchecked and must all be set.
    std::vector<GameObject*> figures;
    std::vector<engine::MeshRenderer*> wearing;
    void Update() override {
        for (GameObject* f : figures) {
            // The first active figure decides and ends the loop, so one figure should be shown at
            // a time. With none active, the arm and hand keep their last look.
            if (!f || !f->activeSelf()) continue;
            // Figures are built with variant kReachingLooks + i, while sleeves and hands count
            // from i alone. Figure 2 has kReachingLooks + 2, and the subtraction gives the arm
            // look 2.
            if (auto* body = f->GetComponent<engine::MeshRenderer>())
                for (engine::MeshRenderer* r : wearing) r->variant = body->variant - mesh::kReachingLooks;
            return;
        }
    }
};

// Carries pointers from BuildStage to BuildTownSales. The scene owns the objects, so the struct
// can be dropped once the pointers are copied into the negotiation.
struct Stage {
    GameObject* root = nullptr;
    std::vector<GameObject*> figures;
    engine::Animator* figureAnimator = nullptr;
    engine::Transform* arm = nullptr;
    engine::Transform* followArm = nullptr;
    engine::Transform* dealerHand = nullptr;
    engine::Transform* customerHand = nullptr;
    engine::TouchDrag* drag = nullptr;
    HandReachNegotiation* reach = nullptr;
};

// The close-up, far from the lot so neither camera sees the other's world.
Stage BuildStage(Scene& s, const SalesData& d, int bodyModels) {
    Stage st;
    st.root = s.CreateGameObject("NegotiationStage");
    // Switched off before its children are added, so the stage's camera and light do not act while
    // the lot is on screen.
    st.root->SetActive(false);
    st.root->transform()->SetPosition(d.stagePosition);
    engine::Transform* r = st.root->transform();

    // Over the salesperson's right shoulder, a little above the hands: they meet across the desk at
    // an angle, the customer's face beyond them.
    GameObject* camObj = Child(s, r, "NegotiationCamera", {-6.45f, 2.6f, 14.6f});
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->fieldOfView = 40.0f;
    cam->backgroundColor = {0.16f, 0.18f, 0.24f, 1.0f};
    // LookAt takes a world point, hence the added stage position. The sum matches the children's
    // local offsets only while the root is neither turned nor scaled.
    camObj->transform()->LookAt(d.stagePosition + glm::vec3(-7.3f, 1.8f, 11.3f));

    GameObject* lamp = Child(s, r, "StageLight", {-7.4f, 5.5f, 13.0f});
    auto* light = lamp->AddComponent<engine::Light>();
    light->type = engine::Light::Type::Point;
    light->range = 16.0f;
    light->intensity = 1.6f;

    // A sales desk before the showroom's wall; the customer stands at it on a step, so the hands
    // meet over the desk at the height the game plays them.
    mesh::Render(Child(s, r, "ShowroomWall", {-7.4f, 0.0f, 5.5f}), mesh::kDeskWall);
    mesh::Render(Child(s, r, "Table", {-7.4f, 0.0f, 11.9f}), mesh::kDesk);

    // The customer, its right arm the one that moves on its own.
    GameObject* figure = Child(s, r, "CustomerFigure", {-7.04f, 0.42f, 10.35f});
    st.figureAnimator = figure->AddComponent<engine::Animator>();
    // All bodies are made up front and hidden. The index i ties together the figure, its look and
    // the Face_i picture named in BuildTownSales, so the three must keep the same order.
    for (int i = 0; i < bodyModels; ++i) {
        GameObject* body = Child(s, figure->transform(), fmt::format("Figure {}", i), glm::vec3(0.0f));
        mesh::Render(body, mesh::kPerson, mesh::kReachingLooks + i, glm::vec4(1.0f));
        body->SetActive(false);
        st.figures.push_back(body);
    }

    // The customer's arm moves on its own; its hand carries the trigger that ends the game. The
    // sleeve runs back into the shoulder however far the hand reaches.
    GameObject* follow = Child(s, r, "FollowArm", CustomerNegotiation::kFollowArmHome);
    GameObject* sleeve = Child(s, follow->transform(), "Sleeve", {0.0f, 0.0f, -0.35f});
    sleeve->transform()->SetLocalScale({0.16f, 0.16f, 1.6f});
    auto* sleeveLook = mesh::Render(sleeve, mesh::kSleeve);
    GameObject* cHand = Child(s, follow->transform(), "Customer_Hand", {0.0f, 0.0f, 0.55f});
    cHand->transform()->SetLocalScale(glm::vec3(0.26f));
    auto* handLook = mesh::Render(cHand, mesh::kHand);
    // Added after the bodies, sleeve and hand are made, because it takes copies of the lists; a
    // figure added to the stage later would not be seen.
    auto* wears = figure->AddComponent<WearersLook>();
    wears->figures = st.figures;
    wears->wearing = {sleeveLook, handLook};
    // A trigger reports an overlap without pushing the other hand away. The radius is scaled with
    // the hand, 0.6 * 0.26 = 0.156, and the dealer's sphere comes to 0.16, so the two touch when
    // their centres are about 0.32 apart.
    auto* cCol = cHand->AddComponent<engine::SphereCollider>();
    cCol->isTrigger = true;
    cCol->radius = 0.6f;  // 0.16 units at the hand's scale
    st.reach = cHand->AddComponent<HandReachNegotiation>();
    st.followArm = follow->transform();
    st.customerHand = cHand->transform();

    // The dealer's arm follows the player's drag along its z; up the screen reaches for the customer.
    GameObject* arm = Child(s, r, "DealerArm", glm::vec3(0.0f));
    st.drag = arm->AddComponent<engine::TouchDrag>();
    st.drag->axes = {false, false, true};
    // Negative because the customer stands at a smaller z than the camera. A drag of 100 pixels up
    // moves the arm by -0.4, and the full reach of 2.5 takes 625 pixels.
    st.drag->unitsPerPixel = -0.004f;
    // Only z is really limited: 2.5 towards the customer and 0.6 back. The huge x and y bounds are
    // no limit in practice, as those axes are switched off above.
    st.drag->minLocal = {-1e9f, -1e9f, -2.5f};
    st.drag->maxLocal = {1e9f, 1e9f, 0.6f};
    // Off from the start, so touches on the lot do not move the arm; the negotiation receives it
    // as dragComponent.
    st.drag->SetEnabled(false);
    // The hand is about the customer's hand's size; its sleeve reaches back towards the camera.
    constexpr float kDealerHandScale = 0.28f;
    // The name comes from HandReachNegotiation's own constant, so the object and the class that
    // declares the name cannot drift apart.
    GameObject* dHand = Child(s, arm->transform(), HandReachNegotiation::kDealerHandName,
                              CustomerNegotiation::kDealerHandHome);
    // The sleeve is a sibling of the hand, not its child, so the hand's scale does not shrink it.
    // Both hang from the arm and so move together under the drag.
    GameObject* dSleeve = Child(s, arm->transform(), "DealerSleeve",
                                CustomerNegotiation::kDealerHandHome + glm::vec3(0.0f, 0.0f, 0.75f));
    dSleeve->transform()->SetLocalScale({0.16f, 0.16f, 1.2f});
    // The salesperson's hand and arm, in the uniform, turned to reach for the customer's.
    dSleeve->transform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    dHand->transform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    // These keep the sales look, as they are not in the list that WearersLook repaints.
    mesh::Render(dSleeve, mesh::kSleeve, mesh::kSalesLooks);
    mesh::Render(dHand, mesh::kHand, mesh::kSalesLooks);
    dHand->transform()->SetLocalScale(glm::vec3(kDealerHandScale));
    // Dividing by the scale cancels it: 0.16 / 0.28 is about 0.571 locally, and 0.571 * 0.28 is
    // 0.16 again. Changing the hand's size therefore leaves its reach alone.
    dHand->AddComponent<engine::SphereCollider>()->radius = 0.16f / kDealerHandScale;  // 0.16 units
    st.arm = arm->transform();
    st.dealerHand = dHand->transform();
    return st;
}

}  // namespace

SalesData ParseSalesData(const std::string& text, const std::string& fileName) {
    const DataFields r(fileName);
    const json root = r.Parse(text);
    SalesData d;
    const json& talk = r.Get(root, "", "talk");
    // The last two arguments are the accepted range. It starts just above zero, leaving out a rate
    // at which the ring would never fill.
    d.talkFillPerSecond = r.Num(talk, "talk", "fillPerSecond", 0.0001f, 10.0f);
    const json& g = r.Get(root, "", "handGame");
    HandGameRules& h = d.handGame;
    h.patienceRate = r.Num(g, "handGame", "patienceRate", 0.0f, 100.0f);
    h.impatientRate = r.Num(g, "handGame", "impatientRate", 0.0f, 100.0f);
    h.interestSeconds = r.Num(g, "handGame", "interestSeconds", 0.0f, 600.0f);
    h.chaseRate = r.Num(g, "handGame", "chaseRate", 0.0f, 100.0f);
    h.chaseSpeed = r.Num(g, "handGame", "chaseSpeed", 0.0001f, 100.0f);
    // The two percent ranges meet at zero, so the minimum cannot exceed the maximum and no
    // separate check is needed; -10 and 15, for example, are both in range.
    h.minPercent = r.Num(g, "handGame", "minPercent", -50.0f, 0.0f);
    h.maxPercent = r.Num(g, "handGame", "maxPercent", 0.0f, 50.0f);
    const json& stage = r.Get(root, "", "stage");
    d.stagePosition = r.Vec3(stage, "stage", "position");
    const json& t = r.Get(root, "", "texts");
    d.texts.popupTitle = r.Str(t, "texts", "popupTitle");
    d.texts.negotiate = r.Str(t, "texts", "negotiate");
    d.texts.offerCaption = r.Str(t, "texts", "offerCaption");
    d.texts.hint = r.Str(t, "texts", "hint");
    d.texts.endTitle = r.Str(t, "texts", "endTitle");
    // The field has a longer name than its JSON key because continue is a reserved word in C++.
    d.texts.continueCaption = r.Str(t, "texts", "continue");
    d.texts.levelUp = r.Str(t, "texts", "levelUp");
    d.texts.levelUpLine = r.Str(t, "texts", "levelUpLine");
    d.texts.experience = r.Str(t, "texts", "experience");
    return d;
}

SalesData LoadSalesData(const std::string& path) {
    // The path also serves as the file name for messages about bad fields.
    return ParseSalesData(DataFields::ReadFile(path), path);
}

SalesScreens BuildTownSales(Scene& s, const TownData& town, GameObject* manager) {
    // The template name and body count come from the staff data, so that the template wrapped here
    // is the one the people were built with and the stage has a figure for each body model.
    const StaffData staff = LoadStaffData(DataFolder() + "/staff.json");
    return BuildTownSales(s, town, LoadSalesData(DataFolder() + "/sales.json"), staff.customerTemplate,
                          staff.bodyModels, manager);
}

// Needs a non-null manager and a customer template that is already registered. Templates are
// wrapped first, then the stage is built, then the windows, since the later steps use pointers
// from the earlier ones.
SalesScreens BuildTownSales(Scene& s, const TownData& /*town*/, const SalesData& d,
                            const std::string& customerTemplate, int bodyModels, GameObject* manager) {
    SalesScreens out;
    const auto& tx = d.texts;

    // Talk rings over the customers, drawn under every window.
    out.ringCanvas = ui::MakeCanvas(s, "TalkRingCanvas", 3);
    ExtendCustomerTemplate(s, customerTemplate, out.ringCanvas->transform(), d.talkFillPerSecond);
    // The vehicle names are read now, so the save manager must already have its list. Without a
    // save manager the vehicle templates stay as they are.
    if (auto* save = manager->GetComponent<SaveManager>()) ExtendVehicleTemplates(s, save->vehPrefabs);

    Stage stage = BuildStage(s, d, bodyModels);
    out.stage = stage.root;

    // The button callbacks below hold this plain pointer, so the manager must outlive the windows.
    auto* neg = manager->AddComponent<CustomerNegotiation>();
    out.negotiation = neg;
    neg->rules = d.handGame;
    // Looked up once, so the experience component must be on the manager before this call or the
    // pointer stays null. The sun on the next line is likewise the one set at this moment.
    neg->playExpScript = manager->GetComponent<PlayerExperience>();
    neg->sunLight = engine::RenderSettings::sun;
    neg->charSelection = stage.figures;
    // The customer's hand and look follow the game: its hand reaches for its moving hand, its eyes
    // follow the salesperson's.
    auto* ik = stage.figureAnimator->gameObject()->AddComponent<IKControl>();
    ik->animator = stage.figureAnimator;
    ik->rightHandObj = stage.customerHand;
    ik->lookObj = stage.dealerHand;
    neg->customerAnimIKscript = ik;
    neg->dragComponent = stage.drag;
    neg->armTransform = stage.arm;
    neg->armFollowTransform = stage.followArm;
    neg->playerHandTransform = stage.dealerHand;
    neg->customerHandTransform = stage.customerHand;
    neg->handRScript = stage.reach;
    // The link runs both ways: the negotiation holds the trigger on the customer's hand, and the
    // trigger holds the negotiation it belongs to.
    stage.reach->customerNegotScript = neg;
    // Filled in the same order as the figures; three body models give Face_0, Face_1 and Face_2.
    for (int i = 0; i < bodyModels; ++i) neg->faces.push_back(fmt::format("Face_{}", i));

    // Order 20 against the ring canvas's 3 is what keeps these windows above the talk rings.
    GameObject* canvas = ui::MakeCanvas(s, "NegotiationCanvas", 20);
    engine::Transform* c = canvas->transform();

    // The popup that offers the round.
    ui::Window popup = ui::MakeWindow(c, "negotiationPopup", tx.popupTitle, {640, 420});
    engine::Transform* pb = popup.body->transform();
    // The first of two face pictures; the hand game's panel adds the second, so a change of face
    // has to reach every entry in the list.
    neg->faceImages.push_back(ui::Icon(pb, "Face", "Face_0", ui::kTop, {0, -6}, {110, 110}));
    neg->popupTextNegotiation =
        ui::Label(pb, "popupTextNegotiation", CustomerNegotiation::kPopupText, ui::kTop, {0, -128}, {560, 56},
                  28.0f, ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
    engine::Button* go = ui::MakeButton(pb, "Negotiate", tx.negotiate, ui::kBottom, {0, 6}, {300, 72},
                                        ui::Style::Primary, [neg] { neg->SetNewNegotiation(); });
    popup.close->onClick.AddListener([neg] { neg->ClosePopup(); });
    // Escape is given the close button as its control, so both ways out share the one ClosePopup
    // listener.
    popup.root->AddComponent<EscapeClosesWindow>()->closeControl = popup.close;
    neg->negotiationButton = go->gameObject();
    // Both fields point at the same popup, so hiding it through one hides it for the other too.
    neg->successOrNotWindow = popup.root;
    neg->startProbabilityWindow = popup.root;
    out.popup = popup.root;

    // The hand game's screen: the live offer, the customer's face and a hint.
    engine::RectTransform* game = ui::Fill(c, "HandGameScreen");
    engine::Image* offer =
        ui::Panel(game->transform(), "Offer", ui::kTop, {0, -16}, {360, 124}, ui::colour::kBar);
    ui::Label(offer->transform(), "Caption", tx.offerCaption, ui::kTop, {0, -8}, {320, 36}, 24.0f,
              ui::colour::kOnDark);
    neg->dealer_Percentage =
        ui::Label(offer->transform(), "dealer_Percentage", "0.0%", ui::kBottom, {0, 10}, {320, 64}, 48.0f,
                  ui::colour::kOnDark, engine::TextAnchor::MiddleCenter, true);
    engine::Image* hint =
        ui::Panel(game->transform(), "Hint", ui::kBottom, {0, 24}, {760, 72}, ui::colour::kBar);
    ui::Label(hint->transform(), "Text", tx.hint, ui::kCentre, {0, 0}, {740, 64}, 24.0f, ui::colour::kOnDark);
    engine::Image* facePanel = ui::Panel(game->transform(), "FacePanel", ui::kTopLeft, {16, -16}, {132, 132});
    neg->faceImages.push_back(
        ui::Icon(facePanel->transform(), "Face", "Face_0", ui::kCentre, {0, 0}, {112, 112}));
    // Parts of the hand game's screen, listed apart from the face so that each group can be
    // switched on its own while the screen itself is up.
    neg->percentageObjects = {offer->gameObject(), hint->gameObject()};
    neg->faceObjects = {facePanel->gameObject()};
    game->gameObject()->SetActive(false);
    out.handGameScreen = game->gameObject();

    // The end window: a backdrop fading in and a card sliding in, with three pages.
    engine::RectTransform* end = ui::Fill(c, "negotiationEndWindow");
    engine::RectTransform* backdrop = ui::Fill(end->transform(), "Backdrop");
    backdrop->gameObject()->AddComponent<engine::Image>()->color = ui::colour::kBackdrop;
    // The group is on the backdrop alone and the card is its sibling, so fading the backdrop
    // leaves the card's opacity untouched.
    neg->negoFinishDropGroup = backdrop->gameObject()->AddComponent<engine::CanvasGroup>();
    engine::Image* card =
        ui::Panel(end->transform(), "Card", ui::kCentre, {0, 0}, {620, 460}, ui::colour::kCard, 22.0f);
    engine::Transform* k = card->transform();
    ui::Label(k, "Title", tx.endTitle, ui::kTop, {0, -14}, {440, 56}, 34.0f, ui::colour::kInk,
              engine::TextAnchor::MiddleCenter, true);
    engine::Button* close = ui::MakeButton(k, "Close", "X", ui::kTopRight, {-12, -12}, {64, 64},
                                           ui::Style::Neutral, [neg] { neg->CloseFinalWindow(); });
    end->gameObject()->AddComponent<EscapeClosesWindow>()->closeControl = close;
    ui::ClearOfToasts::On(close);
    // The three pages share one place and size on the card, so only one may be active at a time.
    engine::RectTransform* page0 = ui::Node(k, "SalePage", ui::kCentre, {0, 10}, {580, 250});
    neg->carNameText = ui::Label(page0->transform(), "CarName", "", ui::kTop, {0, 0}, {560, 44}, 26.0f,
                                 ui::colour::kInkSoft);
    neg->salePrice =
        ui::Label(page0->transform(), "salePrice", CustomerNegotiation::kSalePriceText, ui::kTop, {0, -60},
                  {560, 64}, 36.0f, ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
    neg->positivenegative =
        ui::Label(page0->transform(), "positivenegative", "(0.0%)", ui::kTop, {0, -136}, {560, 56}, 32.0f,
                  ui::colour::kMoneyDown, engine::TextAnchor::MiddleCenter, true);
    engine::RectTransform* page1 = ui::Node(k, "LevelUpPage", ui::kCentre, {0, 10}, {580, 250});
    ui::Label(page1->transform(), "Caption", tx.levelUp, ui::kTop, {0, -30}, {560, 64}, 40.0f,
              ui::colour::kAccent, engine::TextAnchor::MiddleCenter, true);
    neg->levelUpLine = ui::Label(page1->transform(), "Line", tx.levelUpLine, ui::kTop, {0, -100}, {540, 120},
                                 26.0f, ui::colour::kInk);
    engine::RectTransform* page2 = ui::Node(k, "ExperiencePage", ui::kCentre, {0, 10}, {580, 250});
    ui::Label(page2->transform(), "Caption", tx.experience, ui::kTop, {0, -30}, {560, 56}, 32.0f,
              ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
    neg->experienceText = ui::Label(page2->transform(), "experienceText", "", ui::kTop, {0, -100}, {560, 64},
                                    40.0f, ui::colour::kMoneyUp, engine::TextAnchor::MiddleCenter, true);
    // The index order is sale, level up, experience. Only the sale page is left active below, so a
    // new page needs both a place in this list and its own switch-off.
    neg->endNegotScreenObjs = {page0->gameObject(), page1->gameObject(), page2->gameObject()};
    page1->gameObject()->SetActive(false);
    page2->gameObject()->SetActive(false);
    // Continue belongs to the card and not to a page, so this one button stays in place while the
    // pages change.
    ui::MakeButton(k, "Continue", tx.continueCaption, ui::kBottom, {0, 20}, {300, 72}, ui::Style::Primary,
                   [neg] { neg->ProgressEndNegotScreen(); });
    // The card starts closed, so that every round's end window slides in alike, the first as well.
    card->gameObject()->SetActive(false);
    auto* motion = card->gameObject()->AddComponent<engine::PanelMotion>();
    motion->from = engine::PanelMotion::From::Right;
    neg->slideMotionNego = motion;
    // This is the whole window, backdrop included, while slideMotionNego moves only the card
    // inside it.
    neg->EndWindowObject = end->gameObject();
    end->gameObject()->SetActive(false);
    out.endWindow = end->gameObject();

    // What the hand game hides and brings back.
    neg->negotiation_Object = {stage.root, game->gameObject()};
    // The lot's alerts belong to the lot: while the close-up is up they would stand over the offer.
    neg->play_Objects = {FindRequired(s, "HUD"), FindRequired(s, "CameraRig"),
                         FindRequired(s, "AlertCanvas")};
    // Since all rings share one canvas, switching this single object hides or shows every
    // customer's ring at once.
    neg->talkObjects = {out.ringCanvas};
    // Runs last because the fields are filled throughout this function; any new link must be set
    // above this call to be in place for the check.
    neg->CheckWiring();
    return out;
}

}  // namespace game
