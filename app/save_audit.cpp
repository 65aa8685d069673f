#include "app/save_audit.h"

#include "engine/io/file_set.h"
#include "engine/io/storage.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/flow/save_manager.h"
#include "game/lot/tile_property.h"
#include "game/sales/reports_manager.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace app {

void InstallSaveAudit() {
    const char* path = std::getenv("FORECOURT_SAVE_AUDIT");
    if (!path || !*path) return;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "forecourt: cannot open the save audit %s\n", path);
        return;
    }
    auto digest = [](const std::string* t) {
        return t ? fmt::format("{}:{:016x}", t->size(), engine::FileSet::Digest(*t)) : std::string("missing");
    };
    // What the live game holds: cash, sold cars, cars on the lot.
    auto figures = [] {
        const auto* fest = game::FestivalManager::mThisManager;
        const auto* rm = game::ReportsManager::reportMan;
        return fmt::format("cash {} sold {} lot {}", game::PlayerManager::mCurrentCash,
                           rm && rm->carsSoldForever ? rm->carsSoldForever->size() : 0,
                           fest ? fest->vehOnLot.size() : 0);
    };
    // One write with O_APPEND: whole in the file once it returns, even if the process is killed the
    // next moment (the page cache outlives the process).
    auto put = [fd](const std::string& line) {
        [[maybe_unused]] const ssize_t w = ::write(fd, line.data(), line.size());
    };
    const long pid = static_cast<long>(::getpid());
    // The parking tiles the live lot has in use (what the tile file holds of the cars).
    auto usedParking = [] {
        int used = 0;
        if (const auto* save = game::SaveManager::saveMan)
            for (const auto* t : save->tilePropScripts) used += t->isParkingSpot && t->tileUsed ? 1 : 0;
        return used;
    };
    game::SaveManager::onTextsMade = [=, n = uint64_t{0}](const std::vector<std::string>& texts) mutable {
        std::string line = fmt::format("save {} {}", pid, ++n);
        for (const std::string& t : texts) line += " " + (t.empty() ? std::string("-") : digest(&t));
        put(fmt::format("{} {} tiles {}\n", line, figures(), usedParking()));
    };
    // The files as the load is about to read them (a crash's set already finished or undone), then
    // what the lot holds once it stands.
    auto files = std::make_shared<std::string>();
    auto recovery = std::make_shared<std::string>();
    game::SaveManager::onRecovered = [=](engine::FileSet::Outcome outcome) {
        using O = engine::FileSet::Outcome;
        *recovery = outcome == O::Clean      ? "clean"
                    : outcome == O::Finished ? "finished"
                    : outcome == O::Undone   ? "undone"
                                             : "stuck";
        files->clear();
        for (const char* name :
             {game::SaveManager::kGameFile, game::SaveManager::kTileFile, game::SaveManager::kEmployeeFile}) {
            const auto text = engine::Storage::Exists(name) ? engine::Storage::ReadAll(name) : std::nullopt;
            *files += " " + digest(text ? &*text : nullptr);
        }
    };
    game::SaveManager::onLoaded = [=] {
        long long soldSum = 0;
        int vehSales = 0;
        if (const auto* rm = game::ReportsManager::reportMan) {
            if (rm->carsSoldForever)
                for (const auto& c : *rm->carsSoldForever) soldSum += c.salePrice;
            vehSales = rm->vehSalesTotal;
        }
        put(fmt::format("load {}{} {} tiles {} salesum {} vehsales {} recovery {}\n", pid, *files, figures(),
                        usedParking(), soldSum, vehSales, *recovery));
    };
}

}  // namespace app
