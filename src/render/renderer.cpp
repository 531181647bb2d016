/*
 * Draws a scene into an offscreen frame image the size of the canvas, then copies that image into
 * its place in the target. Render makes the image fit, collects and batches the scene, draws or
 * reuses the shadow map, and then draws sky, meshes, particles and interface in that order. Passes
 * holds the GL objects and the lists that are refilled from frame to frame. Init must succeed
 * first; until then Render returns at once and ReadPixels gives false. ReadPixels and SavePng work
 * on the frame image, not on the window.
 */
#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "render/draw_list.h"
#include "render/gl_api.h"
#include "render/image_file.h"
#include "render/mesh_pass.h"
#include "render/particle_pass.h"
#include "render/ui_pass.h"

namespace hex {
namespace {

// The height of the reference canvas; outline widths and UI sizes are given in its pixels.
constexpr float kReferenceHeight = 1920.0f;
// Beyond this many world units per shadow texel (a far view of a large map)
// props are a few pixels and their shadows would be blurs: none are drawn.
constexpr float kLargestShadowTexel = 0.06f;
// Sky #BDE7FF, and the bars beside a letterboxed canvas (#263238).
constexpr glm::vec3 kSky{0xBD / 255.0f, 0xE7 / 255.0f, 0xFF / 255.0f};
constexpr glm::vec3 kBars{0x26 / 255.0f, 0x32 / 255.0f, 0x38 / 255.0f};

// True when two shadow passes would draw the same: the same meshes, the same places.
bool SameCasters(const ShadowList& a, const ShadowList& b) {
    if (a.rows.size() != b.rows.size() || a.batches.size() != b.batches.size()) return false;
    for (size_t i = 0; i < a.batches.size(); ++i) {
        const Batch& x = a.batches[i];
        const Batch& y = b.batches[i];
        if (x.mesh != y.mesh || x.first != y.first || x.count != y.count) return false;
    }
    // Compared byte by byte, so even the smallest movement counts as a change. Empty lists are
    // settled first, because their data pointer may be null and must not reach memcmp.
    return a.rows.empty() ||
           std::memcmp(a.rows.data(), b.rows.data(), a.rows.size() * sizeof(glm::vec4)) == 0;
}

}  // namespace

// Everything that lives in the GL context, kept out of the header so that users of Renderer do not
// need the pass types.
struct Renderer::Passes {
    MeshPass meshes;
    ParticlePass particles;
    UiPass ui;
    SceneView view;
    BatchList batches;
    // The casters of the current frame, compared with mapped to decide whether the shadow map can
    // stay.
    ShadowList shadows;
    // What the shadow map holds, when it is kept from frame to frame.
    ShadowList mapped;
    glm::mat4 mappedLight{0.0f};
    // True only while mapped and mappedLight describe what is really in the shadow map.
    bool mapValid = false;
    // The frame image read back and copied to the window; with multisampling
    // the frame is drawn into the multisampled image and resolved into it.
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    // 0 while frames are drawn without multisampling; Render chooses its drawing target by this
    // value.
    GLuint msFramebuffer = 0;
    GLuint msColor = 0;
    GLuint msDepth = 0;

    void DropMultisampled() {
        if (!msFramebuffer) return;
        gl::DeleteFramebuffers(1, &msFramebuffer);
        gl::DeleteRenderbuffers(1, &msColor);
        gl::DeleteRenderbuffers(1, &msDepth);
        // Back to 0, so that a second call deletes nothing and Render draws straight into the
        // frame image.
        msFramebuffer = msColor = msDepth = 0;
    }
    ~Passes() {
        if (!gl::Usable()) return;
        gl::DeleteFramebuffers(1, &framebuffer);
        gl::DeleteRenderbuffers(1, &color);
        gl::DeleteRenderbuffers(1, &depth);
        DropMultisampled();
    }
};

// Defined here, where Passes is a complete type, because the unique_ptr must be able to delete it.
Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init(std::string* error) {
    std::string reason;
    if (!gl::Load(&reason)) {
        if (error) *error = "OpenGL: " + reason;
        return false;
    }
    // Made only after OpenGL is loaded, since the Init of each pass calls its functions.
    passes_ = std::make_unique<Passes>();
    if (!passes_->meshes.Init(&reason) || !passes_->particles.Init(&reason) ||
        !passes_->ui.Init(&reason)) {
        if (error) *error = "OpenGL: " + reason;
        passes_.reset();
        return false;
    }
    // Catches setup calls that raised an error without making a pass report failure.
    const GLenum glError = gl::GetError();
    if (glError != GL_NO_ERROR) {
        if (error) *error = "OpenGL error " + std::to_string(glError) + " while setting up drawing";
        passes_.reset();
        return false;
    }
    // Set last, so a failed start leaves Render, ReadPixels and Finish without effect.
    ready_ = true;
    return true;
}

void Renderer::SetSamples(int samples) {
    // Rounds up to 2, 4 or 8 and stops there: 3 gives 4, 5 and 16 both give 8, and 1 or less gives
    // 0. EnsureFrameImage notices the change by comparing with frameSamples_.
    samples_ = samples <= 1 ? 0 : (samples <= 2 ? 2 : (samples <= 4 ? 4 : 8));
}

bool Renderer::SoftwareDriver() const {
    if (!ready_) return false;
#ifdef __EMSCRIPTEN__
    // A browser names itself ("WebKit WebGL"); the driver underneath is named
    // by an extension where the browser offers it.
    const char* name = nullptr;
    if (emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                          "WEBGL_debug_renderer_info")) {
        constexpr GLenum kUnmaskedRenderer = 0x9246;  // UNMASKED_RENDERER_WEBGL
        name = reinterpret_cast<const char*>(gl::GetString(kUnmaskedRenderer));
    }
    // Without the extension the browser's own name has to do, and a software driver may then go
    // unnoticed.
    if (!name) name = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
#else
    const auto* name = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
#endif
    if (!name) return false;
    const std::string renderer(name);
    // Searched for as part of the string, since drivers add details around their name; the case
    // must match.
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader"}) {
        if (renderer.find(soft) != std::string::npos) return true;
    }
    return false;
}

// Makes the frame image fit the given size and samples_, and does nothing when it already does.
// The plain framebuffer and its two renderbuffers are created once and only get new storage, while
// the multisampled set is deleted and built anew. When it has rebuilt the image it leaves
// framebuffer 0 bound, so the caller has to bind its own target.
bool Renderer::EnsureFrameImage(int width, int height) {
    Passes& p = *passes_;
    if (p.framebuffer && width == frameWidth_ && height == frameHeight_ &&
        samples_ == frameSamples_) {
        return true;
    }
    if (!p.framebuffer) {
        gl::GenFramebuffers(1, &p.framebuffer);
        gl::GenRenderbuffers(1, &p.color);
        gl::GenRenderbuffers(1, &p.depth);
    }
    gl::BindRenderbuffer(GL_RENDERBUFFER, p.color);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, p.depth);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, p.color);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p.depth);
    bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    frameWidth_ = width;
    frameHeight_ = height;
    frameSamples_ = samples_;
    // The old set has the former size or sample count; with samples_ at 0 nothing replaces it.
    p.DropMultisampled();
    if (complete && samples_ > 0) {
        GLint most = 0;
        gl::GetIntegerv(GL_MAX_SAMPLES, &most);
        // Asking for more than the driver's limit is a GL error: 8 becomes 4 where the limit is 4.
        const int samples = std::min<int>(samples_, most);
        if (samples > 1) {
            gl::GenFramebuffers(1, &p.msFramebuffer);
            gl::GenRenderbuffers(1, &p.msColor);
            gl::GenRenderbuffers(1, &p.msDepth);
            gl::BindRenderbuffer(GL_RENDERBUFFER, p.msColor);
            gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            // Depth needs the same sample count as colour, otherwise the framebuffer is
            // incomplete.
            gl::BindRenderbuffer(GL_RENDERBUFFER, p.msDepth);
            gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24,
                                               width, height);
            gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
            gl::BindFramebuffer(GL_FRAMEBUFFER, p.msFramebuffer);
            gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                        p.msColor);
            gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                        p.msDepth);
            if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                // Drawn without, as before: the game looks a little rougher, nothing more.
                Log::Write("Renderer: multisampling is not available; drawing without it");
                p.DropMultisampled();
                // Both are cleared, so the next frame finds a match and does not try, fail and log
                // again. samples() then reports 0 too.
                samples_ = frameSamples_ = 0;
            }
        }
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) Log::Write("Renderer: the frame image is incomplete");
    return complete;
}

void Renderer::Render(Scene& scene, int widthPx, int heightPx) {
    if (!ready_ || widthPx <= 0 || heightPx <= 0) return;
    PixelRect canvas = canvasRect_;
    if (canvas.width <= 0 || canvas.height <= 0) canvas = {0, 0, widthPx, heightPx};
    // Keeps the rectangle inside the target and at least one pixel in size. The corner is clamped
    // first because the room left depends on it: in a target 100 wide, x 90 with width 50 ends up
    // with width 10.
    canvas.x = std::clamp(canvas.x, 0, widthPx - 1);
    canvas.y = std::clamp(canvas.y, 0, heightPx - 1);
    canvas.width = std::clamp(canvas.width, 1, widthPx - canvas.x);
    canvas.height = std::clamp(canvas.height, 1, heightPx - canvas.y);
    // A browser's glGetError waits for its GPU process (50 ms a frame in
    // Chromium's software drawing): errors are read on the desktop only.
#ifndef __EMSCRIPTEN__
    while (gl::GetError() != GL_NO_ERROR) {
        // Errors of code outside the renderer are not this frame's.
    }
#endif
    if (!EnsureFrameImage(canvas.width, canvas.height)) return;

    Passes& p = *passes_;
    drawCalls_ = 0;
    shadowCalls_ = 0;
    CollectScene(scene, &p.view);
    const Camera* camera = p.view.camera;

    glm::mat4 viewProjection(1.0f);
    bool shadows = false;
    LightView light;
    // Emptied before the camera is tested, so that a scene without a camera reports 0 meshes drawn
    // and culled.
    p.batches.instances.clear();
    p.batches.batches.clear();
    p.batches.culled = 0;
    if (camera) {
        const float aspect = static_cast<float>(canvas.width) / static_cast<float>(canvas.height);
        // The projection follows the frame's own shape, so a frame never stretches.
        const glm::mat4 projection = glm::perspective(glm::radians(camera->fieldOfView), aspect,
                                                      camera->nearClipPlane, camera->farClipPlane);
        viewProjection = projection * camera->worldToCameraMatrix();
        // The factor turns reference pixels into canvas pixels: a canvas 960 high gives 960 / 1920
        // = 0.5.
        BuildBatches(p.view.items, Frustum(viewProjection), camera->position(),
                     static_cast<float>(canvas.height) / kReferenceHeight, &p.batches);
        if (!p.batches.batches.empty()) {
            // Must follow BuildBatches, which supplies the bounds. When they change, the light
            // matrix can change as well, and a kept shadow map then has to be drawn again.
            light = FitLightToBounds(p.batches.visibleMin, p.batches.visibleMax, TowardLight(),
                                     MeshPass::kShadowMapSize);
            p.shadows.batches.clear();
            // At the limit of 0.06 the 1024 texels span about 61 world units. Beyond it the batch
            // list stays empty, so no map is drawn and the meshes are lit without shadows.
            if (light.texelSize <= kLargestShadowTexel) {
                BuildShadowBatches(p.view.items, light.viewProjection, &p.shadows);
            }
            if (!p.shadows.batches.empty()) {
                // Casters and light matrix must both be equal to the recorded ones. Frames without
                // shadows do not touch the map, so it can still be reused after them.
                if (keepShadowMap_ && p.mapValid && SameCasters(p.shadows, p.mapped) &&
                    light.viewProjection == p.mappedLight) {
                    ++shadowMapsKept_;
                } else {
                    shadowCalls_ = p.meshes.DrawShadows(p.shadows, light.viewProjection);
                    drawCalls_ += shadowCalls_;
                    ++shadowMapsDrawn_;
                    // With keeping off, the new map is not recorded in mapped. The old record must
                    // then count as invalid, or switching keeping on later could match casters
                    // that the map no longer holds.
                    p.mapValid = keepShadowMap_;
                    if (keepShadowMap_) {
                        p.mapped.rows = p.shadows.rows;
                        p.mapped.batches = p.shadows.batches;
                        p.mappedLight = light.viewProjection;
                    }
                }
                // Set for a reused map too, since it holds the same casters.
                shadows = true;
            }
        }
    }
    drawnMeshes_ = p.batches.instances.size();
    culledMeshes_ = p.batches.culled;

    // Bound only now because the shadow pass leaves its own framebuffer bound; the viewport is set
    // again for the same reason.
    gl::BindFramebuffer(GL_FRAMEBUFFER, p.msFramebuffer ? p.msFramebuffer : p.framebuffer);
    gl::Viewport(0, 0, canvas.width, canvas.height);
    // Clearing obeys the scissor and the write masks, so whatever earlier drawing left in them is
    // reset before the clear.
    gl::Disable(GL_SCISSOR_TEST);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(kSky.r, kSky.g, kSky.b, 1.0f);
    gl::ClearDepth(1.0);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera) {
        drawCalls_ += p.meshes.DrawSky();
        MeshFrame frame;
        frame.viewProjection = viewProjection;
        frame.lightViewProjection = light.viewProjection;
        frame.shadowTexelSize = light.texelSize;
        frame.cameraPosition = camera->position();
        frame.shadows = shadows;
        // Wrapped, so that the ripples keep their precision in a long session.
        if (const Engine* engine = scene.engine()) {
            frame.time = static_cast<float>(std::fmod(engine->time().time, 3600.0));
        }
        drawCalls_ += p.meshes.DrawMeshes(p.batches, frame);
        // Rotating the unit x and y axes gives the camera's right and up in world space, which
        // span the particle quads.
        const glm::quat rotation = camera->transform().rotation();
        // After the meshes, because particles are tested against the meshes' depth and blended
        // over their colour.
        drawCalls_ += p.particles.Draw(p.view.particles, viewProjection, camera->position(),
                                       rotation * glm::vec3(1.0f, 0.0f, 0.0f),
                                       rotation * glm::vec3(0.0f, 1.0f, 0.0f));
    }
    // The interface covers the scene whatever its depth, and it is drawn even when there is no
    // camera.
    gl::Disable(GL_DEPTH_TEST);
    if (Engine* engine = scene.engine()) {
        drawCalls_ += p.ui.Draw(*engine, canvas.width, canvas.height);
    }

    // A multisampled framebuffer cannot be read with glReadPixels, so the samples are resolved
    // into the plain image, which also feeds the copy to the window.
    if (p.msFramebuffer) {
        // The samples of each pixel become its one colour in the frame image.
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, p.msFramebuffer);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, p.framebuffer);
        gl::BlitFramebuffer(0, 0, canvas.width, canvas.height, 0, 0, canvas.width, canvas.height,
                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    // Copy to the target: bars first, then the canvas into its rectangle
    // (GL counts rows from the bottom).
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, widthPx, heightPx);
    gl::ClearColor(kBars.r, kBars.g, kBars.b, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, p.framebuffer);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Converts the distance from the top into one from the bottom: in a target 1000 high, a canvas
    // 700 high at y 100 starts at 1000 - 100 - 700 = 200.
    const int bottom = heightPx - canvas.y - canvas.height;
    // Both rectangles have the same size, so the copy does not scale.
    gl::BlitFramebuffer(0, 0, canvas.width, canvas.height, canvas.x, bottom,
                        canvas.x + canvas.width, bottom + canvas.height, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
#ifndef __EMSCRIPTEN__
    // The errors left from before were drained at the start, so one found here was raised during
    // this frame.
    glError_ = gl::GetError();
    while (gl::GetError() != GL_NO_ERROR) {
        // Only the first error of the frame is kept.
    }
#endif
}

void Renderer::Finish() {
    if (ready_ && gl::Usable()) gl::Finish();
}

bool Renderer::ReadPixels(std::vector<uint8_t>* rgba) {
    if (!ready_ || !passes_->framebuffer || frameWidth_ <= 0) return false;
    const size_t row = static_cast<size_t>(frameWidth_) * 4;
    rgba->resize(row * static_cast<size_t>(frameHeight_));
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, passes_->framebuffer);
    // Keeps each row at exactly width * 4 bytes, as the buffer was sized. With an alignment of 8,
    // an odd width would add 4 bytes to a row and run past the end.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, frameWidth_, frameHeight_, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads from the bottom row up; images run from the top.
    std::vector<uint8_t> swap(row);
    // Swaps each row with its mirror image. An odd height leaves the middle row alone: with 5
    // rows, 0 trades with 4 and 1 with 3.
    for (int y = 0; y < frameHeight_ / 2; ++y) {
        uint8_t* a = rgba->data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba->data() + static_cast<size_t>(frameHeight_ - 1 - y) * row;
        std::copy(a, a + row, swap.begin());
        std::copy(b, b + row, a);
        std::copy(swap.begin(), swap.end(), b);
    }
    return true;
}

bool Renderer::SavePng(const std::string& path) {
    RgbaImage image;
    if (!ReadPixels(&image.pixels)) {
        Log::Write("Screenshot: no frame has been drawn yet");
        return false;
    }
    // ReadPixels sized the buffer from these same two values, so pixels and dimensions agree.
    image.width = frameWidth_;
    image.height = frameHeight_;
    if (!WritePng(path, image)) {
        Log::Write("Screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace hex
