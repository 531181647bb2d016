#pragma once
// The land visual of a hexagon: a copy of a land-visual template, held as the
// hexagon's first child. Its type is the hexagon's current land.

#include "game/model/tile_type.h"
#include "platform/core/object.h"

namespace hex {

class TileData : public Component {
public:
    using PlainEnd = TileData;
    TileType type = TileType::NONE;  // the land this visual shows
};

}  // namespace hex
