#pragma once
// The user-interface canvases over the scene: images (sprites from the sprite
// library, plain, sliced, filled) and text, in the canvases' drawing order.
// Every element goes into one vertex stream with its own colour; one draw call
// covers a run of elements on the same atlas page (usually the whole frame).

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "render/font.h"
#include "render/gl_api.h"
#include "render/shader_program.h"
#include "render/ui_atlas.h"

namespace hex {

class SpriteLibrary;
struct UiDrawItem;

// Draws the canvases of an engine.
class UiPass {
public:
    UiPass();
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // Loads the fonts and builds the program and atlas; false with the reason.
    bool Init(std::string* error);
    // Draws the engine's canvases over the bound framebuffer of the given size;
    // returns the number of draw calls.
    int Draw(Engine& engine, int frameWidth, int frameHeight);

private:
    struct Vertex {
        glm::vec4 clip;
        glm::vec2 uv;
        glm::vec4 color;
        float field;  // 1: the texel's alpha is a glyph's distance field
    };
    // An image with a sprite the library lacks (or with no library) is drawn plain.
    void AddImage(const UiDrawItem& item, const glm::mat4& toClip, const SpriteLibrary* library);
    void AddText(const UiDrawItem& item, const glm::mat4& toClip);
    void AddTriangle(const Vertex (&corners)[3], int page);

    Font regular_;
    Font bold_;
    UiAtlas atlas_;
    ShaderProgram program_;
    GLuint array_ = 0;
    GLuint buffer_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<std::pair<int, size_t>> runs_;  // atlas page and vertex count, in order
    bool reportedBadAlignment_ = false;
    bool reportedNoLibrary_ = false;
};

}  // namespace hex
