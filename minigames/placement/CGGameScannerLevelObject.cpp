// The scanner search game: hidden targets found under a scanner window.
#include "minigames/placement/CGGameScannerLevelObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/CGBassSound.h"
#include "effects/particles/CParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGStringArray.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MechanismGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/MiniGameSupport.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CVertexCT1.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicVM.h"

namespace KV3 {
namespace {

using ScannerGame = CGGameScannerLevelObject;

// The suffix joins the object's own name to form the name of a logic variable: a scanner named
// "scan1" gives "scan1.OnEventTargetPointPS". CollectEventNames offers that name and EndFlight
// sets the variable, so both have to build it from this one constant.
constexpr const char16_t* kTargetPointSuffix = u".OnEventTargetPointPS";
// The share of the gap to its target that the beep rate loses per UpdateBeepRate call, not per
// second. With a target of 1 the rate goes 5, 4.9, 4.8025 and so on, so it fades out gradually
// instead of dropping at once.
constexpr float kBeepFall = 0.025f;
// The window leaves the colours as they are and writes only depth.
constexpr uint32_t kDepthOnlyColor = 0x00FFFFFFu;

// Writes the log line and nothing more; failing the transfer and cleaning the object up is left to
// the callers.
void LogRefused(ScannerGame& game, const char16_t* what) {
    GLog_Write(nullptr, u"%s \"%s\": record refused: %s", CGLevelObject::GetClassDisplayName(game.GetCLSID()),
               game.GetName(), what);
}

// Guards the state word of a record. Update, Skip and the mouse handlers compare against these
// five values, and a state outside them would match no step that leads to completion.
bool StateKnown(int32_t state) {
    return state == ScannerGame::kIdle || state == ScannerGame::kScanning || state == ScannerGame::kDelay ||
           state == ScannerGame::kFlight || state == ScannerGame::kFinishing;
}

// The matrix flattened onto the plane z = 0 of its own space.
CGMatrix Flattened(const CGMatrix& matrix) {
    // With rotation about Z alone, a vertex keeps its own z once the z scale is 1 and the z
    // translation is 0. An object placed at z = 512 thus still draws its window at 0 and its shade
    // at kShadeDepth, and the depth test between the two does not depend on where the object
    // stands.
    CGMatrix flat = matrix;
    flat.m[2][2] = 1.0f;
    flat.m[3][2] = 0.0f;
    return flat;
}

// An untextured rectangle as two triangles: unlike the renderer's rectangle
// routine, which switches the depth test and depth writes off, it keeps the
// depth switches the caller set.
void DrawDepthRect(CGERenderer* renderer, const CGRect& rect, uint32_t color) {
    // The corners run clockwise from the top left, and both triangles share the diagonal a to c.
    // All four take rect.z, so the caller sets the depth of the whole rectangle through that one
    // field.
    const CVertexCT1 a{rect.left, rect.top, rect.z, color, 0.0f, 0.0f};
    const CVertexCT1 b{rect.right, rect.top, rect.z, color, 1.0f, 0.0f};
    const CVertexCT1 c{rect.right, rect.bottom, rect.z, color, 1.0f, 1.0f};
    const CVertexCT1 d{rect.left, rect.bottom, rect.z, color, 0.0f, 1.0f};
    const CVertexCT1 triangles[6] = {a, b, c, a, c, d};
    renderer->SetTexturedDrawStates(nullptr);
    renderer->DrawTriangles(2, triangles);
}

// One setter serves the four animation rows; the member pointer picks the field at compile time.
// The held animation is cleared before the new value is taken over.
template <CGCountedRef<CGSpriteAnimation> ScannerGame::*Field>
bool SetScannerAnimation(ScannerGame& o, const CEditParamValue& value) {
    if (o.*Field) (o.*Field)->Clear();
    return GameFields_TakeAnimation(value, o.*Field);
}
// Same order as the animation setter: the held geometry is cleared first, then replaced. With no
// geometry held, DrawShade falls back to a plain rectangle of m_vScannerRectSize.
bool SetWindowGeometry(ScannerGame& o, const CEditParamValue& value) {
    if (o.m_pScannerRectGeom) o.m_pScannerRectGeom->Clear();
    return GameFields_TakeGeometry(value, o.m_pScannerRectGeom);
}
// The colour is held as one packed ARGB word, because that is what the vertices and the record
// take, while the property works with a CGColor; this getter and the setter below convert between
// them.
bool GetShadeColor(ScannerGame& o, CEditParamValue& value) {
    CGColor color;
    value.SetColor(CGColor::FromARGB(color, o.m_vShadePlaneColor));
    return true;
}
bool SetShadeColor(ScannerGame& o, const CEditParamValue& value) {
    o.m_vShadePlaneColor = value.m_Color.ToARGB();
    return true;
}
// Adapter for the property table, whose commands are free functions returning bool; the "Init" row
// runs it.
bool RunReset(ScannerGame& o) {
    o.Reset();
    return true;
}
bool RunSkip(ScannerGame& o) {
    o.Skip();
    return true;
}

}  // namespace

// ---- Construction ----

CGGameScannerLevelObject::CGGameScannerLevelObject() {
    // The three event arrays exist from the start, empty, so the property rows have an object to
    // hand out even before a record is read. Animations, geometry and particle systems stay null
    // until set or read, and the code that uses them tests for that.
    m_strID.Assign(u"game_scanner_");
    m_vPos = {512.0f, 512.0f, 512.0f};
    m_nCLSID = kKind;
    m_nFlags = kFlags;
    m_nAvailableFlags = kAvailableFlags;
    m_pOnFoundEvents.Adopt(new CGEventArray());
    m_pOnCompleteEvents.Adopt(new CGEventArray());
    m_pOnEndEvents.Adopt(new CGEventArray());
}

// The qualified call names this class's CleanUp outright, which is also what runs inside a
// destructor, where virtual calls do not reach further derived classes.
CGGameScannerLevelObject::~CGGameScannerLevelObject() { CGGameScannerLevelObject::CleanUp(); }

// Runs on destruction and also after a failed read, so it has to cope with an object that is only
// partly filled: each piece is tested before it is cleared, then its reference is dropped. The
// event arrays are null afterwards, which RunEvents accepts.
void CGGameScannerLevelObject::CleanUp() {
    for (auto* animation : {&m_pAnimScanner, &m_pAnimScannerBeep, &m_pAnimScannerDistance, &m_pAnimScannerFound}) {
        if (*animation) (*animation)->Clear();
        animation->Release();
    }
    if (m_pScannerRectGeom) m_pScannerRectGeom->Clear();
    m_pScannerRectGeom.Release();
    for (auto* system : {&m_pScannerBeepPS, &m_pFoundPS, &m_pCompletePS, &m_pPreCompleteActivatePS,
                         &m_pTargetPointPS}) {
        if (*system) (*system)->Clear();
        system->Release();
    }
    m_Bursts.Clear();
    m_strSndFilename.Clear();
    MiniGame_DropSound(m_pEffectSound);
    for (auto* events : {&m_pOnFoundEvents, &m_pOnCompleteEvents, &m_pOnEndEvents}) {
        if (*events) (*events)->RemoveAll();
        events->Release();
    }
    // Back to idle, so that an Update after the cleanup returns before it reaches the scanner's
    // own steps.
    m_nState = kIdle;
    CGContainerLevelObject::CleanUp();
}

template <class Visit>
void CGGameScannerLevelObject::ForEachChildObject(Visit&& visit) {
    // GetChild hands out a reference, which is released after the visit; the child therefore
    // outlives a visitor that runs events. The count is taken once, and an index that yields no
    // child is skipped. A visitor cannot stop the walk: its return just moves on to the next
    // child, so searches for a first match carry their own flag.
    const int32_t count = GetChildCount();
    for (int32_t i = 0; i < count; ++i) {
        CGLevelObject* child = GetChild(i);
        if (!child) continue;
        visit(*child);
        child->Release();
    }
}

// ---- Places ----

CGMatrix CGGameScannerLevelObject::GameMatrix(float grow) const {
    // The origin of the game's space is the centre of the active rect, so scaling and rotation
    // turn about that centre. With a position x of 512 and a rect from -100 to 300, the origin
    // lies at 512 + 100 = 612. `grow` widens x and y and leaves z as it is.
    const CGVector3 at{m_vPos.x + (m_rcActiveRect.left + m_rcActiveRect.right) / 2.0f,
                       m_vPos.y + (m_rcActiveRect.top + m_rcActiveRect.bottom) / 2.0f, m_vPos.z};
    CGMatrix game;
    game.SetScaleRotateZTranslate({m_vScale.x * grow, m_vScale.y * grow, m_vScale.z}, m_fAngleZ, at);
    return game;
}

// Adds the rect's centre just as GameMatrix does, so that TakePoint, which subtracts this
// position, arrives at the same origin. Scale and angle do not enter here.
CGVector3 CGGameScannerLevelObject::GetWorldPosition() {
    const CGVector3 parent = CGLevelObject::GetWorldPosition();
    return {parent.x + m_vPos.x + (m_rcActiveRect.left + m_rcActiveRect.right) / 2.0f,
            parent.y + m_vPos.y + (m_rcActiveRect.top + m_rcActiveRect.bottom) / 2.0f, parent.z + m_vPos.z};
}

// Uses a grow factor of 1: the fade, hover and vibration effects that Render adds are a matter of
// drawing and stay out of the matrix others see.
CGMatrix* CGGameScannerLevelObject::GetWorldMatrix(CGMatrix& out) {
    out = GameMatrix(1.0f);
    return ApplyParentWorld(out);
}

bool CGGameScannerLevelObject::HitTest(float x, float y, float* z) {
    return GameArea_HitTest(m_rcActiveRect, m_vPos, x, y, z, m_vPos.z);
}

bool CGGameScannerLevelObject::GetRect(CGRect& out, bool world) {
    out = GameArea_Rect(m_rcActiveRect, world ? GetWorldPosition() : m_vPos);
    return true;
}

// ---- Hints and events ----

bool CGGameScannerLevelObject::HasHintTarget() {
    // Asks the same question as CompletionCheck: is there a shown target without the found mark?
    // Hidden targets never count.
    bool any = false;
    ForEachChildObject([&](CGLevelObject& target) { any = any || (target.IsShown() && !IsFound(target)); });
    return any;
}

// Takes the first open target in child order, in the position the child itself reports. The flag
// is needed because the walk goes on over the remaining children. Without an open target the
// default vector comes back, so HasHintTarget is the call that tells whether the result means
// anything.
CGVector3 CGGameScannerLevelObject::GetHintPos() {
    bool found = false;
    CGVector3 at;
    ForEachChildObject([&](CGLevelObject& target) {
        if (found || !target.IsShown() || IsFound(target)) return;
        found = true;
        at = target.GetPosition();
    });
    return at;
}

// Adds the name of the variable that EndFlight sets when the flight arrives. The result tells
// whether the list holds any name at all, including those that were in it before.
bool CGGameScannerLevelObject::CollectEventNames(CGStringArray& names) {
    CGLevelObject::CollectEventNames(names);
    auto* name = new CGString(GetName());
    name->Append(kTargetPointSuffix);
    // A successful Push leaves the string with the list; after a failed one it is still ours to
    // delete.
    if (!names.Push(name)) delete name;
    return names.GetCount() > 0;
}

// Command events end here and are marked processed whether or not they led to a skip; other kinds
// go to the container.
void CGGameScannerLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    const int32_t kind = event->GetKind();
    if (kind != EGLEID_CmdEvent && kind != EGLEID_CmdStringEvent) {
        CGContainerLevelObject::ExecuteEvent(event);
        return;
    }
    if (auto* command = dynamic_cast<CGCmdEvent*>(event); command && command->m_nCmdID == 13) Skip();
    // This test is separate from the one above, so an event that passes both calls Skip twice.
    // That does no harm: the first call leaves the scanning state and the second returns early.
    if (auto* text = dynamic_cast<CGCmdStringEvent*>(event);
        text && (!text->m_strCmdID.IsNotEmpty() || Str_Compare(text->m_strCmdID.GetText(), u"skip_btn") == 0)) {
        Skip();
    }
    event->SetProcessed(true);
}

// Runs nothing while the object has no frame or the frame has no logic VM. Both getters hand out
// references, so each path has to release what it obtained.
void CGGameScannerLevelObject::RunEvents(CGEventArray* events) {
    if (!events) return;
    CGLevelFrame* frame = GetFrameRef();
    if (!frame) return;
    if (CGLogicVM* vm = frame->GetLogicVMRef()) {
        events->Execute(vm, frame);
        vm->Release();
    }
    frame->Release();
}

// ---- Play ----

void CGGameScannerLevelObject::Reset() {
    // Starts a new search: targets become visible again as far as their available flags permit,
    // which undoes the hiding done by StartFlight, and lose the found mark. This is the normal way
    // into kScanning, the state in which clicks count.
    CGContainerLevelObject::Reset();
    ForEachChildObject([](CGLevelObject& target) {
        target.SetFlags(EGLevObjFlags_Visible & target.m_nAvailableFlags, 0);
        target.m_nUserExecFlags &= ~kFoundMark;
    });
    m_nState = kScanning;
    m_fStateTimer = -1.0f;
    m_blCursorInside = true;
}

void CGGameScannerLevelObject::Skip() {
    // An idle scanner the completion bits do not show complete (a damaged
    // save) would otherwise never end: skip scans and ends it.
    const uint32_t allowed = m_nAvailableFlags & kLevObjCompletionFlags;
    if (m_nState == kIdle && (m_nFlags & allowed) != allowed) m_nState = kScanning;
    if (m_nState != kScanning) return;
    // Marks the hidden targets too, so the check that follows finds nothing open and moves on to
    // kDelay at once. The found sound, bursts and events belong to Find and do not run here.
    ForEachChildObject([](CGLevelObject& target) { target.m_nUserExecFlags |= kFoundMark; });
    CompletionCheck();
}

// The state test makes repeated calls harmless: the delay is started once. A game without shown
// targets has nothing open and completes on the first check.
void CGGameScannerLevelObject::CompletionCheck() {
    if (m_nState != kScanning) return;
    bool open = false;
    ForEachChildObject([&](CGLevelObject& target) { open = open || (target.IsShown() && !IsFound(target)); });
    if (open) return;
    m_fStateTimer = Wait_Delay(m_fPreCompleteDelay);
    m_nState = kDelay;
}

// Turns a scene point into the game's space, measured from the rect's centre, which is how the
// targets' positions are compared with it. Only the translation is undone. A point arriving also
// shows the scanner again after the cursor had left.
void CGGameScannerLevelObject::TakePoint(float x, float y) {
    const CGVector3 world = GetWorldPosition();
    m_vScannerPoint = {x - world.x, y - world.y};
    m_blCursorInside = true;
}

// Distance from the scanner point to the closest open target, measured to the target's position
// and not to its outline. When nothing is open the result stays at kFarAway.
float CGGameScannerLevelObject::NearestHidden() {
    float nearest = kFarAway;
    ForEachChildObject([&](CGLevelObject& target) {
        if (!target.IsShown() || IsFound(target)) return;
        const CGVector3 at = target.GetPosition();
        const float dx = m_vScannerPoint.x - at.x;
        const float dy = m_vScannerPoint.y - at.y;
        nearest = std::fmin(nearest, std::sqrt(dx * dx + dy * dy));
    });
    return nearest;
}

// Marks every open target under the scanner point, not just the topmost. Two overlapping targets
// are both found by one click, and the sound, the burst and the events then run for each of them.
// A target that already has the mark is passed over.
void CGGameScannerLevelObject::Find() {
    ForEachChildObject([&](CGLevelObject& target) {
        if (!target.IsShown() || IsFound(target)) return;
        if (!target.HitTest(m_vScannerPoint.x, m_vScannerPoint.y, nullptr)) return;
        target.m_nUserExecFlags |= kFoundMark;
        if (m_pAnimScannerFound) {
            // Starting from the first frame lets a second find restart an animation that is still
            // running. The flag stays up until Update sees the cycle end.
            m_pAnimScannerFound->Rewind();
            m_blFoundAnimation = true;
        }
        MiniGame_PlaySound(m_pEffectSound.Peek());
        if (m_pFoundPS) {
            CGCountedRef<CParticleSystem> burst;
            // The held system serves as a pattern and is cloned, so several finds can burst at
            // different points at the same time. The null name keeps this burst from being moved
            // by Fly.
            burst.Adopt(dynamic_cast<CParticleSystem*>(m_pFoundPS->Clone()));
            m_Bursts.Add({m_vScannerPoint.x, m_vScannerPoint.y, 0.0f}, burst.Peek(), nullptr, false);
        }
        RunEvents(m_pOnFoundEvents.Peek());
    });
}

// The distance is refreshed when the mouse moves and not per frame, so the beep rate works with
// the value from the last move or click.
bool CGGameScannerLevelObject::OnMouseMove(float x, float y, uint32_t) {
    TakePoint(x, y);
    if (m_nState == kScanning) m_fNearest = NearestHidden();
    return true;
}

// Outside the scanning state the click is consumed without effect, so nothing can be found during
// the delay or the flight.
bool CGGameScannerLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    TakePoint(x, y);
    if (m_nState != kScanning) return true;
    // Treats the surroundings as empty after a click: the beep rate falls back towards 1 until the
    // next mouse move measures the distance again.
    m_fNearest = kFarAway;
    Find();
    // Must follow Find, which sets the marks this check reads; the other way round, the last find
    // would not complete the game until a further click.
    CompletionCheck();
    return true;
}

// The scanner is hidden and the shade loses its window until the next point arrives through
// TakePoint. The two handlers below do the same when the interface covers the cursor.
bool CGGameScannerLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_blCursorInside = false;
    return true;
}

bool CGGameScannerLevelObject::OnMouseMoveUnderGUI(float, float, uint32_t) {
    m_blCursorInside = false;
    return true;
}

bool CGGameScannerLevelObject::OnMouseLBtnDownUnderGUI(float, float, uint32_t) {
    m_blCursorInside = false;
    return true;
}

// ---- The completion sequence ----

void CGGameScannerLevelObject::StartFlight() {
    // Swaps the found targets for particle bursts at their places. Targets that were hidden all
    // along get none, even if Skip marked them.
    m_fStateTimer = -1.0f;
    ForEachChildObject([&](CGLevelObject& target) {
        if (!target.IsShown() || !IsFound(target)) return;
        target.SetFlags(0, EGLevObjFlags_Visible & target.m_nAvailableFlags);
        const CGVector3 at = target.GetPosition();
        // The name tells Fly which bursts to move: those from m_pCompletePS carry "fly" and
        // travel, those from m_pPreCompleteActivatePS have none and stay where the target was. The
        // cast gives both pairs the same type, which the braced list needs.
        for (auto [system, name] :
             {std::pair{m_pCompletePS.Peek(), u"fly"},
              std::pair{m_pPreCompleteActivatePS.Peek(), static_cast<const char16_t*>(nullptr)}}) {
            if (!system) continue;
            CGCountedRef<CParticleSystem> burst;
            burst.Adopt(dynamic_cast<CParticleSystem*>(system->Clone()));
            m_Bursts.Add(at, burst.Peek(), name, false);
        }
    });
    // Timer and state are set before the events run, so an event that resets the game is not
    // overwritten afterwards. EndFlight and Finish have the same order of state first, follow-up
    // later in mind where they run events.
    m_fStateTimer = 0.0f;
    m_nState = kFlight;
    RunEvents(m_pOnCompleteEvents.Peek());
}

// Caps the flight at kWaitLongestMotion whatever the property says. AfterRead relies on getting
// the same value here as Fly does.
float CGGameScannerLevelObject::FlightTime() const {
    return std::min(kWaitLongestMotion, Wait_Delay(m_fCompleteFlyingTime));
}

// Moves the named bursts in a straight line to m_vCompletePos. A burst's start is kept in
// m_Bursts, while the system's own position is the offset from it. With a 2 s flight at 0.5 s, u
// is 0.25; a start of (100, 0) and a goal of (300, 200) give the offset (50, 50).
void CGGameScannerLevelObject::Fly(float seconds) {
    const float flight = FlightTime();
    // The comparison includes equality, so a timer that a read set exactly to the flight time
    // still gets one more step, which carries it past the end.
    if (m_fStateTimer <= flight) {
        m_fStateTimer += seconds;
        // A flight time of zero puts the bursts at the goal directly instead of dividing by zero;
        // the upper bound keeps a long frame from overshooting it.
        const float u = flight > 0.0f ? std::fmin(m_fStateTimer / flight, 1.0f) : 1.0f;
        for (int32_t i = 0; i < m_Bursts.GetCount(); ++i) {
            const char16_t* name = m_Bursts.GetName(i);
            if (!name || !*name) continue;
            const CGVector3 start = m_Bursts.GetPosition(i);
            CGCountedRef<CParticleSystem> system;
            system.Adopt(m_Bursts.GetSystem(i));
            if (system) system->m_vPos = {u * (m_vCompletePos.x - start.x), u * (m_vCompletePos.y - start.y), 0.0f};
        }
    }
    if (m_fStateTimer > flight) EndFlight();
}

void CGGameScannerLevelObject::EndFlight() {
    // Stops the birth of particles in all bursts, the found ones included, and lets each die when
    // its last particle is gone. This has to come before the target point burst is added, or that
    // one would be stopped before it had emitted anything.
    for (int32_t i = 0; i < m_Bursts.GetCount(); ++i) {
        CGCountedRef<CParticleSystem> system;
        system.Adopt(m_Bursts.GetSystem(i));
        if (!system) continue;
        system->SetParticleBornEnabled(false);
        system->SetDeadIfNoAliveParticles(true);
    }
    if (m_pTargetPointPS) {
        CGCountedRef<CParticleSystem> burst;
        burst.Adopt(dynamic_cast<CParticleSystem*>(m_pTargetPointPS->Clone()));
        m_Bursts.Add({m_vCompletePos.x, m_vCompletePos.y, 0.0f}, burst.Peek(), nullptr, false);
    }
    if (CGLevelFrame* frame = GetFrameRef()) {
        // Reports the arrival to the level logic through the variable that CollectEventNames
        // announces. A frame without such a variable is simply left alone.
        CGString name(GetName());
        name.Append(kTargetPointSuffix);
        CGCountedRef<CGBasicLogicVariable> variable;
        variable.Adopt(frame->FindVariable(name.GetText()));
        if (variable) variable->SetValue(true);
        frame->Release();
    }
    // From here the timer counts up as the time spent waiting in Finish.
    m_fStateTimer = 0.0f;
    m_nState = kFinishing;
}

// Completes once every burst has died, or after kMaxFinishSeconds (a burst
// that never dies would otherwise keep the game open for ever).
void CGGameScannerLevelObject::Finish(float seconds) {
    m_fStateTimer += seconds;
    if (m_Bursts.GetCount() > 0 && m_fStateTimer < kMaxFinishSeconds) return;
    // The game is marked complete and idle before the end events run, so an event that calls Reset
    // starts a new round that stays in force.
    SetCompleted();
    m_nState = kIdle;
    RunEvents(m_pOnEndEvents.Peek());
}

// Turns the distance to the nearest target into a playback speed. With a beep radius of 100, a
// distance of 20 and a divider of 5 the target rate is 100 / 25 = 4; at or beyond the radius it is
// 1.
void CGGameScannerLevelObject::UpdateBeepRate() {
    const float target =
        m_fMinBeepRadius > m_fNearest ? m_fMinBeepRadius / (m_fNearest + m_fDistanceDivider) : 1.0f;
    if (target > m_fBeepRate) {
        // A rise takes effect at once, so the scanner answers directly when it comes near a
        // target; a fall goes through kBeepFall.
        m_fBeepRate = target;
    } else {
        m_fBeepRate -= (m_fBeepRate - target) * kBeepFall;
    }
    // The lower bound is normal speed. The negated comparison also catches a NaN, which `rate < 1`
    // would let through and which would then stay in the rate for good.
    if (!(m_fBeepRate >= 1.0f)) m_fBeepRate = 1.0f;
}

bool CGGameScannerLevelObject::Update(int32_t frameId, float seconds) {
    // A true result from the container ends this frame's work for the scanner as well.
    if (CGContainerLevelObject::Update(frameId, seconds)) return true;
    // Comes before Finish, which looks at the number of bursts left after this step. The bursts
    // are advanced in every state, idle included, so effects can run out.
    m_Bursts.Update(seconds);
    if (m_nState == kFinishing) Finish(seconds);
    // Tested after Finish, whose end events may have started a new round; in that case the rest of
    // the update already serves it.
    if (m_nState == kIdle || m_nState == kFinishing) return false;
    UpdateBeepRate();
    if (IsActive()) {
        // The scanner, beep and distance pieces run faster near a target: at a rate of 4 a frame
        // of 0.02 s counts as 0.08 s. The found animation below keeps real time.
        const float scaled = seconds * m_fBeepRate;
        for (CGSpriteAnimation* animation :
             {m_pAnimScanner.Peek(), m_pAnimScannerBeep.Peek(), m_pAnimScannerDistance.Peek()}) {
            if (animation) animation->Update(scaled, nullptr, nullptr);
        }
        if (m_pScannerBeepPS) m_pScannerBeepPS->Update(scaled, nullptr, nullptr);
        if (m_blFoundAnimation && m_pAnimScannerFound) {
            m_pAnimScannerFound->Update(seconds, nullptr, nullptr);
            // One cycle per find; the flag goes down and DrawScanner leaves the animation out
            // until the next find.
            if (m_pAnimScannerFound->GetFlags() & CGSpriteAnimation::kFlagCycleEnded) m_blFoundAnimation = false;
        }
    }
    // These steps stand outside the IsActive test, so a completion sequence under way goes on
    // while the object is inactive. The else keeps a flight that has just begun from being
    // advanced in the same frame.
    if (m_nState == kDelay) {
        m_fStateTimer -= seconds;
        if (m_fStateTimer <= 0.0f) StartFlight();
    } else if (m_nState == kFlight) {
        Fly(seconds);
    }
    return false;
}

// ---- Drawing ----

void CGGameScannerLevelObject::DrawShade(CGERenderer* renderer, const CGMatrix& cursor) {
    // Cuts the window out of the shade by depth alone: the window is drawn first, writing depth
    // and no visible colour, and the shade plane after it fails the depth test where the window
    // lies. Swapping the two would cover the window. With the cursor away no window is drawn and
    // the shade fills the whole rect.
    renderer->PushWorldMatrix();
    if (m_blCursorInside) {
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(cursor);
        // Flattened after the cursor offset is in, so the window keeps its place in x and y while
        // its depth no longer depends on the object's z.
        renderer->SetWorldMatrix(Flattened(renderer->GetWorldMatrix()));
        renderer->ApplyTransforms();
        renderer->SetZEnable(true);
        renderer->SetZWriteEnable(true);
        if (m_pScannerRectGeom) {
            m_pScannerRectGeom->Render(renderer);
        } else {
            // The size is a half extent: (40, 30) gives a window from -40 to 40 by -30 to 30, so
            // 80 x 60 around the cursor.
            const CGRect window{-m_vScannerRectSize.x, -m_vScannerRectSize.y, m_vScannerRectSize.x,
                                m_vScannerRectSize.y, 0.0f};
            DrawDepthRect(renderer, window, kDepthOnlyColor);
        }
        // Depth writes end with the window, so the shade is tested against the window's depth but
        // leaves none of its own.
        renderer->SetZWriteEnable(false);
        renderer->PopWorldMatrix();
    }
    renderer->SetWorldMatrix(Flattened(renderer->GetWorldMatrix()));
    renderer->ApplyTransforms();
    CGRect plane = m_rcActiveRect;
    plane.z = kShadeDepth;
    DrawDepthRect(renderer, plane, m_vShadePlaneColor);
    // The depth test goes off again, so the targets, bursts and scanner drawn next appear in the
    // order they are drawn.
    renderer->SetZEnable(false);
    renderer->PopWorldMatrix();
}

// Found targets are drawn at full strength wherever they are; open ones appear only within
// m_fScanRadius of the scanner point and grow clearer as it approaches.
void CGGameScannerLevelObject::DrawTargets(CGERenderer* renderer) {
    ForEachChildObject([&](CGLevelObject& target) {
        if (!target.IsShown()) return;
        if (IsFound(target)) {
            target.m_fAlphaMul = 1.0f;
            target.Render(renderer);
            return;
        }
        const CGVector3 at = target.GetPosition();
        const float dx = m_vScannerPoint.x - at.x;
        const float dy = m_vScannerPoint.y - at.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Written as a negation so that a radius of zero, or a NaN distance, leaves the target
        // out; the division below therefore never sees a zero radius.
        if (!(d < m_fScanRadius)) return;
        // With a radius of 100 and a distance of 25 the multiplier is 0.75; it reaches 1 at the
        // target's position and tends to 0 at the edge.
        target.m_fAlphaMul = (m_fScanRadius - d) / m_fScanRadius;
        target.Render(renderer);
    });
}

// Changes the current world matrix without saving it, so it has to be the last thing drawn before
// Render pops its own matrix. The pieces are layered from the scanner itself up to the found
// animation and share the object's effective alpha.
void CGGameScannerLevelObject::DrawScanner(CGERenderer* renderer, const CGMatrix& cursor) {
    const float alpha = GetEffectiveAlpha();
    renderer->MultiplyWorldMatrix(cursor);
    auto draw = [&](CGSpriteAnimation* animation) {
        if (!animation) return;
        animation->SetAlpha(alpha);
        animation->Render(renderer);
    };
    draw(m_pAnimScanner.Peek());
    draw(m_pAnimScannerBeep.Peek());
    if (m_pScannerBeepPS) {
        m_pScannerBeepPS->SetAlpha(alpha);
        m_pScannerBeepPS->Render();
    }
    draw(m_pAnimScannerDistance.Peek());
    if (m_blFoundAnimation) draw(m_pAnimScannerFound.Peek());
}

bool CGGameScannerLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return true;
    // The fade and hover scales go into the matrix, so targets, bursts, shade and scanner all grow
    // together about the centre of the rect.
    CGMatrix game = GameMatrix(m_fFadeScale * m_fHoverScale);
    if (m_fVibroTime > 0.0f) {
        const CGVector2 shake = DrawVibrationOffset();
        // Row 3 holds the translation, so the shake moves the picture after scaling and rotation
        // and is not itself enlarged or turned.
        game.m[3][0] += shake.x;
        game.m[3][1] += shake.y;
    }
    CGMatrix cursor;
    cursor.SetTranslation(m_vScannerPoint.x, m_vScannerPoint.y, 0.0f);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(game);
    // The shade comes first because everything after it is meant to lie on top: a target that
    // fades in is drawn over the shade, not under it.
    if (m_blShadePlaneEnable && IsActive()) DrawShade(renderer, cursor);
    DrawTargets(renderer);
    m_Bursts.Render(renderer, 1.0f);
    if (m_blShowCompletePos) {
        renderer->ApplyTransforms();
        const CGRect mark{m_vCompletePos.x - 8.0f, m_vCompletePos.y - 8.0f, m_vCompletePos.x + 8.0f,
                          m_vCompletePos.y + 8.0f, 0.0f};
        renderer->DrawRectFrameOutlined(mark, 0xFF202020u, 0xFFFFFFFFu);
    }
    // Drawn last, above targets and bursts, and left out while the interface covers the cursor or
    // the object is inactive.
    if (IsActive() && m_blCursorInside) DrawScanner(renderer, cursor);
    renderer->PopWorldMatrix();
    return true;
}

// ---- Resources ----

void CGGameScannerLevelObject::Pause() {
    // Only the sounds held by the four animations are paused; the play state needs nothing here,
    // because it advances solely through Update.
    for (auto* animation : {&m_pAnimScanner, &m_pAnimScannerBeep, &m_pAnimScannerDistance, &m_pAnimScannerFound}) {
        if (*animation) (*animation)->PauseSounds();
    }
}

void CGGameScannerLevelObject::Resume() {
    for (auto* animation : {&m_pAnimScanner, &m_pAnimScannerBeep, &m_pAnimScannerDistance, &m_pAnimScannerFound}) {
        if (*animation) (*animation)->ResumeSounds();
    }
}

// One resource step over the pieces that exist: the four animations, the
// scanner rect, then the five particle systems.
template <class OnAnimation, class OnGeometry, class OnParticles>
void CGGameScannerLevelObject::ForEachPiece(OnAnimation&& animation, OnGeometry&& geometry, OnParticles&& particles) {
    // The one list of pieces that the three resource handlers below share; a piece added to the
    // class has to be entered here to be recreated, freed and loaded with the rest.
    for (auto* held : {&m_pAnimScanner, &m_pAnimScannerBeep, &m_pAnimScannerDistance, &m_pAnimScannerFound}) {
        if (*held) animation(*held->Peek());
    }
    if (m_pScannerRectGeom) geometry(*m_pScannerRectGeom.Peek());
    for (auto* held : {&m_pScannerBeepPS, &m_pFoundPS, &m_pCompletePS, &m_pPreCompleteActivatePS, &m_pTargetPointPS}) {
        if (*held) particles(*held->Peek());
    }
}

void CGGameScannerLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    ForEachPiece([&](CGSpriteAnimation& a) { a.OnCreateResources(renderer, type); },
                 [&](CGExpSimpleGeometryR& g) { g.OnCreateResources(renderer, type); },
                 [&](CParticleSystem& p) { p.OnCreateResources(type); });
    // The running bursts are clones outside ForEachPiece, so they need their own call here and in
    // the two handlers below.
    m_Bursts.OnCreateResources(type);
    CGContainerLevelObject::OnRecreateResources(renderer, type);
}

void CGGameScannerLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    ForEachPiece([&](CGSpriteAnimation& a) { a.OnReleaseResources(renderer, type); },
                 [&](CGExpSimpleGeometryR& g) { g.OnReleaseResources(renderer, type); },
                 [&](CParticleSystem& p) { p.OnReleaseResources(type); });
    m_Bursts.OnReleaseResources(type);
    CGContainerLevelObject::OnFreeResources(renderer, type);
}

void CGGameScannerLevelObject::OnLoadResources() {
    // The renderer comes from the last Load or LoadState, which store it before anything that may
    // lead here for the scanner's own pieces.
    CGERenderer* renderer = m_pLoadRenderer;
    ForEachPiece([&](CGSpriteAnimation& a) { a.CreateVBs(renderer); },
                 [&](CGExpSimpleGeometryR& g) { g.CreateVB(renderer); }, [](CParticleSystem& p) { p.CreateVBs(); });
    m_Bursts.RecreateMaterials();
    CGContainerLevelObject::OnLoadResources();
}

// Copies the settings and the pieces, not the round being played: state, timer, scanner point and
// bursts of the copy are those of a new object. A setting added to the class has to be added here
// by hand.
CGLevelObject* CGGameScannerLevelObject::Duplicate() {
    auto* copy = new CGGameScannerLevelObject();
    copy->CopyContainerFrom(this);
    copy->m_strID.Append(u"_clone");
    copy->m_rcActiveRect = m_rcActiveRect;
    copy->m_fScanRadius = m_fScanRadius;
    copy->m_fMinBeepRadius = m_fMinBeepRadius;
    copy->m_vScannerRectSize = m_vScannerRectSize;
    copy->m_blShadePlaneEnable = m_blShadePlaneEnable;
    copy->m_vShadePlaneColor = m_vShadePlaneColor;
    copy->m_strSndFilename = m_strSndFilename;
    copy->m_fDistanceDivider = m_fDistanceDivider;
    copy->m_vCompletePos = m_vCompletePos;
    copy->m_fPreCompleteDelay = m_fPreCompleteDelay;
    copy->m_fCompleteFlyingTime = m_fCompleteFlyingTime;
    // Adopts the clone's own reference; an empty source leaves the copy's field null, as its
    // constructor made it.
    auto cloneAnimation = [](CGCountedRef<CGSpriteAnimation>& to, CGSpriteAnimation* from) {
        if (from) to.Adopt(from->Clone());
    };
    cloneAnimation(copy->m_pAnimScanner, m_pAnimScanner.Peek());
    cloneAnimation(copy->m_pAnimScannerBeep, m_pAnimScannerBeep.Peek());
    cloneAnimation(copy->m_pAnimScannerDistance, m_pAnimScannerDistance.Peek());
    cloneAnimation(copy->m_pAnimScannerFound, m_pAnimScannerFound.Peek());
    auto cloneSystem = [](CGCountedRef<CParticleSystem>& to, CParticleSystem* from) {
        if (from) to.Adopt(dynamic_cast<CParticleSystem*>(from->Clone()));
    };
    cloneSystem(copy->m_pScannerBeepPS, m_pScannerBeepPS.Peek());
    cloneSystem(copy->m_pFoundPS, m_pFoundPS.Peek());
    cloneSystem(copy->m_pCompletePS, m_pCompletePS.Peek());
    cloneSystem(copy->m_pPreCompleteActivatePS, m_pPreCompleteActivatePS.Peek());
    cloneSystem(copy->m_pTargetPointPS, m_pTargetPointPS.Peek());
    // Each array is copied, so editing the events of one object leaves the other's alone. If the
    // source has none, the copy keeps the empty array from its constructor.
    auto copyEvents = [](CGCountedRef<CGEventArray>& to, CGEventArray* from) {
        if (from) to.Adopt(CGEventArray::CreateCopy(from));
    };
    copyEvents(copy->m_pOnFoundEvents, m_pOnFoundEvents.Peek());
    copyEvents(copy->m_pOnCompleteEvents, m_pOnCompleteEvents.Peek());
    copyEvents(copy->m_pOnEndEvents, m_pOnEndEvents.Peek());
    // Geometry and sound are not cloned: the copy refers to the same objects as the source.
    copy->m_pScannerRectGeom.Assign(m_pScannerRectGeom.Peek());
    copy->m_pEffectSound.Assign(m_pEffectSound.Peek());
    return copy;
}

// ---- Records ----

// After a whole read: the hint flag and the state timer of the state.
void CGGameScannerLevelObject::AfterRead() {
    // Set in both flag words, whatever the record held for them.
    m_nFlags |= kHintInside;
    m_nAvailableFlags |= kHintInside;
    // The timer is not part of a record and neither are the bursts, so a flight cannot be resumed
    // midway. Placed at the full flight time, the next Update with time passing ends the flight at
    // once.
    if (m_nState == kFlight) m_fStateTimer = FlightTime();
    // A timer at 0 makes a restored delay run out on the next Update. A restored finish counts its
    // waiting time from the beginning.
    if (m_nState == kDelay || m_nState == kFinishing) m_fStateTimer = 0.0f;
}

// Common end of both reads. After a failure the object is emptied, so no half-read mixture of old
// and new pieces stays in play.
bool CGGameScannerLevelObject::FinishRead(bool read) {
    if (!read) {
        LogRefused(*this, u"cut or unreadable");
        CleanUp();
        return false;
    }
    AfterRead();
    return true;
}

// The order is fixed by Load, which reads the same fields back: the part common to all versions
// first, then the found events (from 2), the window size (3), the remaining events, beep particles
// and distance animation (4), the divider (5) and the target point particles (6). New fields
// belong at the end under a higher version.
bool CGGameScannerLevelObject::Save(CGFile* file) {
    if (!CGContainerLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    TransferStateFields(t);
    GameFields_Animation(t, m_pAnimScanner, nullptr, nullptr, false);
    GameFields_Animation(t, m_pAnimScannerBeep, nullptr, nullptr, false);
    GameFields_Animation(t, m_pAnimScannerFound, nullptr, nullptr, false);
    GameFields_Geometry(t, m_pScannerRectGeom, nullptr, false);
    GameFields_Particles(t, m_pFoundPS, nullptr, false);
    GameFields_Particles(t, m_pCompletePS, nullptr, false);
    GameFields_Particles(t, m_pPreCompleteActivatePS, nullptr, false);
    GameEvents_TransferArray(t, m_pOnFoundEvents);
    t.Vector2(m_vScannerRectSize);
    GameEvents_TransferArray(t, m_pOnCompleteEvents);
    GameEvents_TransferArray(t, m_pOnEndEvents);
    GameFields_Particles(t, m_pScannerBeepPS, nullptr, false);
    GameFields_Animation(t, m_pAnimScannerDistance, nullptr, nullptr, false);
    t.Float(m_fDistanceDivider);
    return GameFields_Particles(t, m_pTargetPointPS, nullptr, false);
}

// Mirrors Save step by step. `read` is carried through the whole chain, so after the first failure
// no further field is taken from the stream.
bool CGGameScannerLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGContainerLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pLoadRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool read = TransferStateFields(t);
    // The sound is loaded from its file name, which is the last of the state fields; the record
    // holds no sound data of its own.
    if (read) MiniGame_LoadSound(sound, m_pEffectSound, m_strSndFilename);
    read = read && GameFields_Animation(t, m_pAnimScanner, renderer, sound, loadResources) &&
           GameFields_Animation(t, m_pAnimScannerBeep, renderer, sound, loadResources) &&
           GameFields_Animation(t, m_pAnimScannerFound, renderer, sound, loadResources) &&
           GameFields_Geometry(t, m_pScannerRectGeom, renderer, loadResources) &&
           GameFields_Particles(t, m_pFoundPS, renderer, loadResources) &&
           GameFields_Particles(t, m_pCompletePS, renderer, loadResources) &&
           GameFields_Particles(t, m_pPreCompleteActivatePS, renderer, loadResources);
    // Fields beyond the record's version are left as they are. A version 3 record brings the found
    // events and the window size, while the complete and end events, the divider and the later
    // pieces keep what the object already has.
    if (read && t.From(2)) read = GameEvents_TransferArray(t, m_pOnFoundEvents);
    if (read && t.From(3)) read = t.Vector2(m_vScannerRectSize);
    if (read && t.From(4)) {
        read = GameEvents_TransferArray(t, m_pOnCompleteEvents) && GameEvents_TransferArray(t, m_pOnEndEvents) &&
               GameFields_Particles(t, m_pScannerBeepPS, renderer, loadResources) &&
               GameFields_Animation(t, m_pAnimScannerDistance, renderer, sound, loadResources);
    }
    if (read && t.From(5)) read = t.Float(m_fDistanceDivider);
    if (read && t.From(6)) read = GameFields_Particles(t, m_pTargetPointPS, renderer, loadResources);
    return FinishRead(read);
}

// One routine for reading and writing, used by both the level record and the saved state, so its
// order binds all four. The scanner point, the timer and the beep rate are not stored.
bool CGGameScannerLevelObject::TransferStateFields(CRecordTransfer& t) {
    t.Version();
    t.Rect(m_rcActiveRect);
    t.Float(m_fScanRadius);
    t.Float(m_fMinBeepRadius);
    t.Float(m_fPreCompleteDelay);
    t.Float(m_fCompleteFlyingTime);
    // Checked on reading only, where the value comes from outside; the failed check fails the
    // transfer, and the caller then cleans up through FinishRead.
    if (t.Int32(m_nState) && t.IsReading() && !StateKnown(m_nState)) {
        LogRefused(*this, u"unknown scanner state");
        return t.Check(false);
    }
    t.UInt32(m_vShadePlaneColor);
    t.Bool(m_blShadePlaneEnable);
    t.Vector2(m_vCompletePos);
    return t.String(m_strSndFilename);
}

bool CGGameScannerLevelObject::TransferResources(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound,
                                                 bool createNow) {
    // Used for the second stream of a saved state in both directions. The order differs from the
    // level record: the beep particles and the distance animation stand together with the other
    // pieces, and no version tests are made.
    t.Version();
    return GameFields_Animation(t, m_pAnimScanner, renderer, sound, createNow) &&
           GameFields_Animation(t, m_pAnimScannerBeep, renderer, sound, createNow) &&
           GameFields_Animation(t, m_pAnimScannerFound, renderer, sound, createNow) &&
           GameFields_Geometry(t, m_pScannerRectGeom, renderer, createNow) &&
           GameFields_Particles(t, m_pFoundPS, renderer, createNow) &&
           GameFields_Particles(t, m_pCompletePS, renderer, createNow) &&
           GameFields_Particles(t, m_pPreCompleteActivatePS, renderer, createNow) &&
           GameFields_Particles(t, m_pScannerBeepPS, renderer, createNow) &&
           GameFields_Animation(t, m_pAnimScannerDistance, renderer, sound, createNow) &&
           GameFields_Particles(t, m_pTargetPointPS, renderer, createNow);
}

// The first stream takes the settings and events, the second the animations, geometry and
// particles. Here the divider comes before the events, unlike in the level record, so the two
// layouts cannot be exchanged.
bool CGGameScannerLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGContainerLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    TransferStateFields(t);
    t.Float(m_fDistanceDivider);
    GameEvents_TransferArray(t, m_pOnFoundEvents);
    t.Vector2(m_vScannerRectSize);
    GameEvents_TransferArray(t, m_pOnCompleteEvents);
    if (!GameEvents_TransferArray(t, m_pOnEndEvents)) return false;
    // The second stream is optional: without it the state counts as saved, and LoadState likewise
    // keeps the pieces it already has.
    if (!second || !second->IsOpen()) return true;
    CRecordTransfer r = CRecordTransfer::Writer(*second, 1);
    return TransferResources(r, nullptr, nullptr, false);
}

bool CGGameScannerLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                         bool loadResources) {
    // Without a state stream there is nothing to read; a damaged container
    // part fails the record.
    if (!state || !state->IsOpen()) return true;
    if (!CGContainerLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pLoadRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool read = TransferStateFields(t);
    if (read) MiniGame_LoadSound(sound, m_pEffectSound, m_strSndFilename);
    // Same order as SaveState writes; a failure in any field stops the chain and leads to the
    // cleanup in FinishRead.
    read = read && t.Float(m_fDistanceDivider) && GameEvents_TransferArray(t, m_pOnFoundEvents) &&
           t.Vector2(m_vScannerRectSize) && GameEvents_TransferArray(t, m_pOnCompleteEvents) &&
           GameEvents_TransferArray(t, m_pOnEndEvents);
    if (read && second && second->IsOpen()) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = TransferResources(r, renderer, sound, loadResources);
    }
    return FinishRead(read);
}

// ---- Properties ----

int32_t CGGameScannerLevelObject::GetPropertyClassID(const char16_t* name) {
    // Tells which class of object a property holds. The names have to match those in the rows of
    // GetPropertyRows; a name not listed here goes on to the container.
    if (!name) return 0;
    auto is = [&](const char16_t* field) { return Str_Compare(name, field) == 0; };
    if (is(u"m_pAnimScanner") || is(u"m_pAnimScannerBeep") || is(u"m_pAnimScannerDistance") ||
        is(u"m_pAnimScannerFound")) {
        return CGSpriteAnimation::kClassID;
    }
    if (is(u"m_pScannerRectGeom")) return CGExpSimpleGeometryR::kClassID;
    if (is(u"m_pOnFoundEvents") || is(u"m_pOnCompleteEvents") || is(u"m_pOnEndEvents")) return CGEventArray::kClassID;
    for (auto [field, system] : {std::pair{u"m_pScannerBeepPS", m_pScannerBeepPS.Peek()},
                                 std::pair{u"m_pFoundPS", m_pFoundPS.Peek()},
                                 std::pair{u"m_pCompletePS", m_pCompletePS.Peek()},
                                 std::pair{u"m_pPreCompleteActivatePS", m_pPreCompleteActivatePS.Peek()},
                                 std::pair{u"m_pTargetPointPS", m_pTargetPointPS.Peek()}}) {
        // The particle fields answer with the class of the system they hold at the moment, so the
        // result can change when a property is set; an empty field answers 1.
        if (is(field)) return system ? system->GetClassID() : 1;
    }
    return CGContainerLevelObject::GetPropertyClassID(name);
}

const CPropertyRowTable& CGGameScannerLevelObject::GetPropertyRows() {
    using O = CGGameScannerLevelObject;
    using R = TPropertyRows<O>;
    using Objects = TGameObjectRows<O>;
    // Built at compile time and shared by all scanner objects, since the rows hold member pointers
    // and functions instead of values. Plain fields are read and written directly, while object
    // rows go through a getter and setter pair. The three event rows have no setter: their arrays
    // are edited in place.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameScanner Level Object"),
        R::Field<nEPT_Rect, &O::m_rcActiveRect>(u"m_rcActiveRect", u"Active Rect"),
        R::Field<nEPT_Float, &O::m_fScanRadius>(u"m_fScanRadius", u"Scanner Radius"),
        R::Field<nEPT_Float, &O::m_fMinBeepRadius>(u"m_fMinBeepRadius", u"Scanner Beep Radius"),
        R::Field<nEPT_Float, &O::m_fDistanceDivider>(u"m_fDistanceDivider", u"Scanner Beep Distance Divider"),
        R::Custom<nEPT_Object, &Objects::template GetObject<&O::m_pAnimScanner>,
                  &SetScannerAnimation<&O::m_pAnimScanner>>(u"m_pAnimScanner", u"Anim Scanner"),
        R::Custom<nEPT_Object, &Objects::template GetObject<&O::m_pAnimScannerBeep>,
                  &SetScannerAnimation<&O::m_pAnimScannerBeep>>(u"m_pAnimScannerBeep", u"Anim Beep"),
        R::Custom<nEPT_Object, &Objects::template GetObject<&O::m_pScannerBeepPS>,
                  &Objects::template SetParticles<&O::m_pScannerBeepPS>>(u"m_pScannerBeepPS", u"PS Beep"),
        R::Custom<nEPT_Object, &Objects::template GetObject<&O::m_pAnimScannerDistance>,
                  &SetScannerAnimation<&O::m_pAnimScannerDistance>>(u"m_pAnimScannerDistance",
                                                                    u"Anim Distance ID"),
        R::Custom<nEPT_Object, &Objects::template GetObject<&O::m_pAnimScannerFound>,
                  &SetScannerAnimation<&O::m_pAnimScannerFound>>(u"m_pAnimScannerFound", u"Anim Found"),
        R::Custom<nEPT_Object, &Objects::template GetObject<&O::m_pOnFoundEvents>>(u"m_pOnFoundEvents",
                                                                                   u"OnFound Events"),
        R::Custom<nEPT_Object, &Objects::template GetObject<&O::m_pFoundPS>,
                  &Objects::template SetParticles<&O::m_pFoundPS>>(u"m_pFoundPS", u"PS Found"),
        R::Field<nEPT_String, &O::m_strSndFilename>(u"m_strSndFilename", u"Sound Found"),
        R::Custom<nEPT_Object, &Objects::template GetObject<&O::m_pScannerRectGeom>, &SetWindowGeometry>(
            u"m_pScannerRectGeom", u"Scanner RC geometry"),
        R::Field<nEPT_Vector2, &O::m_vScannerRectSize>(u"m_vScannerRectSize", u"Scanner Window Size"),
        R::Field<nEPT_Bool, &O::m_blShadePlaneEnable>(u"m_blShadePlaneEnable", u"ShadePlane Enable"),
        R::Custom<nEPT_Color, &GetShadeColor, &SetShadeColor>(u"m_vShadePlaneColor", u"ShadePlane Color"),
        R::Custom<nEPT_Object, &Objects::template GetObject<&O::m_pPreCompleteActivatePS>,
                  &Objects::template SetParticles<&O::m_pPreCompleteActivatePS>>(u"m_pPreCompleteActivatePS",
                                                                                 u"PS Activate"),
        R::Custom<nEPT_Object, &Objects::template GetObject<&O::m_pTargetPointPS>,
                  &Objects::template SetParticles<&O::m_pTargetPointPS>>(u"m_pTargetPointPS", u"PS Target point"),
        R::Custom<nEPT_Object, &Objects::template GetObject<&O::m_pCompletePS>,
                  &Objects::template SetParticles<&O::m_pCompletePS>>(u"m_pCompletePS", u"PS Complete"),
        R::Field<nEPT_Vector2, &O::m_vCompletePos>(u"m_vCompletePos", u"Complete target"),
        R::Field<nEPT_Bool, &O::m_blShowCompletePos>(u"m_blShowCompletePos", u"Show complete target"),
        R::Field<nEPT_Float, &O::m_fPreCompleteDelay>(u"m_fPreCompleteDelay", u"PreComplete Delay"),
        R::Field<nEPT_Float, &O::m_fCompleteFlyingTime>(u"m_fCompleteFlyingTime", u"Complete Flying Time"),
        R::Custom<nEPT_Object, &Objects::template GetObject<&O::m_pOnCompleteEvents>>(u"m_pOnCompleteEvents",
                                                                                      u"OnComplete Events"),
        R::Custom<nEPT_Object, &Objects::template GetObject<&O::m_pOnEndEvents>>(u"m_pOnEndEvents",
                                                                                 u"OnEnd Events"),
        R::Command<&RunReset>(u"Init", nullptr),
        R::Command<&RunSkip>(u"Skip", nullptr),
        R::End(u"__GameScanner Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
