/*
 * Remembers the context each thread bound last, so that Bind calls MakeCurrent only on a change; a
 * failed switch leaves the record alone.
 */
#include "platform/gfx/gl/GlContext.h"

namespace plat::gfx {
namespace {

thread_local GlContext* t_current = nullptr;

}  // namespace

GlContext::~GlContext() = default;

bool GlContext::Bind() {
    if (t_current == this) return true;
    if (!MakeCurrent()) return false;
    t_current = this;
    return true;
}

void GlContext::Unbind() {
    if (t_current == this) t_current = nullptr;
}

}  // namespace plat::gfx
