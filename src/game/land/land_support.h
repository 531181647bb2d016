#pragma once
// Small helpers shared by the land operations: reaching the engine services
// of a component's scene, spawning template copies at a place, and the plain
// land draw that several rules share.

#include <glm/glm.hpp>

#include "game/model/tile_type.h"
#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace hex::land {

// The tween service of the component's engine.
inline Tweens& TweensOf(const Component& component) {
    return component.engine().Get<Tweens>();
}

// The game's one seeded generator.
inline Random& RandomOf(const Component& component) {
    return component.engine().random();
}

// A free copy of `original` standing at a world position, with the original's rotation.
inline GameObject& SpawnAt(Scene& scene, const GameObject& original, const glm::vec3& position) {
    return scene.Instantiate(original, position, original.transform().localRotation());
}

// One of the three plain lands with equal chance: 0 gives V1, 1 V2, 2 V3.
inline TileType DrawPlainLand(Random& random) {
    switch (random.Range(0, 2)) {
        case 1:
            return TileType::V2;
        case 2:
            return TileType::V3;
        default:
            return TileType::V1;
    }
}

}  // namespace hex::land
