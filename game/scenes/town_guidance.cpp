/*
 * Builds the player's guidance on the lot: the hint banner and Tips list, the nameplate on the
 * sign, and the tutorial with its intro, step cards, pointer and negotiation prompts.
 * BuildTownGuidance adds the managers, then fills the TutorialManager with stages. A stage is a
 * card plus conditions and StepPointers, small functions that look at the live game when called
 * and either fill a TutorialTarget or return false. Controls are looked up by path while the steps
 * are built, so the HUD, the windows and the other managers must exist first. The functions keep
 * plain pointers to those objects, which must outlive the tutorial.
 */
#include "game/scenes/town_guidance.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/core/ui_manager.h"
#include "game/customers/day_night_cycle.h"
#include "game/customers/npc_manager.h"
#include "game/flow/save_manager.h"
#include "game/growth/marketing_manager.h"
#include "game/guidance/hint_manager.h"
#include "game/guidance/tutorial_manager.h"
#include "game/guidance/tutorial_pointer.h"
#include "game/lot/grid_tiles.h"
#include "game/lot/tile_property.h"
#include "game/sales/negotiation.h"
#include "game/staff/employee_manager.h"
#include "game/ui/ui_builder.h"
#include "game/ui/world_anchor.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_designer.h"
#include "game/vehicles/vehicle_statistics.h"

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

namespace game {
namespace {
using engine::GameObject;
using engine::Scene;

// Ties the template registered in BuildHints to hintPrefab, which asks for it by this name.
constexpr const char* kHintLine = "HintLine";
// The three looks a player may pick for the mascot (mascot 3 is the fixed edition's own).
const char* const kMascotLooks[] = {"Bear", "Fox", "Robot"};
constexpr glm::vec2 kCardSize{620.0f, 178.0f};
// A card with the button is 178 + 62 = 240 high. The button's top is 70 above the bottom edge (14
// + 56), so 170 down, just clear of the say line that ends at 168.
constexpr float kNextRow = 62.0f;  // a card with a next control is this much taller
// In canvas units; OnLot multiplies it by the canvas scale to get pixels.
constexpr float kLotTargetSize = 110.0f;

// ---- finding the controls the steps are about ----

// The object at a path of names from a scene root ("HUD/Tab Designer"), hidden or not.
GameObject* Path(Scene& s, const std::string& path) {
    // A missing object is logged and comes back as null. The steps are still built: a pointer made
    // from null returns false when asked, so a renamed control costs its highlight and leaves a
    // line in the log.
    GameObject* go = ui::FindByPath(s, path);
    if (!go) engine::Log::Print("The tutorial finds no \"{}\"", path);
    return go;
}

// Null also when the object is there but has no Button; that case is not logged.
engine::Button* ButtonAt(Scene& s, const std::string& path) {
    GameObject* go = Path(s, path);
    return go ? go->GetComponent<engine::Button>() : nullptr;
}

bool Shown(const GameObject* go) {
    return go && go->activeInHierarchy();
}

// A control a finger can tap now: shown, usable and the topmost thing under its centre.
bool Tappable(engine::Selectable* c) {
    // Tests the whole parent chain, so a button in a closed window fails here before the raycast.
    if (!c || !c->gameObject()->activeInHierarchy() || !c->IsInteractable()) return false;
    auto* ui = engine::UISystem::Of(c->scene());
    // Without a UI system `top` stays null, and the control counts as not tappable.
    engine::Graphic* top = ui ? ui->RaycastTop(ui::ScreenCentre(c)) : nullptr;
    // The topmost graphic is often a label or icon inside the button, so walk up from it: reaching
    // the control means the tap would land on it. A graphic from a window lying over the control
    // has other parents, and the walk ends in false.
    for (engine::Transform* t = top ? top->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == c->gameObject()) return true;
    return false;
}

// ---- what a step points at ----

StepPointer AtControl(engine::Selectable* c, std::string say, std::function<bool()> when = {}) {
    // Asked anew each time, so the rectangle follows a control that moves or is resized. `when`
    // comes first and can rule the pointer out by the state of the game; an empty `when` means no
    // condition beyond being tappable.
    return {[c, when](TutorialTarget& t) {
                if (when && !when()) return false;
                if (!Tappable(c)) return false;
                auto* r = c->gameObject()->GetComponent<engine::RectTransform>();
                if (!r) return false;
                t.rect = r->ScreenRect();
                t.control = c;
                return true;
            },
            std::move(say)};
}

StepPointer AtButton(engine::Button* b, std::string say, std::function<bool()> when = {}) {
    return AtControl(b, std::move(say), std::move(when));
}

// Something to look at, not to tap (the cash, the clock).
StepPointer LookAt(GameObject* go, std::string say, std::function<bool()> when = {}) {
    // Being shown is enough here: the object may be covered or have no control at all, since
    // nothing is to be tapped.
    return {[go, when](TutorialTarget& t) {
                if (when && !when()) return false;
                if (!Shown(go)) return false;
                auto* r = go->GetComponent<engine::RectTransform>();
                if (!r) return false;
                t.rect = r->ScreenRect();
                t.tap = false;
                return true;
            },
            std::move(say)};
}

// A point of the lot, where the camera shows it (`where` gives it, or false when there is none).
StepPointer OnLot(engine::Canvas* canvas, std::function<bool(glm::vec3&)> where, std::string say, bool tap) {
    // Projects the point anew on each call, so the target stays on it while the camera or the
    // object moves. It gives no target when `where` has none, or when the point is behind the
    // camera or off the screen.
    return {[canvas, where, tap](TutorialTarget& t) {
                glm::vec3 p;
                engine::Camera* cam = engine::Camera::main();
                if (!where || !where(p) || !cam || !canvas) return false;
                const glm::vec3 sp = cam->WorldToScreenPoint(p);
                // The depth z is 0 or less for a point behind the camera, whose x and y could
                // still look like a place on the screen.
                if (sp.z <= 0.0f || sp.x < 0.0f || sp.y < 0.0f ||
                    sp.x > static_cast<float>(engine::Screen::width) ||
                    sp.y > static_cast<float>(engine::Screen::height))
                    return false;
                // A square centred on the point: at a scale of 2 the side is 220 pixels, and the
                // corner lies 110 pixels to the left and 110 down.
                const float side = kLotTargetSize * canvas->scaleFactor();
                t.rect = {sp.x - side * 0.5f, sp.y - side * 0.5f, side, side};
                t.onLot = true;
                t.lotPoint = p;
                t.tap = tap;
                return true;
            },
            std::move(say)};
}

// ---- the cards ----

struct Card {
    // `next` is null for a card made without a next control; step() passes it on as it is.
    GameObject* root = nullptr;
    engine::Button* next = nullptr;
};

// A step's card: the mascot's face, what the step is about, and the line for what to do now; with
// a next control when `next` names it.
Card MakeCard(engine::Transform* parent, const std::string& name, const std::string& text, const char* next,
              TutorialManager* tut) {
    const glm::vec2 size = kCardSize + glm::vec2(0.0f, next ? kNextRow : 0.0f);
    engine::Image* panel = ui::Panel(parent, name, ui::kBottomLeft, {0, 0}, size, ui::colour::kBar, 20.0f);
    // Taps must go through the card to the lot or control beneath. Tappable needs this too: a
    // panel that took raycasts would be the topmost graphic and hide the control from it.
    panel->raycastTarget = false;
    engine::Transform* p = panel->transform();
    engine::Image* face = ui::Icon(p, "Mascot", "Mascot_0", ui::kTopLeft, {16, -16}, {96, 96});
    face->raycastTarget = false;
    // The name and look are chosen after the cards are built, so every card lists its face and its
    // text with the tutorial manager. Mascot_0 and the literal {mascot} in a text stand there
    // until then.
    tut->mascotFaces.push_back(face);
    engine::Text* main = ui::Label(p, "Text", text, ui::kTopLeft, {128, -12}, {size.x - 144, 96}, 22.0f,
                                   ui::colour::kOnDark, engine::TextAnchor::UpperLeft);
    tut->mascotTexts.push_back(main);
    // The heights repeat the layout: `height` is the panel's, with the next row when there is one,
    // and sayHeight is that of the Say label below. Change them together.
    auto* card = panel->gameObject()->AddComponent<TutorialCard>();
    card->height = size.y;
    card->sayHeight = 56.0f;
    card->say = ui::Label(p, "Say", "", ui::kTopLeft, {128, -112}, {size.x - 144, 56}, 22.0f,
                          ui::colour::kAccent, engine::TextAnchor::UpperLeft, true);
    Card c;
    c.root = panel->gameObject();
    if (next)
        c.next = ui::MakeButton(p, "Next", next, ui::kBottomRight, {-16, 14}, {200, 56}, ui::Style::Primary);
    // Cards start hidden, so all of them can be built at once under the same parent.
    c.root->SetActive(false);
    return c;
}

// ---- hints ----

HintManager* BuildHints(Scene& s, GameObject* manager, UIManager* shell) {
    // Makes two things for the one HintManager: the banner on its own canvas, and the Tips window
    // that keeps the list. The window is entered in the UIManager as miscPopup and among its
    // windows.
    auto* hints = manager->AddComponent<HintManager>();
    // The highest order used in this file (the windows' is 10, the tutorial's 15 and 21), so a
    // hint shows over them.
    GameObject* canvas = ui::MakeCanvas(s, "HintCanvas", 31);
    engine::Image* banner = ui::Panel(canvas->transform(), "hintObject", ui::kTop, {0, -176}, {720, 64},
                                      ui::colour::kSecondary, 16.0f);
    banner->raycastTarget = false;
    hints->hintText = ui::Label(banner->transform(), "hintText", "", ui::kCentre, {0, 0}, {700, 60}, 24.0f,
                                ui::colour::kOnDark, engine::TextAnchor::MiddleCenter, true);
    hints->hintObject = banner->gameObject();
    hints->hintObject->SetActive(false);

    // The list: the pause menu's Tips, back to the pause menu when closed.
    GameObject* windows = s.FindAny("WindowCanvas");
    // The canvas for windows is shared: it is made here only when no builder has made it yet.
    if (!windows) windows = ui::MakeCanvas(s, "WindowCanvas", 10);
    ui::Window w = ui::MakeWindow(windows->transform(), "miscPopup", "Tips", {640, 520});
    ui::Label(w.body->transform(), "Empty", "Tips you have been given are kept here.", ui::kTop, {0, 0},
              {580, 40}, 20.0f, ui::colour::kInkSoft);
    engine::RectTransform* list =
        ui::Node(w.body->transform(), "vertGroupRect", ui::kTop, {0, -48}, {580, HintManager::kLineHeight});
    hints->vertGroupRect = list;
    hints->hintContentHolder = list->transform();
    hints->hintPrefab = kHintLine;
    s.RegisterTemplate(kHintLine, [](Scene& sc) {
        GameObject* line = sc.CreateGameObject("HintLine");
        line->SetActive(false);
        line->AddComponent<engine::RectTransform>();
        auto* hp = line->AddComponent<HintPrefab>();
        hp->stringText = ui::Label(line->transform(), "stringText", "", ui::kCentre, {0, 0}, {580, 34}, 22.0f,
                                   ui::colour::kInk, engine::TextAnchor::MiddleLeft);
        // Replaces the size given above, so the text fills whatever rectangle its line is given.
        hp->stringText->rectTransform()->Stretch();
        return line;
    });
    shell->miscPopup = w.root;
    shell->windows.push_back(w.root);
    // The settings window is optional, and a null must not get into the list.
    if (shell->SettingsObject) shell->windows.push_back(shell->SettingsObject);
    DayNightCycle* cycle = manager->GetComponent<DayNightCycle>();
    // The pause menu comes back only if the game is still paused when the window closes. The
    // cycle's fields are read at that moment, so the pause menu may be set after this runs.
    w.close->onClick.AddListener([shell, cycle] {
        shell->CloseMisc();
        if (cycle && cycle->pauseMenu && cycle->paused) cycle->pauseMenu->SetActive(true);
    });
    return hints;
}

// The mascot's name over the lot's sign.
GameObject* BuildNameplate(Scene& s, const TownData& d, SaveManager* save) {
    // Null when the sign is not found or there is no SaveManager to hold the label; the caller
    // then lists no nameplate.
    GameObject* sign = s.FindAny(d.signName);
    if (!sign || !save) return nullptr;
    GameObject* canvas = ui::MakeCanvas(s, "NameplateCanvas", -2);  // under the HUD, like the bubbles
    engine::Image* plate = ui::Panel(canvas->transform(), "Nameplate", ui::kBottomLeft, {0, 0}, {240, 44},
                                     ui::colour::kBar, 12.0f);
    plate->raycastTarget = false;
    // The pivot is the middle of the bottom edge, so the plate grows upwards and to both sides
    // from the point it is anchored to.
    plate->rectTransform()->pivot = {0.5f, 0.0f};  // centred over the sign, above its board
    auto* anchor = plate->gameObject()->AddComponent<ui::WorldAnchor>();
    if (auto* fest = s.FindObjectOfType<FestivalManager>(true)) anchor->camera = fest->mCamera;  // the lot's
    anchor->follow = sign->transform();
    anchor->offset = {0.0f, 5.4f, 0.0f};
    // The label starts empty; the SaveManager keeps it in txp.
    save->txp.push_back(ui::Label(plate->transform(), "Name", "", ui::kCentre, {0, 0}, {228, 40}, 24.0f,
                                  ui::colour::kOnDark, engine::TextAnchor::MiddleCenter, true));
    return plate->gameObject();
}

// ---- the tutorial ----

struct Lot {
    // Each of these may be null when the scene lacks that manager, so the steps test a pointer
    // before using it.
    FestivalManager* fest = nullptr;
    VehicleDesigner* designer = nullptr;
    FoodManager* food = nullptr;
    GridTiles* grid = nullptr;
    EmployeeManager* staff = nullptr;
    MarketingManager* marketing = nullptr;
    NPCManager* npc = nullptr;
};

// Two pages on one card. Next on the name page calls SettutorialIntroTwo, and the button on the
// look page calls DoneCharacter. The page change is not wired here: the manager gets both pages
// and does it.
void BuildIntro(Scene& s, engine::Transform* parent, TutorialManager* tut) {
    engine::RectTransform* box = ui::Fill(parent, "IntroBox");
    auto* dim = box->gameObject()->AddComponent<engine::Image>();
    dim->color = ui::colour::kBackdrop;  // the lot waits behind the intro
    tut->IntroBox = box->gameObject();
    engine::Image* card =
        ui::Panel(box->transform(), "Card", ui::kCentre, {0, 0}, {760, 470}, ui::colour::kCard, 22.0f);
    engine::Transform* c = card->transform();

    // Page one: the name.
    engine::RectTransform* one = ui::Fill(c, "NamePage");
    tut->introPageOne = one->gameObject();
    ui::Icon(one->transform(), "Mascot", "Mascot_0", ui::kTop, {0, -24}, {110, 110});
    ui::Label(one->transform(), "Title", "Welcome to your dealership!", ui::kTop, {0, -140}, {700, 50}, 34.0f,
              ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
    ui::Label(one->transform(), "Text",
              "Every great car lot has a mascot to greet its customers. What will you call yours?", ui::kTop,
              {0, -196}, {680, 64}, 22.0f, ui::colour::kInkSoft);
    tut->inputField = ui::MakeInput(one->transform(), "inputField", "Your mascot's name", ui::kTop, {0, -280},
                                    {420, 64}, TutorialManager::kNameLimit);
    tut->nxtBtn = ui::MakeButton(one->transform(), "nxtBtn", "Next", ui::kBottom, {0, 24}, {260, 68},
                                 ui::Style::Primary, [tut] { tut->SettutorialIntroTwo(); });
    // Unusable to begin with, as the name field is still empty.
    tut->nxtBtn->interactable = false;

    // Page two: the look.
    engine::RectTransform* two = ui::Fill(c, "LookPage");
    tut->introPageTwo = two->gameObject();
    engine::Text* title =
        ui::Label(two->transform(), "Title", "Pick a look for {mascot}", ui::kTop, {0, -28}, {700, 50}, 34.0f,
                  ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
    // This title has {mascot} in it, so it must be listed with the cards' texts or it would keep
    // the placeholder.
    tut->mascotTexts.push_back(title);
    for (int i = 0; i < 3; ++i) {
        // Centres at -220, 0 and 220; with buttons 190 wide that leaves gaps of 30.
        const float x = -220.0f + 220.0f * static_cast<float>(i);
        engine::Button* b =
            ui::MakeButton(two->transform(), fmt::format("Look {}", i), "", ui::kTop, {x, -100}, {190, 230},
                           ui::Style::Neutral, [tut, i] { tut->SetCharacter(i); });
        ui::Icon(b->transform(), "Face", fmt::format("Mascot_{}", i), ui::kTop, {0, -16}, {140, 140})
            ->raycastTarget = false;
        ui::Label(b->transform(), "Name", kMascotLooks[i], ui::kBottom, {0, 16}, {170, 40}, 24.0f,
                  ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
        engine::Image* hl =
            ui::Icon(b->transform(), "Chosen", "Frame", ui::kCentre, {0, 0}, {190, 230}, ui::colour::kAccent);
        hl->raycastTarget = false;
        hl->gameObject()->SetActive(false);
        // Entry i must be the frame of look i, the same number the button gives to SetCharacter,
        // so the frames are added in the order of the loop.
        tut->boxImgs.push_back(hl->gameObject());
    }
    tut->nxtBtn2 = ui::MakeButton(two->transform(), "nxtBtn2", "Let's go!", ui::kBottom, {0, 24}, {260, 68},
                                  ui::Style::Primary, [tut] { tut->DoneCharacter(); });
    tut->nxtBtn2->interactable = false;
    // The name comes first, so the look page waits hidden inside the box.
    two->gameObject()->SetActive(false);
    box->gameObject()->SetActive(false);
    (void)s;
}

// Adds the stages in playing order; a stage's index is its place in stageInTutorial. Within a
// stage the pointers are listed from the last action back to the first: "close the window" stands
// before "tap Hire", and "tap the tab" comes at the end. Keep that order when adding one, because
// the conditions of several can hold together.
void BuildSteps(Scene& s, engine::Transform* parent, engine::Canvas* canvas, TutorialManager* tut,
                const Lot& lot) {
    VehicleDesigner* vd = lot.designer;
    FoodManager* food = lot.food;
    EmployeeManager* em = lot.staff;
    MarketingManager* mm = lot.marketing;
    FestivalManager* fest = lot.fest;
    GridTiles* grid = lot.grid;
    NPCManager* npc = lot.npc;
    // The windows are needed for the "closed again" tests below. Shown(nullptr) is false, so a
    // missing window counts as closed and does not hold a step up.
    GameObject* designerWindow = vd ? vd->window : nullptr;
    GameObject* staffWindow = em ? em->staffWindow : nullptr;
    GameObject* marketingWindow = mm ? mm->window : nullptr;

    // Adds a card and its stage together, so instructionStepObjects and stageInTutorial keep the
    // same indices. The returned reference points into the list: finish with it before calling
    // step() again, since adding a stage may move the others.
    auto step = [&](const std::string& text, const char* next = nullptr) -> CurrentStageInformation& {
        // Taken before the stage is added, so the first card is "Step 0" and matches its index.
        const size_t i = tut->stageInTutorial.size();
        Card c = MakeCard(parent, fmt::format("Step {}", i), text, next, tut);
        tut->instructionStepObjects.push_back(c.root);
        tut->stageInTutorial.emplace_back();
        tut->stageInTutorial.back().nextStageBtn = c.next;
        return tut->stageInTutorial.back();
    };
    const auto tab = [&](const char* name) { return ButtonAt(s, std::string("HUD/Tab ") + name); };
    // Reads the cash when called, not when the steps are built, so the conditions follow what the
    // player spends.
    const auto cash = [] { return PlayerManager::mCurrentCash; };
    // An index into firmButtons. The line shown at that button names the firm and its kind of car,
    // so the two must be changed together.
    const int firstType = 0;  // the first firm designs coupes, the tutorial customer's car

    // 0. Design a model.
    {
        CurrentStageInformation& st = step("You have no cars to sell yet, so let's have one designed!");
        // A second card for the same stage. It goes into `secondary` and not into
        // instructionStepObjects, so the later steps keep their numbers.
        Card second = MakeCard(parent, "Step 0 Secondary",
                               "An engineering firm will design your first model. The fee is paid when "
                               "it is ready.",
                               nullptr, tut);
        st.secondary = second.root;
        st.btns = {tab("Designer")};
        auto owned = [vd] { return vd && vd->ownedModels && vd->ownedModels->size() > 0; };
        // Owning a model is not enough: the designer must also be closed, so the next card does
        // not come up while that window still covers the tabs.
        st.doneWhen = [owned, designerWindow] { return owned() && !Shown(designerWindow); };
        if (vd) {
            st.pointers.push_back(AtButton(vd->closeBtn, "Here is your new model! Close the designer.",
                                           [owned, vd] { return owned() && !vd->doingProgress; }));
            // Only when no points are left; until then the + buttons below are the ones pointed
            // at.
            st.pointers.push_back(AtButton(vd->nextDesignBtn, "Every point is spent. Tap Develop!",
                                           [vd] { return vd->inPointsMode && vd->curPts <= 0; }));
            // The + of the first quality with room left.
            for (size_t k = 0; k < vd->carAttributes.size(); ++k) {
                engine::Button* add =
                    ButtonAt(s, fmt::format("BusinessCanvas/Designer Window/Attribute {}/Add", k));
                st.pointers.push_back(
                    AtButton(add, "Tap + to spend your design points on the qualities you like.", [vd, k] {
                        // One + at a time: this one counts when the qualities before it are full
                        // and it still has room. For k = 2, qualities 0 and 1 must be at
                        // kMaxPerAttribute and quality 2 below it; the pointers for 0 and 1 then
                        // fail on their own last test.
                        if (!vd->inPointsMode || vd->curPts <= 0) return false;
                        for (size_t j = 0; j < k; ++j)
                            if (vd->carAttributes[j] < VehicleDesigner::kMaxPerAttribute) return false;
                        return vd->carAttributes[k] < VehicleDesigner::kMaxPerAttribute;
                    }));
            }
            if (vd->progressBarSlider)
                st.pointers.push_back(LookAt(vd->progressBarSlider->gameObject(),
                                             "Your engineers are at work. It only takes a few seconds...",
                                             [vd] { return vd->doingProgress; }));
            if (!vd->firmButtons.empty())
                st.pointers.push_back(
                    AtButton(vd->firmButtons[static_cast<size_t>(firstType)],
                             "Brightline Coachworks designs coupes, a fine first car. Tap it."));
        }
        // Has no condition of its own, but Tappable still fails while a window covers the tab.
        st.pointers.push_back(AtButton(tab("Designer"), "Tap Designer."));
    }

    // 1. Buy it.
    {
        CurrentStageInformation& st = step("Nice car! Now let's buy one for your lot.");
        st.btns = {tab("Buy")};
        // Ends when canBuyCars goes false or when a vehicle stands on the lot, whichever is first.
        // Parking it is the next step's matter.
        st.doneWhen = [food, fest] {
            return (food && !food->canBuyCars) || (fest && !fest->vehOnLot.empty());
        };
        // The cost must be above 0, so a total not yet worked out does not count as too dear. With
        // a total of 5000, cash of 4999 is stuck and 5000 is not.
        st.stuckWhen = [food, cash] {
            return food && food->canBuyCars && food->totalCost > 0 && cash() < food->totalCost;
        };
        if (st.nextStageBtn)
            st.pointers.push_back(
                AtButton(st.nextStageBtn, "Not enough cash for it yet. Tap Next to carry on."));
        if (food && food->purCloseBtn)
            st.pointers.push_back(
                AtButton(food->purCloseBtn, "This is the model you designed. Tap Purchase to order one."));
        st.pointers.push_back(AtButton(tab("Buy"), "Tap Buy to see the models you own."));
    }

    // 2. Park it.
    {
        CurrentStageInformation& st = step("The delivery truck is bringing your car over.");
        // The tile choice must be over too, so a car already listed in vehOnLot does not end the
        // step while the player is still picking a space.
        st.doneWhen = [fest] { return fest && !fest->vehOnLot.empty() && !GridTiles::selectingParkingTiles; };
        // Needs no condition: the button can be tapped only while its prompt is shown.
        st.pointers.push_back(AtButton(ButtonAt(s, "PlacementCanvas/tileSelectedPrompt/Confirm"),
                                       "Tap Confirm to park it here."));
        st.pointers.push_back(OnLot(
            canvas,
            [grid](glm::vec3& p) {
                // Only while a space is being chosen and none is picked yet; after that the
                // Confirm pointer above takes over.
                if (!grid || !GridTiles::selectingParkingTiles || grid->parkingTileSelected) return false;
                engine::Camera* cam = engine::Camera::main();
                auto* ui = engine::UISystem::Of(grid->scene());
                // The first free space the finger can reach: one no banner covers.
                for (const TileProperty* t : grid->tilePropScripts) {
                    if (!grid->IsOpenFreeParkingTile(t)) continue;
                    // Without a camera the point gets z = -1, which the next test throws out like
                    // a point behind the camera.
                    const glm::vec3 sp =
                        cam ? cam->WorldToScreenPoint(t->transform()->position()) : glm::vec3(-1.0f);
                    // A space under a panel would send the tap to the panel, so the search goes on
                    // to the next one.
                    if (sp.z <= 0.0f || (ui && ui->IsPointerOverUI({sp.x, sp.y}))) continue;
                    p = t->transform()->position();
                    return true;
                }
                return false;
            },
            "Tap a free parking space for your car.", true));
        st.pointers.push_back(OnLot(
            canvas,
            [food](glm::vec3& p) {
                // Looked up on each call, so the pointer gives no target before the delivery
                // exists and after it is gone.
                GameObject* car = food ? food->vehicleDeliv.Get() : nullptr;
                if (!car || GridTiles::selectingParkingTiles) return false;
                // Raised by 1.5 so the mark sits on the car and not on the ground under its
                // origin.
                p = car->transform()->position() + glm::vec3(0.0f, 1.5f, 0.0f);
                return true;
            },
            "Here it comes...", false));
    }

    // 3. Hire a salesperson.
    {
        CurrentStageInformation& st = step("Cars don't sell themselves: let's hire your first salesperson.");
        st.btns = {tab("Staff")};
        auto hired = [em] { return em && em->HiredCount(EmployeeManager::kSales) > 0; };
        // Waits for the staff window to close as well, as in the design step.
        st.doneWhen = [hired, staffWindow] { return hired() && !Shown(staffWindow); };
        // Compares with the price of the next hire, asked for each time because it can change;
        // cash equal to the price is enough.
        st.stuckWhen = [em, hired, cash] {
            return em && !hired() && cash() < em->NextHirePrice(EmployeeManager::kSales);
        };
        if (st.nextStageBtn)
            st.pointers.push_back(
                AtButton(st.nextStageBtn, "Not enough cash to hire yet. Tap Next to carry on."));
        // The lookup is made only when there is a staff window, which also avoids a log line about
        // a path that cannot exist.
        if (staffWindow)
            st.pointers.push_back(AtButton(ButtonAt(s, "StaffCanvas/StaffWindow/Close"),
                                           "Welcome aboard! Close the staff screen.", hired));
        if (em && em->hireButton)
            st.pointers.push_back(AtButton(em->hireButton->GetComponent<engine::Button>(),
                                           "Tap Hire to take this salesperson on."));
        if (em && em->salesOpenRow)
            st.pointers.push_back(AtButton(em->salesOpenRow->GetComponent<engine::Button>(),
                                           "Tap the open position to meet who is looking for work."));
        st.pointers.push_back(AtButton(tab("Staff"), "Tap Staff."));
    }

    // 4. Marketing for the kind of car on the lot.
    {
        CurrentStageInformation& st =
            step("Customers only come when they hear about you. Time for some marketing!");
        st.btns = {tab("Marketing")};
        // The customer type is asked for on each call and not stored, because it can be settled
        // after the steps are built.
        auto bought = [mm] { return mm && mm->PeopleMin(NPCManager::TutorialCustomerType()) > 0; };
        st.doneWhen = [bought, marketingWindow] { return bought() && !Shown(marketingWindow); };
        st.stuckWhen = [mm, bought, cash] {
            const MarketingManager::Line* line =
                mm ? mm->LineOf(NPCManager::TutorialCustomerType()) : nullptr;
            // A missing line counts as not stuck, and the test on it also guards the read of its
            // cost.
            return line && !bought() && cash() < line->cost;
        };
        if (st.nextStageBtn)
            st.pointers.push_back(
                AtButton(st.nextStageBtn, "Not enough cash for it yet. Tap Next to carry on."));
        if (marketingWindow)
            st.pointers.push_back(AtButton(ButtonAt(s, "BusinessCanvas/Marketing Window/Close"),
                                           "Customers will start coming. Close the marketing screen.",
                                           bought));
        // One pointer for each of the three rows, of which only the tutorial customer's answers:
        // with type 1, the conditions of rows 0 and 2 return false.
        for (int type = 0; type < 3; ++type)
            st.pointers.push_back(
                AtButton(ButtonAt(s, fmt::format("BusinessCanvas/Marketing Window/Row {}/Upgrade", type)),
                         "Buy the first level for the kind of car you sell.",
                         [type] { return NPCManager::TutorialCustomerType() == type; }));
        st.pointers.push_back(AtButton(tab("Marketing"), "Tap Marketing."));
    }

    // 5. to 7. A look around before the first customer.
    {
        // This step and the next two set no doneWhen; each has a next control to move on with.
        // Their pointers only mark what the card speaks of, so the say line is empty.
        CurrentStageInformation& st = step(
            "The clock runs all day: customers come from 8 in the morning, and at 8 in the evening the "
            "day ends with a summary. 2x and 4x make time fly.",
            "Next");
        st.pointers.push_back(LookAt(Path(s, "HUD/ClockPanel"), ""));
    }
    {
        CurrentStageInformation& st = step(
            "This is your cash. Each sale brings in the car's asking price; cars, staff and marketing "
            "cost money.",
            "Next");
        st.pointers.push_back(LookAt(Path(s, "HUD/MoneyPanel"), ""));
    }
    auto parkedCar = [fest](glm::vec3& p) {
        // Uses the first vehicle in vehOnLot; an empty list or a null entry gives no target.
        if (!fest || fest->vehOnLot.empty() || !fest->vehOnLot.front()) return false;
        p = fest->vehOnLot.front()->transform()->position() + glm::vec3(0.0f, 1.5f, 0.0f);
        return true;
    };
    {
        CurrentStageInformation& st = step(
            "A customer walks to a car of the kind they want, and your salesperson meets them there. "
            "Ready for your first customer?",
            "I'm ready!");
        st.pointers.push_back(OnLot(canvas, parkedCar, "", false));
    }

    // 8. and 9. The first customer, and the ending.
    auto customer = [npc](glm::vec3& p) {
        // The last entry is the one that was added most recently. The mark waits while that
        // customer is not active in the scene.
        if (!npc || npc->curCustomers.empty() || !npc->curCustomers.back()) return false;
        GameObject* c = npc->curCustomers.back();
        if (!c->activeInHierarchy()) return false;
        p = c->transform()->position() + glm::vec3(0.0f, 2.0f, 0.0f);
        return true;
    };
    {
        CurrentStageInformation& st = step("Here comes your first customer!");
        st.pointers.push_back(OnLot(canvas, customer, "", false));
    }
    {
        CurrentStageInformation& st =
            step("Your salesperson will walk over and close the deal. Watch the coin pop up over the car!");
        // This stage has neither a next control nor a doneWhen and is marked to hide by time.
        st.hideAfterSeconds = true;
        st.pointers.push_back(OnLot(canvas, customer, "", false));
    }

    // The opening and closing cards are not stages: they have fields of their own and so do not
    // shift the step numbers.
    Card opening = MakeCard(parent, "instruction_0",
                            "Hi, I'm {mascot}! This lot is all yours now. Let's sell your very first car "
                            "together.",
                            nullptr, tut);
    tut->instruction_0 = opening.root;
    Card closing = MakeCard(parent, "endTutorialLast",
                            "You're all set! Keep your lot stocked, hire more staff as you grow, and watch "
                            "your cash climb. Good luck!",
                            nullptr, tut);
    tut->endTutorialLast = closing.root;
}

// The negotiation's own tutorial prompts (shown only if a sale's bonus round comes during the
// tutorial) and the coordinator's congratulation.
void BuildNegotiationPrompts(Scene& s, engine::Transform* parent, GameObject* manager, TutorialManager* tut) {
    // Either manager may be missing; its prompts are then not made.
    auto* fest = manager->GetComponent<FestivalManager>();
    auto* neg = manager->GetComponent<CustomerNegotiation>();
    auto prompt = [&](const char* name, const char* text) {
        // Built like a step's card, so face and text are listed with the tutorial manager, and
        // then moved to the top centre. Passing plain kCardSize to Place is right only because
        // these cards have no next row.
        Card c = MakeCard(parent, name, text, nullptr, tut);
        // At the top of the close-up, under the cash and the clock.
        c.root->GetComponent<engine::RectTransform>()->Place(ui::kTop, {0, -130}, kCardSize);
        return c.root;
    };
    if (fest) {
        fest->tutObjCongrats =
            prompt("tutObjCongrats", "Your first sale! Tap the happy customer to negotiate a bonus.");
        // Found by path, so the negotiation popup must be built before this; otherwise the field
        // is null and the path is logged.
        fest->DoNegotBtn = ButtonAt(s, "NegotiationCanvas/negotiationPopup/Negotiate");
    }
    if (neg) {
        neg->tutSlideDeal = prompt("tutSlideDeal", "Drag your hand to the customer's. Patience pays!");
        neg->endTutorialObj = prompt("endTutorialObj", "That's how a deal is done. Tap anywhere to go on.");
        neg->endTutorial_Ad2 =
            prompt("endTutorial_Ad2", "Keep selling to grow your dealership. Tap to finish.");
    }
}

}  // namespace

// Run it when the manager object has its components and the HUD and windows exist: what is not
// there yet is left null for good. d.bottomBar must not be empty, as its last name tells which tab
// stays unlocked.
void BuildTownGuidance(Scene& s, const TownData& d, GameObject* manager, UIManager* shell) {
    HintManager* hints = BuildHints(s, manager, shell);
    auto* save = manager->GetComponent<SaveManager>();
    GameObject* nameplate = BuildNameplate(s, d, save);

    auto* tut = manager->AddComponent<TutorialManager>();
    tut->SetEnabled(false);  // the load switches it on for a game that needs it
    tut->saveMan = save;
    tut->empMan = manager->GetComponent<EmployeeManager>();
    tut->npcMan = manager->GetComponent<NPCManager>();
    tut->hintMan = hints;
    tut->playerMan = manager->GetComponent<PlayerManager>();
    tut->uiMan = shell;
    tut->festMan = manager->GetComponent<FestivalManager>();
    // The tutorial's chime: an interface sound, heard the same wherever the camera is.
    tut->chime = manager->AddComponent<engine::AudioSource>();
    tut->chime->bus = engine::AudioBus::Effects;
    tut->chime->spatial = false;
    // The link goes both ways: the tutorial has saveMan, and the save manager can reach the
    // tutorial on a load.
    if (save) save->tutorialMan = tut;
    // Null when there was no sign or no SaveManager.
    if (nameplate) tut->shownAfterIntro.push_back(nameplate);

    // Over the windows it points into, under the day summary (which must be answered whatever the
    // tutorial shows) and the negotiation close-up.
    GameObject* canvasGo = ui::MakeCanvas(s, "TutorialCanvas", 15);
    auto* canvas = canvasGo->GetComponent<engine::Canvas>();
    engine::RectTransform* parent = ui::Fill(canvasGo->transform(), "tutorialParent");
    // Cards, intro, frame and arrow are all under this one object, so a single switch shows or
    // hides them.
    tut->tutorialParent = parent->gameObject();

    // Every tab of the bottom bar is locked but the pause menu's.
    if (auto* fest = manager->GetComponent<FestivalManager>())
        for (engine::Button* b : fest->uiTurnOff)
            if (b && b->gameObject()->name != "Tab " + d.bottomBar.back()) tut->allButtons.push_back(b);

    // Looked for on the manager object first. Designer, food and marketing may live on another
    // object, so for these the managers' static pointers are the second choice.
    Lot lot;
    lot.fest = manager->GetComponent<FestivalManager>();
    lot.designer = manager->GetComponent<VehicleDesigner>();
    if (!lot.designer) lot.designer = VehicleDesigner::vehDesigner;
    lot.food = manager->GetComponent<FoodManager>();
    if (!lot.food) lot.food = FoodManager::foodMan;
    lot.grid = manager->GetComponent<GridTiles>();
    lot.staff = manager->GetComponent<EmployeeManager>();
    lot.marketing = manager->GetComponent<MarketingManager>();
    if (!lot.marketing) lot.marketing = MarketingManager::marketMan;
    lot.npc = tut->npcMan;

    BuildSteps(s, parent->transform(), canvas, tut, lot);
    // The negotiation's prompts stand over its close-up.
    GameObject* promptCanvas = ui::MakeCanvas(s, "TutorialPromptCanvas", 21);
    BuildNegotiationPrompts(s, ui::Fill(promptCanvas->transform(), "Prompts")->transform(), manager, tut);
    // After the steps, so the intro's backdrop lies over the cards, which share its parent.
    BuildIntro(s, parent->transform(), tut);

    // The pointer's frame and arrow, over the cards.
    engine::Image* frame = ui::Icon(parent->transform(), "Highlight", "Frame", ui::kBottomLeft, {0, 0},
                                    {10, 10}, ui::colour::kAccent);
    // The frame lies right over the control it marks. If it took raycasts it would catch the
    // player's tap, and Tappable would find the frame on top instead of the control.
    frame->raycastTarget = false;
    engine::Image* arrow = ui::Icon(parent->transform(), "Arrow", "Arrow_Down", ui::kBottomLeft, {0, 0},
                                    {TutorialPointer::kArrowSize, TutorialPointer::kArrowSize});
    arrow->raycastTarget = false;
    frame->gameObject()->SetActive(false);
    arrow->gameObject()->SetActive(false);
    // Put on the canvas object and not under tutorialParent, so switching the parent off does not
    // switch the pointer off with it.
    auto* pointer = canvasGo->AddComponent<TutorialPointer>();
    pointer->tutorial = tut;
    pointer->canvas = canvas;
    pointer->frame = frame;
    pointer->arrow = arrow;
    parent->gameObject()->SetActive(false);  // the tutorial shows it when it starts
}

}  // namespace game
