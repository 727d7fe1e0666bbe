/*
 * Makes an OpenGL 3.3 core context on an SDL window and passes swapping, sizing and the swap
 * interval on to SDL. Create asks for the attributes, makes the context, binds it and loads the
 * entry points, in that order. A failing step returns null, and the destructor then releases
 * whatever was already made. The window is borrowed and has to outlive this object.
 */
#include "platform/gfx/gl/SdlGlContext.h"

#include "platform/os/Window.h"

#include <SDL.h>

namespace plat::gfx {
namespace {

void* LookUp(const char* name) { return SDL_GL_GetProcAddress(name); }

SDL_Window* Sdl(void* window) { return static_cast<SDL_Window*>(window); }

}  // namespace

std::unique_ptr<SdlGlContext> SdlGlContext::Create(const Window& window, std::string* error) {
    std::unique_ptr<SdlGlContext> context(new SdlGlContext());
    context->m_window = window.SdlHandle();
    // SDL reads the version and profile while it creates the context, so setting them later would
    // have no effect on it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    context->m_context = SDL_GL_CreateContext(Sdl(context->m_window));
    if (context->m_context == nullptr) {
        if (error != nullptr) *error = std::string("SDL cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    if (!context->Bind()) {
        if (error != nullptr) *error = std::string("SDL cannot make the context current: ") + SDL_GetError();
        return nullptr;
    }
    // Loading comes after Bind because some platforms resolve entry points only for the current
    // context.
    const char* missing = nullptr;
    if (!context->m_gl.Load(LookUp, &missing)) {
        if (error != nullptr) *error = std::string("OpenGL entry point missing: ") + missing;
        return nullptr;
    }
    return context;
}

SdlGlContext::~SdlGlContext() {
    Unbind();
    if (m_context != nullptr) {
        // Another context that is current on this thread is left alone.
        if (SDL_GL_GetCurrentContext() == m_context) SDL_GL_MakeCurrent(Sdl(m_window), nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    }
}

bool SdlGlContext::MakeCurrent() {
    return SDL_GL_MakeCurrent(Sdl(m_window), static_cast<SDL_GLContext>(m_context)) == 0;
}

void SdlGlContext::SwapWindow() { SDL_GL_SwapWindow(Sdl(m_window)); }

void SdlGlContext::DrawableSize(int* width, int* height) const {
    SDL_GL_GetDrawableSize(Sdl(m_window), width, height);
}

void SdlGlContext::SetSwapInterval(int interval) {
    // SDL applies the interval to the current context, hence the Bind first.
    if (Bind()) SDL_GL_SetSwapInterval(interval);
}

}  // namespace plat::gfx
