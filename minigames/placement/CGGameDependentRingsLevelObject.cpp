// Dependent rings: pictures turned by dragging, some following others.
#include "minigames/placement/CGGameDependentRingsLevelObject.h"

#include <cmath>
#include <vector>

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/RingGames.h"
#include "minigames/placement/ElementGeometries.h"
#include "minigames/placement/PlacementRules.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using DependentRingsGame = CGGameDependentRingsLevelObject;
using Ring = DependentRingsGame::CGRingElement;
using Dependence = DependentRingsGame::CGDependentRingElementData;

// The smallest ring of a level record: angle, two present words, the
// dependence count; of a state's first stream: version, angle, count.
constexpr uint32_t kRingBytes = 16;
// Three 4-byte values. The pictures do not count here, because a state keeps them in its second
// stream.
constexpr uint32_t kStateRingBytes = 12;
// One dependence: index and factor.
constexpr uint32_t kDependenceBytes = 8;

// A rotation about the z axis by an angle in radians. HoverRing and Render both use it, so a ring
// is hit at the angle at which it is drawn.
CGMatrix Turn(float angle) {
    CGMatrix turn;
    turn.SetRotationZ(angle);
    return turn;
}

template <CGCountedRef<CGExpSimpleGeometryR> Ring::*Field>
bool GetRingGeometry(Ring& o, CEditParamValue& value) {
    value.SetObjectRef((o.*Field).Peek());
    return true;
}

// A geometry, or no object, replaces the held one; an object of another
// class is ignored (the ring holds geometries only).
template <CGCountedRef<CGExpSimpleGeometryR> Ring::*Field>
bool SetRingGeometry(Ring& o, const CEditParamValue& value) {
    // GetObjectRef hands over a reference that is released below whether or not the object was
    // taken. Assign comes first, so the field holds the geometry before that reference goes. With
    // no object the cast gives null and the field is cleared.
    CEditParams* object = value.GetObjectRef();
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    if (geometry || !object) (o.*Field).Assign(geometry);
    if (object) object->Release();
    return true;
}

// A ring's dependences: the count, then ring index and rotation factor of
// each (a reader replaces the list with new entries).
bool TransferDependences(CRecordTransfer& t, CGRefArray<Dependence>& list) {
    // The count to write; a reader overwrites it. Both checks come before the list is freed, so a
    // refused count leaves the old entries in place.
    int32_t count = list.GetCount();
    if (!t.Count(count, kDependenceBytes) || !t.Check(Placement_ListCountFits(count))) return false;
    if (t.IsReading()) list.Free();
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<Dependence> dependence;
        if (t.IsReading()) {
            // Adopt takes over the reference of the new object, while Assign below shares an entry
            // the list already holds.
            dependence.Adopt(DependentRingsGame::MakeDependence());
        } else {
            dependence.Assign(list.GetItems()[i]);
        }
        t.Int32(dependence->m_nRingIndex);
        t.Float(dependence->m_fRotationFactor);
        if (t.IsReading()) list.Add(dependence.Peek());
    }
    return t.Ok();
}

using Mouse = TRingMouse<DependentRingsGame, &DependentRingsGame::m_nHovered, &DependentRingsGame::m_blDragging,
                         &DependentRingsGame::m_blDragged, &DependentRingsGame::m_vPressPoint>;

}  // namespace

// ---- Dependences and rings ----

const CPropertyRowTable& Dependence::GetPropertyRows() {
    using O = Dependence;
    using R = TPropertyRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &O::m_nRingIndex>(u"m_nRingIndex", u"Ring Index"),
        R::Field<nEPT_Float, &O::m_fRotationFactor>(u"m_fRotationFactor", u"Rotation Factor"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

Ring::CGRingElement() = default;
Ring::~CGRingElement() = default;

// Gives the geometry class id for the two picture properties, and 0 for a null name or any other
// one.
int32_t Ring::GetPropertyClassID(const char16_t* name) {
    if (!name) return 0;
    if (Str_Compare(name, u"m_pGeometryNorm") == 0 || Str_Compare(name, u"m_pGeometryOver") == 0) {
        return CGExpSimpleGeometryR::kClassID;
    }
    return 0;
}

IElementArray* Ring::FindElementArray(const char16_t* name) {
    return m_Dependences.Names(name) ? &m_DependenceSlots : nullptr;
}

const CPropertyRowTable& Ring::GetPropertyRows() {
    using O = Ring;
    using R = TPropertyRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Custom<nEPT_Object, &GetRingGeometry<&O::m_pGeometryNorm>, &SetRingGeometry<&O::m_pGeometryNorm>>(
            u"m_pGeometryNorm", u"Norm Geometry"),
        R::Custom<nEPT_Object, &GetRingGeometry<&O::m_pGeometryOver>, &SetRingGeometry<&O::m_pGeometryOver>>(
            u"m_pGeometryOver", u"Over Geometry"),
        R::Plain(u"m_arrDependences", nEPT_Array, u"Dependent Indexes"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGGameDependentRingsLevelObject::CGGameDependentRingsLevelObject()
    : CGMiniGameLevelObject(kKind, u"deprings_", kFlags, kAvailableFlags, {}) {}

// The qualified call names this class's CleanUp outright; a virtual call in a destructor would not
// reach a derived override either.
CGGameDependentRingsLevelObject::~CGGameDependentRingsLevelObject() {
    CGGameDependentRingsLevelObject::CleanUp();
}

// Empties the ring list and resets position, hover, drag and solved state together, so no index
// outlives the rings it points to. The click angle, the epsilon and the game rect keep their
// values.
void CGGameDependentRingsLevelObject::CleanUp() {
    m_vPos = {};
    m_arrRings.Free();
    m_nHovered = -1;
    m_blDragging = false;
    m_blDragged = false;
    m_blSolved = false;
}

IElementArray* CGGameDependentRingsLevelObject::FindElementArray(const char16_t* name) {
    return m_Rings.Names(name) ? &m_RingsSlots : nullptr;
}

float CGGameDependentRingsLevelObject::Wrap(double angle) {
    // fmod keeps the sign of its input, so a negative remainder is moved up by one turn: -0.5
    // becomes about 5.783. The result lies from 0 up to but not including a full turn.
    double reduced = std::fmod(angle, kTwoPi);
    if (reduced < 0.0) reduced += kTwoPi;
    const auto result = static_cast<float>(reduced);
    // Rounding to float can lift a value just below a full turn to one above it: the float nearest
    // to two pi is slightly larger than the double. Such an angle becomes 0, which keeps the range
    // half open.
    return static_cast<double>(result) >= kTwoPi ? 0.0f : result;
}

// Takes finite angles above 0; NaN, infinity, zero and negative values are logged and the old
// angle stays. RandomStart divides by this angle, so each new way to set it should pass through
// here.
bool CGGameDependentRingsLevelObject::SetClickAngle(float angle) {
    if (std::isfinite(angle) && angle > 0.0f) {
        m_fClickAngle = angle;
        return true;
    }
    GLog_Write(nullptr, u"%s \"%s\": click angle %f refused, %f kept", GetClassDisplayName(GetCLSID()), GetName(),
               static_cast<double>(angle), static_cast<double>(m_fClickAngle));
    return false;
}

// An index outside the list is ignored. That covers a hover index of -1 and a dependence whose
// index names no ring. The sum is made in double and wrapped before it is stored as float.
void CGGameDependentRingsLevelObject::TurnRing(int32_t index, double by) {
    if (index < 0 || index >= m_arrRings.GetCount()) return;
    Ring* ring = m_arrRings.GetItems()[index];
    ring->m_fAngle = Wrap(static_cast<double>(ring->m_fAngle) + by);
}

// ---- Play ----

bool CGGameDependentRingsLevelObject::IsAligned() const {
    // A game without rings counts as aligned.
    if (m_arrRings.GetCount() == 0) return true;
    // With the fixed zero angle each ring must point to 0; otherwise it is enough that the rings
    // agree with the first one, at whatever angle that has.
    const float base = m_blFixedZeroAngle ? 0.0f : m_arrRings.GetItems()[0]->m_fAngle;
    // In single precision, as the angles are kept.
    const float high = static_cast<float>(kTwoPi) - m_fRingAngleEpsilon;
    for (const Ring* ring : m_arrRings) {
        const float c = std::fabs(ring->m_fAngle - base);
        // The second test catches angles on either side of the zero mark. With an epsilon of 0.1,
        // high is about 6.183, so rings at 0.05 and 6.25 differ by 6.20 and still count as
        // aligned. The negated form makes a NaN difference count as not aligned.
        if (!(c <= m_fRingAngleEpsilon || c >= high)) return false;
    }
    return true;
}

// Removes what the tolerance let through, and also turns rings that agreed at some other angle to
// 0. Both callers set the solved flag and clear the hover first, so that state is already in place
// when Complete runs.
void CGGameDependentRingsLevelObject::Snap() {
    for (Ring* ring : m_arrRings) ring->m_fAngle = 0.0f;
    Complete();
}

void CGGameDependentRingsLevelObject::SolvedTest() {
    if (!IsAligned()) return;
    m_blSolved = true;
    m_nHovered = -1;
    Snap();
}

// Ends like a successful SolvedTest, but without asking whether the rings are aligned.
void CGGameDependentRingsLevelObject::Skip() {
    m_blSolved = true;
    m_nHovered = -1;
    Snap();
}

void CGGameDependentRingsLevelObject::RandomStart() {
    // The whole click steps that fit in one turn: a click angle of 0.5 gives 12.57, cut to 12. A
    // click angle above a full turn gives 0 steps, so every ring starts at 0.
    const double steps = std::trunc(kTwoPi / static_cast<double>(m_fClickAngle));
    for (Ring* ring : m_arrRings) {
        const double drawn = static_cast<double>(plat::Random::Next()) / 32768.0;
        // Each ring starts on a multiple of the click angle. With 12 steps of 0.5, a random value
        // of 16384 gives 0.5, then step 6, then an angle of 3.0.
        ring->m_fAngle = static_cast<float>(std::trunc(drawn * steps) * static_cast<double>(m_fClickAngle));
    }
    // A draw that happens to be aligned is disturbed by turning the first ring one click. This is
    // done when the click is larger than the epsilon, since a smaller turn could stay within the
    // tolerance.
    if (m_arrRings.GetCount() > 0 && m_fClickAngle > m_fRingAngleEpsilon && IsAligned()) {
        TurnRing(0, m_fClickAngle);
    }
    m_blSolved = false;
    Bounds();
}

// Sets the game rect to the union of the bounds of both pictures of all rings, without their
// angles. DragRing takes its turning centre from this rect, so it has to follow a change of
// pictures. If no picture yields bounds, the old rect stays.
void CGGameDependentRingsLevelObject::Bounds() {
    bool any = false;
    CGRect all{};
    auto add = [&](CGExpSimpleGeometryR* geometry) {
        CGRect bounds;
        if (!geometry || !geometry->GetBounds(bounds)) return;
        if (!any) {
            // The first bounds are copied rather than merged, since merging with the zeroed rect
            // would stretch the result to the origin.
            all = bounds;
            any = true;
            return;
        }
        all.left = std::fmin(all.left, bounds.left);
        all.top = std::fmin(all.top, bounds.top);
        all.right = std::fmax(all.right, bounds.right);
        all.bottom = std::fmax(all.bottom, bounds.bottom);
    };
    for (Ring* ring : m_arrRings) {
        add(ring->m_pGeometryNorm.Peek());
        add(ring->m_pGeometryOver.Peek());
    }
    if (any) m_rcGame = all;
}

// The sort the editor's button runs: ascending by the normal geometry's
// name; rings without one compare equal to any other. An insertion sort,
// since that order is not transitive.
void CGGameDependentRingsLevelObject::SortByName() {
    auto name = [](Ring* ring) -> const char16_t* {
        return ring->m_pGeometryNorm ? ring->m_pGeometryNorm->GetName().GetText() : nullptr;
    };
    auto before = [&](Ring* a, Ring* b) {
        const char16_t* x = name(a);
        const char16_t* y = name(b);
        // Strictly less, so rings with equal names keep their order.
        return x && y && Str_Compare(x, y) < 0;
    };
    Ring** items = m_arrRings.GetItems();
    for (int32_t i = 1; i < m_arrRings.GetCount(); ++i) {
        // Each ring moves down until its neighbour is not greater, and a ring without a name stops
        // it: the order "b", unnamed, "a" stays as it is.
        for (int32_t j = i; j > 0 && before(items[j], items[j - 1]); --j) m_arrRings.Swap(j, j - 1);
    }
}

// ---- Input ----

void CGGameDependentRingsLevelObject::HoverRing(float x, float y) {
    // Cleared first, so a point that hits no ring leaves nothing hovered.
    m_nHovered = -1;
    CGMatrix move;
    move.SetTranslation(m_vPos.x, m_vPos.y, 0.0f);
    // Runs from last to first because Render draws in ascending order: where rings overlap, the
    // one drawn on top wins.
    for (int32_t i = m_arrRings.GetCount() - 1; i >= 0; --i) {
        Ring* ring = m_arrRings.GetItems()[i];
        if (!ring->m_pGeometryNorm) continue;
        CGMatrix transform;
        // Joins the ring's turn with the game's position, so the test is made against the normal
        // picture as it lies on the scene. The over picture plays no part in it, even for the ring
        // that was hovered before.
        Turn(ring->m_fAngle).Multiply(transform, move);
        if (ring->m_pGeometryNorm->HitTestTransformed(x, y, nullptr, transform)) {
            m_nHovered = i;
            return;
        }
    }
}

void CGGameDependentRingsLevelObject::DragRing(float x, float y) {
    // Set before the index check, so a move counts as a drag even with no ring under the mouse.
    m_blDragged = true;
    if (m_nHovered < 0 || m_nHovered >= m_arrRings.GetCount()) return;
    m_vCurrentPoint = {x, y};
    CGVector2 centre;
    m_rcGame.GetCenter(centre);
    // The game rect is relative to the object's position, while the mouse point is in scene
    // coordinates, so the centre is shifted to match.
    centre = {centre.x + m_vPos.x, centre.y + m_vPos.y};
    const float step = Mouse::DragStep(x - m_vPressPoint.x, y - m_vPressPoint.y, x, y, centre);
    Ring* ring = m_arrRings.GetItems()[m_nHovered];
    CGMatrix move;
    move.SetTranslation(m_vPos.x, m_vPos.y, 0.0f);
    CGRect bounds;
    // Measured with the position but without the ring's angle, so the width, and with it the drag
    // speed, does not change as the ring turns.
    const bool measured = ring->m_pGeometryNorm && ring->m_pGeometryNorm->GetBoundsTransformed(bounds, move);
    const double width = measured ? static_cast<double>(bounds.right - bounds.left) : 0.0;
    // The press point follows the mouse, so each call turns the ring by the movement since the
    // last one and not since the button went down. It is moved before the width check, so it
    // advances for a ring without width too.
    m_vPressPoint = m_vCurrentPoint;
    // A ring without width does not turn (the step would divide by 0).
    if (!(width > 0.0)) return;
    // A step as long as the ring's width makes half a turn. A step of 50 on a width of 200 gives a
    // quarter of pi, about 0.785.
    const double turn = 3.14159265358979323846 * static_cast<double>(step) / width;
    TurnRing(m_nHovered, turn);
    // Followers turn by the same amount times their factor: with -0.5 they go half as far the
    // other way. TurnRing does not look at the follower's own dependences, so the motion does not
    // spread further.
    for (Dependence* dependence : ring->m_arrDependences) {
        TurnRing(dependence->m_nRingIndex, turn * static_cast<double>(dependence->m_fRotationFactor));
    }
}

// Turns the hovered ring by one click angle and leaves its dependences where they are, unlike a
// drag. With nothing hovered the index is -1 and TurnRing ignores it.
void CGGameDependentRingsLevelObject::ClickRing() { TurnRing(m_nHovered, m_fClickAngle); }

// The mouse handlers pass their events to the shared ring mouse code, which works on this object's
// hover index, drag flags and press point through the member pointers in the Mouse alias.
bool CGGameDependentRingsLevelObject::OnMouseMove(float x, float y, uint32_t) { return Mouse::Move(*this, x, y); }
bool CGGameDependentRingsLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    return Mouse::Press(*this, x, y);
}
bool CGGameDependentRingsLevelObject::OnMouseLBtnUp(float x, float y, uint32_t keys) {
    return Mouse::Release(*this, x, y, keys);
}
bool CGGameDependentRingsLevelObject::OnMouseLeave(float, float, uint32_t) { return Mouse::Leave(*this); }

// Tests the collision rect, not the ring pictures; which ring lies under the point is found
// separately by HoverRing.
bool CGGameDependentRingsLevelObject::HitTest(float x, float y, float* z) {
    return GameArea_HitTest(m_rcCollizion, m_vPos, x, y, z, m_vPos.z);
}

bool CGGameDependentRingsLevelObject::GetRect(CGRect& out, bool world) {
    out = GameArea_Rect(m_rcCollizion, world ? GetWorldPosition() : m_vPos);
    return true;
}

// ---- Drawing and resources ----

bool CGGameDependentRingsLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, m_vPos, true);
    const float alpha = GetEffectiveAlpha();
    for (int32_t i = 0; i < m_arrRings.GetCount(); ++i) {
        Ring* ring = m_arrRings.GetItems()[i];
        // The over picture replaces the normal one for the hovered ring. If the chosen picture is
        // missing, the ring is not drawn, with no fallback to the other.
        CGExpSimpleGeometryR* look = i == m_nHovered ? ring->m_pGeometryOver.Peek() : ring->m_pGeometryNorm.Peek();
        // Each ring gets its own matrix level, so its turn does not carry over to the rings drawn
        // after it.
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(Turn(ring->m_fAngle));
        if (look) {
            look->SetAlpha(alpha);
            look->Render(renderer);
        }
        renderer->PopWorldMatrix();
    }
    PopOrigin(renderer);
    return true;
}

void CGGameDependentRingsLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    ElementGeometries_Recreate<&Ring::m_pGeometryNorm, &Ring::m_pGeometryOver>(m_arrRings, renderer, type);
}

void CGGameDependentRingsLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    ElementGeometries_Free<&Ring::m_pGeometryNorm, &Ring::m_pGeometryOver>(m_arrRings, renderer, type);
}

void CGGameDependentRingsLevelObject::OnLoadResources() {
    // Uses the renderer kept by Load or LoadState, as this call brings none of its own.
    ElementGeometries_CreateVBs<&Ring::m_pGeometryNorm, &Ring::m_pGeometryOver>(m_arrRings, m_pGeometryRenderer);
}

// ---- Records ----

void CGGameDependentRingsLevelObject::TakeRead(float clickAngle, const CGRefArray<CGRingElement>& rings) {
    // An unchanged angle skips the setter. A refused one is logged and the present angle stays,
    // but the rings read with it are still taken.
    if (clickAngle != m_fClickAngle) SetClickAngle(clickAngle);
    m_arrRings.Free();
    for (Ring* ring : rings) m_arrRings.Add(ring);
    // The old index could point to a different ring, or past the end, of the new list.
    m_nHovered = -1;
}

// Name to fixed-zero byte; the click angle goes through `clickAngle`.
bool CGGameDependentRingsLevelObject::TransferScalars(CRecordTransfer& t, float& clickAngle) {
    // Level records and states share this order for reading and writing, so a change here alters
    // both formats. The click angle goes to the caller's variable, which lets a reader put it
    // through SetClickAngle once the whole record has been read.
    Placement_RecordHead(t, *this);
    t.Float(m_fRingAngleEpsilon);
    t.Float(clickAngle);
    return t.Bool(m_blFixedZeroAngle);
}

bool CGGameDependentRingsLevelObject::TransferRing(CRecordTransfer& t, Ring& ring, bool loadResources) {
    // A renderer is handed on when reading; a writer passes null.
    CGERenderer* renderer = t.IsReading() ? m_pGeometryRenderer : nullptr;
    t.Float(ring.m_fAngle);
    Placement_GeometryEntry(t, ring.m_pGeometryNorm, renderer, loadResources);
    Placement_GeometryEntry(t, ring.m_pGeometryOver, renderer, loadResources);
    return TransferDependences(t, ring.m_arrDependences);
}

bool CGGameDependentRingsLevelObject::TransferStateRing(CRecordTransfer& t, CRecordTransfer* resources, Ring& ring,
                                                        bool loadResources) {
    // Each ring of a state has its own version number. A reader takes it from the stream to reach
    // the angle, and its value is not used further.
    int32_t version = 1;
    t.Int32(version);
    t.Float(ring.m_fAngle);
    if (!TransferDependences(t, ring.m_arrDependences)) return false;
    // Without a second stream the pictures are neither written nor read; the angle and the
    // dependences are all that is kept of the ring.
    if (!resources) return t.Ok();
    CGERenderer* renderer = t.IsReading() ? m_pGeometryRenderer : nullptr;
    int32_t resourceVersion = 1;
    resources->Int32(resourceVersion);
    Placement_GeometryEntry(*resources, ring.m_pGeometryNorm, renderer, loadResources);
    Placement_GeometryEntry(*resources, ring.m_pGeometryOver, renderer, loadResources);
    return t.Ok() && resources->Ok();
}

bool CGGameDependentRingsLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    // TransferScalars takes the angle by reference for both directions, so the writer gives it a
    // copy.
    float click = m_fClickAngle;
    TransferScalars(t, click);
    int32_t count = m_arrRings.GetCount();
    // The order is count, rings, collision rect, solved flag. Load has to read in the same order.
    t.Int32(count);
    for (Ring* ring : m_arrRings) TransferRing(t, *ring, false);
    t.Rect(m_rcCollizion);
    return TransferSolved(t, m_blSolved);
}

bool CGGameDependentRingsLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                           bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    // Kept before any ring is read, because TransferRing takes its renderer from this member.
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    float click = m_fClickAngle;
    int32_t count = 0;
    // The chain stops at the first failure, so no ring is read after a bad version, scalar or
    // count.
    bool read = t.Version() && TransferScalars(t, click) && t.Count(count, kRingBytes) &&
                t.Check(Placement_ListCountFits(count));
    // Rings are gathered in a local list and replace the present ones in TakeRead, after the whole
    // record was read.
    CGRefArray<Ring> rings;
    for (int32_t i = 0; read && i < count; ++i) {
        CGCountedRef<Ring> ring;
        ring.Adopt(MakeRing());
        read = TransferRing(t, *ring.Peek(), loadResources);
        rings.Add(ring.Peek());
    }
    read = read && t.Rect(m_rcCollizion) && TransferSolved(t, m_blSolved);
    if (!ReadIntactOrCleanUp(read)) return false;
    TakeRead(click, rings);
    // A drag begun before the load must not go on with the new rings.
    m_blDragging = false;
    m_blDragged = false;
    Bounds();
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

bool CGGameDependentRingsLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    t.Version();
    float click = m_fClickAngle;
    TransferScalars(t, click);
    int32_t count = m_arrRings.GetCount();
    t.Int32(count);
    // Unlike in the level record, the rect and the solved flag stand before the rings here.
    // LoadState relies on that order.
    t.Rect(m_rcCollizion);
    TransferSolved(t, m_blSolved);
    if (!IsOpen(second)) {
        for (Ring* ring : m_arrRings) TransferStateRing(t, nullptr, *ring, false);
        return t.Ok();
    }
    // The second stream has its own version and then the pictures of each ring, in the same ring
    // order as the first. Both streams advance together, so neither loop can change its order
    // alone.
    CRecordTransfer r = CRecordTransfer::Writer(*second, 1);
    r.Version();
    for (Ring* ring : m_arrRings) TransferStateRing(t, &r, *ring, false);
    return t.Ok() && r.Ok();
}

bool CGGameDependentRingsLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                                CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    float click = m_fClickAngle;
    int32_t count = 0;
    bool read = t.Version() && TransferScalars(t, click) && t.Count(count, kStateRingBytes) &&
                t.Check(Placement_ListCountFits(count)) && t.Rect(m_rcCollizion) && TransferSolved(t, m_blSolved);
    const bool resources = IsOpen(second);
    // A reader has to be bound to some file, so without a second stream it is bound to the first
    // one. It is then not used, since the rings get a null pointer instead.
    CRecordTransfer r = CRecordTransfer::Reader(resources ? *second : *state);
    if (read && resources) read = r.Version();
    CGRefArray<Ring> rings;
    for (int32_t i = 0; read && i < count; ++i) {
        CGCountedRef<Ring> ring;
        ring.Adopt(MakeRing());
        read = TransferStateRing(t, resources ? &r : nullptr, *ring.Peek(), loadResources);
        rings.Add(ring.Peek());
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    TakeRead(click, rings);
    // Without the second stream no pictures were read, so there is nothing new to measure.
    if (resources) Bounds();
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameDependentRingsLevelObject::GetPropertyRows() {
    using O = CGGameDependentRingsLevelObject;
    using R = TMiniGameRows<O>;
    // Edits go through SetClickAngle, so a value typed in the editor meets the same test as one
    // read from a record.
    static constexpr SPropertyRow kClick =
        R::Access<nEPT_Float, &O::m_fClickAngle, &O::SetClickAngle>(u"m_fClickAngle", u"Click angle");
    static constexpr SPropertyRow kOwn[] = {
        R::Plain(u"m_arrRings", nEPT_Array, u"Rings"),
        R::Button<&O::RandomStart>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
    };
    static constexpr auto kRows = TRingRows<O>::Rows(kClick, kOwn);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
