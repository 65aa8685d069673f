#include "game/scenes/town_shell.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "game/core/feedback.h"
#include "game/core/ui_manager.h"
#include "game/ui/ui_builder.h"
#include "game/ui/upright_layout.h"

#include <string>

namespace game {

using engine::GameObject;
using engine::Scene;

void BuildShellOverlays(Scene& s, UIManager* /*shell*/) {
    // The fade: a black cover over the whole window that lifts when the lot opens.
    GameObject* fadeCanvas = ui::MakeCanvas(s, "FadeCanvas", 100);
    engine::RectTransform* cover = ui::Fill(fadeCanvas->transform(), "FadeImage");
    auto* image = cover->gameObject()->AddComponent<engine::Image>();
    image->color = {0.0f, 0.0f, 0.0f, 1.0f};
    image->raycastTarget = false;
    auto* fader = fadeCanvas->AddComponent<FadeOut2>();
    fader->m_Image = image;
    fader->m_Color2 = image->color;

    // Coins over sold cars, on a canvas under the windows.
    GameObject* coinCanvas = ui::MakeCanvas(s, "CoinCanvas", 3);
    PlayCoinSprite::coinParent = coinCanvas->transform();
    s.RegisterTemplate(PlayCoinSprite::kTemplate, [](Scene& sc) {
        GameObject* go = sc.CreateGameObject("Coin");
        go->SetActive(false);
        go->layer = 5;
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->sizeDelta = {56.0f, 56.0f};
        auto* img = go->AddComponent<engine::Image>();
        img->sprite = "Icon_Coin";
        img->raycastTarget = false;
        img->color = {1.0f, 1.0f, 1.0f, 0.0f};
        auto* coin = go->AddComponent<PlayCoinSprite>();
        coin->spriteRender = img;
        return go;
    });
}

void BuildFeedbackOverlays(Scene& s, engine::Text* cash, const engine::RectTransform* keepClear) {
    // Toasts at the top right, clear of the cash and the clock; over the windows, so a hire made in
    // the staff window is answered where the player looks.
    GameObject* canvas = ui::MakeCanvas(s, "ToastCanvas", 35);
    auto* stack = canvas->AddComponent<ToastStack>();
    constexpr float kW = 380.0f, kH = 56.0f, kGap = 8.0f;
    engine::RectTransform* column = ui::Fill(canvas->transform(), "Column");
    stack->column = column;
    if (keepClear) {
        stack->keepClearOf = keepClear->gameObject();
        stack->keepClearHeight = keepClear->sizeDelta.y + kGap;
    }
    for (size_t i = 0; i < ToastStack::kMaxToasts; ++i) {
        engine::Image* card =
            ui::Panel(column->transform(), "Toast " + std::to_string(i), ui::kTopRight,
                      {-16, -16 - static_cast<float>(i) * (kH + kGap)}, {kW, kH}, ui::colour::kBar, 16.0f);
        card->raycastTarget = false;  // a toast never takes a tap meant for what is under it
        stack->cards[i] = card;
        stack->texts[i] = ui::Label(card->transform(), "Text", "", ui::kCentre, {0, 0}, {kW - 24, kH - 6},
                                    20.0f, ui::colour::kOnDark, engine::TextAnchor::MiddleCenter, true);
        card->gameObject()->SetActive(false);
    }
    engine::Image* hint = ui::Panel(column->transform(), "Hint", ui::kTopRight,
                                    {-16, -16 - static_cast<float>(ToastStack::kMaxToasts) * (kH + kGap)},
                                    {kW, 76}, ui::colour::kSecondary, 16.0f);
    hint->raycastTarget = false;
    stack->hintCard = hint;
    stack->hintText = ui::Label(hint->transform(), "Text", "", ui::kCentre, {0, 0}, {kW - 24, 70}, 20.0f,
                                ui::colour::kOnDark, engine::TextAnchor::MiddleCenter, true);
    hint->gameObject()->SetActive(false);
    // Upright, the toasts and the hint take the screen's width under the stacked HUD and the alert.
    if (ui::UprightLayout* up = ui::UprightLayout::instance) {
        for (size_t i = 0; i < ToastStack::kMaxToasts; ++i)
            up->Add(
                stack->cards[i]->rectTransform(),
                ui::Placement::Across(1.0f, 1.0f, -288.0f - static_cast<float>(i) * (kH + kGap), kH, 16.0f));
        up->Add(hint->rectTransform(),
                ui::Placement::Across(1.0f, 1.0f,
                                      -288.0f - static_cast<float>(ToastStack::kMaxToasts) * (kH + kGap),
                                      76.0f, 16.0f));
    }

    GameObject* rise = ui::MakeCanvas(s, "MoneyRiseCanvas", 40);
    auto* money = rise->AddComponent<MoneyRise>();
    money->canvas = rise->transform();
    // A sale's amount rises with its coin, under the windows.
    money->lotCanvas = ui::MakeCanvas(s, "LotMoneyRiseCanvas", 3)->transform();
    money->cashCounter = cash;
    money->Prewarm(6);
}

}  // namespace game
