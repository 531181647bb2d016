#pragma once
// Several meshes drawn as one object: the still parts of a prop that nothing
// moves or addresses one by one (a tree's trunk and crown, a house's walls and
// roof). The list is made once and shared by every copy of the object, so a
// copy of a prop costs one component instead of an object per part.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/scene3d/mesh_renderer.h"

namespace hex {

// One mesh of a group, placed relative to the group's object.
struct MeshPart {
    const char* name = "";  // what the part is, for messages
    MeshKind mesh = MeshKind::Box;
    Material material = Material::Matte;
    glm::mat4 local{1.0f};  // placement relative to the object
    glm::vec4 color{1.0f};  // linear RGBA
    bool castShadow = true;
};

using MeshPartList = std::vector<MeshPart>;

class MeshGroup : public Component {
public:
    // The parts, drawn with the object's world placement; shared between copies.
    std::shared_ptr<const MeshPartList> parts;
};

}  // namespace hex
