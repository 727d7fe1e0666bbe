// The liquid pouring puzzle.
#include "minigames/tilegrids/CGGamePourLevelObject.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "audio/CGBassSound.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Pour = CGGamePourLevelObject;
using Bottle = CGGamePourLevelObject::CBottle;

// Two spellings lead to the same skip action. Commands passes the number of entries as a plain 4,
// so a new text needs that count raised as well.
constexpr SPuzzleCommand kCommandTexts[] = {
    {u"skip_btn", Pour::kActionSkip},
    {u"btn_skip", Pour::kActionSkip},
    {u"show_target_bottle", Pour::kShowTarget},
    {u"hide_target_bottle", Pour::kHideTarget},
};

// The position of a name is the index into m_pGeom. Both the property rows and the class lookup
// use this table, so names and geometries must keep the same order.
constexpr const char16_t* kPourGeometryNames[Bottle::kGeometries] = {u"m_pGeom[0]", u"m_pGeom[1]", u"m_pGeom[2]"};

// Accepts a null sound, which is what an unset or dropped one is, so the mouse code can call it
// without a test.
void PlayFading(CGBassSound* sound) {
    if (sound) sound->Play(false);
}

bool IsAnimationName(const char16_t* name) {
    return name && (Str_Compare(name, u"m_pAnimIntake") == 0 || Str_Compare(name, u"m_pAnimOuttake") == 0);
}

}  // namespace

// ---- Bottles ----

using BottleRows = TGameLookRows<Bottle, &Bottle::m_pGeom, kPourGeometryNames>;

const CPropertyRowTable& Bottle::GetPropertyRows() {
    using O = Bottle;
    using R = TMiniGameRows<O>;
    // The index given to Look is the place in m_pGeom that Render picks by m_nDisplay, so these
    // three rows decide which look belongs to which display value.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Bool, &O::m_blVisible>(u"m_blVisible", u"Visible"),
        R::Field<nEPT_Float, &O::m_fMaxVolume>(u"m_fMaxVolume", u"Max Capacity"),
        R::Field<nEPT_Float, &O::m_fCurVolume>(u"m_fCurVolume", u"Cur volume"),
        R::Field<nEPT_Rect, &O::m_rcFillRect>(u"m_rcFillRect", u"Fill Rect"),
        R::PackedColor<&O::m_nColor>(u"m_nColor", u"Fill Color"),
        R::Field<nEPT_Vector2, &O::m_vPos>(u"m_vPos", u"Bottle Pos"),
        R::Field<nEPT_Vector2, &O::m_vCheckAnimPos>(u"m_vCheckAnimPos", u"Check Anim Pos"),
        BottleRows::Look<0>(u"Geometry Normal"),
        BottleRows::Look<1>(u"Geometry Over"),
        BottleRows::Look<2>(u"Geometry Select"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

Bottle::~CBottle() = default;

int32_t Bottle::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* geometry : kPourGeometryNames) {
        if (name && Str_Compare(name, geometry) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    return 0;
}

// The first geometry present decides alone, whatever look is shown at the moment. The clickable
// area therefore stays the same when the look changes under the pointer. A bottle without any
// geometry is never hit.
bool Bottle::HitTest(float x, float y) {
    for (auto& geometry : m_pGeom) {
        if (!geometry) continue;
        CGMatrix move;
        move.SetTranslation(m_vPos.x, m_vPos.y, 0.0f);
        return geometry->HitTestTransformed(x, y, nullptr, move);
    }
    return false;
}

void Bottle::Render(CGERenderer* renderer, float alpha) {
    if (!m_blVisible) return;
    renderer->PushWorldMatrix();
    CGMatrix move;
    move.SetTranslation(m_vPos.x, m_vPos.y, 0.0f);
    renderer->MultiplyWorldMatrix(move);
    renderer->ApplyTransforms();
    // A bottle without capacity draws no liquid.
    if (m_fMaxVolume > 0.0f) {
        // The liquid keeps the bottom of the fill rect and its top rises with the volume. With top
        // 0, bottom 100 and 3 of 4 units in the bottle, the top is 100 - 100 * 3 / 4 = 25, so the
        // lower three quarters are filled. The capacity test above also keeps the division from
        // meeting zero.
        const CGRect& r = m_rcFillRect;
        const CGRect liquid{r.left, r.bottom - (r.bottom - r.top) * m_fCurVolume / m_fMaxVolume, r.right, r.bottom,
                            r.z};
        // Drawn before the geometry, so the bottle's look lies over its liquid.
        renderer->DrawTexturedRect(nullptr, liquid, ColorARGB_ScaleAlpha(m_nColor, alpha), 0.0f, 0.0f, 1.0f, 1.0f);
    }
    // The display value comes unchecked from a record, so it is tested against the array before it
    // is used as an index.
    if (m_nDisplay >= 0 && m_nDisplay < kGeometries && m_pGeom[m_nDisplay]) {
        CGExpSimpleGeometryR& look = *m_pGeom[m_nDisplay].Peek();
        look.SetAlpha(alpha);
        look.Render(renderer);
    }
    renderer->PopWorldMatrix();
    renderer->ApplyTransforms();
}

// Sets up one side of a pour; the volume itself moves later in UpdatePour. A negative change makes
// a source, a positive one a destination: 5 units with a change of -2 get the target 3 and drain.
// A change below kEpsilon, or a call during a pour, does nothing.
void Bottle::StartPour(float change) {
    if (IsPouring() || std::fabs(change) < kEpsilon) return;
    m_fTargetVolume = m_fCurVolume + change;
    // Direction and role are set to one and the same value. UpdatePour tests the direction against
    // kDraining and kFilling and HoldsPlayedRole compares it with the role, so the two sets of
    // constants have to stay equal in value.
    if (m_fTargetVolume < m_fCurVolume) m_nPourDir = m_nRole = kSource;
    if (m_fTargetVolume > m_fCurVolume) m_nPourDir = m_nRole = kDestination;
}

void Bottle::UpdatePour(float speed, float seconds) {
    const float step = speed * seconds;
    bool reached = false;
    if (m_nPourDir == kDraining) {
        m_fCurVolume -= step;
        reached = m_fCurVolume <= m_fTargetVolume;
    } else if (m_nPourDir == kFilling) {
        m_fCurVolume += step;
        reached = m_fCurVolume >= m_fTargetVolume;
    }
    // A bottle at rest also leaves here, which lets a chosen source keep its role while it waits
    // for a destination.
    if (!reached) return;
    // The overshoot of the last step is taken back, so the length of a frame does not change how
    // much liquid there is.
    m_fCurVolume = m_fTargetVolume;
    // Role and direction end together. This frees the mouse again and lets BoardSolved look at the
    // volumes.
    m_nPourDir = m_nRole = kNoRole;
}

bool Bottle::TransferFields(CRecordTransfer& t) {
    int32_t version = 1;
    t.Int32(version);
    t.Vector2(m_vPos);
    t.Vector2(m_vCheckAnimPos);
    t.Bool(m_blVisible);
    // Volumes a pour moves between bottles: a bottle holds 0 .. its
    // capacity, which lies within reach, and pours towards such a volume.
    t.FloatIn(m_fMaxVolume, 0.0f, kRecordReach);
    t.FloatIn(m_fCurVolume, 0.0f, m_fMaxVolume);
    t.FloatIn(m_fTargetVolume, 0.0f, m_fMaxVolume);
    t.UInt32(m_nColor);
    t.Int32(m_nDisplay);
    t.Int32(m_nRole);
    t.Int32(m_nPourDir);
    t.Rect(m_rcFillRect);
    // A role is kept from a record only if its version is one that carries played roles and the
    // role agrees with the direction. Otherwise the role alone is cleared; the direction stays as
    // read, and UpdatePour goes by that.
    const bool keepsRole = t.From(kPlayRecordVersion) && HoldsPlayedRole();
    if (t.IsReading() && !keepsRole) m_nRole = kNoRole;
    return t.Ok();
}

// At rest the only role a game can hold is that of a chosen source, because a destination starts
// its pour with the click that chose it. In motion the role must equal the direction, and both
// must be one of the two known values.
bool Bottle::HoldsPlayedRole() const {
    if (m_nPourDir == kIdle) return m_nRole == kSource;
    return m_nRole == m_nPourDir && (m_nRole == kSource || m_nRole == kDestination);
}

// ---- The puzzle ----

CGGamePourLevelObject::CGGamePourLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"game_pour_", kFlags, kAvailableFlags, kOriginPosition) {
    // A square of 480 units centred on the origin.
    m_rcGame = {-240.0f, -240.0f, 240.0f, 240.0f, 0.0f};
}

CGGamePourLevelObject::~CGGamePourLevelObject() { CGGamePourLevelObject::CleanUp(); }

int32_t CGGamePourLevelObject::GetPropertyClassID(const char16_t* name) {
    if (IsAnimationName(name)) return CGSpriteAnimation::kClassID;
    return CGLevelObject::GetPropertyClassID(name);
}

IElementArray* CGGamePourLevelObject::FindElementArray(const char16_t* name) {
    return m_BottleArray.Names(name) ? &m_BottleArray : nullptr;
}

const SPuzzleCommands& CGGamePourLevelObject::Commands() const {
    // 4 is the number of entries in kCommandTexts.
    static constexpr SPuzzleCommands kCommands{kCommandTexts, 4, true, false};
    return kCommands;
}

// Show and hide act on the first bottle, the one whose volume is compared with the target, and do
// nothing when there are no bottles. The base gets every action afterwards, which is how the skip
// commands are carried out.
void CGGamePourLevelObject::RunAction(int32_t action) {
    CBottle* first = m_arrBottles.GetCount() > 0 ? m_arrBottles.GetItems()[0] : nullptr;
    if (action == kShowTarget && first) first->m_blVisible = true;
    if (action == kHideTarget && first) first->m_blVisible = false;
    CGPuzzleGameLevelObject::RunAction(action);
}

// The animation held so far is cleared and not merely let go of, then the new one takes its place.
// Null leaves the field empty, as CleanUp uses it.
void CGGamePourLevelObject::HoldAnimation(CGCountedRef<CGSpriteAnimation>& field, CGSpriteAnimation* animation) {
    if (field) field->Clear();
    field.Assign(animation);
}

void CGGamePourLevelObject::CleanUp() {
    HoldAnimation(m_pAnimIntake, nullptr);
    HoldAnimation(m_pAnimOuttake, nullptr);
    DropSound(m_pPourSound);
    DropSound(m_pCantPourSound);
    m_arrBottles.RemoveAll();
    m_blSolved = false;
    CleanUpKeepingFlags();
    DropContexts();
    // Until Load or LoadState sets it again, OnLoadResources has no renderer to pass on.
    m_pGeometryRenderer = nullptr;
}

void CGGamePourLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(nullptr, sound);
    // Both sounds are fetched again once the new context is in place.
    ReloadSounds();
}

void CGGamePourLevelObject::ReloadSounds() {
    LoadSound(m_pPourSound, m_strSndPourFilename);
    LoadSound(m_pCantPourSound, m_strCantPourSndEffectFilename);
}

// One rate, worked out from the pour speed and the largest capacity, serves all bottles. Source
// and destination thus change at the same pace and finish a pour of equal amounts together, give
// or take rounding. Without bottles the largest capacity is 0.
float CGGamePourLevelObject::PourRate() const {
    float largest = 0.0f;
    for (const CBottle* bottle : m_arrBottles) largest = std::max(largest, bottle->m_fMaxVolume);
    return Wait_MotionRate(m_fPourSpeed, largest);
}

// The mouse methods refuse input while this holds, so a second pour cannot start before the first
// has ended.
bool CGGamePourLevelObject::IsAnyPouring() const {
    for (const CBottle* bottle : m_arrBottles) {
        if (bottle->IsPouring()) return true;
    }
    return false;
}

// Also true for a source that is chosen but not yet pouring. Save and SaveState choose the record
// version by it.
bool CGGamePourLevelObject::HasAnyRole() const {
    for (const CBottle* bottle : m_arrBottles) {
        if (bottle->m_nRole != kNoRole) return true;
    }
    return false;
}

// ---- Game ----

void CGGamePourLevelObject::Init() {
    m_blSolved = false;
    ClearCompletion();
    // Looks, roles and motion go back to rest; the volumes are not touched.
    for (CBottle* bottle : m_arrBottles) {
        bottle->m_nDisplay = kNormal;
        bottle->m_nRole = kNoRole;
        bottle->m_nPourDir = kIdle;
    }
}

// Gives the first bottle its target volume and lets the others balance the difference. If it falls
// from 5 to 4, d is 1: a second bottle with room 0.4 takes that much and a third takes the
// remaining 0.6. If it rises from 2 to 4, d is -2 and a second bottle holding 3 gives 2. The total
// is kept as far as the others have room or liquid enough.
void CGGamePourLevelObject::Skip() {
    const int32_t count = m_arrBottles.GetCount();
    if (count > 0) {
        CBottle* const* bottles = m_arrBottles.GetItems();
        const float filled = SkippedVolume(*bottles[0]);
        float d = bottles[0]->m_fCurVolume - filled;
        bottles[0]->m_fCurVolume = filled;
        // Starts at 1 because the first bottle is already settled, and stops as soon as the rest
        // is too small to matter.
        for (int32_t i = 1; i < count && std::fabs(d) >= kEpsilon; ++i) {
            CBottle& other = *bottles[i];
            if (d > 0.0f && other.Room() > 0.0f) {
                const float taken = std::min(d, other.Room());
                other.m_fCurVolume += taken;
                d -= taken;
            } else if (d < 0.0f && other.m_fCurVolume > 0.0f) {
                const float given = std::min(-d, other.m_fCurVolume);
                other.m_fCurVolume -= given;
                d += given;
            }
        }
    }
    Solve();
}

// The target volume as far as the bottle holds it: a target beyond its
// capacity fills it to the brim, one below 0 (or not a number) empties it,
// so a skipped game keeps volumes its record carries.
float CGGamePourLevelObject::SkippedVolume(const CBottle& bottle) const {
    const float target = m_fTargetFirstBottleVolume;
    if (target >= bottle.m_fMaxVolume) return bottle.m_fMaxVolume;
    return target > 0.0f ? target : 0.0f;
}

// Waits for the pours to end, so a volume that merely passes the target does not win: from 5 down
// to 1 the first bottle crosses a target of 3 unnoticed. The difference may be up to kEpsilon
// either way, as the volumes are sums of floats. Without bottles there is nothing to solve.
bool CGGamePourLevelObject::BoardSolved() {
    if (IsAnyPouring() || m_arrBottles.GetCount() == 0) return false;
    return std::fabs(m_fTargetFirstBottleVolume - m_arrBottles.GetItems()[0]->m_fCurVolume) <= kEpsilon;
}

void CGGamePourLevelObject::CheckSolved() {
    // Called on each Update that gets past the base, so the flag test keeps the completion flags
    // from being set again on later frames.
    if (m_blSolved || !BoardSolved()) return;
    SetFlags(0xC1, 0);
    m_blSolved = true;
}

// ---- Mouse ----

bool CGGamePourLevelObject::OnMouseLeave(float, float, uint32_t) {
    // Only the look is reset, even during a pour or after the end; a chosen source stays chosen.
    for (CBottle* bottle : m_arrBottles) bottle->m_nDisplay = kNormal;
    return true;
}

bool CGGamePourLevelObject::OnMouseMove(float x, float y, uint32_t keys) {
    if (m_blSolved || IsAnyPouring()) return false;
    const CGVector2 point = LocalPoint(x, y);
    // Each bottle is tested by itself, so the ones not under the pointer lose their highlight in
    // the same pass.
    for (CBottle* bottle : m_arrBottles) {
        if (!bottle->HitTest(point.x, point.y)) {
            bottle->m_nDisplay = kNormal;
            continue;
        }
        bottle->m_nDisplay = keys == 1u ? kPressed : kOver;
    }
    return true;
}

bool CGGamePourLevelObject::OnMouseLBtnUp(float x, float y, uint32_t) {
    if (m_blSolved || IsAnyPouring()) return false;
    const CGVector2 point = LocalPoint(x, y);
    // A release changes looks alone. Choosing and pouring were already done when the button went
    // down.
    for (CBottle* bottle : m_arrBottles) bottle->m_nDisplay = bottle->HitTest(point.x, point.y) ? kOver : kNormal;
    return true;
}

// A pour takes two clicks. The first makes a bottle with liquid the source; the second names
// another bottle with room, which starts the pour at once. A second click on the source takes the
// choice back. The role kept in the bottle is the memory between the clicks.
bool CGGamePourLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blSolved || IsAnyPouring()) return false;
    const CGVector2 point = LocalPoint(x, y);
    CBottle* source = nullptr;
    CBottle* destination = nullptr;
    // Finds the choice left by an earlier click. `source` is not changed in the loop below, so the
    // click that picks a source cannot also start a pour.
    for (CBottle* bottle : m_arrBottles) {
        if (bottle->m_nRole == kSource) source = bottle;
        if (bottle->m_nRole == kDestination) destination = bottle;
    }
    bool chose = false;
    for (CBottle* bottle : m_arrBottles) {
        if (!bottle->HitTest(point.x, point.y)) {
            bottle->m_nDisplay = kNormal;
            continue;
        }
        bottle->m_nDisplay = kPressed;
        if (!source) {
            // An empty bottle has nothing to give and only brings the refusal sound.
            if (bottle->m_fCurVolume > 0.0f) {
                bottle->m_nRole = kSource;
            } else {
                PlayFading(m_pCantPourSound.Peek());
            }
        } else if (bottle == source) {
            bottle->m_nRole = bottle->m_nRole == kSource ? kNoRole : kSource;
        } else if (!destination) {
            // A bottle with room below the smallest pour counts as full.
            if (bottle->Room() >= kEpsilon) {
                bottle->m_nRole = kDestination;
                // Remembered at once, so that of several bottles under the pointer only the first
                // with room becomes the destination.
                destination = bottle;
                chose = true;
            } else {
                PlayFading(m_pCantPourSound.Peek());
            }
        }
    }
    // Ends here for a first click, a choice taken back, a refusal or a click beside the bottles.
    if (!chose || !source) return true;
    // Pours until the source is empty or the destination full. With 5 units in the source and 1 in
    // a bottle of capacity 3, the room is 2, so 2 units move and 3 remain.
    const float amount = std::min(source->m_fCurVolume, destination->Room());
    // A source may hold a trace too small to pour. StartPour would ignore such an amount and no
    // pour would ever end the roles, so they are cleared here and the player can choose anew.
    if (amount < kEpsilon) {
        source->m_nRole = destination->m_nRole = kNoRole;
        PlayFading(m_pCantPourSound.Peek());
        return true;
    }
    // The same amount leaves one bottle and enters the other, which keeps the total.
    source->StartPour(-amount);
    destination->StartPour(amount);
    PlayFading(m_pPourSound.Peek());
    return true;
}

// ---- Frames ----

bool CGGamePourLevelObject::Update(int32_t frameId, float seconds) {
    // When the base reports true the frame ends here, and neither pours nor animations advance.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // Both animations run on even while no bottle has a role, so they are not at their start each
    // time they appear.
    if (m_pAnimIntake) m_pAnimIntake->Update(seconds, nullptr, nullptr);
    if (m_pAnimOuttake) m_pAnimOuttake->Update(seconds, nullptr, nullptr);
    const float rate = PourRate();
    for (CBottle* bottle : m_arrBottles) bottle->UpdatePour(rate, seconds);
    // After the bottles have moved, so the frame that ends the last pour can also complete the
    // puzzle.
    CheckSolved();
    return false;
}

bool CGGamePourLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, Origin(), false);
    const float alpha = GetEffectiveAlpha();
    // One animation object serves all bottles by being moved to each in turn. The position counts
    // from the puzzle's origin and not from the bottle, since Bottle::Render has already taken its
    // own matrix off again.
    auto drawAnimation = [&](CGSpriteAnimation* animation, const CGVector2& at) {
        CGMatrix move;
        move.SetTranslation(at.x, at.y, 0.0f);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(move);
        renderer->ApplyTransforms();
        animation->SetAlpha(alpha);
        animation->Render(renderer);
        renderer->PopWorldMatrix();
        renderer->ApplyTransforms();
    };
    for (CBottle* bottle : m_arrBottles) {
        bottle->Render(renderer, alpha);
        // The source shows its animation from the click that chose it to the end of the pour,
        // while the destination shows its own only during the pour, since its role begins with it.
        if (m_pAnimOuttake && bottle->m_nRole == kSource) drawAnimation(m_pAnimOuttake.Peek(), bottle->m_vCheckAnimPos);
        if (m_pAnimIntake && bottle->m_nRole == kDestination) {
            drawAnimation(m_pAnimIntake.Peek(), bottle->m_vCheckAnimPos);
        }
    }
    PopOrigin(renderer);
    return true;
}

// Carries one device pass to whichever animations are present. Callers hand in lambdas without
// captures, which convert to the plain function pointer.
void CGGamePourLevelObject::PassAnimations(void (*pass)(CGSpriteAnimation&, CGERenderer*, int32_t),
                                           CGERenderer* renderer, int32_t type) {
    if (m_pAnimIntake) pass(*m_pAnimIntake.Peek(), renderer, type);
    if (m_pAnimOuttake) pass(*m_pAnimOuttake.Peek(), renderer, type);
}

void CGGamePourLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    for (CBottle* bottle : m_arrBottles) {
        bottle->ForEachGeometry(&GeometryPass_Recreate, renderer, type);
    }
    PassAnimations([](CGSpriteAnimation& a, CGERenderer* r, int32_t t) { a.OnCreateResources(r, t); }, renderer, type);
}

void CGGamePourLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (CBottle* bottle : m_arrBottles) {
        bottle->ForEachGeometry(&GeometryPass_Free, renderer, type);
    }
    PassAnimations([](CGSpriteAnimation& a, CGERenderer* r, int32_t t) { a.OnReleaseResources(r, t); }, renderer,
                   type);
}

void CGGamePourLevelObject::OnLoadResources() {
    // Makes the buffers with the renderer kept by Load or LoadState, for a game whose loading left
    // them out.
    for (CBottle* bottle : m_arrBottles) {
        bottle->ForEachGeometry(&GeometryPass_MakeBuffers, m_pGeometryRenderer, 0);
    }
    PassAnimations([](CGSpriteAnimation& a, CGERenderer* r, int32_t) { a.CreateVBs(r); }, m_pGeometryRenderer, 0);
}

// ---- Records ----

bool CGGamePourLevelObject::TransferSettings(CRecordTransfer& t, bool& solved) {
    t.String(m_strName);
    t.String(m_strSndPourFilename);
    t.String(m_strCantPourSndEffectFilename);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    // The flag goes through the caller's variable, so reading leaves m_blSolved alone until
    // TakeLoaded. The other settings are read straight into the members.
    t.Bool(solved);
    // A pour runs at kMinPourSpeed or faster, so it ends.
    t.FloatIn(m_fPourSpeed, kMinPourSpeed, kRecordReach);
    return t.Within(m_fTargetFirstBottleVolume);
}

bool CGGamePourLevelObject::TransferAnimations(CRecordTransfer& t, CGCountedRef<CGSpriteAnimation>& intake,
                                               CGCountedRef<CGSpriteAnimation>& outtake, CGERenderer* renderer,
                                               CGSndManager* sound, bool createNow) {
    return GameFields_Animation(t, intake, renderer, sound, createNow) &&
           GameFields_Animation(t, outtake, renderer, sound, createNow);
}

// The last step of both loads, reached only after a complete read, so a broken record never gets
// half its bottles into the game.
void CGGamePourLevelObject::TakeLoaded(CGRefArray<CBottle>& bottles, CGCountedRef<CGSpriteAnimation>& intake,
                                       CGCountedRef<CGSpriteAnimation>& outtake, bool solved) {
    HoldAnimation(m_pAnimIntake, intake.Peek());
    HoldAnimation(m_pAnimOuttake, outtake.Peek());
    m_arrBottles = std::move(bottles);
    // Comes after the bottles are in place, since whether the board is solved depends on the first
    // one's volume.
    m_blSolved = TrustedSolved(solved);
    // The filenames were read into the members, but the sounds held are still the earlier ones.
    ReloadSounds();
}

bool CGGamePourLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // Reading honours roles only from kPlayRecordVersion on, so that version is written when a
    // bottle has one; a game at rest keeps the plain version.
    CRecordTransfer t = CRecordTransfer::Writer(*file, HasAnyRole() ? kPlayRecordVersion : kRecordVersion);
    t.Version();
    // TransferSettings takes a reference because it also reads; the copy serves it when writing.
    bool solved = m_blSolved;
    TransferSettings(t, solved);
    TransferAnimations(t, m_pAnimIntake, m_pAnimOuttake, nullptr, nullptr, false);
    int32_t count = m_arrBottles.GetCount();
    t.Int32(count);
    for (CBottle* bottle : m_arrBottles) bottle->Transfer(t, nullptr, false);
    return t.Ok();
}

bool CGGamePourLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool solved = false;
    CGCountedRef<CGSpriteAnimation> intake;
    CGCountedRef<CGSpriteAnimation> outtake;
    CGRefArray<CBottle> bottles;
    int32_t count = 0;
    // The chain stops at the first part that fails. The count is checked against the size of a
    // bottle's record and the largest array allowed before the loop makes any bottle.
    bool read = t.Version() && TransferSettings(t, solved) &&
                TransferAnimations(t, intake, outtake, renderer, sound, loadResources) &&
                t.Count(count, CBottle::kRecordBytes) && t.Check(count <= IElementArray::kMaxElements);
    for (int32_t i = 0; read && i < count; ++i) {
        CGCountedRef<CBottle> bottle;
        bottle.Adopt(CBottle::Make());
        // A bottle joins the list only when it was read whole, and the first failure ends the
        // loop.
        read = bottle->Transfer(t, renderer, loadResources) && bottles.Add(bottle.Peek());
    }
    // The settings have already overwritten the members by now, so a failed read empties the game
    // instead of going on with a mixture.
    if (!ReadIntactOrCleanUp(read)) return false;
    TakeLoaded(bottles, intake, outtake, solved);
    return true;
}

bool CGGamePourLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, HasAnyRole() ? kPlayRecordVersion : kRecordVersion);
    t.Version();
    bool solved = m_blSolved;
    TransferSettings(t, solved);
    int32_t count = m_arrBottles.GetCount();
    t.Int32(count);
    // Stays empty when there is no second stream, which tells the bottle writer below that the
    // looks have nowhere to go.
    std::optional<CRecordTransfer> r;
    if (IsOpen(second)) {
        // This stream carries looks and no roles, so it keeps the plain version whatever the game
        // is doing.
        r.emplace(CRecordTransfer::Writer(*second, kRecordVersion));
        r->Version();
        TransferAnimations(*r, m_pAnimIntake, m_pAnimOuttake, nullptr, nullptr, false);
    }
    TileGrid_WriteLookSets(m_arrBottles, t, r);
    // A second stream that was not open is no failure.
    return t.Ok() && (!r || r->Ok());
}

bool CGGamePourLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                      bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool solved = false;
    int32_t count = 0;
    // A bottle takes 12 bytes less here than in the full record, because its looks go to the
    // second stream; the count is checked against that smaller size.
    bool read = t.Version() && TransferSettings(t, solved) && t.Count(count, CBottle::kRecordBytes - 12) &&
                t.Check(count <= IElementArray::kMaxElements);
    // Without the second stream the animations and the bottles' looks stay.
    CGCountedRef<CGSpriteAnimation> intake = m_pAnimIntake;
    CGCountedRef<CGSpriteAnimation> outtake = m_pAnimOuttake;
    std::optional<CRecordTransfer> r;
    if (read && IsOpen(second)) {
        r.emplace(CRecordTransfer::Reader(*second));
        read = r->Version() && TransferAnimations(*r, intake, outtake, renderer, sound, loadResources);
    }
    CGRefArray<CBottle> bottles;
    for (int32_t i = 0; read && i < count; ++i) {
        CGCountedRef<CBottle> bottle;
        read = TileGrid_ReadLookSet(bottle, t, r, renderer, loadResources);
        // Without the second stream a new bottle takes over the looks of the present bottle at the
        // same place, which must happen before TakeLoaded replaces the list. When three bottles
        // are loaded over two, the third gets no looks.
        if (read && !r && i < m_arrBottles.GetCount()) bottle->m_pGeom = m_arrBottles.GetItems()[i]->m_pGeom;
        read = read && bottles.Add(bottle.Peek());
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    TakeLoaded(bottles, intake, outtake, solved);
    return true;
}

// ---- Properties ----

namespace {

// The field is a template argument, so one setter serves both animation rows. A value that cannot
// be taken is refused before the field is touched.
template <CGCountedRef<CGSpriteAnimation> Pour::*Field>
bool SetPourAnimation(Pour& o, const CEditParamValue& value) {
    CGCountedRef<CGSpriteAnimation> taken;
    if (!GameFields_TakeAnimation(value, taken)) return false;
    Pour::HoldAnimation(o.*Field, taken.Peek());
    return true;
}

bool GetHelp(Pour&, CEditParamValue& value) {
    value.SetText(Pour::kHelpText);
    return true;
}
// Any write is taken and changes nothing.
bool SetHelp(Pour&, const CEditParamValue&) { return true; }

}  // namespace

const CPropertyRowTable& CGGamePourLevelObject::GetPropertyRows() {
    using O = CGGamePourLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    // The bottles row names no member; FindElementArray supplies the array for the matching name.
    // Both sound rows use ReloadSounds, which fetches the two sounds together.
    static constexpr SPropertyRow kOwnRows[] = {
        R::Field<nEPT_Float, &O::m_fTargetFirstBottleVolume>(u"m_fTargetFirstBottleVolume", u"Target 1-Bottle Volume"),
        R::Field<nEPT_Float, &O::m_fPourSpeed>(u"m_fPourSpeed", u"Pour Speed"),
        R::SoundFile<&O::m_strCantPourSndEffectFilename, &O::ReloadSounds>(u"m_strCantPourSndEffectFilename",
                                                                           u"CantMove Snd Filename"),
        R::SoundFile<&O::m_strSndPourFilename, &O::ReloadSounds>(u"m_strSndPourFilename", u"Snd Filename"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pAnimIntake>, &SetPourAnimation<&O::m_pAnimIntake>>(
            u"m_pAnimIntake", u"Anim Intake"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pAnimOuttake>, &SetPourAnimation<&O::m_pAnimOuttake>>(
            u"m_pAnimOuttake", u"Anim Outtake"),
        R::Plain(u"m_arrBottles", nEPT_Array, u"Bottles"),
        R::Button<&O::Init>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        GameFields_Accepting(R::Custom<nEPT_HelpText, &GetHelp, &SetHelp>(u"m_btnHelp", u"Info"), nEPT_None),
        R::End(u"__GamePour Level Object"),
    };
    // No tail is joined here as the own rows already finish with the closing row, which therefore
    // has to stay last.
    static constexpr auto kRows = PropertyRows_Join(PuzzleRows_Head<O>(u"GamePour Level Object"), kOwnRows);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
