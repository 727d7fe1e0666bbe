// The animation effect's own record and reflected properties.
#include "effects/CGAnimEffect.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {

bool CGAnimEffect::TransferAnimation(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* soundManager,
                                     bool createNow) {
    bool present = m_pAnim.Peek() != nullptr;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return CGSpriteAnimation::Save(&t.File(), m_pAnim.Peek());
        // The new object starts with one reference, SetAnimation adds a second and the Release
        // below takes the first away. After a failed load that Release drops the only one, and the
        // effect keeps the animation it had.
        auto* animation = new CGSpriteAnimation();
        const bool loaded = CGSpriteAnimation::Load(&t.File(), animation, renderer, soundManager, createNow);
        if (loaded) {
            // Needs the filter byte that Transfer reads ahead of the animation.
            animation->SetDrawFiltered(m_blDrawFiltered != 0);
            SetAnimation(animation);
        }
        animation->Release();
        return loaded;
    });
}

bool CGAnimEffect::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* soundManager, bool createNow) {
    // The chain is the record layout and stops at the first failure. The version comes first
    // because From(3) depends on it: a version 2 record ends after the animation, and the cycle
    // limit keeps its present value.
    return t.Version() && t.Bool(m_blDrawFiltered) && t.Float(m_fTimeFactor) &&
           TransferAnimation(t, renderer, soundManager, createNow) && (!t.From(3) || t.Int32(m_nMaxLifeCycles));
}

bool CGAnimEffect::Save(CGFile* file) {
    if (!CGEffect::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // The writing path uses neither the renderer nor the sound manager, hence the nulls.
    return Transfer(t, nullptr, nullptr, false);
}

bool CGAnimEffect::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager, IGEffectGUIServices* gui,
                        bool drawFiltered) {
    if (!CGEffect::Load(file, renderer, soundManager, gui, drawFiltered)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // The drawFiltered argument travels on as createNow; the filter setting itself comes from the
    // record.
    if (Transfer(t, renderer, soundManager, drawFiltered)) return true;
    GLog_Write(nullptr, u"CGAnimEffect::Load() ->> damaged record of \"%s\"", m_strID.GetText());
    return false;
}

struct CGAnimEffect::Rows {
    static bool GetAnimation(CGAnimEffect& e, KV3::CEditParamValue& value) {
        value.SetObjectRef(e.m_pAnim.Peek());
        return true;
    }
    // Null clears the animation; an object of another class is refused.
    static bool SetAnimation(CGAnimEffect& e, const KV3::CEditParamValue& value) {
        auto* animation = dynamic_cast<CGSpriteAnimation*>(value.m_Object.Peek());
        // The cast gives null for a null object as well as for a wrong class, so the value's own
        // reference tells them apart.
        if (value.m_Object && !animation) return false;
        e.SetAnimation(animation);
        return true;
    }
};

const KV3::CPropertyRowTable& CGAnimEffect::GetPropertyRows() {
    using R = TPropertyRows<CGAnimEffect>;
    // The animation has a custom row so that setting it goes through SetAnimation, which drops the
    // cached bounds; the other three name their members directly.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Anim Effect"),
        R::Field<nEPT_Float, &CGAnimEffect::m_fTimeFactor>(u"m_fTimeFactor", u"Time Factor"),
        R::Field<nEPT_Int, &CGAnimEffect::m_nMaxLifeCycles>(u"m_nMaxLifeCycles", u"Max Life Cycles"),
        R::Field<nEPT_Bool, &CGAnimEffect::m_blDrawFiltered>(u"m_blDrawFiltered", u"Draw Filtered"),
        R::Custom<nEPT_Object, Rows::GetAnimation, Rows::SetAnimation>(u"m_pAnim", u"Animation"),
        R::End(u"__Anim Effect"),
    };
    static constexpr KV3::CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGAnimEffect::GetPropertyClassID(const char16_t* name) {
    // A null name skips the comparison and goes to the base.
    return name && Str_Compare(name, u"m_pAnim") == 0 ? CGSpriteAnimation::kClassID
                                                      : CGEffect::GetPropertyClassID(name);
}

}  // namespace KV3
