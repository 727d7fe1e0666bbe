#pragma once
// Internal to the drawing layer.
#include "platform/gfx/gl/GlBindings.h"
#include "platform/gfx/gl/GlFunctions.h"

namespace plat::gfx {

// An OpenGL 3.3 core context with its entry points. Bind() makes it current
// on the calling thread when another context is.
class GlContext {
public:
    virtual ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool Bind();
    const GlFunctions& Gl() const { return m_gl; }

    // Programs, textures and samplers go through here, so that what is
    // bound already is not bound again.
    GlBindings& Bindings() { return m_bindings; }

    // Whether the context draws into a window (else it has no surface at all).
    virtual bool HasWindow() const = 0;
    // Shows the window's default framebuffer; nothing without a window.
    virtual void SwapWindow() = 0;
    // The window's drawable size in pixels (0 x 0 without a window).
    virtual void DrawableSize(int* width, int* height) const = 0;
    // 0: no waiting for the display's refresh, 1: one refresh per frame.
    virtual void SetSwapInterval(int interval) = 0;

protected:
    GlContext() = default;
    virtual bool MakeCurrent() = 0;
    // To be called by the derived destructor before the context goes away.
    void Unbind();

    GlFunctions m_gl;

private:
    GlBindings m_bindings{m_gl};
};

}  // namespace plat::gfx
