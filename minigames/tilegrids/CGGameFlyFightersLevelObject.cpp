// The fly fighters action game.
#include "minigames/tilegrids/CGGameFlyFightersLevelObject.h"

#include <algorithm>

#include "audio/CGBassSound.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathFunctions.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "render/CGERenderer.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicVM.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

using Game = CGGameFlyFightersLevelObject;
using Fly = CGGameFlyFightersLevelObject::CGFly;

// Scales the phase draws in Arm, so a fly's starting phase lies between 0 and half a turn.
constexpr float kPi = 3.14159265f;
// The hover factors are drawn in [0, kSinFactorRange).
constexpr float kSinFactorRange = 10.0f;
// The most flies a new game makes (a larger count from data makes these,
// with a log line): far more than a player can swat, and few enough that a
// frame updating, drawing and hit-testing every fly stays short.
constexpr int32_t kMaxFlies = 1024;

// The particle system's property flags.
constexpr int32_t kFlyFightersParticleClassID = 1;

// Linear blend from range.x at r = 0 to range.y at r = 1. For the default attack wait {120, 240},
// r = 0.25 gives 120 + 0.25 * 120 = 150. A range given the wrong way round still works, as the
// blend then runs downwards.
float InRange(const CGVector2& range, float r) { return range.x + r * (range.y - range.x); }

}  // namespace

// Makes the model fly and both event arrays up front, so a fresh object has them before anything
// is loaded. Throughout this class Adopt receives references that are already owned (new objects,
// clones, results of the ...Ref getters), while Assign receives borrowed pointers. Mixing the two
// up would leak an object or free it too early.
CGGameFlyFightersLevelObject::CGGameFlyFightersLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"mg_fly_fighters_", kFlags, kAvailableFlags, kOriginPosition) {
    m_vPos = {512.0f, 384.0f, 0.0f};
    // Relative to m_vPos, so this is a square of 600 by 600 centred on the position set above.
    m_rcGame = {-300.0f, -300.0f, 300.0f, 300.0f, 0.0f};
    m_pFlyTemplate.Adopt(new CGFly());
    m_pOnFlyClickEvents.Adopt(new CGEventArray());
    m_pOnFlyKickEvents.Adopt(new CGEventArray());
}

// The qualified call names this class's own CleanUp and skips virtual dispatch, which inside a
// destructor could not reach a derived override anyway.
CGGameFlyFightersLevelObject::~CGGameFlyFightersLevelObject() { CGGameFlyFightersLevelObject::CleanUp(); }

// A null or different name falls through to the base lookup. The compared text must stay equal to
// the name of the appear system's row in GetPropertyRows.
int32_t CGGameFlyFightersLevelObject::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pAppearFlyPS") == 0) return kFlyFightersParticleClassID;
    return CGLevelObject::GetPropertyClassID(name);
}

const SPuzzleCommands& CGGameFlyFightersLevelObject::Commands() const {
    static constexpr SPuzzleCommands kCommands{kSkipOrInitTexts, 4, true, false};
    return kCommands;
}

// Leaves the object without a model fly, event arrays or appear system, which is why the other
// methods test these pointers before use. Each pointer is checked here too, so a second call, such
// as the destructor's after an earlier clean-up, finds nothing left to do for them.
void CGGameFlyFightersLevelObject::CleanUp() {
    CleanUpKeepingFlags();
    // Both flag words go back to the class defaults after the shared clean-up has run.
    m_nFlags = kFlags;
    m_nAvailableFlags = kAvailableFlags;
    m_arrEffects.Clear();
    if (m_pAppearFlyPS) m_pAppearFlyPS->Clear();
    m_pAppearFlyPS.Release();
    DropSound(m_pMoveSound);
    DropContexts();
    // Walks the addresses of the two members, so Release empties the members themselves and not
    // copies. RemoveAll comes first, so an array that someone else still holds is left without
    // events.
    for (auto* events : {&m_pOnFlyClickEvents, &m_pOnFlyKickEvents}) {
        if (*events) (*events)->RemoveAll();
        events->Release();
    }
    if (m_pFlyTemplate) m_pFlyTemplate->Clear();
    m_pFlyTemplate.Release();
    ReleaseFlies();
}

// Beyond the shared contexts, the renderer goes to the model fly. Flies read from a record or
// state get theirs in TakeFlies.
void CGGameFlyFightersLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    if (m_pFlyTemplate) m_pFlyTemplate->SetRenderer(renderer);
}

// Runs when the file name changes through its property row, and at the end of Load and LoadState
// once the name has been read.
void CGGameFlyFightersLevelObject::ReloadSound() { LoadSound(m_pMoveSound, m_strSndMoveFilename); }

// Takes a borrowed pointer. Load and LoadState may pass the very system already held here; their
// local reference keeps it alive during the swap.
void CGGameFlyFightersLevelObject::HoldAppearSystem(CParticleSystem* system) { m_pAppearFlyPS.Assign(system); }

void CGGameFlyFightersLevelObject::ReleaseFlies() { m_arrFlies.RemoveAll(); }

// With a near depth of 200, a fly at depth 200 is drawn at full size and one at depth 400 at 200 /
// 400 = 0.5. Depth 0 is singled out to avoid the division. Render and the hit tests both use this
// matrix, so the area that takes a click matches the fly as drawn.
CGMatrix CGGameFlyFightersLevelObject::Perspective(const CGFly& fly) const {
    const float depth = fly.WorldPos().z;
    const float s = depth == 0.0f ? 1.0f : m_fNearZ / depth;
    CGMatrix scale;
    scale.SetScaling(s, s, 1.0f);
    return scale;
}

// Does nothing without an event array or a level frame. The counted references keep the frame and
// its logic machine alive until Execute returns, whatever the events do.
void CGGameFlyFightersLevelObject::RunEvents(CGEventArray* events) {
    if (!events) return;
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    if (!frame) return;
    CGCountedRef<CGLogicVM> machine;
    machine.Adopt(frame->GetLogicVMRef());
    events->Execute(machine.Peek(), frame.Peek());
}

// ---- Game ----

void CGGameFlyFightersLevelObject::Arm(CGFly& fly, EDraw draws) {
    // The fly starts out hovering; its attack comes after the countdown drawn at the end. The
    // random calls below run in a fixed order for each kind of draw, so moving one changes which
    // number of the sequence each field receives.
    fly.m_blStateAttack = false;
    fly.FadeIn();
    fly.m_blActive = true;
    // The edit preview draws its phase before the hover factors and a game fly after them, hence
    // the second test further down. Exactly one of the two tests passes in a call, so the phase is
    // drawn once.
    if (draws == kEditDraws) fly.m_fPhase = Math_Random01() * kPi;
    // A rearmed fly keeps its hover factors, and with them its curve, and gets just a new phase,
    // speed and countdown.
    if (draws != kRearmDraws) {
        fly.m_vWaitingSinFactors.z = Math_Random01() * kSinFactorRange;
        fly.m_vWaitingSinFactors.y = Math_Random01() * kSinFactorRange;
        fly.m_vWaitingSinFactors.x = Math_Random01() * kSinFactorRange;
    }
    if (draws != kEditDraws) fly.m_fPhase = Math_Random01() * kPi;
    fly.m_fAttackSpeed = m_fAttackSpeed;
    fly.m_fWaitingSpeed = InRange(m_vWaitingSpeedMinMax, Math_Random01());
    fly.m_fWaitingSpeedCopy = fly.m_fWaitingSpeed;
    // Drawn anew for each arming, so flies made together do not all attack at once. With the
    // default range a draw of 0.5 gives a countdown of 180.
    fly.m_fAttackCountdown = InRange(m_vAttackWaitingMinMax, Math_Random01());
}

// Needs the model fly, which Init checks before calling. A count of zero or less makes no flies,
// and the next click then wins the game, because SwatAt finds no active fly.
void CGGameFlyFightersLevelObject::MakeFlies() {
    int32_t count = m_nInitFlyCount;
    // Only the local count is capped; m_nInitFlyCount keeps the number asked for, and that is what
    // gets saved. A count of 5000 is logged and makes 1024 flies.
    if (count > kMaxFlies) {
        GLog_Write(nullptr, u"%s \"%s\": %d flies asked, %d made", GetClassDisplayName(GetCLSID()), GetName(), count,
                   kMaxFlies);
        count = kMaxFlies;
    }
    // Each fly has a trail and an appear effect of its own, with their own
    // run, each made as one of `count`: all the flies' trails together, and
    // all their appear effects, hold and pre-run no more than one system.
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGFly> fly;
        fly.Adopt(m_pFlyTemplate->CloneAsOneOf(count));
        Arm(*fly.Peek(), kPlayDraws);
        // Arm must have run by now, since the hover position depends on the phase and factors it
        // drew. Setting the position here also gives the appear effect below its place.
        fly->m_vPos = fly->HoverPos(m_boxWaitArea, fly->m_fPhase);
        // The effect goes into m_arrEffects and not into the fly, so it plays on where the fly
        // appeared, even after the fly has moved off or been swatted.
        if (m_pAppearFlyPS) {
            CGCountedRef<CParticleSystem> effect;
            effect.Adopt(m_pAppearFlyPS->CloneAsOneOf(count));
            m_arrEffects.Add(fly->m_vPos, effect.Peek(), nullptr, false);
        }
        // The array keeps its own reference; the local one ends with this pass of the loop.
        m_arrFlies.Add(fly.Peek());
    }
}

// Starts a game from any state: running, won, lost or just loaded. The pending mark is cleared as
// well, so Update does not start a second game on top of this one.
void CGGameFlyFightersLevelObject::Init() {
    ClearCompletion();
    m_blSolved = false;
    m_blInitPending = false;
    // Edit mode shows the model fly alone, so it is armed and m_arrFlies stays as it is.
    if (m_blEditMode) {
        if (m_pFlyTemplate) Arm(*m_pFlyTemplate.Peek(), kEditDraws);
        return;
    }
    // Effects and flies of the previous game go first, or the new flies would be added to the old
    // ones.
    m_arrEffects.Clear();
    ReleaseFlies();
    if (m_pFlyTemplate) MakeFlies();
}

// The test asks for completion as well as the over flag, so a game lost to a kick, which is over
// but not complete, still goes on to Solve.
void CGGameFlyFightersLevelObject::Skip() {
    if (CompletedAsShown(m_blSolved)) return;
    ReleaseFlies();
    Solve();
}

// ---- Mouse ----

CGVector2 CGGameFlyFightersLevelObject::ClickPoint(float x, float y) {
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    CGVector2 mouse;
    // The frame's own mouse position wins over the event's coordinates, which serve when there is
    // no frame or it has no position to give.
    if (frame && frame->GetMousePos(mouse)) return mouse;
    return {x, y};
}

// Works on a point relative to m_vPos. Flies are marked first, then the win is settled, and the
// click events run last, so they meet a game whose state is already final for this click. Several
// flies hit by one click run the events once.
void CGGameFlyFightersLevelObject::SwatAt(const CGVector2& local) {
    bool hit = false;
    for (CGFly* fly : m_arrFlies) {
        if (!fly->m_blVisible || !fly->m_blActive || !fly->HitTest(local.x, local.y, Perspective(*fly))) continue;
        // Cleared at once while the fade-out still plays, so a second click on the fading fly does
        // not count it again.
        fly->m_blActive = false;
        fly->FadeOut();
        hit = true;
    }
    // Tested after every click, a miss too. That lets a game end whose remaining flies are all
    // hidden, or which has no flies at all.
    if (!m_blSolved && NoFlyActive()) Solve();
    if (hit) RunEvents(m_pOnFlyClickEvents.Peek());
}

// True for an empty array, since none_of over nothing holds.
bool CGGameFlyFightersLevelObject::NoFlyActive() const {
    return std::none_of(m_arrFlies.begin(), m_arrFlies.end(),
                        [](const CGFly* fly) { return fly->m_blActive && fly->m_blVisible; });
}

// Returns false once the game is over and true for every other click, hit or miss.
bool CGGameFlyFightersLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blSolved) return false;
    const CGVector2 click = ClickPoint(x, y);
    // Flies live in coordinates relative to the position: a click at (612, 334) with the position
    // at (512, 384) becomes (100, -50).
    const CGVector2 local{click.x - m_vPos.x, click.y - m_vPos.y};
    if (!m_blEditMode) {
        SwatAt(local);
        return true;
    }
    CGFly* model = m_pFlyTemplate.Peek();
    // In edit mode a hit runs the click events, so they can be tried out, but the model fly stays
    // active and no win is tested.
    if (model && model->HitTest(local.x, local.y, Perspective(*model))) RunEvents(m_pOnFlyClickEvents.Peek());
    return true;
}

// ---- Frames ----

bool CGGameFlyFightersLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // A game read without flies starts here. The mark is cleared even when the game is over, so a
    // finished game stays finished and the test is made once. This stands before the visibility
    // test, so a hidden game is started as well.
    if (m_blInitPending) {
        m_blInitPending = false;
        if (!m_blSolved) Init();
    }
    // While the object is hidden, effects and flies stand still, so no fly can finish its
    // countdown unseen.
    if (!(m_nFlags & EGLevObjFlags_Visible)) return false;
    m_arrEffects.Update(seconds);
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    if (m_blEditMode) {
        CGFly* model = m_pFlyTemplate.Peek();
        // Update returns true when the fly has reached the front. The preview is then armed again,
        // so the model repeats hover and attack without end.
        if (model && model->Update(seconds, m_boxWaitArea, m_boxArea, false, frame.Peek())) Arm(*model, kRearmDraws);
        return false;
    }
    bool kicked = false;
    for (CGFly* fly : m_arrFlies) {
        // Every visible fly is updated even after one has kicked, so the frame is complete for all
        // of them. The kick is only noted here, because its events might change m_arrFlies while
        // the loop runs over it.
        if (fly->m_blVisible && fly->Update(seconds, m_boxWaitArea, m_boxArea, m_blSolved, frame.Peek())) kicked = true;
    }
    if (!kicked || !m_pOnFlyKickEvents || m_blSolved) return false;
    // Set directly and not through Solve, because a kick ends the game without completing it.
    // Setting it before the events run lets them see a game that is over, and keeps later kicks
    // from running them again.
    m_blSolved = true;
    RunEvents(m_pOnFlyKickEvents.Peek());
    return false;
}

// Effects are drawn before the flies and so lie beneath them. The flies' Render calls receive
// m_flyRuns to collect into, and the batches go out in one Draw at the end.
bool CGGameFlyFightersLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, m_vPos, false);
    const float alpha = GetEffectiveAlpha();
    m_arrEffects.Render(renderer, alpha);
    // Flies overlap in drawing order; runs of flies that look alike are
    // drawn as one batch each.
    if (m_blEditMode) {
        if (m_pFlyTemplate) m_pFlyTemplate->Render(renderer, Perspective(*m_pFlyTemplate.Peek()), alpha, m_flyRuns);
    } else {
        for (CGFly* fly : m_arrFlies) {
            if (fly->m_blVisible) fly->Render(renderer, Perspective(*fly), alpha, m_flyRuns);
        }
    }
    // Must come before PopOrigin, as the batches are drawn while the origin pushed above still
    // applies.
    m_flyRuns.Draw(renderer);
    PopOrigin(renderer);
    return true;
}

// One walk over everything here that owns graphics resources: model fly, flies in play, running
// effects and the appear system. The three resource events below differ only in the functions they
// pass. These are plain function pointers, so the lambdas cannot capture, and renderer and type
// travel as arguments. A new resource holder added here is reached by all three events.
void CGGameFlyFightersLevelObject::PassResources(void (*fly)(CGFly&, CGERenderer*, int32_t),
                                                 void (*effects)(CGPSEntryArray&, int32_t),
                                                 void (*system)(CParticleSystem&, int32_t), CGERenderer* renderer,
                                                 int32_t type) {
    if (m_pFlyTemplate) fly(*m_pFlyTemplate.Peek(), renderer, type);
    for (CGFly* each : m_arrFlies) fly(*each, renderer, type);
    effects(m_arrEffects, type);
    if (m_pAppearFlyPS) system(*m_pAppearFlyPS.Peek(), type);
}

void CGGameFlyFightersLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    PassResources([](CGFly& f, CGERenderer* r, int32_t t) { f.OnCreateResources(r, t); },
                  [](CGPSEntryArray& e, int32_t t) { e.OnCreateResources(t); },
                  [](CParticleSystem& s, int32_t t) { s.OnCreateResources(t); }, renderer, type);
}

void CGGameFlyFightersLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    PassResources([](CGFly& f, CGERenderer* r, int32_t t) { f.OnReleaseResources(r, t); },
                  [](CGPSEntryArray& e, int32_t t) { e.OnReleaseResources(t); },
                  [](CParticleSystem& s, int32_t t) { s.OnReleaseResources(t); }, renderer, type);
}

// This event brings no renderer, so the stored one is used. The type is passed as 0 and ignored by
// all three lambdas.
void CGGameFlyFightersLevelObject::OnLoadResources() {
    PassResources([](CGFly& f, CGERenderer* r, int32_t) { f.CreateVBs(r); },
                  [](CGPSEntryArray& e, int32_t) { e.RecreateMaterials(); },
                  [](CParticleSystem& s, int32_t) { s.CreateVBs(); }, m_pRenderer, 0);
}

// ---- Records ----

bool CGGameFlyFightersLevelObject::TransferSettings(CRecordTransfer& t) {
    // One list of fields serves reading and writing, for records and states alike. Its order is
    // the stored layout, so a moved or inserted field would misread existing data. Only the last
    // call's result is returned; callers count on the transfer staying failed after an earlier
    // failure.
    t.String(m_strName);
    t.String(m_strSndMoveFilename);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    // The over flag as held, both ways: it also ends a game lost to a kick,
    // which no completion bit backs and whose flies may still be active.
    // Read set, the game is over: won where the completion bits show it
    // (a rule that hid a won game sets them again as it shows it), lost
    // otherwise, which a skip still completes.
    t.Bool(m_blSolved);
    t.Float(m_fNearZ);
    t.Float(m_fFarZ);
    // Area box first, then the waiting box, each with its minimum corner before its maximum.
    for (SBox* box : {&m_boxArea, &m_boxWaitArea}) {
        t.Vector3(box->vMin);
        t.Vector3(box->vMax);
    }
    t.Rect(m_rcFlyEmitter);
    t.Int32(m_nInitFlyCount);
    t.Float(m_fAttackSpeed);
    t.Vector2(m_vAttackWaitingMinMax);
    return t.Vector2(m_vWaitingSpeedMinMax);
}

// The references come in as parameters so that Save can pass the members while Load and LoadState
// pass locals, which replace the members only after the whole read has succeeded.
bool CGGameFlyFightersLevelObject::TransferEvents(CRecordTransfer& t, CGCountedRef<CGEventArray>& click,
                                                  CGCountedRef<CGEventArray>& kick) {
    return CGFly::TransferEvents(t, click) && CGFly::TransferEvents(t, kick);
}

// The order of the parts must match Load: settings, optional model fly, events, appear system,
// flies. The flies come last because older records end before them.
bool CGGameFlyFightersLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    TransferSettings(t);
    bool model = static_cast<bool>(m_pFlyTemplate);
    t.Optional(model, [&] { return m_pFlyTemplate->Save(file); });
    TransferEvents(t, m_pOnFlyClickEvents, m_pOnFlyKickEvents);
    GameFields_Particles(t, m_pAppearFlyPS, nullptr, false);
    return TransferFlies(t, m_arrFlies, nullptr);
}

// Settings go straight into the members, while the model fly, events, appear system and flies are
// read into locals and taken over after the check of the whole read. The locals for events and
// system start as the held objects, so a version 1 record, which has no appear system, leaves the
// held one in place.
bool CGGameFlyFightersLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    CGCountedRef<CGFly> model;
    CGCountedRef<CGEventArray> click = m_pOnFlyClickEvents;
    CGCountedRef<CGEventArray> kick = m_pOnFlyKickEvents;
    CGCountedRef<CParticleSystem> appear = m_pAppearFlyPS;
    bool present = false;
    // The chain stops at the first part that fails, so nothing after it is read from a stream at
    // the wrong place.
    bool read = t.Version() && TransferSettings(t) && t.Optional(present, [&] {
        model.Adopt(CGFly::Read(file, renderer, sound, loadResources));
        return static_cast<bool>(model);
    }) && TransferEvents(t, click, kick);
    // Parts are read by version: a version 2 record has the appear system but no flies, so the
    // flies stay empty and TakeFlies marks the game to be started.
    if (read && t.From(2)) read = CGFly::TransferParticles(t, appear, renderer, loadResources);
    CGRefArray<CGFly> flies;
    // The flies are cloned from the model just read, or from the held one when the record brought
    // none.
    if (read && t.From(3)) read = TransferFlies(t, flies, model ? model.Peek() : m_pFlyTemplate.Peek());
    if (!ReadIntactOrCleanUp(read)) return false;
    if (model) {
        // The drawing switch for the collision rectangle is carried over from the old model, so
        // loading does not turn it on or off.
        if (m_pFlyTemplate) model->m_blDrawCollisRect = m_pFlyTemplate->m_blDrawCollisRect;
        model->SetRenderer(renderer);
        m_pFlyTemplate = model;
    }
    m_pOnFlyClickEvents = click;
    m_pOnFlyKickEvents = kick;
    HoldAppearSystem(appear.Peek());
    TakeFlies(flies, renderer);
    ReloadSound();
    return true;
}

// The presence word of the model fly is written ahead of the events, but its own state follows
// after them, on both streams. LoadState reads in the same order.
bool CGGameFlyFightersLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    t.Version();
    TransferSettings(t);
    bool model = static_cast<bool>(m_pFlyTemplate);
    t.Bool32(model);
    TransferEvents(t, m_pOnFlyClickEvents, m_pOnFlyKickEvents);
    bool written = t.Ok();
    if (IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Writer(*second, kStateVersion);
        r.Version();
        // The call stands left of && so that it runs even when an earlier part has failed; the
        // same holds for the model fly and the flies below.
        written = GameFields_Particles(r, m_pAppearFlyPS, nullptr, false) && written;
    }
    if (model) written = m_pFlyTemplate->SaveState(state, second) && written;
    // A new writer takes up the stream after the model fly has written to it by itself. No version
    // is written here; LoadState decides by the version at the head whether this tail exists.
    CRecordTransfer flies = CRecordTransfer::Writer(*state, kStateVersion);
    return TransferFlies(flies, m_arrFlies, nullptr) && written;
}

// The flies as they fly (the record's tail from version 3, the state's
// first stream's from version 2): a count, then each fly's fields. A reader
// clones each fly from the model (a default fly without one) and reads its
// fields into it.
bool CGGameFlyFightersLevelObject::TransferFlies(CRecordTransfer& t, CGRefArray<CGFly>& flies, CGFly* model) {
    // When writing, the count is that of the array; when reading, it is overwritten by the stored
    // one, which must not exceed kMaxFlies.
    int32_t count = flies.GetCount();
    if (!t.Count(count, 4) || !t.Check(count <= kMaxFlies)) return false;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<CGFly> fly;
        if (t.IsWriting()) {
            fly.Assign(flies.GetItems()[i]);
        } else {
            fly.Adopt(model ? model->Clone() : new CGFly());
        }
        // A fly joins the array only after all its fields were read. When writing, the array is
        // left as it is.
        if (fly->TransferFields(t) && t.IsReading()) flies.Add(fly.Peek());
    }
    return t.Ok();
}

// As in Load, objects are read into locals first. Without an open second stream the appear system
// is not read and the held one stays.
bool CGGameFlyFightersLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                             CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    CGCountedRef<CGEventArray> click = m_pOnFlyClickEvents;
    CGCountedRef<CGEventArray> kick = m_pOnFlyKickEvents;
    CGCountedRef<CParticleSystem> appear = m_pAppearFlyPS;
    bool present = false;
    bool read = t.Version() && TransferSettings(t) && t.Bool32(present) && TransferEvents(t, click, kick);
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && CGFly::TransferParticles(r, appear, renderer, loadResources);
    }
    // The model fly's part is there only when the state says it was written.
    CGCountedRef<CGFly> model;
    if (read && present) {
        model.Adopt(CGFly::ReadState(state, second, m_pFlyTemplate.Peek(), renderer, sound, loadResources));
        read = static_cast<bool>(model);
    }
    CGRefArray<CGFly> flies;
    if (read && t.From(2)) {
        // The model fly has read its own part from the stream since t was made, so the tail gets a
        // new reader. The version test above still uses t, because the tail has none of its own.
        CRecordTransfer tail = CRecordTransfer::Reader(*state);
        read = TransferFlies(tail, flies, model.Peek());
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    if (model) model->SetRenderer(renderer);
    // Unlike Load, this also takes over an empty result: a state saved without a model fly leaves
    // the game without one.
    m_pFlyTemplate = model;
    m_pOnFlyClickEvents = click;
    m_pOnFlyKickEvents = kick;
    HoldAppearSystem(appear.Peek());
    ReloadSound();
    TakeFlies(flies, renderer);
    return true;
}

// A game read without flies (an older record or state, one saved before
// its game started, or in edit mode) starts at its next update unless it
// is over; one read with flies goes on with them.
void CGGameFlyFightersLevelObject::TakeFlies(CGRefArray<CGFly>& flies, CGERenderer* renderer) {
    // The array passed in is the caller's own local, so dropping the old flies here does not touch
    // the new ones.
    ReleaseFlies();
    for (CGFly* fly : flies) {
        fly->SetRenderer(renderer);
        m_arrFlies.Add(fly);
    }
    m_blInitPending = m_arrFlies.GetCount() == 0;
}

// ---- Properties ----

namespace {

// The box corners and the two ranges take a value of another tag without
// changing anything.
template <auto Box, CGVector3 Game::SBox::*Corner>
bool GetCorner(Game& o, CEditParamValue& value) {
    value.SetVector3((o.*Box).*Corner);
    return true;
}
template <auto Box, CGVector3 Game::SBox::*Corner>
bool SetCorner(Game& o, const CEditParamValue& value) {
    // A value with another tag is passed over and still reported as accepted, in line with the
    // rows below that also accept nEPT_None.
    if (value.m_nType == nEPT_Vector3) (o.*Box).*Corner = value.m_vVector3;
    return true;
}
template <CGVector2 Game::*Field>
bool GetPair(Game& o, CEditParamValue& value) {
    value.SetRange((o.*Field).x, (o.*Field).y);
    return true;
}
template <CGVector2 Game::*Field>
bool SetPair(Game& o, const CEditParamValue& value) {
    if (value.m_nType == nEPT_Range) o.*Field = {value.m_fMin, value.m_fMax};
    return true;
}
// A value that holds no usable particle system is refused, and the held one stays untouched.
bool SetAppear(Game& o, const CEditParamValue& value) {
    CGCountedRef<CParticleSystem> taken;
    if (!GameFields_TakeParticles(value, taken)) return false;
    o.HoldAppearSystem(taken.Peek());
    return true;
}

}  // namespace

const CPropertyRowTable& CGGameFlyFightersLevelObject::GetPropertyRows() {
    using O = CGGameFlyFightersLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    using B = O::SBox;
    // The model fly and both event arrays have a getter but no setter, so their rows hand out the
    // object for editing in place and cannot replace it. The appear system has both.
    static constexpr SPropertyRow kOwnRows[] = {
        R::SoundFile<&O::m_strSndMoveFilename, &O::ReloadSound>(u"m_strSndMoveFilename", u"Snd Filename"),
        R::Field<nEPT_Rect, &O::m_rcFlyEmitter>(u"m_rcFlyEmitter", u"Emitter Rect"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pFlyTemplate>>(u"m_pFlyTemplate", u"Fly template"),
        R::Field<nEPT_Float, &O::m_fNearZ>(u"m_fNearZ", u"Near Z"),
        R::Field<nEPT_Float, &O::m_fFarZ>(u"m_fFarZ", u"Far Z"),
        GameFields_Accepting(R::Custom<nEPT_Vector3, &GetCorner<&O::m_boxArea, &B::vMin>,
                                       &SetCorner<&O::m_boxArea, &B::vMin>>(u"m_boxArea.vMin", u"BoxArea.vMin"),
                             nEPT_None),
        GameFields_Accepting(R::Custom<nEPT_Vector3, &GetCorner<&O::m_boxArea, &B::vMax>,
                                       &SetCorner<&O::m_boxArea, &B::vMax>>(u"m_boxArea.vMax", u"BoxArea.vMax"),
                             nEPT_None),
        GameFields_Accepting(
            R::Custom<nEPT_Vector3, &GetCorner<&O::m_boxWaitArea, &B::vMin>, &SetCorner<&O::m_boxWaitArea, &B::vMin>>(
                u"m_boxWaitArea.vMin", u"WaitArea.vMin"),
            nEPT_None),
        GameFields_Accepting(
            R::Custom<nEPT_Vector3, &GetCorner<&O::m_boxWaitArea, &B::vMax>, &SetCorner<&O::m_boxWaitArea, &B::vMax>>(
                u"m_boxWaitArea.vMax", u"WaitArea.vMax"),
            nEPT_None),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pOnFlyClickEvents>>(u"m_pOnFlyClickEvents",
                                                                              u"OnFlyClick Events"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pOnFlyKickEvents>>(u"m_pOnFlyKickEvents",
                                                                             u"OnFlyKick Events"),
        R::Field<nEPT_Int, &O::m_nInitFlyCount>(u"m_nInitFlyCount", u"Fly Count"),
        GameFields_Accepting(R::Custom<nEPT_Range, &GetPair<&O::m_vAttackWaitingMinMax>,
                                       &SetPair<&O::m_vAttackWaitingMinMax>>(u"m_vAttackWaitingMinMax",
                                                                             u"Attack Waiting"),
                             nEPT_None),
        GameFields_Accepting(R::Custom<nEPT_Range, &GetPair<&O::m_vWaitingSpeedMinMax>,
                                       &SetPair<&O::m_vWaitingSpeedMinMax>>(u"m_vWaitingSpeedMinMax",
                                                                            u"Waiting Speed"),
                             nEPT_None),
        R::Field<nEPT_Float, &O::m_fAttackSpeed>(u"m_fAttackSpeed", u"Attack Speed"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pAppearFlyPS>, &SetAppear>(u"m_pAppearFlyPS",
                                                                                      u"Appear Fly PS"),
        R::Field<nEPT_Bool, &O::m_blEditMode>(u"m_blEditMode", u"Edit Mode"),
    };
    // The shared puzzle rows stand before and after the game's own. The table is static and built
    // at compile time, so all objects of the class share one.
    static constexpr auto kRows = PropertyRows_Join(PuzzleRows_Head<O>(u"Game Fly Fighters"), kOwnRows,
                                                    PuzzleRows_Tail<O>(u"__Game Fly Fighters"));
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
