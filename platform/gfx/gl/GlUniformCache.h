#pragma once
// Internal to the drawing layer.
#include "platform/gfx/BackendCalls.h"
#include "platform/gfx/gl/GlFunctions.h"

#include <cstdint>

namespace plat::gfx {

// The device's own uniforms of one linked program with the values last
// uploaded to them: a value equal to the last one is not uploaded again
// (GL keeps uniform values with the program). The program must be current.
class GlUniformCache {
public:
    enum Slot { kWorld, kViewProjection, kPixelShift, kClipPlane, kConstant, kFactor, kAlphaFunc, kAlphaRef, kSlots };

    // Looks up the named uniform of `program` for the slot (-1 when absent:
    // nothing is ever uploaded to it).
    void Locate(const GlFunctions& gl, GLuint program, Slot slot, const char* name);

    void Matrix(const GlFunctions& gl, BackendCalls& calls, Slot slot, const float values[16]);
    void Vector2(const GlFunctions& gl, BackendCalls& calls, Slot slot, float x, float y);
    void Vector4(const GlFunctions& gl, BackendCalls& calls, Slot slot, const float values[4]);
    void Int(const GlFunctions& gl, BackendCalls& calls, Slot slot, int32_t value);
    void Float(const GlFunctions& gl, BackendCalls& calls, Slot slot, float value);

private:
    struct Entry {
        GLint location = -1;
        bool valid = false;
        float values[16] = {};
    };
    // The entry to upload to, or null when the slot has no uniform or the
    // value is the one it holds; the entry then takes the new value.
    Entry* Changed(Slot slot, const float* values, int count);

    Entry m_entries[kSlots];
};

}  // namespace plat::gfx
