/*
 * Finds out what OpenGL offers on this machine and makes devices on it. Create opens a temporary
 * EGL context to read the driver's identity and to try each depth format; when that fails but a
 * display exists, it falls back to a fixed identity and the formats OpenGL 3.3 guarantees.
 * SupportsDepthFormat then answers from the list gathered, and CreateDevice opens a new context
 * for each device.
 */
#include "platform/gfx/gl/GlDriverBackend.h"

#include "platform/gfx/gl/EglContext.h"
#include "platform/gfx/gl/GlDeviceBackend.h"
#include "platform/gfx/gl/GlFormats.h"
#include "platform/gfx/gl/SdlGlContext.h"
#include "platform/os/Display.h"
#include "platform/os/Window.h"

#include <algorithm>

namespace plat::gfx {
namespace {

constexpr Format kDepthCandidates[] = {Format::D16, Format::D24X8, Format::D24S8, Format::D32,
                                       Format::D32FLockable};

// Formats every OpenGL 3.3 implementation can render into.
constexpr Format kRequiredDepthFormats[] = {Format::D16, Format::D24X8, Format::D24S8, Format::D32FLockable};

std::string Text(const GlFunctions& gl, GLenum name) {
    // glGetString returns null on an error, and a std::string must not be built from a null
    // pointer.
    const GLubyte* text = gl.GetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Whether a framebuffer with an RGBA8 colour buffer and a depth buffer of
// the format is complete.
bool CanRenderWithDepth(const GlFunctions& gl, Format format) {
    const GLenum internal = DepthInternalFormat(format);
    if (internal == 0) return false;
    // Errors left from earlier calls are emptied out, so that the check below reports only what
    // this trial caused.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    GLuint framebuffer = 0, buffers[2] = {0, 0};
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.GenRenderbuffers(2, buffers);
    gl.BindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 16, 16);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    gl.BindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    gl.RenderbufferStorage(GL_RENDERBUFFER, internal, 16, 16);
    const GLenum attachment = HasStencil(format) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffers[1]);
    // A refused storage format shows up as a GL error and an unusable combination as an incomplete
    // framebuffer, so both are checked.
    const bool complete =
        gl.GetError() == GL_NO_ERROR && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteRenderbuffers(2, buffers);
    gl.DeleteFramebuffers(1, &framebuffer);
    return complete;
}

}  // namespace

// `error` is written only when null is returned; falling back to the fixed list counts as success.
std::shared_ptr<GlDriverBackend> GlDriverBackend::Create(std::string* error) {
    std::shared_ptr<GlDriverBackend> backend(new GlDriverBackend());
    std::string reason;
    std::unique_ptr<EglContext> probe = EglContext::Create(&reason);
    if (probe) {
        const GlFunctions& gl = probe->Gl();
        backend->m_identity.driver = "OpenGL " + Text(gl, GL_VERSION);
        backend->m_identity.description = Text(gl, GL_VENDOR) + " " + Text(gl, GL_RENDERER);
        for (Format format : kDepthCandidates) {
            // Formats are added in candidate order, and those that fail the trial are simply left
            // out.
            if (CanRenderWithDepth(gl, format)) backend->m_depthFormats.push_back(format);
        }
        return backend;
    }
    if (!HasDisplay()) {
        if (error != nullptr) *error = reason;
        return nullptr;
    }
    backend->m_identity.driver = "OpenGL 3.3";
    backend->m_identity.description = "OpenGL through SDL";
    // Nothing was tried here, so D32, which is among the candidates but not guaranteed, is not
    // reported.
    backend->m_depthFormats.assign(std::begin(kRequiredDepthFormats), std::end(kRequiredDepthFormats));
    return backend;
}

bool GlDriverBackend::SupportsDepthFormat(Format format) const {
    return std::find(m_depthFormats.begin(), m_depthFormats.end(), format) != m_depthFormats.end();
}

Result GlDriverBackend::CreateDevice(Window* window, std::unique_ptr<DeviceBackend>* out) {
    std::string reason;
    std::shared_ptr<GlContext> context;
    // A real window needs a context that can present to it. A null or virtual window gets an EGL
    // context, and the device then draws only into its own back buffer.
    if (window != nullptr && !window->IsVirtual()) {
        context = SdlGlContext::Create(*window, &reason);
    } else {
        context = EglContext::Create(&reason);
    }
    // `out` is left untouched on both failures: NotAvailable means no context, DriverInternalError
    // that the backend could not be set up on it.
    if (!context) return Result::NotAvailable;
    std::unique_ptr<GlDeviceBackend> backend = GlDeviceBackend::Create(std::move(context), &reason);
    if (!backend) return Result::DriverInternalError;
    *out = std::move(backend);
    return Result::Ok;
}

}  // namespace plat::gfx
