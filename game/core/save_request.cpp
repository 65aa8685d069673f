/*
 * Passes save, load and value-reset requests to the registered saver, or drops them when there is
 * none; a reset clears both pointer and record.
 */
#include "game/core/save_request.h"

#include "engine/core/scene_manager.h"

namespace game {
namespace {
engine::StaticReset gReset([] {
    SaveRequest::saver = nullptr;
    SaveRequest::saveDat = GameData{};
});
}  // namespace

void SaveRequest::SaveDataToDisk() {
    if (saver) saver->Save();
}

void SaveRequest::ValueReset(SaveFile file, const std::string& what) {
    if (saver) saver->OnValueReset(file, what);
}

void SaveRequest::LoadGameData() {
    if (saver) saver->Load();
}

}  // namespace game
