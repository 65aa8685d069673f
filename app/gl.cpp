#include "app/gl.h"

#include <SDL.h>

namespace app::gl {

#define FORECOURT_GL_DEFINE(type, name) type name = nullptr;
FORECOURT_GL_FUNCTIONS(FORECOURT_GL_DEFINE)
#undef FORECOURT_GL_DEFINE

bool Load(const char** missing) {
#define FORECOURT_GL_LOAD(type, name)                            \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
    if (!name) {                                                 \
        if (missing) *missing = #name;                           \
        return false;                                            \
    }
    FORECOURT_GL_FUNCTIONS(FORECOURT_GL_LOAD)
#undef FORECOURT_GL_LOAD
    return true;
}

}  // namespace app::gl
