// The engine against the machine's fill rate: a 1366 x 768 scene of a
// full-screen background and N blended 128 x 128 sprites (N = 0 and 300),
// all cut from one 256 x 128 atlas, drawn alternately frame by frame by a
// plain OpenGL reference of this file's own (its own EGL context, one draw
// call a frame, texture x colour, no depth) and by the engine's renderer
// along one of three paths:
//   Rects      one DrawTexturedRect per quad;
//   Triangles  SetTexturedDrawStates and one batched DrawTriangles;
//   Material   one simple-material geometry per quad (the sprite-layer and
//              effect path: an effect begun and ended around every draw).
// Both sides end each frame with glFinish. Each side's frames are timed on
// their own (wall clock and process CPU, which includes llvmpipe's threads);
// the counters give the medians and engine / reference. Run it once per
// LP_NUM_THREADS value of interest; the reported `lp_threads` echoes it.
// Before timing, the two pictures are compared: a pixel whose channels
// differ by more than 2 fails the benchmark (`differing_pixels` reports
// the 0 of a pass); the effect files come from KV3_TEST_DATA/csh when it is
// set.
#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchDataFolder.h"
#include "bench/BenchRenderCallback.h"
#include "bench/BenchTempFolder.h"
#include "bench/support/BenchMake.h"
#include "bench/support/BenchStartRenderer.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/gfx/States.h"
#include "platform/os/Window.h"
#include "render/CGERDeviceSettings.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/IGERenderCallback.h"
#include "render/RenderKinds.h"
#include "render/TVFG.h"

namespace {

using KV3::CGERenderer;

// Both sides draw at this size and their pictures are compared word by word, so the engine's
// window and the reference's framebuffer have to use the same two values.
constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr float kSprite = 128.0f;
// MakeAtlas splits the picture at x = 128 and SceneQuads relies on that split being at u = 0.5, so
// the width, the split and the texture coordinates change together.
constexpr uint32_t kAtlasWidth = 256;
constexpr uint32_t kAtlasHeight = 128;
// Untimed frames drawn by each side before the pictures are compared; the last of them is the one
// that is read back.
constexpr int kWarmUpFrames = 3;

// Left half: the opaque background picture; right half: the sprite, a disc
// whose edge fades out over eight texels.
plat::gfx::Image MakeAtlas() {
    plat::gfx::Image image;
    image.width = kAtlasWidth;
    image.height = kAtlasHeight;
    image.pixels.resize(size_t{kAtlasWidth} * kAtlasHeight);
    for (uint32_t y = 0; y < kAtlasHeight; ++y) {
        for (uint32_t x = 0; x < kAtlasWidth; ++x) {
            // Packed as 0xAARRGGBB. In the left half x * 2 and y * 2 stay within 0 to 254, so red
            // and green each fit their byte; from x = 128 on the value is replaced below.
            uint32_t pixel = 0xFF000000u | (x * 2) << 16 | (y * 2) << 8 | 0x40u;
            if (x >= 128) {
                // 191.5 and 63.5 are the middle of columns 128 to 255 and of rows 0 to 127, so the
                // disc is centred in the right half.
                const float dx = static_cast<float>(x) - 191.5f, dy = static_cast<float>(y) - 63.5f;
                // Full up to a distance of 56 texels and zero from 64 on: a distance of 60 gives
                // (64 - 60) / 8 = 0.5, which becomes an alpha of 127.
                const float fade = std::clamp((64.0f - std::sqrt(dx * dx + dy * dy)) / 8.0f, 0.0f, 1.0f);
                // The colour is not multiplied by the alpha, because the blending does that with
                // the source alpha. The row gradient is ORed into the low byte, so neighbouring
                // rows differ and a vertical offset between the two pictures can show.
                pixel = static_cast<uint32_t>(fade * 255.0f) << 24 | 0x00E0A020u | ((y * 2) & 0xFF);
            }
            image.pixels[size_t{y} * kAtlasWidth + x] = pixel;
        }
    }
    return image;
}

// The quads of one frame as pixel rectangles with their atlas coordinates:
// the background first, then the sprites.
struct Quad {
    float left, top, right, bottom;
    // Texture coordinates are fractions of the whole atlas, with v = 0 at its top row.
    float uL, vT, uR, vB;
};

// The list is the same for the same count, and both sides are built from it. Its order matters:
// there is no depth test in the reference, so each sprite blends over what stands before it.
std::vector<Quad> SceneQuads(int sprites) {
    std::vector<Quad> quads;
    quads.push_back({0.0f, 0.0f, kWidth, kHeight, 0.0f, 0.0f, 0.5f, 1.0f});
    for (int i = 0; i < sprites; ++i) {
        // The remainders scatter the sprites yet keep each one wholly inside the picture, so each
        // costs its full 128 x 128 pixels. Sprite 13 lands at 1261 % 1238 = 23 and 793 % 640 =
        // 153. With 300 sprites that is 4,915,200 blended pixels over a background of 1,049,088.
        const float x = static_cast<float>((i * 97) % (kWidth - 128));
        const float y = static_cast<float>((i * 61) % (kHeight - 128));
        quads.push_back({x, y, x + kSprite, y + kSprite, 0.5f, 0.0f, 1.0f, 1.0f});
    }
    return quads;
}

// Six vertices a quad, positions shifted by half a pixel as the renderer's
// rectangles are, so texels land one to one on pixels.
std::vector<KV3::CVertexCT1> QuadTriangles(const std::vector<Quad>& quads) {
    std::vector<KV3::CVertexCT1> out;
    for (const Quad& q : quads) {
        const float l = q.left - 0.5f, t = q.top - 0.5f, r = q.right - 0.5f, b = q.bottom - 0.5f;
        const KV3::CVertexCT1 lb{l, b, 0, 0xFFFFFFFFu, q.uL, q.vB}, lt{l, t, 0, 0xFFFFFFFFu, q.uL, q.vT};
        const KV3::CVertexCT1 rb{r, b, 0, 0xFFFFFFFFu, q.uR, q.vB}, rt{r, t, 0, 0xFFFFFFFFu, q.uR, q.vT};
        // Both triangles run clockwise on the screen and share the edge from left top to right
        // bottom. Rasterization gives a pixel on a shared edge to one triangle only, so no pixel
        // along the diagonal is blended twice.
        out.insert(out.end(), {lb, lt, rb, lt, rt, rb});
    }
    return out;
}

// ---- The plain OpenGL reference ----

#define REFERENCE_GL(X)                                                  \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                         \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                         \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                       \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                       \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                 \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)         \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)           \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                 \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                 \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                   \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                             \
    X(PFNGLCREATESHADERPROC, CreateShader)                               \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                               \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                             \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                             \
    X(PFNGLATTACHSHADERPROC, AttachShader)                               \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                 \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                               \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                   \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                   \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                     \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                         \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                         \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                   \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                   \
    X(PFNGLBUFFERDATAPROC, BufferData)                                   \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)         \
    X(PFNGLVIEWPORTPROC, Viewport)                                       \
    X(PFNGLENABLEPROC, Enable)                                           \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                   \
    X(PFNGLCLEARPROC, Clear)                                             \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                   \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                   \
    X(PFNGLFINISHPROC, Finish)

// The OpenGL entry points of the reference, one member for each entry of the list above. The same
// list declares and loads them, so a new function needs one new line there and the two cannot
// drift apart.
struct ReferenceGl {
#define REFERENCE_MEMBER(type, name) type name = nullptr;
    REFERENCE_GL(REFERENCE_MEMBER)
#undef REFERENCE_MEMBER

    bool Load() {
        bool all = true;
// The name is pasted behind "gl", so Clear is looked up as "glClear". A missing function does not
// stop the loading; it only turns the result false, and Make then gives up before anything is
// called.
#define REFERENCE_LOAD(type, name)                                                    \
    name = reinterpret_cast<type>(eglGetProcAddress("gl" #name));                     \
    all = all && name != nullptr;
        REFERENCE_GL(REFERENCE_LOAD)
#undef REFERENCE_LOAD
        return all;
    }
};

const char* const kReferenceVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_texcoord;
uniform vec2 u_size;
out vec4 v_color;
out vec2 v_texcoord;
void main() {
    vec2 centre = a_position.xy + 0.5;
    gl_Position = vec4(centre.x * 2.0 / u_size.x - 1.0, 1.0 - centre.y * 2.0 / u_size.y, 0.0, 1.0);
    v_color = a_color;
    v_texcoord = a_texcoord;
}
)";

// The vertex colour is white in this scene, so the product is the atlas texel itself; the
// multiplication stays because the engine's draws carry a vertex colour as well.
const char* const kReferenceFragment = R"(#version 330 core
in vec4 v_color;
in vec2 v_texcoord;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_texcoord) * v_color; }
)";

// A context of its own on the engine's EGL display; each frame makes it
// current and gives the engine's context back afterwards.
class Reference {
public:
    // The engine's context is made current first, so the one being destroyed is not in use. The
    // framebuffer, program, texture and buffers have no deletes of their own: the context shares
    // with no other, so they go with it. Nothing is done when Make never got as far as a context.
    ~Reference() {
        if (m_context == EGL_NO_CONTEXT) return;
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_engineContext);
        eglDestroyContext(m_display, m_context);
    }

    // Needs the engine's context current on the calling thread, since the display and the context
    // to give back are taken from there. The engine must therefore be made first and must outlive
    // this object.
    bool Make(const plat::gfx::Image& atlas, const std::vector<KV3::CVertexCT1>& vertices) {
        m_display = eglGetCurrentDisplay();
        m_engineContext = eglGetCurrentContext();
        if (m_display == EGL_NO_DISPLAY || m_engineContext == EGL_NO_CONTEXT) return false;
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
        // Created without a config and without a share context: drawing goes to a framebuffer
        // object rather than a surface, and the engine's textures and state stay out of reach,
        // which is why the atlas is uploaded a second time here.
        m_context = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (m_context == EGL_NO_CONTEXT || !Enter()) return false;
        // The functions must be loaded before the rest can call them, and the first failing step
        // skips those after it. Each step leaves its object bound in this context, and Frame
        // depends on these bindings. Leave runs after a failure too, so the engine gets its
        // context back either way.
        const bool made = m_gl.Load() && MakeTarget() && MakeProgram() && MakeTexture(atlas) && MakeVertices(vertices);
        Leave();
        return made;
    }

    // Sets no state, because the context keeps what Make bound. Finish waits until the pixels are
    // done, so their cost falls inside this frame's timing and not in the engine's next one. Both
    // context switches are part of the measured time.
    void Frame() {
        Enter();
        m_gl.Clear(GL_COLOR_BUFFER_BIT);
        m_gl.DrawArrays(GL_TRIANGLES, 0, m_vertexCount);
        m_gl.Finish();
        Leave();
    }

    // The picture as 0xAARRGGBB words, top row first.
    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> upward(size_t{kWidth} * kHeight), pixels(upward.size());
        Enter();
        // BGRA with the reversed packed type puts alpha in the top byte of each word whatever the
        // machine's byte order, the layout the comparison needs.
        m_gl.ReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, upward.data());
        Leave();
        // OpenGL delivers the bottom row first, so the rows are copied in reverse: output row 0
        // comes from row 767 of the read-back.
        for (int32_t row = 0; row < kHeight; ++row) {
            std::copy_n(upward.data() + size_t(kHeight - 1 - row) * kWidth, kWidth,
                        pixels.data() + size_t(row) * kWidth);
        }
        return pixels;
    }

private:
    bool Enter() { return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE; }
    void Leave() { eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_engineContext); }

    // A colour buffer alone, without depth, left bound for the life of the context so that both
    // drawing and ReadPixels use it.
    bool MakeTarget() {
        GLuint framebuffer = 0, color = 0;
        m_gl.GenFramebuffers(1, &framebuffer);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        m_gl.GenRenderbuffers(1, &color);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, color);
        m_gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        m_gl.Viewport(0, 0, kWidth, kHeight);
        m_gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        m_gl.Enable(GL_BLEND);
        // The factors apply to the alpha channel too: a sprite texel of alpha 0.5 over the opaque
        // background leaves 0.5 * 0.5 + 1 * 0.5 = 0.75. DifferingPixels compares alpha as well, so
        // a change here can fail the benchmark even when the colours agree.
        m_gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        return m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // The compile status is not read here: a stage that did not compile makes the link fail, and
    // MakeProgram tests that.
    GLuint Stage(GLenum kind, const char* source) {
        const GLuint shader = m_gl.CreateShader(kind);
        m_gl.ShaderSource(shader, 1, &source, nullptr);
        m_gl.CompileShader(shader);
        return shader;
    }

    bool MakeProgram() {
        const GLuint program = m_gl.CreateProgram();
        m_gl.AttachShader(program, Stage(GL_VERTEX_SHADER, kReferenceVertex));
        m_gl.AttachShader(program, Stage(GL_FRAGMENT_SHADER, kReferenceFragment));
        m_gl.LinkProgram(program);
        GLint linked = GL_FALSE;
        m_gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) return false;
        m_gl.UseProgram(program);
        // The uniform can only be set while the program is in use. The sampler is left at its
        // initial value 0, the texture unit on which MakeTexture binds the atlas.
        m_gl.Uniform2f(m_gl.GetUniformLocation(program, "u_size"), kWidth, kHeight);
        return true;
    }

    bool MakeTexture(const plat::gfx::Image& atlas) {
        GLuint texture = 0;
        m_gl.GenTextures(1, &texture);
        m_gl.BindTexture(GL_TEXTURE_2D, texture);
        m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(atlas.width),
                        static_cast<GLsizei>(atlas.height), 0, GL_BGRA, GL_UNSIGNED_BYTE, atlas.pixels.data());
        // Only level 0 is uploaded. The default minifying filter expects mipmaps, and with it the
        // texture would be incomplete and not sample the atlas.
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return true;
    }

    // Uploads the triangles once and records their layout in the vertex array, which stays bound
    // for each later draw.
    bool MakeVertices(const std::vector<KV3::CVertexCT1>& vertices) {
        GLuint array = 0, buffer = 0;
        m_gl.GenVertexArrays(1, &array);
        m_gl.BindVertexArray(array);
        m_gl.GenBuffers(1, &buffer);
        m_gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        m_gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(KV3::CVertexCT1)),
                        vertices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(KV3::CVertexCT1);
        // The null offset means that the position must be the first member of the vertex
        // structure; the other two attributes take their offsets from the structure itself.
        m_gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        // GL_BGRA in place of a component count reorders the bytes of the 0xAARRGGBB colour, and
        // OpenGL accepts it for unsigned bytes only when they are normalized.
        m_gl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                 reinterpret_cast<const void*>(offsetof(KV3::CVertexCT1, color)));
        m_gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<const void*>(offsetof(KV3::CVertexCT1, u)));
        for (GLuint attribute = 0; attribute < 3; ++attribute) m_gl.EnableVertexAttribArray(attribute);
        m_vertexCount = static_cast<GLsizei>(vertices.size());
        return true;
    }

    ReferenceGl m_gl;
    EGLDisplay m_display = EGL_NO_DISPLAY;
    // Taken once in Make and given back by each Leave, so it must stay the engine's context for as
    // long as this object lives.
    EGLContext m_engineContext = EGL_NO_CONTEXT;
    EGLContext m_context = EGL_NO_CONTEXT;
    GLsizei m_vertexCount = 0;
};

// ---- The engine's side ----

enum class Path { Rects, Triangles, Material };

// A simple-material geometry of one quad in its own pixel coordinates.
KV3::CGExpSimpleGeometryR* QuadGeometry(CGERenderer* renderer, const Quad& q) {
    // The same half-pixel shift as in QuadTriangles, applied around the quad's own corner: a
    // 128-wide sprite runs from -0.5 to 127.5, and DrawGeometries moves it to its place with the
    // world matrix.
    const float w = q.right - q.left - 0.5f, h = q.bottom - q.top - 0.5f, o = -0.5f;
    auto* mesh = new KV3::TVFG();
    const KV3::CVertexCT1 a{o, o, 0, 0xFFFFFFFFu, q.uL, q.vT}, b{w, o, 0, 0xFFFFFFFFu, q.uR, q.vT};
    const KV3::CVertexCT1 c{w, h, 0, 0xFFFFFFFFu, q.uR, q.vB}, d{o, h, 0, 0xFFFFFFFFu, q.uL, q.vB};
    mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{a, b, c}});
    mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{a, c, d}});
    auto* material =
        static_cast<KV3::CGSimpleExpMaterial*>(KV3::CGExpMaterial::Create(KV3::CGExpMaterial::kTypeSimple));
    // The file name under which WriteAtlas saves the picture, so the file must exist and the data
    // folder must be set before the geometry is created.
    material->m_pTexDiffuse.Assign(u"atlas.png");
    mesh->SetMaterial(material);
    material->Release();
    auto* record = new KV3::CGExpSimpleGeometry();
    record->SetName(u"quad");
    record->SetMesh(mesh);
    mesh->Release();
    KV3::CGExpSimpleGeometryR* geometry = KV3::CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, true);
    record->Release();
    return geometry;
}

// Owns the engine's renderer and the scene in the form each path needs. The destructor releases
// the renderer before the members go, so the window, callback and folder it was started with are
// still there at that moment.
struct Engine {
    BenchTempFolder folder{"kv3fill"};
    BenchRenderCallback callback{kWidth, kHeight, true};
    std::unique_ptr<plat::Window> window;
    CGERenderer* renderer = nullptr;
    KV3::CGERTexture* texture = nullptr;
    KV3::CGExpSimpleGeometryR* background = nullptr;
    KV3::CGExpSimpleGeometryR* sprite = nullptr;
    std::vector<Quad> quads;
    std::vector<KV3::CVertexCT1> triangles;

    // Make can stop at several steps, so each pointer may still be null. The geometries and the
    // texture go before the renderer that made them.
    ~Engine() {
        if (sprite != nullptr) sprite->Release();
        if (background != nullptr) background->Release();
        if (texture != nullptr) texture->Release();
        if (renderer != nullptr) renderer->Release();
    }

    // The engine loads its textures by file name, so the atlas has to go through a PNG on disk.
    // The result of fclose counts too, since buffered bytes may fail to be written only then, and
    // it is called first in the condition so that the file is closed after a short write as well.
    bool WriteAtlas(const plat::gfx::Image& atlas) const {
        std::vector<uint8_t> bytes;
        std::string error;
        if (folder.path().empty() || !plat::gfx::EncodePng(atlas, bytes, error)) return false;
        FILE* out = std::fopen((folder.path() + "/atlas.png").c_str(), "wb");
        if (out == nullptr) return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        return std::fclose(out) == 0 && written;
    }

    bool Make(const plat::gfx::Image& atlas, int sprites, std::string* error) {
        KV3::Render_RegisterKinds();
        if (!WriteAtlas(atlas)) {
            *error = "the atlas cannot be written";
            return false;
        }
        callback.dataFolder = std::u16string(folder.path().begin(), folder.path().end());
        callback.shaderFolder = BenchShaderFolder();
        renderer = BenchStartRenderer(callback, plat::gfx::Backend::Gl, window, kWidth, kHeight);
        if (renderer == nullptr) {
            *error = "the renderer cannot start on OpenGL";
            return false;
        }
        // Must come before the loads below, which name the atlas without a folder.
        callback.ChangeToDataFolder();
        ClampAtlasEdges(*renderer->GetDevice());
        KV3::CGERTextureFileInfo info;
        std::unique_ptr<plat::gfx::Texture> pixels = renderer->CreateTexture(
            u"atlas.png", 0, 1, plat::gfx::Format::A8R8G8B8, 1, 1, plat::gfx::Pool::Managed, &info);
        quads = SceneQuads(sprites);
        triangles = QuadTriangles(quads);
        background = QuadGeometry(renderer, quads[0]);
        // One geometry serves all sprites, as they differ only in position. It is cut from a scene
        // of one sprite because the engine's own list holds nothing but the background when the
        // count is 0.
        sprite = QuadGeometry(renderer, SceneQuads(1)[1]);
        // The three results are checked together, so one message covers a failed texture load and
        // a failed geometry.
        if (!pixels || background == nullptr || sprite == nullptr) {
            *error = "the atlas does not load";
            return false;
        }
        texture = new KV3::CGERTexture();
        texture->SetD3DTexture(std::move(pixels));
        return true;
    }

    // The reference samples the atlas clamped at its edges, as the simple
    // material's effect does. The fixed-function draws sample with the
    // address modes the device holds, which repeat the texture by default
    // (a stretched background would take in the far edge's texels along its
    // border): the device is given the reference's modes, as an application
    // sets its device states once after start.
    static void ClampAtlasEdges(plat::gfx::Device& device) {
        device.SetSamplerState(0, plat::gfx::SamplerState::AddressU, plat::gfx::AddressClamp);
        device.SetSamplerState(0, plat::gfx::SamplerState::AddressV, plat::gfx::AddressClamp);
    }

    // One whole frame along the chosen path. Everything outside the three branches is the same for
    // each path, so differences between the paths come from the drawing calls.
    void Frame(Path path) {
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        renderer->ApplyTransforms();
        if (path == Path::Rects) DrawRects();
        if (path == Path::Triangles) {
            renderer->SetTexturedDrawStates(texture);
            // The count is in triangles, not vertices: 300 sprites and the background make 301 * 6
            // / 3 = 602.
            renderer->DrawTriangles(static_cast<int32_t>(triangles.size() / 3), triangles.data());
        }
        if (path == Path::Material) DrawGeometries();
        renderer->EndScene();
        renderer->Present(false, false);
    }

    // The rectangles are passed in plain pixel coordinates, without the shift QuadTriangles
    // applies, because the renderer shifts its rectangles itself.
    void DrawRects() {
        for (const Quad& q : quads) {
            renderer->DrawTexturedRect(texture, KV3::CGRect{q.left, q.top, q.right, q.bottom, 0.0f}, 0xFFFFFFFFu,
                                       q.uL, q.vT, q.uR, q.vB);
        }
    }

    void DrawGeometries() {
        for (size_t i = 0; i < quads.size(); ++i) {
            KV3::CGMatrix place;
            place.SetTranslation(quads[i].left, quads[i].top, 0.0f);
            renderer->SetWorldMatrix(place);
            (i == 0 ? background : sprite)->Render(renderer);
        }
        // Puts the default matrix back so that the last sprite's translation does not stay in the
        // renderer after the frame.
        renderer->SetWorldMatrix(KV3::CGMatrix());
    }
};

// ---- Timing ----

double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Seconds and nanoseconds are both brought to milliseconds: 2 s and 500,000 ns give 2000.5.
    // The clock adds up all threads of the process, so a frame's CPU time can exceed its wall
    // time.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Frame times of one side in milliseconds; both lists grow by one entry per frame.
struct Sample {
    std::vector<double> wall;
    std::vector<double> cpu;

    // The frame has to finish its rendering before it returns, otherwise the remaining work would
    // be charged to whichever side is timed next.
    template <class Frame>
    void Take(Frame frame) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuMs();
        frame();
        cpu.push_back(ProcessCpuMs() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
};

// Pixels where some channel of the two pictures differs by more than 2.
int64_t DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    // Pictures of unequal size count as wholly different, so an empty read-back fails the
    // benchmark instead of passing with nothing compared.
    if (a.size() != b.size()) return static_cast<int64_t>(std::max(a.size(), b.size()));
    int64_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int x = static_cast<int>((a[i] >> shift) & 0xFF), y = static_cast<int>((b[i] >> shift) & 0xFF);
            // Values of 100 and 102 still agree, 100 and 103 do not. The break counts a pixel once
            // however many of its channels are off.
            if (std::abs(x - y) > 2) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

// Takes a copy because nth_element reorders the values. For an even count it returns the upper of
// the two middle values: with 20 frames, the 11th smallest. An empty list gives 0, which the
// ratios test for before dividing.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Prepares both sides from one atlas and one triangle list, proves that their pictures agree, then
// times them. The engine is declared before the reference, so it is made first and destroyed last,
// as the borrowed display and context require.
void FillLimit(benchmark::State& state, Path path) {
    const int sprites = static_cast<int>(state.range(0));
    const plat::gfx::Image atlas = MakeAtlas();
    Engine engine;
    if (!BenchMake(state, engine, atlas, sprites)) return;
    Reference reference;
    if (!reference.Make(atlas, engine.triangles)) {
        state.SkipWithError("the OpenGL reference cannot be set up");
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) {
        reference.Frame();
        engine.Frame(path);
    }
    std::vector<uint32_t> picture;
    // Reads the last warm-up frame. The engine's context is current here because the reference
    // hands it back after each of its frames.
    engine.renderer->GetDevice()->ReadBackBuffer(&picture);
    const int64_t differing = DifferingPixels(picture, reference.Pixels());
    // Both sides draw the same picture or the timings compare nothing.
    if (differing > 0) {
        const std::string message = "the engine's picture differs from the reference's in " +
                                    std::to_string(differing) + " pixels (is KV3_TEST_DATA the data folder?)";
        state.SkipWithError(message.c_str());
        return;
    }
    Sample ours, theirs;
    for (auto _ : state) {
        // The two sides alternate within each iteration, so a slow spell of the machine falls on
        // both and not on one side's median alone.
        theirs.Take([&reference] { reference.Frame(); });
        ours.Take([&engine, path] { engine.Frame(path); });
    }
    const double engineMs = Median(ours.wall), referenceMs = Median(theirs.wall);
    state.counters["engine_ms"] = engineMs;
    state.counters["reference_ms"] = referenceMs;
    // Above 1 the engine is the slower side: 6 ms against 4 ms gives 1.5.
    state.counters["ratio"] = referenceMs > 0.0 ? engineMs / referenceMs : 0.0;
    const double engineCpu = Median(ours.cpu), referenceCpu = Median(theirs.cpu);
    state.counters["engine_cpu_ms"] = engineCpu;
    state.counters["reference_cpu_ms"] = referenceCpu;
    // On a loaded machine the CPU time ratio varies less than the wall one.
    state.counters["cpu_ratio"] = referenceCpu > 0.0 ? engineCpu / referenceCpu : 0.0;
    state.counters["differing_pixels"] = static_cast<double>(differing);
    // The counter is 0 when the variable is unset or does not begin with a number, so 0 means no
    // stated thread count.
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["lp_threads"] = threads != nullptr ? std::atof(threads) : 0.0;
}

// Each path has a function of its own so that it is registered and reported under its own name.
void Rects(benchmark::State& state) { FillLimit(state, Path::Rects); }
void Triangles(benchmark::State& state) { FillLimit(state, Path::Triangles); }
void Material(benchmark::State& state) { FillLimit(state, Path::Material); }

}  // namespace

// 20 timed frames a side give steady medians and keep the program within a
// minute on llvmpipe.
BENCHMARK(Rects)->Arg(0)->Arg(300)->Iterations(20)->Unit(benchmark::kMillisecond);
// Argument 0 draws the background alone and shows the fixed cost of a frame; 300 adds the blended
// sprites and, on the other two paths, one call per sprite.
BENCHMARK(Triangles)->Arg(0)->Arg(300)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Material)->Arg(0)->Arg(300)->Iterations(20)->Unit(benchmark::kMillisecond);
