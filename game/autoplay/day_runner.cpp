#include "game/autoplay/day_runner.h"

#include "engine/core/scene_manager.h"
#include "game/autoplay/autoplayer.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/customers/npc_manager.h"
#include "game/flow/save_manager.h"
#include "game/sales/reports_manager.h"
#include "game/services/car_wash.h"
#include "game/services/mechanic_shop.h"
#include "game/ui/format.h"

#include <fmt/format.h>

#include <algorithm>

namespace game::autoplay {
namespace {

constexpr const char* kSummary = "SummaryCanvas/mLog";
constexpr const char* kSaveNotice = "NoticeCanvas/SaveNotice";
// The autoplayer looks at the lot about once a second of real time.
constexpr double kThinkSeconds = 1.0;

// Cars the services have done since the lot scene was built.
int Repairs() {
    return MechanicShop::mechShop ? MechanicShop::mechShop->carsRepaired : 0;
}
int Washes() {
    FestivalManager* fest = FestivalManager::mThisManager;
    return fest && fest->carWash ? fest->carWash->carsWashed : 0;
}

}  // namespace

std::string DayFigures::Line() const {
    auto money = [](int64_t v) {
        return FormatMoney(static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
    };
    std::string line = fmt::format(
        "day {}: {} cars sold, sales {}, profit {}, service {}, wages {}, cash {}, served {}, sent away {}",
        day, carsSold, money(sales), money(profit), money(serviceRevenue), money(wages), money(cash), served,
        sentAway);
    if (savesFailed > 0)
        line += fmt::format(", {} {} failed", savesFailed, savesFailed == 1 ? "save" : "saves");
    return line;
}

DayRunner::DayRunner(RunSettings settings) : settings_(settings), finger_([this] { Step(); }) {
    if (settings_.autoplay) player_ = std::make_unique<Autoplayer>(settings_.limits);
}

DayRunner::~DayRunner() = default;

void DayRunner::Step() {
    engine::SceneManager::Frame(settings_.frameSeconds);
    ++frames_;
    if (afterFrame) afterFrame();
}

bool DayRunner::Start(std::string& error) {
    finger_.Forget();
    if (!engine::SceneManager::LoadSceneNow("Town")) {
        error = "the lot scene \"Town\" could not be built";
        return false;
    }
    Step();  // the load runs in the first frame
    if (!ReportsManager::reportMan || !NPCManager::npcMan) {
        error = "the lot scene has no reports or customer manager";
        return false;
    }
    MarkDayStart();
    return true;
}

void DayRunner::MarkDayStart() {
    ReportsManager* rm = ReportsManager::reportMan;
    NPCManager* nm = NPCManager::npcMan;
    soldAtStart_ = rm && rm->carsSoldForever ? static_cast<int>(rm->carsSoldForever->size()) : 0;
    salesAtStart_ = profitAtStart_ = 0;
    serviceAtStart_ = rm ? rm->serviceRevenue : 0;
    wagesAtStart_ = rm ? rm->wagesPaid : 0;
    servedAtStart_ = nm ? nm->customersServed : 0;
    sentAwayAtStart_ = nm ? nm->customersSentAway : 0;
    repairsAtStart_ = Repairs();
    washesAtStart_ = Washes();
    framesAtStart_ = frames_;
    savesFailedAtStart_ = SaveManager::Health().failed;
    Autoplayer::sentAwayAtDayStart_ = sentAwayAtStart_;
    Autoplayer::servedAtDayStart_ = servedAtStart_;
}

bool DayRunner::SummaryShown() {
    return finger_.Shown(kSummary);
}

bool DayRunner::AnswerWindows() {
    if (SummaryShown()) return finger_.Tap(std::string(kSummary) + "/Continue");
    // A save that could not be read was set aside: the notice says so until it is acknowledged.
    if (finger_.Shown(kSaveNotice)) return finger_.Tap(std::string(kSaveNotice) + "/NoticeOk");
    return false;
}

bool DayRunner::RunDay(DayFigures& out, std::string& error) {
    const int64_t limit = frames_ + settings_.maxFramesPerDay;
    const int64_t thinkEvery =
        std::max<int64_t>(1, static_cast<int64_t>(kThinkSeconds / settings_.frameSeconds));
    while (!SummaryShown()) {
        if (!engine::SceneManager::ActiveScene()) {
            error = "the lot scene went away during the day";
            return false;
        }
        if (frames_ >= limit) {
            error = fmt::format("day {} did not end within {} frames (the clock stands still?)",
                                daysDone_ + 1, settings_.maxFramesPerDay);
            return false;
        }
        // About once a second: a notice to acknowledge, then the autoplayer's turn.
        if (frames_ >= nextThink_) {
            nextThink_ = frames_ + thinkEvery;
            if (AnswerWindows()) continue;
            if (player_) {
                player_->Think(finger_);  // its taps run frames of their own
                if (SummaryShown()) break;
            }
        }
        Step();
    }

    // The day is over: its figures as the summary and the reports have them.
    ReportsManager* rm = ReportsManager::reportMan;
    NPCManager* nm = NPCManager::npcMan;
    out = DayFigures{};
    out.day = ++daysDone_;
    if (rm && rm->carsSoldForever) {
        const auto& sold = *rm->carsSoldForever;
        for (size_t i = static_cast<size_t>(soldAtStart_); i < sold.size(); ++i) {
            ++out.carsSold;
            out.sales += sold[i].salePrice;
            out.profit += sold[i].profit;
        }
    }
    out.serviceRevenue = (rm ? rm->serviceRevenue : 0) - serviceAtStart_;
    out.wages = (rm ? rm->wagesPaid : 0) - wagesAtStart_;
    out.cash = PlayerManager::mCurrentCash;
    out.served = (nm ? nm->customersServed : 0) - servedAtStart_;
    out.sentAway = (nm ? nm->customersSentAway : 0) - sentAwayAtStart_;
    out.repairs = Repairs() - repairsAtStart_;
    out.washes = Washes() - washesAtStart_;
    // The day's saves are all written (or failed) before they are counted: the count is the same
    // however fast the disk is.
    SaveManager::FlushSaves();
    out.savesFailed = static_cast<int64_t>(SaveManager::Health().failed - savesFailedAtStart_);

    // Close the summary as a player would; the next day starts with the first frame after it.
    if (!AnswerWindows()) {
        error = fmt::format("the day summary of day {} could not be closed", out.day);
        return false;
    }
    out.frames = frames_ - framesAtStart_;
    out.simSeconds = static_cast<double>(out.frames) * settings_.frameSeconds;
    MarkDayStart();
    return true;
}

}  // namespace game::autoplay
