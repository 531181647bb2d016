// What the renderer reads from a scene and how it batches it, without a GPU.

#include "render/draw_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/fx/outline.h"
#include "platform/scene3d/mesh_group.h"
#include "render/mesh_geometry.h"
#include "render_support.h"

namespace hex::test {
namespace {

// One scene to build and what collecting it must yield.
struct CollectCase {
    const char* name;
    // Builds under `root` (a shown object) and returns the object that holds the mesh.
    std::function<void(Scene&, GameObject& root)> build;
    size_t items;
    // How many of those items carry an outline, so at most the value of items.
    size_t outlined;
};

// Placed at the parent's own origin with unit scale, and returned so that a case can disable, fade
// or destroy it.
GameObject& Hexagon(Scene& scene, Transform& parent) {
    return AddMesh(scene, MeshKind::HexPrism, 0x8BC34A, glm::vec3(0.0f), glm::vec3(1.0f), &parent);
}

// A group of a hexagon and a box above it on a new child of `parent`.
MeshGroup& Group(Scene& scene, Transform& parent) {
    // The box is shrunk to 0.3 first and then lifted by one unit, so the lift itself is not
    // scaled. The test of copied groups below relies on both numbers.
    auto parts = std::make_shared<MeshPartList>(2);
    (*parts)[0].mesh = MeshKind::HexPrism;
    (*parts)[1].mesh = MeshKind::Box;
    (*parts)[1].local = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f, 0.0f)) *
                        glm::scale(glm::mat4(1.0f), glm::vec3(0.3f));
    MeshGroup& group = scene.CreateObject("group", &parent).AddComponent<MeshGroup>();
    group.parts = std::move(parts);
    return group;
}

// Each case runs in an engine of its own, so its two counts depend on nothing built by another
// case.
const CollectCase kCollectCases[] = {
    {"a group draws each part", [](Scene& s, GameObject& r) { Group(s, r.transform()); }, 2, 0},
    {"a group under a hidden parent",
     [](Scene& s, GameObject& r) {
         Group(s, r.transform());
         // The group itself stays active and enabled; it must vanish because of the object above
         // it.
         r.SetActive(false);
     },
     0, 0},
    {"a disabled group", [](Scene& s, GameObject& r) { Group(s, r.transform()).SetEnabled(false); },
     0, 0},
    {"a group without parts",
     [](Scene& s, GameObject& r) { Group(s, r.transform()).parts = nullptr; }, 0, 0},
    {"a clear part of a group",
     [](Scene& s, GameObject& r) {
         MeshGroup& group = Group(s, r.transform());
         // Edits a copy of the list and then swaps the pointer, since a part list can be shared
         // between groups and a change in place would reach them all.
         auto parts = std::make_shared<MeshPartList>(*group.parts);
         (*parts)[1].color.a = 0.0f;
         group.parts = std::move(parts);
     },
     1, 0},
    {"outline over a group: only its hexagon gets the rim",
     [](Scene& s, GameObject& r) {
         // Switched on before the group exists, so meshes added later must still be given the rim.
         // Both parts are drawn, but only the prism counts as outlined.
         r.AddComponent<Outline>().SetOn(true);
         Group(s, r.transform());
     },
     2, 1},
    {"shown", [](Scene& s, GameObject& r) { Hexagon(s, r.transform()); }, 1, 0},
    {"hidden parent",
     [](Scene& s, GameObject& r) {
         Hexagon(s, r.transform());
         r.SetActive(false);
     },
     0, 0},
    {"disabled renderer",
     [](Scene& s, GameObject& r) {
         // Turns off the component alone; the object that holds it remains active.
         Hexagon(s, r.transform()).GetComponent<MeshRenderer>()->SetEnabled(false);
     },
     0, 0},
    {"fully transparent",
     [](Scene& s, GameObject& r) {
         Hexagon(s, r.transform()).GetComponent<MeshRenderer>()->color.a = 0.0f;
     },
     0, 0},
    {"destroyed", [](Scene& s, GameObject& r) { s.Destroy(Hexagon(s, r.transform())); }, 0, 0},
    {"outline on an ancestor",
     [](Scene& s, GameObject& r) {
         r.AddComponent<Outline>().SetOn(true);
         // A plain object between the outline and the mesh, so looking at the direct parent alone
         // would miss the outline.
         GameObject& middle = s.CreateObject("middle", &r.transform());
         Hexagon(s, middle.transform());
     },
     1, 1},
    {"outline switched off",
     [](Scene& s, GameObject& r) {
         // Adding the component is not enough: without SetOn the hexagon is listed with no rim.
         r.AddComponent<Outline>();
         Hexagon(s, r.transform());
     },
     1, 0},
    {"outline disabled",
     [](Scene& s, GameObject& r) {
         Outline& o = r.AddComponent<Outline>();
         o.SetOn(true);
         // On and enabled are separate switches, and a disabled component gives no rim even while
         // it is on.
         o.SetEnabled(false);
         Hexagon(s, r.transform());
     },
     1, 0},
    {"outline over a prop: only hexagons get the rim",
     [](Scene& s, GameObject& r) {
         r.AddComponent<Outline>().SetOn(true);
         Hexagon(s, r.transform());
         AddMesh(s, MeshKind::Box, 0xFAFAFA, glm::vec3(0, 1, 0), glm::vec3(0.3f), &r.transform());
     },
     2, 1},
    {"outline on a sibling does not spread",
     [](Scene& s, GameObject& r) {
         // This object and the hexagon are both children of the root. An outline reaches down to
         // descendants, not sideways.
         s.CreateObject("lit", &r.transform()).AddComponent<Outline>().SetOn(true);
         Hexagon(s, r.transform());
     },
     1, 0},
};

// Holds no state; it ties the case type to the parameterised test.
class CollectCases : public ::testing::TestWithParam<CollectCase> {};

TEST_P(CollectCases, ListsShownMeshesWithTheirOutline) {
    Engine engine;
    GameObject& root = engine.scene().CreateObject("root");
    GetParam().build(engine.scene(), root);
    SceneView view;
    CollectScene(engine.scene(), &view);
    size_t outlined = 0;
    // The fourth component of the outline is its width, so zero means that the item has no rim.
    for (const DrawItem& item : view.items) outlined += item.outline.a > 0.0f ? 1 : 0;
    EXPECT_EQ(view.items.size(), GetParam().items);
    EXPECT_EQ(outlined, GetParam().outlined);
}

INSTANTIATE_TEST_SUITE_P(Scenes, CollectCases, ::testing::ValuesIn(kCollectCases),
                         [](const auto& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique, so two case names must not
                             // differ in punctuation alone.
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 // The cast is needed because std::isalnum is undefined for
                                 // negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(CollectScene, BoundsFollowTheWorldPlacement) {
    Engine engine;
    GameObject& parent = engine.scene().CreateObject("parent");
    parent.transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    parent.transform().SetLocalScale(glm::vec3(2.0f));
    AddMesh(engine.scene(), MeshKind::Sphere, 0xFF7043, {0.0f, 1.0f, 0.0f}, glm::vec3(1.0f),
            &parent.transform());
    SceneView view;
    CollectScene(engine.scene(), &view);
    ASSERT_EQ(view.items.size(), 1u);
    EXPECT_NEAR(view.items[0].center.x, 10.0f, 1e-4f);
    // The parent's scale doubles the local height of 1, while x comes from the parent's position
    // alone.
    EXPECT_NEAR(view.items[0].center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(view.items[0].radius, 1.0f, 1e-4f);  // radius 0.5 at scale 2
}

TEST(CollectScene, GroupPartsFollowTheirObjectAndEveryCopyOfIt) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& look = scene.CreateTemplate("look");
    GameObject& part = scene.CreateObject("holder", &look.transform());
    // The scale sits between the copy and its group, so a part's world placement has to combine
    // the copy, this holder and the part's own matrix.
    part.transform().SetLocalScale(glm::vec3(2.0f));
    MeshGroup& group = Group(scene, part.transform());
    GameObject& a = scene.Instantiate(look);
    GameObject& b = scene.Instantiate(look);
    a.transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    b.transform().SetLocalPosition({-10.0f, 0.0f, 5.0f});
    // Turns one copy only, so that a rotation is covered as well as a move.
    b.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    // Copies share the parts; nothing but the pointer is copied.
    const MeshGroup* copy = b.GetComponentInChildren<MeshGroup>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parts.get(), group.parts.get());

    SceneView view;
    CollectScene(scene, &view);
    ASSERT_EQ(view.items.size(), 4u);  // the template draws nothing
    // The box of each copy: one unit up in the group, so two up at scale 2,
    // with the copy's world placement (a turn about y leaves it upright).
    const glm::vec3 boxes[] = {{10.0f, 2.0f, 0.0f}, {-10.0f, 2.0f, 5.0f}};
    // Relies on items coming in order of instantiation, with the parts in list order: 0 and 1 are
    // the prism and box of a, 2 and 3 those of b.
    for (size_t copyIndex = 0; copyIndex < 2; ++copyIndex) {
        const DrawItem& prism = view.items[copyIndex * 2];
        const DrawItem& box = view.items[copyIndex * 2 + 1];
        EXPECT_EQ(prism.mesh, MeshKind::HexPrism);
        EXPECT_EQ(box.mesh, MeshKind::Box);
        EXPECT_NEAR(box.center.x, boxes[copyIndex].x, 1e-4f);
        EXPECT_NEAR(box.center.y, boxes[copyIndex].y, 1e-4f);
        EXPECT_NEAR(box.center.z, boxes[copyIndex].z, 1e-4f);
        // A unit box scaled 0.3 in a group scaled 2.
        EXPECT_NEAR(box.radius, 0.6f * BuildMesh(MeshKind::Box).boundsRadius, 1e-4f);
        // The first column is where the x axis lands, so its length is the scale along x, 0.3
        // times 2. The turn does not change it.
        EXPECT_NEAR(glm::length(glm::vec3(box.world[0])), 0.6f, 1e-5f);
    }
    // Moving the object moves its parts in the next collection.
    a.transform().SetLocalPosition({20.0f, 0.0f, 0.0f});
    // Reuses the filled view: four items again, not eight, show that collecting starts from an
    // empty list.
    CollectScene(scene, &view);
    ASSERT_EQ(view.items.size(), 4u);
    EXPECT_NEAR(view.items[1].center.x, 20.0f, 1e-4f);
}

TEST(CollectScene, SkipsAnUnknownMeshKindAndSaysSoOnce) {
    Engine engine;
    GameObject& o = AddMesh(engine.scene(), MeshKind::Box, 0xFAFAFA, glm::vec3(0.0f));
    // The cast makes a value that the enum does not name.
    o.GetComponent<MeshRenderer>()->mesh = static_cast<MeshKind>(42);
    // Drops whatever was logged during the set-up, so that the count below covers the two
    // collections only.
    Log::Clear();
    SceneView view;
    CollectScene(engine.scene(), &view);
    // The second pass must skip the mesh again but add no second log line.
    CollectScene(engine.scene(), &view);
    EXPECT_TRUE(view.items.empty());
    EXPECT_EQ(Log::TakeLines().size(), 1u);
}

// Makes a draw item by hand, so the batch tests need no scene. The world matrix and the center are
// set from the same point and must agree. The radius is the same for all mesh kinds, and an alpha
// below 1 makes the item glass.
DrawItem Item(MeshKind mesh, Material material, glm::vec3 at, float alpha = 1.0f) {
    DrawItem item;
    item.mesh = mesh;
    item.material = material;
    item.world = glm::translate(glm::mat4(1.0f), at);
    item.color = glm::vec4(1.0f, 1.0f, 1.0f, alpha);
    item.center = at;
    item.radius = 0.5f;
    return item;
}

// A camera at the origin looking along +z, as the scene's cameras do.
Frustum ForwardFrustum() {
    // glm::perspective looks along -z, so z is flipped here; without it the items at positive z
    // would lie behind the camera.
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    // The view is 60 degrees high, 0.5625 times as wide as it is high, and runs from 0.3 to 100
    // units ahead.
    return Frustum(glm::perspective(glm::radians(60.0f), 0.5625f, 0.3f, 100.0f) * view);
}

TEST(BuildBatches, GroupsByKindAndMaterialWithGlassLastFarFirst) {
    const std::vector<DrawItem> items = {
        Item(MeshKind::Box, Material::Matte, {0, 0, 5}),
        Item(MeshKind::Box, Material::Matte, {0, 0, 6}, 0.5f),  // glass, near
        Item(MeshKind::HexPrism, Material::Matte, {1, 0, 5}),
        Item(MeshKind::Box, Material::Glossy, {0, 1, 5}),
        Item(MeshKind::Box, Material::Matte, {0, 0, 20}, 0.5f),  // glass, far
        Item(MeshKind::HexPrism, Material::Matte, {-1, 0, 5}),
        Item(MeshKind::Box, Material::Matte, {0, 0, -5}),  // behind the camera
    };
    BatchList list;
    BuildBatches(items, ForwardFrustum(), glm::vec3(0.0f), 1.0f, &list);
    EXPECT_EQ(list.culled, 1u);
    // One matte box, two matte prisms, one glossy box and two glass boxes, which add up to the six
    // instances expected below.
    ASSERT_EQ(list.batches.size(), 4u);
    size_t total = 0;
    bool seenGlass = false;
    for (const Batch& b : list.batches) {
        total += b.count;
        // The order among the opaque batches is left open; only an opaque one after glass fails.
        EXPECT_FALSE(seenGlass && !b.transparent) << "an opaque batch after see-through ones";
        seenGlass = seenGlass || b.transparent;
    }
    EXPECT_EQ(total, 6u);
    const Batch& glass = list.batches.back();
    ASSERT_TRUE(glass.transparent);
    ASSERT_EQ(glass.count, 2u);
    // Blending needs whatever lies behind to be drawn already, so glass runs from far to near. The
    // w of the third row is the world z of the instance.
    EXPECT_FLOAT_EQ(list.instances[glass.first].rows[2].w, 20.0f);  // the far one first
    EXPECT_FLOAT_EQ(list.instances[glass.first + 1].rows[2].w, 6.0f);
}

TEST(BuildBatches, MirroredObjectsBatchApart) {
    std::vector<DrawItem> items = {Item(MeshKind::Box, Material::Matte, {0, 0, 5}),
                                   Item(MeshKind::Box, Material::Matte, {1, 0, 5})};
    // The one flag that splits them, as equal kind and material would otherwise share a batch.
    // Mirroring reverses the winding of the triangles, so both cannot be drawn with the same face
    // culling.
    items[1].mirrored = true;
    BatchList list;
    BuildBatches(items, ForwardFrustum(), glm::vec3(0.0f), 1.0f, &list);
    ASSERT_EQ(list.batches.size(), 2u);
    // Either of the two may come first.
    EXPECT_NE(list.batches[0].mirrored, list.batches[1].mirrored);
}

TEST(BuildBatches, OutlineWidthsBecomeTargetPixels) {
    std::vector<DrawItem> items = {Item(MeshKind::HexPrism, Material::Matte, {0, 0, 5})};
    items[0].outline = glm::vec4(1.0f, 1.0f, 0.5f, 6.0f);
    BatchList list;
    // The 0.5 scales the outline width: 6 becomes 3 in the instance.
    BuildBatches(items, ForwardFrustum(), glm::vec3(0.0f), 0.5f, &list);
    ASSERT_EQ(list.instances.size(), 1u);
    EXPECT_FLOAT_EQ(list.instances[0].outline.a, 3.0f);
}

struct CullCase {
    const char* name;
    glm::vec3 center;
    float radius;
    // True as soon as any part of the sphere reaches into the view, even if its center lies
    // outside.
    bool inside;
};

class FrustumCases : public ::testing::TestWithParam<CullCase> {};

TEST_P(FrustumCases, KeepsSpheresThatReachIntoTheView) {
    const CullCase& c = GetParam();
    EXPECT_EQ(ForwardFrustum().Intersects(c.center, c.radius), c.inside) << c.name;
}

// At depth 10 the view reaches about 5.77 up and 3.25 to each side. The center at -3.4 is
// therefore just outside, but a radius of 1 brings the sphere in, while the one at height 12 stays
// out. The sphere around the camera has its center before the near plane and still reaches past
// it.
INSTANTIATE_TEST_SUITE_P(
    Spheres, FrustumCases,
    ::testing::Values(CullCase{"ahead", {0, 0, 10}, 0.5f, true},
                      CullCase{"behind", {0, 0, -10}, 0.5f, false},
                      CullCase{"far left", {-30, 0, 10}, 0.5f, false},
                      CullCase{"straddling the left edge", {-3.4f, 0, 10}, 1.0f, true},
                      CullCase{"above the top", {0, 12, 10}, 0.5f, false},
                      CullCase{"beyond the far plane", {0, 0, 150}, 1.0f, false},
                      CullCase{"around the camera", {0, 0, 0}, 2.0f, true}));

TEST(Shadows, OnlyLitCastersInsideTheLightsBoxCast) {
    std::vector<DrawItem> items = {
        Item(MeshKind::Box, Material::Matte, {0, 0, 0}),
        Item(MeshKind::Box, Material::Unlit, {1, 0, 0}),
        Item(MeshKind::Cone, Material::Matte, {0, 0, 1}),
        Item(MeshKind::Box, Material::Matte, {500, 0, 0}),
        Item(MeshKind::Box, Material::Matte, {0, 1, 0}),
    };
    // This box lies within the light's bounds and is matte, so the flag alone keeps it out.
    items[4].castShadow = false;
    // The bounds reach 2 units along x, which leaves the box at 500 far outside.
    const LightView light =
        FitLightToBounds({-2, -1, -2}, {2, 1, 2}, glm::vec3(-0.5f, 1.0f, -0.4f), 1024);
    ShadowList casters;
    BuildShadowBatches(items, light.viewProjection, &casters);
    // The unlit, the distant and the flagged box drop out. The two casters left have different
    // meshes, so they cannot share a batch.
    ASSERT_EQ(casters.batches.size(), 2u);  // one box and one cone
    // Three rows for each of the two casters.
    EXPECT_EQ(casters.rows.size(), 2u * 3u);
    EXPECT_GT(light.texelSize, 0.0f);
}

}  // namespace
}  // namespace hex::test
