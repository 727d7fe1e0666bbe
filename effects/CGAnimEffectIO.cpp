// The animation effect's own record and reflected properties.
#include "effects/CGAnimEffect.h"
#include "effects/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"

namespace KV3 {

namespace {

enum EAnimRow : int32_t {
    kBegin,
    kTimeFactor,
    kMaxLifeCycles,
    kDrawFiltered,
    kAnimation,
    kEnd,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"Anim Effect", nEPT_GroupBegin, nullptr},
    {u"m_fTimeFactor", nEPT_Float, u"Time Factor"},
    {u"m_nMaxLifeCycles", nEPT_Int, u"Max Life Cycles"},
    {u"m_blDrawFiltered", nEPT_Bool, u"Draw Filtered"},
    {u"m_pAnim", nEPT_Object, u"Animation"},
    {u"__Anim Effect", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

}  // namespace

bool CGAnimEffect::Save(CGFile* file) {
    if (!CGEffect::Save(file)) return false;
    CGFile& f = *file;
    if (!Record_WriteInt32(f, kOwnVersion) || !Record_WriteBool(f, m_blDrawFiltered != 0) ||
        !Record_WriteFloat(f, m_fTimeFactor)) {
        return false;
    }
    const bool written = Record_WriteOptional(f, m_pAnim.Peek(), [file](CGSpriteAnimation* animation, CGFile&) {
        return CGSpriteAnimation::Save(file, animation);
    });
    return written && Record_WriteInt32(f, m_nMaxLifeCycles);
}

bool CGAnimEffect::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager, IGEffectGUIServices* gui,
                        bool drawFiltered) {
    if (!CGEffect::Load(file, renderer, soundManager, gui, drawFiltered)) return false;
    CGFile& f = *file;
    int32_t version = 0;
    bool filtered = true;
    bool ok = Record_ReadInt32(f, version) && Record_ReadBool(f, filtered) && Record_ReadFloat(f, m_fTimeFactor);
    m_blDrawFiltered = filtered ? 1 : 0;
    ok = ok && LoadAnimation(f, renderer, soundManager, drawFiltered);
    if (ok && version >= 3) ok = Record_ReadInt32(f, m_nMaxLifeCycles);
    if (!ok) GLog_Write(nullptr, u"CGAnimEffect::Load() ->> damaged record of \"%s\"", m_strID.GetText());
    return ok;
}

bool CGAnimEffect::LoadAnimation(CGFile& file, CGERenderer* renderer, CGSndManager* soundManager, bool createNow) {
    bool present = false;
    return Record_ReadOptional(file, present, [&](CGFile& f) {
        auto* animation = new CGSpriteAnimation();
        const bool loaded = CGSpriteAnimation::Load(&f, animation, renderer, soundManager, createNow);
        if (loaded) {
            animation->SetDrawFiltered(m_blDrawFiltered != 0);
            SetAnimation(animation);
        }
        animation->Release();
        return loaded;
    });
}

int32_t CGAnimEffect::GetPropertyCount() { return CGEffect::GetPropertyCount() + kBlock.GetCount(); }

const char16_t* CGAnimEffect::GetPropertyName(int32_t index) {
    const int32_t base = CGEffect::GetPropertyCount();
    return index < base ? CGEffect::GetPropertyName(index) : kBlock.GetName(index - base);
}

int32_t CGAnimEffect::GetPropertyType(const char16_t* name) {
    const int32_t type = kBlock.GetType(name);
    return type != nEPT_None ? type : CGEffect::GetPropertyType(name);
}

const char16_t* CGAnimEffect::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kBlock.GetCaption(name);
    return caption ? caption : CGEffect::GetPropertyCaption(name);
}

bool CGAnimEffect::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kBlock.Find(name);
    if (row < 0) return CGEffect::SetProperty(name, value);
    if (value.m_nType != kRows[row].type) return false;
    switch (row) {
        case kTimeFactor:
            m_fTimeFactor = value.m_fValue;
            return true;
        case kMaxLifeCycles:
            m_nMaxLifeCycles = value.m_nValue;
            return true;
        case kDrawFiltered:
            m_blDrawFiltered = value.m_blValue ? 1 : 0;
            return true;
        case kAnimation: {
            auto* animation = dynamic_cast<CGSpriteAnimation*>(value.m_Object.Peek());
            if (value.m_Object && !animation) return false;
            SetAnimation(animation);
            return true;
        }
        default:
            return false;
    }
}

bool CGAnimEffect::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case kTimeFactor:
            value.SetFloat(m_fTimeFactor);
            return true;
        case kMaxLifeCycles:
            value.SetInt(m_nMaxLifeCycles);
            return true;
        case kDrawFiltered:
            value.SetBool(m_blDrawFiltered != 0);
            return true;
        case kAnimation:
            value.SetObjectRef(m_pAnim.Peek());
            return true;
        case kBegin:
        case kEnd:
            return false;
        default:
            return CGEffect::GetProperty(name, value);
    }
}

int32_t CGAnimEffect::GetPropertyClassID(const char16_t* name) {
    return kBlock.Find(name) == kAnimation ? CGSpriteAnimation::kClassID : CGEffect::GetPropertyClassID(name);
}

}  // namespace KV3
