#pragma once
// The kinds of land and element. The numbers are kept in the saved progress
// (land records and element levels), so they must never change.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hex {

// A land or element kind; the value is the number stored for it.
enum class TileType : int32_t {
    NONE = 0,
    Water = 1,
    V1 = 2,
    V2 = 3,
    V3 = 4,
    Trees = 5,
    WaterStorage = 6,
    Tractor = 7,
    House = 8,
    Electricity = 9,
    Factory = 10,
    Vehicle = 11,
    Farm = 12,
};

// The highest stored number that names a kind.
inline constexpr int32_t kLastTileTypeNumber = 12;

// The stored number of a kind.
constexpr int32_t TileTypeNumber(TileType type) {
    return static_cast<int32_t>(type);
}

// The kind's name ("Farm"); a number that names no kind reads as "TileType(42)",
// since stored numbers reach here unchecked.
std::string TileTypeName(TileType type);

// The kind with this exact name, or nothing (authored data names kinds in text).
std::optional<TileType> TileTypeFromName(std::string_view name);

}  // namespace hex
