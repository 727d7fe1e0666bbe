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

void GlContext::BindTexture2D(GLuint name) {
    if (!m_activeUnitSet) {
        m_gl.ActiveTexture(GL_TEXTURE0);
        m_activeUnitSet = true;
    } else if (name == m_boundTexture) {
        return;
    }
    m_gl.BindTexture(GL_TEXTURE_2D, name);
    m_boundTexture = name;
}

void GlContext::DeleteTexture(GLuint name) {
    m_gl.DeleteTextures(1, &name);
    if (m_boundTexture == name) m_boundTexture = 0;
}

void GlContext::Unbind() {
    if (t_current == this) t_current = nullptr;
}

}  // namespace plat::gfx
