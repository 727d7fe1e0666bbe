// The effect object: an engine effect placed in a scene and hosted by it.
#include "objects/CGEffectLevelObject.h"

#include "effects/CGEffect.h"
#include "effects/logic/CGBasicEffectLogicVariable.h"
#include "effects/logic/CGEffectEvent.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGRect.h"
#include "foundation/CGStringArray.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/LevelObjectNews.h"
#include "render/CGERenderer.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGSoundEvent.h"
#include "scene/IGUIManagerServices.h"
#include "scene/LevelObjectClassIds.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// Hosts an engine effect inside a level object: places, ticks and draws it, and turns its
// completion and its variable changes into news for the scene. A newly held effect passes through
// Host, which registers this object with the effect and starts a run. While shown, Update feeds
// time to the effect and to m_Run; completion comes from the effect's command event in
// OnEffectEvent, or from Update when the effect ends without sending one. Commands that reset the
// effect start a new run, so a replay is tracked afresh.
constexpr uint32_t kEffectOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_WantTU;
// Enable is available here but is not among the flags this class switches on itself.
constexpr uint32_t kAvailable = EGLevObjFlags_WantTU | EGLevObjFlags_Enable | EGLevObjFlags_Visible;
constexpr int32_t kViewMouseCursor = 1;
// The effect variable flag that reports changes to the host.
constexpr uint32_t kExternalVariable = 0x2;
constexpr const char16_t* kCompleteNews = u"OnComplete";
// The variable's own name follows the dot, so a variable "door" is reported under a name that
// holds "OnExtVarChanged.door".
constexpr const char16_t* kVariableNews = u"OnExtVarChanged.";

// Tells the effect property from those of the base class, which the object-kind methods pass on.
// The text must stay equal to the name of the effect's row in GetPropertyRows.
bool IsEffectName(const char16_t* name) { return name && Str_Compare(name, u"m_pEffect") == 0; }

// The animation commands that reset the effect, starting its play anew.
bool IsResetCommand(int32_t command) {
    switch (command) {
        case CGAnimationEvent::kCmdStop:
        case CGAnimationEvent::kCmdReset:
        case CGAnimationEvent::kCmdResetAndPlay:
        case CGAnimationEvent::kCmdStopAndSetInvisible:
        case CGAnimationEvent::kCmdResetAndPlayAndVisible: return true;
        default: return false;
    }
}

}  // namespace

CGEffectLevelObject::CGEffectLevelObject() : CGLevelObject(EGLevObjCLSID_Effect) {
    m_nFlags |= kEffectOwnFlags;
    // Assigned, not or-ed like the flags above, so this set replaces whatever the base constructor
    // made available.
    m_nAvailableFlags = kAvailable;
}

CGEffectLevelObject::~CGEffectLevelObject() { CGEffectLevelObject::CleanUp(); }

// Clear is called before the reference is released, so the effect is emptied even if something
// else still holds it. Does nothing when no effect is held.
void CGEffectLevelObject::DropEffect() {
    if (m_pEffect) m_pEffect->Clear();
    m_pEffect.Assign(nullptr);
}

// Becomes the host of the effect held, whose play starts a new run.
void CGEffectLevelObject::Host() {
    StartRun();
    m_Start.Taken();
    if (!m_pEffect) return;
    m_pEffect->SetExternalHandler(this);
    m_pEffect->SetExtVarChangedHandler(&CGEffectLevelObject::OnExtVarChanged, this);
}

void CGEffectLevelObject::SetEffect(CGEffect* effect) {
    // Adopt takes over a reference without adding one, so this AddRef supplies the one m_pEffect
    // will own. Taken before the drop, it also keeps the object in existence when the argument is
    // the effect already held.
    if (effect) effect->AddRef();
    DropEffect();
    m_pEffect.Adopt(effect);
    Host();
}

// The fade scale multiplies the size on all three axes but not the position: a scale of (2, 1, 1)
// at a fade of 0.5 becomes (1, 0.5, 0.5) around the same point.
CGMatrix CGEffectLevelObject::BuildWorldMatrix() const {
    const float f = m_fFadeScale;
    CGMatrix world;
    world.SetScaleRotateZTranslate({m_vScale.x * f, m_vScale.y * f, m_vScale.z * f}, m_fAngleZ, m_vPos);
    return world;
}

// Lists the names this object may report, built from the same prefixes that SetComplete and
// OnExtVarChanged use, so that listeners can be tied to them beforehand. Without an effect just
// the base class's names remain.
bool CGEffectLevelObject::CollectEventNames(CGStringArray& names) {
    CGLevelObject::CollectEventNames(names);
    if (!m_pEffect) return names.GetCount() > 0;
    LevelObjectNews_Append(names, LevelObjectNews_Name(*this, kCompleteNews));
    CGRefArray<CGBasicEffectLogicVariable>& variables = m_pEffect->GetLogicVariables();
    for (int32_t i = 0; i < variables.GetCount(); ++i) {
        CGBasicEffectLogicVariable* variable = variables.GetItems()[i];
        // Variables without the external flag do not report to the host, so offering their names
        // would promise news that never comes.
        if (!variable || !(variable->GetFlags() & kExternalVariable)) continue;
        LevelObjectNews_Append(names, LevelObjectNews_Name(*this, kVariableNews, variable->GetNameText()));
    }
    return names.GetCount() > 0;
}

void CGEffectLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    if (event->GetKind() != EGLEID_AnimationEvent) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    auto* command = dynamic_cast<CGAnimationEvent*>(event);
    // Without an effect the command is dropped and not marked processed.
    if (!command || !m_pEffect) return;
    CGEffect& effect = *m_pEffect.Peek();
    // The new run starts before the effect is touched, so a completion raised from inside Reset or
    // Play would meet the new run and not the one being ended.
    if (IsResetCommand(command->m_nCmdID)) {
        StartRun();
        m_Start.WasReset();
    }
    switch (command->m_nCmdID) {
        case CGAnimationEvent::kCmdPlay: effect.Play(); break;
        // Reset comes before Pause, which leaves the effect at its beginning and halted. Update
        // then skips its tick until a play command arrives.
        case CGAnimationEvent::kCmdStop:
            effect.Reset();
            effect.Pause();
            break;
        case CGAnimationEvent::kCmdPause: effect.Pause(); break;
        case CGAnimationEvent::kCmdReset: effect.Reset(); break;
        case CGAnimationEvent::kCmdResetAndPlay:
            effect.Reset();
            effect.Play();
            break;
        case CGAnimationEvent::kCmdPlayAndSetVisible:
            effect.Play();
            LevelObjectNews_Show(*this, true);
            break;
        case CGAnimationEvent::kCmdStopAndSetInvisible:
            effect.Reset();
            effect.Pause();
            LevelObjectNews_Show(*this, false);
            break;
        case CGAnimationEvent::kCmdResetAndPlayAndVisible:
            effect.Reset();
            effect.Play();
            LevelObjectNews_Show(*this, true);
            break;
        // An unknown command leaves the event unprocessed. None of the reset commands ends here,
        // so no run has been started for nothing.
        default: return;
    }
    event->SetProcessed(true);
}

int32_t CGEffectLevelObject::GetObjectKindCount(const char16_t* name) {
    return IsEffectName(name) ? CGEffect::kKindCount : CGLevelObject::GetObjectKindCount(name);
}

int32_t CGEffectLevelObject::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    return IsEffectName(name) ? CGEffect::GetKindIdByIndex(index) : CGLevelObject::GetObjectKindByIndex(name, index);
}

const char16_t* CGEffectLevelObject::GetObjectKindName(const char16_t* name, int32_t kind) {
    if (!IsEffectName(name)) return CGLevelObject::GetObjectKindName(name, kind);
    // The kind is checked against the range 0 to kKindCount - 1 before the lookup; anything else
    // has no name.
    return kind >= 0 && kind < CGEffect::kKindCount ? CGEffect::GetKindName(kind) : nullptr;
}

// The old effect is gone before the new one is made, so a kind that cannot be created leaves the
// object empty and returns false. Host copes with that null.
bool CGEffectLevelObject::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!IsEffectName(name)) return CGLevelObject::CreatePropertyObject(name, kind);
    DropEffect();
    m_pEffect.Adopt(CGEffect::CreateByKind(kind));
    Host();
    return static_cast<bool>(m_pEffect);
}

CGVector3 CGEffectLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

// The matrix is built in the caller's storage and then handed to ApplyParentWorld, whose result is
// returned. The drawing shake is not part of it; Render adds that to its own matrix.
CGMatrix* CGEffectLevelObject::GetWorldMatrix(CGMatrix& out) {
    out = BuildWorldMatrix();
    return ApplyParentWorld(out);
}

void CGEffectLevelObject::CleanUp() {
    DropEffect();
    m_pRenderContext.Assign(nullptr);
    m_vPos = {};
    m_vScale = {1.0f, 1.0f, 1.0f};
    m_fAngleZ = 0.0f;
    m_strName.Clear();
    CGLevelObject::CleanUp();
    // Or-ed in after the base cleanup, so the object ends up visible and wanting updates whatever
    // the base did to its flags.
    m_nFlags |= kEffectOwnFlags;
}

void CGEffectLevelObject::SetPosition(const CGVector3& position) {
    m_vPos = position;
    // In the mouse cursor mode the drag offset is added to the given point: (100, 50) with an
    // offset of (5, -3) places the object at (105, 47).
    if (m_nViewMode == kViewMouseCursor) m_vPos = m_vPos + m_vDragPosDelta;
}

// The effect is cloned, not shared, so the two objects play independently. Host makes the copy the
// receiver of its clone's events; without it the clone would not report to the copy. A name
// "smoke" becomes "smoke_clone" before the base fields are copied.
CGLevelObject* CGEffectLevelObject::Duplicate() {
    auto* copy = new CGEffectLevelObject();
    copy->m_pRenderContext.Assign(m_pRenderContext.Peek());
    copy->m_strName.Assign(m_strName);
    copy->m_strName.Append(u"_clone");
    copy->CGLevelObject::CopyFrom(this);
    if (m_pEffect) {
        copy->m_pEffect.Adopt(m_pEffect->Clone());
        copy->Host();
    }
    return copy;
}

void CGEffectLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    // With no effect the renderer is not kept either, so a context given too early has to be given
    // again once an effect is held.
    if (!m_pEffect) return;
    m_pRenderContext.Assign(renderer);
    m_pEffect->SetContext(renderer, sound, nullptr);
}

void CGEffectLevelObject::OnLanguageChanged() {
    if (!m_pEffect) return;
    CGCountedRef<CGLevelFrame> frame;
    // Frame and GUI manager both come as references this method owns; adopting them releases them
    // on each return path.
    frame.Adopt(GetFrameRef());
    if (!frame) return;
    CGCountedRef<IGUIManagerServices> gui;
    gui.Adopt(frame->GetGUIManager());
    if (!gui) return;
    // The GUI manager is handed over first, so the effect already has it while it handles the
    // language change. With no frame or no manager the effect is not told at all.
    m_pEffect->SetGUIManager(gui.Peek());
    m_pEffect->OnLanguageChanged();
}

bool CGEffectLevelObject::Render(CGERenderer* renderer) {
    if (!renderer || !m_pEffect) return false;
    CGMatrix m = BuildWorldMatrix();
    const CGVector2 shake = DrawVibrationOffset();
    // Row 3 of the matrix holds the translation, so the vibration moves the picture alone; m_vPos
    // and hit testing stay unaffected.
    m.m[3][0] += shake.x;
    m.m[3][1] += shake.y;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(m);
    m_pEffect->SetAlpha(GetEffectiveAlpha());
    // The result is kept in a variable so that the pushed matrix is popped whether or not the
    // effect drew anything.
    const bool drawn = m_pEffect->Render();
    renderer->PopWorldMatrix();
    return drawn;
}

// A shown effect that ends without saying it is complete is taken as
// complete when it dies, or when it cannot say it and has played the
// longest effect time (CGEffectRun); an object without an effect is
// complete at its first update shown.
bool CGEffectLevelObject::Update(int32_t frameId, float seconds) {
    // When the base update returns true, this one stops as well: the effect gets no tick and its
    // end is not looked at.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (!IsShown()) return false;
    // A paused or dead effect gets no time, and m_Run counts none for it, so a pause does not use
    // up the longest play time. The check for an unsignalled end below still runs.
    if (m_pEffect && m_pEffect->IsAlive() && !m_pEffect->HasFlag(CGEffect::kFlagPaused)) {
        m_Start.Start(*m_pEffect.Peek());
        m_pEffect->Tick(seconds);
        m_Run.Play(seconds);
    }
    if (m_Run.EndsUnsignalled(m_pEffect.Peek())) SetComplete();
    return false;
}

// KeptName is called for what it stores in m_strCompleteNews, the same string SetComplete passes
// to it when the run ends.
void CGEffectLevelObject::StartRun() {
    m_Run.Start();
    LevelObjectNews_KeptName(m_strCompleteNews, *this, kCompleteNews);
}

void CGEffectLevelObject::SetComplete() {
    LevelObjectNews_Set(*this, LevelObjectNews_KeptName(m_strCompleteNews, *this, kCompleteNews), true);
}

// An object without an effect counts as alive, so an empty holder is not taken for one whose
// effect has died.
bool CGEffectLevelObject::IsAlive() { return !m_pEffect || m_pEffect->IsAlive(); }

void CGEffectLevelObject::OnRecreateResources(CGERenderer*, int32_t type) {
    if (m_pEffect) m_pEffect->OnCreateResources(type);
}

void CGEffectLevelObject::OnFreeResources(CGERenderer*, int32_t type) {
    if (m_pEffect) m_pEffect->OnReleaseResources(type);
}

// Needs an effect: m_pEffect is used without a test, so callers check it first. The effect's
// bounds are shifted by the given vector, so -10 to 10 across moved by 100 becomes 90 to 110.
CGRect CGEffectLevelObject::MovedBounds(const CGVector3& by) {
    CGRect bounds;
    m_pEffect->GetBoundRect(&bounds, true);
    CGMatrix move;
    move.SetTranslationV(by);
    CGRect moved;
    CGRect::TransformBoundsKeepZ(moved, bounds, move);
    return moved;
}

bool CGEffectLevelObject::HitTest(float x, float y, float* z) {
    if (!m_pEffect) return false;
    const CGRect r = MovedBounds(m_vPos);
    // Points exactly on an edge count as hits. The depth reported is the object's own z, not one
    // taken from the bounds.
    if (!(r.left <= x && x <= r.right && r.top <= y && y <= r.bottom)) return false;
    if (z) *z = m_vPos.z;
    return true;
}

bool CGEffectLevelObject::GetRect(CGRect& out, bool world) {
    if (!m_pEffect) return false;
    out = MovedBounds(world ? GetWorldPosition() : m_vPos);
    return true;
}

void CGEffectLevelObject::OnLoadResources() {
    if (m_pEffect) m_pEffect->CreateVBs();
}

// Handles just the effect's complete command; other events are left unprocessed for whoever sent
// them. TakeSignal decides whether this run may still complete, but the event is marked processed
// either way.
void CGEffectLevelObject::OnEffectEvent(CGEffect*, CGEffectEvent* event) {
    if (!event || event->GetKind() != CGEffectEvent::kKindCmd) return;
    auto* command = dynamic_cast<CGCmdEffectEvent*>(event);
    if (!command || command->GetCmdID() != CGCmdEffectEvent::kCmdComplete) return;
    if (m_Run.TakeSignal()) SetComplete();
    event->SetProcessed(true);
}

// Called with the object that Host registered as the user pointer. The byte is reduced to on or
// off: 0 reports off, and 1 or 200 reports on.
void CGEffectLevelObject::OnExtVarChanged(const char16_t* name, void* user, uint8_t value) {
    auto* self = static_cast<CGEffectLevelObject*>(user);
    if (!self || !name) return;
    LevelObjectNews_Set(*self, LevelObjectNews_Name(*self, kVariableNews, name).GetText(), value != 0);
}

bool CGEffectLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // Written ahead of the effect's own data, so that Load knows whether an effect follows. The
    // fields here and in Load must keep the same order.
    bool present = static_cast<bool>(m_pEffect);
    if (!(t.Version() && t.String(m_strName) && t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) &&
          t.Bool32(present))) {
        return false;
    }
    return !present || m_pEffect->Save(file);
}

bool CGEffectLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool present = false;
    if (!(t.Version() && t.String(m_strName) && t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) &&
          t.Bool32(present))) {
        return false;
    }
    if (!present) return true;
    // Read into a local reference first, so a failed read leaves the effect already held in place.
    // SetEffect adds its own reference, and the local one is released on return.
    CGCountedRef<CGEffect> effect;
    effect.Adopt(CGEffect::ReadFromStream(file, renderer, sound, nullptr, true));
    if (!effect) {
        GLog_Write(nullptr, u"CGEffectLevelObject::Load() ->> the effect of \"%s\" cannot be read",
                   m_strName.GetText());
        return false;
    }
    SetEffect(effect.Peek());
    // Follows SetEffect because Host calls m_Start.Taken; in the other order that call would come
    // after this one.
    m_Start.Read();
    return true;
}

struct CGEffectLevelObject::Rows {
    // The angle is stored in radians and edited in degrees: entering 90 stores about 1.5708, which
    // is shown as 90 again.
    static float Degrees(CGEffectLevelObject& o) { return o.m_fAngleZ * kDegreesPerRadian; }
    static void SetDegrees(CGEffectLevelObject& o, float degrees) { o.m_fAngleZ = degrees * kRadiansPerDegree; }
    static bool GetEffect(CGEffectLevelObject& o, CEditParamValue& value) {
        value.SetObjectRef(o.m_pEffect.Peek());
        return true;
    }
    static bool SetEffect(CGEffectLevelObject& o, const CEditParamValue& value) {
        auto* effect = dynamic_cast<CGEffect*>(value.m_Object.Peek());
        // An object of another type is refused and the present effect stays, whereas an empty
        // value is accepted and removes the effect.
        if (value.m_Object && !effect) return false;
        o.SetEffect(effect);
        return true;
    }
};

const CPropertyRowTable& CGEffectLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGEffectLevelObject>;
    using O = CGEffectLevelObject;
    // The effect uses a custom row so that an edit goes through SetEffect and its hosting. A plain
    // field row would swap the pointer without registering this object or starting a run.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Effect Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &O::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, Rows::Degrees, Rows::SetDegrees>(u"m_fAngleZ", u"AngleZ"),
        R::Custom<nEPT_Object, Rows::GetEffect, Rows::SetEffect>(u"m_pEffect", u"Effect"),
        R::End(u"__Effect Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
