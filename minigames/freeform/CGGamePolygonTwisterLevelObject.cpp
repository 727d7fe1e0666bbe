// The polygon-twister puzzle.
#include "minigames/freeform/CGGamePolygonTwisterLevelObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/CGSndManager.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "minigames/common/TElementArray.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Twister = CGGamePolygonTwisterLevelObject;
using Group = CGGamePolygonTwisterLevelObject::CPolygonTwisterGroup;

// One full turn in radians. Divided by the group count or by the places in a group, it gives the
// angle from one group or place to the next.
constexpr float kTwoPi = 6.2831855f;
// The smallest list entry: its present word.
constexpr uint32_t kPolygonTwisterEntryBytes = 4;

// Each count is bounded on its own as well as their product: with no piece
// per group, the product alone would let any number of groups be built.
bool Counts(int32_t groups, int32_t children) {
    // Zero is a valid count and gives an empty board. The product is taken in 64 bits because two
    // counts that each pass the first test can overflow 32 bits: 65536 times 65536 is 2 to the
    // power 32.
    const auto bounded = [](int32_t count) { return count >= 0 && count <= Twister::kMaxPieces; };
    return bounded(groups) && bounded(children) && int64_t{groups} * children <= Twister::kMaxPieces;
}

// Carries one group's list of piece indexes in either direction. The values are not compared with
// the number of pieces here, since a group does not know it; ArrangementFits does that once the
// whole record is in.
bool TransferIndexes(CRecordTransfer& t, std::vector<int32_t>& indexes) {
    const auto index = [&](int32_t& value) { t.Int32(value); };
    return GameRecord_Vector(t, indexes, 4, IElementArray::kMaxElements, index, -1);
}

// Carries a list of geometries in either direction. The count is checked before anything is built
// from it, so an oversized one fails the transfer instead of filling the list.
bool TransferGeometryList(CRecordTransfer& t, Twister::GeometryList& list, CGERenderer* renderer,
                          bool loadResources) {
    int32_t count = static_cast<int32_t>(list.size());
    if (!t.Count(count, kPolygonTwisterEntryBytes) || !t.Check(count <= IElementArray::kMaxElements)) return false;
    if (t.IsWriting()) {
        return GameFields_Geometries(t, list, nullptr, false);
    }
    // The list is replaced, not added to: LoadState hands in lists that already hold the current
    // geometries, which would otherwise stay in front of those read.
    list.clear();
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<CGExpSimpleGeometryR> geometry;
        GameFields_Geometry(t, geometry, renderer, loadResources);
        // An absent geometry is dropped, so the list gets no null entry and those after it move
        // down one index. A record with entries A, none, B gives a list of A and B, with B at
        // index 1.
        if (t.Ok() && geometry) list.push_back(geometry);
    }
    return t.Ok();
}

// Groups and pieces as the records hold them: a count, then per entry a
// present flag and the entry. A reader appends to the given lists.
bool TransferGroups(CRecordTransfer& t, Twister::Groups& groups) {
    // A count past the limit fails the transfer before the first group is created.
    int32_t count = groups.GetCount();
    if (!t.Count(count, kPolygonTwisterEntryBytes) || !t.Check(count <= IElementArray::kMaxElements)) return false;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<Group> group;
        // A writer only borrows the list's group for the length of this pass, while a reader
        // leaves the holder empty until the present flag has been read.
        if (t.IsWriting()) group.Assign(groups.GetItems()[i]);
        bool present = static_cast<bool>(group);
        t.Optional(present, [&] {
            // The new group's first reference goes to the holder, so a group whose own transfer
            // fails is freed when the holder goes out of scope.
            if (t.IsReading()) group.Adopt(new Group());
            return group->Transfer(t);
        });
        // An absent group adds nothing, which leaves the list shorter than the stored count.
        // ArrangementFits notices the difference when it compares the list with the group count.
        if (t.IsReading() && t.Ok() && present) groups.Add(group.Peek());
    }
    return t.Ok();
}

// Works like TransferGroups, but on plain values. A writer marks each piece as present; a reader
// skips absent ones, so a later piece would then get a lower index than the one it was written
// under.
bool TransferPieces(CRecordTransfer& t, std::vector<Twister::SPiece>& pieces) {
    int32_t count = static_cast<int32_t>(pieces.size());
    if (!t.Count(count, kPolygonTwisterEntryBytes) || !t.Check(count <= IElementArray::kMaxElements)) return false;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        Twister::SPiece piece = t.IsWriting() ? pieces[static_cast<size_t>(i)] : Twister::SPiece{};
        bool present = true;
        t.Optional(present, [&] {
            t.Int32(piece.type);
            t.Int32(piece.home);
            t.Vector2(piece.pos);
            return t.Vector2(piece.start);
        });
        if (t.IsReading() && t.Ok() && present) pieces.push_back(piece);
    }
    return t.Ok();
}

}  // namespace

// ---- Groups ----

const CPropertyRowTable& Group::GetPropertyRows() {
    static constexpr SPropertyRow kRows[] = {
        TPropertyRows<Group>::Plain(u"m_arrElementIndexes", nEPT_Array, u"Element Indexes array"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The copy has its own index list, so turning a group in play cannot change the saved arrangement
// it came from. The caller owns the returned reference and must release it.
Group* Group::Clone() {
    Group* copy = new Group();
    copy->m_arrElementIndexes = m_arrElementIndexes;
    copy->m_fRadius = m_fRadius;
    copy->m_vCentre = m_vCentre;
    return copy;
}

// The radius and centre travel with the group, but Layout works both out again from the puzzle's
// two radii for the groups within the group count.
bool Group::Transfer(CRecordTransfer& t) {
    int32_t version = 1;
    t.Int32(version);
    t.Float(m_fRadius);
    t.Vector2(m_vCentre);
    return TransferIndexes(t, m_arrElementIndexes);
}

namespace {

// Makes one arrangement an independent copy of another. The two arguments must be different lists,
// because the target is emptied before the source is read.
void CloneGroups(const Twister::Groups& from, Twister::Groups& to) {
    to.RemoveAll();
    for (Group* group : from) {
        Group* copy = group->Clone();
        to.Add(copy);
        // The list holds its own reference after Add, so the one that came from Clone is given
        // back here. Without this each copy would outlive its list.
        copy->Release();
    }
}

}  // namespace

// ---- The puzzle ----

CGGamePolygonTwisterLevelObject::CGGamePolygonTwisterLevelObject()
    : CGTurnedPuzzleLevelObject(kKind, u"mg_polygontwister_", kFlags, kAvailableFlags) {
    // A new puzzle starts in edit mode, in which reaching the done state falls back to idle
    // instead of completing. Init with a saved arrangement, SetEditMode and RestorePlay can end
    // it.
    m_blEditMode = true;
    Build();
}

// Calls CleanUp by its full name, because a destructor cannot reach an override in a derived class
// anyway.
CGGamePolygonTwisterLevelObject::~CGGamePolygonTwisterLevelObject() { CGGamePolygonTwisterLevelObject::CleanUp(); }

int32_t CGGamePolygonTwisterLevelObject::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* geometry : {u"m_pGeomButtonNormal", u"m_pGeomButtonOver"}) {
        if (name && Str_Compare(name, geometry) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

// Decides who handles an array property. The two geometry lists are handled by the array methods
// below; for a null or other name the result is null and those methods pass the call on to the
// base class.
Twister::GeometryList* CGGamePolygonTwisterLevelObject::FindGeometryList(const char16_t* name) {
    if (!name) return nullptr;
    if (Str_Compare(name, u"m_arrStaticTypes") == 0) return &m_arrStaticTypes;
    return Str_Compare(name, u"m_arrCenterEnvs") == 0 ? &m_arrCenterEnvs : nullptr;
}

int32_t CGGamePolygonTwisterLevelObject::GetArrayElementType(const char16_t* name) {
    return FindGeometryList(name) ? nEPT_Object : CGLevelObject::GetArrayElementType(name);
}
int32_t CGGamePolygonTwisterLevelObject::GetArraySize(const char16_t* name) {
    GeometryList* list = FindGeometryList(name);
    return list ? static_cast<int32_t>(list->size()) : CGLevelObject::GetArraySize(name);
}
bool CGGamePolygonTwisterLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    GeometryList* list = FindGeometryList(name);
    if (!list) return CGLevelObject::GetArrayElement(name, index, value);
    if (index < 0 || index >= static_cast<int32_t>(list->size())) return false;
    value.SetObjectRef((*list)[index].Peek());
    return true;
}
bool CGGamePolygonTwisterLevelObject::SetArrayElement(const char16_t* name, int32_t index,
                                                      const CEditParamValue& value) {
    GeometryList* list = FindGeometryList(name);
    if (!list) return CGLevelObject::SetArrayElement(name, index, value);
    CGCountedRef<CGExpSimpleGeometryR> geometry;
    // A null geometry is refused as well as a value of the wrong kind, which keeps empty entries
    // out of the lists.
    if (index < 0 || !GameFields_TakeGeometry(value, geometry) || !geometry) return false;
    if (index < static_cast<int32_t>(list->size())) {
        (*list)[index] = geometry;
        return true;
    }
    if (list->size() >= static_cast<size_t>(IElementArray::kMaxElements)) return false;
    // An index at or past the end appends, whatever its distance: in a list of three, setting
    // index 7 creates entry 3. This is how the lists grow, since AddNewArrayElement refuses them.
    list->push_back(geometry);
    return true;
}
int32_t CGGamePolygonTwisterLevelObject::AddNewArrayElement(const char16_t* name) {
    // Adding without a value would need an empty entry, so it is refused with -1. A new geometry
    // comes in through SetArrayElement.
    return FindGeometryList(name) ? -1 : CGLevelObject::AddNewArrayElement(name);
}
bool CGGamePolygonTwisterLevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    GeometryList* list = FindGeometryList(name);
    if (!list) return CGLevelObject::RemoveArrayElement(name, index);
    if (index < 0 || index >= static_cast<int32_t>(list->size())) return false;
    // The entries behind the removed one move down, and the pieces keep their type numbers. After
    // entry 1 is removed, a piece of type 2 is drawn with what used to be entry 3.
    list->erase(list->begin() + index);
    return true;
}
bool CGGamePolygonTwisterLevelObject::ClearArray(const char16_t* name) {
    return FindGeometryList(name) ? false : CGLevelObject::ClearArray(name);
}
bool CGGamePolygonTwisterLevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    GeometryList* list = FindGeometryList(name);
    if (!list) return CGLevelObject::SwapArrayElements(name, i, j);
    const int32_t size = static_cast<int32_t>(list->size());
    if (i < 0 || j < 0 || i >= size || j >= size) return false;
    // Pieces and buttons refer to these lists by index, so a swap changes what they are drawn with
    // while the arrangement stays as it is.
    std::swap((*list)[i], (*list)[j]);
    return true;
}

// Drops the geometries, both arrangements and the contexts but leaves the group and piece counts
// alone. The lists can therefore be shorter than the counts say, which is why loops over groups in
// this class test against the real list size too.
void CGGamePolygonTwisterLevelObject::CleanUp() {
    m_pGeomButtonNormal.Release();
    m_pGeomButtonOver.Release();
    m_arrStaticTypes.clear();
    m_arrCenterEnvs.clear();
    m_arrGroups.RemoveAll();
    m_arrSavedGroups.RemoveAll();
    m_arrPieces.clear();
    m_arrSavedPieces.clear();
    m_strSndMovingID.Clear();
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
}

// ---- Board ----

bool CGGamePolygonTwisterLevelObject::SetGroupCount(int32_t count) {
    // The count is passed twice: once as half of the pair to be tested, once as the number to name
    // in the log if the pair is refused.
    return SetCounts(count, m_nChildInGroupCount, count, u"groups");
}

bool CGGamePolygonTwisterLevelObject::SetChildCount(int32_t count) {
    return SetCounts(m_nGroupCount, count, count, u"pieces per group");
}

bool CGGamePolygonTwisterLevelObject::SetCounts(int32_t groups, int32_t children, int32_t asked, const char16_t* what) {
    // The new value is tested together with the other count before either is stored, so a refusal
    // leaves the board as it was. With 66 pieces per group, 1000 groups would need 66000 pieces
    // and are refused.
    if (!Counts(groups, children)) {
        LogSizeRefused(asked, what);
        return false;
    }
    m_nGroupCount = groups;
    m_nChildInGroupCount = children;
    // Building anew throws away the arrangement in play. The saved one is not touched until
    // SaveInitState is called.
    Build();
    return true;
}

// Makes the board in counting order: group i gets the next run of indexes, so with 5 pieces per
// group, group 2 holds 10 to 14. Counts that do not pass leave the board empty.
void CGGamePolygonTwisterLevelObject::Build() {
    m_arrPieces.clear();
    m_arrGroups.RemoveAll();
    if (!Counts(m_nGroupCount, m_nChildInGroupCount)) return;
    for (int32_t i = 0; i < m_nGroupCount; ++i) {
        Group* group = new Group();
        for (int32_t j = 0; j < m_nChildInGroupCount; ++j) {
            const int32_t index = i * m_nChildInGroupCount + j;
            // A piece keeps its index in this list for as long as the board lasts. Moves reorder
            // the index lists of the groups and never the pieces themselves.
            m_arrPieces.push_back({i, index, {}, {}});
            group->m_arrElementIndexes.push_back(index);
        }
        m_arrGroups.Add(group);
        group->Release();
    }
    Layout();
}

// Turns an index from a group's list into a piece, or null when it is out of range. The pointer
// goes into the vector, so it must not be kept across a change of the list of pieces.
Twister::SPiece* CGGamePolygonTwisterLevelObject::PieceAt(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_arrPieces.size())) return nullptr;
    return &m_arrPieces[index];
}

// Puts each listed piece exactly on its place, working only from the radii, the counts and the
// order of the index lists. It runs after a build, a reset, a radius change and a finished turn.
void CGGamePolygonTwisterLevelObject::Layout() {
    const int32_t g = m_nGroupCount;
    const int32_t c = m_nChildInGroupCount;
    for (int32_t i = 0; i < m_arrGroups.GetCount() && i < g; ++i) {
        Group* group = m_arrGroups.GetItems()[i];
        const float a = static_cast<float>(i) * kTwoPi / static_cast<float>(g);
        // This is the group's first place: the point at the centre radius in the group's
        // direction. The first places of all groups lie on one circle around the puzzle's centre,
        // along which the central button moves pieces.
        const CGVector2 d = Turned({0.0f, m_fCenterRadius}, a);
        // A negative child radius is accepted and places the group's centre inside the circle of
        // first places; the stored radius stays positive.
        group->m_fRadius = std::fabs(m_fChildRadius);
        // The group's centre stands the two radii out along d (d scaled by
        // child / centre + 1, without the quotient, which a centre radius
        // near the smallest floats would make infinite); a centre radius of
        // 0 lays every group at the puzzle's centre.
        const float out = m_fCenterRadius != 0.0f ? m_fCenterRadius + m_fChildRadius : 0.0f;
        group->m_vCentre = Turned({0.0f, out}, a);
        // The offset points from the group's centre back to its first place. With radii 100 and
        // 40, group 0 has its first place at (0, 100), its centre at (0, 140) and the offset (0,
        // -40). Turning the offset by equal steps gives the other places.
        const CGVector2 o{d.x - group->m_vCentre.x, d.y - group->m_vCentre.y};
        const int32_t places = static_cast<int32_t>(group->m_arrElementIndexes.size());
        // The angle step comes from the piece count, while the list may be shorter or longer;
        // places that exist in only one of them are passed over.
        for (int32_t j = 0; j < c && j < places; ++j) {
            SPiece* piece = PieceAt(group->m_arrElementIndexes[j]);
            if (!piece) continue;
            const CGVector2 turned = Turned(o, static_cast<float>(j) * kTwoPi / static_cast<float>(c));
            piece->pos = {group->m_vCentre.x + turned.x, group->m_vCentre.y + turned.y};
        }
    }
}

// Indexes 0 to the group count minus 1 belong to the group buttons, and the group count itself to
// the central one. A list with fewer entries gives null for the rest.
CGExpSimpleGeometryR* CGGamePolygonTwisterLevelObject::Env(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_arrCenterEnvs.size())) return nullptr;
    return m_arrCenterEnvs[index].Peek();
}

CGExpSimpleGeometryR* CGGamePolygonTwisterLevelObject::PressedEnv() { return Env(m_nPressed); }

// Entering the turning state starts the timer and the sound for the button in m_nPressed, so
// callers set that field first. RestorePlay sets the state field directly to avoid these effects.
void CGGamePolygonTwisterLevelObject::SetGameState(int32_t state) {
    m_nGameState = state;
    if (state == kTurning) {
        if (CGExpSimpleGeometryR* env = PressedEnv()) m_mtrxTurnBase = env->m_mtrxWorld;
        // Update bounds the moving time with the same call, so the share of the turn still to go
        // starts at exactly one.
        m_fTimer = Wait_Delay(m_fMovingTime);
        if (m_pSound && m_strSndMovingID.IsNotEmpty()) m_pSound->PlaySound(m_strSndMovingID.GetText());
    }
    if (state == kDone) {
        // While editing, a solved board goes back to idle so that the arrangement can be changed
        // further, and Complete is not called.
        if (m_blEditMode) {
            SetGameState(kIdle);
            return;
        }
        Complete();
    }
}

// Only the group a piece is in counts, not its place within the group. Indexes without a piece are
// passed over, and a board without pieces counts as solved.
bool CGGamePolygonTwisterLevelObject::IsSolved() const {
    for (int32_t i = 0; i < m_nGroupCount && i < m_arrGroups.GetCount(); ++i) {
        const std::vector<int32_t>& list = m_arrGroups.GetItems()[i]->m_arrElementIndexes;
        for (int32_t j = 0; j < m_nChildInGroupCount && j < static_cast<int32_t>(list.size()); ++j) {
            const int32_t index = list[j];
            if (index < 0 || index >= static_cast<int32_t>(m_arrPieces.size())) continue;
            if (m_arrPieces[index].home != i) return false;
        }
    }
    return true;
}

// Takes a point in the turned frame and returns a group's index, the group count for the central
// button, or -1. Nothing is hit unless the game is idle and the normal button geometry is set, so
// no new turn can start during another.
int32_t CGGamePolygonTwisterLevelObject::ButtonAt(float x, float y) const {
    CGExpSimpleGeometryR* button = m_pGeomButtonNormal.Peek();
    if (m_nGameState != kIdle || !button) return -1;
    float z = 0.0f;
    // The central button is tested first and wins where buttons overlap; among the groups the
    // lowest index wins.
    if (button->HitTest(x, y, &z)) return m_nGroupCount;
    for (int32_t i = 0; i < m_arrGroups.GetCount(); ++i) {
        const CGVector2 c = m_arrGroups.GetItems()[i]->m_vCentre;
        // One geometry serves for all buttons, so the point is moved instead of the button. For a
        // centre at (0, 140), the point (5, 150) is tested as (5, 10).
        if (button->HitTest(x - c.x, y - c.y, &z)) return i;
    }
    return -1;
}

// ---- Game ----

void CGGamePolygonTwisterLevelObject::Init() {
    // A saved arrangement is the start of a real game, so it also ends edit mode. Without one the
    // board is built in counting order and edit mode stays as it was.
    if (m_arrSavedGroups.GetCount() > 0 && !m_arrSavedPieces.empty()) {
        ResetGame();
        m_blEditMode = false;
        SetGameState(kIdle);
        return;
    }
    Build();
    SetGameState(kIdle);
}

// Expects a saved arrangement, which Init checks for before calling. The lists are copied, not
// shared, so the game can be reset again and again.
void CGGamePolygonTwisterLevelObject::ResetGame() {
    CloneGroups(m_arrSavedGroups, m_arrGroups);
    m_arrPieces = m_arrSavedPieces;
    // The saved positions may come from other radii or from the middle of a turn, so the places
    // are worked out again from the lists.
    Layout();
    SetGameState(kIdle);
}

// Makes the arrangement in play the one that Init and ResetGame start from.
void CGGamePolygonTwisterLevelObject::SaveInitState() {
    CloneGroups(m_arrGroups, m_arrSavedGroups);
    m_arrSavedPieces = m_arrPieces;
}

void CGGamePolygonTwisterLevelObject::Skip() {
    // The board goes back to counting order before the state changes, so the finished picture is
    // in place when Complete is called. In edit mode the state ends at idle instead.
    Build();
    SetGameState(kDone);
}

void CGGamePolygonTwisterLevelObject::SetEditMode(bool on) {
    m_blEditMode = on;
    if (!on) SetGameState(kIdle);
}

void CGGamePolygonTwisterLevelObject::CentralExchange() {
    // Groups taking part: inside G with a first place. Each one's first
    // piece starts from where it stands, then trades places with the first
    // piece of the previous group taking part, so the firsts move on by one.
    Group* previous = nullptr;
    for (int32_t i = 0; i < m_nGroupCount && i < m_arrGroups.GetCount(); ++i) {
        Group* group = m_arrGroups.GetItems()[i];
        if (group->m_arrElementIndexes.empty()) continue;
        // The start is noted before the swap, while the list still names the piece that stands in
        // this group. After the swap, the piece handed to the previous group would be missed.
        if (SPiece* piece = PieceAt(group->m_arrElementIndexes[0])) piece->start = piece->pos;
        // With first pieces 0, 5 and 10, the first swap gives 5, 0, 10 and the second 5, 10, 0.
        // Each group receives the first piece of the next one, and the last group receives that of
        // the first.
        if (previous) std::swap(previous->m_arrElementIndexes[0], group->m_arrElementIndexes[0]);
        previous = group;
    }
}

// ---- Mouse ----

bool CGGamePolygonTwisterLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_nGameState != kIdle && !m_blEditMode) return false;
    const CGVector2 p = TurnedPoint(x, y);
    // ButtonAt gives -1 while a turn runs, so in edit mode moving the mouse then clears the
    // highlight.
    m_nHover = ButtonAt(p.x, p.y);
    return false;
}

// A click changes the index lists at once; what follows is only the pieces travelling to the
// places they already hold in the lists. Update must therefore not reorder anything when the turn
// ends.
bool CGGamePolygonTwisterLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_nGameState != kIdle && !m_blEditMode) return false;
    const CGVector2 p = TurnedPoint(x, y);
    const int32_t b = ButtonAt(p.x, p.y);
    if (b >= 0 && b < m_nGroupCount && b < m_arrGroups.GetCount()) {
        std::vector<int32_t>& list = m_arrGroups.GetItems()[b]->m_arrElementIndexes;
        for (int32_t index : list) {
            if (SPiece* piece = PieceAt(index)) piece->start = piece->pos;
        }
        if (!list.empty()) {
            // The list moves on by one: 5, 6, 7, 8, 9 becomes 6, 7, 8, 9, 5. Each piece goes to
            // the place before its own, and the first goes to the last place.
            const int32_t first = list.front();
            list.erase(list.begin());
            list.push_back(first);
        }
        m_nPressed = b;
        SetGameState(kTurning);
    } else if (b == m_nGroupCount) {
        CentralExchange();
        m_nPressed = b;
        SetGameState(kTurning);
    }
    // No button is highlighted during the turn; the next mouse move while idle finds it again.
    m_nHover = -1;
    return false;
}

// ---- Frames ----

bool CGGamePolygonTwisterLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (m_nGameState != kTurning) return false;
    m_fTimer -= seconds;
    const bool central = m_nPressed == m_nGroupCount;
    // A turn covers one step of its own circle: the circle of groups for the central button, the
    // circle of places for a group button.
    const int32_t n = central ? m_nGroupCount : m_nChildInGroupCount;
    // The step is negative because the lists moved each piece to the place before its own, one
    // step back in angle. With 5 places it is -72 degrees.
    const float full = n > 0 ? -kTwoPi / static_cast<float>(n) : 0.0f;
    CGExpSimpleGeometryR* env = PressedEnv();
    const float moving = Wait_Delay(m_fMovingTime);
    // A moving time of zero skips the animation, which also avoids a division by zero, and the
    // turn ends at the first update.
    if (m_fTimer > 0.0f && moving > 0.0f) {
        // The angle is the share of time gone by: with a moving time of 1, a timer at 0.75 and a
        // step of -72 degrees, it is -18 degrees.
        const float angle = full * (moving - m_fTimer) / moving;
        CGMatrix q;
        q.SetRotationZ(angle);
        if (central) {
            for (int32_t i = 0; i < m_nGroupCount && i < m_arrGroups.GetCount(); ++i) {
                const std::vector<int32_t>& list = m_arrGroups.GetItems()[i]->m_arrElementIndexes;
                SPiece* piece = list.empty() ? nullptr : PieceAt(list[0]);
                // Pieces turn from their noted start and not from the last frame, so rounding does
                // not add up. The central turn goes around the puzzle's centre, which is the
                // origin here.
                if (piece) piece->pos = Turned(piece->start, angle);
            }
        } else if (m_nPressed >= 0 && m_nPressed < m_arrGroups.GetCount()) {
            const Group* group = m_arrGroups.GetItems()[m_nPressed];
            const int32_t places = static_cast<int32_t>(group->m_arrElementIndexes.size());
            for (int32_t j = 0; j < m_nChildInGroupCount && j < places; ++j) {
                SPiece* piece = PieceAt(group->m_arrElementIndexes[j]);
                if (!piece) continue;
                // A group turns around its own centre, so that is subtracted before the turn and
                // added again after it.
                const CGVector2 r = Turned({piece->start.x - group->m_vCentre.x, piece->start.y - group->m_vCentre.y},
                                           angle);
                piece->pos = {group->m_vCentre.x + r.x, group->m_vCentre.y + r.y};
            }
        }
        if (env) m_mtrxTurnBase.Multiply(env->m_mtrxWorld, q);
        return false;
    }
    if (env) {
        CGMatrix q;
        q.SetRotationZ(full);
        m_mtrxTurnBase.Multiply(env->m_mtrxWorld, q);
    }
    // The last frame seldom falls exactly on the full step, so the pieces are set on their places
    // from the lists, which have been in the new order since the click.
    Layout();
    // The test waits until the pieces have arrived, so the game cannot complete in the middle of a
    // turn.
    SetGameState(IsSolved() ? kDone : kIdle);
    return false;
}

// The index selects both the environment and the highlight, so the central button uses the group
// count here just as it does in ButtonAt.
void CGGamePolygonTwisterLevelObject::DrawButton(int32_t index, const CGVector2& at, float alpha) {
    m_Batch.AddGeometryAt(Env(index), at.x, at.y, alpha);
    m_Batch.AddGeometryAt(index == m_nHover ? m_pGeomButtonOver.Peek() : m_pGeomButtonNormal.Peek(), at.x, at.y, alpha);
}

bool CGGamePolygonTwisterLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushTurnedOrigin(renderer);
    const float alpha = GetEffectiveAlpha();
    for (int32_t i = 0; i < m_arrGroups.GetCount(); ++i) DrawButton(i, m_arrGroups.GetItems()[i]->m_vCentre, alpha);
    DrawButton(m_nGroupCount, {0.0f, 0.0f}, alpha);
    for (const SPiece& piece : m_arrPieces) {
        // A piece whose type has no geometry is not drawn, but it still moves and counts towards
        // the solution.
        if (piece.type < 0 || piece.type >= static_cast<int32_t>(m_arrStaticTypes.size())) continue;
        m_Batch.AddGeometryAt(m_arrStaticTypes[piece.type].Peek(), piece.pos.x, piece.pos.y, alpha);
    }
    // The positions are relative to the puzzle's turned centre, so the batch has to be drawn
    // before the origin is popped.
    m_Batch.Draw(renderer);
    PopOrigin(renderer);
    return true;
}

void CGGamePolygonTwisterLevelObject::ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type) {
    for (auto* geometry : {&m_pGeomButtonNormal, &m_pGeomButtonOver}) {
        if (*geometry) pass(*geometry->Peek(), renderer, type);
    }
    for (GeometryList* list : {&m_arrStaticTypes, &m_arrCenterEnvs}) GeometryPass_Each(*list, pass, renderer, type);
}

// ---- Records ----

bool CGGamePolygonTwisterLevelObject::TransferSettings(CRecordTransfer& t, Groups& savedGroups) {
    // The order of these calls is the layout of the record, shared by reading and writing and by
    // records and states. Moving a line would make existing data unreadable.
    TransferPlacement(t);
    t.Float(m_fAngle);
    t.Int32(m_nGroupCount);
    t.Int32(m_nChildInGroupCount);
    // The counts are tested before the groups are read. A transfer that has already failed skips
    // the test, so values that were not properly read are not logged as bad counts.
    if (t.Ok() && !Counts(m_nGroupCount, m_nChildInGroupCount)) {
        LogRefused(u"group or piece counts outside 0 .. 65536, or more than 65536 pieces");
        return t.Check(false);
    }
    if (!TransferGroups(t, savedGroups) || !TransferPieces(t, m_arrSavedPieces)) return false;
    t.Within(m_fCenterRadius);
    t.Within(m_fChildRadius);
    return t.Float(m_fMovingTime);
}

// The centre environments are not carried here because the record has the sound name between them
// and the static types; each caller adds them in its own order.
bool CGGamePolygonTwisterLevelObject::TransferLooks(CRecordTransfer& t, CGERenderer* renderer, bool loadResources) {
    GameFields_Geometry(t, m_pGeomButtonNormal, renderer, loadResources);
    GameFields_Geometry(t, m_pGeomButtonOver, renderer, loadResources);
    return TransferGeometryList(t, m_arrStaticTypes, renderer, loadResources);
}

// Takes over the settings, looks and saved arrangement, but not the game in play or edit mode.
// Init and RestorePlay set those afterwards.
void CGGamePolygonTwisterLevelObject::TakeRead(CGGamePolygonTwisterLevelObject& read) {
    TakePlacement(read);
    m_fAngle = read.m_fAngle;
    m_nGroupCount = read.m_nGroupCount;
    m_nChildInGroupCount = read.m_nChildInGroupCount;
    CloneGroups(read.m_arrSavedGroups, m_arrSavedGroups);
    m_arrSavedPieces = read.m_arrSavedPieces;
    m_fCenterRadius = read.m_fCenterRadius;
    m_fChildRadius = read.m_fChildRadius;
    m_fMovingTime = read.m_fMovingTime;
    m_pGeomButtonNormal = read.m_pGeomButtonNormal;
    m_pGeomButtonOver = read.m_pGeomButtonOver;
    m_arrStaticTypes = read.m_arrStaticTypes;
    m_strSndMovingID = read.m_strSndMovingID;
    m_arrCenterEnvs = read.m_arrCenterEnvs;
}

// A game started from the saved arrangement has each group's list as saved;
// one built without it has group g hold pieces g x C to g x C + C - 1.
bool CGGamePolygonTwisterLevelObject::IsUnderWay() const {
    if (m_blEditMode || m_nGameState == kUnstarted) return false;
    // A turn in progress and a finished game both count as under way, whatever the lists say.
    if (m_nGameState != kIdle) return true;
    const bool saved = m_arrSavedGroups.GetCount() > 0 && !m_arrSavedPieces.empty();
    // Groups are compared by index below, so lists of different length must be told apart before
    // the saved one is read.
    if (saved && m_arrSavedGroups.GetCount() != m_arrGroups.GetCount()) return true;
    for (int32_t i = 0; i < m_arrGroups.GetCount(); ++i) {
        const std::vector<int32_t>& list = m_arrGroups.GetItems()[i]->m_arrElementIndexes;
        if (saved) {
            if (list != m_arrSavedGroups.GetItems()[i]->m_arrElementIndexes) return true;
            continue;
        }
        for (size_t j = 0; j < list.size(); ++j) {
            // With 5 pieces per group, place 3 of group 2 must hold index 13. Here the order
            // within a group matters, unlike in IsSolved, because any move has to be saved.
            if (int64_t{list[j]} != int64_t{i} * m_nChildInGroupCount + static_cast<int64_t>(j)) return true;
        }
    }
    return false;
}

bool CGGamePolygonTwisterLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // The version is chosen from the state of play, so a board at its start gets the shorter
    // record without the tail.
    CRecordTransfer t = CRecordTransfer::Writer(*file, IsUnderWay() ? kUnderWayVersion : kRecordVersion);
    t.Version();
    TransferSettings(t, m_arrSavedGroups);
    TransferLooks(t, nullptr, false);
    t.String(m_strSndMovingID);
    TransferGeometryList(t, m_arrCenterEnvs, nullptr, false);
    // The results of the steps before are not tested one by one: a failure stays with the transfer
    // and shows up here.
    return !t.From(kUnderWayVersion) ? t.Ok() : TransferPlay(t);
}

bool CGGamePolygonTwisterLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                           bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    m_pGeometryRenderer = renderer;
    // The record is read into a separate object, so that one that breaks off halfway does not
    // leave this puzzle with a mix of old and new settings.
    CGGamePolygonTwisterLevelObject read;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    t.Version();
    read.TransferSettings(t, read.m_arrSavedGroups);
    read.TransferLooks(t, renderer, loadResources);
    t.String(read.m_strSndMovingID);
    TransferGeometryList(t, read.m_arrCenterEnvs, renderer, loadResources);
    const bool played = t.From(kUnderWayVersion) && read.TransferPlay(t);
    if (!ReadIntact(t.Ok())) return false;
    TakeRead(read);
    // This has to come before Init, which starts the game from the saved arrangement as it stands.
    ReplaceSavedArrangementThatDoesNotFit();
    Init();
    // The play is restored last because Init resets the lists and the state and would wipe it out.
    if (played) RestorePlay(read);
    return true;
}

bool CGGamePolygonTwisterLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    t.Version();
    TransferSettings(t, m_arrSavedGroups);
    t.String(m_strSndMovingID);
    TransferPlay(t);
    // The looks go only to the second file; without one, the state consists of the settings, the
    // sound name and the play.
    if (!t.Ok() || !IsOpen(second)) return t.Ok();
    CRecordTransfer r = CRecordTransfer::Writer(*second, kStateVersion);
    r.Version();
    TransferLooks(r, nullptr, false);
    return TransferGeometryList(r, m_arrCenterEnvs, nullptr, false);
}

bool CGGamePolygonTwisterLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                                CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CGGamePolygonTwisterLevelObject read;
    // The looks may be missing from the state, so the current ones are put in first. Otherwise
    // TakeRead would replace them with empty ones when there is no second file.
    read.m_pGeomButtonNormal = m_pGeomButtonNormal;
    read.m_pGeomButtonOver = m_pGeomButtonOver;
    read.m_arrStaticTypes = m_arrStaticTypes;
    read.m_arrCenterEnvs = m_arrCenterEnvs;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    t.Version();
    read.TransferSettings(t, read.m_arrSavedGroups);
    t.String(read.m_strSndMovingID);
    // A state older than version 2 has no play at its end, so the game then begins from its start.
    const bool played = t.From(2) && read.TransferPlay(t);
    bool ok = t.Ok();
    if (ok && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        ok = r.Version() && read.TransferLooks(r, renderer, loadResources) &&
             TransferGeometryList(r, read.m_arrCenterEnvs, renderer, loadResources);
    }
    if (!ReadIntact(ok)) return false;
    TakeRead(read);
    ReplaceSavedArrangementThatDoesNotFit();
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    Init();
    if (played) RestorePlay(read);
    return true;
}

// Version 2 of the state, and of the record of a game under way, ends with
// the game as played: game state, pressed button, turn timer and base, the
// groups' lists and the pieces.
bool CGGamePolygonTwisterLevelObject::TransferPlay(CRecordTransfer& t) {
    if (t.IsReading()) {
        // The constructor has already built a default board and the group and piece readers
        // append, so both lists must be emptied or the board read would stand behind the default
        // one.
        m_arrGroups.RemoveAll();
        m_arrPieces.clear();
    }
    // The fields are filled directly and unchecked, in an object that serves only for reading.
    // RestorePlay decides whether they are fit to use.
    t.Int32(m_nGameState);
    t.Int32(m_nPressed);
    t.Float(m_fTimer);
    t.Matrix(m_mtrxTurnBase);
    return TransferGroups(t, m_arrGroups) && TransferPieces(t, m_arrPieces);
}

// Checks an arrangement against this puzzle's counts: 5 groups of 4 need exactly 5 lists of 4
// entries, 20 pieces and indexes from 0 to 19.
bool CGGamePolygonTwisterLevelObject::ArrangementFits(const Groups& groups, const std::vector<SPiece>& pieces) const {
    const int64_t count = int64_t{m_nGroupCount} * m_nChildInGroupCount;
    if (groups.GetCount() != m_nGroupCount || static_cast<int64_t>(pieces.size()) != count) return false;
    for (const Group* group : groups) {
        if (static_cast<int32_t>(group->m_arrElementIndexes.size()) != m_nChildInGroupCount) return false;
        for (int32_t index : group->m_arrElementIndexes) {
            if (index < 0 || index >= count) return false;
        }
    }
    return true;
}

void CGGamePolygonTwisterLevelObject::ReplaceSavedArrangementThatDoesNotFit() {
    // With nothing saved there is nothing to replace, and Init builds the board. If only one of
    // the two lists is empty, the comparison below decides.
    if (m_arrSavedGroups.GetCount() == 0 && m_arrSavedPieces.empty()) return;
    if (ArrangementFits(m_arrSavedGroups, m_arrSavedPieces)) return;
    GLog_Write(nullptr,
               u"%s \"%s\": a saved arrangement that does not fit the group and piece counts is replaced by the "
               u"board built anew",
               GetClassDisplayName(GetCLSID()), GetName());
    Build();
    // Saving the built board makes it the start of the game, so Init finds an arrangement that
    // fits the counts.
    SaveInitState();
}

// Goes on with a saved play that fits the board (G groups of C places over
// G x C pieces); otherwise the game stays at its start.
void CGGamePolygonTwisterLevelObject::RestorePlay(CGGamePolygonTwisterLevelObject& read) {
    // A game read under way is played, not edited, whatever its board: out
    // of edit mode its turns and skip complete it.
    m_blEditMode = false;
    if (!ArrangementFits(read.m_arrGroups, read.m_arrPieces)) return;
    // The pressed button may equal the group count, which is the central one. A turn with any
    // other button out of range is not resumed.
    const bool turning = read.m_nGameState == kTurning && read.m_nPressed >= 0 && read.m_nPressed <= m_nGroupCount;
    if (!turning && read.m_nGameState != kIdle && read.m_nGameState != kDone) return;
    CloneGroups(read.m_arrGroups, m_arrGroups);
    // The pieces bring their positions and starts with them, so a turn saved halfway goes on from
    // there. Layout would move them to the end of the turn at once.
    m_arrPieces = read.m_arrPieces;
    // Assigned directly because SetGameState would restart the timer and the sound of a turn, or
    // complete a finished game a second time.
    m_nGameState = read.m_nGameState;
    m_nPressed = read.m_nPressed;
    // A turn counts its time down from the moving time (and ends at 0 or
    // less): a timer beyond it would turn the pieces by more than a place
    // and, near the float range's end, to angles that are no number.
    m_fTimer = std::min(read.m_fTimer, Wait_Delay(m_fMovingTime));
    m_mtrxTurnBase = read.m_mtrxTurnBase;
}

// ---- Properties ----

const CPropertyRowTable& CGGamePolygonTwisterLevelObject::GetPropertyRows() {
    using O = CGGamePolygonTwisterLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    // The radius rows run Layout so that a change shows at once, and the count rows go through
    // setters that can refuse a value. The two array rows have no member attached; their entries
    // are reached by name through the array methods above.
    static constexpr SPropertyRow kOwnRows[] = {
        R::Field<nEPT_Float, &O::m_fAngle>(u"m_fAngle", u"Angle"),
        R::Field<nEPT_Float, &O::m_fCenterRadius>(u"m_fCenterRadius", u"Center Radius").Then(R::Run<&O::Layout>),
        R::Field<nEPT_Float, &O::m_fChildRadius>(u"m_fChildRadius", u"Child Radius").Then(R::Run<&O::Layout>),
        R::CheckedInt<&O::m_nGroupCount, &O::SetGroupCount>(u"m_nGroupCount", u"Group Count"),
        R::CheckedInt<&O::m_nChildInGroupCount, &O::SetChildCount>(u"m_nChildInGroupCount", u"Child In Group Count"),
        R::Field<nEPT_Float, &O::m_fMovingTime>(u"m_fMovingTime", u"Moving Time"),
        R::Plain(u"m_arrStaticTypes", nEPT_Array, u"Static Types Array"),
        R::Plain(u"m_arrCenterEnvs", nEPT_Array, u"Center Envs Array"),
        G::Geometry<&O::m_pGeomButtonNormal>(u"m_pGeomButtonNormal", u"Button Normal"),
        G::Geometry<&O::m_pGeomButtonOver>(u"m_pGeomButtonOver", u"Button Over"),
        R::Access<nEPT_Bool, &O::m_blEditMode, &O::SetEditMode>(u"m_blEditMode", u"Edit Mode"),
        R::Field<nEPT_String, &O::m_strSndMovingID>(u"m_strSndMovingID", u"Moving Sound ID"),
        R::Button<&O::SaveInitState>(u"m_btnSaveInitState", u"SaveInitState"),
    };
    static constexpr auto kRows = PropertyRows_Join(PuzzleRows_Head<O>(u"PolygonTwister Level Object"), kOwnRows,
                                                    PuzzleRows_Tail<O>(u"__PolygonTwister Level Object"));
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
