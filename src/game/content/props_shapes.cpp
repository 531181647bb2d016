// The props of the element lands, built from boxes, cylinders, cones and
// spheres: trees, water towers, fields, houses, tractors, power, factories,
// vehicles, ponds, and the people figures.

#include <algorithm>
#include <cmath>

#include "game/content/particle_presets.h"
#include "game/content/props.h"
#include "game/land/land_detector.h"
#include "game/services/random_anim.h"
#include "game/services/rotator.h"
#include "platform/core/log.h"
#include "platform/fx/particles.h"

namespace hex::content::props {
namespace {

using glm::vec2;
using glm::vec3;

// Colours of the props (sRGB), from the art sheet where it names them.
constexpr unsigned kLeaf = 0x2E7D32;
constexpr unsigned kRoundLeaf = 0x43A047;
constexpr unsigned kTrunk = 0x795548;
constexpr unsigned kField = 0xFBC02D;
constexpr unsigned kSprout = 0xAED581;
constexpr unsigned kWall = 0xFAFAFA;
constexpr unsigned kRoof = 0xE57373;
constexpr unsigned kDoor = 0x8D6E63;
constexpr unsigned kFactory = 0x90A4AE;
constexpr unsigned kFactoryDark = 0x78909C;
constexpr unsigned kPower = 0xECEFF1;
constexpr unsigned kVehicle = 0xFF7043;
constexpr unsigned kWindow = 0xFFCCBC;
constexpr unsigned kTyre = 0x37474F;
constexpr unsigned kRoad = 0x78909C;
constexpr unsigned kMetal = 0xB0BEC5;
constexpr unsigned kTractor = 0xE53935;
constexpr unsigned kBus = 0xFFCA28;
constexpr unsigned kBarn = 0xC62828;
constexpr unsigned kSkin = 0xFFCC80;
constexpr unsigned kReed = 0x558B2F;
constexpr unsigned kFlowers[] = {0xF06292, 0xFFEB3B, 0xFFFFFF, 0xBA68C8};

constexpr unsigned kWater = 0x4FC3F7;
constexpr unsigned kGrass = 0x558B2F;
constexpr unsigned kStone = 0x9E9E9E;
constexpr unsigned kSoil = 0x8D6E63;
constexpr unsigned kFence = 0xD7CCC8;
constexpr unsigned kWire = 0x455A64;
constexpr unsigned kChimney = 0x8D6E63;

// Every part is made at the origin of its own frame, standing on y = 0, one
// unit the size the library gives it; the placement scales, turns and moves
// it. `c` is the part's main colour.

// A wheel with its axle along z, standing on the ground.
void Wheel(const Site& s, const vec3& at, float diameter) {
    // The cylinder's length runs along y, so the thickness is the middle scale value and the
    // quarter turn about x lays the axle along z. `at` is the wheel's centre, so callers lift it
    // by about half the diameter, as in 0.13 for a wheel of 0.26.
    Part(s, "wheel", MeshKind::Cylinder, at, vec3(diameter, 0.05f, diameter), kTyre,
         vec3(90.0f, 0.0f, 0.0f));
}

// A gabled roof over a box of width w (x) and depth d (z), its ridge along x.
void Roof(const Site& s, const vec3& ridge, float w, float d, unsigned colour) {
    // The roof is a square bar turned 45 degrees, and its diagonal, side * sqrt(2), equals the
    // depth d. `ridge` is the centre of the bar: callers pass the top of the walls, the lower half
    // sinks into the box and the peak stands d / 2 above. For a depth of 0.3 the side is 0.212 and
    // the peak 0.15 over the walls.
    const float side = d / std::sqrt(2.0f);
    Part(s, "roof", MeshKind::Box, ridge, vec3(w * 1.08f, side, side), colour,
         vec3(45.0f, 0.0f, 0.0f));
}

void Pine(const Site& s, unsigned c) {
    // Cylinders, cones, boxes and spheres are centred on their position, so a piece stands on the
    // ground when y is half its height: here 0.08 for 0.16. The cones overlap the trunk and each
    // other, so no gap shows.
    Part(s, "trunk", MeshKind::Cylinder, vec3(0.0f, 0.08f, 0.0f), vec3(0.08f, 0.16f, 0.08f),
         kTrunk);
    Part(s, "crown", MeshKind::Cone, vec3(0.0f, 0.38f, 0.0f), vec3(0.42f, 0.5f, 0.42f), c);
    Part(s, "top", MeshKind::Cone, vec3(0.0f, 0.62f, 0.0f), vec3(0.3f, 0.36f, 0.3f), c);
}

void RoundTree(const Site& s, unsigned c) {
    Part(s, "trunk", MeshKind::Cylinder, vec3(0.0f, 0.12f, 0.0f), vec3(0.08f, 0.24f, 0.08f),
         kTrunk);
    Part(s, "crown", MeshKind::Sphere, vec3(0.0f, 0.4f, 0.0f), vec3(0.38f), c);
}

void Bush(const Site& s, unsigned c) {
    Part(s, "bush", MeshKind::Sphere, vec3(0.0f, 0.08f, 0.0f), vec3(0.26f, 0.2f, 0.26f), c);
    Part(s, "bush", MeshKind::Sphere, vec3(0.1f, 0.06f, 0.06f), vec3(0.16f, 0.13f, 0.16f), c);
}

void Rock(const Site& s, unsigned c) {
    // The centre is lower than half the height, so the underside sinks into the ground and the
    // rock looks bedded in it.
    Part(s, "rock", MeshKind::Sphere, vec3(0.0f, 0.03f, 0.0f), vec3(0.22f, 0.14f, 0.18f), c,
         vec3(0.0f, 20.0f, 8.0f));
    Part(s, "rock", MeshKind::Sphere, vec3(0.12f, 0.02f, 0.06f), vec3(0.11f, 0.08f, 0.1f), c);
}

void Stone(const Site& s, unsigned c) {
    Part(s, "stone", MeshKind::Box, vec3(0.0f, 0.02f, 0.0f), vec3(0.1f, 0.05f, 0.07f), c,
         vec3(0.0f, 30.0f, 0.0f));
}

void Tuft(const Site& s, unsigned c) {
    // Each pair is an offset along x and a lean about z in degrees. A positive turn tips the blade
    // towards -x, so the outer two fan outwards.
    const float lean[3][2] = {{-0.04f, 12.0f}, {0.0f, 0.0f}, {0.04f, -12.0f}};
    for (const auto& l : lean) {
        Part(s, "blade", MeshKind::Cone, vec3(l[0], 0.05f, 0.0f), vec3(0.04f, 0.12f, 0.04f), c,
             vec3(0.0f, 0.0f, l[1]));
    }
}

void Flowers(const Site& s, unsigned c) {
    const vec2 spots[] = {{-0.06f, 0.0f}, {0.05f, 0.05f}, {0.02f, -0.06f}};
    int i = 0;
    for (const vec2& p : spots) {
        Part(s, "stem", MeshKind::Cylinder, vec3(p.x, 0.03f, p.y), vec3(0.015f, 0.06f, 0.015f),
             kGrass);
        // The increment in the condition is complete before the index is read: the first blossom
        // takes `c`, the second kFlowers[2] and the third kFlowers[3].
        Part(s, "flower", MeshKind::Sphere, vec3(p.x, 0.07f, p.y), vec3(0.06f),
             i++ == 0 ? c : kFlowers[i % 4]);
    }
}

void Field(const Site& s, unsigned c) {
    // The soil's top is at 0.03 and the rows start at 0.025, so they overlap slightly instead of
    // floating.
    Part(s, "soil", MeshKind::Box, vec3(0.0f, 0.015f, 0.0f), vec3(0.62f, 0.03f, 0.5f), kSoil);
    for (int i = 0; i < 3; ++i) {
        Part(s, "row", MeshKind::Box, vec3(-0.2f + 0.2f * static_cast<float>(i), 0.05f, 0.0f),
             vec3(0.12f, 0.05f, 0.46f), c);
    }
}

void Rows(const Site& s, unsigned c) {
    constexpr int kCount = 6;
    // Six strips share 1.05 units, 0.175 each, with centres from -0.4375 to 0.4375. Drawing them
    // at 0.86 of that width leaves furrows between them.
    const float width = 1.05f / kCount;
    for (int i = 0; i < kCount; ++i) {
        const float x = -0.525f + width * (static_cast<float>(i) + 0.5f);
        // Even strips are tall and take the part's colour, odd ones are low sprouts of a fixed
        // colour. Each y is half the strip's height, so both kinds stand on the ground.
        const bool ripe = i % 2 == 0;
        Part(s, "row", MeshKind::Box, vec3(x, ripe ? 0.05f : 0.03f, 0.0f),
             vec3(width * 0.86f, ripe ? 0.1f : 0.06f, 0.9f), ripe ? c : kSprout);
    }
}

void Barn(const Site& s, unsigned c) {
    Part(s, "barn", MeshKind::Box, vec3(0.0f, 0.17f, 0.0f), vec3(0.34f, 0.34f, 0.3f), c);
    Roof(s, vec3(0.0f, 0.34f, 0.0f), 0.34f, 0.3f, kDoor);
    // Centred on the front wall at z = -0.15, so half its thickness stands out. Flush with the
    // wall, the two faces would flicker against each other.
    Part(s, "door", MeshKind::Box, vec3(0.0f, 0.1f, -0.15f), vec3(0.14f, 0.2f, 0.02f), kWall);
}

void Silo(const Site& s, unsigned c) {
    Part(s, "silo", MeshKind::Cylinder, vec3(0.0f, 0.25f, 0.0f), vec3(0.16f, 0.5f, 0.16f), c);
    Part(s, "dome", MeshKind::Sphere, vec3(0.0f, 0.5f, 0.0f), vec3(0.16f), kMetal);
}

// A fence 0.6 long along x.
void Fence(const Site& s, unsigned c) {
    for (int i = 0; i < 4; ++i) {
        Part(s, "post", MeshKind::Box, vec3(-0.3f + 0.2f * static_cast<float>(i), 0.06f, 0.0f),
             vec3(0.03f, 0.12f, 0.03f), c);
    }
    Part(s, "rail", MeshKind::Box, vec3(0.0f, 0.09f, 0.0f), vec3(0.62f, 0.025f, 0.02f), c);
}

// `c` colours only the roof here, so a colour given in a part list leaves the walls, door and
// chimney as they are.
void House(const Site& s, unsigned c) {
    const float w = 0.34f, h = 0.28f, d = 0.3f;
    Part(s, "walls", MeshKind::Box, vec3(0.0f, h * 0.5f, 0.0f), vec3(w, h, d), kWall);
    Roof(s, vec3(0.0f, h, 0.0f), w, d, c);
    // The roof peaks at 0.28 + 0.15 = 0.43. The chimney runs from 0.31 to 0.45, so its foot is
    // buried in the slope and its top just clears the ridge.
    Part(s, "chimney", MeshKind::Box, vec3(0.1f, h + 0.1f, 0.06f), vec3(0.05f, 0.14f, 0.05f),
         kChimney);
    Part(s, "door", MeshKind::Box, vec3(0.0f, 0.07f, -d * 0.5f), vec3(0.08f, 0.14f, 0.02f), kDoor);
    Part(s, "window", MeshKind::Box, vec3(-0.1f, 0.16f, -d * 0.5f), vec3(0.06f, 0.06f, 0.02f),
         0x4FC3F7);
}

void Tank(const Site& s, unsigned c) {
    Part(s, "tank", MeshKind::Cylinder, vec3(0.0f, 0.2f, 0.0f), vec3(0.42f, 0.4f, 0.42f), kMetal);
    Part(s, "lid", MeshKind::Cylinder, vec3(0.0f, 0.42f, 0.0f), vec3(0.45f, 0.05f, 0.45f), c);
}

void Tower(const Site& s, unsigned c) {
    // Four legs, one at each corner. They reach 0.7 while the tank's underside is at 0.68, so they
    // end inside it.
    for (float dx : {-0.15f, 0.15f}) {
        for (float dz : {-0.15f, 0.15f}) {
            Part(s, "leg", MeshKind::Box, vec3(dx, 0.35f, dz), vec3(0.05f, 0.7f, 0.05f),
                 kFactoryDark);
        }
    }
    Part(s, "tank", MeshKind::Cylinder, vec3(0.0f, 0.85f, 0.0f), vec3(0.5f, 0.34f, 0.5f), c);
    Part(s, "cap", MeshKind::Cone, vec3(0.0f, 1.12f, 0.0f), vec3(0.54f, 0.2f, 0.54f), kMetal);
}

// A pipe 0.6 long along x, lying on the ground.
void Pipe(const Site& s, unsigned c) {
    // The length goes into the y scale, since the turn about z then lays the cylinder along x.
    Part(s, "pipe", MeshKind::Cylinder, vec3(0.0f, 0.05f, 0.0f), vec3(0.08f, 0.6f, 0.08f), c,
         vec3(0.0f, 0.0f, 90.0f));
}

void Tractor(const Site& s, unsigned c) {
    Part(s, "body", MeshKind::Box, vec3(0.04f, 0.16f, 0.0f), vec3(0.3f, 0.14f, 0.18f), c);
    Part(s, "cabin", MeshKind::Box, vec3(-0.06f, 0.31f, 0.0f), vec3(0.14f, 0.16f, 0.16f), kWindow);
    Part(s, "exhaust", MeshKind::Cylinder, vec3(0.12f, 0.3f, 0.05f), vec3(0.025f, 0.14f, 0.025f),
         kTyre);
    // The large wheels sit towards -x and the small ones towards +x, which makes +x the front,
    // where the exhaust stands too.
    for (float z : {-0.12f, 0.12f}) {
        Wheel(s, vec3(-0.08f, 0.13f, z), 0.26f);
        Wheel(s, vec3(0.14f, 0.08f, z), 0.16f);
    }
}

void Trailer(const Site& s, unsigned c) {
    Part(s, "trailer", MeshKind::Box, vec3(0.0f, 0.16f, 0.0f), vec3(0.32f, 0.12f, 0.2f), c);
    Part(s, "hay", MeshKind::Box, vec3(0.0f, 0.26f, 0.0f), vec3(0.26f, 0.08f, 0.16f), kField);
    for (float z : {-0.11f, 0.11f}) Wheel(s, vec3(0.0f, 0.07f, z), 0.14f);
}

void Pole(const Site& s, unsigned c) {
    Part(s, "pole", MeshKind::Cylinder, vec3(0.0f, 0.45f, 0.0f), vec3(0.075f, 0.9f, 0.075f), c);
    Part(s, "bar", MeshKind::Box, vec3(0.0f, 0.82f, 0.0f), vec3(0.42f, 0.06f, 0.06f), c);
    // Wires uses the same x offsets and nearly the same height, so moving the insulators means
    // moving the wires with them.
    for (float x : {-0.16f, 0.16f}) {
        Part(s, "insulator", MeshKind::Cylinder, vec3(x, 0.86f, 0.0f), vec3(0.04f, 0.05f, 0.04f),
             kWire);
    }
}

// Wires 0.8 long along z between poles, at their insulators' height.
void Wires(const Site& s, unsigned c) {
    for (float x : {-0.16f, 0.16f}) {
        Part(s, "wire", MeshKind::Box, vec3(x, 0.87f, 0.0f), vec3(0.02f, 0.02f, 0.8f), c);
    }
}

// A turn of `degrees` about the upright axis, as a placement's turn.
glm::quat TurnAboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), vec3(0.0f, 1.0f, 0.0f));
}

// An object for a moving piece under the site's owner, at `at` in the site's frame.
GameObject& Piece(const Site& s, const char* name, const vec3& at) {
    // The object hangs directly under the owner, which knows nothing of the site's frame, so the
    // frame is worked into the object's local transform. Whatever is then drawn on the piece must
    // start from an empty frame.
    const Placement p = s.frame.Then(at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    GameObject& piece = s.scene.CreateObject(name, &s.owner);
    piece.transform().SetLocalPosition(p.position);
    // A turn or scale is set only when it differs from the identity, leaving other pieces at their
    // default transform.
    if (p.rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
        piece.transform().SetLocalRotation(p.rotation);
    if (p.scale != 1.0f) piece.transform().SetLocalScale(vec3(p.scale));
    return piece;
}

void Turbine(const Site& s, unsigned c) {
    Part(s, "mast", MeshKind::Cylinder, vec3(0.0f, 0.55f, 0.0f), vec3(0.06f, 1.1f, 0.06f), c);
    Part(s, "nacelle", MeshKind::Box, vec3(0.0f, 1.12f, 0.0f), vec3(0.1f, 0.1f, 0.2f), c);
    // The rotor turns about its own axis, so it is an object with its blades drawn on it.
    GameObject& rotor = Piece(s, "rotor", vec3(0.0f, 1.12f, -0.12f));
    rotor.AddComponent<Rotator>(90.0f, vec3(0.0f, 0.0f, 1.0f));
    MeshPartList parts;
    // The empty frame matters: the rotor's transform already carries the site's placement, and
    // passing s.frame would apply it twice. The tint is not part of a transform, so it is handed
    // on.
    const Site blades{s.scene, rotor.transform(), parts, {}, s.tint};
    Part(blades, "hub", MeshKind::Sphere, vec3(0.0f), vec3(0.08f), c);
    for (float angle : {0.0f, 120.0f, 240.0f}) {
        const float a = glm::radians(angle);
        // Turning the up direction by `a` about z gives (-sin a, cos a), so the blade's centre
        // lies along its own tilt. At 120 degrees the centre is about (-0.19, -0.11). A blade 0.42
        // long centred at 0.22 starts 0.01 from the axis, hidden inside the hub.
        const vec3 mid = vec3(-std::sin(a), std::cos(a), 0.0f) * 0.22f;
        Part(blades, "blade", MeshKind::Box, mid, vec3(0.05f, 0.42f, 0.02f), c,
             vec3(0.0f, 0.0f, angle));
    }
    DrawParts(rotor, std::move(parts));
}

void Workshop(const Site& s, unsigned c) {
    Part(s, "workshop", MeshKind::Box, vec3(0.0f, 0.14f, 0.0f), vec3(0.5f, 0.28f, 0.36f), c);
    for (float x : {-0.12f, 0.12f}) {
        // Boxes tilted 30 degrees about z and half sunk in the workshop leave only their slanted
        // edges showing, which reads as a saw-tooth roof.
        Part(s, "shed", MeshKind::Box, vec3(x, 0.3f, 0.0f), vec3(0.2f, 0.1f, 0.34f), kFactoryDark,
             vec3(0.0f, 0.0f, 30.0f));
    }
    Part(s, "gate", MeshKind::Box, vec3(0.0f, 0.09f, -0.18f), vec3(0.16f, 0.18f, 0.02f), kTyre);
}

// A hall with a saw-tooth roof of three sheds.
void Hall(const Site& s, unsigned c) {
    Part(s, "hall", MeshKind::Box, vec3(0.0f, 0.2f, 0.0f), vec3(0.62f, 0.4f, 0.44f), c);
    for (int i = 0; i < 3; ++i) {
        Part(s, "shed", MeshKind::Box, vec3(-0.2f + 0.2f * static_cast<float>(i), 0.43f, 0.0f),
             vec3(0.18f, 0.1f, 0.42f), kFactoryDark, vec3(0.0f, 0.0f, 30.0f));
    }
    for (float x : {-0.18f, 0.0f, 0.18f}) {
        Part(s, "window", MeshKind::Box, vec3(x, 0.26f, -0.22f), vec3(0.1f, 0.08f, 0.02f),
             0x4FC3F7);
    }
}

void Chimney(const Site& s, unsigned c) {
    Part(s, "chimney", MeshKind::Cylinder, vec3(0.0f, 0.35f, 0.0f), vec3(0.12f, 0.7f, 0.12f),
         kMetal);
    // A little wider than the stack, so the band shows around it. It is the only piece that takes
    // `c`.
    Part(s, "band", MeshKind::Cylinder, vec3(0.0f, 0.62f, 0.0f), vec3(0.13f, 0.06f, 0.13f), c);
}

void SmokingChimney(const Site& s, unsigned c) {
    Chimney(s, c);
    // The stack ends at 0.7, so the plume starts just above its mouth.
    GameObject& smoke = Piece(s, "smoke", vec3(0.0f, 0.74f, 0.0f));
    ParticleSystem& plume = smoke.AddComponent<ParticleSystem>();
    ApplyPreset(plume, ParticlePreset::Smoke);
    // ApplyPreset leaves playOnAwake alone, so it has to be set here.
    plume.playOnAwake = true;
}

void Car(const Site& s, unsigned c) {
    Part(s, "body", MeshKind::Box, vec3(0.0f, 0.09f, 0.0f), vec3(0.34f, 0.1f, 0.18f), c);
    Part(s, "cabin", MeshKind::Box, vec3(-0.02f, 0.18f, 0.0f), vec3(0.18f, 0.09f, 0.16f), kWindow);
    for (float dx : {-0.11f, 0.11f}) {
        for (float dz : {-0.09f, 0.09f}) Wheel(s, vec3(dx, 0.05f, dz), 0.1f);
    }
}

void Bus(const Site& s, unsigned c) {
    Part(s, "bus", MeshKind::Box, vec3(0.0f, 0.14f, 0.0f), vec3(0.62f, 0.2f, 0.2f), c);
    // One box makes the windows of both long sides: it is 0.01 deeper than the body, so it shows
    // there, and 0.02 shorter, so it stays hidden at the ends.
    Part(s, "windows", MeshKind::Box, vec3(0.0f, 0.19f, 0.0f), vec3(0.6f, 0.06f, 0.21f), kWindow);
    for (float dx : {-0.2f, 0.2f}) {
        for (float dz : {-0.1f, 0.1f}) Wheel(s, vec3(dx, 0.05f, dz), 0.11f);
    }
}

// A road 1.5 long along x, with a dashed middle line.
void Road(const Site& s, unsigned c) {
    // The road's top is at 0.02 and the dashes reach 0.025, which keeps them visible above it.
    // They are centred from -0.6 to 0.6 and stay within the road's ends at 0.75.
    Part(s, "road", MeshKind::Box, vec3(0.0f, 0.01f, 0.0f), vec3(1.5f, 0.02f, 0.34f), c);
    for (int i = 0; i < 5; ++i) {
        Part(s, "line", MeshKind::Box, vec3(-0.6f + 0.3f * static_cast<float>(i), 0.022f, 0.0f),
             vec3(0.14f, 0.006f, 0.025f), kWall);
    }
}

void Pond(const Site& s, unsigned c) {
    // The bank is wider but lower than the water, leaving a rim 0.05 wide around it.
    Part(s, "bank", MeshKind::Cylinder, vec3(0.0f, 0.01f, 0.0f), vec3(0.9f, 0.02f, 0.7f), kSoil);
    Part(s, "pond", MeshKind::Cylinder, vec3(0.0f, 0.02f, 0.0f), vec3(0.8f, 0.04f, 0.6f), c)
        .material = Material::Glossy;
}

void Reeds(const Site& s, unsigned c) {
    for (float x : {-0.04f, 0.0f, 0.05f}) {
        // Half of x serves as z, so the stems stand on a slant rather than in a plain row along x.
        Part(s, "reed", MeshKind::Cylinder, vec3(x, 0.14f, x * 0.5f), vec3(0.025f, 0.28f, 0.025f),
             c);
    }
    Part(s, "cattail", MeshKind::Cylinder, vec3(0.0f, 0.3f, 0.0f), vec3(0.04f, 0.07f, 0.04f),
         kDoor);
}

void Lily(const Site& s, unsigned c) {
    // The pad spans 0.04 to 0.05 in height, so it rests on the surface of a pond placed on the
    // same ground.
    Part(s, "lily", MeshKind::Cylinder, vec3(0.0f, 0.045f, 0.0f), vec3(0.14f, 0.01f, 0.14f),
         kSprout);
    Part(s, "bloom", MeshKind::Sphere, vec3(0.0f, 0.07f, 0.0f), vec3(0.05f), c);
}

// A row of the parts library. A new part needs a function that builds it and a row in kParts;
// PartsOn and PartNames then pick it up from there.
struct PartMaker {
    // The key that part lists use, matched exactly, including case.
    const char* name;
    void (*make)(const Site&, unsigned);
    // Used when the part definition gives no colour of its own.
    unsigned colour;
};

// The parts library.
const PartMaker kParts[] = {
    {"pine", Pine, kLeaf},
    {"roundTree", RoundTree, kRoundLeaf},
    {"bush", Bush, kRoundLeaf},
    {"rock", Rock, kStone},
    {"stone", Stone, kStone},
    {"tuft", Tuft, kGrass},
    {"flowers", Flowers, kFlowers[0]},
    {"field", Field, kField},
    {"rows", Rows, kField},
    {"barn", Barn, kBarn},
    {"silo", Silo, kWall},
    {"fence", Fence, kFence},
    {"house", House, kRoof},
    {"tank", Tank, kWater},
    {"tower", Tower, kWater},
    {"pipe", Pipe, kMetal},
    {"tractor", Tractor, kTractor},
    {"trailer", Trailer, kDoor},
    {"pole", Pole, kPower},
    {"wires", Wires, kWire},
    {"turbine", Turbine, kPower},
    {"workshop", Workshop, kFactory},
    {"hall", Hall, kFactory},
    {"chimney", Chimney, kRoof},
    {"smokingChimney", SmokingChimney, kRoof},
    {"car", Car, kVehicle},
    {"bus", Bus, kBus},
    {"road", Road, kRoad},
    {"pond", Pond, kWater},
    {"reeds", Reeds, kReed},
    {"lily", Lily, kFlowers[0]},
};

}  // namespace

// Mixes the red, green and blue bytes one at a time. Half way from 0x2E7D32 to 0x808080, red goes
// from 46 to 87, green from 125 to 126.5, rounded to 127, and blue from 50 to 89, giving 0x577F59.
unsigned Tint::operator()(unsigned srgb) const {
    if (amount <= 0.0f) return srgb;
    // An amount above 1 would overshoot the target, and a channel beyond 255 would spill into the
    // next one.
    const float t = std::clamp(amount, 0.0f, 1.0f);
    unsigned out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float a = static_cast<float>((srgb >> shift) & 0xFFu);
        const float b = static_cast<float>((toward >> shift) & 0xFFu);
        out |= static_cast<unsigned>(std::lround(a + (b - a) * t)) << shift;
    }
    return out;
}

// The offset is scaled and turned by this placement before it is added. With position (1, 0, 0),
// scale 2 and no turn, a step of (0.5, 0, 0) at size 0.5 ends at (2, 0, 0) with scale 1. Nesting
// stays exact because the scale is a single number: an uneven one under a turn would shear, which
// this type cannot hold.
Placement Placement::Then(const glm::vec3& at, const glm::quat& turn, float size) const {
    return {position + rotation * (scale * at), rotation * turn, scale * size};
}

glm::mat4 Placement::Matrix(const glm::vec3& at, const glm::quat& turn,
                            const glm::vec3& size) const {
    // Translation, rotation and scale of the frame and then of the part,
    // written out as the transforms compose them.
    const glm::mat3 r = glm::mat3_cast(rotation * turn);
    // An even frame scale can change places with the turns, so it folds into the part's own size.
    const glm::vec3 s = scale * size;
    // The matrix may start without values, so all four columns are written below: three scaled
    // axes and the position.
    glm::mat4 m;
    m[0] = glm::vec4(r[0] * s.x, 0.0f);
    m[1] = glm::vec4(r[1] * s.y, 0.0f);
    m[2] = glm::vec4(r[2] * s.z, 0.0f);
    m[3] = glm::vec4(position + rotation * (scale * at), 1.0f);
    return m;
}

MeshPart& Part(const Site& site, const char* name, MeshKind mesh, const glm::vec3& position,
               const glm::vec3& scale, unsigned srgb, const glm::vec3& euler) {
    // Euler angles turn z first, then x, then y, as a transform's do.
    const vec3 r = glm::radians(euler);
    // Quaternion products apply from right to left, hence z stands last. Normalizing removes the
    // rounding error of the products.
    const glm::quat turn = glm::normalize(glm::angleAxis(r.y, vec3(0.0f, 1.0f, 0.0f)) *
                                          glm::angleAxis(r.x, vec3(1.0f, 0.0f, 0.0f)) *
                                          glm::angleAxis(r.z, vec3(0.0f, 0.0f, 1.0f)));
    // The site is const but refers to its list, so the part is still added to the caller's list.
    MeshPart& part = site.parts.emplace_back();
    part.name = name;
    part.mesh = mesh;
    // The whole placement is baked into one matrix relative to the owner, so still parts need no
    // object of their own.
    part.local = site.frame.Matrix(position, turn, scale);
    // The tint is applied here for every mesh part, so makers pass plain colours. Smoke particles
    // do not come through here and keep their preset colours.
    part.color = MeshRenderer::FromSrgb(site.tint(srgb));
    return part;
}

void DrawParts(GameObject& owner, MeshPartList parts) {
    // Without this an owner with no still parts would get an empty MeshGroup.
    if (parts.empty()) return;
    // The list is moved into shared, read-only storage, so every part has to be gathered before
    // this call.
    owner.AddComponent<MeshGroup>().parts = std::make_shared<const MeshPartList>(std::move(parts));
}

// Looks up each definition by name and lets its maker build it in a frame nested in the site's, so
// makers can work around their own origin.
void PartsOn(const Site& site, const PartList& parts, float ground) {
    for (const PartDef& def : parts) {
        const PartMaker* maker = nullptr;
        for (const PartMaker& m : kParts) {
            // Names in the library are distinct, so at most one row matches.
            if (def.part == m.name) maker = &m;
        }
        if (!maker) {
            Log::Write("Land look: no part named " + def.part + "; left out");
            continue;
        }
        // The definition's position is flat: its y becomes z, and the height comes from `ground`.
        // In a frame of scale 2 at the origin, a part at (0.3, -0.2) on ground 0.25 lands at (0.6,
        // 0.5, -0.4). def.size scales the part itself, not its distance from the centre.
        const Placement frame =
            site.frame.Then(vec3(def.at.x, ground, def.at.y), TurnAboutY(def.turn), def.size);
        // Only the frame changes. Owner and list are shared, so all still parts of a look end up
        // in one group.
        maker->make(Site{site.scene, site.owner, site.parts, frame, site.tint},
                    def.hasColor ? def.color : maker->colour);
    }
}

std::shared_ptr<const AnimatorController> PeopleMotion(uint64_t seed) {
    auto machine = std::make_shared<AnimatorController>();
    machine->name = "People";
    // The conditions below refer to this parameter by name, so the spelling must stay the same in
    // both places.
    machine->AddParameter("random", 0);
    // Entering "Pick" draws the variant; the figure goes there at once, plays
    // it for a few cycles and comes back to draw again.
    const int pick = machine->AddState("Pick");
    machine->AddBehaviour<RandomAnim>(pick, seed);
    struct Variant {
        const char* name;
        float cycle;  // seconds
        ProceduralMotion motion;
        float cycles;  // before the next pick
    };
    // The position in this table is the value of "random" that selects the variant, so reordering
    // rows changes which draw leads where.
    const Variant variants[] = {{"Bob", 1.6f, ProceduralMotion::IdleBob, 3.0f},
                                {"Wave", 0.8f, ProceduralMotion::Wave, 4.0f},
                                {"Hop", 0.6f, ProceduralMotion::Hop, 2.0f},
                                {"Stand", 3.0f, ProceduralMotion::None, 1.0f}};
    // Each variant gets a way in from "Pick" and a way back. A new row needs this bound raised and
    // a draw that can yield its index.
    for (int i = 0; i < 4; ++i) {
        const Variant& v = variants[i];
        const int state = machine->AddState(v.name, v.cycle, v.motion);
        AnimatorTransition in;
        in.destination = state;
        in.conditions.push_back({"random", ConditionMode::Equals, i});
        machine->AddTransition(pick, std::move(in));
        AnimatorTransition back;
        back.destination = pick;
        back.hasExitTime = true;
        // Exit time is counted in cycles of the state, not in seconds: Bob lasts 3 * 1.6 = 4.8
        // seconds, Wave 3.2, Hop 1.2 and Stand 3.
        back.exitTime = v.cycles;
        machine->AddTransition(state, std::move(back));
    }
    // Starting in "Pick" makes the first motion a draw as well.
    machine->defaultState = pick;
    return machine;
}

GameObject& Person(const Site& site, const glm::vec2& at, float ground, unsigned shirt,
                   const std::shared_ptr<const AnimatorController>& motion) {
    // `at` is a spot on the ground plane, so its y becomes z and `ground` gives the height of the
    // feet.
    GameObject& figure = Piece(site, "person", vec3(at.x, ground, at.y));
    figure.AddComponent<PeopleController>();
    // The controller is shared, not copied: LandLook gives the same one to every person of a look.
    // Without a motion the figure gets no Animator.
    if (motion) figure.AddComponent<Animator>().controller = motion;
    MeshPartList parts;
    // As with the rotor, the frame is empty because the figure's own transform already carries the
    // site's placement.
    const Site body{site.scene, figure.transform(), parts, {}, site.tint};
    // The pieces overlap in height so the figure has no gaps: legs to 0.12, shirt from 0.11 to
    // 0.23, shoulders from 0.2 to 0.26, head from 0.255 to 0.345.
    Part(body, "legs", MeshKind::Cylinder, vec3(0.0f, 0.06f, 0.0f), vec3(0.07f, 0.12f, 0.07f),
         kTyre);
    Part(body, "shirt", MeshKind::Cylinder, vec3(0.0f, 0.17f, 0.0f), vec3(0.1f, 0.12f, 0.1f),
         shirt);
    Part(body, "shoulders", MeshKind::Sphere, vec3(0.0f, 0.23f, 0.0f), vec3(0.1f, 0.06f, 0.1f),
         shirt);
    Part(body, "head", MeshKind::Sphere, vec3(0.0f, 0.3f, 0.0f), vec3(0.09f), kSkin);
    DrawParts(figure, std::move(parts));
    return figure;
}

}  // namespace hex::content::props

namespace hex::content {

// Gives the names in the order of kParts. The list is built on the first call and kept for the
// rest of the program, so the reference stays valid. It reads the table from an unnamed namespace,
// so it has to live in the same source file.
const std::vector<std::string>& PartNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const props::PartMaker& m : props::kParts) out.emplace_back(m.name);
        return out;
    }();
    return names;
}

}  // namespace hex::content
