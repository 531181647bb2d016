#pragma once
// What the renderer draws for a 3D object: one mesh of a few kinds in one
// colour (the still parts of props are drawn by a MeshGroup). The renderer instances
// objects by mesh kind and material, so many objects cost few draw calls.

#include <glm/glm.hpp>

#include "platform/core/object.h"

namespace hex {

enum class MeshKind {
    HexPrism,  // pointy-top hexagonal prism, circumradius 0.5, height 1, base at y = 0
    Box,       // unit cube centred on the origin
    Cylinder,  // radius 0.5, height 1, centred
    Cone,      // base radius 0.5 at y = -0.5, tip at y = 0.5
    Sphere,    // radius 0.5
    Quad,      // 1 x 1 in the x-z plane, facing up (ground shadows, water sheen)
};

// Surface look beyond the colour.
enum class Material {
    Matte,   // flat-shaded, lit
    Glossy,  // a little specular (water, glass)
    Unlit,   // the colour as it is (sky props, shadows)
};

class MeshRenderer : public Component {
public:
    using PlainEnd = MeshRenderer;
    MeshKind mesh = MeshKind::Box;
    Material material = Material::Matte;
    glm::vec4 color{1.0f};   // linear RGBA
    bool castShadow = true;  // drawn into the soft ground shadow

    // An sRGB colour such as 0x8BC34A, with alpha, as a linear colour.
    static glm::vec4 FromSrgb(unsigned rgb, float alpha = 1.0f);
};

}  // namespace hex
