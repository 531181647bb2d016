#include "render/gl_api.h"

#include <SDL2/SDL_video.h>

#include <string_view>

namespace hex::gl {

#define HEX_GL_DEFINE(type, name) type name = nullptr;
HEX_GL_FUNCTIONS(HEX_GL_DEFINE)
#undef HEX_GL_DEFINE

namespace {
bool loaded = false;

#ifdef __EMSCRIPTEN__
// WebGL 2 names two of the calls differently: glDrawBuffer is glDrawBuffers
// with one buffer, glClearDepth takes a float.
PFNGLDRAWBUFFERSPROC drawBuffers = nullptr;
PFNGLCLEARDEPTHFPROC clearDepthf = nullptr;

void APIENTRY DrawOneBuffer(GLenum buffer) {
    drawBuffers(1, &buffer);
}
void APIENTRY ClearDepthAsFloat(GLdouble depth) {
    clearDepthf(static_cast<GLfloat>(depth));
}

void* Lookup(const char* name) {
    const std::string_view wanted(name);
    if (wanted == "glDrawBuffer") {
        drawBuffers =
            reinterpret_cast<PFNGLDRAWBUFFERSPROC>(SDL_GL_GetProcAddress("glDrawBuffers"));
        return drawBuffers ? reinterpret_cast<void*>(&DrawOneBuffer) : nullptr;
    }
    if (wanted == "glClearDepth") {
        clearDepthf =
            reinterpret_cast<PFNGLCLEARDEPTHFPROC>(SDL_GL_GetProcAddress("glClearDepthf"));
        return clearDepthf ? reinterpret_cast<void*>(&ClearDepthAsFloat) : nullptr;
    }
    return SDL_GL_GetProcAddress(name);
}
#else
void* Lookup(const char* name) {
    return SDL_GL_GetProcAddress(name);
}
#endif

}  // namespace

bool Load(std::string* error) {
    bool ok = true;
    // Every pointer is looked up again: a new context (a new window) may hand out
    // other addresses than the last one.
#define HEX_GL_LOAD(type, name)                                   \
    name = reinterpret_cast<type>(Lookup("gl" #name));            \
    if (!name && ok) {                                            \
        ok = false;                                               \
        if (error) *error = "the OpenGL context has no gl" #name; \
    }
    HEX_GL_FUNCTIONS(HEX_GL_LOAD)
#undef HEX_GL_LOAD
    loaded = ok;
    return ok;
}

bool Loaded() {
    return loaded;
}

bool Usable() {
    return loaded && SDL_GL_GetCurrentContext() != nullptr;
}

}  // namespace hex::gl
