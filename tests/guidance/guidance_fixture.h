/*
 * Builds a scene small enough to check the tutorial and the hints by the clock, and offers the
 * moves that bring it to a given moment. Build wires the components on one manager object that
 * stays inactive until the last line of the builder, so the tutorial finds its cards, buttons and
 * helpers in place when it wakes. Tests then call ThroughIntro or GoToStep and let simulated time
 * run. The raw pointers refer to objects of the latest scene, so they are valid only after Build
 * and are set anew by the next one. The recorded saves belong to the fixture and outlive a
 * rebuild.
 */
#pragma once
// A small scene for the tutorial and the hints: a bar of four controls the tutorial locks, ten
// steps with an instruction each (step 1 with a second instruction, steps 2 and 3 with next
// controls), the intro, a customer spawner, the hint banner and list, and a stand-in for the save
// manager that records what the tutorial asks of it. The tutorial starts with the scene, as the
// load switches it on.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/kits/crowd_spawner.h"
#include "engine/ui/ui.h"
#include "game/core/play_state.h"
#include "game/core/player_manager.h"
#include "game/customers/npc_manager.h"
#include "game/guidance/hint_manager.h"
#include "game/guidance/tutorial_manager.h"
#include "game/ui/ui_builder.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace guidancetest {

// What the tutorial asked of the save manager.
struct RecordingSaves : game::TutorialSaves {
    // Starts at -1 so that a saved look 0, the first one, can be told from no choice at all.
    int masNum = -1;
    std::string masName;
    int mascotsShown = 0;
    bool done = false;
    void SetMascotChoice(int num, const std::string& name) override {
        masNum = num;
        masName = name;
    }
    void SetMascot() override { ++mascotsShown; }
    void SetTutorialDone() override { done = true; }
};

class GuidanceFixture : public testsupport::SceneFixture {
  protected:
    static constexpr int kSteps = 10;

    GuidanceFixture() : SceneFixture("guidance") {}

    // Builds the scene; `withTutorial` false leaves the tutorial off (a game that does not run it).
    void Build(bool withTutorial = true, int steps = kSteps) {
        // A test may build more than once. Without this the new buttons would land at index 4 and
        // up, while steps 0 to 3 and the tests went on using pointers into the previous scene.
        bar.clear();
        StartBuiltScene("Guidance", 1, [this, withTutorial, steps](engine::Scene& s) {
            s.AddSystem<engine::UISystem>(&s);
            engine::GameObject* canvas = game::ui::MakeCanvas(s, "Canvas", 0);
            engine::Transform* c = canvas->transform();
            manager = s.CreateGameObject("Manager");
            // Kept off while components are added and their fields filled in; the last line of the
            // builder switches it on.
            manager->SetActive(false);
            player = manager->AddComponent<game::PlayerManager>();
            // Left edges fall at 20, 170, 320 and 470; with a width of 140 that leaves a gap of
            // 10, so a tap meets a single button.
            for (int i = 0; i < 4; ++i)
                bar.push_back(game::ui::MakeButton(c, "Bar " + std::to_string(i), "", game::ui::kBottomLeft,
                                                   {20.0f + 150.0f * static_cast<float>(i), 10}, {140, 64}));

            // Customers for the tutorial's step 8.
            npc = manager->AddComponent<game::NPCManager>();
            engine::GameObject* spawner = s.CreateGameObject("Spawner");
            npc->popGenCustomers_Coupe = spawner->AddComponent<game::GeneratePopulation>();
            // Must match the template name registered below. Customers() in turn counts by the
            // name of the object which that template creates.
            npc->popGenCustomers_Coupe->enemyPrefabs = {"Customer"};
            npc->salesGen = spawner->AddComponent<engine::CrowdSpawner>();  // no salespeople here
            npc->mEntryLocation = spawner->transform();
            s.RegisterTemplate("Customer", [](engine::Scene& sc) { return sc.CreateGameObject("Customer"); });

            // The hints.
            hints = manager->AddComponent<game::HintManager>();
            engine::Image* banner = game::ui::Panel(c, "Banner", game::ui::kTop, {0, -100}, {600, 60});
            hints->hintObject = banner->gameObject();
            hints->hintText =
                game::ui::Label(banner->transform(), "Text", "", game::ui::kCentre, {0, 0}, {580, 50});
            hints->hintObject->SetActive(false);
            engine::RectTransform* list = game::ui::Node(c, "List", game::ui::kTop, {0, -200}, {500, 35});
            hints->vertGroupRect = list;
            hints->hintContentHolder = list->transform();
            // The name under which the line template is registered just below.
            hints->hintPrefab = "Line";
            s.RegisterTemplate("Line", [](engine::Scene& sc) {
                engine::GameObject* line = sc.CreateGameObject("Line");
                // The template leaves its line switched off. The list test expects it on after
                // UpdateHint, so showing the line is the hint code's part.
                line->SetActive(false);
                line->AddComponent<engine::RectTransform>();
                auto* p = line->AddComponent<game::HintPrefab>();
                p->stringText =
                    game::ui::Label(line->transform(), "Text", "", game::ui::kCentre, {0, 0}, {400, 30});
                return line;
            });

            // The tutorial.
            tut = manager->AddComponent<game::TutorialManager>();
            // Set while the manager is still inactive, so a game without the tutorial never has it
            // enabled on an active object.
            tut->SetEnabled(withTutorial);
            if (withTutorial) game::TutorialFlag::inTutorial = true;  // as the load raises it
            tut->saveMan = &saves;
            tut->npcMan = npc;
            tut->hintMan = hints;
            tut->playerMan = player;
            tut->allButtons = bar;
            engine::GameObject* parent = s.CreateGameObject("Tutorial", c);
            parent->AddComponent<engine::RectTransform>();
            parent->SetActive(false);
            tut->tutorialParent = parent;
            // Cards and stages are filled in parallel: currentStep is the index into both lists,
            // so they must keep the same length and order.
            for (int i = 0; i < steps; ++i) {
                engine::GameObject* card =
                    s.CreateGameObject("Step " + std::to_string(i), parent->transform());
                tut->instructionStepObjects.push_back(card);
                tut->stageInTutorial.emplace_back();
                // Taken after emplace_back, because growing the vector can move its elements and
                // would leave an earlier reference dangling.
                auto& st = tut->stageInTutorial.back();
                // The bar has four buttons, so steps 0 to 3 unlock the button of their own number
                // and later steps unlock none.
                if (i < static_cast<int>(bar.size())) st.btns = {bar[static_cast<size_t>(i)]};
                if (i == 2 || i == 3)
                    st.nextStageBtn = game::ui::MakeButton(card->transform(), "Next", "Next",
                                                           game::ui::kCentre, {0, 0}, {200, 64});
            }
            secondary = s.CreateGameObject("Step 1 Secondary", parent->transform());
            // Indexes stage 1 unchecked, so Build needs at least two steps.
            tut->stageInTutorial[1].secondary = secondary;
            tut->instruction_0 = s.CreateGameObject("Opening", parent->transform());
            tut->endTutorialLast = s.CreateGameObject("Closing", parent->transform());
            tut->IntroBox = s.CreateGameObject("Intro", c);
            tut->IntroBox->AddComponent<engine::RectTransform>()->Stretch();
            tut->inputField = game::ui::MakeInput(tut->IntroBox->transform(), "Name", "", game::ui::kCentre,
                                                  {0, 100}, {300, 64});
            // The two intro buttons call the tutorial through the fixture's pointer, so tapping
            // them takes the same path as a player's press.
            tut->nxtBtn = game::ui::MakeButton(tut->IntroBox->transform(), "Next", "Next", game::ui::kCentre,
                                               {0, 0}, {200, 64}, game::ui::Style::Primary,
                                               [this] { tut->SettutorialIntroTwo(); });
            tut->nxtBtn2 =
                game::ui::MakeButton(tut->IntroBox->transform(), "Go", "Go", game::ui::kCentre, {0, -100},
                                     {200, 64}, game::ui::Style::Primary, [this] { tut->DoneCharacter(); });
            // Three looks, numbered 0 to 2; a test passes 7 to go past the end.
            for (int i = 0; i < 3; ++i)
                tut->boxImgs.push_back(s.CreateGameObject("Look " + std::to_string(i)));
            tut->IntroBox->SetActive(false);
            manager->SetActive(true);
        });
    }

    // Through the intro: a name, a look, go; then the 7 s of the opening instruction.
    void ThroughIntro(const std::string& name = "Bo", int look = 1) {
        // The frame after the name and the one after the look are needed: the tutorial decides in
        // its per-frame work whether the button may be pressed, so a tap without them would meet a
        // locked button.
        tut->inputField->SetText(name);
        Frame();
        TapControl(tut->nxtBtn);
        tut->SetCharacter(look);
        Frame();
        TapControl(tut->nxtBtn2);
        // The extra 0.05 s carries the clock just past the wait, so step 0 is showing on return.
        RunSeconds(game::TutorialManager::kOpeningSeconds + 0.05f);
    }
    // Straight to step `n` (its waits run from now).
    void GoToStep(int n) {
        // Call it once per Build, with the intro still open. n may be at most 9: ProceedToNextStep
        // does not move past the ending, so a higher n would keep this loop running for good. The
        // steps on the way are skipped without serving their waits.
        ThroughIntro();
        while (tut->currentStep < n) tut->ProceedToNextStep();
    }
    int Customers() const {
        int n = 0;
        // Spawned customers are direct children of the spawner. The comparison adds 1 for a match
        // and 0 for anything else.
        for (engine::Transform* t : npc->popGenCustomers_Coupe->transform()->children())
            n += t->gameObject()->name == "Customer";
        return n;
    }
    static bool Usable(engine::Button* b) { return b->interactable; }

    engine::GameObject* manager = nullptr;
    game::PlayerManager* player = nullptr;
    game::NPCManager* npc = nullptr;
    game::HintManager* hints = nullptr;
    game::TutorialManager* tut = nullptr;
    engine::GameObject* secondary = nullptr;
    // The same buttons, in the same order, as the tutorial's allButtons; index i is also the
    // control of step i.
    std::vector<engine::Button*> bar;
    RecordingSaves saves;
};

}  // namespace guidancetest
