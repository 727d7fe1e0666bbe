#pragma once
// Internal to the drawing layer.
#include "platform/gfx/gl/GlContext.h"

#include <memory>
#include <string>

namespace plat {
class Window;
}

namespace plat::gfx {

// A context on an SDL window; it draws into the window's default framebuffer.
class SdlGlContext : public GlContext {
public:
    static std::unique_ptr<SdlGlContext> Create(const Window& window, std::string* error);
    ~SdlGlContext() override;

    bool HasWindow() const override { return true; }
    void SwapWindow() override;
    void DrawableSize(int* width, int* height) const override;
    void SetSwapInterval(int interval) override;

private:
    SdlGlContext() = default;
    bool MakeCurrent() override;

    void* m_window = nullptr;
    void* m_context = nullptr;
};

}  // namespace plat::gfx
