/*
 * Builds the people side of the lot: it turns staff.json into a StaffData, fills the employee,
 * customer and event components on the manager object from it, and lays out their windows.
 * BuildTownPeople drives the work in a fixed order: roster, lot markers, spawn templates and
 * spawners, screens, wiring checks, then the Staff tab. The roster has to come first because the
 * staff screen makes one row and one card per roster entry and stores the widget pointers in that
 * entry. A person's index in the data file serves as the slot number in the roster, the buttons,
 * the rows and the cards. The components hold plain pointers to the widgets and to one another,
 * while the spawn templates keep copies of the data they need later.
 */
#include "game/scenes/town_people.h"
#include "game/scenes/data_fields.h"

#include "engine/core/game_object.h"
#include "engine/io/storage.h"
#include "engine/kits/crowd_spawner.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/business_window.h"
#include "game/core/feedback.h"
#include "game/core/festival_manager.h"
#include "game/customers/character_emotion.h"
#include "game/customers/npc_issue.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/customers/person_info.h"
#include "game/flow/save_manager.h"
#include "game/sales/random_events.h"
#include "game/staff/employee_manager.h"
#include "game/staff/tab_menu.h"
#include "game/ui/mesh_kinds.h"
#include "game/ui/ui_builder.h"
#include "game/ui/upright_layout.h"

#include <fmt/format.h>

#include <memory>
#include <nlohmann/json.hpp>

#include <cmath>

namespace game {
namespace {
using engine::GameObject;
using engine::Scene;
using json = nlohmann::json;
namespace mesh = game::mesh;

// ---- data ----

StaffData::Person ReadPerson(const DataFields& r, const json& v, const std::string& f, bool whole) {
    // The flag whole selects the mechanics' format, with whole-number attributes and no
    // personality; salespeople have fractional attributes and a personality from 0 to 3. The
    // string f is the record's place in the file, such as "salespeople[2]", and goes along with
    // each read to identify the field.
    StaffData::Person p;
    p.name = r.Str(v, f, "name");
    p.salary = r.Int(v, f, "salary", 0, 10000000);
    if (whole) {
        // Whole numbers up to 1000 are exact in a float, so BuildTownPeople can cast them back
        // without loss: 45 is kept as 45.0 and becomes 45 again in the mechanic's record.
        p.skill = static_cast<float>(r.Int(v, f, "skill", 0, 1000));
        p.likability = static_cast<float>(r.Int(v, f, "likability", 0, 1000));
        p.energy = static_cast<float>(r.Int(v, f, "energy", 0, 1000));
    } else {
        // Skill has a floor of 0.1 for salespeople, while likability and energy may be 0.
        p.skill = r.Num(v, f, "skill", 0.1f, 1000.0f);
        p.likability = r.Num(v, f, "likability", 0.0f, 1000.0f);
        p.energy = r.Num(v, f, "energy", 0.0f, 1000.0f);
        p.personality = r.Int(v, f, "personality", 0, 3);
    }
    p.picture = r.Str(v, f, "picture");
    return p;
}

// ---- scene helpers ----

GameObject* FindMarker(Scene& s, const std::string& name, const char* file, const char* field) {
    // A miss throws with the file, the field and the missing name, so callers can use the returned
    // pointer without a null check.
    GameObject* go = s.FindAny(name);
    if (!go)
        throw DataFileError(
            fmt::format("{}: field \"{}\" names \"{}\", which the lot does not have", file, field, name));
    return go;
}

// The name and the shader change together on alpha: 1.0 gives the opaque "Standard" material, and
// a value below that, such as the 0.35 used for people, gives "Transparent". Setting the colour's
// alpha alone would leave the shader on "Standard".
engine::Material BodyMaterial(float alpha) {
    engine::Material m;
    m.name = alpha < 1.0f ? "PersonSeeThrough" : "Person";
    m.shader = alpha < 1.0f ? "Transparent" : "Standard";
    m.color = {1.0f, 1.0f, 1.0f, alpha};
    return m;
}

// A person: agent, animation, profile and walker. Built inactive; the caller switches it on.
GameObject* MakePerson(Scene& sc, const std::string& name, bool sales) {
    GameObject* go = sc.CreateGameObject(name);
    // The templates still add a mesh, child objects and pointers after this function returns, so
    // the object stays off until they switch it on as their last step.
    go->SetActive(false);
    go->tag = sales ? "NPC_Sales" : "PersonNPC";
    auto* agent = go->AddComponent<engine::NavMeshAgent>();
    agent->radius = 0.35f;
    agent->height = 1.8f;
    agent->acceleration = 8.0f;
    auto* col = go->AddComponent<engine::CapsuleCollider>();
    col->radius = 0.4f;
    col->height = 1.8f;
    // The centre is half the height of 1.8, so the capsule runs from 0 to 1.8 above the object's
    // origin, with the origin at the feet.
    col->center = {0.0f, 0.9f, 0.0f};
    auto* anim = go->AddComponent<engine::Animator>();
    auto* emo = go->AddComponent<CharacterEmotion>();
    auto* wander = go->AddComponent<NPCWander>();
    // The sales flag is kept in both the emotion and the walker component, and the two point at
    // each other. Change the flag in both places, as the spawner's callback in BuildTownPeople
    // does, or they will disagree about who this person is.
    emo->isSales = sales;
    emo->wandScript = wander;
    wander->isSales = sales;
    wander->agent = agent;
    wander->avatar = anim;
    wander->charEmoScript = emo;
    // Both looks are made up front, one pair per person, so the walker can change between solid
    // and see-through without building a material.
    wander->mat = BodyMaterial(1.0f);
    wander->transparentMat = BodyMaterial(0.35f);
    return go;
}

void RegisterPeopleTemplates(Scene& s, const StaffData& d) {
    // The templates run later, whenever a person is spawned, and by then the StaffData may be
    // gone: the path overload of BuildTownPeople passes a temporary. The values are therefore
    // copied here and captured by value; capturing d by reference would dangle.
    const int bodies = d.bodyModels;
    const std::vector<std::string> pictures = d.typePictures;
    s.RegisterTemplate(d.customerTemplate, [bodies, pictures](Scene& sc) {
        GameObject* go = MakePerson(sc, "Customer", false);
        auto* emo = go->GetComponent<CharacterEmotion>();
        auto* wander = go->GetComponent<NPCWander>();
        // Each customer carries the full set of bodies as hidden children, and npcSelection lists
        // them in index order. Body i corresponds to picture Face_i in the person card and the
        // assignment window, which count up to the same bodyModels, so the three lists must keep
        // the same order and length.
        for (int i = 0; i < bodies; ++i) {
            GameObject* body = sc.CreateGameObject(fmt::format("Body {}", i), go->transform());
            mesh::Render(body, mesh::kPerson, i, glm::vec4(1.0f));
            body->SetActive(false);
            emo->npcSelection.push_back(body);
        }
        emo->carVehSprites = pictures;
        GameObject* want = sc.CreateGameObject("Wants", go->transform());
        want->transform()->SetLocalPosition({0.0f, 2.4f, 0.0f});
        want->transform()->SetLocalScale(glm::vec3(0.6f));
        emo->carWantImg = mesh::Render(want, mesh::kMarker, 3, glm::vec4(1.0f));
        // The help-needed marker: tapping it assigns a salesperson by hand.
        GameObject* help = sc.CreateGameObject("Help", go->transform());
        help->tag = "NPCProblem";
        help->transform()->SetLocalPosition({0.0f, 3.2f, 0.0f});
        mesh::Render(help, mesh::kMarker, 0, glm::vec4(1.0f));
        auto* sphere = help->AddComponent<engine::SphereCollider>();
        sphere->radius = 0.7f;
        // The issue component sits on the very marker it shows and hides, and it shares the
        // walker's agent. The walker gets a pointer back to it below, so the marker can be reached
        // while it is switched off.
        auto* issue = help->AddComponent<NPCIssue>();
        issue->exclamationAlert = help;
        issue->charEmotion = emo;
        issue->wanderScript = wander;
        issue->agent = wander->agent;
        help->AddComponent<ProblemNPC>()->npcIssueScript = issue;
        // The marker goes off before the customer is switched on, so a new customer arrives
        // without a call for help showing.
        help->SetActive(false);
        wander->npcIssScript = issue;
        go->SetActive(true);
        return go;
    });
    // Salespeople wear the uniform; each one hired after the last has a face of their own.
    auto hired = std::make_shared<int>(0);
    s.RegisterTemplate(kSalespersonTemplate, [hired](Scene& sc) {
        GameObject* go = MakePerson(sc, "Salesperson", true);
        // The counter is shared with the lambda, so it lives as long as the template and goes up
        // with each spawn. The looks repeat after eight: spawns 1 to 8 get offsets 0 to 7 and the
        // ninth gets offset 0 again. It counts people made, not people employed, so firing someone
        // does not give a look back.
        auto* r = mesh::Render(go, mesh::kPerson, mesh::kSalesLooks + (*hired)++ % 8, glm::vec4(1.0f));
        go->GetComponent<NPCWander>()->charRenderer = r;
        go->SetActive(true);
        return go;
    });
}

// ---- screens ----

engine::Text* Line(engine::Transform* p, const std::string& name, const std::string& text, glm::vec2 pos,
                   glm::vec2 size, float font = 24.0f, bool bold = false) {
    return ui::Label(p, name, text, ui::kTopLeft, pos, size, font, ui::colour::kInk,
                     engine::TextAnchor::MiddleLeft, bold);
}

engine::Slider* Gauge(engine::Transform* p, const std::string& name, const std::string& caption,
                      glm::vec2 pos) {
    // The caption sits at pos and the bar 170 to its right and 8 lower, so a gauge at {20, -290}
    // has its bar at {190, -298}. The slider is created with the range 0 to 1, which matters to
    // whoever writes values into the returned pointer.
    Line(p, name + "Label", caption, pos, {160, 36}, 20.0f);
    engine::Slider* sl =
        ui::MakeSlider(p, name, ui::kTopLeft, pos + glm::vec2(170, -8), {170, 20}, 0.0f, 1.0f, 0.0f);
    sl->interactable = false;  // a gauge, not a control
    return sl;
}

void BuildAlert(Scene& s, RandomEvents* ev) {
    GameObject* canvas = ui::MakeCanvas(s, "AlertCanvas", 30);
    engine::Image* banner =
        ui::Panel(canvas->transform(), "alertObj", ui::kTop, {0, -104}, {660, 60}, ui::colour::kBar, 16.0f);
    // Without this the banner would catch taps meant for the controls lying under it.
    banner->raycastTarget = false;
    ev->alertText = ui::Label(banner->transform(), "alertText", "", ui::kCentre, {0, 0}, {640, 56}, 26.0f,
                              ui::colour::kOnDark, engine::TextAnchor::MiddleCenter, true);
    ev->alertObj = banner->gameObject();
    ev->alertObj->SetActive(false);
    // The layout instance can be null, and then the banner just keeps the placement given above.
    // The other builders test it in the same way before adding an upright placement.
    if (ui::UprightLayout* up = ui::UprightLayout::instance)
        up->Add(banner->rectTransform(), ui::Placement::Across(1.0f, 1.0f, -216.0f, 60.0f, 16.0f));
    // Refusals anywhere ("Not enough cash: ...", a locked space) say why on this banner.
    Feedback::alertHandler = &RandomEvents::ShowAlert;
}

void BuildPersonInfo(Scene& s, const StaffData& d) {
    GameObject* canvas = ui::MakeCanvas(s, "PersonInfoCanvas", 4);
    engine::Image* card = ui::Panel(canvas->transform(), "PersonInfo", ui::kRight, {-20, 0}, {380, 470});
    auto* info = card->gameObject()->AddComponent<PersonInfo>();
    engine::Transform* c = card->transform();
    ui::Label(c, "Title", "Customer", ui::kTop, {0, -14}, {260, 44}, 30.0f, ui::colour::kInk,
              engine::TextAnchor::MiddleCenter, true);
    engine::Button* close =
        ui::MakeButton(c, "Close", "X", ui::kTopRight, {-10, -10}, {64, 64}, ui::Style::Neutral);
    // The listener keeps a plain pointer to info. That holds because the button is a descendant of
    // the card that owns the component, so the two share one lifetime.
    close->onClick.AddListener([info] { info->Close(); });
    ui::ClearOfToasts::On(close);
    info->headPic = ui::Icon(c, "headPic", "Face_0", ui::kTopLeft, {20, -80}, {96, 96});
    info->wantsAText = Line(c, "wantsAText", "", {130, -76}, {240, 34}, 24.0f, true);
    info->sexText = Line(c, "sexText", "", {130, -112}, {240, 30}, 22.0f);
    info->ageText = Line(c, "ageText", "", {130, -144}, {240, 30}, 22.0f);
    info->wealthText = Line(c, "wealthText", "", {20, -196}, {340, 32});
    info->cashText = Line(c, "cashText", "", {20, -232}, {340, 32});
    info->happinessSlider = Gauge(c, "happinessSlider", "Happiness", {20, -290});
    info->annoyanceSlider = Gauge(c, "annoyanceSlider", "Annoyance", {20, -340});
    info->carNeedSlider = Gauge(c, "carNeedSlider", "Needs a car", {20, -390});
    // Entry i names the face that goes with body i of the customer template.
    for (int i = 0; i < d.bodyModels; ++i) info->heads.push_back(fmt::format("Face_{}", i));
    // The check comes after the last field is set and before the card is hidden. A new widget for
    // PersonInfo has to be created and assigned above this call.
    info->CheckWiring();
    card->gameObject()->SetActive(false);
}

void BuildAssignmentWindow(Scene& s, const StaffData& d, RandomEvents* ev, EmployeeManager* em) {
    GameObject* canvas = ui::MakeCanvas(s, "AssignCanvas", 12);
    ui::Window w =
        ui::MakeWindow(canvas->transform(), "employeeSalesWindow", "Send a salesperson", {960, 580});
    engine::Transform* b = w.body->transform();
    ev->headImg = ui::Icon(b, "headImg", "Face_0", ui::kTopLeft, {10, -10}, {110, 110});
    ev->desireText = Line(b, "desireText", "", {134, -10}, {300, 36}, 26.0f, true);
    ev->personalityText = Line(b, "personalityText", "", {134, -50}, {300, 32}, 22.0f);
    ev->wealthText = Line(b, "wealthText", "", {134, -86}, {300, 32}, 22.0f);
    ev->cashText = Line(b, "cashText", "", {10, -140}, {420, 32}, 22.0f);
    ev->happiness = Gauge(b, "happiness", "Happiness", {10, -200});
    ev->annoyance = Gauge(b, "annoyance", "Annoyance", {10, -250});
    ev->carNeed = Gauge(b, "carNeed", "Needs a car", {10, -300});
    for (int i = 0; i < d.bodyModels; ++i) ev->faces.push_back(fmt::format("Face_{}", i));
    Line(b, "Pick", "Who goes?", {470, -10}, {400, 36}, 24.0f, true);
    // There is one button per salesperson in the data file, hired or not, and both button lists on
    // ev use the roster slot as their index. The buttons step down by 76: slot 0 is at -56, slot 1
    // at -132 and slot 2 at -208.
    for (size_t i = 0; i < d.salespeople.size(); ++i) {
        const int slot = static_cast<int>(i);
        // The slot is captured by value, because the loop variable is gone when the button is
        // tapped. The customer is the opposite case: curNPCwander is read at the tap, so the
        // button acts on whoever is current then and not on whoever was current when the window
        // was built.
        engine::Button* btn =
            ui::MakeButton(b, fmt::format("Send {}", i), d.salespeople[i].name, ui::kTopLeft,
                           {470, -56 - 76 * static_cast<float>(i)}, {420, 66}, ui::Style::Secondary,
                           [ev, slot] { ev->SendNPCservice(slot, ev->curNPCwander.Get(), true); });
        ev->employeeSalesButtons.push_back(btn->gameObject());
        ev->employeeSalesBtnItem.push_back(btn);
    }
    w.close->onClick.AddListener([ev] { ev->CloseSalesEmployeesWindow(); });
    w.root->AddComponent<EscapeClosesWindow>()->closeControl = w.close;
    ev->employeeSalesWindow = w.root;
    ev->empScript = em;
}

// Both tabs come from one builder, while EmployeeManager has separate fields for sales and
// mechanics. This struct carries the widgets from the builder to BuildStaffScreen, which copies
// them to the right fields. Entry i of rows and of details belongs to slot i.
struct StaffPage {
    engine::RectTransform* list = nullptr;
    GameObject* openRow = nullptr;
    std::vector<GameObject*> rows, details;
    GameObject* train = nullptr;
    GameObject* hire = nullptr;
    engine::Text* hireText = nullptr;
};

// One tab of the staff screen: the hired list on the left, the chosen slot's detail on the right.
template <typename Rec>
StaffPage BuildStaffPage(engine::Transform* page, std::vector<Rec>& recs, EmployeeManager* em, bool sales) {
    // The builder goes over recs twice, first for the list rows and then for the detail cards, and
    // writes the text and button pointers into each record as it goes. The records must therefore
    // exist beforehand: one appended later would have neither a row nor a card. The sales flag has
    // to agree with Rec, since the flag picks the calls and Rec picks the extra fields.
    StaffPage p;
    const glm::vec4 ink = ui::colour::kInk;
    ui::Label(page, "ListTitle", sales ? "Your salespeople" : "Your mechanics", ui::kTopLeft, {0, 0},
              {420, 36}, 24.0f, ink, engine::TextAnchor::MiddleLeft, true);
    p.list = ui::Node(page, sales ? "saless_Rect" : "mechanics_Rect", ui::kTopLeft, {0, -44}, {430, 0});
    for (size_t i = 0; i < recs.size(); ++i) {
        const int slot = static_cast<int>(i);
        // Rows are spaced by the manager's own kListRowHeight, so row i hangs i times that height
        // below the top of the list. Using the constant instead of a number keeps this list in
        // step with the manager.
        engine::Button* row = ui::MakeButton(p.list->transform(), fmt::format("Row {}", i), "", ui::kTopLeft,
                                             {0, -EmployeeManager::kListRowHeight * static_cast<float>(i)},
                                             {430, 72}, ui::Style::Neutral, [em, slot, sales] {
                                                 if (sales)
                                                     em->UpdateCurSalespersonEmployee(slot);
                                                 else
                                                     em->UpdateCurMechanicEmployee(slot);
                                             });
        engine::Transform* rt = row->transform();
        recs[i].nameListText = ui::Label(rt, "nameListText", "", ui::kTopLeft, {14, -4}, {260, 32}, 22.0f,
                                         ink, engine::TextAnchor::MiddleLeft, true);
        recs[i].salaryListText = ui::Label(rt, "salaryListText", "", ui::kTopRight, {-14, -4}, {140, 32},
                                           20.0f, ui::colour::kMoneyUp, engine::TextAnchor::MiddleRight);
        // This is decided at compile time, so the mechanics' record does not need a ChooseEmp_Info
        // member. A plain test of the sales flag would have to compile for both record types.
        if constexpr (std::is_same_v<Rec, EmployeeManager::SalesPeople>)
            recs[i].ChooseEmp_Info = ui::Label(rt, "ChooseEmp_Info", "", ui::kBottomLeft, {14, 4}, {410, 30},
                                               16.0f, ui::colour::kInkSoft, engine::TextAnchor::MiddleLeft);
        // Rows begin hidden, and EmployeeManager receives them through the returned page to show
        // the ones it needs.
        row->gameObject()->SetActive(false);
        p.rows.push_back(row->gameObject());
    }
    engine::Button* open =
        ui::MakeButton(p.list->transform(), "OpenRow", "+ Open position", ui::kTopLeft, {0, 0}, {430, 64},
                       ui::Style::Neutral, [em, sales] {
                           // The free slot is looked up at the tap, because hiring and firing
                           // change it. A negative result means there is no open slot and the tap
                           // does nothing. Otherwise the slot is just selected, as if its row had
                           // been tapped; hiring is left to the separate hire button.
                           const int kind = sales ? EmployeeManager::kSales : EmployeeManager::kMechanic;
                           const int slot = em->FirstFreeSlot(kind);
                           if (slot < 0) return;
                           if (sales)
                               em->UpdateCurSalespersonEmployee(slot);
                           else
                               em->UpdateCurMechanicEmployee(slot);
                       });
    p.openRow = open->gameObject();

    // Detail pages, one per slot: beside the list, or under it on an upright screen.
    engine::RectTransform* detail = ui::Node(page, "Detail", ui::kTopRight, {0, 0}, {620, 420});
    if (ui::UprightLayout* up = ui::UprightLayout::instance)
        up->Add(detail, ui::Placement::At(ui::kTop, {0, -470}, {620, 420}));
    for (size_t i = 0; i < recs.size(); ++i) {
        const int slot = static_cast<int>(i);
        // The cards lie on top of one another at the same spot and start hidden, so no more than
        // one should be switched on at a time.
        engine::Image* card = ui::Panel(detail->transform(), fmt::format("Detail {}", i), ui::kTop, {0, 0},
                                        {620, 280}, ui::colour::kNeutral, 16.0f);
        engine::Transform* c = card->transform();
        ui::Icon(c, "empPic", recs[i].empPic, ui::kTopLeft, {16, -16}, {100, 100});
        recs[i].nameListHelpText = ui::Label(c, "nameListHelpText", "", ui::kTopLeft, {132, -16}, {460, 40},
                                             28.0f, ink, engine::TextAnchor::MiddleLeft, true);
        ui::Label(c, "LvlLabel", "Level", ui::kTopLeft, {132, -62}, {90, 32}, 22.0f, ui::colour::kInkSoft,
                  engine::TextAnchor::MiddleLeft);
        recs[i].lvlText = ui::Label(c, "lvlText", "", ui::kTopLeft, {222, -62}, {80, 32}, 22.0f, ink,
                                    engine::TextAnchor::MiddleLeft, true);
        const char* labels[3] = {"Skill", "Likability", "Energy"};
        // The array holds the addresses of the record's three text fields, so one loop can fill
        // them. For k = 1 it puts "Likability" at x = 216 and stores the label named attB in
        // recs[i].attB.
        engine::Text** vals[3] = {&recs[i].attA, &recs[i].attB, &recs[i].attC};
        for (int k = 0; k < 3; ++k) {
            ui::Label(c, std::string(labels[k]) + "Label", labels[k], ui::kTopLeft, {16 + 200.0f * k, -128},
                      {190, 30}, 20.0f, ui::colour::kInkSoft, engine::TextAnchor::MiddleLeft);
            *vals[k] = ui::Label(c, std::string("att") + static_cast<char>('A' + k), "", ui::kTopLeft,
                                 {16 + 200.0f * k, -160}, {190, 34}, 24.0f, ink,
                                 engine::TextAnchor::MiddleLeft, true);
        }
        engine::Button* up = ui::MakeButton(c, "Upgrade", sales ? "Upgrade" : "Upgrade", ui::kBottomLeft,
                                            {16, 10}, {280, 64}, ui::Style::Primary, [em, slot, sales] {
                                                if (sales)
                                                    em->UpgradeSalesEmployee(slot);
                                                else
                                                    em->UpgradeMechanicEmployee(slot);
                                            });
        if constexpr (std::is_same_v<Rec, EmployeeManager::SalesPeople>) {
            recs[i].upgradeBtnTxt = ui::Caption(up);
            // The price is worked out afresh on each call, since the level changes during play.
            // The answer is -1 when there is nothing to price: no staff records yet, a slot beyond
            // their end, or a salesperson already at the top level. The null test must stay ahead
            // of the size test, which reads through the same pointer.
            CashGate::Guard(up, [em, slot]() -> long long {
                if (!em->empsStats_Sales || static_cast<size_t>(slot) >= em->empsStats_Sales->size())
                    return -1;
                const float level = (*em->empsStats_Sales)[static_cast<size_t>(slot)].level;
                return level >= EmployeeManager::kTopSalesLevel ? -1
                                                                : EmployeeManager::SalesUpgradePrice(level);
            });
        }
        // Unlike Upgrade, this passes no slot, and neither do Fire and Hire below. Which employee
        // is meant comes from the manager's own state, so a slot has to be selected through
        // UpdateCur... before these buttons make sense.
        engine::Button* lvl = ui::MakeButton(c, "LevelUp", "Level up", ui::kBottomRight, {-16, 10}, {280, 64},
                                             ui::Style::Secondary, [em] { em->LevelUpStart(); });
        recs[i].lvlUp = lvl;
        recs[i].upgradeBtn = up;
        card->gameObject()->SetActive(false);
        p.details.push_back(card->gameObject());
    }
    // Under the detail: fire (for a hired slot) or hire (for an open one).
    engine::RectTransform* train = ui::Node(
        detail->transform(), sales ? "trainBtn_Sales" : "trainBtn_Mechanic", ui::kTop, {0, -292}, {620, 60});
    ui::MakeButton(train->transform(), "Fire", "Fire", ui::kCentre, {0, 0}, {280, 60}, ui::Style::Danger,
                   [em, sales] {
                       if (sales)
                           em->FireSalesEmployee();
                       else
                           em->FireMechanicEmployee();
                   });
    p.train = train->gameObject();
    p.train->SetActive(false);
    engine::Button* hire =
        ui::MakeButton(detail->transform(), sales ? "hireButton" : "hireMechanicButton", "Hire $100",
                       ui::kTop, {0, -292}, {320, 60}, ui::Style::Primary, [em, sales] {
                           if (sales)
                               em->HireSalesNew();
                           else
                               em->HireMechanicNew();
                       });
    p.hire = hire->gameObject();
    p.hireText = ui::Caption(hire);
    return p;
}

// Both rosters in em must be filled before this runs, because the pages are built from them. The
// fest pointer may be null, and then closing the window skips the bottom menu.
void BuildStaffScreen(Scene& s, EmployeeManager* em, FestivalManager* fest) {
    GameObject* canvas = ui::MakeCanvas(s, "StaffCanvas", 11);
    ui::Window w = ui::MakeWindow(canvas->transform(), "StaffWindow", "Staff", {1200, 660});
    em->staffWindow = w.root;
    engine::Transform* body = w.body->transform();

    // Tabs.
    auto* tabs = w.card->gameObject()->AddComponent<TabMenu>();
    tabs->overrideSelected = true;  // the screen opens on the tab it is asked for
    tabs->tabOnCol = ui::colour::kOnDark;
    tabs->tabOffCol = ui::colour::kInk;
    tabs->selSprite = "TabSelected";
    tabs->regSprite = "Tab";
    const char* names[2] = {"Salespeople", "Mechanics"};
    for (int i = 0; i < 2; ++i) {
        // The first tab switches TabMenu itself and then tells the manager. The Mechanics tab,
        // which carries the lock icon, leaves the whole step to OpenMechanicScreen and changes
        // nothing here, so a tap on it does not by itself turn the page.
        engine::Button* t = ui::MakeButton(body, std::string("Tab ") + names[i], names[i], ui::kTopLeft,
                                           {240.0f * i, 0}, {230, 56}, ui::Style::Neutral, [em, tabs, i] {
                                               if (i == 0) {
                                                   tabs->UpdateTabSelected(0);
                                                   em->ChangeEmployeeType(EmployeeManager::kSales);
                                               } else {
                                                   em->OpenMechanicScreen();
                                               }
                                           });
        // TabMenu's lists go together by position: 0 is Salespeople and 1 is Mechanics. The pages
        // are added to tabItems further down in that same order.
        tabs->btnImages.push_back(t->gameObject()->GetComponent<engine::Image>());
        tabs->tabTexts.push_back(ui::Caption(t));
        if (i == 1)
            em->mechLockObj =
                ui::Icon(t->transform(), "mechLockObj", "Icon_Lock", ui::kRight, {-8, 0}, {40, 40})
                    ->gameObject();
    }
    em->tabMenu = tabs;
    engine::RectTransform* pages = ui::Node(body, "Pages", ui::kTop, {0, -70}, {1160, 470});
    // Upright: a sheet as wide as the screen, the list over the chosen person's card, the
    // dealership's upgrades under it.
    ui::UprightLayout* up = ui::UprightLayout::instance;
    if (up) {
        // The upright sizes depend on one another: the 664 wide body leaves 20 on either side of
        // the 704 wide sheet, and the pages start 70 down and are 1010 tall, ending at 1080 inside
        // the body's 1084. Change one and the others need checking.
        w.card->gameObject()->GetComponent<ui::SheetCard>()->uprightSize = {704, 1200};
        up->Add(w.body, ui::Placement::At(ui::kCentre, {0, -38}, {664, 1084}));
        up->Add(pages, ui::Placement::At(ui::kTop, {0, -70}, {640, 1010}));
    }
    em->empDescriptionMenu = pages->gameObject();

    engine::RectTransform* salesPage =
        ui::Node(pages->transform(), "SalesPage", ui::kCentre, {0, 0}, {1160, 470});
    if (up) up->Add(salesPage, ui::Placement::At(ui::kCentre, {0, 0}, {640, 1010}));
    StaffPage sp = BuildStaffPage(salesPage->transform(), em->salesPersons, em, true);
    // The dealership upgrades sold on the staff screen.
    engine::Transform* spT = salesPage->transform();
    ui::Label(spT, "ShowroomLabel", "Showroom", ui::kBottomRight, {-330, 74}, {290, 30}, 20.0f,
              ui::colour::kInkSoft, engine::TextAnchor::MiddleCenter);
    engine::Button* showroom =
        ui::MakeButton(spT, "UpgradeShowroom", "Upgrade $100", ui::kBottomRight, {-330, 6}, {290, 68},
                       ui::Style::Secondary, [em] { em->UpgradeShowroom(); });
    ui::Label(spT, "PerformanceLabel", "Sales performance", ui::kBottomRight, {-10, 74}, {290, 30}, 20.0f,
              ui::colour::kInkSoft, engine::TextAnchor::MiddleCenter);
    engine::Button* perf =
        ui::MakeButton(spT, "UpgradeSalespersons", "Upgrade $100", ui::kBottomRight, {-10, 6}, {290, 68},
                       ui::Style::Secondary, [em] { em->UpgradeSalespersons(); });
    em->showroomText = ui::Caption(showroom);
    em->performanceText = ui::Caption(perf);
    // The price is the current level times 100, so level 3 costs $300. It is read at each call, so
    // it follows the level after an upgrade; the "$100" in the captions is just the text the
    // buttons are created with. The level is widened before the multiplication, which keeps the
    // product out of int range limits.
    CashGate::Guard(showroom, [em] { return static_cast<long long>(em->curShowroomLevel) * 100; });
    CashGate::Guard(perf, [em] { return static_cast<long long>(em->curPerformanceLevel) * 100; });

    engine::RectTransform* mechPage =
        ui::Node(pages->transform(), "MechanicPage", ui::kCentre, {0, 0}, {1160, 470});
    if (up) up->Add(mechPage, ui::Placement::At(ui::kCentre, {0, 0}, {640, 1010}));
    StaffPage mp = BuildStaffPage(mechPage->transform(), em->mechanicPersons, em, false);
    // Despite its name, panel_Hiring is the whole mechanics page, the same object as the second
    // tab's page.
    em->panel_Hiring = mechPage->gameObject();
    tabs->tabItems = {salesPage->gameObject(), mechPage->gameObject()};

    em->saless_Rect = sp.list;
    em->mechanics_Rect = mp.list;
    em->salesObjects = sp.rows;
    em->mechanicObjects = mp.rows;
    em->salesOpenRow = sp.openRow;
    em->mechOpenRow = mp.openRow;
    em->salesDetailPages = sp.details;
    em->mechDetailPages = mp.details;
    em->trainBtn_Sales = sp.train;
    em->trainBtn_Mechanic = mp.train;
    em->hireButton = sp.hire;
    em->hireMechanicButton = mp.hire;
    em->hireSalesText = sp.hireText;
    em->hireMechText = mp.hireText;
    // The mechanics' hire button starts hidden, while the one on the sales page is left on.
    mp.hire->SetActive(false);

    // The level-up panel, over the pages.
    engine::Image* lvl =
        ui::Panel(body, "LevelUpPanel", ui::kTop, {0, -70}, {760, 470}, ui::colour::kCard, 16.0f);
    if (up) up->Add(lvl->rectTransform(), ui::Placement::At(ui::kTop, {0, -70}, {640, 470}));
    engine::Transform* l = lvl->transform();
    em->levelUpPanel = lvl->gameObject();
    em->levelUpTitle = ui::Label(l, "Title", EmployeeManager::kLevelUpTitle, ui::kTop, {0, -10}, {720, 70},
                                 24.0f, ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
    em->lvlSkillText = Line(l, "Skill", "", {40, -100}, {320, 34});
    em->lvlLikeText = Line(l, "Likability", "", {40, -140}, {320, 34});
    em->lvlEnergyText = Line(l, "Energy", "", {40, -180}, {320, 34});
    em->lvlSalaryText = Line(l, "Salary", "", {40, -220}, {320, 34});
    // The bar is hidden through this holder, and the manager is given just the meter inside it. To
    // show the bar, the holder has to be switched on, not the meter alone.
    engine::RectTransform* barHolder = ui::Node(l, "ProgressHolder", ui::kTop, {0, -280}, {640, 30});
    em->progressBar = ui::Meter(barHolder->transform(), "progressBar", ui::kCentre, {0, 0}, {640, 26});
    barHolder->gameObject()->SetActive(false);
    em->levelStartBtn = ui::MakeButton(l, "Start", "Start", ui::kBottomLeft, {60, 20}, {280, 72},
                                       ui::Style::Primary, [em] { em->StartProgress(); });
    em->levelCloseBtn = ui::MakeButton(l, "Close", "Close", ui::kBottomRight, {-60, 20}, {280, 72},
                                       ui::Style::Neutral, [em] { em->CloseLevelUp(); });
    em->levelUpPanel->SetActive(false);

    // The component is given the close button itself, so the rule about a running progress bar is
    // kept in one place, the listener below.
    w.root->AddComponent<EscapeClosesWindow>()->closeControl = w.close;
    w.close->onClick.AddListener([em, fest] {
        if (em->doingProgress) return;  // the bar finishes first
        // This undoes what the Staff tab did on opening: the screen closes, then the festival
        // manager's window flag is cleared and its bottom menu is closed. Leaving out the last two
        // would let the manager go on treating a window as open.
        em->CloseStaffScreen();
        if (fest) {
            fest->SetWindowOpenClose(false);
            fest->CloseBottomMenu();
        }
    });
}

void BuildDaySummary(Scene& s, EmployeeManager* em) {
    GameObject* canvas = ui::MakeCanvas(s, "SummaryCanvas", 20);
    ui::Window w = ui::MakeWindow(canvas->transform(), "mLog", "Day Summary", {640, 640});
    engine::Transform* b = w.body->transform();
    // One line per figure: its caption on the left, the amount on the right.
    int row = 0;
    auto line = [b, &row](const char* name, const char* caption, const char* text, glm::vec4 colour,
                          bool strong = false) {
        const float y = -6.0f - 50.0f * static_cast<float>(row++);
        ui::Label(b, std::string(name) + "Label", caption, ui::kTop, {-100, y}, {360, 44},
                  strong ? 26.0f : 24.0f, strong ? ui::colour::kInk : ui::colour::kInkSoft,
                  engine::TextAnchor::MiddleLeft, strong);
        return ui::Label(b, name, text, ui::kTop, {180, y}, {200, 44}, strong ? 30.0f : 26.0f, colour,
                         engine::TextAnchor::MiddleRight, true);
    };
    em->vehSoldText = line("vehSoldText", "Cars sold today", "0", ui::colour::kInk);
    em->revenueText = line("revenueText", "Sales revenue", "$0", ui::colour::kMoneyUp);
    em->moneyMadeText = line("moneyMadeText", "Profit", "$0", ui::colour::kMoneyUp);
    em->serviceText = line("serviceText", "Service revenue", "$0", ui::colour::kMoneyUp);
    em->stockText = line("stockText", "Stock bought", "$0", ui::colour::kMoneyDown);
    em->marketingText = line("marketingText", "Marketing", "$0", ui::colour::kMoneyDown);
    em->totalCostText = line("totalCostText", "Wages paid", "$0", ui::colour::kMoneyDown);
    em->netText = line("netText", "The day's result", "$0", ui::colour::kMoneyUp, true);
    ui::MakeButton(b, "Continue", "Continue", ui::kBottom, {0, 10}, {320, 72}, ui::Style::Primary,
                   [em] { em->CloseEmpScreen(); });
    w.close->onClick.AddListener([em] { em->CloseEmpScreen(); });
    em->mLog = w.root;
}

}  // namespace

StaffData LoadStaffData(const std::string& path) {
    // The path doubles as the file name given to the parser, so its messages can point to the file
    // that was read.
    return ParseStaffData(DataFields::ReadFile(path), path);
}

StaffData ParseStaffData(const std::string& text, const std::string& fileName) {
    // Parsing is kept apart from reading the file, so the same checks apply to text from another
    // source. The reader r holds the file name and is passed on to ReadPerson as well.
    const DataFields r(fileName);
    const json root = r.Parse(text);
    StaffData d;
    const json& sales = r.Array(root, "", "salespeople", 1);
    for (size_t i = 0; i < sales.size(); ++i)
        d.salespeople.push_back(ReadPerson(r, sales[i], fmt::format("salespeople[{}]", i), false));
    const json& mechs = r.Array(root, "", "mechanics", 1);
    for (size_t i = 0; i < mechs.size(); ++i)
        d.mechanics.push_back(ReadPerson(r, mechs[i], fmt::format("mechanics[{}]", i), true));
    // The two starting levels have different lower limits: the showroom may start at 0, but sales
    // performance starts at 1 or more.
    d.startShowroomLevel = r.Int(root, "", "startShowroomLevel", 0, 1000);
    d.startPerformanceLevel = r.Int(root, "", "startPerformanceLevel", 1, 1000);
    // The lower limit keeps the level-up time above zero.
    d.levelUpSeconds = r.Num(root, "", "levelUpSeconds", 0.1f, 600.0f);
    const json& titles = r.Array(root, "", "problemTitles", 1);
    for (size_t i = 0; i < titles.size(); ++i)
        d.problemTitles.push_back(r.Str(titles[i], fmt::format("problemTitles[{}]", i)));
    d.salesHome = r.Vec3(r.Get(root, "", "salesHome"), "salesHome");
    d.salesSpawnRadius = r.Num(root, "", "salesSpawnRadius", 0.0f, 100.0f);
    const json& c = r.Get(root, "", "customers");
    d.customerTemplate = r.Str(c, "customers", "template");
    d.spawnPoint = r.Str(c, "customers", "spawnPoint");
    d.entryPoint = r.Str(c, "customers", "entryPoint");
    d.exitPoint = r.Str(c, "customers", "exitPoint");
    d.spawnRadius = r.Num(c, "customers", "spawnRadius", 0.0f, 100.0f);
    d.bodyModels = r.Int(c, "customers", "bodyModels", 1, 64);
    const json& pics = r.Array(c, "customers", "typePictures", 3);
    for (size_t i = 0; i < pics.size(); ++i)
        d.typePictures.push_back(r.Str(pics[i], fmt::format("customers.typePictures[{}]", i)));
    const json& roam = r.Array(c, "customers", "roamPoints", 1);
    for (size_t i = 0; i < roam.size(); ++i)
        d.roamPoints.push_back(r.Vec3(roam[i], fmt::format("customers.roamPoints[{}]", i)));
    return d;
}

void BuildTownPeople(Scene& s, const TownData& town, GameObject* manager) {
    // The loaded data is a temporary that lasts only until the inner call returns, so whatever has
    // to survive the build must be copied out of it.
    BuildTownPeople(s, town, LoadStaffData(DataFolder() + "/staff.json"), manager);
}

void BuildTownPeople(Scene& s, const TownData& /*town*/, const StaffData& d, GameObject* manager) {
    const char* kFile = "staff.json";
    // The festival and save managers are optional and are tested for null before use. The three
    // components below are added on each call, so this is meant to run once per manager.
    auto* fest = manager->GetComponent<FestivalManager>();
    auto* save = manager->GetComponent<SaveManager>();
    auto* em = manager->AddComponent<EmployeeManager>();
    auto* npc = manager->AddComponent<NPCManager>();
    auto* ev = manager->AddComponent<RandomEvents>();

    // The roster.
    for (const auto& p : d.salespeople) {
        // Records are appended in file order, which fixes the slot numbers used by the screens and
        // the save presets. The widget pointers in each record stay unset until BuildStaffPage
        // fills them.
        EmployeeManager::SalesPeople r;
        r.name = p.name;
        r.empSalary = p.salary;
        r.atta = p.skill;
        r.attb = p.likability;
        r.attc = p.energy;
        r.empPersonality = p.personality;
        r.empPic = p.picture;
        em->salesPersons.push_back(r);
    }
    for (const auto& p : d.mechanics) {
        EmployeeManager::MechanicPeople r;
        r.name = p.name;
        r.empSalary = p.salary;
        // The cast drops no fraction, because ReadPerson took the mechanics' attributes as whole
        // numbers.
        r.atta = static_cast<int>(p.skill);
        r.attb = static_cast<int>(p.likability);
        r.attc = static_cast<int>(p.energy);
        r.empPic = p.picture;
        em->mechanicPersons.push_back(r);
    }
    em->curShowroomLevel = d.startShowroomLevel;
    em->curPerformanceLevel = d.startPerformanceLevel;
    em->levelUpSeconds = d.levelUpSeconds;
    // The presets are cleared and then rebuilt from the roster, so old entries are replaced and
    // not added to, and preset i stays in line with slot i.
    if (save) {
        // A new game's staff records come from this roster.
        save->presetSales.clear();
        for (const auto& r : em->salesPersons)
            save->presetSales.push_back({1.0f, r.atta, r.attb, r.attc, r.empSalary});
        save->presetMechanics.clear();
        for (const auto& r : em->mechanicPersons)
            save->presetMechanics.push_back({1, static_cast<float>(r.atta), static_cast<float>(r.attb),
                                             static_cast<float>(r.attc), r.empSalary});
    }

    // Points of the lot.
    GameObject* spawnMarker = FindMarker(s, d.spawnPoint, kFile, "customers.spawnPoint");
    GameObject* entryMarker = FindMarker(s, d.entryPoint, kFile, "customers.entryPoint");
    GameObject* exitMarker = FindMarker(s, d.exitPoint, kFile, "customers.exitPoint");
    if (fest) {
        fest->leaveTransformDummy = exitMarker;  // where customers leave the lot
        // Roam points are created just when the list is empty, so destinations that were set up
        // earlier are kept and not mixed with the ones from the data.
        if (fest->destinations.empty())
            for (size_t i = 0; i < d.roamPoints.size(); ++i) {
                GameObject* pt = s.CreateGameObject(fmt::format("Roam Point {}", i));
                pt->transform()->SetPosition(d.roamPoints[i]);
                fest->destinations.push_back(pt->transform());
            }
    }

    // Spawners.
    RegisterPeopleTemplates(s, d);
    GameObject* custSpawner = s.CreateGameObject("Customer Spawner");
    custSpawner->transform()->SetPosition(spawnMarker->transform()->position());
    auto* pop = custSpawner->AddComponent<GeneratePopulation>();
    pop->spawnRadius = d.spawnRadius;
    pop->enemyPrefabs = {d.customerTemplate};
    GameObject* salesSpawner = s.CreateGameObject("Sales Spawner");
    salesSpawner->transform()->SetPosition(d.salesHome);
    auto* crowd = salesSpawner->AddComponent<engine::CrowdSpawner>();
    crowd->templateName = kSalespersonTemplate;
    crowd->tag = "NPC_Sales";
    crowd->countPerPass = 1;
    crowd->radius = d.salesSpawnRadius;
    // MakePerson has already set both flags. Setting them again here, with null checks, means the
    // result does not depend on what the template did.
    crowd->onSpawned = [](GameObject* go) {
        if (auto* w = go->GetComponent<NPCWander>()) w->isSales = true;
        if (auto* e = go->GetComponent<CharacterEmotion>()) e->isSales = true;
    };
    // This one spawner supplies the customers as a whole, whatever the field's name suggests.
    npc->popGenCustomers_Coupe = pop;
    npc->salesGen = crowd;
    npc->mEntryLocation = entryMarker->transform();

    ev->randomEventTitles = d.problemTitles;
    ev->npcMan = npc;
    ev->empScript = em;

    // Screens.
    BuildAlert(s, ev);
    BuildPersonInfo(s, d);
    BuildAssignmentWindow(s, d, ev, em);
    BuildStaffScreen(s, em, fest);
    BuildDaySummary(s, em);
    // The checks come after the builders because those fill in the window, text and button fields.
    // A field assigned below this point would still be unset when they run.
    em->CheckWiring();
    npc->CheckWiring();
    ev->CheckWiring();

    // The bottom bar's Staff tab opens the staff screen.
    if (fest)
        for (size_t i = 0; i < fest->btmTabTexts.size(); ++i) {
            // The tab is found by its caption, which must be exactly "Staff", and the button is
            // expected on the caption's parent. If the caption is changed or the parent has no
            // Button, the loop passes it by and the tab is not connected to the staff screen.
            engine::Text* t = fest->btmTabTexts[i];
            if (!t || t->text != "Staff") continue;
            auto* b = t->transform()->parent()
                          ? t->transform()->parent()->gameObject()->GetComponent<engine::Button>()
                          : nullptr;
            if (!b) continue;
            b->interactable = true;
            // The index is captured by value because it is needed at the tap, when the loop is
            // over. The menu and the window flag are set before the screen opens, and the close
            // listener in BuildStaffScreen resets both.
            b->onClick.AddListener([fest, em, i] {
                fest->OpenBottomMenu(static_cast<int>(i));
                fest->SetWindowOpenClose(true);
                em->OpenStaffScreen();
            });
        }
}

}  // namespace game
