/*
 * A GUI control that plays one sprite animation. Update advances it while the control is visible
 * and, when a cycle ends and the event mask asks for it, posts a message list followed by the
 * control's own end message. Commands addressed to the control rewind, pause or resume it. The
 * looping setting is kept in the control as well as in the animation's flags, and ApplyLooping
 * brings the second in line with the first. Without an animation the control neither draws nor can
 * be hit.
 */
#include "gui/CGUIAnim3.h"

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGERenderer.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kEventNames[] = {u"End Of Cycle"};
constexpr int32_t kEventValues[] = {CGUIAnim3::kEventEndOfCycle};
// The entry refers to its property by the name string, so that must stay the same as the name of
// the row in GetPropertyRows.
constexpr SEditChoices kFlagChoices[] = {EditChoices(u"m_nGUIMsgEventsMask", kEventNames, kEventValues)};

}  // namespace

CGUIAnim3::CGUIAnim3() : CGUIControl3(GUIKind_Anim) {
    m_strID.Assign(u"anim_");
    m_nGUICtrlFlags |= GUICtrl_WantTU;
    // The list exists from the start, but Clear releases it, so later uses test for it or go
    // through GUIParts_Ensure.
    m_pOnEndCycleMsgArray.Adopt(new CGUIMessageArray());
}

CGUIAnim3::~CGUIAnim3() { CGUIAnim3::Clear(); }

CGSpriteAnimation* CGUIAnim3::GetAnimation() const {
    return m_pAnim.Get();
}

// The control's looping setting wins over whatever looping flag the new animation arrives with.
void CGUIAnim3::SetAnimation(CGSpriteAnimation* animation) {
    m_pAnim.Assign(animation);
    ApplyLooping();
}

// Only the looping bit is rewritten, so a paused or reversed animation stays so.
void CGUIAnim3::ApplyLooping() {
    if (!m_pAnim) return;
    int32_t flags = m_pAnim->GetFlags() & ~CGSpriteAnimation::kFlagPlayLooping;
    if (m_blPlayLooping) flags |= CGSpriteAnimation::kFlagPlayLooping;
    m_pAnim->SetFlags(flags);
}

void CGUIAnim3::Rewind() {
    if (m_pAnim) m_pAnim->Rewind();
}

// Sets the paused bit and touches no frame, so Play can go on from the same place.
void CGUIAnim3::Stop() {
    if (m_pAnim) m_pAnim->SetFlags(m_pAnim->GetFlags() | CGSpriteAnimation::kFlagPaused);
}

void CGUIAnim3::Play() {
    if (m_pAnim) m_pAnim->SetFlags(m_pAnim->GetFlags() & ~CGSpriteAnimation::kFlagPaused);
}

// The list is cleared before it is released, so its messages go even if someone else still holds
// it. The base class comes last, after the members of this class.
void CGUIAnim3::Clear() {
    m_pAnim.Release();
    if (m_pOnEndCycleMsgArray) m_pOnEndCycleMsgArray->Clear();
    m_pOnEndCycleMsgArray.Release();
    CGUIControl3::Clear();
}

// The base part is copied from any kind of control; the rest only from another animation control.
// The animation is cloned, so the two controls play independently, and the clone is relied on to
// bring its flags, as ApplyLooping is not called. The messages are copied into this control's own
// list, which is created if missing.
void CGUIAnim3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* anim = dynamic_cast<CGUIAnim3*>(other);
    if (!anim) return;
    m_pAnim.Adopt(anim->m_pAnim ? anim->m_pAnim->Clone() : nullptr);
    m_dwColor = anim->m_dwColor;
    m_blPlayLooping = anim->m_blPlayLooping;
    m_blDrawFiltered = anim->m_blDrawFiltered;
    m_nGUIMsgEventsMask = anim->m_nGUIMsgEventsMask;
    m_fTimeFactor = anim->m_fTimeFactor;
    GUIParts_Ensure(m_pOnEndCycleMsgArray).CopyFrom(anim->m_pOnEndCycleMsgArray.Peek());
}

// ---- Messages and time ----

bool CGUIAnim3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                          int32_t flags) {
    if (msgID == GUIMsg_Command) {
        // A null or empty ID addresses whichever control receives the command. One meant for a
        // different ID is reported as not handled.
        if (ctrlID && *ctrlID && CompareID(ctrlID) != 0) return false;
        switch (sysCmd) {
            case GUISysCmd_Reset: Rewind(); return true;
            case GUISysCmd_AnimStop: Stop(); return true;
            case GUISysCmd_AnimPlay: Play(); return true;
            case GUISysCmd_AnimReverse: return true;
            case GUISysCmd_AnimResetAndPlay:
                Rewind();
                Play();
                return true;
            default: break;
        }
    }
    // Other messages, and commands without a case above, are left to the base class.
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

void CGUIAnim3::PostEndOfCycle() {
    CGUIPostGuard guard(*this, m_blPosting, u"CGUIAnim3", m_strID.GetText());
    // A refused guard ends the call before either the list or the control's own message is posted.
    if (!guard) return;
    // A handler may release this control or replace its list while messages go out. The two local
    // references keep both alive to the end of the function, where m_strID is still read.
    CGCountedRef<CGUIControl3> self(this);
    CGCountedRef<CGUIMessageArray> list(m_pOnEndCycleMsgArray.Peek());
    if (list) GUIMessageArray_PostAll(list.Peek(), this);
    PostMessage(m_strID.GetText(), GUIMsg_Anim3DEndCycle, GUISysCmd_None, nullptr, 0);
}

void CGUIAnim3::Update(float seconds) {
    // A hidden control does not advance its animation, so it goes on from the same frame when
    // shown again.
    if (m_pAnim && IsVisible()) {
        CGCountedRef<CGSpriteAnimation> animation(m_pAnim.Peek());
        // With a factor of 0.5 a step of 0.04 seconds advances the animation by 0.02; a factor of
        // 0 passes no time at all.
        animation->Update(seconds * m_fTimeFactor, nullptr, nullptr);
        const int32_t animFlags = animation->GetFlags();
        if ((animFlags & CGSpriteAnimation::kFlagCycleEnded) && (m_nGUIMsgEventsMask & kEventEndOfCycle)) {
            // The bit is cleared before posting, so one cycle end is reported once, and flags
            // changed by a handler are not overwritten afterwards with the older animFlags. When
            // the mask does not ask for the event, the bit stays set.
            animation->SetFlags(animFlags & ~CGSpriteAnimation::kFlagCycleEnded);
            PostEndOfCycle();
        }
    }
    // The base class gets the unscaled time, and gets it even when the control is hidden or has no
    // animation.
    CGUIControl3::Update(seconds);
}

// ---- Device and drawing ----

void CGUIAnim3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pAnim) {
        m_pAnim->OnCreateResources(renderer, type);
        return;
    }
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUIAnim3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIControl3::OnReleaseResources(renderer, type);
    if (m_pAnim) m_pAnim->OnReleaseResources(renderer, type);
}

bool CGUIAnim3::Render(CGERenderer* renderer) {
    if (!renderer || !m_pAnim) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    // Alpha is handed over at each draw, so a change in the effective alpha shows up in the next
    // frame without further calls.
    m_pAnim->SetAlpha(GetEffectiveAlpha());
    const bool drawn = m_pAnim->Render(renderer);
    // The result is held in drawn so that the matrix is popped whether or not drawing succeeded; a
    // missing pop would shift whatever is drawn next.
    renderer->PopWorldMatrix();
    return drawn;
}

bool CGUIAnim3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    if (!m_pAnim) return false;
    CGMatrix local;
    GetLocalTransform(local);
    CGRect bounds;
    // The hit area is the bounding rectangle of the current frame, not its visible pixels, so it
    // can change from frame to frame.
    if (!m_pAnim->GetFrameBoundRect(m_pAnim->GetCurrentFrameIndex(), &bounds, local)) return false;
    if (!bounds.Contains(CGVector2{x, y})) return false;
    // Depth is written only on a hit; after a miss the caller's value is unchanged.
    if (depth) *depth = m_vPos.z;
    return true;
}

// Without an animation there is no rectangle: the result is false and out is left alone.
bool CGUIAnim3::GetRect(CGRect& out, bool world) {
    if (!m_pAnim) return false;
    CGMatrix transform;
    GetTransform(transform, world);
    return m_pAnim->GetBoundRectTransformed(transform, &out);
}

// ---- Record ----

bool CGUIAnim3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    bool present = m_pAnim.Peek() != nullptr;
    bool listPresent = m_pOnEndCycleMsgArray.Peek() != nullptr;
    // This field order is the file format and has to match Read. Each optional part is preceded by
    // its presence flag.
    return t.Version() && t.Optional(present, [&] { return CGSpriteAnimation::Save(file, m_pAnim.Peek()); }) &&
           t.UInt32(m_dwColor) && t.Bool(m_blPlayLooping) && t.Bool(m_blDrawFiltered) &&
           t.Int32(m_nGUIMsgEventsMask) && t.Float(m_fTimeFactor) &&
           t.Optional(listPresent, [&] { return m_pOnEndCycleMsgArray->Write(file); });
}

bool CGUIAnim3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool present = false;
    auto readAnimation = [&] {
        // Loaded into a new object first, so a broken record does not replace the animation
        // already held.
        CGCountedRef<CGSpriteAnimation> animation;
        animation.Adopt(new CGSpriteAnimation());
        if (!CGSpriteAnimation::Load(file, animation.Peek(), renderer, sound, true)) {
            GLog_Write(nullptr, u"CGUIAnim3::Read() ->> the animation of \"%s\" cannot be read", m_strID.GetText());
            return false;
        }
        m_pAnim.Assign(animation.Peek());
        return true;
    };
    if (!(t.Version() && t.Optional(present, readAnimation) && t.UInt32(m_dwColor) && t.Bool(m_blPlayLooping))) {
        return false;
    }
    // The animation precedes the looping setting in the record, so the setting can only be applied
    // once both have been read.
    ApplyLooping();
    Rewind();
    if (!t.Bool(m_blDrawFiltered)) return false;
    // Older records simply end earlier. Version 1 stops after the filter setting, 2 adds the mask,
    // 3 the time factor and 4 the message list. A version 2 record thus leaves m_fTimeFactor and
    // the list as they were before the call.
    if (t.From(2) && !t.Int32(m_nGUIMsgEventsMask)) return false;
    if (t.From(3) && !t.Float(m_fTimeFactor)) return false;
    bool listPresent = false;
    return !t.From(4) ||
           t.Optional(listPresent, [&] { return GUIParts_Ensure(m_pOnEndCycleMsgArray).Read(file); });
}

// ---- Properties ----

struct CGUIAnim3::Rows {
    static bool Anim(CGUIAnim3& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pAnim.Peek());
        return true;
    }
    static bool SetAnim(CGUIAnim3& c, const CEditParamValue& value) {
        auto* animation = dynamic_cast<CGSpriteAnimation*>(value.m_Object.Peek());
        // An empty value is accepted and removes the animation; an object of another type is
        // refused.
        if (value.m_Object && !animation) return false;
        c.m_pAnim.Assign(animation);
        return true;
    }
    static bool Looping(CGUIAnim3& c) { return c.m_blPlayLooping; }
    // The setting is stored even without an animation, and SetAnimation applies it when one
    // arrives.
    static void SetLooping(CGUIAnim3& c, bool looping) {
        c.m_blPlayLooping = looping;
        c.ApplyLooping();
    }
};

const CPropertyRowTable& CGUIAnim3::GetPropertyRows() {
    using R = TPropertyRows<CGUIAnim3>;
    using Color = TGUIColorRow<CGUIAnim3, &CGUIAnim3::m_dwColor>;
    using List = TGUIObjectRow<CGUIAnim3, CGUIMessageArray, &CGUIAnim3::m_pOnEndCycleMsgArray>;
    // The message list row has a getter but no setter: the list can be reached through it but not
    // exchanged. The Group and End rows enclose the block and belong together.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Anim properties"),
        R::Custom<nEPT_Object, Rows::Anim, Rows::SetAnim>(u"m_pAnim", u"Animation"),
        R::Access<nEPT_Color, Color::Get, Color::Set>(u"m_dwColor", u"Color"),
        R::Access<nEPT_Bool, Rows::Looping, Rows::SetLooping>(u"m_blPlayLooping", u"Play looping"),
        R::Field<nEPT_Bool, &CGUIAnim3::m_blDrawFiltered>(u"m_blDrawFiltered", u"Draw Filtered"),
        EditRow_ShownAs(
            R::Field<nEPT_Int, &CGUIAnim3::m_nGUIMsgEventsMask>(u"m_nGUIMsgEventsMask", u"GUIMsg Events Mask"),
            nEPT_Flags),
        R::Custom<nEPT_Object, List::Get>(u"m_pOnEndCycleMsgArray", u"OnEndCycleMsgArray"),
        R::Field<nEPT_Float, &CGUIAnim3::m_fTimeFactor>(u"m_fTimeFactor", u"Time Factor"),
        R::End(u"__Anim properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The names repeat those in the rows above and must change with them. A null name goes to the base
// class without being compared.
int32_t CGUIAnim3::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pAnim") == 0) return CGSpriteAnimation::kClassID;
    if (name && Str_Compare(name, u"m_pOnEndCycleMsgArray") == 0) return CGUIMessageArray::kClassID;
    return CGUIControl3::GetPropertyClassID(name);
}

KV3_CONTROL_FLAG_DEFINITIONS(CGUIAnim3, CGUIControl3, kFlagChoices)

}  // namespace KV3
