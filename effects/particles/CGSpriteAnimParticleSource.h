#pragma once
#include <cstdint>

#include "effects/particles/CGParticleSource.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

// A particle source drawing a sprite animation, turned about z by the
// source's angle on top of the particle's own transform. Each clone runs an
// animation of its own.
//
// Record after the base part: int32 animation present, the animation's file
// record. State after the base part: first stream int32 version (1); second
// stream int32 version (1), int32 animation present, the file record.
class CGSpriteAnimParticleSource : public CGParticleSource {
public:
    static constexpr int32_t kAnimStateVersion = 1;

    CGSpriteAnimParticleSource() : CGParticleSource(kKindAnim) {}

    // Clears the animation, then lets it go.
    void Clear() override;
    // The angle and a clone of the animation.
    CGSpriteAnimParticleSource* Clone() override;
    // The animation's update without marker or sound callbacks.
    bool Update(float dt) override;
    bool Render(CGERenderer* renderer) override;
    void SetAlpha(float alpha) override;
    void SetColor(uint32_t color) override;
    void CreateVBs(CGERenderer* renderer) override;
    void OnCreateResources(CGERenderer* renderer, int32_t resourceType) override;
    void OnReleaseResources(CGERenderer* renderer, int32_t resourceType) override;
    bool Save(CGFile* file) override;
    // An animation record that does not load fails the source.
    bool Load(CGFile* file, CGERenderer* renderer, bool createResources) override;
    bool SaveState(CGFile* first, CGFile* second) override;
    bool LoadState(CGFile* first, CGFile* second, CGERenderer* renderer, bool createResources) override;
    // Rewinds the animation and clears its paused flag.
    void Restart() override;

    CGSpriteAnimation* PeekAnimation() const { return m_pAnim.Peek(); }
    // Holds the animation (count raised) in place of the old one.
    void SetAnimation(CGSpriteAnimation* animation) { m_pAnim.Assign(animation); }

    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;
    int32_t GetPropertyClassID(const char16_t* name) override;

protected:
    const CEditPropertyBlock* KindRows() const override;

private:
    bool WriteAnimation(CGFile& file);
    // Replaces the animation by a new one read from the record; keeps it
    // when the record carries none.
    bool ReadAnimation(CGFile& file, CGERenderer* renderer, bool createResources);

    CGCountedRef<CGSpriteAnimation> m_pAnim;
};

}  // namespace KV3
