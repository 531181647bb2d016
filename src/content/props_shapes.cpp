// The props of the element lands, built from boxes, cylinders, cones and
// spheres: trees, water towers, fields, houses, tractors, power, factories,
// vehicles, ponds, and the people figures.

#include <algorithm>
#include <cmath>

#include "content/props.h"
#include "land/land_detector.h"
#include "platform/fx/particle_presets.h"
#include "platform/fx/particles.h"
#include "services/rotator.h"

namespace hex::content::props {
namespace {

using glm::vec2;
using glm::vec3;

// Colours of the props (sRGB), from the art sheet where it names them.
constexpr unsigned kLeaf = 0x2E7D32;
constexpr unsigned kRoundLeaf = 0x43A047;
constexpr unsigned kTrunk = 0x795548;
constexpr unsigned kField = 0xFBC02D;
// Also the lily leaf on the pond.
constexpr unsigned kSprout = 0xAED581;
constexpr unsigned kWall = 0xFAFAFA;
// Also the red band round the factory chimney.
constexpr unsigned kRoof = 0xE57373;
// Also the barn roof and the tractor's trailer, so a change here recolours those too.
constexpr unsigned kDoor = 0x8D6E63;
constexpr unsigned kFactory = 0x90A4AE;
constexpr unsigned kFactoryDark = 0x78909C;
constexpr unsigned kPower = 0xECEFF1;
constexpr unsigned kVehicle = 0xFF7043;
constexpr unsigned kWindow = 0xFFCCBC;
// Also the legs of the people figures.
constexpr unsigned kTyre = 0x37474F;
constexpr unsigned kRoad = 0x78909C;
constexpr unsigned kMetal = 0xB0BEC5;
constexpr unsigned kTractor = 0xE53935;
constexpr unsigned kBus = 0xFFCA28;
constexpr unsigned kBarn = 0xC62828;
constexpr unsigned kSkin = 0xFFCC80;
constexpr unsigned kReed = 0x558B2F;
// Flowers picks from these with a fixed modulus of 4 and Pond takes the first, so a change in
// their number needs a change there.
constexpr unsigned kFlowers[] = {0xF06292, 0xFFEB3B, 0xFFFFFF, 0xBA68C8};

// A wheel with its axle along z, standing on the ground.
void Wheel(const Site& s, const vec3& at, float diameter) {
    // The centre is given, not the contact point, so the caller raises it by about half the
    // diameter, such as 0.13 for a wheel of 0.26. The cylinder's own axis is y, and the quarter
    // turn about x lays it along z.
    Part(s, "wheel", MeshKind::Cylinder, at, vec3(diameter, 0.05f, diameter), kTyre,
         vec3(90.0f, 0.0f, 0.0f));
}

// A gabled roof over a box of width w (x) and depth d (z), its ridge along x.
void Roof(const Site& s, const vec3& ridge, float w, float d, unsigned colour) {
    // A square box turned 45 degrees about x shows its diagonal, side times the root of 2, across
    // z, so this side makes the roof exactly d deep. The given point is the box's centre at the
    // top of the walls: the lower half hides inside them and the ridge rises d / 2 above it. With
    // d = 0.3 the side is about 0.212 and the rise 0.15.
    const float side = d / std::sqrt(2.0f);
    Part(s, "roof", MeshKind::Box, ridge, vec3(w * 1.08f, side, side), colour,
         vec3(45.0f, 0.0f, 0.0f));
}

void Pine(const Site& s, vec2 at, float g, float size) {
    Part(s, "trunk", MeshKind::Cylinder, vec3(at.x, g + 0.08f * size, at.y),
         vec3(0.08f, 0.16f, 0.08f) * size, kTrunk);
    Part(s, "crown", MeshKind::Cone, vec3(at.x, g + 0.38f * size, at.y),
         vec3(0.42f, 0.5f, 0.42f) * size, kLeaf);
    Part(s, "top", MeshKind::Cone, vec3(at.x, g + 0.62f * size, at.y),
         vec3(0.3f, 0.36f, 0.3f) * size, kLeaf);
}

// The crown starts at 0.21 times size, a little below the trunk's top at 0.24, so the two stay
// joined at any size.
void RoundTree(const Site& s, vec2 at, float g, float size) {
    Part(s, "trunk", MeshKind::Cylinder, vec3(at.x, g + 0.12f * size, at.y),
         vec3(0.08f, 0.24f, 0.08f) * size, kTrunk);
    Part(s, "crown", MeshKind::Sphere, vec3(at.x, g + 0.4f * size, at.y), vec3(0.38f) * size,
         kRoundLeaf);
}

// There are six spots and four colours, so the fifth and sixth flowers repeat the first two
// colours. The spots lie between and around the trees that Trees places.
void Flowers(const Site& s, float g) {
    const vec2 spots[] = {{-0.55f, -0.1f}, {0.5f, -0.35f}, {-0.1f, 0.6f},
                          {0.2f, -0.6f},   {0.62f, 0.15f}, {-0.45f, 0.45f}};
    int i = 0;
    for (const vec2& p : spots) {
        Part(s, "flower", MeshKind::Sphere, vec3(p.x, g + 0.04f, p.y), vec3(0.08f),
             kFlowers[i++ % 4]);
    }
}

// Levels add up here: the trees of a lower level keep their places and a higher one plants more,
// giving 3, 5 and then 7 trees, with flowers at level 2.
void Trees(const Site& s, int level, float g) {
    Pine(s, {-0.35f, 0.2f}, g, 0.9f);
    Pine(s, {0.3f, 0.32f}, g, 0.75f);
    Pine(s, {0.05f, -0.35f}, g, 1.0f);
    if (level >= 1) {
        RoundTree(s, {-0.45f, -0.35f}, g, 0.8f);
        RoundTree(s, {0.5f, -0.1f}, g, 0.7f);
    }
    if (level >= 2) {
        Pine(s, {-0.05f, 0.6f}, g, 0.7f);
        RoundTree(s, {0.0f, 0.05f}, g, 0.9f);
        Flowers(s, g);
    }
}

// The lid spans 0.395 to 0.445, so it dips just into the tank's top at 0.4, and being wider it
// shows as a rim.
void SmallTank(const Site& s, vec2 at, float g) {
    Part(s, "tank", MeshKind::Cylinder, vec3(at.x, g + 0.2f, at.y), vec3(0.42f, 0.4f, 0.42f),
         kMetal);
    Part(s, "lid", MeshKind::Cylinder, vec3(at.x, g + 0.42f, at.y), vec3(0.45f, 0.05f, 0.45f),
         kWater);
}

// The legs end at 0.70, inside the tank that starts at 0.68, and the cap rests on the tank's top
// at 1.02. A change to one height has to be carried up through the others.
void Tower(const Site& s, vec2 at, float g) {
    for (float dx : {-0.15f, 0.15f}) {
        for (float dz : {-0.15f, 0.15f}) {
            Part(s, "leg", MeshKind::Box, vec3(at.x + dx, g + 0.35f, at.y + dz),
                 vec3(0.05f, 0.7f, 0.05f), kFactoryDark);
        }
    }
    Part(s, "tank", MeshKind::Cylinder, vec3(at.x, g + 0.85f, at.y), vec3(0.5f, 0.34f, 0.5f),
         kWater);
    Part(s, "cap", MeshKind::Cone, vec3(at.x, g + 1.12f, at.y), vec3(0.54f, 0.2f, 0.54f), kMetal);
}

// The small tank of level 0 gives way to the tower from level 1. At level 2 the tower steps back
// to z = 0.15, which leaves the front of the tile to the pipes, and a small tank returns beside
// it.
void WaterStorage(const Site& s, int level, float g) {
    if (level == 0) {
        SmallTank(s, {0.0f, 0.0f}, g);
        return;
    }
    Tower(s, {0.0f, level == 1 ? 0.0f : 0.15f}, g);
    if (level >= 2) {
        for (float z : {-0.3f, -0.45f}) {
            // The quarter turn about z lays the cylinder along x, so its y scale of 1.1 becomes
            // the pipe's length.
            Part(s, "pipe", MeshKind::Cylinder, vec3(0.0f, g + 0.05f, z), vec3(0.08f, 1.1f, 0.08f),
                 kMetal, vec3(0.0f, 0.0f, 90.0f));
        }
        SmallTank(s, {0.5f, -0.1f}, g);
    }
}

// Splits the span from -0.5 to 0.5 into equal strips, so count must be above zero. With 5 strips
// the width is 0.2 and the centres are -0.4, -0.2, 0, 0.2 and 0.4; each box is 0.184 wide, which
// leaves a furrow of 0.016 between neighbours.
void Stripes(const Site& s, float g, int count) {
    const float width = 1.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float x = -0.5f + width * (static_cast<float>(i) + 0.5f);
        Part(s, "field", MeshKind::Box, vec3(x, g + 0.035f, 0.0f), vec3(width * 0.92f, 0.07f, 0.9f),
             i % 2 == 0 ? kField : kSprout);
    }
}

// Level 0 is a single plain field; later levels replace it with stripes, and level 2 sets a barn
// on the back corner.
void Farm(const Site& s, int level, float g) {
    if (level == 0) {
        Part(s, "field", MeshKind::Box, vec3(0.0f, g + 0.035f, 0.0f), vec3(0.95f, 0.07f, 0.75f),
             kField);
        return;
    }
    Stripes(s, g, 5);
    if (level >= 2) {
        Part(s, "barn", MeshKind::Box, vec3(0.45f, g + 0.17f, 0.45f), vec3(0.34f, 0.34f, 0.3f),
             kBarn);
        Roof(s, vec3(0.45f, g + 0.34f, 0.45f), 0.34f, 0.3f, kDoor);
    }
}

// All measures scale with size, so the house keeps its proportions and still stands on g.
void House(const Site& s, vec2 at, float g, float size) {
    const float w = 0.34f * size, h = 0.28f * size, d = 0.3f * size;
    Part(s, "walls", MeshKind::Box, vec3(at.x, g + h * 0.5f, at.y), vec3(w, h, d), kWall);
    Roof(s, vec3(at.x, g + h, at.y), w, d, kRoof);
    // Centred on the plane of the front wall, so half of its 0.02 thickness stands out and its
    // face never coincides with the wall's.
    Part(s, "door", MeshKind::Box, vec3(at.x, g + 0.07f * size, at.y - d * 0.5f),
         vec3(0.08f, 0.14f, 0.02f) * size, kDoor);
}

// Each level is a layout of its own rather than an addition to the one before.
void Houses(const Site& s, int level, float g) {
    if (level == 0) {
        House(s, {0.0f, 0.0f}, g, 1.2f);
        return;
    }
    if (level == 1) {
        House(s, {-0.3f, 0.1f}, g, 1.0f);
        House(s, {0.32f, -0.15f}, g, 1.1f);
        return;
    }
    Part(s, "road", MeshKind::Box, vec3(0.0f, g + 0.01f, 0.0f), vec3(1.5f, 0.02f, 0.28f), kRoad);
    // The rows at z = 0.42 and -0.42 keep clear of the road, whose edges are at 0.14 on either
    // side. The front row is shifted by 0.1 and slightly smaller, so the two rows do not mirror
    // each other.
    for (float x : {-0.45f, 0.0f, 0.45f}) {
        House(s, {x, 0.42f}, g, 0.85f);
        House(s, {x + 0.1f, -0.42f}, g, 0.8f);
    }
}

// The front points to +x: the large wheels and the trailer are on the -x side. Each wheel centre
// is half its diameter above g, as Wheel needs.
void TractorAt(const Site& s, vec2 at, float g, bool trailer) {
    Part(s, "body", MeshKind::Box, vec3(at.x + 0.04f, g + 0.16f, at.y), vec3(0.3f, 0.14f, 0.18f),
         kTractor);
    Part(s, "cabin", MeshKind::Box, vec3(at.x - 0.06f, g + 0.31f, at.y), vec3(0.14f, 0.16f, 0.16f),
         kWindow);
    for (float z : {-0.12f, 0.12f}) {
        Wheel(s, vec3(at.x - 0.08f, g + 0.13f, at.y + z), 0.26f);
        Wheel(s, vec3(at.x + 0.14f, g + 0.08f, at.y + z), 0.16f);
    }
    if (trailer) {
        Part(s, "trailer", MeshKind::Box, vec3(at.x - 0.42f, g + 0.16f, at.y),
             vec3(0.32f, 0.12f, 0.2f), kDoor);
        for (float z : {-0.11f, 0.11f}) Wheel(s, vec3(at.x - 0.42f, g + 0.07f, at.y + z), 0.14f);
    }
}

void Tractors(const Site& s, int level, float g) {
    if (level < 2) {
        // With its trailer the tractor reaches from 0.58 behind its position to 0.22 ahead, so the
        // shift of 0.18 centres the pair, from -0.40 to 0.40.
        TractorAt(s, {level == 1 ? 0.18f : 0.0f, 0.0f}, g, level == 1);
        return;
    }
    TractorAt(s, {-0.2f, 0.3f}, g, false);
    TractorAt(s, {0.25f, -0.3f}, g, false);
}

void Turbine(const Site& s, vec2 at, float g, float size) {
    Part(s, "mast", MeshKind::Cylinder, vec3(at.x, g + 0.55f * size, at.y),
         vec3(0.06f, 1.1f, 0.06f) * size, kPower);
    Part(s, "nacelle", MeshKind::Box, vec3(at.x, g + 1.12f * size, at.y),
         vec3(0.1f, 0.1f, 0.2f) * size, kPower);
    // The blades hang from an object of their own at the hub, so turning that one object turns
    // them all about the hub while mast and nacelle stand still. It sits 0.12 in front of the
    // mast's axis, just clear of the nacelle's face at 0.10.
    GameObject& rotor = s.scene.CreateObject("rotor", &s.parent);
    rotor.transform().SetLocalPosition(vec3(at.x, g + 1.12f * size, at.y - 0.12f * size));
    rotor.AddComponent<Rotator>(90.0f, vec3(0.0f, 0.0f, 1.0f));
    // The same scene and tint with the rotor as parent, so positions given to Part from here on
    // are measured from the hub.
    const Site blades{s.scene, rotor.transform(), s.tint};
    Part(blades, "hub", MeshKind::Sphere, vec3(0.0f), vec3(0.08f) * size, kPower);
    for (float angle : {0.0f, 120.0f, 240.0f}) {
        const float a = glm::radians(angle);
        // A box turned by a about z has its long side along (-sin a, cos a), so its centre must
        // move out in that same direction. At 120 degrees that is about (-0.87, -0.5). With a
        // length of 0.42 centred at 0.22 a blade runs from 0.01, inside the hub, to 0.43.
        const vec3 mid = vec3(-std::sin(a), std::cos(a), 0.0f) * 0.22f * size;
        Part(blades, "blade", MeshKind::Box, mid, vec3(0.05f, 0.42f, 0.02f) * size, kPower,
             vec3(0.0f, 0.0f, angle));
    }
}

void Power(const Site& s, int level, float g) {
    if (level == 0) {
        Part(s, "pole", MeshKind::Cylinder, vec3(0.0f, g + 0.45f, 0.0f), vec3(0.05f, 0.9f, 0.05f),
             kPower);
        Part(s, "bar", MeshKind::Box, vec3(0.0f, g + 0.82f, 0.0f), vec3(0.4f, 0.04f, 0.04f),
             kPower);
        return;
    }
    if (level == 1) {
        Turbine(s, {0.0f, 0.0f}, g, 1.0f);
        return;
    }
    // At 0.8 of full size the blades reach about 0.34 from each hub, and the third turbine stands
    // in front of the other two.
    Turbine(s, {-0.4f, 0.2f}, g, 0.8f);
    Turbine(s, {0.4f, 0.25f}, g, 0.8f);
    Turbine(s, {0.0f, -0.4f}, g, 0.8f);
}

void Factory(const Site& s, int level, float g) {
    if (level == 0) {
        Part(s, "workshop", MeshKind::Box, vec3(0.0f, g + 0.14f, 0.0f), vec3(0.5f, 0.28f, 0.36f),
             kFactory);
        for (float x : {-0.12f, 0.12f}) {
            // Two boxes tilted by 30 degrees and half sunk into the workshop's top at 0.28 make a
            // saw-tooth roof.
            Part(s, "shed", MeshKind::Box, vec3(x, g + 0.3f, 0.0f), vec3(0.2f, 0.1f, 0.34f),
                 kFactoryDark, vec3(0.0f, 0.0f, 30.0f));
        }
        return;
    }
    Part(s, "hall", MeshKind::Box, vec3(-0.1f, g + 0.2f, 0.0f), vec3(0.62f, 0.4f, 0.44f), kFactory);
    Part(s, "chimney", MeshKind::Cylinder, vec3(0.35f, g + 0.35f, 0.15f), vec3(0.12f, 0.7f, 0.12f),
         kMetal);
    // Slightly wider than the chimney, or it would be hidden inside it.
    Part(s, "band", MeshKind::Cylinder, vec3(0.35f, g + 0.62f, 0.15f), vec3(0.13f, 0.06f, 0.13f),
         kRoof);
    if (level >= 2) {
        GameObject& smoke = s.scene.CreateObject("smoke", &s.parent);
        // Just above the chimney's mouth at 0.70; move it together with the chimney.
        smoke.transform().SetLocalPosition(vec3(0.35f, g + 0.74f, 0.15f));
        ParticleSystem& plume = smoke.AddComponent<ParticleSystem>();
        ApplyPreset(plume, ParticlePreset::Smoke);
        // Set after the preset, so it holds whatever the preset writes.
        plume.playOnAwake = true;
    }
}

void Car(const Site& s, vec2 at, float g, unsigned colour) {
    Part(s, "body", MeshKind::Box, vec3(at.x, g + 0.09f, at.y), vec3(0.34f, 0.1f, 0.18f), colour);
    Part(s, "cabin", MeshKind::Box, vec3(at.x - 0.02f, g + 0.18f, at.y), vec3(0.18f, 0.09f, 0.16f),
         kWindow);
    for (float dx : {-0.11f, 0.11f}) {
        for (float dz : {-0.09f, 0.09f}) Wheel(s, vec3(at.x + dx, g + 0.05f, at.y + dz), 0.1f);
    }
}

// From level 1 a road carries two lanes, at about z = 0.12 and z = -0.12, and level 2 puts a bus
// in the back lane.
void Vehicles(const Site& s, int level, float g) {
    if (level == 0) {
        Car(s, {0.0f, 0.0f}, g, kVehicle);
        return;
    }
    Part(s, "road", MeshKind::Box, vec3(0.0f, g + 0.01f, 0.0f), vec3(1.55f, 0.02f, 0.5f), kRoad);
    if (level == 1) {
        Car(s, {-0.3f, 0.12f}, g, kVehicle);
        Car(s, {0.3f, -0.12f}, g, 0x29B6F6);
        return;
    }
    Part(s, "bus", MeshKind::Box, vec3(-0.15f, g + 0.14f, 0.12f), vec3(0.62f, 0.2f, 0.2f), kBus);
    // Deeper than the bus by 0.01 and shorter by 0.02, so the strip shows on both long sides but
    // not at the ends.
    Part(s, "windows", MeshKind::Box, vec3(-0.15f, g + 0.19f, 0.12f), vec3(0.6f, 0.06f, 0.21f),
         kWindow);
    for (float dx : {-0.35f, 0.05f}) {
        for (float dz : {0.02f, 0.22f}) Wheel(s, vec3(dx, g + 0.05f, dz), 0.11f);
    }
    Car(s, {0.4f, -0.12f}, g, kVehicle);
    Car(s, {-0.35f, -0.14f}, g, 0x29B6F6);
}

// Unequal x and z scales make the cylinder an oval with its surface at 0.04 above g. The reeds
// stand just outside its edge, and the lily's underside lies exactly on the surface.
void Pond(const Site& s, int level, float g) {
    Part(s, "pond", MeshKind::Cylinder, vec3(0.0f, g + 0.02f, 0.0f), vec3(0.8f, 0.04f, 0.6f),
         kWater);
    if (level >= 1) {
        for (float x : {-0.42f, 0.4f}) {
            Part(s, "reed", MeshKind::Cylinder, vec3(x, g + 0.14f, 0.2f), vec3(0.03f, 0.28f, 0.03f),
                 kReed);
        }
    }
    if (level >= 2) {
        Part(s, "lily", MeshKind::Cylinder, vec3(0.12f, g + 0.045f, -0.1f),
             vec3(0.14f, 0.01f, 0.14f), kSprout);
        Part(s, "bloom", MeshKind::Sphere, vec3(0.12f, g + 0.07f, -0.1f), vec3(0.05f), kFlowers[0]);
    }
}

}  // namespace

// Moves each 8-bit channel from srgb towards the target colour by the clamped amount, so a result
// stays between its two ends and cannot spill into the next channel. Halfway from 0x2E (46) to
// 0xFF (255) is 150.5, which rounds to 151, or 0x97. An amount of zero or less gives the colour
// back untouched.
unsigned Tint::operator()(unsigned srgb) const {
    if (amount <= 0.0f) return srgb;
    const float t = std::clamp(amount, 0.0f, 1.0f);
    unsigned out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float a = static_cast<float>((srgb >> shift) & 0xFFu);
        const float b = static_cast<float>((toward >> shift) & 0xFFu);
        out |= static_cast<unsigned>(std::lround(a + (b - a) * t)) << shift;
    }
    return out;
}

// The pieces of all props are made here, with position, scale and angles local to the site's
// parent. The tint is applied here too, before the conversion from sRGB, so callers pass plain
// colours and must not tint them first.
GameObject& Part(const Site& site, const char* name, MeshKind mesh, const glm::vec3& position,
                 const glm::vec3& scale, unsigned srgb, const glm::vec3& euler) {
    GameObject& part = site.scene.CreateObject(name, &site.parent);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalScale(scale);
    if (euler != glm::vec3(0.0f)) part.transform().SetLocalEulerAngles(euler);
    MeshRenderer& renderer = part.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.color = MeshRenderer::FromSrgb(site.tint(srgb));
    return part;
}

// Only adds objects under the site's parent, so a caller that changes a tile's level has to remove
// the old props itself. The clamp lets the builders count on levels 0 to 2: a level of 5 is drawn
// as 2, and -1 as 0.
void ElementProps(const Site& site, TileType type, int level, float ground) {
    level = std::clamp(level, 0, 2);
    switch (type) {
        case TileType::Trees:
            Trees(site, level, ground);
            break;
        case TileType::Water:
            Pond(site, level, ground);
            break;
        case TileType::WaterStorage:
            WaterStorage(site, level, ground);
            break;
        case TileType::Farm:
            Farm(site, level, ground);
            break;
        case TileType::House:
            Houses(site, level, ground);
            break;
        case TileType::Tractor:
            Tractors(site, level, ground);
            break;
        case TileType::Electricity:
            Power(site, level, ground);
            break;
        case TileType::Factory:
            Factory(site, level, ground);
            break;
        case TileType::Vehicle:
            Vehicles(site, level, ground);
            break;
        // Other tile types get no props, which is not an error.
        default:
            break;
    }
}

// The figure's origin is at its feet and the parts are placed relative to it, so moving the figure
// carries the whole body. The parts overlap slightly from the legs up to the top of the head at
// about 0.345.
GameObject& Person(const Site& site, const glm::vec2& at, float ground, unsigned shirt) {
    GameObject& figure = site.scene.CreateObject("person", &site.parent);
    figure.transform().SetLocalPosition(vec3(at.x, ground, at.y));
    figure.AddComponent<PeopleController>();
    const Site body{site.scene, figure.transform(), site.tint};
    Part(body, "legs", MeshKind::Cylinder, vec3(0.0f, 0.06f, 0.0f), vec3(0.07f, 0.12f, 0.07f),
         kTyre);
    Part(body, "shirt", MeshKind::Cylinder, vec3(0.0f, 0.17f, 0.0f), vec3(0.1f, 0.12f, 0.1f),
         shirt);
    Part(body, "shoulders", MeshKind::Sphere, vec3(0.0f, 0.23f, 0.0f), vec3(0.1f, 0.06f, 0.1f),
         shirt);
    Part(body, "head", MeshKind::Sphere, vec3(0.0f, 0.3f, 0.0f), vec3(0.09f), kSkin);
    return figure;
}

}  // namespace hex::content::props
