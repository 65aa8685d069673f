#include "app/gl.h"

#include <SDL.h>

namespace app::gl {

#ifdef FORECOURT_GLES

bool Load(const char**) {
    return true;
}

bool Loaded() {
    return true;
}

const char* ShaderPreamble() {
    // GLSL ES has no default float precision in fragment shaders; samplers of shadows and arrays
    // have none in either stage. High everywhere, so a uniform both stages declare matches.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n"
           "precision highp sampler2DArray;\n";
}

#else

#define FORECOURT_GL_DEFINE(type, name) type name = nullptr;
FORECOURT_GL_FUNCTIONS(FORECOURT_GL_DEFINE)
#undef FORECOURT_GL_DEFINE

namespace {
bool gLoaded = false;
}

bool Load(const char** missing) {
    gLoaded = false;
#define FORECOURT_GL_LOAD(type, name)                            \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
    if (!name) {                                                 \
        if (missing) *missing = #name;                           \
        return false;                                            \
    }
    FORECOURT_GL_FUNCTIONS(FORECOURT_GL_LOAD)
#undef FORECOURT_GL_LOAD
    gLoaded = true;
    return true;
}

bool Loaded() {
    return gLoaded;
}

const char* ShaderPreamble() {
    return "#version 330 core\n";
}

#endif

}  // namespace app::gl
