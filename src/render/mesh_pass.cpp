/*
 * Draws the 3D scene in three steps: a depth-only shadow map seen from the light, a background
 * gradient, then the lit meshes that sample that map. Init uploads each mesh kind once and gives
 * it two vertex arrays, one for the shadow step and one for the lit step. The draw methods stream
 * the per-instance data into a shared buffer, point the attributes at each batch's part of it and
 * issue one instanced call per batch, returning the number of calls. GL state carries over between
 * the steps, so their order and the state each leaves behind matter.
 */
#include "render/mesh_pass.h"

#include <cstdint>

#include "render/scene_shaders.h"

namespace hex {
namespace {

constexpr GLuint kMeshAttribute = 0;
// Takes locations 1 to 5, one vec4 each: 1 to 3 for the rows, 4 for the colour, 5 for the outline.
constexpr GLuint kFirstInstanceAttribute = 1;  // three world rows, colour, outline

// Linear light colours: a warm sun and an ambient that shades from the sky
// above to a warmer, darker bounce below, so sides facing away are soft, not black.
constexpr glm::vec3 kLightColor{0.70f, 0.64f, 0.56f};
constexpr glm::vec3 kSkyAmbient{0.42f, 0.46f, 0.52f};
constexpr glm::vec3 kGroundAmbient{0.30f, 0.27f, 0.25f};
// The sky gradient (sRGB): deeper at the top, the clear colour #BDE7FF about
// the middle, a pale haze towards the bottom.
constexpr glm::vec3 kZenith{0xA3 / 255.0f, 0xD9 / 255.0f, 0xFF / 255.0f};
// The plain average of the two colours is #C0E6FF, close to the clear colour.
constexpr glm::vec3 kHorizon{0xDD / 255.0f, 0xF3 / 255.0f, 0xFF / 255.0f};

// With a buffer bound, GL reads the pointer argument of VertexAttribPointer as a byte offset into
// that buffer.
void* Offset(size_t bytes) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(bytes));
}

}  // namespace

// Points from the scene to the light, at unit length: about (-0.45, 0.82, -0.37). The caller's
// light matrix has to look along the same axis, or the shadows will not agree with the shading.
glm::vec3 TowardLight() {
    return glm::normalize(glm::vec3(-0.55f, 1.0f, -0.45f));
}

MeshPass::~MeshPass() {
    // Without a current context the GL calls cannot be made, and the objects went with their
    // context.
    if (!gl::Usable()) return;
    for (GpuMesh& m : meshes_) {
        gl::DeleteVertexArrays(1, &m.meshArray);
        gl::DeleteVertexArrays(1, &m.shadowArray);
        gl::DeleteBuffers(1, &m.vertices);
        gl::DeleteBuffers(1, &m.indices);
    }
    gl::DeleteBuffers(1, &instanceBuffer_);
    gl::DeleteBuffers(1, &shadowBuffer_);
    gl::DeleteFramebuffers(1, &shadowFramebuffer_);
    gl::DeleteTextures(1, &shadowDepth_);
    gl::DeleteVertexArrays(1, &skyArray_);
}

bool MeshPass::Init(std::string* error) {
    // The first program that fails to build ends the chain, before any of the buffers and textures
    // below are created.
    if (!meshProgram_.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error) ||
        !shadowProgram_.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error) ||
        !skyProgram_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error)) {
        return false;
    }
    gl::GenVertexArrays(1, &skyArray_);
    gl::GenBuffers(1, &instanceBuffer_);
    gl::GenBuffers(1, &shadowBuffer_);
    // Mesh kinds serve as indices into meshes_, here and in the draw methods, so the enum has to
    // run from 0 without gaps and end with Quad.
    for (int k = 0; k < kMeshKindCount; ++k) {
        const MeshGeometry geometry = BuildMesh(static_cast<MeshKind>(k));
        GpuMesh& m = meshes_[static_cast<size_t>(k)];
        gl::GenBuffers(1, &m.vertices);
        gl::BindBuffer(GL_ARRAY_BUFFER, m.vertices);
        gl::BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(geometry.positions.size() * sizeof(glm::vec3)),
                       geometry.positions.data(), GL_STATIC_DRAW);
        gl::GenBuffers(1, &m.indices);
        m.indexCount = static_cast<GLsizei>(geometry.indices.size());
        // meshArray has to come first, because its turn is the one that fills the index buffer
        // both arrays share.
        for (GLuint* array : {&m.meshArray, &m.shadowArray}) {
            gl::GenVertexArrays(1, array);
            gl::BindVertexArray(*array);
            gl::BindBuffer(GL_ARRAY_BUFFER, m.vertices);
            gl::EnableVertexAttribArray(kMeshAttribute);
            gl::VertexAttribPointer(kMeshAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3),
                                    nullptr);
            // The index buffer binding is stored in the vertex array, so each of the two arrays
            // needs its own bind.
            gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
            if (array == &m.meshArray) {
                gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                               static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(uint16_t)),
                               geometry.indices.data(), GL_STATIC_DRAW);
            }
            // The shadow step needs just the three world rows; the lit step also reads colour and
            // outline.
            const GLuint instanceAttributes = array == &m.meshArray ? 5 : 3;
            for (GLuint a = 0; a < instanceAttributes; ++a) {
                gl::EnableVertexAttribArray(kFirstInstanceAttribute + a);
                // A divisor of 1 advances the attribute once per instance instead of once per
                // vertex. The pointers themselves are set later, for each batch, by
                // PointInstances.
                gl::VertexAttribDivisor(kFirstInstanceAttribute + a, 1);
            }
        }
    }
    gl::BindVertexArray(0);

    gl::GenTextures(1, &shadowDepth_);
    gl::BindTexture(GL_TEXTURE_2D, shadowDepth_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                   GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a shadow sampler return the result of a depth comparison, 1 where the reference is at
    // or before the stored depth. With linear filtering, neighbouring results can be blended into
    // a softer edge.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &shadowFramebuffer_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
    // The framebuffer has no colour attachment; with a colour buffer still selected, GL 3.3 would
    // report it as incomplete.
    gl::DrawBuffer(GL_NONE);
    gl::ReadBuffer(GL_NONE);
    const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbound before the status is tested, so that both ways out leave the default framebuffer
    // bound.
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the shadow map framebuffer is incomplete";
        return false;
    }
    return true;
}

// Starts a batch's instances at `offset`, since GL 3.3 has no draw call that takes a first
// instance. With the shadow stride of 48 bytes, a batch whose first instance is 10 starts at byte
// 480, and its rows are read from 480, 496 and 512.
void MeshPass::PointInstances(GLuint array, GLuint buffer, size_t stride, size_t offset,
                              int rowsOnly) {
    gl::BindVertexArray(array);
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer);
    const int attributes = rowsOnly ? 3 : 5;
    for (int a = 0; a < attributes; ++a) {
        // The call records the buffer bound at this moment, and the fixed 16-byte steps require
        // Instance to begin with its five vec4 values in attribute order.
        gl::VertexAttribPointer(kFirstInstanceAttribute + static_cast<GLuint>(a), 4, GL_FLOAT,
                                GL_FALSE, static_cast<GLsizei>(stride),
                                Offset(offset + static_cast<size_t>(a) * sizeof(glm::vec4)));
    }
}

// Leaves the shadow framebuffer and its viewport set, so the caller has to bind its own target
// before drawing the sky.
int MeshPass::DrawShadows(const ShadowList& casters, const glm::mat4& lightViewProjection) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    gl::Viewport(0, 0, kShadowMapSize, kShadowMapSize);
    gl::Enable(GL_DEPTH_TEST);
    // Clearing depth obeys the depth mask, so writes must be on before the clear.
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    // Both sides go into the map: open meshes (quads, the bottomless prism)
    // still shade, and the slope-scaled offset keeps lit faces free of acne.
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(2.0f, 4.0f);
    shadowProgram_.Use();
    shadowProgram_.Set("uLightViewProjection", lightViewProjection);
    gl::BindBuffer(GL_ARRAY_BUFFER, shadowBuffer_);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(casters.rows.size() * sizeof(glm::vec4)),
                   casters.rows.data(), GL_STREAM_DRAW);
    int calls = 0;
    // `first` counts instances while `rows` holds three vec4 per instance, hence the stride of
    // three.
    const size_t stride = 3 * sizeof(glm::vec4);
    for (const Batch& b : casters.batches) {
        const GpuMesh& m = meshes_[static_cast<size_t>(b.mesh)];
        PointInstances(m.shadowArray, shadowBuffer_, stride, b.first * stride, 1);
        gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                  static_cast<GLsizei>(b.count));
        ++calls;
    }
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::BindVertexArray(0);
    return calls;
}

int MeshPass::DrawSky() {
    gl::Disable(GL_DEPTH_TEST);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    skyProgram_.Use();
    skyProgram_.Set("uZenith", kZenith);
    skyProgram_.Set("uHorizon", kHorizon);
    gl::BindVertexArray(skyArray_);
    // The sky array has no attributes enabled, so the vertex shader has to make the three corners
    // itself; a core context still needs some vertex array bound.
    gl::DrawArraysInstanced(GL_TRIANGLES, 0, 3, 1);
    gl::BindVertexArray(0);
    // DrawMeshes relies on depth writes being on and blending off, and sets neither before its
    // first batch.
    gl::DepthMask(GL_TRUE);
    return 1;
}

int MeshPass::DrawMeshes(const BatchList& list, const MeshFrame& frame) {
    if (list.batches.empty()) return 0;
    meshProgram_.Use();
    meshProgram_.Set("uViewProjection", frame.viewProjection);
    meshProgram_.Set("uLightViewProjection", frame.lightViewProjection);
    meshProgram_.Set("uCameraPosition", frame.cameraPosition);
    meshProgram_.Set("uTowardLight", TowardLight());
    meshProgram_.Set("uLightColor", kLightColor);
    meshProgram_.Set("uSkyAmbient", kSkyAmbient);
    meshProgram_.Set("uGroundAmbient", kGroundAmbient);
    meshProgram_.Set("uShadows", frame.shadows ? 1 : 0);
    meshProgram_.Set("uShadowTexel", glm::vec2(1.0f / static_cast<float>(kShadowMapSize)));
    // Receivers look up their shadow a little off their surface, beyond the
    // spread of the soft lookup, so lit faces do not shade themselves.
    meshProgram_.Set("uShadowNormalOffset", frame.shadowTexelSize * 2.5f);
    // A sampler uniform holds a texture unit's number, so 0 goes with GL_TEXTURE0 below.
    meshProgram_.Set("uShadowMap", 0);
    meshProgram_.Set("uTime", frame.time);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, shadowDepth_);

    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(list.instances.size() * sizeof(Instance)),
                   list.instances.data(), GL_STREAM_DRAW);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    // The camera's view mirrors z (a left-handed world), which turns the
    // meshes' outward winding clockwise on screen.
    gl::FrontFace(GL_CW);
    int calls = 0;
    bool blending = false;
    for (const Batch& b : list.batches) {
        // Blending stays on for the rest of the loop once it starts, so the list must hold its
        // opaque batches first. Transparent ones still test depth but do not write it, so they do
        // not hide what is drawn after them.
        if (b.transparent && !blending) {
            blending = true;
            gl::Enable(GL_BLEND);
            gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                  GL_ONE_MINUS_SRC_ALPHA);
            gl::DepthMask(GL_FALSE);
        }
        const GpuMesh& m = meshes_[static_cast<size_t>(b.mesh)];
        meshProgram_.Set("uMaterial", static_cast<int>(b.material));
        meshProgram_.Set("uHexRim", b.mesh == MeshKind::HexPrism ? 1 : 0);
        PointInstances(m.meshArray, instanceBuffer_, sizeof(Instance), b.first * sizeof(Instance),
                       0);
        // Quads are seen from both sides (a sheet of water, a painted shadow).
        if (b.mesh == MeshKind::Quad) gl::Disable(GL_CULL_FACE);
        // A mirrored transform reverses the winding once more; the default is put back after the
        // draw for the next batch.
        if (b.mirrored) gl::FrontFace(GL_CCW);
        gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                  static_cast<GLsizei>(b.count));
        if (b.mirrored) gl::FrontFace(GL_CW);
        if (b.mesh == MeshKind::Quad) gl::Enable(GL_CULL_FACE);
        ++calls;
    }
    // Depth writes have to be back on, or a later depth clear would do nothing.
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(0);
    return calls;
}

}  // namespace hex
