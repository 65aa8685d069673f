#pragma once
// One strip of tabs with a page per tab: the open tab shows its page and its highlighted look.
#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class TabMenu : public engine::Component {
  public:
    int curSelected = 0;
    bool overrideSelected = false;  // keep the chosen tab when the strip opens again
    std::vector<engine::GameObject*> tabItems;
    std::vector<engine::Image*> btnImages;
    std::vector<engine::Text*> tabTexts;
    std::string selSprite, regSprite;
    glm::vec4 tabOnCol{1.0f};
    glm::vec4 tabOffCol{0.7f, 0.7f, 0.7f, 1.0f};
    glm::vec4 btnOnCol{0.98f, 0.55f, 0.15f, 1.0f};
    glm::vec4 btnOffCol{0.88f, 0.89f, 0.9f, 1.0f};

    void OnEnable() override;
    void UpdateTabSelected(int tab);
    void UpdateTabItem();
};

}  // namespace game
