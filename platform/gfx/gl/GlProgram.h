#pragma once
// Internal to the drawing layer.
#include "platform/gfx/gl/GlFunctions.h"

#include <string>

namespace plat::gfx {

// The built-in program that stands in for fixed-function drawing:
// world/view/projection with row vectors, depth mapped from 0..1, the half
// pixel shift, one user clip plane in world space, texture stage 0's colour
// and alpha operations, and the alpha test.
class GlProgram {
public:
    // False with the compiler's or linker's message in `error`.
    bool Build(const GlFunctions& gl, std::string* error);
    void Destroy(const GlFunctions& gl);
    GLuint Id() const { return m_program; }

    struct Uniforms {
        GLint world = -1;
        GLint viewProjection = -1;
        GLint pixelShift = -1;
        GLint clipPlane = -1;
        GLint colorOp = -1;
        GLint alphaOp = -1;
        GLint constant = -1;
        GLint factor = -1;
        GLint hasTexture = -1;
        GLint texture = -1;
        GLint alphaFunc = -1;
        GLint alphaRef = -1;
    };
    const Uniforms& Locations() const { return m_uniforms; }

    // Vertex attribute locations.
    static constexpr GLuint kPosition = 0;
    static constexpr GLuint kColor = 1;
    static constexpr GLuint kTexCoord = 2;

private:
    GLuint m_program = 0;
    Uniforms m_uniforms;
};

}  // namespace plat::gfx
