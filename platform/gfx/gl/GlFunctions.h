/*
 * Keeps the OpenGL entry points in a single list macro from which everything else about them is
 * generated. The struct expands the list to declare one function pointer per entry, and Load
 * expands it again to look up each of those pointers by name. Since both come from the same list,
 * a declared pointer cannot be left out of loading. Load has to succeed, with the lookup of the
 * context in question, before code calls through the table.
 */
#pragma once
// Internal to the drawing layer: the OpenGL 3.3 core entry points it uses.
#include <GL/glcorearb.h>

namespace plat::gfx {

// Each entry pairs a pointer type from glcorearb.h with the function's name without its "gl"
// prefix; the prefix is added when the lookup name is built, so Clear is looked up as glClear.
// Load casts the address it gets to the type given here, so a type that belongs to another
// function would compile and then be called with the wrong signature. Adding an entry also makes
// it required, because Load fails on any name it cannot find. Each line but the last ends in a
// backslash, and a line comment inside the list would swallow the entries after it.
#define KV3_GL_FUNCTIONS(X)                                                   \
    X(PFNGLGETSTRINGPROC, GetString)                                          \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                      \
    X(PFNGLGETERRORPROC, GetError)                                            \
    X(PFNGLENABLEPROC, Enable)                                                \
    X(PFNGLDISABLEPROC, Disable)                                              \
    X(PFNGLVIEWPORTPROC, Viewport)                                            \
    X(PFNGLDEPTHRANGEPROC, DepthRange)                                        \
    X(PFNGLSCISSORPROC, Scissor)                                              \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                        \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                        \
    X(PFNGLCLEARSTENCILPROC, ClearStencil)                                    \
    X(PFNGLCLEARPROC, Clear)                                                  \
    X(PFNGLCOLORMASKPROC, ColorMask)                                          \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                          \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                          \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                          \
    X(PFNGLBLENDEQUATIONPROC, BlendEquation)                                  \
    X(PFNGLCULLFACEPROC, CullFace)                                            \
    X(PFNGLFRONTFACEPROC, FrontFace)                                          \
    X(PFNGLPOLYGONMODEPROC, PolygonMode)                                      \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                      \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                        \
    X(PFNGLFINISHPROC, Finish)                                                \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                        \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                  \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                        \
    X(PFNGLBUFFERDATAPROC, BufferData)                                        \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                  \
    X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange)                                \
    X(PFNGLUNMAPBUFFERPROC, UnmapBuffer)                                      \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                              \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                        \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                              \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)              \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)            \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                      \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                        \
    X(PFNGLCREATESHADERPROC, CreateShader)                                    \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                    \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                  \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                      \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                            \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                    \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                  \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                    \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                      \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                    \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                          \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                  \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                        \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                        \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                          \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                          \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                          \
    X(PFNGLUNIFORM4IPROC, Uniform4i)                                          \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                        \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                            \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                      \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                      \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                  \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                        \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                  \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                  \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                      \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                      \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                          \
    X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)                        \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                              \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                        \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                              \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)              \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                            \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                      \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                            \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                      \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// The entry points, loaded through the context's address lookup.
struct GlFunctions {
// Turns X(PFNGLCLEARPROC, Clear) into the member PFNGLCLEARPROC Clear = nullptr, so a call through
// an instance named gl reads gl.Clear(mask). The null start means that a table which has not been
// loaded holds no callable pointer, and calling through it is undefined. The type and name
// parameters are pasted as they stand, so the name must be a valid member name and may appear only
// once in the list.
#define KV3_GL_DECLARE(type, name) type name = nullptr;
    // The members are declared in the order of the list, which is also the order in which Load
    // looks them up and so decides which name is reported first when several are absent. The
    // helper macro is undefined right after its use to keep it out of the files that include this
    // header, while KV3_GL_FUNCTIONS has to stay defined because Load expands it in its own source
    // file.
    KV3_GL_FUNCTIONS(KV3_GL_DECLARE)
#undef KV3_GL_DECLARE

    // Fills every entry point; false with the first missing name in `missing`.
    bool Load(void* (*lookup)(const char* name), const char** missing);
};

}  // namespace plat::gfx
