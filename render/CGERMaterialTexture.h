#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "platform/gfx/EffectTypes.h"
#include "platform/gfx/Types.h"

namespace plat::gfx {
class Effect;
class Texture;
}  // namespace plat::gfx

namespace KV3 {

class CGERenderer;
class CGERTexture;
class CGString;

// One texture a material holds (counted), with what it knows about a failed
// load: a slot whose file was named but could not be loaded is missing, and
// the material then draws nothing until the slot is released and loaded again.
class CGERMaterialTexture {
public:
    CGERMaterialTexture();
    ~CGERMaterialTexture();
    CGERMaterialTexture(const CGERMaterialTexture&) = delete;
    CGERMaterialTexture& operator=(const CGERMaterialTexture&) = delete;

    // Takes the renderer's shared texture of the file (with the alpha file
    // when its name is not empty), after making the data folder current.
    // An empty name asks for nothing and leaves the slot empty, not missing.
    // Filter and mip filter are the renderer's default texture pool value.
    bool Load(CGERenderer* renderer, const CGString& name, const CGString& alphaName, plat::gfx::Format format,
              int32_t pool);
    // Holds the texture (count raised) in place of the old one; clears the
    // missing mark. Null empties the slot.
    void Assign(CGERTexture* texture);
    void Release();

    // Marks the texture used in the renderer's frame, reloads it when it was
    // unloaded and returns its device texture; null without texture.
    plat::gfx::Texture* Use(CGERenderer* renderer) const;
    // Use, then the effect's texture parameter := that device texture (none
    // without texture).
    void Bind(plat::gfx::Effect* effect, plat::gfx::EffectHandle parameter, CGERenderer* renderer) const;

    CGERTexture* Peek() const { return m_pTexture.Peek(); }
    bool IsEmpty() const { return !m_pTexture; }
    bool IsMissing() const { return m_blMissing; }
    // Level-0 size; 0 without texture or device texture.
    int32_t GetWidth() const;
    int32_t GetHeight() const;

private:
    CGCountedRef<CGERTexture> m_pTexture;
    bool m_blMissing = false;
};

}  // namespace KV3
