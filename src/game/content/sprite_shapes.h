#pragma once
// The table of the game's pictures behind sprite_art.

#include <cstdint>
#include <vector>

namespace hex::sprite_shapes {

struct Picture {
    const char* name;
    float aspect;          // width over height
    int defaultHeight;     // pixels high in the library
    float borderFraction;  // nine-slice border as a share of the height (0: none)
    std::vector<uint8_t> (*paint)(int width, int height);
};

// Every picture of the game, in the order of sprite_names.
const std::vector<Picture>& Table();
// The chain-step pictures and item marks (a part of Table()).
const std::vector<Picture>& StepTable();

}  // namespace hex::sprite_shapes
