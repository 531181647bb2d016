#pragma once
// The vertex data of the mesh kinds, built on the CPU. Vertices are shared
// between faces: the shaders take a face's normal from the screen-space
// derivatives of its position, so every face is flat however vertices are shared.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene3d/mesh_renderer.h"

namespace hex {

// Positions and triangles of one mesh, with the sphere that bounds it.
struct MeshGeometry {
    std::vector<glm::vec3> positions;
    // Three indices per triangle, counter-clockwise seen from outside when
    // the axes are read right-handed (the world is left-handed, so the
    // renderer culls the other way round).
    std::vector<uint16_t> indices;
    glm::vec3 boundsCenter{0.0f};
    float boundsRadius = 0.0f;

    size_t triangleCount() const { return indices.size() / 3; }
};

// Number of mesh kinds, for tables indexed by kind.
inline constexpr int kMeshKindCount = static_cast<int>(MeshKind::Quad) + 1;

// The geometry of one kind, in the placement that MeshRenderer documents.
MeshGeometry BuildMesh(MeshKind kind);

}  // namespace hex
