/*
 * Shows one page of a tab strip and recolours its buttons and captions, redrawing all of them from
 * curSelected on opening and on each choice.
 */
#include "game/staff/tab_menu.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"

namespace game {

void TabMenu::OnEnable() {
    if (!overrideSelected) curSelected = 0;
    UpdateTabItem();
}

void TabMenu::UpdateTabSelected(int tab) {
    curSelected = tab;
    UpdateTabItem();
}

void TabMenu::UpdateTabItem() {
    // The three lists are walked separately, so their lengths may differ; an index matching no
    // entry, such as -1, hides every page.
    for (size_t i = 0; i < tabItems.size(); ++i)
        if (tabItems[i]) tabItems[i]->SetActive(static_cast<int>(i) == curSelected);
    for (size_t i = 0; i < btnImages.size(); ++i) {
        if (!btnImages[i]) continue;
        const bool on = static_cast<int>(i) == curSelected;
        btnImages[i]->sprite = on ? selSprite : regSprite;
        btnImages[i]->color = on ? btnOnCol : btnOffCol;
    }
    for (size_t i = 0; i < tabTexts.size(); ++i)
        if (tabTexts[i]) tabTexts[i]->color = static_cast<int>(i) == curSelected ? tabOnCol : tabOffCol;
}

}  // namespace game
