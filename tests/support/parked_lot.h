#pragma once
// A tile file for a busy lot: `cars` cars on the first parking tiles, the three vehicle types in turn
// (the first model of each), facing as their tiles do. Tests and benchmarks start the lot from it.
#include "game/core/save_records.h"
#include "game/scenes/town_data.h"

#include <memory>
#include <vector>

namespace game::testing {

inline TileData ParkedLotTiles(const TownData& town, int cars) {
    TileData tiles;
    std::vector<int> firstOfType;
    int index = 0;
    for (const auto& type : town.vehicleTypes) {
        firstOfType.push_back(index);
        index += static_cast<int>(type.models.size());
    }
    int parked = 0;
    for (size_t i = 0; i < town.tiles.size() && i < tiles.tileProps.size(); ++i) {
        auto rec = std::make_shared<myProp>();
        if (town.tiles[i].parking && parked < cars && !firstOfType.empty()) {
            rec->tileObjectUsed = true;
            rec->currentObjectOn = firstOfType[static_cast<size_t>(parked) % firstOfType.size()];
            rec->currentObjectPosition = town.tiles[i].position;
            rec->currentObjectOrientation = {0.0f, town.tiles[i].yaw, 0.0f};
            ++parked;
        }
        tiles.tileProps[i] = rec;
    }
    return tiles;
}

}  // namespace game::testing
