/*
 * Draws a particle as a sprite animation by holding one counted reference and forwarding the
 * source's calls to it. Without an animation, Update and Render return false, the colour, resource
 * and restart calls do nothing, and saving writes just an absent flag. Rendering adds the source's
 * angle to the world matrix for the length of the draw. The record and the state go through the
 * same pair of helpers, WriteAnimation and ReadAnimation, so both carry the animation in one
 * layout. SetProperty and GetProperty look a name up in this kind's rows first and turn to the
 * base class for names not found there.
 */
#include "effects/particles/CGSpriteAnimParticleSource.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/RecordIO.h"
#include "render/CGERenderer.h"

namespace KV3 {

namespace {

constexpr SEditPropertyInfo kSpriteAnimParticleSourceRows[] = {
    {u"AnimParticleSource", nEPT_GroupBegin, nullptr},
    {u"m_pAnim", nEPT_Object, u"Animation"},
    {u"__AnimParticleSource", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kSpriteAnimParticleSourceBlock(kSpriteAnimParticleSourceRows);
// Index of m_pAnim in the rows above, where 0 opens the group and 2 closes it; a row added before
// it means changing this number too.
constexpr int32_t kAnimationRow = 1;

}  // namespace

void CGSpriteAnimParticleSource::Clear() {
    // The animation may be held elsewhere as well, through SetAnimation, and such a holder sees it
    // cleared too.
    if (m_pAnim) m_pAnim->Clear();
    m_pAnim.Release();
}

CGSpriteAnimParticleSource* CGSpriteAnimParticleSource::Clone() {
    auto* copy = new CGSpriteAnimParticleSource();
    CopyAngle(this, copy);
    if (!m_pAnim) return copy;
    CGSpriteAnimation* animation = m_pAnim->Clone();
    // Adopt takes over the reference that Clone hands back, where Assign would raise the count
    // once more.
    copy->m_pAnim.Adopt(animation);
    return copy;
}

bool CGSpriteAnimParticleSource::Update(float dt) {
    if (!m_pAnim) return false;
    m_pAnim->Update(dt, nullptr, nullptr);
    return true;
}

bool CGSpriteAnimParticleSource::Render(CGERenderer* renderer) {
    if (!renderer || !m_pAnim) return false;
    CGMatrix turn;
    turn.SetRotationZ(GetAngle());
    // Push and pop must stay paired, with no return between them, or the turn would carry over
    // into whatever is drawn next.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(turn);
    m_pAnim->Render(renderer);
    renderer->PopWorldMatrix();
    return true;
}

void CGSpriteAnimParticleSource::SetAlpha(float alpha) {
    if (m_pAnim) m_pAnim->SetAlpha(alpha);
}

void CGSpriteAnimParticleSource::SetColor(uint32_t color) {
    if (m_pAnim) m_pAnim->SetColor(color);
}

void CGSpriteAnimParticleSource::CreateVBs(CGERenderer* renderer) {
    if (m_pAnim) m_pAnim->CreateVBs(renderer);
}

void CGSpriteAnimParticleSource::OnCreateResources(CGERenderer* renderer, int32_t resourceType) {
    if (m_pAnim) m_pAnim->OnCreateResources(renderer, resourceType);
}

void CGSpriteAnimParticleSource::OnReleaseResources(CGERenderer* renderer, int32_t resourceType) {
    if (m_pAnim) m_pAnim->OnReleaseResources(renderer, resourceType);
}

void CGSpriteAnimParticleSource::Restart() {
    if (!m_pAnim) return;
    m_pAnim->Rewind();
    // Masks out the paused bit alone; the other flags keep their values.
    m_pAnim->SetFlags(m_pAnim->GetFlags() & ~CGSpriteAnimation::kFlagPaused);
}

bool CGSpriteAnimParticleSource::WriteAnimation(CGFile& file) {
    if (!Record_WritePresentFlag(file, m_pAnim.Peek() != nullptr)) return false;
    // With no animation the flag alone is a full record, so this succeeds without writing more.
    return !m_pAnim || CGSpriteAnimation::Save(&file, m_pAnim.Peek());
}

bool CGSpriteAnimParticleSource::ReadAnimation(CGFile& file, CGERenderer* renderer, bool createResources) {
    bool present = false;
    if (!Record_ReadPresentFlag(file, present)) return false;
    if (!present) return true;
    auto* animation = new CGSpriteAnimation();
    // Loading fills a separate object, so a failed record leaves m_pAnim as it was and only the
    // new object is released.
    if (!CGSpriteAnimation::Load(&file, animation, renderer, nullptr, createResources)) {
        animation->Release();
        return false;
    }
    m_pAnim.Adopt(animation);
    return true;
}

bool CGSpriteAnimParticleSource::Save(CGFile* file) {
    return CGParticleSource::Save(file) && WriteAnimation(*file);
}

bool CGSpriteAnimParticleSource::Load(CGFile* file, CGERenderer* renderer, bool createResources) {
    if (!CGParticleSource::Load(file, renderer, createResources)) return false;
    return ReadAnimation(*file, renderer, createResources) || LoadFailed(u"Load");
}

bool CGSpriteAnimParticleSource::SaveState(CGFile* first, CGFile* second) {
    if (!CGParticleSource::SaveState(first, second)) return false;
    bool ok = true;
    if (IsUsable(first)) ok = Record_WriteInt32(*first, kAnimStateVersion);
    // The test of ok comes last so that the second stream is still written after the first one
    // failed, while that failure stays in the result.
    if (IsUsable(second)) ok = Record_WriteInt32(*second, kAnimStateVersion) && WriteAnimation(*second) && ok;
    return ok;
}

bool CGSpriteAnimParticleSource::LoadState(CGFile* first, CGFile* second, CGERenderer* renderer,
                                           bool createResources) {
    if (!CGParticleSource::LoadState(first, second, renderer, createResources)) return false;
    int32_t version = 0;
    // This class keeps nothing but a version word in the first stream; reading it moves the stream
    // on to whatever follows.
    if (IsUsable(first) && !Record_ReadInt32(*first, version)) return LoadFailed(u"LoadState");
    if (!IsUsable(second)) return true;
    if (!Record_ReadInt32(*second, version) || !ReadAnimation(*second, renderer, createResources)) {
        return LoadFailed(u"LoadState");
    }
    return true;
}

const CEditPropertyBlock* CGSpriteAnimParticleSource::KindRows() const { return &kSpriteAnimParticleSourceBlock; }

bool CGSpriteAnimParticleSource::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kSpriteAnimParticleSourceBlock.Find(name);
    if (row < 0) return CGParticleSource::SetProperty(name, value);
    // The two group rows are found as well but hold no value, so naming one fails here and does
    // not reach the base class.
    if (row != kAnimationRow || value.m_nType != nEPT_Object) return false;
    CEditParams* object = value.m_Object.Peek();
    auto* animation = dynamic_cast<CGSpriteAnimation*>(object);
    // A null object passes and leaves the source empty; an object of another class is refused
    // before the present animation is touched.
    if (object && !animation) return false;
    m_pAnim.Assign(animation);
    return true;
}

bool CGSpriteAnimParticleSource::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t row = kSpriteAnimParticleSourceBlock.Find(name);
    if (row < 0) return CGParticleSource::GetProperty(name, value);
    if (row != kAnimationRow) return false;
    value.SetObjectRef(m_pAnim.Peek());
    return true;
}

int32_t CGSpriteAnimParticleSource::GetPropertyClassID(const char16_t* name) {
    return kSpriteAnimParticleSourceBlock.Find(name) == kAnimationRow ? CGSpriteAnimation::kClassID : 0;
}

}  // namespace KV3
