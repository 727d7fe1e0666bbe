#pragma once
// Internal to the drawing layer.
#include "platform/gfx/Types.h"
#include "platform/gfx/gl/GlFunctions.h"

namespace plat::gfx {

// The GL renderbuffer format that holds a depth format exactly, 0 when none does.
GLenum DepthInternalFormat(Format format);

}  // namespace plat::gfx
