/*
 * Turns the engine's list of canvas items into one array of coloured triangles in clip space and
 * draws it in runs that share an atlas page. Init must succeed before Draw. Each Draw empties the
 * arrays, lets AddImage and AddText append through AddTriangle, then uploads everything at once.
 * Pictures and glyphs enter the atlas the first time they are needed, while the triangles are
 * being gathered, so all uploads are done before the first draw call. List order is kept
 * throughout, because later elements blend over earlier ones.
 */
#include "render/ui_pass.h"

#include <cstddef>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/sprites.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_mesh.h"
#include "platform/ui/widgets.h"

namespace hex {
namespace {

// Positions arrive already transformed, so elements of canvases with different cameras can share
// one draw call without a matrix uniform.
const char* const kUiVertex = R"(layout(location = 0) in vec4 aClip;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aField;
out vec2 vUv;
out vec4 vColor;
out float vField;
void main() {
    vUv = aUv;
    vColor = aColor;
    vField = aField;
    gl_Position = aClip;
}
)";

// Colours are sRGB with straight alpha and blend as they are, as designers expect.
const char* const kUiFragment = R"(in vec2 vUv;
in vec4 vColor;
in float vField;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uAtlas, vUv);
    float d = texel.a;
    float cover = clamp((d - 0.5) / max(fwidth(d), 1e-4) + 0.5, 0.0, 1.0);
    vec4 c = vField > 0.5 ? vec4(vColor.rgb, vColor.a * cover) : texel * vColor;
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// With a buffer bound, GL takes the attribute's byte offset in the form of a pointer.
void* Offset(size_t bytes) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(bytes));
}

// Tries the paths in order and stops at the first that loads, so earlier paths have precedence.
bool LoadFirst(Font& font, bool bold) {
    for (const std::string& path : FontPaths(bold)) {
        if (font.Load(path)) return true;
    }
    return false;
}

}  // namespace

UiPass::UiPass() = default;

UiPass::~UiPass() {
    if (!gl::Usable()) return;
    gl::DeleteVertexArrays(1, &array_);
    gl::DeleteBuffers(1, &buffer_);
}

bool UiPass::Init(std::string* error) {
    // Fonts come first: when one is missing, Init ends before it has created any GL object.
    if (!LoadFirst(regular_, false) || !LoadFirst(bold_, true)) {
        if (error) {
            *error = "the DejaVu Sans font is missing (looked for " + FontPaths(false).front() +
                     "; install fonts-dejavu-core)";
        }
        return false;
    }
    if (!program_.Build("ui", kUiVertex, kUiFragment, error)) return false;
    atlas_.Init();
    gl::GenVertexArrays(1, &array_);
    gl::BindVertexArray(array_);
    gl::GenBuffers(1, &buffer_);
    // Each attribute pointer records the buffer bound at that moment, so this binding must precede
    // them.
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizei stride = sizeof(Vertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, clip)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, uv)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, color)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, field)));
    gl::BindVertexArray(0);
    return true;
}

// Only neighbours on the same page are merged, since joining distant ones would change the drawing
// order. Triangles on pages 0, 0, 1, 0 give the runs (0, 6), (1, 3), (0, 3).
void UiPass::AddTriangle(const Vertex (&corners)[3], int page) {
    if (runs_.empty() || runs_.back().first != page) runs_.emplace_back(page, 0);
    vertices_.insert(vertices_.end(), corners, corners + 3);
    runs_.back().second += 3;
}

void UiPass::AddImage(const UiDrawItem& item, const glm::mat4& toClip,
                      const SpriteLibrary* library) {
    const auto& image = static_cast<const Image&>(*item.graphic);
    std::shared_ptr<const Sprite> sprite;
    // An empty name is a plain image by choice and is not reported.
    if (!image.sprite.empty()) {
        if (library) {
            sprite = library->Get(image.sprite);
        } else if (!reportedNoLibrary_) {
            Log::Write("Renderer: the engine has no sprite library; images are drawn plain");
            reportedNoLibrary_ = true;
        }
    }
    const AtlasRegion* region = sprite ? atlas_.SpriteRegion(sprite) : &atlas_.white();
    // A sprite that gets no place in the atlas falls back to white, but the mesh below still takes
    // its shape from the sprite.
    if (!region) region = &atlas_.white();
    const std::vector<UiVertex> mesh = BuildImageMesh(image, item.rect, sprite.get());
    const glm::mat4 m = toClip * item.localToWorld;
    for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
        Vertex tri[3];
        for (size_t k = 0; k < 3; ++k) {
            const UiVertex& v = mesh[i + k];
            tri[k].clip = m * glm::vec4(v.position, 0.0f, 1.0f);
            // Mesh coordinates run over the picture and are mapped into its part of the page: with
            // a region from 0.25 to 0.5, 0.5 becomes 0.375. The white region is a single point, so
            // there every corner reads the same texel.
            tri[k].uv = glm::mix(region->uvMin, region->uvMax, v.uv);
            tri[k].color = item.color;
            tri[k].field = 0.0f;
        }
        AddTriangle(tri, region->page);
    }
}

void UiPass::AddText(const UiDrawItem& item, const glm::mat4& toClip) {
    const auto& text = static_cast<const Text&>(*item.graphic);
    if (text.text.empty()) return;
    // As unsigned, a negative value becomes very large, so one comparison rejects both ends of the
    // range.
    if (static_cast<unsigned>(text.alignment) > static_cast<unsigned>(TextAnchor::LowerRight)) {
        if (!reportedBadAlignment_) {
            Log::Write("Renderer: unknown text alignment on " + text.gameObject().name);
            reportedBadAlignment_ = true;
        }
        return;
    }
    Font& font = text.bold ? bold_ : regular_;
    const std::string prefix = text.bold ? "bold:" : "regular:";
    const glm::mat4 m = toClip * item.localToWorld;
    std::vector<uint8_t> rgba;
    for (const PlacedGlyph& placed :
         LayoutText(font, text.text, text.fontSize, text.alignment, item.rect)) {
        // The key holds weight and code point but no size, so one stored field serves every font
        // size: a bold A is "bold:65".
        const std::string key = prefix + std::to_string(static_cast<uint32_t>(placed.codepoint));
        const AtlasRegion* region = atlas_.Find(key);
        if (!region) {
            // The field goes in as white with the distance in alpha, rows turned
            // to run from the bottom like the sprites'.
            const Glyph& g = font.GlyphOf(placed.codepoint);
            rgba.assign(static_cast<size_t>(g.width) * g.height * 4, 255);
            for (int y = 0; y < g.height; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    // Only alpha is overwritten. In a glyph 10 rows high, row 0 lands in row 9.
                    rgba[(static_cast<size_t>(g.height - 1 - y) * g.width + x) * 4 + 3] =
                        g.field[static_cast<size_t>(y) * g.width + x];
                }
            }
            region = atlas_.Add(key, g.width, g.height, rgba.data());
            // A glyph with no width or height, or one too large for a page, has no region. Nothing
            // is stored for it, so its next occurrence tries again.
            if (!region) continue;
        }
        const glm::vec2 p[4] = {
            placed.min, {placed.max.x, placed.min.y}, placed.max, {placed.min.x, placed.max.y}};
        const glm::vec2 uv[4] = {region->uvMin,
                                 {region->uvMax.x, region->uvMin.y},
                                 region->uvMax,
                                 {region->uvMin.x, region->uvMax.y}};
        // Corners go round the rectangle from its minimum, and both triangles share the diagonal
        // from 0 to 2. The final 1 makes the shader treat alpha as a distance, with the outline at
        // 0.5.
        auto corner = [&](int k) {
            return Vertex{m * glm::vec4(p[k], 0.0f, 1.0f), uv[k], item.color, 1.0f};
        };
        const Vertex first[3] = {corner(0), corner(1), corner(2)};
        const Vertex second[3] = {corner(0), corner(2), corner(3)};
        AddTriangle(first, region->page);
        AddTriangle(second, region->page);
    }
}

int UiPass::Draw(Engine& engine, int frameWidth, int frameHeight) {
    vertices_.clear();
    runs_.clear();
    const std::vector<UiDrawItem> items = CollectUiDrawList(engine);
    if (items.empty()) return 0;
    const SpriteLibrary* library = engine.Find<SpriteLibrary>();
    // The frame height must be above zero.
    const float aspect = static_cast<float>(frameWidth) / static_cast<float>(frameHeight);
    for (const UiDrawItem& item : items) {
        // Skipped before any atlas work, so an invisible element uploads nothing.
        if (item.color.a <= 0.0f) continue;
        glm::mat4 toClip(1.0f);
        if (const Camera* camera = item.canvas->camera()) {
            toClip = glm::perspective(glm::radians(camera->fieldOfView), aspect,
                                      camera->nearClipPlane, camera->farClipPlane) *
                     camera->worldToCameraMatrix();
        } else {
            // Overlay elements sit at screen pixels of the canvas's screen.
            const glm::vec2 screen = glm::max(glm::vec2(item.canvas->screenSize()), glm::vec2(1));
            // On a 1920 x 1080 screen, pixel (0, 0) goes to (-1, -1) and (960, 540) to the centre.
            // The minimum of 1 above keeps an empty screen from causing a division by zero.
            toClip = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f);
        }
        if (dynamic_cast<const Image*>(item.graphic)) {
            AddImage(item, toClip, library);
        } else if (dynamic_cast<const Text*>(item.graphic)) {
            AddText(item, toClip);
        }
    }
    if (vertices_.empty()) return 0;

    program_.Use();
    program_.Set("uAtlas", 0);
    // List order alone decides what covers what, and elements turned away from the viewer are
    // drawn too.
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75, where the colour factors would give 0.5.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::BindVertexArray(array_);
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                   vertices_.data(), GL_STREAM_DRAW);
    // Texture binds to the active unit, which must be the unit 0 given to uAtlas.
    gl::ActiveTexture(GL_TEXTURE0);
    int calls = 0;
    size_t first = 0;
    // Runs lie end to end in the buffer: counts of 6 and 3 draw vertices 0 to 5, then 6 to 8.
    for (const auto& [page, count] : runs_) {
        atlas_.Texture(page);
        gl::DrawArraysInstanced(GL_TRIANGLES, static_cast<GLint>(first),
                                static_cast<GLsizei>(count), 1);
        first += count;
        ++calls;
    }
    gl::BindVertexArray(0);
    // Blending is off again on return, while depth testing and face culling stay disabled for
    // whatever draws next.
    gl::Disable(GL_BLEND);
    return calls;
}

}  // namespace hex
