// One fly of the fly fighters game.
#include "minigames/tilegrids/CGFlyFightersFly.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "effects/particles/CParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "effects/sprites/SpriteDrawnLayers.h"
#include "foundation/CGFile.h"
#include "foundation/CGMemFile.h"
#include "foundation/RecordIO.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MechanismGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "render/CGERGeometryRuns.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicVM.h"

namespace KV3 {
namespace {

using Fly = CGFlyFightersFly;

// The particle system's property flags.
constexpr int32_t kParticleClassID = 1;

// A null name matches no row, so the property queries below fall through to their defaults.
bool Is(const char16_t* name, const char16_t* row) { return name && Str_Compare(name, row) == 0; }

// A present word, then an animation record; the animation read is drawn
// filtered. One that does not load fails the transfer.
bool FlyAnimation(CRecordTransfer& t, CGCountedRef<CGSpriteAnimation>& field, CGERenderer* renderer,
                  CGSndManager* sound, bool loadResources) {
    const bool read = GameFields_Animation(t, field, renderer, sound, loadResources);
    if (read && t.IsReading() && field) field->SetDrawFiltered(true);
    return read;
}

// The low bound is tested first and wins if the bounds are crossed: Clamped(5, 10, 0) gives 10.
// std::clamp requires ordered bounds, which boxes handed in by a caller need not have.
float Clamped(float v, float low, float high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
}

// The field is a template argument, so one setter serves both animation rows of the property
// table.
template <auto Field>
bool SetAnimation(Fly& o, const CEditParamValue& value) {
    return GameFields_TakeAnimation(value, o.*Field);
}

}  // namespace

const CPropertyRowTable& CGFlyFightersFly::GetPropertyRows() {
    using O = CGFlyFightersFly;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    // The array and the table over it are static, because the returned reference has to outlive
    // the call. The event list row has a getter but no setter: the list object itself is not
    // replaced through the table.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Vector3, &O::m_vInitPos>(u"m_vInitPos", u"Init Pos"),
        R::Field<nEPT_Vector3, &O::m_vInitScale>(u"m_vInitScale", u"Init Scale"),
        R::Field<nEPT_Float, &O::m_fInitAngleZ>(u"m_fInitAngleZ", u"Init AngleZ"),
        R::Field<nEPT_Rect, &O::m_rcCollis>(u"m_rcCollis", u"Collision Rect"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Current Pos"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pAnimNorm>, &SetAnimation<&O::m_pAnimNorm>>(
            u"m_pAnimNorm", u"Anim Norm"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pAnimAttack>, &SetAnimation<&O::m_pAnimAttack>>(
            u"m_pAnimAttack", u"Anim Attack"),
        R::Field<nEPT_Bool, &O::m_blTrailPS_MoveEmitterPos>(u"m_blTrailPS_MoveEmitterPos",
                                                            u"Trail PS Move Emitter Pos"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pTrailPS>, &G::template SetParticles<&O::m_pTrailPS>>(
            u"m_pTrailPS", u"Trail PS"),
        R::Field<nEPT_Bool, &O::m_blStateAttack>(u"m_blStateAttack", u"State Attack"),
        R::Field<nEPT_Float, &O::m_fAttackSpeed>(u"m_fAttackSpeed", u"Attack Speed"),
        R::Field<nEPT_Float, &O::m_fWaitingSpeed>(u"m_fWaitingSpeed", u"Waiting Speed"),
        R::Field<nEPT_Vector3, &O::m_vWaitingSinFactors>(u"m_vWaitingSinFactors", u"Waiting Sin Factors"),
        R::Field<nEPT_Float, &O::m_fAlphaSpeedIn>(u"m_fAlphaSpeedIn", u"Alpha Speed In"),
        R::Field<nEPT_Float, &O::m_fAlphaSpeedOut>(u"m_fAlphaSpeedOut", u"Alpha Speed Out"),
        R::Field<nEPT_Bool, &O::m_blVisible>(u"m_blVisible", u"Visible"),
        R::Field<nEPT_Bool, &O::m_blActive>(u"m_blActive", u"Active"),
        R::Field<nEPT_Bool, &O::m_blDrawCollisRect>(u"m_blDrawCollisRect", u"Draw Collision Rect"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pOnStartAttackEvents>>(u"m_pOnStartAttackEvents",
                                                                                 u"OnStartAttack Events"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// A new fly starts with an empty list rather than a null one, so CloneAsOneOf can copy into it
// without a test.
CGFlyFightersFly::CGFlyFightersFly() { m_pOnStartAttackEvents.Adopt(new CGEventArray()); }

CGFlyFightersFly::~CGFlyFightersFly() { Clear(); }

int32_t CGFlyFightersFly::GetPropertyClassID(const char16_t* name) {
    if (Is(name, u"m_pAnimNorm") || Is(name, u"m_pAnimAttack")) return CGSpriteAnimation::kClassID;
    if (Is(name, u"m_pTrailPS")) return kParticleClassID;
    return 0;
}

int32_t CGFlyFightersFly::GetObjectKindCount(const char16_t* name) {
    return Is(name, u"m_pTrailPS") ? CParticleSystem::kKindCount : CGPuzzleGameElement::GetObjectKindCount(name);
}

int32_t CGFlyFightersFly::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    return Is(name, u"m_pTrailPS") ? CParticleSystem::GetKindIdByIndex(index)
                                   : CGPuzzleGameElement::GetObjectKindByIndex(name, index);
}

const char16_t* CGFlyFightersFly::GetObjectKindName(const char16_t* name, int32_t kind) {
    return Is(name, u"m_pTrailPS") ? CParticleSystem::GetKindName(kind)
                                   : CGPuzzleGameElement::GetObjectKindName(name, kind);
}

bool CGFlyFightersFly::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!Is(name, u"m_pTrailPS")) return CGPuzzleGameElement::CreatePropertyObject(name, kind);
    // Without a renderer the call fails before the old trail is touched. Past this point the old
    // trail is gone, so a kind that yields no system leaves the fly without one and the answer is
    // false.
    if (!m_pRenderer) return false;
    m_pTrailPS.Release();
    m_pTrailPS.Adopt(CParticleSystem::CreateByKind(kind, m_pRenderer.Peek()));
    return static_cast<bool>(m_pTrailPS);
}

void CGFlyFightersFly::Clear() {
    m_pTrailPS.Release();
    for (auto* animation : {&m_pAnimNorm, &m_pAnimAttack}) {
        if (*animation) (*animation)->Clear();
        animation->Release();
    }
    m_pRenderer.Release();
    // The list is emptied before the reference is dropped, so a list handed in through
    // SetStartAttackEvents is emptied for its other holders too. Afterwards the reference is null,
    // which RunStartAttackEvents tests for.
    if (m_pOnStartAttackEvents) m_pOnStartAttackEvents->RemoveAll();
    m_pOnStartAttackEvents.Release();
}

// Copies the motion and fade state as it stands, so a clone of a fly in mid-fade goes on from the
// same alpha. Animations and trail are cloned, which lets each fly run its own frames; the
// renderer is shared. The attack countdown and the collision frame switch are not copied, and a
// caller that needs them has to carry them over, as ReadState does.
CGFlyFightersFly* CGFlyFightersFly::CloneAsOneOf(int32_t flies) {
    auto* fly = new CGFlyFightersFly();
    fly->m_vInitPos = m_vInitPos;
    fly->m_vInitScale = m_vInitScale;
    fly->m_fInitAngleZ = m_fInitAngleZ;
    fly->m_rcCollis = m_rcCollis;
    fly->m_vPos = m_vPos;
    fly->m_blTrailPS_MoveEmitterPos = m_blTrailPS_MoveEmitterPos;
    fly->m_blStateAttack = m_blStateAttack;
    fly->m_blActive = m_blActive;
    fly->m_blVisible = m_blVisible;
    fly->m_fAttackSpeed = m_fAttackSpeed;
    fly->m_fWaitingSpeed = m_fWaitingSpeed;
    fly->m_vWaitingSinFactors = m_vWaitingSinFactors;
    fly->m_vAttackTarget = m_vAttackTarget;
    fly->m_fPhase = m_fPhase;
    fly->m_fWaitingSpeedCopy = m_fWaitingSpeedCopy;
    fly->m_nFade = m_nFade;
    fly->m_fAlphaSpeedIn = m_fAlphaSpeedIn;
    fly->m_fAlphaSpeedOut = m_fAlphaSpeedOut;
    fly->m_fAlpha = m_fAlpha;
    if (m_pAnimNorm) fly->m_pAnimNorm.Adopt(m_pAnimNorm->Clone());
    if (m_pAnimAttack) fly->m_pAnimAttack.Adopt(m_pAnimAttack->Clone());
    if (m_pTrailPS) fly->m_pTrailPS.Adopt(m_pTrailPS->CloneAsOneOf(flies));
    fly->m_pRenderer = m_pRenderer;
    fly->m_pOnStartAttackEvents->CopyFrom(m_pOnStartAttackEvents.Peek());
    return fly;
}

void CGFlyFightersFly::SetRenderer(CGERenderer* renderer) { m_pRenderer.Assign(renderer); }

void CGFlyFightersFly::SetStartAttackEvents(CGEventArray* events) { m_pOnStartAttackEvents.Assign(events); }

// ---- Motion ----

CGVector3 CGFlyFightersFly::WorldPos() const {
    // m_vPos is an offset from m_vInitPos, not a scene position: a start of (100, 50, 0) with an
    // offset of (5, -3, 10) gives (105, 47, 10). Hovering, attacking and the limits in Update all
    // work on the offset.
    return {m_vInitPos.x + m_vPos.x, m_vInitPos.y + m_vPos.y, m_vInitPos.z + m_vPos.z};
}

CGMatrix CGFlyFightersFly::DrawMatrix(const CGMatrix& perspective) const {
    CGMatrix scale;
    scale.SetScalingV(m_vInitScale);
    CGMatrix turn;
    turn.SetRotationZ(m_fInitAngleZ);
    CGMatrix move;
    move.SetTranslationV(WorldPos());
    CGMatrix out;
    // The product is perspective, scale, turn, move. The order matters: the fly is scaled and
    // turned about its own origin and only then moved, whereas a turn after the move would swing
    // it around the scene's origin.
    perspective.Multiply(out, scale);
    out.MultiplyInPlace(turn);
    out.MultiplyInPlace(move);
    return out;
}

// The centre of the box plus half its size times a sine or cosine, so the fly stays inside the box
// on each axis. With x from 10 to 30 the centre is 20 and the half size 10, and x swings between
// 10 and 30. At phase 0 the fly is at the middle of x and z and at the largest y, because y uses
// the cosine. Different factors per axis keep the path from being a plain ellipse.
CGVector3 CGFlyFightersFly::HoverPos(const SBox& wait, float phase) const {
    const CGVector3 c{(wait.vMin.x + wait.vMax.x) * 0.5f, (wait.vMin.y + wait.vMax.y) * 0.5f,
                      (wait.vMin.z + wait.vMax.z) * 0.5f};
    const CGVector3 h{(wait.vMax.x - wait.vMin.x) * 0.5f, (wait.vMax.y - wait.vMin.y) * 0.5f,
                      (wait.vMax.z - wait.vMin.z) * 0.5f};
    const CGVector3& f = m_vWaitingSinFactors;
    return {c.x + h.x * std::sin(f.x * phase), c.y + h.y * std::cos(f.y * phase), c.z + h.z * std::sin(f.z * phase)};
}

void CGFlyFightersFly::FadeIn() {
    m_fAlpha = 0.0f;
    m_nFade = kFadingIn;
    // The end of a fade-out clears this flag, so a fly that comes back has to set it again.
    m_blVisible = true;
}

void CGFlyFightersFly::FadeOut() {
    m_nFade = kFadingOut;
    // The fade starts from full alpha whatever the fly showed before, so a fly still fading in
    // jumps to 1 first.
    m_fAlpha = 1.0f;
    m_blVisible = true;
}

// Speeds are alpha per second: a speed of 2 takes a fade from end to end in half a second. Each
// end is pinned to exactly 0 or 1 before the state goes steady, and a speed of 0 leaves the fade
// running.
void CGFlyFightersFly::Fade(float seconds) {
    if (m_nFade == kFadingIn) {
        m_fAlpha += seconds * m_fAlphaSpeedIn;
        if (m_fAlpha >= 1.0f) {
            m_fAlpha = 1.0f;
            m_nFade = kSteady;
        }
    } else if (m_nFade == kFadingOut) {
        m_fAlpha -= seconds * m_fAlphaSpeedOut;
        if (m_fAlpha <= 0.0f) {
            m_fAlpha = 0.0f;
            m_nFade = kSteady;
            // The fly counts as visible throughout the fade and is hidden only once its alpha has
            // reached 0.
            m_blVisible = false;
        }
    }
}

void CGFlyFightersFly::MoveTrail(float seconds) {
    if (!m_pTrailPS) return;
    // This pairs with Render. With the flag set, the system itself carries the fly's position and
    // Render adds no matrix; without it, the system stays at the origin and Render places it by
    // the fly's matrix. Changing one side alone would apply the position twice or not at all.
    m_pTrailPS->m_vPos = m_blTrailPS_MoveEmitterPos ? WorldPos() : CGVector3{};
    m_pTrailPS->Update(seconds, nullptr, nullptr);
}

bool CGFlyFightersFly::Attack(float seconds, bool over) {
    if (m_pAnimAttack) m_pAnimAttack->Update(seconds, nullptr, nullptr);
    // The target is the zero offset, which in the scene is m_vInitPos.
    m_vAttackTarget = {};
    CGVector3 toward{m_vAttackTarget.x - m_vPos.x, m_vAttackTarget.y - m_vPos.y, m_vAttackTarget.z - m_vPos.z};
    toward.Normalize();
    // The direction has unit length, so the step is a distance: 0.05 seconds at speed 200 moves
    // the fly 10 units.
    const float step = seconds * m_fAttackSpeed;
    m_vPos = {m_vPos.x + toward.x * step, m_vPos.y + toward.y * step, m_vPos.z + toward.z * step};
    // Only z decides the arrival. A step longer than the remaining way overshoots to a negative z,
    // which also counts, so the fly cannot swing back and forth around the target. The end of the
    // game cuts the attack short at any depth.
    if (m_vPos.z > 0.0f && !over) return false;
    m_blStateAttack = false;
    // An inactive fly no longer hovers or counts down, so it stays where it landed while it fades.
    // True is returned for this one step only.
    m_blActive = false;
    FadeOut();
    return true;
}

void CGFlyFightersFly::Hover(float seconds, const SBox& wait, bool over, CGLevelFrame* frame) {
    if (m_pAnimNorm) m_pAnimNorm->Update(seconds, nullptr, nullptr);
    // An inactive fly still plays its animation, which keeps it moving during the fade-out, but
    // its position and countdown stand still.
    if (!m_blActive) return;
    // TransferFields holds a phase it reads to the same range. At the limit the phase stops
    // changing and the fly rests at one point of its path.
    m_fPhase = std::clamp(m_fPhase + seconds * m_fWaitingSpeed, -kMaxPhase, kMaxPhase);
    m_vPos = HoverPos(wait, m_fPhase);
    m_fAttackCountdown -= seconds;
    if (m_fAttackCountdown > 0.0f) return;
    // Once the countdown has run out it stays at or below zero, so an attack held back by the end
    // of the game starts on the first hover step where that no longer applies. A fly made active
    // again with this value attacks at once; a new wait needs a new countdown.
    m_fAttackCountdown = -1.0f;
    if (over) return;
    // Only the state changes here; the flight itself begins with the next Update, which then takes
    // the Attack branch.
    m_blStateAttack = true;
    RunStartAttackEvents(frame);
}

void CGFlyFightersFly::RunStartAttackEvents(CGLevelFrame* frame) {
    if (!frame || !m_pOnStartAttackEvents) return;
    CGCountedRef<CGLogicVM> machine;
    // The machine arrives as a counted reference, and adopting it gives that reference back when
    // the function ends.
    machine.Adopt(frame->GetLogicVMRef());
    m_pOnStartAttackEvents->Execute(machine.Peek(), frame);
}

bool CGFlyFightersFly::Update(float seconds, const SBox& wait, const SBox& area, bool over, CGLevelFrame* frame) {
    // The fade and the trail run before the motion. The trail therefore follows the position of
    // the previous step, and a fade-out begun by Attack loses its first alpha in the next one.
    Fade(seconds);
    MoveTrail(seconds);
    bool kicked = false;
    if (m_blStateAttack) {
        kicked = Attack(seconds, over);
    } else {
        Hover(seconds, wait, over, frame);
    }
    // The limits apply to the offset, after the motion. Attack has already tested the unclamped z,
    // so a lower limit above zero does not hide an arrival from it.
    m_vPos = {Clamped(m_vPos.x, area.vMin.x, area.vMax.x), Clamped(m_vPos.y, area.vMin.y, area.vMax.y),
              Clamped(m_vPos.z, area.vMin.z, area.vMax.z)};
    return kicked;
}

// ---- Drawing and hits ----

bool CGFlyFightersFly::HitTest(float x, float y, const CGMatrix& perspective) {
    CGRect area = m_rcCollis;
    // The test uses the upright bounds of the transformed rect, edges included, so a turned fly
    // can be hit slightly outside its real outline: a 10 by 10 square turned by 45 degrees is
    // about 14.1 wide here.
    area.TransformBounds(DrawMatrix(perspective));
    return area.left <= x && x <= area.right && area.top <= y && y <= area.bottom;
}

bool CGFlyFightersFly::Render(CGERenderer* renderer, const CGMatrix& perspective, float alpha,
                              CGERGeometryRuns& runs) {
    if (!renderer) return false;
    // The fly's own fade is multiplied by the caller's alpha: 0.5 and 0.5 show a quarter. Neither
    // m_blVisible nor m_blActive is tested here, so skipping hidden flies is up to the caller.
    const float shown = m_fAlpha * alpha;
    const CGMatrix place = DrawMatrix(perspective);
    if (m_pTrailPS) {
        // The trail lies under this fly and over the flies queued before.
        runs.Draw(renderer);
        renderer->PushWorldMatrix();
        if (!m_blTrailPS_MoveEmitterPos) renderer->MultiplyWorldMatrix(place);
        m_pTrailPS->SetAlpha(shown);
        m_pTrailPS->Render();
        renderer->PopWorldMatrix();
    }
    CGSpriteAnimation* look = m_blStateAttack ? m_pAnimAttack.Peek() : m_pAnimNorm.Peek();
    if (look) {
        // The alpha has to be set before the layers are queued, since they take it over from the
        // animation. They are only added to the runs, so the caller must draw the runs after its
        // last fly.
        look->SetAlpha(shown);
        QueueLook(renderer, *look, place, runs);
    }
    if (!m_blDrawCollisRect) return true;
    // The queued look is drawn now, otherwise the collision frame would end up beneath it.
    runs.Draw(renderer);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(place);
    renderer->ApplyTransforms();
    renderer->DrawRectFrameOutlined(m_rcCollis, kOutlineInner, kOutlineOuter);
    renderer->PopWorldMatrix();
    // The transforms are applied again after the pop, so the fly's matrix does not stay in force
    // for what is drawn next.
    renderer->ApplyTransforms();
    return true;
}

// The drawn layers of the animation's current frame, with the alpha and
// colour its Render gives them, as it draws them under `place`.
void CGFlyFightersFly::QueueLook(CGERenderer* renderer, CGSpriteAnimation& look, const CGMatrix& place,
                                 CGERGeometryRuns& runs) {
    SpriteAnim_ForEachDrawnLayer(look, place, [renderer, &runs](CGExpSimpleGeometryR* geometry, const CGMatrix& at) {
        runs.AddPlaced(renderer, *geometry, at);
    });
}

void CGFlyFightersFly::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pAnimNorm) m_pAnimNorm->OnCreateResources(renderer, type);
    if (m_pAnimAttack) m_pAnimAttack->OnCreateResources(renderer, type);
    if (m_pTrailPS) m_pTrailPS->OnCreateResources(type);
}

void CGFlyFightersFly::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    if (m_pAnimNorm) m_pAnimNorm->OnReleaseResources(renderer, type);
    if (m_pAnimAttack) m_pAnimAttack->OnReleaseResources(renderer, type);
    if (m_pTrailPS) m_pTrailPS->OnReleaseResources(type);
}

void CGFlyFightersFly::CreateVBs(CGERenderer* renderer) {
    if (m_pAnimNorm) m_pAnimNorm->CreateVBs(renderer);
    if (m_pAnimAttack) m_pAnimAttack->CreateVBs(renderer);
    if (m_pTrailPS) m_pTrailPS->CreateVBs();
}

// ---- Records ----

bool CGFlyFightersFly::TransferEvents(CRecordTransfer& t, CGCountedRef<CGEventArray>& list) {
    return GameEvents_TransferArray(t, list);
}

bool CGFlyFightersFly::TransferParticles(CRecordTransfer& t, CGCountedRef<CParticleSystem>& field,
                                         CGERenderer* renderer, bool loadResources) {
    CGFile& file = t.File();
    const uint32_t start = file.Tell();
    // The work is done on a second reference, so a failed read leaves the field as it was. For a
    // writer it is simply the system to be written.
    CGCountedRef<CParticleSystem> read = field;
    if (!GameFields_Particles(t, read, renderer, loadResources)) return false;
    // Nothing more needs checking when writing, when the reader brought no new system, or when the
    // file still has bytes after the record, which shows that it did not run out.
    if (t.IsWriting() || read.Peek() == field.Peek() || file.Tell() < file.GetSize(false)) {
        field = read;
        return true;
    }
    // The particle reader keeps what a short file lacks: a read that ended
    // the file is whole only when the system writes back as long.
    CGMemFile again(256, GENERIC_READ | GENERIC_WRITE);
    // The present word is written first because the measured span includes it. A record that ran
    // from 400 to the file's end at 900 must come back as 500 bytes; any other length means that
    // the end was missing.
    const bool whole = Record_WriteInt32(again, 1) && CParticleSystem::WriteToStream(read.Peek(), &again) &&
                       again.Tell() == file.Tell() - start;
    if (whole) field = read;
    return t.Check(whole);
}

// One routine serves reading and writing, so the order of these lines is the layout of both the
// level record and the saved state. Moving or inserting a field would shift everything behind it
// in existing files.
bool CGFlyFightersFly::TransferFields(CRecordTransfer& t) {
    t.Vector3(m_vInitPos);
    t.Vector3(m_vInitScale);
    t.Float(m_fInitAngleZ);
    t.Vector3(m_vPos);
    t.Rect(m_rcCollis);
    t.Bool(m_blTrailPS_MoveEmitterPos);
    t.Bool(m_blStateAttack);
    t.Within(m_fWaitingSpeed);
    t.Within(m_fAttackSpeed);
    t.Within(m_vWaitingSinFactors);
    t.Bool(m_blActive);
    t.Vector3(m_vAttackTarget);
    t.Float(m_fPhase);
    t.Within(m_fWaitingSpeedCopy);
    t.Int32(m_nFade);
    // Fade speeds are bounded at zero, because a negative one would drive the alpha away from its
    // goal and Fade would never come to rest.
    t.FloatIn(m_fAlphaSpeedIn, 0.0f, kRecordReach);
    t.FloatIn(m_fAlphaSpeedOut, 0.0f, kRecordReach);
    t.Float(m_fAlpha);
    t.Bool(m_blVisible);
    // A writer and a failed read leave here; the corrections below are for values just read.
    if (!t.Float(m_fAttackCountdown) || !t.IsReading()) return t.Ok();
    m_fPhase = std::clamp(m_fPhase, -kMaxPhase, kMaxPhase);
    m_fAlpha = std::clamp(m_fAlpha, 0.0f, 1.0f);
    // This range test relies on kSteady lying between the two fading values. An unknown value
    // becomes steady, since Fade would ignore it anyway.
    if (m_nFade < kFadingOut || m_nFade > kFadingIn) m_nFade = kSteady;
    return true;
}

bool CGFlyFightersFly::TransferLooks(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound,
                                     bool loadResources) {
    return FlyAnimation(t, m_pAnimNorm, renderer, sound, loadResources) &&
           FlyAnimation(t, m_pAnimAttack, renderer, sound, loadResources) &&
           TransferParticles(t, m_pTrailPS, renderer, loadResources);
}

bool CGFlyFightersFly::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    TransferFields(t);
    TransferLooks(t, nullptr, nullptr, false);
    TransferEvents(t, m_pOnStartAttackEvents);
    // The single results are not looked at, because the transfer remembers a failure and reports
    // it here.
    return t.Ok();
}

CGFlyFightersFly* CGFlyFightersFly::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                         bool loadResources) {
    if (!file || !file->IsOpen()) return nullptr;
    CGCountedRef<CGFlyFightersFly> fly;
    fly.Adopt(new CGFlyFightersFly());
    // The record brings its own list from version 2 on; an older one, or
    // one without a list, leaves an empty one.
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool read = t.Version() && fly->TransferFields(t) && fly->TransferLooks(t, renderer, sound, loadResources);
    // Events come last in the record, so a version 1 record simply ends before them and keeps the
    // constructor's empty list.
    if (read && t.From(2)) read = TransferEvents(t, fly->m_pOnStartAttackEvents);
    if (!read) return nullptr;
    if (!fly->m_pOnStartAttackEvents) fly->m_pOnStartAttackEvents.Adopt(new CGEventArray());
    // The local reference ends with the function, so the caller receives one of its own. On the
    // failing path above that same local reference frees the half-read fly.
    return fly.Get();
}

// The state stream takes the fields and events, the second stream the animations and trail, each
// with its own version word. Either may be missing, and the answer is true if at least one went
// through.
bool CGFlyFightersFly::SaveState(CGFile* state, CGFile* second) {
    bool written = false;
    if (state && state->IsOpen()) {
        CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
        t.Version();
        TransferFields(t);
        written = TransferEvents(t, m_pOnStartAttackEvents);
    }
    if (second && second->IsOpen()) {
        CRecordTransfer r = CRecordTransfer::Writer(*second, kStateVersion);
        r.Version();
        // The transfer stands to the left of the or, since a true result from the first stream
        // would otherwise skip it.
        written = TransferLooks(r, nullptr, nullptr, false) || written;
    }
    return written;
}

CGFlyFightersFly* CGFlyFightersFly::ReadState(CGFile* state, CGFile* second, CGFlyFightersFly* previous,
                                              CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    CGCountedRef<CGFlyFightersFly> fly;
    // Reading into a clone means that a missing stream leaves the previous fly's values in place,
    // and that a failed read does not disturb the previous fly.
    fly.Adopt(previous ? previous->Clone() : new CGFlyFightersFly());
    if (previous) {
        // CloneAsOneOf leaves these two out. The countdown is read again when there is a state
        // stream; the frame switch is in neither stream and can only come from the previous fly.
        fly->m_fAttackCountdown = previous->m_fAttackCountdown;
        fly->m_blDrawCollisRect = previous->m_blDrawCollisRect;
    }
    if (state && state->IsOpen()) {
        CRecordTransfer t = CRecordTransfer::Reader(*state);
        // Unlike in Read, the events are not tied to a version: a saved state has them from its
        // first one.
        if (!(t.Version() && fly->TransferFields(t) && TransferEvents(t, fly->m_pOnStartAttackEvents))) return nullptr;
    }
    if (second && second->IsOpen()) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        if (!(r.Version() && fly->TransferLooks(r, renderer, sound, loadResources))) return nullptr;
    }
    return fly.Get();
}

}  // namespace KV3
