/*
 * Uploads uniform values to a GL program and skips those equal to the last upload. Each setter
 * hands its value to Changed, which returns the slot's entry only when an upload is due; the
 * setter then makes the matching GL call and counts it. Locate has to run for a slot first,
 * because values for a slot without a location are dropped.
 */
#include "platform/gfx/gl/GlUniformCache.h"

#include <algorithm>
#include <cstring>

namespace plat::gfx {

void GlUniformCache::Locate(const GlFunctions& gl, GLuint program, Slot slot, const char* name) {
    // Clears the remembered value too, so that one sent to an earlier program is not taken for
    // what the new program holds.
    m_entries[slot] = Entry{};
    m_entries[slot].location = gl.GetUniformLocation(program, name);
}

GlUniformCache::Entry* GlUniformCache::Changed(Slot slot, const float* values, int count) {
    Entry& entry = m_entries[slot];
    if (entry.location < 0) return nullptr;
    const size_t bytes = sizeof(float) * static_cast<size_t>(count);
    // Bits are compared, not numbers: 0.0 and -0.0 count as different, and a NaN matches itself.
    // `count` may be at most 16, the size of the entry.
    if (entry.valid && std::memcmp(entry.values, values, bytes) == 0) return nullptr;
    std::memcpy(entry.values, values, bytes);
    entry.valid = true;
    return &entry;
}

void GlUniformCache::Matrix(const GlFunctions& gl, BackendCalls& calls, Slot slot, const float values[16]) {
    const Entry* entry = Changed(slot, values, 16);
    if (entry == nullptr) return;
    gl.UniformMatrix4fv(entry->location, 1, GL_FALSE, values);
    ++calls.uniformUploads;
}

void GlUniformCache::Vector2(const GlFunctions& gl, BackendCalls& calls, Slot slot, float x, float y) {
    const float values[2] = {x, y};
    const Entry* entry = Changed(slot, values, 2);
    if (entry == nullptr) return;
    gl.Uniform2f(entry->location, x, y);
    ++calls.uniformUploads;
}

void GlUniformCache::Vector4(const GlFunctions& gl, BackendCalls& calls, Slot slot, const float values[4]) {
    const Entry* entry = Changed(slot, values, 4);
    if (entry == nullptr) return;
    gl.Uniform4fv(entry->location, 1, values);
    ++calls.uniformUploads;
}

void GlUniformCache::Int(const GlFunctions& gl, BackendCalls& calls, Slot slot, int32_t value) {
    // The integer's bits travel in a float so that it can share the entry's storage; 1 is kept as
    // 0x00000001, not as 1.0f.
    float bits;
    std::memcpy(&bits, &value, sizeof bits);
    const Entry* entry = Changed(slot, &bits, 1);
    if (entry == nullptr) return;
    gl.Uniform1i(entry->location, value);
    ++calls.uniformUploads;
}

void GlUniformCache::Float(const GlFunctions& gl, BackendCalls& calls, Slot slot, float value) {
    const Entry* entry = Changed(slot, &value, 1);
    if (entry == nullptr) return;
    gl.Uniform1f(entry->location, value);
    ++calls.uniformUploads;
}

}  // namespace plat::gfx
