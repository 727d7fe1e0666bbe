/*
 * Builds an OpenGL 3.3 core context that needs no window or surface. Create checks the extensions,
 * initialises the display, makes the context, binds it and only then loads the entry points; a
 * failed step gives null and a reason. Later binds reach MakeCurrent through the base class, which
 * remembers the current context per thread.
 */
#include "platform/gfx/gl/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace plat::gfx {
namespace {

void* LookUp(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const size_t length = std::strlen(name);
    // Extension lists are separated by spaces, so a hit counts only as a whole word. A name that
    // is merely the start of a longer one is skipped and the search goes on behind it.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + length, name)) {
        // The first test guards at[-1], which would otherwise read before the list.
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

EGLDisplay SurfacelessDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

bool Fail(std::string* error, const std::string& reason) {
    char code[32];
    // eglGetError also resets the code, so Fail must run before any further EGL call or the cause
    // is lost.
    std::snprintf(code, sizeof code, " (EGL error 0x%X)", static_cast<unsigned>(eglGetError()));
    if (error != nullptr) *error = reason + code;
    return false;
}

}  // namespace

std::unique_ptr<EglContext> EglContext::Create(std::string* error) {
    // Without a display this asks for the client extensions; it may return null, which
    // HasExtension treats as an empty list.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        Fail(error, "EGL has no surfaceless platform");
        return nullptr;
    }
    EGLDisplay display = SurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        Fail(error, "no surfaceless EGL display");
        return nullptr;
    }
    // The display is one per process and stays initialised until EGL's own
    // exit handler: terminating it early unloads the driver while the driver
    // still holds memory of its own.
    EGLint major = 0, minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        Fail(error, "eglInitialize failed on the surfaceless display");
        return nullptr;
    }
    // Owned from here on, so each later early return runs the destructor, which copes with a
    // context not made yet.
    std::unique_ptr<EglContext> context(new EglContext());
    context->m_display = display;
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!HasExtension(extensions, "EGL_KHR_surfaceless_context") ||
        !HasExtension(extensions, "EGL_KHR_no_config_context")) {
        Fail(error, "EGL lacks surfaceless or configless contexts");
        return nullptr;
    }
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        Fail(error, "EGL cannot bind the OpenGL API");
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    context->m_context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context->m_context == EGL_NO_CONTEXT) {
        Fail(error, "EGL cannot make an OpenGL 3.3 core context");
        return nullptr;
    }
    if (!context->Bind()) {
        Fail(error, "EGL cannot make the context current");
        return nullptr;
    }
    const char* missing = nullptr;
    // The missing name is reported without Fail, as no EGL call failed here and an EGL code would
    // mislead.
    if (!context->m_gl.Load(LookUp, &missing)) {
        if (error != nullptr) *error = std::string("OpenGL entry point missing: ") + missing;
        return nullptr;
    }
    return context;
}

EglContext::~EglContext() {
    // Drops the thread's record first; a later context at the same address would otherwise pass
    // for current and never be bound.
    Unbind();
    if (m_context != nullptr) {
        if (eglGetCurrentContext() == m_context) {
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(m_display, m_context);
    }
}

bool EglContext::MakeCurrent() {
    // EGL keeps the bound API per thread, so the call in Create does not cover another thread that
    // binds this context.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return false;
    return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
}

void EglContext::DrawableSize(int* width, int* height) const {
    *width = 0;
    *height = 0;
}

}  // namespace plat::gfx
