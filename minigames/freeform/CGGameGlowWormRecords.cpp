// The glow-worm feeding sequence: its records, saved states and properties.
#include <algorithm>
#include <optional>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MechanismGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/freeform/CGGameGlowWormLevelObject.h"
#include "render/CGERTexture.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"

namespace KV3 {
namespace {

using GlowWorm = CGGameGlowWormLevelObject;
using Creature = CGGameGlowWormLevelObject::CGlowWormElement;

// GetPropertyClassID returns this id for each of the puzzle's three event arrays.
constexpr int32_t kEventArrayClass = 0x438;
constexpr int32_t kCreatureVersion = 1;

// The creature's version word (its value is not checked).
bool TransferCreatureVersion(CRecordTransfer& t) {
    // Writing stores 1. Reading overwrites the local and drops it, so a creature with another
    // number is still read with the same layout.
    int32_t version = kCreatureVersion;
    return t.Int32(version);
}

}  // namespace

// ---- Creatures ----

bool Creature::TransferFields(CRecordTransfer& t) {
    // The version word comes first even though its result is ignored: skipping it would shift
    // every field after it by one word.
    TransferCreatureVersion(t);
    return TransferPlacement(t);
}

// Both the full record and the state go through this one sequence, so a field added, dropped or
// moved here changes both stored layouts at once.
bool Creature::TransferPlacement(CRecordTransfer& t) {
    t.Int32(m_nGroup);
    t.Vector2(m_v2PlacePos);
    t.Vector2(m_v2InitialPos);
    t.Float(m_fFlyDelay);
    return t.Float(m_fDeadDelay);
}

// Runs after the creature's place, home and fly time have been transferred, because BoundPlay
// rebuilds flights and resting places from them. Load and LoadState both keep that order.
bool Creature::TransferPlay(CRecordTransfer& t) {
    t.Int32(m_nState);
    t.Vector2(m_vFlyFrom);
    t.Vector2(m_vFlyTo);
    t.Vector2(m_vPosition);
    t.Float(m_fLife);
    t.Float(m_fTimer);
    t.Float(m_fPhase);
    if (!t.Check(m_nState >= kFlyingOut && m_nState <= kEaten)) return false;
    // Only a reader adjusts the values, so saving leaves a creature in play exactly as it is.
    if (t.IsReading()) BoundPlay();
    return true;
}

// A flight runs from home to the place or back, its timer counting down
// from the flight's time (no more); a dying creature's timer is no more
// than the longest delay; a creature at rest stands at its place or home.
// The wobble clock stays below the size no float step moves, the phase
// within the 0 .. 1 it is drawn from.
void Creature::BoundPlay() {
    // The flight ends that were read are replaced, so a flight follows the creature's present
    // place and home even if those differ from the stored ends. The position in mid-flight stays
    // as read. With a FlyTime() of 1, a timer of 9 becomes 1 and a timer of 0.4 stays.
    if (m_nState == kFlyingOut || m_nState == kFlyingHome) {
        const bool out = m_nState == kFlyingOut;
        m_vFlyFrom = out ? m_v2InitialPos : m_v2PlacePos;
        m_vFlyTo = out ? m_v2PlacePos : m_v2InitialPos;
        m_fTimer = std::min(m_fTimer, FlyTime());
    } else if (m_nState == kDying) {
        m_fTimer = Wait_CappedDelay(m_fTimer);
    } else if (m_nState == kAtPlace || m_nState == kAtHome) {
        // An eaten creature matches none of these branches, so its position and timer stay as
        // read.
        m_vPosition = m_nState == kAtPlace ? m_v2PlacePos : m_v2InitialPos;
    }
    // A clock of 20000000 comes back as 16777216, and a phase of 1.5 as 1.
    m_fLife = std::clamp(m_fLife, 0.0f, kMaxLife);
    m_fPhase = std::clamp(m_fPhase, 0.0f, 1.0f);
}

// Carries its own version word because the looks go to the second stream, apart from the fields.
// The first failing part stops the rest.
bool Creature::TransferLooks(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    return TransferCreatureVersion(t) && GameFields_Animation(t, m_pAnimNorm, renderer, sound, loadResources) &&
           GameFields_Animation(t, m_pAnimOver, renderer, sound, loadResources);
}

bool Creature::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    TransferCreatureVersion(t);
    // The animations stand before the placement in the record, so a failed animation ends the read
    // here: the position of the following fields would no longer be known.
    if (!GameFields_Animation(t, m_pAnimNorm, renderer, sound, loadResources) ||
        !GameFields_Animation(t, m_pAnimOver, renderer, sound, loadResources)) {
        return false;
    }
    return TransferPlacement(t);
}

// Any other name, or null, gives 0; the base class is not asked.
int32_t Creature::GetPropertyClassID(const char16_t* name) {
    if (name && (Str_Compare(name, u"m_pAnimNorm") == 0 || Str_Compare(name, u"m_pAnimOver") == 0)) {
        return CGSpriteAnimation::kClassID;
    }
    return 0;
}

const CPropertyRowTable& Creature::GetPropertyRows() {
    using R = TPropertyRows<Creature>;
    // The play values, such as the state, flight ends and timers, have no rows; they are stored
    // through TransferPlay instead.
    static constexpr SPropertyRow kRows[] = {
        TGameObjectRows<Creature>::Animation<&Creature::m_pAnimNorm>(u"m_pAnimNorm", u"Animation Normal"),
        TGameObjectRows<Creature>::Animation<&Creature::m_pAnimOver>(u"m_pAnimOver", u"Animation Over"),
        R::Field<nEPT_Int, &Creature::m_nGroup>(u"m_nGroup", u"Group"),
        R::Field<nEPT_Vector2, &Creature::m_v2PlacePos>(u"m_v2PlacePos", u"Place Pos"),
        R::Field<nEPT_Vector2, &Creature::m_v2InitialPos>(u"m_v2InitialPos", u"Initial Pos"),
        R::Field<nEPT_Float, &Creature::m_fFlyDelay>(u"m_fFlyDelay", u"Fly Delay"),
        R::Field<nEPT_Float, &Creature::m_fDeadDelay>(u"m_fDeadDelay", u"Dead Delay").Unlisted(),
    };
    // Static, since the function returns a reference to it.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Records ----

bool GlowWorm::TransferSettings(CRecordTransfer& t) {
    // Save, Load, SaveState and LoadState share this order, which is the stored layout. The single
    // results are not tested here, and the last one is returned for the whole run.
    t.Float(m_fExampleDelay);
    t.Float(m_fElementRadius);
    GameEvents_TransferArray(t, m_pOnGlowWormDead);
    GameEvents_TransferArray(t, m_pOnChangeGroup);
    GameEvents_TransferArray(t, m_pOnStartEating);
    t.String(m_strTexTongueFilename);
    t.Color(m_clrTongue);
    t.Float(m_fTongueWidth);
    t.Vector2(m_v2TongueCenter);
    return t.Float(m_fEatingTime);
}

bool GlowWorm::TransferTail(CRecordTransfer& t) {
    // The version gates work in both directions. A reader of a version 1 record skips both blocks
    // and leaves the fields as they were, which is why Load fills them in beforehand.
    if (t.From(2)) {
        t.Float(m_fShuffleDelay);
        t.Bool(m_blUseStepExample);
        t.Bool(m_blRecallGlowworms);
    }
    if (t.From(3)) t.String(m_strGlowingSnd);
    return t.Ok();
}

bool GlowWorm::TransferCreatures(CRecordTransfer& t, CGRefArray<Creature>& creatures, bool records,
                                 CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    int32_t count = creatures.GetCount();
    // The count is checked before the loop, so a damaged one cannot drive it past the largest
    // array allowed.
    if (!t.Count(count, 4) || !t.Check(count <= IElementArray::kMaxElements)) return false;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        if (t.IsWriting()) {
            Creature* creature = creatures.GetItems()[i];
            bool present = true;
            // Without records the short-circuit leaves the callback nothing to write, so only the
            // present word goes out; SaveState writes the creatures' fields later.
            t.Optional(present, [&] { return !records || creature->Transfer(t, nullptr, nullptr, false); });
            continue;
        }
        // An entry marked absent adds no creature, so the array can end up shorter than the stored
        // count. Later loops therefore go by the array's own count.
        bool present = false;
        t.Optional(present, [&] {
            // The reference holds the new creature until the array has it. If its record fails to
            // read, the creature is dropped and never joins the array.
            CGCountedRef<Creature> made;
            made.Adopt(Creature::Make());
            if (records && !made->Transfer(t, renderer, sound, loadResources)) return false;
            return creatures.Add(made.Peek());
        });
    }
    return t.Ok();
}

// Called only once a whole record or state has been read into the other puzzle, so a failed read
// does not leave these settings half replaced. The creatures bring their play with them, which is
// why TransferPlay runs on them before this.
void GlowWorm::TakeSettings(GlowWorm& from) {
    TakePlacement(from);
    m_arrElements.RemoveAll();
    m_arrElements.CopyFrom(from.m_arrElements);
    m_fExampleDelay = from.m_fExampleDelay;
    m_fElementRadius = from.m_fElementRadius;
    m_pOnGlowWormDead = from.m_pOnGlowWormDead;
    m_pOnChangeGroup = from.m_pOnChangeGroup;
    m_pOnStartEating = from.m_pOnStartEating;
    // Only the name is taken, not the texture; the callers run LoadTongueTexture afterwards when
    // resources are wanted.
    m_strTexTongueFilename = from.m_strTexTongueFilename;
    m_clrTongue = from.m_clrTongue;
    m_fTongueWidth = from.m_fTongueWidth;
    m_v2TongueCenter = from.m_v2TongueCenter;
    m_fEatingTime = from.m_fEatingTime;
    m_pGeomTongue = from.m_pGeomTongue;
    m_fShuffleDelay = from.m_fShuffleDelay;
    m_blUseStepExample = from.m_blUseStepExample;
    m_blRecallGlowworms = from.m_blRecallGlowworms;
    m_strGlowingSnd = from.m_strGlowingSnd;
}

bool GlowWorm::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // The version is settled before anything is written, because it both heads the record and
    // decides whether the play follows. Idle (-1) or editing (9) gives version 3 without play;
    // play (3) gives version 4 with it.
    CRecordTransfer t = CRecordTransfer::Writer(*file, IsUnderWay() ? kUnderWayVersion : kVersion);
    t.Version();
    TransferPlacement(t);
    TransferCreatures(t, m_arrElements, true, nullptr, nullptr, false);
    TransferSettings(t);
    GameFields_Geometry(t, m_pGeomTongue, nullptr, false);
    return TransferTail(t) && (!t.From(kUnderWayVersion) || TransferPlay(t, m_arrElements));
}

bool GlowWorm::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    GlowWorm read;
    // Fields older records lack keep this object's values.
    read.m_fShuffleDelay = m_fShuffleDelay;
    read.m_blUseStepExample = m_blUseStepExample;
    read.m_blRecallGlowworms = m_blRecallGlowworms;
    read.m_strGlowingSnd = m_strGlowingSnd;
    // The chain runs in stream order and stops at the first failure. The play comes last, since
    // bounding it needs the creature count, the delays and the step example flag already read.
    const bool ok = t.Version() && read.TransferPlacement(t) &&
                    read.TransferCreatures(t, read.m_arrElements, true, renderer, sound, loadResources) &&
                    read.TransferSettings(t) && GameFields_Geometry(t, read.m_pGeomTongue, renderer, loadResources) &&
                    read.TransferTail(t) &&
                    (!t.From(kUnderWayVersion) || read.TransferPlay(t, read.m_arrElements));
    if (!ReadIntactOrCleanUp(ok)) return false;
    TakeSettings(read);
    if (loadResources) LoadTongueTexture();
    CheckGroupOrder();
    // Both branches work on the creatures and settings just taken, so they must follow
    // TakeSettings. Init would throw away a sequence under way, so it runs only for records
    // without one.
    if (t.From(kUnderWayVersion)) {
        TakePlay(read);
    } else {
        Init();
    }
    return true;
}

// The first stream gets the placement, present words, settings, tail, creature fields and play;
// the second gets what is tied to resources, the tongue geometry and the animations. LoadState
// must read both in exactly this order.
bool GlowWorm::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    t.Version();
    TransferPlacement(t);
    TransferCreatures(t, m_arrElements, false, nullptr, nullptr, false);
    TransferSettings(t);
    TransferTail(t);
    // Stays empty when the second stream is not open; the geometry and looks are then left out and
    // the state is still written.
    std::optional<CRecordTransfer> r;
    if (IsOpen(second)) {
        r.emplace(CRecordTransfer::Writer(*second, kVersion));
        r->Version();
        GameFields_Geometry(*r, m_pGeomTongue, nullptr, false);
    }
    for (Creature* creature : m_arrElements) {
        creature->TransferFields(t);
        if (r) creature->TransferLooks(*r, nullptr, nullptr, false);
    }
    // Written last and, unlike in Save, also when the puzzle is idle. Standing at the end, it can
    // simply be left unread for a state older than version 4.
    TransferPlay(t, m_arrElements);
    return t.Ok() && (!r || r->Ok());
}

bool GlowWorm::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                         bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    GlowWorm read;
    bool ok = t.Version() && read.TransferPlacement(t) &&
              read.TransferCreatures(t, read.m_arrElements, false, nullptr, nullptr, false) && read.TransferSettings(t);
    // Must be asked before the version is overwritten below: once it is set to 3, the test for 4
    // would fail for every state.
    const bool withPlay = t.From(kStateVersion);
    // Every state field is read, whatever the version word says.
    t.SetVersion(kVersion);
    // With the version set to 3 both gates in TransferTail open, so even a state marked version 1
    // has its shuffle delay, flags and sound name read.
    ok = ok && read.TransferTail(t);
    SetResourceContext(renderer, sound);
    // Without the second stream the tongue and the creatures' looks stay.
    read.m_pGeomTongue = m_pGeomTongue;
    std::optional<CRecordTransfer> r;
    if (ok && IsOpen(second)) {
        r.emplace(CRecordTransfer::Reader(*second));
        ok = r->Version() && GameFields_Geometry(*r, read.m_pGeomTongue, renderer, loadResources);
    }
    // The present words have already made the creatures; this pass fills them in, one from each
    // stream per step, as SaveState wrote them.
    for (int32_t i = 0; ok && i < read.m_arrElements.GetCount(); ++i) {
        Creature* creature = read.m_arrElements.GetItems()[i];
        ok = creature->TransferFields(t);
        if (ok && r) ok = creature->TransferLooks(*r, renderer, sound, loadResources);
        // This puzzle still holds its old creatures here, so looks are matched by index. With 3
        // old creatures and 5 read, the last two keep the looks they were made with.
        if (ok && !r && i < m_arrElements.GetCount()) {
            creature->m_pAnimNorm = m_arrElements.GetItems()[i]->m_pAnimNorm;
            creature->m_pAnimOver = m_arrElements.GetItems()[i]->m_pAnimOver;
        }
    }
    // Comes after every creature's fields, because bounding a flight or resting place uses the
    // place and home read in the loop.
    if (ok && withPlay) ok = read.TransferPlay(t, read.m_arrElements);
    if (!ReadIntactOrCleanUp(ok)) return false;
    TakeSettings(read);
    if (loadResources) LoadTongueTexture();
    if (withPlay) {
        TakePlay(read);
    } else {
        Init();
    }
    return true;
}

// A completed puzzle counts as under way too, so Save keeps its play as well.
bool GlowWorm::IsUnderWay() const { return m_nState != kIdle && m_nState != kEditing; }

// The creatures, read with their play, are already this puzzle's.
void GlowWorm::TakePlay(const GlowWorm& from) {
    // Assigned directly rather than through SetState, so that the timer and counters that follow
    // are the ones read.
    m_nState = from.m_nState;
    m_nGroup = from.m_nGroup;
    m_nEaten = from.m_nEaten;
    m_fTimer = from.m_fTimer;
    m_nStepCount = from.m_nStepCount;
    m_nStepFirst = from.m_nStepFirst;
    m_nStep = from.m_nStep;
    m_nExpected = from.m_nExpected;
    // Needs the group set above, since AnyLeftToEat compares against it. With group 2 current, a
    // living creature of group 3 returns the puzzle to play, while one left in group 1 does not
    // prevent completion.
    if (m_nState == kCompleted && !ShowsCompletion()) SetState(AnyLeftToEat() ? kPlay : kCompleted);
}

bool GlowWorm::AnyLeftToEat() const {
    for (const Creature* c : m_arrElements) {
        // A dying creature still counts as left, as IsAlive is false only for eaten ones.
        // Creatures of group -1 never count while the current group is 0 or higher.
        if (c->m_nGroup >= m_nGroup && c->IsAlive()) return true;
    }
    return false;
}

// The sequence as played (the state's tail from version 4, the record's
// from version 4): the play state, group, eaten creature, timer, the step
// example's counters and each creature's flight, state and timers. Without
// it a loaded game starts again.
bool GlowWorm::TransferPlay(CRecordTransfer& t, CGRefArray<Creature>& creatures) {
    // The number of creatures is not stored here; the array passed in must already hold the same
    // creatures, in the same order, as when the play was written.
    t.Int32(m_nState);
    t.Int32(m_nGroup);
    t.Int32(m_nEaten);
    t.Float(m_fTimer);
    t.Int32(m_nStepCount);
    t.Int32(m_nStepFirst);
    t.Int32(m_nStep);
    t.Int32(m_nExpected);
    if (!t.Check(m_nState >= kIdle && m_nState <= kRecall)) return false;
    // Bounded on reading only, so that saving does not alter the running game.
    if (t.IsReading()) BoundPlay(creatures.GetCount());
    for (Creature* creature : creatures) {
        if (!creature->TransferPlay(t)) return false;
    }
    return t.Ok();
}

// The play read, brought within what play carries on: an index off the
// array names no creature, the step example counts at most every creature,
// and the expected index, which judging raises, stays from -1 to the count
// (any value beyond behaves as the nearest end: no eat matches it). A timed
// state's timer is no more than the time the state starts with.
void GlowWorm::BoundPlay(int32_t count) {
    // With 5 creatures, 4 stays, while 5 and -4 both become -1.
    const auto none = [count](int32_t& index) {
        if (index < -1 || index >= count) index = -1;
    };
    none(m_nEaten);
    none(m_nStepFirst);
    // Clamped before the switch, because the step example's full time is worked out from this
    // count.
    m_nStepCount = std::clamp(m_nStepCount, 0, count);
    // The count itself is allowed, one past the last index: with 5 creatures, 5 stays and 9
    // becomes 5.
    m_nExpected = std::clamp(m_nExpected, -1, count);
    // A negative value marks a state without a time of its own here; its timer then stays as read.
    float full = -1.0f;
    switch (m_nState) {
        case kExample: full = Wait_CappedDelay(m_fExampleDelay); break;
        // One step more than the group has creatures: with 3 creatures and a StepDelay() of 2 the
        // full time is 4 * 2 = 8, so a timer of 20 is cut to 8.
        case kStepExample: full = static_cast<float>(m_nStepCount + 1) * StepDelay(); break;
        case kEating: full = Wait_CappedDelay(m_fEatingTime + m_fDelayBeforeEating); break;
        case kShuffle: full = Wait_CappedDelay(m_fShuffleDelay); break;
        default: break;
    }
    if (full >= 0.0f) m_fTimer = std::min(m_fTimer, full);
}

// ---- Properties ----

int32_t GlowWorm::GetPropertyClassID(const char16_t* name) {
    // Null goes straight to the base class, before any name is compared.
    if (!name) return CGLevelObject::GetPropertyClassID(name);
    for (const char16_t* events : {u"m_pOnGlowWormDead", u"m_pOnChangeGroup", u"m_pOnStartEating"}) {
        if (Str_Compare(name, events) == 0) return kEventArrayClass;
    }
    if (Str_Compare(name, u"m_pGeomTongue") == 0) return CGExpSimpleGeometryR::kClassID;
    return CGLevelObject::GetPropertyClassID(name);
}

namespace {

// Edit mode is not a field of its own but is derived from the play state.
bool GetEditMode(GlowWorm& o, CEditParamValue& value) {
    value.SetBool(o.m_nState == GlowWorm::kEditing);
    return true;
}
bool SetEditMode(GlowWorm& o, const CEditParamValue& value) {
    // Turning it off leads to idle from whatever state the puzzle is in, so writing false during
    // play also ends the sequence.
    o.SetState(value.m_blValue ? GlowWorm::kEditing : GlowWorm::kIdle);
    return true;
}

}  // namespace

const CPropertyRowTable& GlowWorm::GetPropertyRows() {
    using O = GlowWorm;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    // The tongue file name is tied to LoadTongueTexture, so that reading a new name also brings
    // its texture. The edit mode row goes through the two functions above, and the buttons call
    // Init and Skip directly.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GlowWorm Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Plain(u"m_arrElements", nEPT_Array, u"Elements Array"),
        R::Field<nEPT_Float, &O::m_fExampleDelay>(u"m_fExampleDelay", u"Example Delay"),
        R::Field<nEPT_Float, &O::m_fElementRadius>(u"m_fElementRadius", u"Element Radius"),
        G::InPlace<&O::m_pOnGlowWormDead>(u"m_pOnGlowWormDead", u"OnGlowWormDead"),
        G::InPlace<&O::m_pOnChangeGroup>(u"m_pOnChangeGroup", u"On Change Group"),
        G::InPlace<&O::m_pOnStartEating>(u"m_pOnStartEating", u"On Start Eating"),
        R::ImageLoadedOnRead<&O::m_strTexTongueFilename, &O::LoadTongueTexture>(u"m_strTexTongueFilename",
                                                                              u"Tongue Filename"),
        R::Field<nEPT_Color, &O::m_clrTongue>(u"m_clrTongue", u"Color Tongue"),
        R::Field<nEPT_Float, &O::m_fTongueWidth>(u"m_fTongueWidth", u"Tongue Width"),
        G::Geometry<&O::m_pGeomTongue>(u"m_pGeomTongue", u"Tongue Geom"),
        R::Field<nEPT_Vector2, &O::m_v2TongueCenter>(u"m_v2TongueCenter", u"Tongue Center"),
        R::Field<nEPT_Float, &O::m_fEatingTime>(u"m_fEatingTime", u"Eating Time"),
        R::Field<nEPT_Float, &O::m_fDelayBeforeEating>(u"m_fDelayBeforeEating", u"Delay Before Eating"),
        R::Field<nEPT_Float, &O::m_fShuffleDelay>(u"m_fShuffleDelay", u"Shuffle Delay"),
        R::Field<nEPT_Bool, &O::m_blUseStepExample>(u"m_blUseStepExample", u"Use Step Example"),
        R::Field<nEPT_String, &O::m_strGlowingSnd>(u"m_strGlowingSnd", u"Glowing Sound"),
        R::Field<nEPT_Bool, &O::m_blRecallGlowworms>(u"m_blRecallGlowworms", u"Recall Glowworms"),
        R::Custom<nEPT_Bool, &GetEditMode, &SetEditMode>(u"m_blEditMode", u"Edit Mode"),
        R::Button<&O::Init>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__GlowWorm Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
