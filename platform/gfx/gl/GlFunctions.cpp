/*
 * Fills the entry point table by looking up each listed name with "gl" in front, stopping at the
 * first null.
 */
#include "platform/gfx/gl/GlFunctions.h"

namespace plat::gfx {

bool GlFunctions::Load(void* (*lookup)(const char* name), const char** missing) {
#define KV3_GL_LOAD(type, name)                                      \
    name = reinterpret_cast<type>(lookup("gl" #name));               \
    if (name == nullptr) {                                           \
        *missing = "gl" #name;                                       \
        return false;                                                \
    }
    // On failure the entries before the missing one stay filled.
    KV3_GL_FUNCTIONS(KV3_GL_LOAD)
#undef KV3_GL_LOAD
    return true;
}

}  // namespace plat::gfx
