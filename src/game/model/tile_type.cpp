/*
 * Maps land kinds to their names and back through one table whose index is the stored number, so
 * both directions agree.
 */
#include "game/model/tile_type.h"

#include <array>

namespace hex {
namespace {

// Entries must stay in enum order: index 12 has to be "Farm" because Farm is 12.
constexpr std::array<std::string_view, kLastTileTypeNumber + 1> kNames = {
    "NONE",    "Water", "V1",          "V2",      "V3",      "Trees", "WaterStorage",
    "Tractor", "House", "Electricity", "Factory", "Vehicle", "Farm",
};

}  // namespace

std::string TileTypeName(TileType type) {
    const int32_t number = TileTypeNumber(type);
    if (number < 0 || number > kLastTileTypeNumber) {
        return "TileType(" + std::to_string(number) + ")";
    }
    // The range check above keeps this index inside the table.
    return std::string(kNames[static_cast<size_t>(number)]);
}

std::optional<TileType> TileTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<TileType>(i);
    }
    return std::nullopt;
}

}  // namespace hex
