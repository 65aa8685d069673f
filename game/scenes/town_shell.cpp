#include "game/scenes/town_shell.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "game/core/ui_manager.h"
#include "game/ui/ui_builder.h"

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

}  // namespace game
