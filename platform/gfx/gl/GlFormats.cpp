/*
 * Maps five depth formats to sized GL formats; D24S8 gets one with stencil, D24X8 one without, and
 * any other format gives 0.
 */
#include "platform/gfx/gl/GlFormats.h"

namespace plat::gfx {

GLenum DepthInternalFormat(Format format) {
    switch (format) {
    case Format::D16: return GL_DEPTH_COMPONENT16;
    case Format::D24X8: return GL_DEPTH_COMPONENT24;
    case Format::D24S8: return GL_DEPTH24_STENCIL8;
    case Format::D32: return GL_DEPTH_COMPONENT32;
    case Format::D32FLockable: return GL_DEPTH_COMPONENT32F;
    default: return 0;
    }
}

}  // namespace plat::gfx
