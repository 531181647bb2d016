#pragma once
// Draws a scene with OpenGL 3.3: the meshes by kind and material, instanced
// and culled, lit by a warm sun with soft shadows; the outline rims; the
// particles; then the user-interface canvases. It only reads the scene.
//
// A frame is drawn into an offscreen image the size of the canvas area and
// then copied to the window, so that the last frame can be read back (for
// screenshots and reference images) whatever the window did since.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene.h"

namespace hex {

// A rectangle of pixels, origin at the top left of the target.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Draws whole frames of a scene; one per window, used on the thread of its context.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Loads OpenGL through the current context (the window's) and builds the
    // programs, meshes and font; false with a one-line reason in `error`.
    bool Init(std::string* error);
    // Draws one frame of `scene` into the current framebuffer of widthPx x heightPx
    // pixels: into the canvas rectangle if one was set, else over all of it.
    void Render(Scene& scene, int widthPx, int heightPx);
    // Where the canvas goes in the target (the letterboxed 9:16 area); the rest
    // is cleared to the bar colour. An empty rectangle means the whole target.
    void SetCanvasRect(const PixelRect& rect) { canvasRect_ = rect; }

    // Multisampled edges: 0 draws without, else 2, 4 or 8 samples a pixel (at
    // most what the driver offers). Takes effect with the next frame.
    void SetSamples(int samples);
    int samples() const { return samples_; }
    // True when the driver draws on the CPU (llvmpipe and the like), where
    // multisampling costs more than it is worth.
    bool SoftwareDriver() const;

    // Keeps the shadow map of the last frame while its casters and the light
    // stand still, instead of drawing it again (the same picture, one pass
    // less). Off unless set: the frame figures count every pass.
    void SetKeepShadowMap(bool keep) { keepShadowMap_ = keep; }
    // Shadow passes drawn and left out as unchanged since the start.
    long shadowMapsDrawn() const { return shadowMapsDrawn_; }
    long shadowMapsKept() const { return shadowMapsKept_; }

    // Waits until the GPU has finished drawing (for timing frames).
    void Finish();

    // The last frame's pixels, RGBA, rows from the top; false before any frame.
    bool ReadPixels(std::vector<uint8_t>* rgba);
    // Writes the last frame as a PNG file; false (with one log line) when it cannot.
    bool SavePng(const std::string& path);
    // Size of the last frame (the canvas area).
    int lastWidth() const { return frameWidth_; }
    int lastHeight() const { return frameHeight_; }

    // Draw calls of the last frame (all passes), and those of its shadow pass.
    int lastDrawCalls() const { return drawCalls_; }
    int lastShadowDrawCalls() const { return shadowCalls_; }
    // Meshes drawn in the last frame, and those left out as off screen.
    size_t lastDrawnMeshes() const { return drawnMeshes_; }
    size_t lastCulledMeshes() const { return culledMeshes_; }
    // The first OpenGL error of the last frame (GL_NO_ERROR when none). In a
    // browser it is not read (always GL_NO_ERROR): there each read waits for
    // the GPU process to finish all the work queued so far.
    unsigned lastGlError() const { return glError_; }

private:
    struct Passes;
    bool EnsureFrameImage(int width, int height);

    std::unique_ptr<Passes> passes_;
    PixelRect canvasRect_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int samples_ = 0;        // asked for
    int frameSamples_ = -1;  // of the current frame image
    int drawCalls_ = 0;
    int shadowCalls_ = 0;
    size_t drawnMeshes_ = 0;
    size_t culledMeshes_ = 0;
    unsigned glError_ = 0;
    bool ready_ = false;
    bool keepShadowMap_ = false;
    long shadowMapsDrawn_ = 0;
    long shadowMapsKept_ = 0;
};

}  // namespace hex
