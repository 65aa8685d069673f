#include "app/save_audit.h"

#include "engine/io/file_set.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/flow/save_manager.h"
#include "game/sales/reports_manager.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace app {

void InstallSaveAudit() {
    const char* path = std::getenv("FORECOURT_SAVE_AUDIT");
    if (!path || !*path) return;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "forecourt: cannot open the save audit %s\n", path);
        return;
    }
    game::SaveManager::onTextsMade = [fd, n = uint64_t{0}](const std::vector<std::string>& texts) mutable {
        std::string line = fmt::format("save {} {}", static_cast<long>(::getpid()), ++n);
        for (const std::string& t : texts) {
            if (t.empty())
                line += " -";
            else
                line += fmt::format(" {}:{:016x}", t.size(), engine::FileSet::Digest(t));
        }
        const auto* fest = game::FestivalManager::mThisManager;
        const auto* rm = game::ReportsManager::reportMan;
        line += fmt::format(" cash {} sold {} lot {}\n", game::PlayerManager::mCurrentCash,
                            rm && rm->carsSoldForever ? rm->carsSoldForever->size() : 0,
                            fest ? fest->vehOnLot.size() : 0);
        // One write with O_APPEND: whole in the file once it returns, even if the process is killed
        // the next moment (the page cache outlives the process).
        [[maybe_unused]] const ssize_t w = ::write(fd, line.data(), line.size());
    };
}

}  // namespace app
