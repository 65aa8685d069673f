#include "game/growth/marketing_manager.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/core/books.h"
#include "game/core/business_window.h"
#include "game/core/player_manager.h"
#include "game/core/saturating.h"
#include "game/core/save_request.h"
#include "game/ui/format.h"

#include <algorithm>
#include <limits>

namespace game {
using namespace engine;

namespace {
StaticReset gReset([] { MarketingManager::marketMan = nullptr; });
}  // namespace

void MarketingManager::CheckWiring() const {
    FC_ASSERT(window, "MarketingManager.window is wired");
    FC_ASSERT(reportMan, "MarketingManager.reportMan is wired");
    for (const Line* l : {&coupe, &sports, &truck})
        FC_ASSERT(l->btnText && l->button && l->lvlTxt && l->perMinTxt && l->levelMeter,
                  "MarketingManager's lines have btnText, button, lvlTxt, perMinTxt and levelMeter wired");
}

void MarketingManager::Awake() {
    marketMan = this;
}

void MarketingManager::OnDestroy() {
    if (marketMan == this) marketMan = nullptr;
}

MarketingManager::Line* MarketingManager::LineOf(int type) {
    switch (type) {
        case 0:
            return &coupe;
        case 1:
            return &sports;
        case 2:
            return &truck;
        default:
            return nullptr;
    }
}

const MarketingManager::Line* MarketingManager::LineOf(int type) const {
    return const_cast<MarketingManager*>(this)->LineOf(type);
}

int MarketingManager::PeopleMin(int type) const {
    const Line* l = LineOf(type);
    return l ? l->peopleMin : 0;
}

int32_t MarketingManager::MaxLevelFrom(int32_t level, int32_t cost) {
    if (cost <= 0) return level;  // a price that never grows has no last level; count none past here
    while (CanDouble(cost) && level < std::numeric_limits<int32_t>::max()) {
        cost *= 2;
        ++level;
    }
    return level;
}

void MarketingManager::LoadMarketing() {
    Show(coupe);
    Show(sports);
    Show(truck);
}

void MarketingManager::UpgradeCoupe() {
    Upgrade(coupe);
}
void MarketingManager::UpgradeeSports() {
    Upgrade(sports);
}
void MarketingManager::UpgradeTruck() {
    Upgrade(truck);
}

bool MarketingManager::Upgrade(Line& line) {
    if (!CanDouble(line.cost)) return false;  // the last level: its price could not double
    if (PlayerManager::mCurrentCash < line.cost) return false;
    const int32_t paid = line.cost;
    line.level = AddSaturated(line.level, 1);
    line.peopleMin = AddSaturated(line.peopleMin, 1);
    line.cost *= 2;
    Show(line);
    PlayerManager::UpdateMoneyAmount(-paid);
    reportMan->AddToAdvertisementCosts(paid);
    SaveRequest::SaveDataToDisk();
    return true;
}

void MarketingManager::Show(Line& line) {
    const bool more = CanDouble(line.cost);
    line.btnText->text = more ? "Upgrade " + FormatMoney(line.cost) : kMaxedCaption;
    line.button->interactable = more;
    line.lvlTxt->text = FormatN0(line.level);
    line.perMinTxt->text = FormatN0(line.peopleMin) + "/min";
    // The meter's range is the highest level this price can still reach.
    line.levelMeter->maxValue =
        std::max(1.0f, static_cast<float>(MaxLevelFrom(line.level, line.cost)) * kMeterPerLevel);
    line.levelMeter->SetValueWithoutNotify(static_cast<float>(line.level) * kMeterPerLevel);
}

void MarketingManager::RestoreFrom(const GameData& d) {
    const int32_t levels[3] = {d.coupeLvl, d.sportsLvl, d.trucksLvl};
    const int32_t rates[3] = {d.coupePerMin, d.sportsPerMin, d.trucksPerMin};
    const int32_t costs[3] = {d.coupeCost, d.sportsCost, d.trucksCost};
    static constexpr const char* kNames[3] = {"coupe", "sports", "truck"};
    for (int t = 0; t < 3; ++t) {
        Line& l = *LineOf(t);
        // A price that is not above 0 would never grow (a file without it reads 0): keep the
        // lot's starting price and level for that type instead.
        if (costs[t] <= 0) {
            Log::Print("Saved {} marketing price {} is not above 0; using {}", kNames[t], costs[t], l.cost);
            // 0 is what a file without the member reads: an older save, not a broken one.
            if (costs[t] != 0)
                SaveRequest::ValueReset(SaveFile::Game, fmt::format("the {} marketing price", kNames[t]));
            continue;
        }
        // Each level doubles the price from the lot's first one until it could double no more: a
        // saved level past that one is none the game reaches.
        const int32_t top = MaxLevelFrom(l.level, l.cost);
        if (levels[t] > top) {
            Log::Print("Saved {} marketing level {} is above the highest level the game reaches; using {}",
                       kNames[t], levels[t], top);
            SaveRequest::ValueReset(SaveFile::Game, fmt::format("the {} marketing level", kNames[t]));
        }
        l.level = std::clamp<int32_t>(levels[t], 1, top);
        l.peopleMin = std::max<int32_t>(0, rates[t]);
        l.cost = costs[t];
    }
}

void MarketingManager::StoreInto(GameData& d) const {
    d.coupeLvl = coupe.level;
    d.sportsLvl = sports.level;
    d.trucksLvl = truck.level;
    d.coupePerMin = coupe.peopleMin;
    d.sportsPerMin = sports.peopleMin;
    d.trucksPerMin = truck.peopleMin;
    d.coupeCost = coupe.cost;
    d.sportsCost = sports.cost;
    d.trucksCost = truck.cost;
}

void MarketingManager::OpenScreen() {
    OpenBusinessWindow(window, bottomMenuIndex);
    LoadMarketing();
}

void MarketingManager::CloseScreen() {
    CloseBusinessWindow(window);
}

}  // namespace game
