#pragma once
// GLSL sources of the 3D passes: lit meshes, the shadow depth pass and the
// particle billboards. Colours arrive linear and leave sRGB-encoded.

namespace hex::shaders {

// Meshes: per-vertex position, per-instance world rows, colour and outline.
extern const char* const kMeshVertex;
// Flat shading from screen-space derivatives, warm sun with a soft shadow,
// sky-to-ground ambient, optional gloss (water, with slow moving ripples), the
// hexagon rim highlight.
extern const char* const kMeshFragment;
// The sky behind the map: one triangle over the whole frame, a gradient from
// a deeper blue at the top to a pale haze at the bottom.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Depth only, from the light.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Camera-facing quads whose look (sparkle, soft puff, bird, confetti) is drawn
// by the fragment shader, so particles need no textures.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

}  // namespace hex::shaders
