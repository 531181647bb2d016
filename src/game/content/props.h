#pragma once
// The 3D content of the map, made from a few meshes: the land looks (plain,
// water, locked, earlier and later areas, the element lands by level), the
// people figures, the final items, and the sounds of the scene.
//
// A land look is a TileData template: a hexagon prism whose top is the ground,
// and props standing on it, drawn as one group of meshes; only what moves is
// an object of its own. Its coordinates are the hexagon's own: the map's
// hexagon circumradius is 1 prop unit, the ground top is at kGroundTop.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "game/content/game_data.h"
#include "game/model/tile_type.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/scene.h"
#include "platform/fx/animator.h"
#include "platform/scene3d/mesh_group.h"

namespace hex {
class TileData;
class TileInformation;
}  // namespace hex

namespace hex::content::props {

// Height of the land's top above the hexagon's origin, in prop units.
inline constexpr float kGroundTop = 0.25f;
// Height of the water's top: a little lower than land.
inline constexpr float kWaterTop = 0.12f;

// Passes colours through unchanged, or fades them towards another colour (the
// locked looks are the land's own shapes, desaturated towards grey).
struct Tint {
    unsigned toward = 0;
    float amount = 0.0f;  // 0 keeps the colour, 1 gives `toward`
    unsigned operator()(unsigned srgb) const;
};

// A placement made of a move, a turn and an even scale, as props nest them.
struct Placement {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float scale = 1.0f;

    // This placement followed by another one inside it.
    Placement Then(const glm::vec3& at, const glm::quat& turn, float size) const;
    // The matrix of this placement followed by a part's own move, turn and scale.
    glm::mat4 Matrix(const glm::vec3& at, const glm::quat& turn, const glm::vec3& size) const;
};

// Where a group of props is built. The still parts go into `parts`, drawn by
// the MeshGroup of `owner` and placed by `frame` relative to it; what moves (a
// rotor, smoke, people) becomes an object of its own under `owner`, placed the
// same way.
struct Site {
    Scene& scene;
    Transform& owner;
    MeshPartList& parts;
    Placement frame;
    Tint tint;
};

// One still mesh part of a prop, placed in the site's frame (Euler angles in
// degrees). The reference holds until the next part is added.
MeshPart& Part(const Site& site, const char* name, MeshKind mesh, const glm::vec3& position,
               const glm::vec3& scale, unsigned srgb, const glm::vec3& euler = glm::vec3(0.0f));

// Hands the still parts gathered for `owner` to a MeshGroup on it (none when
// there are none).
void DrawParts(GameObject& owner, MeshPartList parts);

// Builds a list of parts from the parts library on a ground whose top is at
// `ground`; a part the library does not have is logged and left out.
void PartsOn(const Site& site, const PartList& parts, float ground);

// How people move: every few seconds a figure picks one of four variants at
// random (a gentle bob, a wave, a hop, standing still), drawn from a stream
// of its own seeded with `seed`, so the figures never shift the game's draws.
std::shared_ptr<const AnimatorController> PeopleMotion(uint64_t seed);

// A person: a capsule in a shirt colour with a round head, standing at `at`
// on the ground, with the pop-in of its people controller and, given one,
// the state machine that moves it. An object of its own under the site's owner.
GameObject& Person(const Site& site, const glm::vec2& at, float ground, unsigned shirt,
                   const std::shared_ptr<const AnimatorController>& motion = nullptr);

// How a land look is made.
struct LookRecipe {
    std::string name;
    TileType type = TileType::NONE;
    unsigned ground = 0x8BC34A;       // colour of the hexagon prism
    bool water = false;               // lower top and a glossy surface
    float top = kGroundTop;           // height of the ground's top (land, not water)
    const PartList* parts = nullptr;  // what stands on it
    int people = 0;                   // people figures standing on it
    std::shared_ptr<const AnimatorController> peopleMotion;  // how they move; none: still
    Tint tint;
};

// Builds a land look template: its TileData, prism, props and an outline
// (off) for the preview highlight. `radius` is the map's hexagon circumradius.
TileData& LandLook(Scene& scene, const LookRecipe& recipe, float radius);

// Builds a final-item template for an element level: a TileInformation of the
// element's land type, a final-item marker, a trigger box, and a small copy of
// the land look (a hexagon of `ground` with the land's parts). On `layer`,
// which the land ray cast ignores.
TileInformation& FinalShape(Scene& scene, TileType type, int level, const PartList& parts,
                            unsigned ground, float radius, int layer);

// The scene's sounds.
AudioClipPtr ConfirmChime();  // a rising two-note chime
AudioClipPtr MergePop();      // a soft pop
AudioClipPtr ButtonClick();   // a short click
AudioClipPtr CalmPads();      // a slow, quiet loop of sine pads

}  // namespace hex::content::props
