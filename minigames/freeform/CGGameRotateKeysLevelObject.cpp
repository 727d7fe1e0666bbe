// The rotate-keys puzzle.
#include "minigames/freeform/CGGameRotateKeysLevelObject.h"

#include <cmath>
#include <vector>

#include "audio/CGSndManager.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Keys = CGGameRotateKeysLevelObject;
using Geometries = std::array<CGCountedRef<CGExpSimpleGeometryR>, 3>;

// The smallest list entry: its present word.
constexpr uint32_t kRotateKeysEntryBytes = 4;

// The three slots are transferred in array order, so that order is the stored layout. No single
// result is checked inside the loop; t.Ok() at the end reports for all three.
bool TransferGeometries(CRecordTransfer& t, Geometries& geometry, CGERenderer* renderer, bool loadResources) {
    for (auto& field : geometry) GameFields_Geometry(t, field, renderer, loadResources);
    return t.Ok();
}

// A counted list of present words and elements, read into `read` (fresh
// elements made by T::Make) or written from `items`.
template <class T, class Item>
bool TransferList(CRecordTransfer& t, CGRefArray<T>& items, CGRefArray<T>& read, Item&& item) {
    // When writing, this is the number sent out. When reading, t.Count replaces it with the stored
    // number, which has to pass the element limit before the loop makes anything.
    int32_t count = items.GetCount();
    if (!t.Count(count, kRotateKeysEntryBytes) || !t.Check(count <= IElementArray::kMaxElements)) return false;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        // A writer borrows the list's own element through Assign, while a reader starts with null
        // and gets a fresh element below. That is why `present` means something at this point for
        // a writer alone.
        CGCountedRef<T> element;
        if (t.IsWriting()) element.Assign(items.GetItems()[i]);
        bool present = static_cast<bool>(element);
        t.Optional(present, [&] {
            if (t.IsReading()) element.Adopt(T::Make());
            return item(*element.Peek());
        });
        // Absent entries are dropped, so later ones move up: present, absent, present reads back
        // as indexes 0 and 1. Holes name keys and other holes by index, so the order of this list
        // matters. A writer leaves `read` empty.
        if (t.IsReading() && t.Ok() && present) read.Add(element.Peek());
    }
    return t.Ok();
}

// The placement at (x, y) turned by `angle`: turned first, then moved.
CGMatrix Placement(const CGVector2& at, float angle) {
    // Multiplying the turn by the move keeps a piece spinning about its own origin. The other
    // order would swing it around the puzzle's origin. An angle of exactly zero needs no turn, so
    // the plain move is returned.
    CGMatrix move;
    move.SetTranslation(at.x, at.y, 0.0f);
    if (angle == 0.0f) return move;
    CGMatrix turn;
    turn.SetRotationZ(angle);
    CGMatrix place;
    turn.Multiply(place, move);
    return place;
}

// A slot without a geometry counts as not hit, so a piece lacking its normal look cannot be
// pointed at. The z that HitTest fills in is not used.
bool HitsGeometry(CGExpSimpleGeometryR* geometry, float x, float y) {
    float z = 0.0f;
    return geometry && geometry->HitTest(x, y, &z);
}

// The last piece (keys or holes) whose normal look holds the point, or -1.
template <class Piece>
int32_t TopmostAt(const CGRefArray<Piece>& pieces, float x, float y) {
    // The loop does not stop at the first hit. Render adds pieces in index order, so a later match
    // lies over an earlier one and has to replace it. A piece at (100, 50) tests the point (110,
    // 45) as (10, -5).
    int32_t found = -1;
    for (int32_t i = 0; i < pieces.GetCount(); ++i) {
        const Piece* piece = pieces.GetItems()[i];
        if (HitsGeometry(piece->m_Geometry[Keys::kNormal].Peek(), x - piece->m_vPos.x, y - piece->m_vPos.y)) found = i;
    }
    return found;
}

}  // namespace

// ---- Ratios ----

const CPropertyRowTable& CGGameRotateKeysLevelObject::CHoleRatio::GetPropertyRows() {
    using O = CHoleRatio;
    using R = TPropertyRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &O::m_nDependentHole>(u"m_nDependentHole", u"Dependent Hole"),
        R::Field<nEPT_Float, &O::m_fRatio>(u"m_fRatio", u"Ratio"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The version word comes before the fields and is not compared with anything when read. The order
// of the calls is the stored layout, so changing it would make existing records read wrongly.
bool CGGameRotateKeysLevelObject::CHoleRatio::Transfer(CRecordTransfer& t) {
    int32_t version = 1;
    t.Int32(version);
    t.Int32(m_nDependentHole);
    return t.Float(m_fRatio);
}

// ---- Keys ----

namespace {

// The slot number is a template argument because a property row holds plain function pointers with
// no room for an index. Each slot thereby gets its own getter and setter pair.
template <class Element, int32_t Index>
bool GetElementGeometry(Element& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_Geometry[Index].Peek());
    return true;
}
template <class Element, int32_t Index>
bool SetElementGeometry(Element& o, const CEditParamValue& value) {
    return GameFields_TakeGeometry(value, o.m_Geometry[Index]);
}
template <class Element, int32_t Index>
constexpr SPropertyRow GeometryRow(const char16_t* name, const char16_t* caption) {
    return TPropertyRows<Element>::template Custom<nEPT_Object, &GetElementGeometry<Element, Index>,
                                                   &SetElementGeometry<Element, Index>>(name, caption);
}

}  // namespace

CGGameRotateKeysLevelObject::CKeys::~CKeys() = default;

const CPropertyRowTable& CGGameRotateKeysLevelObject::CKeys::GetPropertyRows() {
    using O = CKeys;
    // The three geometry rows are views of one array, m_Geometry. RenderKey uses the third slot
    // for the key while it is carried; in CKeyHole the same slot is drawn once the hole is filled.
    static constexpr SPropertyRow kRows[] = {
        TPropertyRows<O>::Field<nEPT_Vector2, &O::m_vPos>(u"m_vPos", u"Pos"),
        GeometryRow<O, kNormal>(u"m_pGeomNorm", u"Normal Geometry"),
        GeometryRow<O, kOver>(u"m_pGeomOver", u"Over Geometry"),
        GeometryRow<O, kThird>(u"m_pGeomMouse", u"Mouse Geometry"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The geometry slots are the object-typed rows of this table, so testing the type is enough to
// give the class. A new object row of another class would need a test by name here.
int32_t CGGameRotateKeysLevelObject::CKeys::GetPropertyClassID(const char16_t* name) {
    return GetPropertyType(name) == nEPT_Object ? CGExpSimpleGeometryR::kClassID : 0;
}

bool CGGameRotateKeysLevelObject::CKeys::Transfer(CRecordTransfer& t, CGERenderer* renderer, bool loadResources) {
    int32_t version = 1;
    t.Int32(version);
    t.Vector2(m_vPos);
    t.Vector2(m_vCarry);
    return TransferGeometries(t, m_Geometry, renderer, loadResources);
}

// Placement goes to the state stream and geometries to the separate resource stream. With no
// resource stream the geometries are skipped altogether, and a failed state stops before the
// resources are touched, which leaves that stream's position alone.
bool CGGameRotateKeysLevelObject::CKeys::TransferState(CRecordTransfer& state, CRecordTransfer* resources,
                                                       CGERenderer* renderer, bool loadResources) {
    int32_t version = 1;
    state.Int32(version);
    state.Vector2(m_vPos);
    if (!state.Vector2(m_vCarry) || !resources) return state.Ok();
    resources->Int32(version);
    return TransferGeometries(*resources, m_Geometry, renderer, loadResources);
}

// ---- Holes ----

CGGameRotateKeysLevelObject::CKeyHole::~CKeyHole() = default;

const CPropertyRowTable& CGGameRotateKeysLevelObject::CKeyHole::GetPropertyRows() {
    using O = CKeyHole;
    using R = TPropertyRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Vector2, &O::m_vPos>(u"m_vPos", u"Pos"),
        GeometryRow<O, kNormal>(u"m_pGeomNorm", u"Normal Geometry"),
        GeometryRow<O, kOver>(u"m_pGeomOver", u"Over Geometry"),
        GeometryRow<O, kThird>(u"m_pGeomKey", u"Key Geometry"),
        R::Plain(u"m_arrDependentHoles", nEPT_Array, u"Dependent Holes"),
        R::Field<nEPT_Float, &O::m_fAngle>(u"m_fAngle", u"Angle"),
        R::Field<nEPT_Int, &O::m_nKeyIndex>(u"m_nKeyIndex", u"Key index"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGGameRotateKeysLevelObject::CKeyHole::GetPropertyClassID(const char16_t* name) {
    return GetPropertyType(name) == nEPT_Object ? CGExpSimpleGeometryR::kClassID : 0;
}

// The ratios are the one nested list of a hole. Other names give null.
IElementArray* CGGameRotateKeysLevelObject::CKeyHole::FindElementArray(const char16_t* name) {
    return m_RatioArray.Names(name) ? &m_RatioArray : nullptr;
}

// A hole has several angles: m_fAngle is the one the rules use, m_fShown the one drawn, and
// m_fTurnStart the one an animated turn sets out from. Making them equal ends a turn on the spot,
// so code that sets m_fAngle directly calls this unless the change is to be animated.
void CGGameRotateKeysLevelObject::CKeyHole::Settle() { m_fShown = m_fTurnStart = m_fAngle; }

// Ratios are read into a separate list and swapped in after the whole list has arrived, so a
// broken record does not leave this hole with half of its dependencies.
bool CGGameRotateKeysLevelObject::CKeyHole::TransferRatios(CRecordTransfer& t) {
    CGRefArray<CHoleRatio> read;
    TransferList(t, m_arrDependentHoles, read, [&](CHoleRatio& ratio) { return ratio.Transfer(t); });
    if (t.IsReading() && t.Ok()) {
        m_arrDependentHoles.RemoveAll();
        m_arrDependentHoles.CopyFrom(read);
    }
    read.Free();
    return t.Ok();
}

bool CGGameRotateKeysLevelObject::CKeyHole::Transfer(CRecordTransfer& t, CGERenderer* renderer,
                                                     bool loadResources) {
    int32_t version = 1;
    t.Int32(version);
    t.Vector2(m_vPos);
    t.Float(m_fAngle);
    t.Float(m_fStartAngle);
    t.Int32(m_nKeyIndex);
    TransferRatios(t);
    TransferGeometries(t, m_Geometry, renderer, loadResources);
    // The record stores the rule angle and the start angle, not the drawn one. Settling fills in
    // the rest; for a game saved inside a turn, RestorePlay puts the turn's starting angle back
    // afterwards.
    if (t.IsReading()) Settle();
    return t.Ok();
}

bool CGGameRotateKeysLevelObject::CKeyHole::TransferState(CRecordTransfer& state, CRecordTransfer* resources,
                                                          CGERenderer* renderer, bool loadResources) {
    int32_t version = 1;
    state.Int32(version);
    state.Vector2(m_vPos);
    state.Float(m_fAngle);
    state.Float(m_fStartAngle);
    state.Int32(m_nKeyIndex);
    TransferRatios(state);
    // This comes before the check for a resource stream, so the drawn angle is set even where the
    // geometries are not transferred.
    if (state.IsReading()) Settle();
    if (!state.Ok() || !resources) return state.Ok();
    resources->Int32(version);
    return TransferGeometries(*resources, m_Geometry, renderer, loadResources);
}

// ---- The puzzle ----

CGGameRotateKeysLevelObject::CGGameRotateKeysLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"game_rotate_keys_", kFlags, kAvailableFlags, kOriginRectCentre) {}

// Virtual calls in a destructor do not reach derived classes. The qualified name makes it plain
// that this class's own CleanUp runs.
CGGameRotateKeysLevelObject::~CGGameRotateKeysLevelObject() { CGGameRotateKeysLevelObject::CleanUp(); }

int32_t CGGameRotateKeysLevelObject::GetPropertyClassID(const char16_t* name) {
    return CGLevelObject::GetPropertyClassID(name);
}

IElementArray* CGGameRotateKeysLevelObject::FindElementArray(const char16_t* name) {
    if (m_HoleArray.Names(name)) return &m_HoleArray;
    return m_KeyArray.Names(name) ? &m_KeyArray : nullptr;
}

const SPuzzleCommands& CGGameRotateKeysLevelObject::Commands() const {
    return SkipOrResetCommands<kActionReset>();
}

// Releases the pieces first, with the geometry references they hold, then the inherited data, then
// the contexts and the renderer pointer. It also serves as the destructor's body.
void CGGameRotateKeysLevelObject::CleanUp() {
    m_arrHoles.RemoveAll();
    m_arrKeys.RemoveAll();
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
}

// An empty name or a missing sound manager means silence, so callers need not check either.
void CGGameRotateKeysLevelObject::Play(const CGString& name) {
    if (m_pSound && name.IsNotEmpty()) m_pSound->PlaySound(name.GetText());
}

// ---- Rules ----

void CGGameRotateKeysLevelObject::TurnHole(int32_t index, float step) {
    // Starts a turn of one hole and the holes tied to it. It changes the rule angles at once and
    // leaves the drawn ones alone. The caller decides what follows: play sets kTurning so that
    // Update animates the change, while editing and Init settle the holes.
    if (index < 0 || index >= m_arrHoles.GetCount()) return;
    Play(m_strSndRotateKey);
    CKeyHole* hole = m_arrHoles.GetItems()[index];
    hole->m_fTurnStart = hole->m_fAngle;
    for (CHoleRatio* ratio : hole->m_arrDependentHoles) {
        const int32_t dependent = ratio->m_nDependentHole;
        // Dependent indexes come from design data and may point past the list, for instance after
        // a hole was removed. Such ties are ignored and the remaining ones still work.
        if (dependent < 0 || dependent >= m_arrHoles.GetCount()) continue;
        CKeyHole* other = m_arrHoles.GetItems()[dependent];
        other->m_fTurnStart = other->m_fAngle;
        // The ratio scales the step: 0.5 turns the other hole half as far, -1 turns it equally far
        // the other way, and 0 leaves it still. Dependencies are followed one level deep; the
        // other hole's own ties are not visited.
        other->m_fAngle += step * ratio->m_fRatio;
    }
    hole->m_fAngle += step;
    // Restarting the timer has no visible effect until the phase is kTurning, as Update advances
    // it in that phase alone.
    m_fTurnTimer = 0.0f;
}

bool CGGameRotateKeysLevelObject::IsAligned(bool requireKeys) const {
    for (const CKeyHole* hole : m_arrHoles) {
        // The cosine makes whole turns equal, so 0 and a full circle both pass. The tolerance is
        // about 0.45 radians: an angle of 0.4 gives 0.92 and passes, 0.5 gives 0.88 and fails. The
        // negated comparison makes an angle that is not a number fail as well.
        if (!(std::cos(hole->m_fAngle) >= 0.9f)) return false;
        if (requireKeys && !hole->m_blInserted) return false;
    }
    return true;
}

// With no holes this is true, but the one caller has just filled a hole. A hole whose key index is
// -1 cannot be filled by dropping a key, so it keeps the placing phase from ending.
bool CGGameRotateKeysLevelObject::AllKeysPlaced() const {
    for (const CKeyHole* hole : m_arrHoles) {
        if (!hole->m_blInserted) return false;
    }
    return true;
}

int32_t CGGameRotateKeysLevelObject::KeyAt(float x, float y) const { return TopmostAt(m_arrKeys, x, y); }

int32_t CGGameRotateKeysLevelObject::HoleAt(float x, float y) const { return TopmostAt(m_arrHoles, x, y); }

void CGGameRotateKeysLevelObject::Shuffle() {
    const int32_t holes = m_arrHoles.GetCount();
    // A negative count is taken as zero, and a count above kMaxShuffle is cut down with a log
    // line, so a mistyped design value cannot hold up Init.
    int32_t turns = m_nShuffleCount < 0 ? 0 : m_nShuffleCount;
    if (turns > kMaxShuffle) {
        GLog_Write(nullptr, u"%s \"%s\": %d shuffle turns counted as %d", GetClassDisplayName(kKind), GetName(),
                   turns, kMaxShuffle);
        turns = kMaxShuffle;
    }
    auto turn = [&] {
        // Needs at least two holes, which Init checks, since one hole would make the divisor zero.
        // Five holes give a remainder by 4, so indexes 0 to 3. The step is the reverse of the
        // player's, and turns simply add up, so clicking the same holes in whatever order undoes
        // the shuffle.
        TurnHole(static_cast<int32_t>(plat::Random::Next() % static_cast<uint32_t>(holes - 1)), -kTurnStep);
    };
    for (int32_t i = 0; i < turns; ++i) turn();
    // A count of zero asks for no shuffle, so the extra turns below must not run either.
    if (turns == 0) return;
    // Random turns can cancel into whole circles and leave the board solved. More turns are tried
    // while that is so, but a limited number of them, because with some ratios the board might
    // stay within the tolerance.
    for (int32_t extra = 0; extra < kMaxExtraTurns && IsAligned(false); ++extra) turn();
    if (IsAligned(false)) {
        GLog_Write(nullptr, u"%s \"%s\": the shuffle left every hole upright", GetClassDisplayName(kKind), GetName());
    }
}

// Starts a new game from the design. Holes that stand upright are shuffled; holes the designer has
// already turned are left as they are, and their stored start angles stay valid for ResetGame.
void CGGameRotateKeysLevelObject::Init() {
    m_blSolved = false;
    m_nPhase = m_blStartFromRotate ? kRotating : kPlacing;
    for (CKeys* key : m_arrKeys) key->m_blVisible = true;
    // This has to be worked out before Shuffle changes the angles, because the loop below needs to
    // know whether they are new.
    const bool shuffled = m_arrHoles.GetCount() >= 2 && IsAligned(false);
    if (shuffled) Shuffle();
    for (CKeyHole* hole : m_arrHoles) {
        // The shuffle's turns left the drawn angles behind. Settling shows the result at once,
        // without animation.
        hole->Settle();
        hole->m_blInserted = m_blStartFromRotate;
        // ResetGame goes back to m_fStartAngle, so recording the shuffled angle makes a reset
        // return to this same shuffle and not to the solved board.
        if (shuffled) hole->m_fStartAngle = hole->m_fAngle;
    }
    m_fTurnTimer = m_fRotateTime;
    m_blEditingMode = false;
}

// Puts the game back to its start without a new shuffle. The phase does not change: after a reset
// inside a turn the holes are settled, so nothing moves while Update lets the timer run out and
// then leaves kTurning.
void CGGameRotateKeysLevelObject::ResetGame() {
    if (m_nPhase == kRotating || m_nPhase == kTurning) {
        for (CKeyHole* hole : m_arrHoles) {
            hole->m_fAngle = hole->m_fStartAngle;
            hole->Settle();
        }
    }
    SeatKeys();
}

// Brings the keys in line with the phase: in kPlacing they are all out, in kRotating and kTurning
// every hole is filled. Angles are not touched, so loads can use it without losing the saved
// position.
void CGGameRotateKeysLevelObject::SeatKeys() {
    // Showing all keys first matters, as PlaceKey can only hide them. A key that belongs to no
    // hole stays visible.
    for (CKeys* key : m_arrKeys) key->m_blVisible = true;
    if (m_nPhase == kPlacing) {
        m_blSolved = false;
        for (CKeyHole* hole : m_arrHoles) hole->m_blInserted = false;
        return;
    }
    if (m_nPhase != kRotating && m_nPhase != kTurning) return;
    for (CKeyHole* hole : m_arrHoles) PlaceKey(*hole);
}

// The hole draws its key itself once filled, so the loose key is hidden to avoid showing it twice.
// An index outside the key list hides nothing, yet the hole still counts as filled.
void CGGameRotateKeysLevelObject::PlaceKey(CKeyHole& hole) {
    if (hole.m_nKeyIndex >= 0 && hole.m_nKeyIndex < m_arrKeys.GetCount()) {
        m_arrKeys.GetItems()[hole.m_nKeyIndex]->m_blVisible = false;
    }
    hole.m_blInserted = true;
}

// Shows the solved picture at once, with upright holes and their keys in, and then reports
// completion. It writes m_fShown, the angle RenderHole draws, and not m_fAngle.
void CGGameRotateKeysLevelObject::Skip() {
    for (CKeyHole* hole : m_arrHoles) {
        hole->m_fShown = 0.0f;
        hole->m_blInserted = true;
        if (hole->m_nKeyIndex >= 0 && hole->m_nKeyIndex < m_arrKeys.GetCount()) {
            m_arrKeys.GetItems()[hole->m_nKeyIndex]->m_blVisible = false;
        }
    }
    SetCompleted();
}

void CGGameRotateKeysLevelObject::SetEditingMode(bool on) {
    m_blEditingMode = on;
    for (CKeyHole* hole : m_arrHoles) {
        if (on) {
            hole->Settle();
            hole->m_blInserted = false;
        } else {
            // Leaving the mode takes the angles as edited for the start of the game, which is what
            // ResetGame returns to.
            hole->m_fStartAngle = hole->m_fAngle;
        }
    }
}

// ---- Mouse ----

bool CGGameRotateKeysLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_blSolved || m_nPhase == kSolved) return false;
    const CGVector2 p = LocalPoint(x, y);
    // While placing with empty hands the keys react to the mouse; once a key is carried the holes
    // do. Both the hover tests and the carried position use the turned-back local point, not
    // screen coordinates.
    if (m_nPhase == kPlacing && m_nCarriedKey < 0) {
        m_nHoverKey = KeyAt(p.x, p.y);
        return true;
    }
    if (m_nPhase == kPlacing) {
        // The key list may have become shorter since the key was taken, hence the check against
        // its present size.
        if (m_nCarriedKey < m_arrKeys.GetCount()) m_arrKeys.GetItems()[m_nCarriedKey]->m_vCarry = p;
        m_nHoverHole = HoleAt(p.x, p.y);
        return true;
    }
    // During a turn the hovered hole keeps its last value. RenderHole does not highlight it then,
    // so nothing stale is shown.
    if (m_nPhase == kRotating || m_blEditingMode) m_nHoverHole = HoleAt(p.x, p.y);
    return true;
}

bool CGGameRotateKeysLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blSolved || m_nPhase == kSolved) return false;
    const CGVector2 p = LocalPoint(x, y);
    if (m_nPhase == kPlacing && m_nCarriedKey < 0) {
        // KeyAt gives -1 when the point is over no key, which is also the value for carrying
        // nothing, so a miss needs no extra handling.
        m_nCarriedKey = KeyAt(p.x, p.y);
        if (m_nCarriedKey >= 0) {
            Play(m_strSndTakeKey);
            m_arrKeys.GetItems()[m_nCarriedKey]->m_vCarry = p;
        }
        // RenderKey lets the hover look win over the carried one. Without this reset the key just
        // taken would go on being drawn at its home place.
        m_nHoverKey = -1;
        return true;
    }
    // A press while carrying also drops the key, so click, move, click works as well as dragging.
    if (m_nPhase == kPlacing) {
        DropCarriedKey(p);
        return true;
    }
    // Clicks during a turn are consumed without effect. Starting another turn then would reset the
    // shared timer and make the moving holes jump.
    if (m_nPhase != kRotating && !m_blEditingMode) return true;
    const int32_t h = HoleAt(p.x, p.y);
    if (h < 0) return true;
    if (m_blEditingMode) {
        // Editing steps the other way from play and is not animated. Each click becomes the new
        // start position at once, for the dependent holes too, which is why the loop covers all of
        // them.
        TurnHole(h, -kTurnStep);
        for (CKeyHole* hole : m_arrHoles) {
            hole->m_fStartAngle = hole->m_fAngle;
            hole->Settle();
        }
        return true;
    }
    TurnHole(h, kTurnStep);
    m_nPhase = kTurning;
    return true;
}

// Ends a drag. Releasing over no hole leaves the key in hand, since DropCarriedKey returns early,
// and that is what lets a plain click pick a key up.
bool CGGameRotateKeysLevelObject::OnMouseLBtnUp(float x, float y, uint32_t) {
    if (m_blSolved || m_nPhase != kPlacing || m_nCarriedKey < 0) return true;
    DropCarriedKey(LocalPoint(x, y));
    return true;
}

void CGGameRotateKeysLevelObject::DropCarriedKey(const CGVector2& p) {
    const int32_t h = HoleAt(p.x, p.y);
    if (h < 0 || m_nCarriedKey < 0 || m_nCarriedKey >= m_arrKeys.GetCount()) return;
    CKeyHole* hole = m_arrHoles.GetItems()[h];
    CKeys* key = m_arrKeys.GetItems()[m_nCarriedKey];
    // A hole accepts the one key its index names. The last key placed moves the game on to
    // kRotating, after which keys can no longer be picked up.
    if (hole->m_nKeyIndex == m_nCarriedKey) {
        PlaceKey(*hole);
        if (AllKeysPlaced()) m_nPhase = kRotating;
        Play(m_strSndEnterKey);
    } else {
        Play(m_strSndReturnKey);
        // A key in the wrong hole goes home. Clearing the carried index below is what makes
        // RenderKey use m_vPos again; the carry position is brought back to match.
        key->m_vCarry = key->m_vPos;
    }
    m_nCarriedKey = -1;
    m_nHoverHole = -1;
}

// Leaving lets go of a carried key too. It reappears at its home place without the return sound,
// because no hole refused it.
bool CGGameRotateKeysLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_nHoverKey = m_nCarriedKey = m_nHoverHole = -1;
    return true;
}

// ---- Frames ----

bool CGGameRotateKeysLevelObject::Update(int32_t frameId, float seconds) {
    // A true result from the base ends the update here, so neither the timer nor the solved check
    // runs.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (m_nPhase == kTurning) {
        m_fTurnTimer += seconds;
        // The last frame settles the holes and does not interpolate: with a turn time of 0.5, a
        // timer going from 0.4 to 0.6 lands exactly on the target instead of overshooting. A turn
        // time of zero ends here at once and never reaches the division in ShowTurn.
        if (m_fTurnTimer < TurnTime()) {
            ShowTurn();
        } else {
            for (CKeyHole* hole : m_arrHoles) hole->Settle();
            // A finished turn leaves the timer where Init puts it, the value
            // a record read outside a turn comes back with.
            m_fTurnTimer = m_fRotateTime;
            // Solving is judged when a turn has ended, not when it is clicked, so the player sees
            // the last turn finish.
            m_nPhase = IsAligned(true) ? kSolved : kRotating;
        }
    }
    // Kept outside the turning branch so that it runs in the same update that ends the last turn,
    // and also for a game loaded in the solved phase.
    if (m_nPhase == kSolved) Solve();
    return false;
}

// The bounded time is used for timing, while m_fRotateTime keeps the design value that is written
// to records.
float CGGameRotateKeysLevelObject::TurnTime() const { return Wait_Delay(m_fRotateTime); }

// Moves evenly from the turn's start to its target: from 0 to 1.6 with a quarter of the time gone
// shows 0.4. Holes outside the turn have equal ends and stay still. Callers first check that the
// timer is below TurnTime, which keeps the divisor above zero.
void CGGameRotateKeysLevelObject::ShowTurn() {
    const float t = m_fTurnTimer / TurnTime();
    for (CKeyHole* hole : m_arrHoles) hole->m_fShown = hole->m_fTurnStart + (hole->m_fAngle - hole->m_fTurnStart) * t;
}

void CGGameRotateKeysLevelObject::RenderHole(CKeyHole& hole, int32_t index, float alpha) {
    const CGMatrix place = Placement(hole.m_vPos, hole.m_fShown);
    m_Batch.AddGeometry(hole.m_Geometry[kNormal].Peek(), place, alpha);
    // The highlight appears where a click or a drop could do something: on all holes while editing
    // or rotating, and on unfilled ones while placing.
    const bool open = m_blEditingMode || m_nPhase == kRotating || (m_nPhase == kPlacing && !hole.m_blInserted);
    if (index == m_nHoverHole && open) m_Batch.AddGeometry(hole.m_Geometry[kOver].Peek(), place, alpha);
    if (hole.m_blInserted) m_Batch.AddGeometry(hole.m_Geometry[kThird].Peek(), place, alpha);
}

void CGGameRotateKeysLevelObject::RenderKey(CKeys& key, int32_t index, float alpha) {
    if (!key.m_blVisible) return;
    // Hover is tested first, so a key that is both hovered and carried counts as hovered and is
    // drawn at home. The mouse handlers clear the hover index when a key is taken.
    const bool carried = index != m_nHoverKey && index == m_nCarriedKey;
    const int32_t look = index == m_nHoverKey ? kOver : (carried ? kThird : kNormal);
    m_Batch.AddGeometry(key.m_Geometry[look].Peek(), Placement(carried ? key.m_vCarry : key.m_vPos, 0.0f), alpha);
}

bool CGGameRotateKeysLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, m_vPos, false);
    const float alpha = GetEffectiveAlpha();
    // Holes are added before keys, so loose and carried keys lie on top. The batch is drawn before
    // PopOrigin because the placements are relative to the pushed origin.
    for (int32_t i = 0; i < m_arrHoles.GetCount(); ++i) RenderHole(*m_arrHoles.GetItems()[i], i, alpha);
    for (int32_t i = 0; i < m_arrKeys.GetCount(); ++i) RenderKey(*m_arrKeys.GetItems()[i], i, alpha);
    m_Batch.Draw(renderer);
    PopOrigin(renderer);
    return true;
}

// One walk over all pieces serves whichever pass is asked for. A piece list added to the puzzle
// has to be added here as well, or its geometries would miss the passes.
void CGGameRotateKeysLevelObject::ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type) {
    for (CKeyHole* hole : m_arrHoles) GeometryPass_Each(hole->m_Geometry, pass, renderer, type);
    for (CKeys* key : m_arrKeys) GeometryPass_Each(key->m_Geometry, pass, renderer, type);
}

// ---- Records ----

bool CGGameRotateKeysLevelObject::TransferSettings(CRecordTransfer& t, bool) {
    // Records and states share this layout, so a change here affects both formats.
    TransferHead(t);
    t.Int32(m_nShuffleCount);
    return t.Float(m_fRotateTime);
}

// Decides whether Save adds the game as played. Work in editing mode is design and does not count.
bool CGGameRotateKeysLevelObject::IsUnderWay() const {
    if (m_blEditingMode) return false;
    if (m_nPhase == kTurning || m_nPhase == kSolved) return true;
    for (const CKeyHole* hole : m_arrHoles) {
        if (m_nPhase == kPlacing && hole->m_blInserted) return true;
        // An exact comparison works because a reset copies the start angle. Angles are not
        // wrapped, so a hole turned through a full circle still differs and the game counts as
        // under way.
        if (m_nPhase == kRotating && hole->m_fAngle != hole->m_fStartAngle) return true;
    }
    return false;
}

// The game as played (the record's tail from version 5): the turn timer,
// then per hole its inserted byte and the angle its turn started from.
bool CGGameRotateKeysLevelObject::TransferPlay(CRecordTransfer& t, SPlay& play) {
    t.Float(play.turnTimer);
    int32_t count = static_cast<int32_t>(play.holes.size());
    // Five is the size of one entry, a byte for the flag and four for the angle. The count is
    // checked before the resize so that a damaged number cannot ask for a huge list.
    if (!t.Count(count, 5) || !t.Check(count <= IElementArray::kMaxElements)) return false;
    play.holes.resize(static_cast<size_t>(count));
    for (SHolePlay& hole : play.holes) {
        t.Bool(hole.inserted);
        t.Float(hole.turnStart);
    }
    return t.Ok();
}

CGGameRotateKeysLevelObject::SPlay CGGameRotateKeysLevelObject::Played() const {
    SPlay play{m_fTurnTimer, {}};
    for (const CKeyHole* hole : m_arrHoles) play.holes.push_back({hole->m_blInserted, hole->m_fTurnStart});
    return play;
}

// The holes keep the angles read with them; the keys placed so far go into
// their holes, and a turn under way goes on from where it was (a timer that
// is no time ends it at the next update). A play that does not fit the
// holes leaves the game as the reset put it.
bool CGGameRotateKeysLevelObject::RestorePlay(const SPlay& play) {
    if (play.holes.size() != static_cast<size_t>(m_arrHoles.GetCount())) return false;
    // In kPlacing this empties the holes so that the saved flags alone decide which are filled. In
    // the rotating phases it fills all of them, and the flags add nothing.
    SeatKeys();
    for (size_t i = 0; i < play.holes.size(); ++i) {
        CKeyHole& hole = *m_arrHoles.GetItems()[i];
        if (play.holes[i].inserted) PlaceKey(hole);
        if (m_nPhase == kTurning) hole.m_fTurnStart = play.holes[i].turnStart;
    }
    if (m_nPhase != kTurning) return true;
    // A timer that is negative, infinite or not a number would give a meaningless fraction of the
    // turn, so the full rotate time stands in for it.
    const bool timed = std::isfinite(play.turnTimer) && play.turnTimer >= 0.0f;
    m_fTurnTimer = timed ? play.turnTimer : m_fRotateTime;
    // Reading settled the holes at their targets. Showing the turn now keeps the first frame, if
    // drawn before an update, from jumping ahead.
    if (m_fTurnTimer < TurnTime()) ShowTurn();
    return true;
}

bool CGGameRotateKeysLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // The version is chosen by the game's condition, and the same version later decides whether
    // the tail is written, so the two cannot disagree.
    CRecordTransfer t = CRecordTransfer::Writer(*file, IsUnderWay() ? kUnderWayVersion : kRecordVersion);
    t.Version();
    TransferSettings(t, false);
    // TransferList wants a list to read into. These two satisfy it and stay empty when writing.
    CGRefArray<CKeyHole> noHoles;
    CGRefArray<CKeys> noKeys;
    TransferList(t, m_arrHoles, noHoles, [&](CKeyHole& hole) { return hole.Transfer(t, nullptr, false); });
    TransferList(t, m_arrKeys, noKeys, [&](CKeys& key) { return key.Transfer(t, nullptr, false); });
    for (CGString* name : {&m_strSndTakeKey, &m_strSndReturnKey, &m_strSndEnterKey, &m_strSndRotateKey})
        t.String(*name);
    t.Int32(m_nPhase);
    t.Bool(m_blStartFromRotate);
    if (!t.From(kUnderWayVersion)) return t.Ok();
    SPlay play = Played();
    return TransferPlay(t, play);
}

bool CGGameRotateKeysLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    m_pGeometryRenderer = renderer;
    // Everything of its own is read into a second object and taken over once the record proves
    // intact, so a failed read leaves the current pieces and settings in place.
    CGGameRotateKeysLevelObject read;
    // Older records lack these two fields. Copying the present values first means TakeSettings
    // then changes nothing for them.
    read.m_nPhase = m_nPhase;
    read.m_blStartFromRotate = m_blStartFromRotate;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    t.Version();
    read.TransferSettings(t, false);
    TransferList(t, m_arrHoles, read.m_arrHoles,
                 [&](CKeyHole& hole) { return hole.Transfer(t, renderer, loadResources); });
    TransferList(t, m_arrKeys, read.m_arrKeys, [&](CKeys& key) { return key.Transfer(t, renderer, loadResources); });
    // Fields were added at the end version by version: sounds from 2, the phase from 3, the
    // starting mode from 4 and the play after that. Each test must stay in this order to match the
    // stream.
    if (t.From(2)) {
        for (CGString* name : {&read.m_strSndTakeKey, &read.m_strSndReturnKey, &read.m_strSndEnterKey,
                               &read.m_strSndRotateKey}) {
            t.String(*name);
        }
    }
    if (t.From(3)) t.Int32(read.m_nPhase);
    if (t.From(4)) t.Bool(read.m_blStartFromRotate);
    SPlay play;
    if (t.From(kUnderWayVersion)) TransferPlay(t, play);
    if (!ReadIntact(t.Ok())) return false;
    TakeSettings(read);
    // A record without play, or with play for a different number of holes, starts from its reset
    // position. This must follow TakeSettings, since both calls work on the pieces and phase just
    // taken over.
    if (!t.From(kUnderWayVersion) || !RestorePlay(play)) ResetGame();
    return true;
}

// Copies design data and the phase, but not which holes are filled or which keys are visible.
// Callers therefore follow it with RestorePlay, ResetGame or SeatKeys.
void CGGameRotateKeysLevelObject::TakeSettings(const CGGameRotateKeysLevelObject& read) {
    TakePlacement(read);
    m_nShuffleCount = read.m_nShuffleCount;
    m_fRotateTime = read.m_fRotateTime;
    m_arrHoles.RemoveAll();
    m_arrHoles.CopyFrom(read.m_arrHoles);
    m_arrKeys.RemoveAll();
    m_arrKeys.CopyFrom(read.m_arrKeys);
    m_strSndTakeKey = read.m_strSndTakeKey;
    m_strSndReturnKey = read.m_strSndReturnKey;
    m_strSndEnterKey = read.m_strSndEnterKey;
    m_strSndRotateKey = read.m_strSndRotateKey;
    m_nPhase = read.m_nPhase;
    m_blStartFromRotate = read.m_blStartFromRotate;
}

bool CGGameRotateKeysLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    t.Version();
    TransferSettings(t, true);
    // Both lists' counts and present words come before any element's data, so a reader can make
    // all the pieces first and fill them in afterwards.
    for (int32_t count : {m_arrHoles.GetCount(), m_arrKeys.GetCount()}) {
        t.Int32(count);
        for (int32_t i = 0; i < count; ++i) {
            bool present = true;
            t.Bool32(present);
        }
    }
    for (CGString* name : {&m_strSndTakeKey, &m_strSndReturnKey, &m_strSndEnterKey, &m_strSndRotateKey})
        t.String(*name);
    t.Int32(m_nPhase);
    t.Bool(m_blStartFromRotate);
    if (!t.Ok()) return false;
    const bool open = IsOpen(second);
    // With no open second file this writer is set on the state file but writes nothing: its
    // version is skipped and the elements get null in its place.
    CRecordTransfer r = CRecordTransfer::Writer(open ? *second : *state, kResourceVersion);
    if (open) r.Version();
    for (CKeyHole* hole : m_arrHoles) hole->TransferState(t, open ? &r : nullptr, nullptr, false);
    for (CKeys* key : m_arrKeys) key->TransferState(t, open ? &r : nullptr, nullptr, false);
    // Turning needs every key in its hole, as a load puts them.
    const bool turning = m_nPhase == kRotating || m_nPhase == kTurning;
    for (CKeyHole* hole : m_arrHoles) {
        // These flags follow all the element data, so they are read back by hole index and not as
        // part of each hole.
        bool inserted = hole->m_blInserted || turning;
        t.Bool(inserted);
    }
    return t.Ok() && r.Ok();
}

bool CGGameRotateKeysLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                            CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CGGameRotateKeysLevelObject read;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    t.Version();
    read.TransferSettings(t, true);
    auto presentList = [&](auto& items, auto make) {
        int32_t count = 0;
        if (!t.Count(count, kRotateKeysEntryBytes) || !t.Check(count <= IElementArray::kMaxElements)) return;
        for (int32_t i = 0; i < count && t.Ok(); ++i) {
            bool present = false;
            if (!t.Bool32(present) || !present) continue;
            auto* element = make();
            items.Add(element);
            // The list holds its own reference after Add, so the one that came from Make is given
            // up here. Without this the element would outlive the list.
            element->Release();
        }
    };
    presentList(read.m_arrHoles, &CKeyHole::Make);
    presentList(read.m_arrKeys, &CKeys::Make);
    for (CGString* name :
         {&read.m_strSndTakeKey, &read.m_strSndReturnKey, &read.m_strSndEnterKey, &read.m_strSndRotateKey}) {
        t.String(*name);
    }
    t.Int32(read.m_nPhase);
    t.Bool(read.m_blStartFromRotate);
    const bool open = IsOpen(second);
    CRecordTransfer r = CRecordTransfer::Reader(open ? *second : *state);
    if (open && t.Ok()) r.Version();
    for (CKeyHole* hole : read.m_arrHoles) hole->TransferState(t, open ? &r : nullptr, renderer, loadResources);
    for (CKeys* key : read.m_arrKeys) key->TransferState(t, open ? &r : nullptr, renderer, loadResources);
    std::vector<bool> inserted;
    // A version 1 state has no flags. The vector then stays empty and a game in the placing phase
    // comes back with its keys out.
    for (int32_t i = 0; t.From(2) && i < read.m_arrHoles.GetCount(); ++i) {
        bool in = false;
        t.Bool(in);
        inserted.push_back(in);
    }
    // Nothing read into `read` has reached this object yet, so a failure in either stream returns
    // with the current pieces kept.
    if (!ReadIntact(t.Ok() && r.Ok())) return false;
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    TakeSettings(read);
    // The saved angles stay: a saved game goes on where it stood, with the
    // keys placed so far in their holes.
    SeatKeys();
    // In the rotating phases SeatKeys has already filled every hole, so the saved flags matter for
    // placing alone.
    if (m_nPhase == kPlacing) {
        for (size_t i = 0; i < inserted.size(); ++i) {
            if (inserted[i]) PlaceKey(*m_arrHoles.GetItems()[i]);
        }
    }
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameRotateKeysLevelObject::GetPropertyRows() {
    using O = CGGameRotateKeysLevelObject;
    using R = TMiniGameRows<O>;
    // Editing mode goes through SetEditingMode rather than a plain field, because switching it
    // also settles holes or records start angles. The order of the rows is the order of the table.
    static constexpr SPropertyRow kOwnRows[] = {
        R::Plain(u"m_arrHoles", nEPT_Array, u"Holes"),
        R::Plain(u"m_arrKeys", nEPT_Array, u"Keys"),
        R::Field<nEPT_Int, &O::m_nShuffleCount>(u"m_nShuffleCount", u"Shuffle Count"),
        R::Field<nEPT_Float, &O::m_fRotateTime>(u"m_fRotateTime", u"RotateTime"),
        R::Access<nEPT_Bool, &O::m_blEditingMode, &O::SetEditingMode>(u"m_blEditingMode", u"Editing Mode"),
        R::Field<nEPT_String, &O::m_strSndTakeKey>(u"m_strSndTakeKey", u"Take Key Sound"),
        R::Field<nEPT_String, &O::m_strSndReturnKey>(u"m_strSndReturnKey", u"Return Key Sound"),
        R::Field<nEPT_String, &O::m_strSndEnterKey>(u"m_strSndEnterKey", u"Enter Key Sound"),
        R::Field<nEPT_String, &O::m_strSndRotateKey>(u"m_strSndRotateKey", u"Rotate Key Sound"),
        R::Field<nEPT_Bool, &O::m_blStartFromRotate>(u"m_blStartFromRotate", u"Start From Rotate"),
        R::Button<&O::Init>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::Button<&O::ResetGame>(u"m_btnReset", u"Reset"),
        R::End(u"__Rotate Keys Level Object"),
    };
    // The rows shared by puzzle games come first and this class's own follow. The join is done at
    // compile time, and being static, the table can be returned by reference.
    static constexpr auto kRows = PropertyRows_Join(PuzzleRows_Head<O>(u"Rotate Keys Level Object"), kOwnRows);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
