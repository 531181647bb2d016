#pragma once
// What the renderer's tests share: an offscreen window with a renderer, and
// small scenes built from the mesh kinds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/sdl/sdl_window.h"
#include "platform/core/engine.h"
#include "platform/scene3d/mesh_renderer.h"
#include "render/renderer.h"
#include "support/offscreen_video.h"

namespace hex::test {

// A fixture with an open offscreen window of 540 x 960 and an initialised renderer.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;

    SdlWindow window;  // declared first: the renderer goes before its context
    Renderer renderer;
};

// A camera looking down at the map at 50 degrees from `height` above it,
// centred on (x, z).
GameObject& AddCamera(Scene& scene, glm::vec2 center, float height);
// A mesh object: a root, or a child of `parent`.
GameObject& AddMesh(Scene& scene, MeshKind kind, unsigned srgb, glm::vec3 position,
                    glm::vec3 scale = glm::vec3(1.0f), Transform* parent = nullptr);
// `count` hexagons in a near-square block of rows centred on the origin, with
// the plain-land colours; each row offset by half a hexagon.
// Returns the hexagons in order, row by row.
std::vector<GameObject*> AddHexMap(Scene& scene, int count, float height = 0.3f);
// The centre of hexagon (column, row) of such a map with `columns` columns and `rows` rows.
glm::vec3 HexCenter(int column, int row, int columns, int rows);

}  // namespace hex::test
