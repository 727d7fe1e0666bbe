// The towers-of-rings puzzle.
#include "minigames/tilegrids/CGGameHanoiTowerLevelObject.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Towers = CGGameHanoiTowerLevelObject;
using Ring = CGGameHanoiTowerLevelObject::CRing;

// Shared by the ring frames and the tower frames, so both kinds of guide look alike.
constexpr uint32_t kFrameInner = 0xFF000000u;
constexpr uint32_t kFrameOuter = 0xFFFFFFFFu;

// Restarts the sound without fading in.
void PlayAtOnce(CGBassSound* sound) {
    // Accepts null, so a game without a named sound simply stays silent.
    if (sound) sound->Play(true);
}

bool IsGeometryName(const char16_t* name) {
    return name && (Str_Compare(name, u"m_pNorm") == 0 || Str_Compare(name, u"m_pOver") == 0);
}

}  // namespace

// ---- Rings ----

namespace {

// Goes through SetNormal and not the plain geometry setter, so that the ring's size follows its
// new look. The row for the over look uses the plain setter and leaves the size alone.
bool SetRingNormal(Ring& o, const CEditParamValue& value) {
    CGCountedRef<CGExpSimpleGeometryR> taken;
    return GameFields_TakeGeometry(value, taken) && o.SetNormal(taken.Peek());
}

}  // namespace

const CPropertyRowTable& Ring::GetPropertyRows() {
    using O = Ring;
    using R = TPropertyRows<O>;
    using G = TGameObjectRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Bool, &O::m_blDrawRect>(u"m_blDrawRect", u"Draw Rect"),
        R::Field<nEPT_Vector2, &O::m_vPos>(u"m_vPos", u"Pos"),
        R::Field<nEPT_Vector2, &O::m_vRingSize>(u"m_vRingSize", u"Size"),
        R::Field<nEPT_Bool, &O::m_blOverState>(u"m_blOverState", u"Over State"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pNorm>, &SetRingNormal>(u"m_pNorm", u"Normal"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pOver>, &G::template SetGeometry<&O::m_pOver>>(u"m_pOver",
                                                                                                          u"Over"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

Ring::~CRing() = default;

int32_t Ring::GetPropertyClassID(const char16_t* name) {
    return IsGeometryName(name) ? CGExpSimpleGeometryR::kClassID : 0;
}

// The normal look defines the ring's size, which stacking, hit tests and the width rule all depend
// on. Bounds from (-40, -10) to (40, 10) give a size of 80 by 20. A null geometry, or one without
// bounds, keeps the previous size.
bool Ring::SetNormal(CGExpSimpleGeometryR* geometry) {
    m_pNorm.Assign(geometry);
    CGRect bounds;
    if (geometry && geometry->GetBounds(bounds)) {
        m_vRingSize = {bounds.right - bounds.left, bounds.bottom - bounds.top};
    }
    return true;
}

// m_vPos is the centre and the edges count as inside. A ring of 80 by 20 at (100, 50) is hit for x
// from 60 to 140 and y from 40 to 60.
bool Ring::HitTest(const CGVector2& point) const {
    const float w = m_vRingSize.x * 0.5f;
    const float h = m_vRingSize.y * 0.5f;
    return m_vPos.x - w <= point.x && point.x <= m_vPos.x + w && m_vPos.y - h <= point.y && point.y <= m_vPos.y + h;
}

// Draws around the ring's centre by moving the world matrix, and puts the matrix back at the end.
// ApplyTransforms follows each change, so that the drawing after it uses the new matrix. A ring in
// its over state without an over look falls back to the normal one.
void Ring::Render(CGERenderer* renderer, float alpha) {
    renderer->PushWorldMatrix();
    CGMatrix move;
    move.SetTranslation(m_vPos.x, m_vPos.y, 0.0f);
    renderer->MultiplyWorldMatrix(move);
    renderer->ApplyTransforms();
    CGExpSimpleGeometryR* look = m_blOverState && m_pOver ? m_pOver.Peek() : m_pNorm.Peek();
    if (look) {
        look->SetAlpha(alpha);
        look->Render(renderer);
    }
    if (m_blDrawRect) {
        const CGRect frame{-m_vRingSize.x * 0.5f, -m_vRingSize.y * 0.5f, m_vRingSize.x * 0.5f, m_vRingSize.y * 0.5f,
                           0.0f};
        renderer->DrawRectFrameOutlined(frame, kFrameInner, kFrameOuter);
    }
    renderer->PopWorldMatrix();
    renderer->ApplyTransforms();
}

// Reads or writes a whole ring, looks included. The geometry goes straight into the members and
// not through SetNormal, so the stored size stands even where it differs from the bounds of the
// look.
bool Ring::Transfer(CRecordTransfer& t, CGERenderer* renderer, bool createNow) {
    int32_t version = 1;
    t.Int32(version);
    t.Vector2(m_vPos);
    t.Vector2(m_vRingSize);
    t.Bool(m_blOverState);
    return GameFields_Geometry(t, m_pNorm, renderer, createNow) && GameFields_Geometry(t, m_pOver, renderer, createNow);
}

// Splits a ring over two streams: version, position, size and over state on the first, both looks
// on the second. Either may be null and is then skipped. The first part takes 4 + 8 + 8 + 1 = 21
// bytes, the figure LoadState uses to check its counts, so a field added here has to change it
// there.
bool Ring::TransferState(CRecordTransfer* t, CRecordTransfer* resources, CGERenderer* renderer, bool createNow) {
    int32_t version = 1;
    if (t) {
        t->Int32(version);
        t->Vector2(m_vPos);
        t->Vector2(m_vRingSize);
        if (!t->Bool(m_blOverState)) return false;
    }
    if (!resources) return true;
    resources->Int32(version);
    return GameFields_Geometry(*resources, m_pNorm, renderer, createNow) &&
           GameFields_Geometry(*resources, m_pOver, renderer, createNow);
}

// A look that is not set is skipped, so the passes can rely on getting a real geometry.
void Ring::ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type) {
    if (m_pNorm) pass(*m_pNorm.Peek(), renderer, type);
    if (m_pOver) pass(*m_pOver.Peek(), renderer, type);
}

// ---- The puzzle ----

CGGameHanoiTowerLevelObject::CGGameHanoiTowerLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"hanoi_", kFlags, kAvailableFlags, kOriginRectCentre) {
    // A square of 512 by 512 centred on the origin.
    m_rcGame = {-256.0f, -256.0f, 256.0f, 256.0f, 0.0f};
}

CGGameHanoiTowerLevelObject::~CGGameHanoiTowerLevelObject() { CGGameHanoiTowerLevelObject::CleanUp(); }

// Gives access to the three towers by name; an unknown name yields null.
IElementArray* CGGameHanoiTowerLevelObject::FindElementArray(const char16_t* name) {
    if (m_StartArray.Names(name)) return &m_StartArray;
    if (m_MiddleArray.Names(name)) return &m_MiddleArray;
    return m_TargetArray.Names(name) ? &m_TargetArray : nullptr;
}

const SPuzzleCommands& CGGameHanoiTowerLevelObject::Commands() const {
    static constexpr SPuzzleCommands kCommands{kSkipOrInitButtonTexts, 4, false, true};
    return kCommands;
}

// The carried ring belongs to no tower, so it needs its own release besides the emptying of the
// towers. The source tower is reset along with it, as it has a meaning only while a ring is
// carried.
void CGGameHanoiTowerLevelObject::CleanUp() {
    m_blSolved = false;
    m_pDraggedRing.Release();
    m_nSourceTower = kNoTower;
    for (auto& tower : m_arrTowers) tower.RemoveAll();
    DropSound(m_pMoveSound);
    DropSound(m_pCantMoveSound);
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
}

// The base class gets no renderer from here; the one used for the rings' geometry is stored by
// Load and LoadState in m_pGeometryRenderer.
void CGGameHanoiTowerLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(nullptr, sound);
}

// Either file name changing loads both sounds again.
void CGGameHanoiTowerLevelObject::ReloadSounds() {
    LoadSound(m_pMoveSound, m_strMoveSndFilename);
    LoadSound(m_pCantMoveSound, m_strCantMoveSndEffectFilename);
}

// ---- Towers ----

void CGGameHanoiTowerLevelObject::Stack(int32_t tower) {
    // The first ring in the array is the lowest and the last one is on top. y grows downwards, so
    // the stack starts at the rectangle's bottom and subtracts heights. With the bottom at 200 and
    // heights of 20 and 30, the centres come to 190 and 165, while x is the middle of the
    // rectangle for all rings.
    const CGRect& rect = TowerRect(tower);
    const float cx = rect.left + (rect.right - rect.left) * 0.5f;
    float y = rect.bottom;
    for (CRing* ring : m_arrTowers[tower]) {
        ring->m_vPos = {cx, y - ring->m_vRingSize.y * 0.5f};
        y -= ring->m_vRingSize.y;
    }
}

// The width rule of the puzzle: an empty tower takes any ring, otherwise the ring must be no wider
// than the top one. Equal widths are allowed.
bool CGGameHanoiTowerLevelObject::Takes(int32_t tower, const CRing& ring) const {
    const CGRefArray<CRing>& rings = m_arrTowers[tower];
    const int32_t count = rings.GetCount();
    return count == 0 || ring.m_vRingSize.x <= rings.GetItems()[count - 1]->m_vRingSize.x;
}

// Puts the widest ring first, which Stack then places at the bottom. Differences are taken in
// thousandths and cut to a whole number: widths 80 and 60 give -20000, so the 80 goes first, while
// a difference of 0.0004 gives 0 and counts as equal. The stable sort leaves equal rings in their
// former order.
void CGGameHanoiTowerLevelObject::SortWidestFirst(CGRefArray<CRing>& rings) {
    std::vector<CRing*> order(rings.GetItems(), rings.GetItems() + rings.GetCount());
    std::stable_sort(order.begin(), order.end(), [](const CRing* a, const CRing* b) {
        return Math_TruncToInt((b->m_vRingSize.x - a->m_vRingSize.x) * 1000.0f) < 0;
    });
    // Writes the same pointers back in a new order, each exactly once, so the references held by
    // the array still match its contents.
    for (int32_t i = 0; i < rings.GetCount(); ++i) rings.GetItems()[i] = order[static_cast<size_t>(i)];
}

// Brings every ring onto one tower, the carried one included, and leaves the other two and the
// hand empty. The three tower numbers must differ, or a tower would be added to itself. Init and
// Skip are this same move towards opposite ends.
void CGGameHanoiTowerLevelObject::Gather(int32_t tower, int32_t firstOther, int32_t secondOther) {
    CGRefArray<CRing>& into = m_arrTowers[tower];
    for (int32_t from : {firstOther, secondOther}) {
        // Each ring is added to its new tower before the old one lets go, so its last reference is
        // never dropped on the way. The carried ring below follows the same order.
        for (CRing* ring : m_arrTowers[from]) into.Add(ring);
        m_arrTowers[from].RemoveAll();
    }
    if (m_pDraggedRing) {
        into.Add(m_pDraggedRing.Peek());
        m_pDraggedRing.Release();
    }
    m_nSourceTower = kNoTower;
    SortWidestFirst(into);
    Stack(tower);
}

// Moves the existing rings back and makes no new ones, so a restart keeps their looks and sizes.
void CGGameHanoiTowerLevelObject::Init() {
    ClearCompletion();
    m_blSolved = false;
    Gather(kStart, kMiddle, kTarget);
}

// Also the last step of a normal win, through CheckSolved. The rings are then already on the
// target tower, and gathering them just sorts and stacks them again.
void CGGameHanoiTowerLevelObject::Skip() {
    Solve();
    Gather(kTarget, kMiddle, kStart);
}

// False while a ring is carried, since that ring is missing from every tower and the rest may look
// finished. The target must hold at least one ring, so a puzzle without rings never counts as
// solved. The order on the target is not examined, because moves go through Takes.
bool CGGameHanoiTowerLevelObject::BoardSolved() {
    if (m_pDraggedRing) return false;
    if (m_arrTowers[kStart].GetCount() > 0 || m_arrTowers[kMiddle].GetCount() > 0) return false;
    return m_arrTowers[kTarget].GetCount() > 0;
}

// The over flag is tested first, so a win is carried out once.
void CGGameHanoiTowerLevelObject::CheckSolved() {
    if (m_blSolved || !BoardSolved()) return;
    Skip();
}

// Puts the carried ring back on top of the tower it came from, and does nothing with an empty
// hand. Stack also moves it from the pointer's place back into the pile.
void CGGameHanoiTowerLevelObject::ReturnRing() {
    if (!m_pDraggedRing) return;
    CRing* ring = m_pDraggedRing.Peek();
    ring->m_blOverState = false;
    // The source may come from a stored record and so may lie outside the towers; the start tower
    // then takes the ring.
    const int32_t source = m_nSourceTower >= 0 && m_nSourceTower < kTowers ? m_nSourceTower : kStart;
    m_arrTowers[source].Add(ring);
    Stack(source);
    // Released after the tower has its own reference, as `ring` is a plain pointer that would not
    // keep the ring alive.
    m_pDraggedRing.Release();
    m_nSourceTower = kNoTower;
}

// ---- Mouse ----

bool CGGameHanoiTowerLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blSolved) return true;
    const CGVector2 point = MousePoint(x, y);
    // The loop ends as soon as a ring is in the hand, so one press lifts at most one ring, and a
    // press while a ring is already carried lifts none. Only the top ring of each tower is tested.
    for (int32_t tower = 0; tower < kTowers && !m_pDraggedRing; ++tower) {
        CGRefArray<CRing>& rings = m_arrTowers[tower];
        const int32_t count = rings.GetCount();
        if (count == 0 || !rings.GetItems()[count - 1]->HitTest(point)) continue;
        // The hand takes its reference before the tower gives up its own. From here until the
        // drop, the ring is in no tower.
        m_pDraggedRing.Assign(rings.GetItems()[count - 1]);
        rings.RemoveAt(count - 1);
        m_nSourceTower = tower;
    }
    if (m_pDraggedRing) m_pDraggedRing->m_blOverState = true;
    return true;
}

bool CGGameHanoiTowerLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_blSolved) return true;
    const CGVector2 point = MousePoint(x, y);
    if (m_pDraggedRing) {
        // The ring's centre jumps to the pointer at the first move; until then it stays where it
        // was lifted.
        m_pDraggedRing->m_vPos = point;
        m_pDraggedRing->m_blOverState = true;
        return true;
    }
    for (CGRefArray<CRing>& rings : m_arrTowers) {
        const int32_t count = rings.GetCount();
        // Highlights top rings alone, since no other ring can be lifted, and clears the highlight
        // again once the pointer has left them.
        if (count > 0) rings.GetItems()[count - 1]->m_blOverState = rings.GetItems()[count - 1]->HitTest(point);
    }
    return true;
}

// The place of the drop is the ring's centre, not the coordinates of the event. Where tower
// rectangles overlap, the first one in order start, middle, target is chosen, and no other is
// tried if that one refuses the ring.
bool CGGameHanoiTowerLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    if (m_blSolved || !m_pDraggedRing) return true;
    CRing* ring = m_pDraggedRing.Peek();
    ring->m_blOverState = false;
    int32_t first = kNoTower;
    for (int32_t tower = 0; tower < kTowers && first == kNoTower; ++tower) {
        if (TowerRect(tower).Contains(ring->m_vPos)) first = tower;
    }
    // Dropping a ring back on its own tower passes this test as well, since it was on top there,
    // and so plays the move sound.
    if (first != kNoTower && Takes(first, *ring)) {
        PlayAtOnce(m_pMoveSound.Peek());
        m_arrTowers[first].Add(ring);
        Stack(first);
        m_pDraggedRing.Release();
        m_nSourceTower = kNoTower;
    } else {
        ReturnRing();
        PlayAtOnce(m_pCantMoveSound.Peek());
    }
    // Comes after the hand is empty, because BoardSolved rejects any board with a carried ring.
    CheckSolved();
    return true;
}

// Leaving the area ends a drag as a refused drop does, but without the sound.
bool CGGameHanoiTowerLevelObject::OnMouseLeave(float, float, uint32_t) {
    if (m_blSolved) return true;
    ReturnRing();
    return true;
}

// ---- Frames ----

bool CGGameHanoiTowerLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, Origin(), true);
    const float alpha = GetEffectiveAlpha();
    for (CGRefArray<CRing>& rings : m_arrTowers) {
        for (CRing* ring : rings) ring->Render(renderer, alpha);
    }
    // Drawn over the stacked rings and under the carried one.
    if (m_blDrawTowersRects) {
        for (int32_t tower = 0; tower < kTowers; ++tower) {
            renderer->DrawRectFrameOutlined(TowerRect(tower), kFrameInner, kFrameOuter);
        }
    }
    // Last, so the carried ring passes in front of everything else. It is in no tower and would
    // not be drawn by the loop above.
    if (m_pDraggedRing) m_pDraggedRing->Render(renderer, alpha);
    PopOrigin(renderer);
    return true;
}

// Every ring's looks, the carried ring's first.
void CGGameHanoiTowerLevelObject::ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type) {
    // Visited by itself because no tower contains it; without this line its looks would miss a
    // resource pass made during a drag.
    if (m_pDraggedRing) m_pDraggedRing->ForEachGeometry(pass, renderer, type);
    for (CGRefArray<CRing>& rings : m_arrTowers) {
        for (CRing* ring : rings) ring->ForEachGeometry(pass, renderer, type);
    }
}

// ---- Records ----

bool CGGameHanoiTowerLevelObject::TransferSettings(CRecordTransfer& t, bool& solved) {
    // The field order is the stored layout for records and states, in both directions. The over
    // flag travels through a parameter and not the member, so that a reader can pass it through
    // TrustedSolved before it takes effect.
    TransferHead(t);
    t.Bool(solved);
    t.String(m_strMoveSndFilename);
    t.String(m_strCantMoveSndEffectFilename);
    t.Rect(m_rcTowerStart);
    t.Rect(m_rcTowerMiddle);
    return t.Rect(m_rcTowerTarget);
}

namespace {

// Applies the shared limit on elements to each stored tower count. `minBytes` is the least space
// one ring needs in the stream.
bool ReadCount(CRecordTransfer& t, int32_t& count, uint32_t minBytes) {
    return t.Count(count, minBytes) && t.Check(count <= IElementArray::kMaxElements);
}

}  // namespace

// Reads the part after the settings: the held word, source and ring if one was carried, then for
// each tower a count and its rings. Load passes a callback that reads each ring in place. In a
// state all counts come before the rings' data, so LoadState passes one that reads nothing and
// gets blank rings in the right numbers.
template <class ReadRing>
bool CGGameHanoiTowerLevelObject::ReadHandAndTowers(CRecordTransfer& t, SRead& in, uint32_t ringBytes,
                                                    ReadRing&& readRing) {
    int32_t held = 0;
    bool read = t.Int32(held);
    if (read && held != 0) {
        in.dragged.Adopt(Ring::Make());
        read = t.Int32(in.source) && readRing(*in.dragged.Peek());
    }
    for (auto& rings : in.towers) {
        int32_t count = 0;
        read = read && ReadCount(t, count, ringBytes);
        for (int32_t i = 0; read && i < count; ++i) {
            CGCountedRef<Ring> ring;
            ring.Adopt(Ring::Make());
            // A ring that fails to read ends both loops through `read`, and the towers after it
            // are not touched.
            read = readRing(*ring.Peek()) && rings.Add(ring.Peek());
        }
    }
    return read;
}

// A carried ring is saved as carried, with its source tower, so a game saved during a drag comes
// back in the same situation.
bool CGGameHanoiTowerLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    bool solved = m_blSolved;
    TransferSettings(t, solved);
    int32_t held = m_pDraggedRing ? 1 : 0;
    t.Int32(held);
    if (held) {
        t.Int32(m_nSourceTower);
        m_pDraggedRing->Transfer(t, nullptr, false);
    }
    for (CGRefArray<CRing>& rings : m_arrTowers) {
        int32_t count = rings.GetCount();
        t.Int32(count);
        for (CRing* ring : rings) ring->Transfer(t, nullptr, false);
    }
    return t.Ok();
}

// Everything but the settings is collected in `in`, and TakeRead moves it into the game once the
// whole record has been read.
bool CGGameHanoiTowerLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool solved = false;
    SRead in;
    const bool read = t.Version() && TransferSettings(t, solved) &&
                      ReadHandAndTowers(t, in, CRing::kRecordBytes,
                                        [&](CRing& ring) { return ring.Transfer(t, renderer, loadResources); });
    return TakeRead(read, solved, in);
}

// The shared end of Load and LoadState. On a failed read the collected rings are dropped with
// `in`. Otherwise they replace hand, source and towers together. The rings keep their stored
// positions, as nothing is stacked here.
bool CGGameHanoiTowerLevelObject::TakeRead(bool read, bool solved, SRead& in) {
    if (!ReadIntactOrCleanUp(read)) return false;
    m_pDraggedRing = in.dragged;
    m_nSourceTower = in.source;
    for (int32_t tower = 0; tower < kTowers; ++tower) m_arrTowers[tower] = std::move(in.towers[tower]);
    m_blSolved = TrustedSolved(solved);
    ReloadSounds();
    return true;
}

// Writes all three counts before any ring, unlike Save: towers of 3, 0 and 1 rings give the counts
// 3, 0, 1, followed by the carried ring, if any, and then the four others. Looks go to the second
// stream and are left out when it is not open.
bool CGGameHanoiTowerLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kRecordVersion);
    std::optional<CRecordTransfer> r;
    if (IsOpen(second)) r.emplace(CRecordTransfer::Writer(*second, kRecordVersion));
    CRecordTransfer* resources = r ? &*r : nullptr;
    t.Version();
    bool solved = m_blSolved;
    TransferSettings(t, solved);
    int32_t held = m_pDraggedRing ? 1 : 0;
    t.Int32(held);
    if (held) t.Int32(m_nSourceTower);
    for (CGRefArray<CRing>& rings : m_arrTowers) {
        int32_t count = rings.GetCount();
        t.Int32(count);
    }
    if (resources) resources->Version();
    if (m_pDraggedRing) m_pDraggedRing->TransferState(&t, resources, nullptr, false);
    for (CGRefArray<CRing>& rings : m_arrTowers) {
        for (CRing* ring : rings) ring->TransferState(&t, resources, nullptr, false);
    }
    // Both streams must have succeeded, the second one only if it was used.
    return t.Ok() && (!r || r->Ok());
}

// Reads in three steps: settings, hand and counts, which make blank rings; then the version of the
// second stream, if open; then the data of each ring in the order SaveState wrote them, the
// carried one first.
bool CGGameHanoiTowerLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                            CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool solved = false;
    SRead in;
    // A ring's state takes 21 bytes of the first stream, read below.
    bool read = t.Version() && TransferSettings(t, solved) &&
                ReadHandAndTowers(t, in, 21, [](CRing&) { return true; });
    std::optional<CRecordTransfer> r;
    if (read && IsOpen(second)) {
        r.emplace(CRecordTransfer::Reader(*second));
        read = r->Version();
    }
    CRecordTransfer* resources = r ? &*r : nullptr;
    // Without the second stream each ring keeps the looks of the ring it replaces.
    auto readRing = [&](CRing& ring, CRing* old) {
        if (!ring.TransferState(&t, resources, renderer, loadResources)) return false;
        // The looks are on the second stream, so without it a new ring would have nothing to draw.
        if (!resources && old) {
            ring.m_pNorm = old->m_pNorm;
            ring.m_pOver = old->m_pOver;
        }
        return true;
    };
    if (read && in.dragged) read = readRing(*in.dragged.Peek(), m_pDraggedRing.Peek());
    for (int32_t tower = 0; tower < kTowers; ++tower) {
        CGRefArray<CRing>& rings = in.towers[tower];
        for (int32_t i = 0; read && i < rings.GetCount(); ++i) {
            // Rings are paired by tower and place in the pile. The game still holds its old towers
            // here, because TakeRead runs afterwards. A place with no old ring gets null, and
            // without a second stream that ring stays without looks.
            CRing* old = i < m_arrTowers[tower].GetCount() ? m_arrTowers[tower].GetItems()[i] : nullptr;
            read = readRing(*rings.GetItems()[i], old);
        }
    }
    return TakeRead(read, solved, in);
}

// ---- Properties ----

namespace {

// Shows the carried ring, or null while the hand is empty. Its row has no setter, so the property
// cannot put a ring into the hand.
bool GetDragged(Towers& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_pDraggedRing.Peek());
    return true;
}

}  // namespace

const CPropertyRowTable& CGGameHanoiTowerLevelObject::GetPropertyRows() {
    using O = CGGameHanoiTowerLevelObject;
    using R = TMiniGameRows<O>;
    // Both sound rows name ReloadSounds, so a changed file name takes effect at once. The tower
    // rows are plain entries without accessors.
    static constexpr SPropertyRow kOwnRows[] = {
        R::SoundFile<&O::m_strMoveSndFilename, &O::ReloadSounds>(u"m_strMoveSndFilename", u"Move sound"),
        R::SoundFile<&O::m_strCantMoveSndEffectFilename, &O::ReloadSounds>(u"m_strCantMoveSndEffectFilename",
                                                                           u"Can't Move sound"),
        R::Field<nEPT_Bool, &O::m_blDrawTowersRects>(u"m_blDrawTowersRects", u"Draw Towers Rects"),
        R::Field<nEPT_Rect, &O::m_rcTowerStart>(u"m_rcTowerStart", u"RECT Tower Start"),
        R::Field<nEPT_Rect, &O::m_rcTowerMiddle>(u"m_rcTowerMiddle", u"RECT Tower Middle"),
        R::Field<nEPT_Rect, &O::m_rcTowerTarget>(u"m_rcTowerTarget", u"RECT Tower Target"),
        R::Plain(u"m_arrTowerStart", nEPT_Array, u"Array Tower Start"),
        R::Plain(u"m_arrTowerMiddle", nEPT_Array, u"Array Tower Middle"),
        R::Plain(u"m_arrTowerTarget", nEPT_Array, u"Array Tower Target"),
        R::Custom<nEPT_Object, &GetDragged>(u"m_pDraggedRing", u"Dragged Ring"),
    };
    static constexpr auto kRows = PropertyRows_Join(PuzzleRows_Head<O>(u"Hanoi Tower Level Object"), kOwnRows,
                                                    PuzzleRows_Tail<O>(u"__Hanoi Tower Level Object", u"Init Game"));
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
