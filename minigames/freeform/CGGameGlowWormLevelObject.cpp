// The glow-worm feeding sequence: the creatures, the play states, the
// mouse and the drawing. Records and properties are in CGGameGlowWormRecords.cpp.
#include "minigames/freeform/CGGameGlowWormLevelObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "audio/CGSndManager.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGMatrix.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/LookPasses.h"
#include "minigames/common/MechanismGameFields.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"

namespace KV3 {

using GlowWorm = CGGameGlowWormLevelObject;
using Creature = CGGameGlowWormLevelObject::CGlowWormElement;

// ---- Creatures ----

Creature::CGlowWormElement() : m_fPhase(static_cast<float>(plat::Random::Next() % 100) / 100.0f) {}

// Entering a state sets up what Update needs: flights load both end points and the timer, resting
// states snap the position, and dying loads only the timer. `dying` is read for kDying alone.
// kEaten has no case here, so position and timer keep their last values.
void Creature::SetState(int32_t state, float dying) {
    m_nState = state;
    switch (state) {
        case kFlyingOut:
            m_vFlyFrom = m_v2InitialPos;
            m_vFlyTo = m_v2PlacePos;
            m_fTimer = FlyTime();
            break;
        case kAtPlace:
            m_vPosition = m_v2PlacePos;
            break;
        case kFlyingHome:
            m_vFlyFrom = m_v2PlacePos;
            m_vFlyTo = m_v2InitialPos;
            m_fTimer = FlyTime();
            break;
        case kAtHome:
            m_vPosition = m_v2InitialPos;
            break;
        case kDying:
            m_fTimer = Wait_Delay(dying);
            break;
        default:
            break;
    }
}

// Advances the flight or the dying countdown, then both animations, so the look not being drawn
// keeps time with the other one.
void Creature::Update(float seconds) {
    m_fLife = std::min(m_fLife + seconds, kMaxLife);
    if (IsFlying()) {
        // A flight of no time has arrived.
        const float fly = FlyTime();
        // The fraction of the flight done, taken before this frame's time is subtracted: with a
        // fly time of 2 and 0.5 left, g is 0.75. The last stretch is closed by SetState below,
        // which snaps the creature exactly onto its end point.
        const float g = fly > 0.0f ? 1.0f - m_fTimer / fly : 1.0f;
        m_vPosition = {m_vFlyFrom.x + (m_vFlyTo.x - m_vFlyFrom.x) * g, m_vFlyFrom.y + (m_vFlyTo.y - m_vFlyFrom.y) * g};
        m_fTimer -= seconds;
        if (m_fTimer <= 0.0f) SetState(m_nState == kFlyingOut ? kAtPlace : kAtHome);
    } else if (m_nState == kDying) {
        m_fTimer -= seconds;
        if (m_fTimer <= 0.0f) SetState(kEaten);
    }
    if (m_pAnimNorm) m_pAnimNorm->Update(seconds, nullptr, nullptr);
    if (m_pAnimOver) m_pAnimOver->Update(seconds, nullptr, nullptr);
}

// Capped at kWaitLongestMotion. SetState loads the timer from here and Update divides by it, so
// both must use this same value for the fraction to run from 0 to 1.
float Creature::FlyTime() const { return std::min(kWaitLongestMotion, Wait_Delay(m_fFlyDelay)); }

// An offset of at most 10 sideways and 5 up or down, added only when drawing. The random phase
// shifts each creature's time so that they do not all sway in step.
CGVector2 Creature::Wobble() const {
    const float t = m_fPhase * 10.0f + m_fLife;
    return {10.0f * std::sin(5.0f * t), 5.0f * std::cos(10.0f * t)};
}

void Creature::DrawLook(CGERenderer* renderer, bool lit, float alpha) {
    // No fallback between the two looks: a creature without an over animation draws nothing while
    // lit.
    CGSpriteAnimation* look = lit ? m_pAnimOver.Peek() : m_pAnimNorm.Peek();
    if (!look) return;
    look->SetAlpha(alpha);
    look->Render(renderer);
}

// Leaves one matrix pushed on the renderer; the caller must pop it after drawing.
void Creature::PushAtWobble(CGERenderer* renderer) {
    const CGVector2 wobble = Wobble();
    CGMatrix move;
    move.SetTranslation(m_vPosition.x + wobble.x, m_vPosition.y + wobble.y, 0.0f);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(move);
    renderer->ApplyTransforms();
}

void Creature::Render(CGERenderer* renderer, bool lit, float alpha) {
    // Tested before the push, so the early return leaves the matrix stack balanced.
    if (m_nState == kEaten) return;
    PushAtWobble(renderer);
    DrawLook(renderer, lit, alpha);
    renderer->PopWorldMatrix();
}

// Draws under whatever world matrix is current, with neither position nor wobble; RenderTongue
// uses it to put the creature at the tongue's tip.
void Creature::RenderHere(CGERenderer* renderer, bool lit, float alpha) {
    if (m_nState != kEaten) DrawLook(renderer, lit, alpha);
}

void Creature::DrawMarker(CGERenderer* renderer, float size) {
    PushAtWobble(renderer);
    renderer->DrawRectFrame(0xFFFFFFFFu, {-size / 2.0f, -size / 2.0f, size / 2.0f, size / 2.0f, 0.0f});
    renderer->PopWorldMatrix();
}

void Creature::ForEach(CGERenderer* renderer, int32_t type, int32_t pass) {
    for (CGSpriteAnimation* look : {m_pAnimNorm.Peek(), m_pAnimOver.Peek()}) {
        LookPass_Run(look, renderer, type, pass);
    }
}

// ---- The board ----

CGGameGlowWormLevelObject::CGGameGlowWormLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"mg_glowworm_", kFlags, kAvailableFlags, kOriginRectCentre) {
    m_rcGame = {-256.0f, -256.0f, 256.0f, 256.0f, 0.0f};
    m_pOnGlowWormDead.Adopt(new CGEventArray());
    m_pOnChangeGroup.Adopt(new CGEventArray());
    m_pOnStartEating.Adopt(new CGEventArray());
}

CGGameGlowWormLevelObject::~CGGameGlowWormLevelObject() { CGGameGlowWormLevelObject::CleanUp(); }

IElementArray* CGGameGlowWormLevelObject::FindElementArray(const char16_t* name) {
    return m_ElementArray.Names(name) ? &m_ElementArray : nullptr;
}

// The bounds-checked way to turn a kept index into a creature. Indices such as m_nEaten and
// m_nHover use -1 for none and may outlive a change of the array, so callers must test for null.
Creature* CGGameGlowWormLevelObject::At(int32_t index) const {
    if (index < 0 || index >= m_arrElements.GetCount()) return nullptr;
    return m_arrElements.GetItems()[index];
}

const SPuzzleCommands& CGGameGlowWormLevelObject::Commands() const {
    return SkipResetOrStartCommands<kActionRecall, kActionStart>();
}

// Recall sends the creatures home and out again within the current group. Start goes back to group
// 0 with everyone at their places and enters the example directly, with no flight before it.
void CGGameGlowWormLevelObject::RunAction(int32_t action) {
    if (action == kActionRecall) {
        SetState(kRecall);
        return;
    }
    if (action == kActionStart) {
        Init();
        SetState(ExampleState());
        return;
    }
    CGPuzzleGameLevelObject::RunAction(action);
}

void CGGameGlowWormLevelObject::CleanUp() {
    m_pOnGlowWormDead.Release();
    m_pOnChangeGroup.Release();
    m_pOnStartEating.Release();
    m_pTexTongue.Release();
    m_pGeomTongue.Release();
    m_arrElements.RemoveAll();
    m_strTexTongueFilename.Clear();
    m_strGlowingSnd.Clear();
    CleanUpKeepingFlags();
    m_strName.Clear();
    DropContexts();
}

bool CGGameGlowWormLevelObject::HitTest(float x, float y, float* z) {
    return GameArea_HitsOwnRect(*this, x, y, z, HitDepth());
}

// The game rect moved by the object's origin; with `world` set, the base object's world position
// is added on top, z included.
bool CGGameGlowWormLevelObject::GetRect(CGRect& out, bool world) {
    const CGVector3 origin = Origin();
    CGMatrix move;
    move.SetTranslation(origin.x, origin.y, origin.z);
    out = m_rcGame;
    out.TransformBounds(move);
    if (!world) return true;
    const CGVector3 parent = CGLevelObject::GetWorldPosition();
    out = {out.left + parent.x, out.top + parent.y, out.right + parent.x, out.bottom + parent.y, out.z + parent.z};
    return true;
}

// False only without a renderer. An empty file name is a success that leaves no texture, and the
// outcome of GetTexture is not reflected in the result, so RenderTongue tests the texture itself
// before drawing.
bool CGGameGlowWormLevelObject::LoadTongueTexture() {
    m_pTexTongue.Release();
    if (!m_pRenderer) return false;
    if (!m_strTexTongueFilename.IsNotEmpty()) return true;
    m_pRenderer->ChangeToDataFolder();
    m_pTexTongue.Adopt(m_pRenderer->GetTexture(plat::gfx::Format::A8R8G8B8, 1, plat::gfx::Pool::Managed, 1, true,
                                               m_strTexTongueFilename.GetText(), nullptr));
    return true;
}

void CGGameGlowWormLevelObject::RunDeadEvents() { RunFrameEvents(m_pOnGlowWormDead.Peek()); }
void CGGameGlowWormLevelObject::RunChangeGroupEvents() { RunFrameEvents(m_pOnChangeGroup.Peek()); }
void CGGameGlowWormLevelObject::RunStartEatingEvents() { RunFrameEvents(m_pOnStartEating.Peek()); }

// Who takes part after a recall. Without m_blRecallGlowworms, and with group 2 current, groups 0
// and 1 stay away while 2, 3 and the ungrouped -1 return.
bool CGGameGlowWormLevelObject::ComesBack(const Creature& creature) const {
    return m_blRecallGlowworms || creature.m_nGroup >= m_nGroup || creature.m_nGroup == -1;
}

bool CGGameGlowWormLevelObject::AnyFlying() const {
    for (const Creature* c : m_arrElements) {
        if (c->IsFlying()) return true;
    }
    return false;
}

// Gives the first living creature in array order whose centre is strictly nearer than the radius,
// so of two overlapping ones the lower index wins. The distance is measured from the position
// without its wobble. Outside play and editing the answer is -1.
int32_t CGGameGlowWormLevelObject::HitTestElement(const CGVector2& point) const {
    if (m_nState != kPlay && m_nState != kEditing) return -1;
    for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
        const Creature* c = m_arrElements.GetItems()[i];
        if (!c->IsAlive()) continue;
        const float dx = c->m_vPosition.x - point.x;
        const float dy = c->m_vPosition.y - point.y;
        if (std::sqrt(dx * dx + dy * dy) < m_fElementRadius) return i;
    }
    return -1;
}

// Brings back every creature, eaten ones included. Update does nothing for kIdle, so the board
// rests there until something else sets a state, as the start action does.
void CGGameGlowWormLevelObject::Init() {
    m_nGroup = 0;
    for (Creature* c : m_arrElements) c->SetState(Creature::kAtPlace);
    SetState(kIdle);
}

// Creatures of group -1 are never needed for the solution and stay visible. The others are set to
// eaten directly, which bypasses the check in Update that runs the dead events.
void CGGameGlowWormLevelObject::Skip() {
    for (Creature* c : m_arrElements) c->SetState(c->m_nGroup == -1 ? Creature::kAtPlace : Creature::kEaten);
    SetState(kCompleted);
}

// Stores the state first and then runs its entry work, which may call SetState again: kJudging
// goes through Judge straight to kPlay, kRecall or kCompleted. After the call m_nState may
// therefore differ from `state`.
void CGGameGlowWormLevelObject::SetState(int32_t state) {
    m_nState = state;
    switch (state) {
        case kFlyOut:
            for (Creature* c : m_arrElements) {
                if (ComesBack(*c)) c->SetState(Creature::kFlyingOut);
            }
            break;
        case kExample:
            m_fTimer = Wait_Delay(m_fExampleDelay);
            break;
        case kStepExample: {
            // Finds the first index and the size of the current group. The example and the
            // expected order then treat the group as one unbroken run of indices, which
            // CheckGroupOrder checks.
            m_nStepCount = 0;
            m_nStepFirst = -1;
            for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
                if (m_arrElements.GetItems()[i]->m_nGroup != m_nGroup) continue;
                if (m_nStepCount++ == 0) m_nStepFirst = i;
            }
            // Judge moves m_nExpected on by one after each creature eaten, so the player has to
            // follow array order from the group's first creature.
            m_nStep = m_nExpected = m_nStepFirst;
            // One step more than there are creatures, giving a lead-in with none lit. StepDelay
            // reads m_nStepCount, so the count must be complete before this line.
            m_fTimer = static_cast<float>(m_nStepCount + 1) * StepDelay();
            break;
        }
        case kEating:
            m_fTimer = Wait_Delay(m_fEatingTime + m_fDelayBeforeEating);
            break;
        case kFlyHome:
            for (Creature* c : m_arrElements) {
                if (c->IsAlive()) c->SetState(Creature::kFlyingHome);
            }
            break;
        case kShuffle:
            m_fTimer = Wait_Delay(m_fShuffleDelay);
            for (Creature* c : m_arrElements) {
                if (c->m_nGroup >= m_nGroup) {
                    c->SetState(Creature::kAtPlace);
                } else {
                    c->SetState(m_blRecallGlowworms ? Creature::kFlyingOut : Creature::kEaten);
                }
            }
            break;
        case kJudging:
            Judge();
            break;
        case kCompleted:
            Complete();
            break;
        case kRecall:
            // Creatures that are not alive are placed at home without a flight, so that everybody
            // starts from there. When the flights end, Update decides who flies out and who is
            // eaten again.
            for (Creature* c : m_arrElements) c->SetState(c->IsAlive() ? Creature::kFlyingHome : Creature::kAtHome);
            break;
        default:
            break;
    }
}

// Decides what follows a meal. With the step example the exact index must match; otherwise any
// creature of the current group is right. A wrong choice recalls the creatures without changing
// m_nGroup, so the same group is played again.
void CGGameGlowWormLevelObject::Judge() {
    const Creature* eaten = At(m_nEaten);
    if (!eaten) {
        // The creature went from the array while the tongue was out.
        m_nEaten = -1;
        SetState(kPlay);
        return;
    }
    const bool wrong = m_blUseStepExample ? m_nEaten != m_nExpected : eaten->m_nGroup != m_nGroup;
    ++m_nExpected;
    m_nEaten = -1;
    if (wrong) {
        SetState(kRecall);
        return;
    }
    // The group is finished when none of its creatures is alive, and the game goes on only if some
    // creature has the very next number. With groups 0, 1 and 3 the board completes after group 1.
    // The sum is done in 64 bits so that the largest group number cannot overflow.
    bool finished = true;
    bool next = false;
    for (const Creature* c : m_arrElements) {
        if (c->m_nGroup == m_nGroup && c->IsAlive()) finished = false;
        if (int64_t{c->m_nGroup} == int64_t{m_nGroup} + 1) next = true;
    }
    if (!finished) {
        SetState(kPlay);
    } else if (next) {
        // Raised before the events and the recall, so both already work with the new group:
        // ComesBack compares against it.
        ++m_nGroup;
        RunChangeGroupEvents();
        SetState(kRecall);
    } else {
        SetState(kCompleted);
    }
}

// ---- Mouse ----

bool CGGameGlowWormLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_nHover = -1;
    return false;
}

bool CGGameGlowWormLevelObject::OnMouseMove(float x, float y, uint32_t) {
    // The hover changes in play only. Outside the examples IsLit goes by it, so the press handler
    // clears it to keep the chosen creature from staying lit while it is eaten.
    if (m_nState == kPlay) m_nHover = HitTestElement(LocalPoint(x, y));
    return false;
}

bool CGGameGlowWormLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_nState != kPlay && m_nState != kEditing) return false;
    const CGVector2 point = LocalPoint(x, y);
    const int32_t hit = HitTestElement(point);
    if (m_nState == kEditing) {
        const int32_t added = m_ElementArray.AddNew();
        if (Creature* c = At(added)) c->m_v2PlacePos = point;
        m_nEaten = hit;
    } else if (Creature* c = At(hit)) {
        m_nEaten = hit;
        // The creature dies when the tongue reaches it. If Wait_Delay leaves the values as they
        // are, an eating time of 2 and a delay of 1 give a dying time of 2 and a kEating timer of
        // 3; the creature is gone when that timer reads 1, the middle of the tongue's stroke.
        c->SetState(Creature::kDying, m_fEatingTime * 0.5f + m_fDelayBeforeEating);
        RunStartEatingEvents();
        // Leaving kPlay makes further presses do nothing until Judge has dealt with m_nEaten.
        SetState(kEating);
    }
    m_nHover = -1;
    return false;
}

bool CGGameGlowWormLevelObject::OnMouseLBtnUp(float x, float y, uint32_t) {
    if (m_nState != kEditing) return false;
    if (Creature* c = At(m_nEaten)) c->m_v2InitialPos = LocalPoint(x, y);
    return false;
}

// ---- Frames ----

float CGGameGlowWormLevelObject::StepDelay() const {
    const float steps = static_cast<float>(m_nStepCount + 1);
    // Shortens the delay when the whole example would exceed kWaitLongestDelay. With 3 creatures
    // there are 4 steps, so a delay above a quarter of the limit becomes that quarter.
    return steps * m_fExampleDelay <= kWaitLongestDelay ? m_fExampleDelay : kWaitLongestDelay / steps;
}

// Turns the time left into the last lit index. For a group at indices 3 to 5 with a delay of 1,
// the timer starts at 4: at 3.5 the step is 3 + 3 - 3 - 1 = 2 and none is lit, at 2.5 it is 3, at
// 0.5 it is 5 and all three are lit.
void CGGameGlowWormLevelObject::UpdateStepExample(float seconds) {
    m_fTimer -= seconds;
    // A delay of 0 or less truncates to the int range's end: the example
    // ends at once.
    const int64_t step = int64_t{m_nStepCount} + m_nStepFirst - Math_TruncToInt(m_fTimer / StepDelay()) - 1;
    // The step is worked out in 64 bits because the truncated quotient can lie at the end of the
    // int range; it is clamped before it goes back into the 32-bit member.
    const int32_t clamped = static_cast<int32_t>(
        std::clamp<int64_t>(step, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    if (clamped != m_nStep && m_pSound) m_pSound->PlaySound(m_strGlowingSnd.GetText());
    m_nStep = clamped;
    if (m_fTimer > 0.0f) return;
    m_fTimer = 0.0f;
    SetState(kPlay);
}

bool CGGameGlowWormLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // Runs before the board's own state step, so a death in this frame is still compared with the
    // group it belonged to, before Judge can raise m_nGroup. Comparing before and after the update
    // makes the dead events run once for each death.
    for (Creature* c : m_arrElements) {
        const bool wasAlive = c->IsAlive();
        c->Update(seconds);
        if (wasAlive && !c->IsAlive() && c->m_nGroup == m_nGroup) RunDeadEvents();
    }
    switch (m_nState) {
        case kFlyOut:
            if (!AnyFlying()) SetState(ExampleState());
            break;
        case kExample:
        case kEating:
            m_fTimer -= seconds;
            if (m_fTimer > 0.0f) break;
            m_fTimer = 0.0f;
            // Both timed states share the countdown, and m_nState still tells which one ended.
            // Entering kJudging runs Judge within this call.
            SetState(m_nState == kExample ? kPlay : kJudging);
            break;
        case kStepExample:
            UpdateStepExample(seconds);
            break;
        case kFlyHome:
            if (!AnyFlying()) SetState(kFlyOut);
            break;
        case kShuffle:
            m_fTimer -= seconds;
            if (m_fTimer <= 0.0f) SetState(ExampleState());
            break;
        case kRecall:
            if (AnyFlying()) break;
            // Waits until every flight home has ended, since this overwrites the state of each
            // creature. Those that do not come back turn from at home to eaten here, outside the
            // loop above, so no dead events run for them.
            for (Creature* c : m_arrElements) c->SetState(ComesBack(*c) ? Creature::kFlyingOut : Creature::kEaten);
            SetState(kFlyOut);
            break;
        default:
            break;
    }
    return false;
}

// The group example lights the whole group at once; the step example lights the run from its first
// index up to the current step, so creatures already shown stay lit.
bool CGGameGlowWormLevelObject::IsLit(int32_t index) const {
    const Creature* c = At(index);
    if (!c) return false;
    if (m_nState == kExample) return c->m_nGroup == m_nGroup;
    if (m_nState == kStepExample) return index >= m_nStepFirst && index <= m_nStep;
    return index == m_nHover;
}

void CGGameGlowWormLevelObject::RenderTongue(CGERenderer* renderer, float alpha) {
    Creature* eaten = At(m_nEaten);
    // While the timer is above the eating time, the delay before eating is still running and no
    // tongue is drawn.
    if (m_nState != kEating || m_fTimer > m_fEatingTime || !m_pTexTongue || !eaten) return;
    // The stroke out and back in half a sine wave: with an eating time of 2, a timer of 2 gives 0
    // (at the centre), 1 gives 1 (at the creature's place), and 0 gives 0 again.
    const float s = std::sin(m_fTimer * 3.1415927f / m_fEatingTime);
    const CGVector2 tip{m_v2TongueCenter.x + (eaten->m_v2PlacePos.x - m_v2TongueCenter.x) * s,
                        m_v2TongueCenter.y + (eaten->m_v2PlacePos.y - m_v2TongueCenter.y) * s};
    renderer->DrawTexturedLine(m_pTexTongue.Peek(), m_v2TongueCenter, tip, m_clrTongue.ToARGB(), m_fTongueWidth, 1.0f);
    CGMatrix move;
    move.SetTranslation(tip.x, tip.y, 0.0f);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(move);
    if (m_pGeomTongue) {
        m_pGeomTongue->SetAlpha(alpha);
        m_pGeomTongue->Render(renderer);
    }
    eaten->RenderHere(renderer, false, alpha);
    renderer->PopWorldMatrix();
}

bool CGGameGlowWormLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, Origin(), false);
    renderer->ApplyTransforms();
    const float alpha = GetEffectiveAlpha();
    for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
        Creature* c = m_arrElements.GetItems()[i];
        // Each creature gets its own matrix level, so the shuffle turn does not carry over to the
        // next one.
        renderer->PushWorldMatrix();
        if (m_nState == kShuffle && !c->IsFlying()) {
            CGMatrix turn;
            // As the timer falls from m_fShuffleDelay to 0 the angle falls from a full turn to
            // none, half a turn at the midpoint, so the creatures finish at their true places.
            turn.SetRotationZ(m_fTimer * 6.2831855f / m_fShuffleDelay);
            renderer->MultiplyWorldMatrix(turn);
        }
        if (m_nState == kEditing) {
            c->DrawMarker(renderer, m_fElementRadius);
        } else {
            c->Render(renderer, IsLit(i), alpha);
        }
        renderer->PopWorldMatrix();
    }
    // Applies the restored matrix again, because the creatures applied their own while drawing and
    // the tongue's line is given in board coordinates.
    renderer->ApplyTransforms();
    RenderTongue(renderer, alpha);
    PopOrigin(renderer);
    return true;
}

// The looks and the tongue geometry use the renderer passed in, while LoadTongueTexture works with
// the stored m_pRenderer and fetches nothing when that is null.
void CGGameGlowWormLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    for (Creature* c : m_arrElements) c->ForEach(renderer, type, kLookRemake);
    if (m_pGeomTongue) m_pGeomTongue->OnCreateResources(renderer, type);
    LoadTongueTexture();
}

void CGGameGlowWormLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (Creature* c : m_arrElements) c->ForEach(renderer, type, kLookFree);
    if (m_pGeomTongue) m_pGeomTongue->OnReleaseResources(renderer, type);
    m_pTexTongue.Release();
}

void CGGameGlowWormLevelObject::OnLoadResources() {
    for (Creature* c : m_arrElements) c->ForEach(m_pRenderer, 0, kLookBuffers);
    if (m_pGeomTongue) m_pGeomTongue->CreateVB(m_pRenderer);
    LoadTongueTexture();
}

// Only logs; the order of the creatures is left alone. With groups 0, 0, 1, 0 the run of 0 ends at
// the third creature, so the fourth, opening group 0 again, is reported.
void CGGameGlowWormLevelObject::CheckGroupOrder() {
    if (!m_blUseStepExample) return;
    // The groups whose run of creatures has ended.
    std::unordered_set<int32_t> ended;
    for (int32_t i = 1; i < m_arrElements.GetCount(); ++i) {
        const int32_t before = m_arrElements.GetItems()[i - 1]->m_nGroup;
        const int32_t group = m_arrElements.GetItems()[i]->m_nGroup;
        if (group == before) continue;
        ended.insert(before);
        // Creatures of group -1 may stand anywhere, though one in the middle of a group still ends
        // that group's run.
        if (group == -1 || !ended.contains(group)) continue;
        GLog_Write(nullptr,
                   u"%s \"%s\": the creatures of group %d do not stand together: the step example lights and "
                   u"expects others",
                   GetClassDisplayName(kKind), GetName(), group);
        // One message is enough, so the check stops at the first group found split.
        return;
    }
}

}  // namespace KV3
