#pragma once
// Authoring tool: wraps loose land visuals into hexagon objects. Each direct
// child of a listed parent must carry a TileData; it becomes the first child of
// a new "Hexagone" object that carries a TileInformation of the same type.

#include <vector>

#include "platform/core/engine.h"

namespace hex {

class GenerateParentForHexa : public Component {
public:
    std::vector<Ref<GameObject>>
        tileDataParentsList;  // parents whose direct children are land visuals

    // Wraps every listed parent's visuals, once.
    void Start() override;

    // Wraps the direct children of one parent. A parent with a child that carries
    // no TileData is left as it was (one line is logged) and false is returned.
    bool WrapChildren(GameObject& parent);
};

}  // namespace hex
