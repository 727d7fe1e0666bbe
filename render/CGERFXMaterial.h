#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/gfx/EffectTypes.h"
#include "render/CGERMaterial.h"

namespace plat::gfx {
class Effect;
}

namespace KV3 {

struct CGColor;
struct CGMatrix;

// A material that draws through an effect file from the renderer's effect
// cache. It holds one reference on its effect; the effect is a default-pool
// object, dropped on every nEDXRT_Pure release and taken again on the next
// create notification.
//
// An effect file that cannot be had is asked for once per device creation
// (the effect cache logs the failure once); until then the material draws
// nothing.
class CGERFXMaterial : public CGERMaterial {
public:
    ~CGERFXMaterial() override;

    // Releases the effect, then the renderer.
    void Clear() override;
    bool BeginPass(int32_t pass) override;
    bool EndPass() override;
    bool End() override;

    // The effect file the kind draws with.
    virtual const char16_t* GetEffectFileName() const = 0;
    // The effect's first valid technique, technique 0 when none is valid;
    // false without effect or when setting it fails.
    virtual bool SelectTechnique();

    plat::gfx::Effect* PeekEffect() const { return m_pEffect; }

protected:
    explicit CGERFXMaterial(int32_t kind = EGEM_GERFXMaterial);

    // Takes the kind's effect from the cache (making the shader folder
    // current first) when there is none and none was asked for since the
    // last pure release; true when the material has an effect.
    bool TakeEffect();
    // Gives the effect back and lets the next TakeEffect ask again.
    void ReleaseEffect();
    // Looks each name up in the effect (kNoEffectHandle without effect).
    void LookUpHandles(const char* const* names, plat::gfx::EffectHandle* handles, size_t count) const;
    // Sets the named technique; technique 0 when the effect has no such
    // technique. Whether the named one is now current.
    bool SetNamedTechnique(const char* name, bool* ok);
    // Begins the effect with flags 0; its pass count, 0 on failure.
    int32_t BeginEffect();

    void SetMatrix(plat::gfx::EffectHandle parameter, const CGMatrix& matrix);
    void SetVector(plat::gfx::EffectHandle parameter, float x, float y, float z, float w);
    void SetColor(plat::gfx::EffectHandle parameter, const CGColor& color);
    void SetInt(plat::gfx::EffectHandle parameter, int32_t value);
    void SetFloat(plat::gfx::EffectHandle parameter, float value);
    // "g_mtrxWVP" := the renderer's world x view x projection.
    void SetWVP(plat::gfx::EffectHandle parameter);

private:
    plat::gfx::Effect* m_pEffect = nullptr;
    bool m_blEffectRequested = false;
};

}  // namespace KV3
