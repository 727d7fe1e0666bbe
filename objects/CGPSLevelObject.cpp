// The particle-system object: a particle system placed in a scene.
#include "objects/CGPSLevelObject.h"

#include "effects/particles/CParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGRect.h"
#include "foundation/CGStringArray.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/DataFileName.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/LevelObjectNews.h"
#include "render/CGERenderer.h"
#include "scene/CGSoundEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// Places one particle system in a scene and steers it through two switches, m_blPaused and
// m_blStarted. A system can come from an emitter file, a property edit, a record or a saved state,
// and unless it was already reset, m_blStarted stays false until Start resets it. Events and
// properties change the switches, Update then advances the system and reports its death, and
// Render draws it under a matrix built from position, scale, angle and fade. Saving and loading
// walk the same fields in the same order, with the system's own data last.
constexpr uint32_t kPSOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_WantTU;
constexpr uint32_t kAvailable = EGLevObjFlags_WantTU | EGLevObjFlags_Enable | EGLevObjFlags_Visible;
constexpr int32_t kNoArrangeableItems = 4;
constexpr int32_t kViewMouseCursor = 1;
constexpr const char16_t* kDeadNews = u"OnDead";
// The name must match the "m_pPS" row in GetPropertyRows, since the kind queries and
// CreatePropertyObject use it to tell the particle system from properties of the base class. A
// null name is no match.
bool IsSystemName(const char16_t* name) { return name && Str_Compare(name, u"m_pPS") == 0; }

}  // namespace

CGPSLevelObject::CGPSLevelObject() : CGLevelObject(EGLevObjCLSID_ParticleSystem) {
    m_nInventoryCategory = kNoArrangeableItems;
    m_nFlags |= kPSOwnFlags;
    // Assigned, not or-ed as the line above: the available flags become exactly these three,
    // whatever the base constructor put there. Enable is available but is not switched on here.
    m_nAvailableFlags = kAvailable;
}

CGPSLevelObject::~CGPSLevelObject() { CGPSLevelObject::CleanUp(); }

// Returns a new object that the caller owns, or null without a system. The system is reset here
// and marked as started, so the first Update does not reset it a second time.
CGPSLevelObject* CGPSLevelObject::CreateForSystem(CParticleSystem* system) {
    if (!system) return nullptr;
    auto* object = new CGPSLevelObject();
    system->Reset();
    object->m_pPS.Assign(system);
    object->m_blStarted = true;
    return object;
}

CGPSLevelObject* CGPSLevelObject::CreateFromEmitterFile(const char16_t* name, CGERenderer* renderer) {
    if (!DataFileName_IsConfined(name, u"CGPSLevelObject::CreateFromEmitterFile()")) return nullptr;
    CGCountedRef<CParticleSystem> system;
    system.Adopt(CParticleSystem::LoadFromFile(name, renderer));
    if (!system) {
        GLog_Write(nullptr, u"CGPSLevelObject::CreateFromEmitterFile() ->> can't load emitter \"%s\"", name);
        return nullptr;
    }
    // The local reference ends with this function, so the new object has to hold its own, which it
    // takes in CreateForSystem.
    return CreateForSystem(system.Peek());
}

void CGPSLevelObject::SetSystem(CParticleSystem* system) {
    m_pPS.Assign(system);
    // Leaves the reset to the first Update that finds the object shown and not paused, so a system
    // may be set before it is ready to play.
    m_blStarted = false;
}

// Uses m_pPS without a check, so a system must be present. The callers here test for one first; a
// new caller has to do the same.
void CGPSLevelObject::Start() {
    m_pPS->Reset();
    m_blStarted = true;
}

// The local matrix: scale, then rotation about z, then translation. The fade scale multiplies all
// three axes, so a scale of 2 at a fade of 0.5 draws at 1, while the position is not affected by
// it.
CGMatrix CGPSLevelObject::BuildWorldMatrix() const {
    const float f = m_fFadeScale;
    CGMatrix world;
    world.SetScaleRotateZTranslate({m_vScale.x * f, m_vScale.y * f, m_vScale.z * f}, m_fAngleZ, m_vPos);
    return world;
}

// The system's draw rectangle shifted by the given vector, with the rectangle's own z left as it
// was. Callers that need a depth add the position's z themselves, as HitTest does. Needs a system.
CGRect CGPSLevelObject::MovedDrawRect(const CGVector3& by) {
    CGRect drawn;
    m_pPS->GetDrawRect(drawn);
    CGMatrix move;
    move.SetTranslationV(by);
    CGRect moved;
    CGRect::TransformBoundsKeepZ(moved, drawn, move);
    return moved;
}

bool CGPSLevelObject::GetClipRect(CGRect& out) {
    if (!m_pPS) return false;
    CGRect clip;
    m_pPS->GetClipRect(clip);
    CGMatrix move;
    move.SetTranslationV(GetWorldPosition());
    CGRect::TransformBoundsKeepZ(out, clip, move);
    return true;
}

// The death news is listed only while there is a system that could die. The result tells whether
// the list holds any names at all, including those it held before the call.
bool CGPSLevelObject::CollectEventNames(CGStringArray& names) {
    CGLevelObject::CollectEventNames(names);
    if (m_pPS) LevelObjectNews_Append(names, LevelObjectNews_Name(*this, kDeadNews));
    return names.GetCount() > 0;
}

void CGPSLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    if (event->GetKind() != EGLEID_AnimationEvent) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    auto* command = dynamic_cast<CGAnimationEvent*>(event);
    // Without a system an animation command is dropped: it does not go to the base class and is
    // not marked as processed.
    if (!command || !m_pPS) return;
    CParticleSystem& ps = *m_pPS.Peek();
    switch (command->m_nCmdID) {
        // Play only lifts the pause. A system whose m_blRunning is false is still skipped by
        // Update, so playing it again takes one of the commands that also reset.
        case CGAnimationEvent::kCmdPlay: m_blPaused = false; break;
        case CGAnimationEvent::kCmdStop:
            // Stop is a rewind followed by a pause, so a later play begins from the reset system.
            // Pause below keeps the particles where they are.
            Start();
            m_blPaused = true;
            break;
        case CGAnimationEvent::kCmdPause: m_blPaused = true; break;
        case CGAnimationEvent::kCmdReset: Start(); break;
        case CGAnimationEvent::kCmdDisableParticleBorn: ps.SetParticleBornEnabled(false); break;
        case CGAnimationEvent::kCmdEnableParticleBorn: ps.SetParticleBornEnabled(true); break;
        case CGAnimationEvent::kCmdResetAndPlay:
            Start();
            m_blPaused = false;
            break;
        case CGAnimationEvent::kCmdPlayAndSetVisible:
            m_blPaused = false;
            LevelObjectNews_Show(*this, true);
            break;
        case CGAnimationEvent::kCmdStopAndSetInvisible:
            Start();
            m_blPaused = true;
            LevelObjectNews_Show(*this, false);
            break;
        case CGAnimationEvent::kCmdResetAndPlayAndVisible:
            Start();
            m_blPaused = false;
            LevelObjectNews_Show(*this, true);
            break;
        // An unknown command returns before SetProcessed, so the event stays open for others.
        default: return;
    }
    event->SetProcessed(true);
}

void* CGPSLevelObject::GetParamAddress(const char16_t* name) {
    return name && Str_Compare(name, u"m_vPos") == 0 ? &m_vPos : nullptr;
}

int32_t CGPSLevelObject::GetObjectKindCount(const char16_t* name) {
    return IsSystemName(name) ? CParticleSystem::kKindCount : CGLevelObject::GetObjectKindCount(name);
}

int32_t CGPSLevelObject::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    return IsSystemName(name) ? CParticleSystem::GetKindIdByIndex(index)
                              : CGLevelObject::GetObjectKindByIndex(name, index);
}

const char16_t* CGPSLevelObject::GetObjectKindName(const char16_t* name, int32_t kind) {
    return IsSystemName(name) ? CParticleSystem::GetKindName(kind) : CGLevelObject::GetObjectKindName(name, kind);
}

bool CGPSLevelObject::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!IsSystemName(name)) return CGLevelObject::CreatePropertyObject(name, kind);
    // The old system goes first, even if no new one can be made: without a render context, or with
    // a kind that yields nothing, the object ends up with no system and the result is false. The
    // context comes from SetResourceContext.
    m_pPS.Assign(nullptr);
    m_blStarted = false;
    if (!m_pRenderContext) return false;
    m_pPS.Adopt(CParticleSystem::CreateByKind(kind, m_pRenderContext.Peek()));
    return static_cast<bool>(m_pPS);
}

CGVector3 CGPSLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

CGMatrix* CGPSLevelObject::GetWorldMatrix(CGMatrix& out) {
    out = BuildWorldMatrix();
    return ApplyParentWorld(out);
}

void CGPSLevelObject::CleanUp() {
    m_pPS.Assign(nullptr);
    m_pRenderContext.Assign(nullptr);
    m_vPos = {};
    m_vScale = {1.0f, 1.0f, 1.0f};
    m_fAngleZ = 0.0f;
    m_blPaused = false;
    m_blOnDeadSetPaused = true;
    m_strID.Clear();
    CGLevelObject::CleanUp();
    // Set again after the base clean-up, so the object ends visible and wanting updates whatever
    // that call did to m_nFlags.
    m_nFlags |= kPSOwnFlags;
}

void CGPSLevelObject::SetPosition(const CGVector3& position) {
    m_vPos = position;
    // In mouse cursor view the drag offset is added to the position given. At (10, 20, 0) with an
    // offset of (3, -2, 0) the object lands on (13, 18, 0). Repeated calls do not pile up offsets,
    // because m_vPos is overwritten first.
    if (m_nViewMode == kViewMouseCursor) m_vPos = m_vPos + m_vDragPosDelta;
}

// The particle system is cloned, so the copy plays on its own, while the render context is shared.
// m_blStarted goes along with the clone: a copy of a system not yet started is reset at its own
// first update, and one already started is not.
CGLevelObject* CGPSLevelObject::Duplicate() {
    auto* copy = new CGPSLevelObject();
    copy->m_strID.Assign(m_strID);
    copy->m_strID.Append(u"_clone");
    copy->m_pRenderContext.Assign(m_pRenderContext.Peek());
    if (m_pPS) copy->m_pPS.Adopt(static_cast<CParticleSystem*>(m_pPS->Clone()));
    copy->m_blStarted = m_blStarted;
    copy->m_vPos = m_vPos;
    copy->m_vScale = m_vScale;
    copy->m_fAngleZ = m_fAngleZ;
    copy->m_blPaused = m_blPaused;
    copy->m_blMoveEmitterPos = m_blMoveEmitterPos;
    copy->m_blImmortal = m_blImmortal;
    copy->m_blOnDeadSetPaused = m_blOnDeadSetPaused;
    copy->CGLevelObject::CopyFrom(this);
    return copy;
}

void CGPSLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager*) { m_pRenderContext.Assign(renderer); }

bool CGPSLevelObject::Render(CGERenderer* renderer) {
    if (!renderer || !m_pPS) return false;
    CGMatrix m;
    if (m_blMoveEmitterPos) {
        // The particles live in the parent's space; the emitter carries the
        // position.
        m.SetIdentity();
        // Only the fade scale is applied in this mode, on x and y; m_vScale and m_fAngleZ have no
        // part in it. The position reaches the particles through Update, so a move shows after the
        // next update that gets that far.
        m.m[0][0] = m_fFadeScale;
        m.m[1][1] = m_fFadeScale;
    } else {
        m = BuildWorldMatrix();
    }
    const CGVector2 shake = DrawVibrationOffset();
    // The shake goes straight into the translation row after scaling, so it is not scaled itself:
    // a shake of 4 at a fade of 0.5 still shifts the drawing by 4.
    m.m[3][0] += shake.x;
    m.m[3][1] += shake.y;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(m);
    // Replaces the alpha that Update passed on, so drawing uses the effective alpha of this
    // moment.
    m_pPS->SetAlpha(GetEffectiveAlpha());
    const bool drawn = m_pPS->Render();
    // Popped before the result is returned, so a failed draw also leaves the matrix stack
    // balanced.
    renderer->PopWorldMatrix();
    return drawn;
}

bool CGPSLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // These tests come before the start below, so a hidden or paused object neither starts nor
    // ages its system.
    if (!m_pPS || !IsShown() || m_blPaused || !m_pPS->m_blRunning) return false;
    // A system read from a record or a saved state holds no particles until
    // it is reset: one loaded paused starts when it is first played.
    if (!m_blStarted) Start();
    m_pPS->SetAlpha(m_fCurAlpha);
    // In the other mode the world matrix already carries the position; passing it here as well
    // would move the particles twice.
    m_pPS->m_vPos = m_blMoveEmitterPos ? m_vPos : CGVector3{};
    m_pPS->Update(seconds, nullptr, nullptr);
    if (m_pPS->m_blRunning) return false;
    // The system died in this update; later updates stop above, so the
    // death is reported once.
    if (m_blOnDeadSetPaused) m_blPaused = true;
    // When death has also set the pause, a bare reset command does not get the system playing
    // again: the pause must be lifted too, as the reset-and-play commands do.
    LevelObjectNews_Set(*this, LevelObjectNews_Name(*this, kDeadNews).GetText(), true);
    return false;
}

// An object without a system counts as alive, and an immortal one stays alive after its system has
// stopped running.
bool CGPSLevelObject::IsAlive() { return !m_pPS || m_pPS->m_blRunning || m_blImmortal; }

void CGPSLevelObject::OnRecreateResources(CGERenderer*, int32_t type) {
    if (m_pPS) m_pPS->OnCreateResources(type);
}

void CGPSLevelObject::OnFreeResources(CGERenderer*, int32_t type) {
    if (m_pPS) m_pPS->OnReleaseResources(type);
}

float CGPSLevelObject::GetZ() {
    if (!m_pPS) return kNoDepth;
    CGRect drawn;
    m_pPS->GetDrawRect(drawn);
    return m_vPos.z + drawn.z;
}

bool CGPSLevelObject::HitTest(float x, float y, float* z) {
    if (!m_pPS) return false;
    // Tested at the object's own position, not the world position, with the edges included: a
    // rectangle from -10 to 10 at x 100 is hit from 90 to 110. The depth given back is built as in
    // GetZ.
    const CGRect r = MovedDrawRect(m_vPos);
    if (!(r.left <= x && x <= r.right && r.top <= y && y <= r.bottom)) return false;
    if (z) *z = m_vPos.z + r.z;
    return true;
}

bool CGPSLevelObject::GetRect(CGRect& out, bool world) {
    if (!m_pPS) return false;
    out = MovedDrawRect(world ? GetWorldPosition() : m_vPos);
    return true;
}

void CGPSLevelObject::OnLoadResources() {
    if (!m_pPS) return;
    m_pPS->CreateVBs();
    // A paused system gets its buffers but no reset. If it has not been started yet, Update does
    // that once the pause is lifted.
    if (!m_blPaused) Start();
}

// One routine reads and writes, so the order of calls is the record's layout. Fields newer than
// the record keep the values the object already has: a version 2 record holds the paused and
// move-emitter switches, position and ID, and leaves scale, angle, immortal and on-dead alone. New
// fields need a new version and their own From test.
bool CGPSLevelObject::TransferFields(CRecordTransfer& t) {
    t.Bool32(m_blPaused);
    if (t.From(2)) t.Bool32(m_blMoveEmitterPos);
    if (t.From(3)) {
        t.Vector3(m_vScale);
        t.Float(m_fAngleZ);
    }
    if (t.From(4)) t.Bool32(m_blImmortal);
    if (t.From(5)) t.Bool(m_blOnDeadSetPaused);
    t.Vector3(m_vPos);
    t.String(m_strID);
    return t.Ok();
}

bool CGPSLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // This flag tells Load whether a particle system follows; without one the record ends here.
    bool present = static_cast<bool>(m_pPS);
    if (!(t.Version() && TransferFields(t) && t.Bool32(present))) return false;
    return !present || CParticleSystem::WriteToStream(m_pPS.Peek(), file);
}

bool CGPSLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool present = false;
    if (!(t.Version() && TransferFields(t) && t.Bool32(present))) return false;
    if (!present) return true;
    m_pPS.Adopt(CParticleSystem::ReadFromStream(file, renderer, loadResources));
    // The system read has not been reset in this object, so the first active Update or
    // OnLoadResources has to start it. If reading failed there is no system now, and the load is
    // reported as failed.
    m_blStarted = false;
    if (m_pPS) return true;
    GLog_Write(nullptr, u"CGPSLevelObject::Load() ->> the particle system of \"%s\" cannot be read",
               m_strID.GetText());
    return false;
}

bool CGPSLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    bool present = static_cast<bool>(m_pPS);
    int32_t one = 1;
    // A state has no version tests: each field is written, in the order LoadState reads them, so a
    // change here must be made there too. The chain stops at the first transfer that fails.
    if (!(t.Int32(one) && t.Bool32(m_blPaused) && t.Bool32(m_blMoveEmitterPos) && t.Vector3(m_vScale) &&
          t.Float(m_fAngleZ) && t.Bool32(m_blImmortal) && t.Bool(m_blOnDeadSetPaused) && t.Vector3(m_vPos) &&
          t.String(m_strID) && t.Bool32(present))) {
        return false;
    }
    // The second stream is optional. When open it gets the same word and presence flag ahead of
    // the system's own data.
    if (IsOpen(second)) {
        CRecordTransfer s = CRecordTransfer::Writer(*second);
        if (!(s.Int32(one) && s.Bool32(present))) return false;
    }
    return !present || CParticleSystem::SaveStateChecked(m_pPS.Peek(), state, second);
}

bool CGPSLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool present = false;
    int32_t word = 0;
    if (!(t.Int32(word) && t.Bool32(m_blPaused) && t.Bool32(m_blMoveEmitterPos) && t.Vector3(m_vScale) &&
          t.Float(m_fAngleZ) && t.Bool32(m_blImmortal) && t.Bool(m_blOnDeadSetPaused) && t.Vector3(m_vPos) &&
          t.String(m_strID) && t.Bool32(present))) {
        return false;
    }
    if (IsOpen(second)) {
        CRecordTransfer s = CRecordTransfer::Reader(*second);
        bool secondPresent = false;
        // Both values are read to bring the second stream to the system's data; whether a system
        // follows is decided by the flag from the first stream.
        if (!(s.Int32(word) && s.Bool32(secondPresent))) return false;
    }
    if (!present) return true;
    m_pPS.Adopt(CParticleSystem::CreateAndLoadState(state, renderer, second, loadResources));
    m_blStarted = false;
    if (m_pPS) return true;
    GLog_Write(nullptr, u"CGPSLevelObject::LoadState() ->> the particle system of \"%s\" cannot be read",
               m_strID.GetText());
    return false;
}

struct CGPSLevelObject::Rows {
    // The angle is kept in radians and edited in degrees: entering 180 stores about 3.1416, and
    // reading it back gives 180 again, up to float rounding.
    static float Degrees(CGPSLevelObject& o) { return o.m_fAngleZ * kDegreesPerRadian; }
    static void SetDegrees(CGPSLevelObject& o, float degrees) { o.m_fAngleZ = degrees * kRadiansPerDegree; }
    static bool ResetAndPlay(CGPSLevelObject& o) {
        if (o.m_pPS) {
            o.m_blPaused = false;
            o.Start();
        }
        CEditParamValue value;
        value.SetBool(true);
        // The command is passed on to the base class even without a system. The qualified call
        // goes directly to the base's SetProperty, not through virtual dispatch.
        o.CGLevelObject::SetProperty(u"cmd_reset_and_play", value);
        return true;
    }
    static bool GetSystem(CGPSLevelObject& o, CEditParamValue& value) {
        value.SetObjectRef(o.m_pPS.Peek());
        return true;
    }
};

const CPropertyRowTable& CGPSLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGPSLevelObject>;
    using O = CGPSLevelObject;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"PS Level Object"),
        R::Field<nEPT_String, &O::m_strID>(u"m_strID", u"ID"),
        R::Field<nEPT_Bool, &O::m_blOnDeadSetPaused>(u"m_blOnDeadSetPaused", u"OnDead -> SetPaused"),
        R::Field<nEPT_Bool, &O::m_blPaused>(u"m_blPaused", u"Paused"),
        R::Field<nEPT_Bool, &O::m_blMoveEmitterPos>(u"m_blMoveEmitterPos", u"Move Emitter Position"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &O::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, Rows::Degrees, Rows::SetDegrees>(u"m_fAngleZ", u"AngleZ"),
        R::Field<nEPT_Bool, &O::m_blImmortal>(u"m_blImmortal", u"Immortal"),
        R::Command<Rows::ResetAndPlay>(u"cmd_reset_and_play", u"ResetAndPlay"),
        R::Custom<nEPT_Object, Rows::GetSystem>(u"m_pPS", u"Emitter params"),
        R::End(u"__PS Level Object"),
    };
    // Static because the table is returned by reference and must outlive the call; all objects of
    // the class share it.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
