#pragma once
// The table of built-in sprite pictures behind SpriteLibrary.

#include <cstdint>
#include <vector>

namespace hex::sprite_shapes {

struct BuiltIn {
    const char* name;
    float aspect;          // width over height
    int defaultHeight;     // pixels high in the library
    float borderFraction;  // nine-slice border as a share of the height (0: none)
    std::vector<uint8_t> (*paint)(int width, int height);
};

// Every built-in picture, in the order of sprite_names.
const std::vector<BuiltIn>& Table();
// The chain-step pictures and item marks (a part of Table()).
const std::vector<BuiltIn>& StepTable();

}  // namespace hex::sprite_shapes
