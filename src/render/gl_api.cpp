#include "render/gl_api.h"

#include <SDL2/SDL_video.h>

namespace hex::gl {

#define HEX_GL_DEFINE(type, name) type name = nullptr;
HEX_GL_FUNCTIONS(HEX_GL_DEFINE)
#undef HEX_GL_DEFINE

namespace {
bool loaded = false;
}  // namespace

bool Load(std::string* error) {
    bool ok = true;
    // Every pointer is looked up again: a new context (a new window) may hand out
    // other addresses than the last one.
#define HEX_GL_LOAD(type, name)                                       \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name && ok) {                                                \
        ok = false;                                                   \
        if (error) *error = "the OpenGL context has no gl" #name;     \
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
