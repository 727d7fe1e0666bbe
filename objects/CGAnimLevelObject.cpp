// The animated object: a sprite animation placed in a scene.
#include "objects/CGAnimLevelObject.h"

#include <algorithm>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGStringArray.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/LevelObjectNews.h"
#include "render/CGERenderer.h"
#include "scene/CGSoundEvent.h"
#include "scene/EventEditTables.h"
#include "scene/LevelObjectClassIds.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// Shows a sprite animation as a scene object: position, scale and z angle live here, while frames,
// flags and markers live in the held animation, which may be absent. Update advances the animation
// by scaled time, turns passed markers into news through OnFrameMarker and counts cycle ends;
// ExecuteEvent steers the same animation through its flags and rewinds. Drawing uses a matrix with
// the fade scale, hit tests and bounds one without it. Loading reads the object's own fields first
// and the animation last, because the stored frame and the draw filter are applied to the
// animation once it has been read.
constexpr uint32_t kAnimOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_WantTU;
constexpr int32_t kViewMouseCursor = 1;
// Shared by CollectEventNames and OnFrameMarker, so the names listed for the logic and the names
// set while playing are built alike.
constexpr const char16_t* kMarkerNews = u"OnFrameMarker.";

// Names and values pair up by position, so an entry added to or moved in one array needs the same
// change in the other.
constexpr const char16_t* kAnimFlagNames[] = {u"Paused", u"PlayReversed", u"PlayLooping"};
constexpr int32_t kAnimFlagValues[] = {CGSpriteAnimation::kFlagPaused, CGSpriteAnimation::kFlagPlayReversed,
                                       CGSpriteAnimation::kFlagPlayLooping};
// The key has to equal the name of the flags row in GetPropertyRows, since FindFlags looks the
// choices up by it.
constexpr SEditChoices kFlags[] = {EditChoices(u"m_nAnimFlags", kAnimFlagNames, kAnimFlagValues)};

}  // namespace

CGAnimLevelObject::CGAnimLevelObject() : CGLevelObject(EGLevObjCLSID_Animation) {
    m_nFlags |= kAnimOwnFlags;
    m_nAvailableFlags |= kAnimOwnFlags;
}

// Inside a destructor a virtual call would reach this class's version anyway; the qualified name
// says so openly.
CGAnimLevelObject::~CGAnimLevelObject() { CGAnimLevelObject::CleanUp(); }

void CGAnimLevelObject::SetAnimation(CGSpriteAnimation* animation) { m_pAnim.Assign(animation); }

CGMatrix CGAnimLevelObject::BuildLocalMatrix() const {
    CGMatrix local;
    local.SetScaleRotateZTranslate(m_vScale, m_fAngleZ, m_vPos);
    return local;
}

CGMatrix CGAnimLevelObject::BuildRenderMatrix() const {
    CGMatrix render;
    // Only x and y shrink or grow with the fade: scale 2 at fade scale 0.5 draws at 1, while hit
    // tests and GetRect still work with 2.
    render.SetScaleRotateZTranslate({m_vScale.x * m_fFadeScale, m_vScale.y * m_fFadeScale, m_vScale.z}, m_fAngleZ,
                                    m_vPos);
    return render;
}

void CGAnimLevelObject::ForceFrame(int32_t index) {
    // The -1 defaults of the stored and the reset frame end here, so they mean "force nothing";
    // index 0 is ignored in the same way.
    if (!m_pAnim || index < 1) return;
    const int32_t last = m_pAnim->GetFrameCount() - 1;
    // An animation without frames gives last = -1, which min would otherwise pass on as a frame
    // index.
    if (last < 0) return;
    // With 10 frames last is 9: a request for 12 sets frame 9, a request for 4 sets frame 4.
    m_pAnim->SetCurrentFrameIndex(std::min(index, last));
}

const char16_t* CGAnimLevelObject::GetName() { return m_pAnim ? m_pAnim->GetID() : nullptr; }

// The name is kept in the animation, so without one the new name is dropped. Whoever names an
// object has to give it its animation first, as Duplicate does.
void CGAnimLevelObject::SetName(const char16_t* name) {
    if (m_pAnim) m_pAnim->SetID(name);
}

bool CGAnimLevelObject::CollectEventNames(CGStringArray& names) {
    CGLevelObject::CollectEventNames(names);
    if (!m_pAnim) return names.GetCount() > 0;
    for (int32_t i = 0; i < m_pAnim->GetFrameCount(); ++i) {
        const char16_t* marker = m_pAnim->GetFrameMarkerID(i);
        if (marker) LevelObjectNews_Append(names, LevelObjectNews_Name(*this, kMarkerNews, marker));
    }
    // Counts the whole list, so names that were in it before the call also make the result true.
    return names.GetCount() > 0;
}

// The callback Update passes to the animation, with the object as host. Update has checked m_pAnim
// before that, so it is used here without a test.
void CGAnimLevelObject::OnFrameMarker(void* host) {
    auto* self = static_cast<CGAnimLevelObject*>(host);
    const char16_t* marker = self->m_pAnim->TakeFrameMarker(nullptr);
    if (!marker) return;
    LevelObjectNews_Set(*self, LevelObjectNews_Name(*self, kMarkerNews, marker).GetText(), true);
}

// Needs an animation; ExecuteEvent checks for one before it gets here. Just the paused bit
// changes, so direction and looping survive.
void CGAnimLevelObject::SetPaused(bool paused) {
    const int32_t flags = m_pAnim->GetFlags();
    m_pAnim->SetFlags(paused ? flags | CGSpriteAnimation::kFlagPaused : flags & ~CGSpriteAnimation::kFlagPaused);
}

void CGAnimLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    if (event->GetKind() != EGLEID_AnimationEvent) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    auto* command = dynamic_cast<CGAnimationEvent*>(event);
    // An event left here, for want of an animation or of the right class, does not get the
    // processed mark.
    if (!command || !m_pAnim) return;
    CGSpriteAnimation& anim = *m_pAnim.Peek();
    switch (command->m_nCmdID) {
        case CGAnimationEvent::kCmdPlay: SetPaused(false); break;
        case CGAnimationEvent::kCmdStop:
            // The order matters: rewinding clears the pause, so pausing first would leave the
            // animation running from its start.
            anim.Rewind();
            SetPaused(true);
            break;
        case CGAnimationEvent::kCmdPause: SetPaused(true); break;
        case CGAnimationEvent::kCmdReverse:
            anim.SetFlags(anim.GetFlags() | CGSpriteAnimation::kFlagPlayReversed);
            break;
        case CGAnimationEvent::kCmdForward:
            anim.SetFlags(anim.GetFlags() & ~CGSpriteAnimation::kFlagPlayReversed);
            break;
        case CGAnimationEvent::kCmdReset: {
            // Rewinding clears the pause; this command leaves it as it was.
            const bool paused = (anim.GetFlags() & CGSpriteAnimation::kFlagPaused) != 0;
            // IsAlive compares this count with m_nMaxLifeCycles, so zeroing it grants the full
            // number of cycles again.
            m_nCycleCount = 0;
            anim.Rewind();
            SetPaused(paused);
            break;
        }
        case CGAnimationEvent::kCmdDisableParticleBorn:
        // Returns instead of breaking, which skips the processed mark below the switch.
        case CGAnimationEvent::kCmdEnableParticleBorn: return;
        case CGAnimationEvent::kCmdResetAndPlay:
            // With m_nMaxLifeCycles 3 and two cycles counted, the object has three cycles ahead of
            // it again, not one. A plain play command leaves the count alone.
            m_nCycleCount = 0;
            anim.Rewind();
            SetPaused(false);
            break;
        case CGAnimationEvent::kCmdPlayAndSetVisible:
            SetPaused(false);
            LevelObjectNews_Show(*this, true);
            break;
        case CGAnimationEvent::kCmdStopAndSetInvisible:
            // Rewind first and pause second, for the same reason as in the stop command.
            anim.Rewind();
            SetPaused(true);
            LevelObjectNews_Show(*this, false);
            break;
        case CGAnimationEvent::kCmdResetAndPlayAndVisible:
            m_nCycleCount = 0;
            anim.Rewind();
            SetPaused(false);
            LevelObjectNews_Show(*this, true);
            break;
        // An unknown command changes nothing but is still marked processed.
        default: break;
    }
    event->SetProcessed(true);
}

// Hands out the address of the field itself, so a write through it takes effect without any
// setter. The angle is in radians here, while the property row of the same name works in degrees.
// IsControllableParam relies on null for every other name.
void* CGAnimLevelObject::GetParamAddress(const char16_t* name) {
    if (!name) return nullptr;
    if (Str_Compare(name, u"m_vPos") == 0) return &m_vPos;
    if (Str_Compare(name, u"m_vScale") == 0) return &m_vScale;
    if (Str_Compare(name, u"m_fAngleZ") == 0) return &m_fAngleZ;
    return nullptr;
}

// A plain sum of positions, in which the own scale and angle play no part. GetWorldMatrix instead
// passes the complete local matrix to ApplyParentWorld.
CGVector3 CGAnimLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

CGMatrix* CGAnimLevelObject::GetWorldMatrix(CGMatrix& out) {
    out = BuildLocalMatrix();
    // The result may be null, and GetRect then falls back to the local matrix.
    return ApplyParentWorld(out);
}

void CGAnimLevelObject::CleanUp() {
    // Clear works on the animation itself, not on this reference, so it has to come before the
    // reference is dropped, and another holder of the same animation sees its effect too.
    if (m_pAnim) m_pAnim->Clear();
    m_pAnim.Assign(nullptr);
    m_vPos = {};
    m_vScale = {1.0f, 1.0f, 1.0f};
    m_fAngleZ = 0.0f;
    m_nMaxLifeCycles = -1;
    m_nOnResetForcedAnimFrame = -1;
    m_nStoredFrame = -1;
    m_fTimeFactor = 1.0f;
    m_nCycleCount = 0;
    CGLevelObject::CleanUp();
    // Set again after the base clean-up, so the object ends with the same own flags its
    // constructor gave it.
    m_nFlags |= kAnimOwnFlags;
}

void CGAnimLevelObject::SetPosition(const CGVector3& position) {
    m_vPos = position;
    // In this view mode the drag offset is added on top: x 100 with an offset of 5 is stored as
    // 105, and GetPosition returns 105.
    if (m_nViewMode == kViewMouseCursor) m_vPos = m_vPos + m_vDragPosDelta;
}

// The copy gets its own animation, so playing one object does not move the other. Its cycle count
// is not copied and starts at 0.
CGLevelObject* CGAnimLevelObject::Duplicate() {
    auto* copy = new CGAnimLevelObject();
    copy->m_vPos = m_vPos;
    copy->m_vScale = m_vScale;
    copy->m_fAngleZ = m_fAngleZ;
    copy->m_nMaxLifeCycles = m_nMaxLifeCycles;
    copy->m_fTimeFactor = m_fTimeFactor;
    copy->m_nOnResetForcedAnimFrame = m_nOnResetForcedAnimFrame;
    if (m_pAnim) {
        auto* clone = static_cast<CGSpriteAnimation*>(m_pAnim->Clone());
        clone->Rewind();
        // Adopt takes over the reference that Clone returned, so no Release follows.
        copy->m_pAnim.Adopt(clone);
    }
    CGString name(GetName());
    name.Append(u"_clone");
    // Has to come after the clone is adopted, because SetName writes into the animation.
    copy->SetName(name.GetText());
    // The qualified call copies just the base part; the fields of this class are copied by hand
    // around it.
    copy->CGLevelObject::CopyFrom(this);
    copy->m_blUseActiveArea = m_blUseActiveArea;
    copy->m_rcActiveArea = m_rcActiveArea;
    return copy;
}

// The renderer is kept as a plain pointer for OnLoadResources; the sound manager is not used.
void CGAnimLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager*) { m_pRenderer = renderer; }

void CGAnimLevelObject::Reset() {
    if (!m_pAnim) return;
    // A rewind would clear the pause and set a paused animation going, so a paused one stays where
    // it is. The forced frame below applies in both cases.
    if (!(m_pAnim->GetFlags() & CGSpriteAnimation::kFlagPaused)) m_pAnim->Rewind();
    ForceFrame(m_nOnResetForcedAnimFrame);
}

// Silences the sounds without touching the paused flag, so Resume has no need to know whether the
// animation was paused by a command.
void CGAnimLevelObject::Pause() {
    if (m_pAnim) m_pAnim->PauseSounds();
}

void CGAnimLevelObject::Resume() {
    if (m_pAnim) m_pAnim->ResumeSounds();
}

bool CGAnimLevelObject::Render(CGERenderer* renderer) {
    if (!renderer || !m_pAnim) return false;
    CGMatrix render = BuildRenderMatrix();
    const CGVector2 shake = DrawVibrationOffset();
    // Added to the translation row of the finished matrix, so the shake is neither scaled nor
    // turned by the object's own transform.
    render.m[3][0] += shake.x;
    render.m[3][1] += shake.y;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(render);
    // Replaces the alpha that Update set from m_fCurAlpha with the effective one, just before
    // drawing.
    m_pAnim->SetAlpha(GetEffectiveAlpha());
    const bool drawn = m_pAnim->Render(renderer);
    // Pairs with the push above whether or not anything was drawn, so later objects find the world
    // matrix unchanged.
    renderer->PopWorldMatrix();
    return drawn;
}

bool CGAnimLevelObject::Update(int32_t frameId, float seconds) {
    // When the base returns true the update ends here, before the animation advances or a cycle is
    // counted.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // A hidden object stands still: no time passes for its animation, no markers are reported and
    // no cycles add up.
    if (!m_pAnim || !IsShown()) return false;
    m_pAnim->SetAlpha(m_fCurAlpha);
    // A time factor of 2 turns a step of 0.05 s into 0.1 s of animation time; 0 freezes it.
    m_pAnim->Update(seconds * m_fTimeFactor, &CGAnimLevelObject::OnFrameMarker, this);
    // Adds at most 1 per update, however many cycles the step covered. With m_nMaxLifeCycles 2,
    // the second such update makes IsAlive false. The animation is tested again because the marker
    // callback can run during the call above.
    if (m_pAnim && (m_pAnim->GetFlags() & CGSpriteAnimation::kFlagCycleEnded)) ++m_nCycleCount;
    return false;
}

void CGAnimLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pAnim) m_pAnim->OnCreateResources(renderer, type);
}

void CGAnimLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    if (m_pAnim) m_pAnim->OnReleaseResources(renderer, type);
}

float CGAnimLevelObject::GetZ() { return m_pAnim ? m_vPos.z : CGSpriteAnimation::kNoDepth; }

bool CGAnimLevelObject::HitTest(float x, float y, float* z) {
    // Tests against the local matrix, so neither the parent's transform nor the fade scale or the
    // shake of the drawing enters.
    return m_pAnim && m_pAnim->HitTest(x, y, z, BuildLocalMatrix());
}

bool CGAnimLevelObject::GetRect(CGRect& out, bool world) {
    if (!m_pAnim) return false;
    CGMatrix m;
    // Local bounds are also the fallback when no world matrix is to be had; m is then built
    // afresh, whatever the failed call left in it.
    if (!world || !GetWorldMatrix(m)) m = BuildLocalMatrix();
    // The active area replaces the animation's own bounds but goes through the same matrix. Even
    // then an animation has to be present.
    if (!m_blUseActiveArea) return m_pAnim->GetBoundRectTransformed(m, &out);
    CGRect::TransformBoundsKeepZ(out, m_rcActiveArea, m);
    return true;
}

void CGAnimLevelObject::OnLoadResources() {
    // Uses the renderer stored by SetResourceContext, which therefore has to be called before
    // this.
    if (m_pAnim) m_pAnim->CreateVBs(m_pRenderer);
}

const SEditChoices* CGAnimLevelObject::FindFlags(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kFlags, name);
    return own ? own : CGLevelObject::FindFlags(name);
}

// Both load paths end here. The caller must have read the draw filter and the stored frame
// already, as they are applied to the new animation.
template <class ReadFn>
bool CGAnimLevelObject::TakeReadAnimation(ReadFn&& read) {
    auto* animation = new CGSpriteAnimation();
    if (!read(animation)) {
        // The new animation was never adopted, so its creation reference is released by hand;
        // m_pAnim keeps what it held.
        animation->Clear();
        animation->Release();
        return false;
    }
    m_pAnim.Adopt(animation);
    animation->SetDrawFiltered(m_blDrawFiltered);
    // Works on m_pAnim, so it has to follow Adopt. Records older than version 5 carry no stored
    // frame, and a fresh object's -1 then forces nothing.
    ForceFrame(m_nStoredFrame);
    return true;
}

bool CGAnimLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // Writes the frame showing now, not m_nStoredFrame, which only serves loading. Without an
    // animation it is 0, which ForceFrame ignores.
    int32_t stored = m_pAnim ? m_pAnim->GetCurrentFrameIndex() : 0;
    bool present = static_cast<bool>(m_pAnim);
    // The order of this chain is the file layout that Load follows; a new field needs a higher
    // kOwnVersion and a From step there.
    if (!(t.Version() && t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) &&
          t.Int32(m_nMaxLifeCycles) && t.Bool(m_blDrawFiltered) && t.Int32(stored) && t.Float(m_fTimeFactor) &&
          t.Int32(m_nOnResetForcedAnimFrame) && t.Bool(m_blUseActiveArea) && t.Rect(m_rcActiveArea) &&
          t.Bool32(present))) {
        return false;
    }
    return !present || CGSpriteAnimation::Save(file, m_pAnim.Peek());
}

bool CGAnimLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    t.Version();
    t.Vector3(m_vPos);
    // Fields a record is too old to hold keep their present values. A version 4 record, for
    // example, brings scale, angle, life cycles and draw filter, while the time factor of a fresh
    // object stays 1.
    if (t.From(2)) {
        t.Vector3(m_vScale);
        t.Float(m_fAngleZ);
    }
    if (t.From(3)) t.Int32(m_nMaxLifeCycles);
    if (t.From(4)) t.Bool(m_blDrawFiltered);
    if (t.From(5)) {
        t.Int32(m_nStoredFrame);
        t.Float(m_fTimeFactor);
        t.Int32(m_nOnResetForcedAnimFrame);
    }
    if (t.From(6)) {
        t.Bool(m_blUseActiveArea);
        t.Rect(m_rcActiveArea);
    }
    bool present = false;
    if (!t.Bool32(present)) return false;
    // A record without an animation is still a complete record.
    if (!present) return true;
    return TakeReadAnimation([&](CGSpriteAnimation* animation) {
        return CGSpriteAnimation::Load(file, animation, renderer, sound, loadResources);
    });
}

// The first stream's fields after the version word.
bool CGAnimLevelObject::TransferState(CRecordTransfer& t, bool& present) {
    // Starts as the current frame for writing; on reading the chain below overwrites it.
    int32_t stored = m_pAnim ? m_pAnim->GetCurrentFrameIndex() : 0;
    // One chain serves both directions, so saving and loading cannot drift apart in field order.
    if (!(t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) && t.Int32(m_nMaxLifeCycles) &&
          t.Bool(m_blDrawFiltered) && t.Int32(stored) && t.Float(m_fTimeFactor) &&
          t.Int32(m_nOnResetForcedAnimFrame) && t.Bool(m_blUseActiveArea) && t.Rect(m_rcActiveArea) &&
          t.Bool32(present))) {
        return false;
    }
    // Kept only on reading, for TakeReadAnimation to apply; a save leaves the member alone.
    if (t.IsReading()) m_nStoredFrame = stored;
    return true;
}

// The animation's state needs both streams; with one of them the present
// flag says no state follows.
bool CGAnimLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state);
    int32_t one = 1;
    bool present = m_pAnim && IsOpen(second);
    if (!(t.Int32(one) && TransferState(t, present))) return false;
    // This word is written even when there is no animation, since LoadState reads it whenever the
    // second stream is open.
    if (IsOpen(second)) {
        CRecordTransfer s = CRecordTransfer::Writer(*second);
        if (!s.Int32(one)) return false;
    }
    return !present || CGSpriteAnimation::SaveState(second, state, m_pAnim.Peek());
}

bool CGAnimLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                  bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t word = 0;
    bool present = false;
    // The leading word is read to step over it; its value is not compared with anything.
    if (!(t.Int32(word) && TransferState(t, present))) return false;
    if (IsOpen(second)) {
        CRecordTransfer s = CRecordTransfer::Reader(*second);
        if (!s.Int32(word)) return false;
    }
    if (!present) return true;
    return TakeReadAnimation([&](CGSpriteAnimation* animation) {
        return CGSpriteAnimation::LoadState(state, animation, second, renderer, sound, loadResources);
    });
}

struct CGAnimLevelObject::Rows {
    static float Degrees(CGAnimLevelObject& o) { return o.m_fAngleZ * kDegreesPerRadian; }
    // Editors see degrees, the field holds radians: 90 is stored as about 1.5708.
    static void SetDegrees(CGAnimLevelObject& o, float degrees) { o.m_fAngleZ = degrees * kRadiansPerDegree; }
    static bool GetAnimFlags(CGAnimLevelObject& o, CEditParamValue& value) {
        if (!o.m_pAnim) return false;
        value.SetInt(o.m_pAnim->GetFlags());
        return true;
    }
    // Without animation the write goes to the base, which knows no such
    // name and refuses it.
    static bool SetAnimFlags(CGAnimLevelObject& o, const CEditParamValue& value) {
        if (!o.m_pAnim) return o.CGLevelObject::SetProperty(u"m_nAnimFlags", value);
        o.m_pAnim->SetFlags(value.m_nValue);
        return true;
    }
    // Runs after the draw filter row has been written, since the animation keeps a setting of its
    // own that has to follow.
    static void PassDrawFiltered(void* owner) {
        auto& o = *static_cast<CGAnimLevelObject*>(owner);
        if (o.m_pAnim) o.m_pAnim->SetDrawFiltered(o.m_blDrawFiltered);
    }
    // Unlike Reset, it rewinds a paused animation too, which also clears its pause. The base then
    // gets the same button, and its answer is not passed on.
    static bool ResetAnimation(CGAnimLevelObject& o) {
        if (o.m_pAnim) {
            o.m_pAnim->Rewind();
            o.ForceFrame(o.m_nOnResetForcedAnimFrame);
        }
        CEditParamValue value;
        value.SetBool(true);
        o.CGLevelObject::SetProperty(u"btnReset", value);
        return true;
    }
    static bool GetAnim(CGAnimLevelObject& o, CEditParamValue& value) {
        value.SetObjectRef(o.m_pAnim.Peek());
        return true;
    }
    static bool SetAnim(CGAnimLevelObject& o, const CEditParamValue& value) {
        auto* animation = dynamic_cast<CGSpriteAnimation*>(value.m_Object.Peek());
        // An object of another type is refused, while an empty reference passes and drops the
        // animation.
        if (value.m_Object && !animation) return false;
        o.m_pAnim.Assign(animation);
        return true;
    }
};

const CPropertyRowTable& CGAnimLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGAnimLevelObject>;
    using O = CGAnimLevelObject;
    // Plain members are bound directly. The angle goes through Rows for its unit, the flags and
    // the animation because their values are not simple members of this class.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Anim Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &O::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, Rows::Degrees, Rows::SetDegrees>(u"m_fAngleZ", u"AngleZ"),
        EditRow_ShownAs(R::Custom<nEPT_Int, Rows::GetAnimFlags, Rows::SetAnimFlags>(u"m_nAnimFlags",
                                                                                    u"Animation flags"),
                        nEPT_Flags),
        R::Field<nEPT_Int, &O::m_nMaxLifeCycles>(u"m_nMaxLifeCycles", u"Max Life Cycles"),
        R::Field<nEPT_Bool, &O::m_blDrawFiltered>(u"m_blDrawFiltered", u"Draw filtered").Then(Rows::PassDrawFiltered),
        R::Field<nEPT_Float, &O::m_fTimeFactor>(u"m_fTimeFactor", u"Time Factor"),
        R::Field<nEPT_Bool, &O::m_blUseActiveArea>(u"m_blUseActiveArea", u"UseActiveArea"),
        R::Field<nEPT_Rect, &O::m_rcActiveArea>(u"m_rcActiveArea", u"ActiveArea"),
        R::Field<nEPT_Int, &O::m_nOnResetForcedAnimFrame>(u"m_nOnResetForcedAnimFrame", u"Start Animation Frame"),
        R::Command<Rows::ResetAnimation>(u"btnReset", u"Reset"),
        R::Custom<nEPT_Object, Rows::GetAnim, Rows::SetAnim>(u"m_pAnim", u"Animation"),
        R::End(u"__Anim Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
