#pragma once
// Internal to the drawing layer.
#include "platform/gfx/gl/GlContext.h"

#include <memory>
#include <string>

namespace plat::gfx {

// A context without any surface on Mesa's surfaceless EGL platform; it
// draws only into framebuffers of its own.
class EglContext : public GlContext {
public:
    static std::unique_ptr<EglContext> Create(std::string* error);
    ~EglContext() override;

    bool HasWindow() const override { return false; }
    void SwapWindow() override {}
    void DrawableSize(int* width, int* height) const override;
    void SetSwapInterval(int) override {}

private:
    EglContext() = default;
    bool MakeCurrent() override;

    void* m_display = nullptr;
    void* m_context = nullptr;
};

}  // namespace plat::gfx
