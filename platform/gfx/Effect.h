#pragma once
#include "platform/gfx/EffectFile.h"
#include "platform/gfx/EffectTypes.h"
#include "platform/gfx/Resource.h"
#include "platform/gfx/Result.h"
#include "platform/gfx/Types.h"

#include <memory>
#include <vector>

namespace plat::gfx {

class Device;
class EffectProgram;
struct EffectParameterValue;
class Texture;

// An effect made by Device::CreateEffect from an effect file's text: named
// parameters, techniques of passes, each pass with render and sampler
// states and a vertex and fragment program.
//
// Counted: it starts with count 1 for its creator; AddRef raises the count
// and Release gives a reference back, destroying the effect at 0. It lives
// in the default pool, so the device cannot be reset while it is alive.
//
// Parameters are set by handle at any time; a pass draws with the values
// given before BeginPass or CommitChanges. A technique is valid when the
// device's shader versions reach the versions it requires and its programs
// compiled. The current technique starts as the first valid one
// (technique 0 when none is).
//
// Drawing: Begin (number of passes), then for each pass BeginPass, the
// draws, EndPass, and at last End. While a pass is active the device draws
// with the pass's program instead of its built-in one. Unless Begin is told
// otherwise, End gives back the render states, sampler states and textures
// the technique's passes set. Each BeginPass and CommitChanges sets the
// pass's states and textures on the device and records the parameter
// values (cmd::BeginPass, cmd::CommitChanges, cmd::EndPass).
class Effect : public Resource {
public:
    ~Effect() override;

    void AddRef() { ++m_refCount; }
    // The count left; the effect is gone when it is 0.
    int32_t Release();
    int32_t GetRefCount() const { return m_refCount; }

    // Null once the device is gone.
    Device* GetDevice() const { return m_device; }
    const EffectDesc& Desc() const { return m_desc; }

    // ---- Parameters ----
    uint32_t ParameterCount() const { return static_cast<uint32_t>(m_desc.parameters.size()); }
    EffectHandle GetParameter(uint32_t index) const;
    EffectHandle GetParameterByName(const char* name) const;
    // Null for a handle that names no parameter.
    const char* GetParameterName(EffectHandle parameter) const;
    Result GetParameterType(EffectHandle parameter, EffectParameterType* type) const;

    // InvalidCall for a handle that names no parameter of the kind. Int
    // and float parameters take either kind of value (floats are cut toward
    // zero). The texture is not owned; a texture that is destroyed leaves
    // the parameter empty.
    Result SetMatrix(EffectHandle parameter, const Matrix4& matrix);
    Result GetMatrix(EffectHandle parameter, Matrix4* matrix) const;
    Result SetVector(EffectHandle parameter, const float vector[4]);
    Result GetVector(EffectHandle parameter, float vector[4]) const;
    Result SetFloat(EffectHandle parameter, float value);
    Result GetFloat(EffectHandle parameter, float* value) const;
    Result SetInt(EffectHandle parameter, int32_t value);
    Result GetInt(EffectHandle parameter, int32_t* value) const;
    Result SetTexture(EffectHandle parameter, Texture* texture);
    Result GetTexture(EffectHandle parameter, Texture** texture) const;

    // ---- Techniques ----
    uint32_t TechniqueCount() const { return static_cast<uint32_t>(m_desc.techniques.size()); }
    EffectHandle GetTechnique(uint32_t index) const;
    EffectHandle GetTechniqueByName(const char* name) const;
    const char* GetTechniqueName(EffectHandle technique) const;
    // Ok when the technique is valid, Fail when it is not, InvalidCall for
    // a handle that names no technique.
    Result ValidateTechnique(EffectHandle technique) const;
    // The first valid technique after `after` (from the first technique when
    // it is kNoEffectHandle); *next is kNoEffectHandle when none is left.
    Result FindNextValidTechnique(EffectHandle after, EffectHandle* next) const;
    // InvalidCall for a handle that names no technique or while Begin is open.
    Result SetTechnique(EffectHandle technique);
    EffectHandle GetCurrentTechnique() const { return TechniqueHandle(m_technique); }

    // ---- Drawing ----
    // InvalidCall without device, while open, after OnLostDevice, or when
    // the current technique is not valid.
    Result Begin(uint32_t* passes, uint32_t flags);
    Result BeginPass(uint32_t pass);
    Result CommitChanges();
    Result EndPass();
    // Ends an active pass first.
    Result End();

    // Around a device reset: after OnLostDevice the effect cannot begin
    // until OnResetDevice.
    Result OnLostDevice();
    Result OnResetDevice();

private:
    friend class Device;
    struct Technique {
        bool valid = false;
        std::vector<std::unique_ptr<EffectProgram>> programs;  // one per pass
    };

    Effect(const ResourceInit& init, Device* device, EffectDesc desc, std::vector<Technique> techniques);

    static EffectHandle TechniqueHandle(uint32_t index);
    // The parameter's index when the handle names one of the type, else -1;
    // any type when `type` is null.
    int32_t ParameterIndex(EffectHandle parameter, const EffectParameterType* type) const;
    int32_t NumberIndex(EffectHandle parameter) const;
    int32_t TechniqueIndex(EffectHandle technique) const;
    uint32_t StateValue(const EffectStateValue& value) const;
    std::vector<EffectValue> RecordedValues() const;
    // Sets the pass's states and textures on the device and hands its
    // program the values.
    void ApplyPass();
    void SaveState(uint32_t flags);
    void RestoreState();
    // Called by the device.
    void DeviceGone() { m_device = nullptr; }
    void ResourceGone(uint32_t id);

    int32_t m_refCount = 1;
    Device* m_device;
    EffectDesc m_desc;
    std::vector<Technique> m_techniques;
    std::vector<EffectParameterValue> m_values;
    uint32_t m_technique = 0;
    bool m_lost = false;
    bool m_begun = false;
    bool m_inPass = false;
    uint32_t m_pass = 0;
    // What End gives back.
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

}  // namespace plat::gfx
