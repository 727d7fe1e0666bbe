// The electric-joints puzzle.
#include "minigames/freeform/CGGameElectricJointLevelObject.h"

#include <algorithm>
#include <cmath>

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "platform/os/Random.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"

namespace KV3 {
namespace {

using Joints = CGGameElectricJointLevelObject;
using JointElement = CGGameElectricJointLevelObject::CElectricJointElement;
using JointStatic = CGGameElectricJointLevelObject::CElectricJointStatic;

// Runs a puzzle in which the player clicks elements of two types to close a path through all of
// them. An accepted click ends the segment that follows the mouse and, until the path is closed,
// starts the next one there; joining two elements of one type or crossing the path clears it.
// SetState carries out these changes. The segments, the last click, the followed segment and the
// elements' entered and left flags form one state, saved and restored together. Render draws the
// elements, then the path as randomly kinked arcs.
constexpr int32_t kEventArrayClass = 0x438;
constexpr int32_t kGeometryClass = 0x300;
// An element record: version, type and two floats.
constexpr uint32_t kElementBytes = 16;
// The smallest static entry: its present word.
constexpr uint32_t kStaticEntryBytes = 4;
// The order ties each name to its slot in m_Geometry, since the look rows further down take both
// by the same index.
constexpr const char16_t* kGeometryNames[3] = {u"m_pGeomNorm", u"m_pGeomOver", u"m_pGeomPress"};

float Length(const CGVector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

// ---- Elements ----

const CPropertyRowTable& JointElement::GetPropertyRows() {
    using R = TPropertyRows<JointElement>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &JointElement::m_nStaticType>(u"m_nStaticType", u"Static Type"),
        R::Field<nEPT_Vector2, &JointElement::m_v2Pos>(u"m_v2Pos", u"Pos"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

bool JointElement::Transfer(CRecordTransfer& t) {
    // Written as 1; on reading it is passed over without a test, so its value does not change how
    // the other fields are read.
    int32_t version = 1;
    t.Int32(version);
    t.Int32(m_nStaticType);
    t.Float(m_v2Pos.x);
    return t.Float(m_v2Pos.y);
}

// ---- Looks ----

JointStatic::CElectricJointStatic() = default;
JointStatic::~CElectricJointStatic() = default;
// The caller owns the first reference; the callers here hand it straight to Adopt.
JointStatic* JointStatic::Make() { return new CElectricJointStatic(); }

// Every row of a look is a geometry, so a name found in the table is enough to know its class.
int32_t JointStatic::GetPropertyClassID(const char16_t* name) {
    return GetPropertyRows().Lookup(name) ? kGeometryClass : 0;
}

void JointStatic::SetGeometry(int32_t index, CGExpSimpleGeometryR* geometry) {
    if (index >= 0 && index < 3) m_Geometry[index].Assign(geometry);
}

// Adds a reference that the caller must release. PeekGeometry below is for callers that just look.
CGExpSimpleGeometryR* JointStatic::GetGeometry(int32_t index) {
    if (index < 0 || index >= 3 || !m_Geometry[index]) return nullptr;
    m_Geometry[index]->AddRef();
    return m_Geometry[index].Peek();
}

// The pointer is borrowed and lasts as long as the slot holds the geometry. An empty slot or an
// index outside 0 to 2 gives null.
CGExpSimpleGeometryR* JointStatic::PeekGeometry(int32_t index) const {
    return index >= 0 && index < 3 ? m_Geometry[index].Peek() : nullptr;
}

// The point is relative to the element, not to the sky or scene: ElementAt subtracts the element's
// position first. The depth found by the geometry is dropped.
bool JointStatic::HitTest(float x, float y, int32_t index) {
    if (index < 0 || index >= 3 || !m_Geometry[index]) return false;
    float z = 0.0f;
    return m_Geometry[index]->HitTest(x, y, &z);
}

bool JointStatic::HitTestTransformed(float x, float y, int32_t index, const CGMatrix& matrix) {
    if (index < 0 || index >= 3 || !m_Geometry[index]) return false;
    return m_Geometry[index]->HitTestTransformed(x, y, nullptr, matrix);
}

bool JointStatic::Transfer(CRecordTransfer& t, CGERenderer* renderer, bool loadResources) {
    int32_t version = 1;
    t.Int32(version);
    for (auto& geometry : m_Geometry) {
        // Stops at the first geometry that fails, since whatever follows in the record could no
        // longer be read at the right place.
        if (!GameFields_Geometry(t, geometry, renderer, loadResources)) return false;
    }
    return t.Ok();
}

void JointStatic::OnCreateResources(CGERenderer* renderer, int32_t type) {
    for (auto& geometry : m_Geometry) {
        if (geometry) geometry->OnCreateResources(renderer, type);
    }
}

void JointStatic::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    for (auto& geometry : m_Geometry) {
        if (geometry) geometry->OnReleaseResources(renderer, type);
    }
}

void JointStatic::CreateVBs(CGERenderer* renderer) {
    for (auto& geometry : m_Geometry) {
        if (geometry) geometry->CreateVB(renderer);
    }
}

using StaticRows = TGameLookRows<JointStatic, &JointStatic::m_Geometry, kGeometryNames>;

const CPropertyRowTable& JointStatic::GetPropertyRows() {
    static constexpr SPropertyRow kRows[] = {
        StaticRows::Look<0>(u"Geometry Normal"),
        StaticRows::Look<1>(u"Geometry Over"),
        StaticRows::Look<2>(u"Geometry Press"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- The puzzle ----

CGGameElectricJointLevelObject::CGGameElectricJointLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"mg_electricjoint", kFlags, kAvailableFlags, kOriginRectCentre) {
    // A 512 by 512 area centred on zero, in force until a record or the property replaces it.
    m_rcGame = {-256.0f, -256.0f, 256.0f, 256.0f, 0.0f};
    for (auto& look : m_pStatic) look.Adopt(JointStatic::Make());
    // Saving and loading dereference both event arrays without testing them, so they have to exist
    // from the start.
    m_pOnRightClick.Adopt(new CGEventArray());
    m_pOnWrongClick.Adopt(new CGEventArray());
}

CGGameElectricJointLevelObject::~CGGameElectricJointLevelObject() { CGGameElectricJointLevelObject::CleanUp(); }

int32_t CGGameElectricJointLevelObject::GetPropertyClassID(const char16_t* name) {
    if (name && (Str_Compare(name, u"m_pOnRightClick") == 0 || Str_Compare(name, u"m_pOnWrongClick") == 0)) {
        return kEventArrayClass;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

IElementArray* CGGameElectricJointLevelObject::FindElementArray(const char16_t* name) {
    return m_ElementArray.Names(name) ? &m_ElementArray : nullptr;
}

const SPuzzleCommands& CGGameElectricJointLevelObject::Commands() const {
    return SkipOrResetCommands<kActionWrongClick>();
}

void CGGameElectricJointLevelObject::RunAction(int32_t action) {
    // Only the wrong click is handled here; it goes through SetState and so runs the same events
    // and clears the path just as a player's mistake does.
    if (action != kActionWrongClick) {
        CGPuzzleGameLevelObject::RunAction(action);
        return;
    }
    SetState(kWrongClick);
}

void CGGameElectricJointLevelObject::CleanUp() {
    // Both slots are null afterwards. StaticOf's callers, the resource calls and the record writer
    // all allow for a missing look.
    for (auto& look : m_pStatic) look.Release();
    m_pEdgeTexture.Release();
    m_strElectricSnd.Clear();
    m_strTexEdgeFilename.Clear();
    m_arrElements.RemoveAll();
    m_arrPath.clear();
    CleanUpKeepingFlags();
    DropContexts();
}

bool CGGameElectricJointLevelObject::HitTest(float x, float y, float* z) {
    return GameArea_HitsOwnRect(*this, x, y, z, m_vPos.z);
}

bool CGGameElectricJointLevelObject::GetRect(CGRect& out, bool world) {
    GetCentredRect(out, world);
    return true;
}

// ---- Rules ----

void CGGameElectricJointLevelObject::RunRightClickEvents() { RunFrameEvents(m_pOnRightClick.Peek()); }
void CGGameElectricJointLevelObject::RunWrongClickEvents() { RunFrameEvents(m_pOnWrongClick.Peek()); }

JointStatic* CGGameElectricJointLevelObject::StaticOf(const JointElement& element) const {
    const int32_t type = element.m_nStaticType;
    // The type is a plain number from a property or a record and may hold anything, so it is
    // checked before it is used as an index. Such an element is neither drawn nor hit.
    if (type != kPositron && type != kElectron) return nullptr;
    return m_pStatic[type].Peek();
}

int32_t CGGameElectricJointLevelObject::ElementAt(float x, float y) const {
    // Where elements overlap, the first in the list wins. The normal geometry is tested whichever
    // one is shown, so the area that takes a click does not change as the mouse enters it.
    for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
        const JointElement& e = *m_arrElements.GetItems()[i];
        JointStatic* look = StaticOf(e);
        if (look && look->HitTest(x - e.m_v2Pos.x, y - e.m_v2Pos.y, kNormal)) return i;
    }
    return -1;
}

// Wrong click and restart are passing states: both end in ResetPath, which calls back with
// kPlaying, so m_nState is kPlaying again when the outer call is done.
void CGGameElectricJointLevelObject::SetState(int32_t state) {
    m_nState = state;
    switch (state) {
        case kPlaying:
            // Nothing counts as hovered until the next mouse move finds an element again.
            m_nHover = -1;
            break;
        case kWrongClick:
            // The events run while the faulty path is still there; the fall-through then clears it
            // as a restart does.
            RunWrongClickEvents();
            [[fallthrough]];
        case kRestart:
            m_nLastClicked = -1;
            m_nFollowing = -1;
            ResetPath();
            break;
        case kSolved:
            // The segments are kept, so the finished path goes on being drawn. Mouse input is
            // refused in this state.
            m_nHover = m_nLastClicked = m_nFollowing = -1;
            SetCompleted();
            break;
        default:
            break;
    }
}

// Clears the flags and the segments but not the last click or the followed segment. SetState
// clears those two just before calling this, and they must not be left pointing into an emptied
// path.
void CGGameElectricJointLevelObject::ResetPath() {
    for (JointElement* e : m_arrElements) e->m_blEntered = e->m_blLeft = false;
    m_arrPath.clear();
    SetState(kPlaying);
}

// The first element clicked is marked left at once but entered only when the path comes back to
// it, so the path must close. With four elements clicked 0, 1, 2, 3, element 0 still lacks its
// entered flag; clicking 0 again sets it and solves the puzzle with four segments. An empty list
// would also pass, but the test is reached only after an element was clicked.
bool CGGameElectricJointLevelObject::AllJoined() const {
    for (const JointElement* e : m_arrElements) {
        if (!e->m_blEntered || !e->m_blLeft) return false;
    }
    return true;
}

// Gives the side of the line through a and b on which p lies, from its signed distance, or 0 when
// p is on the line.
int32_t CGGameElectricJointLevelObject::SideOfLine(const CGVector2& p, const CGVector2& a, const CGVector2& b) {
    const float length = Length({b.x - a.x, b.y - a.y});
    // A line of no length has no sides (and would divide 0 by 0).
    if (length == 0.0f) return 0;
    const float c = b.y * a.x - a.y * b.x;
    // The sign puts the coordinate origin on side -1 whichever way the line runs. For p (5,5) and
    // the line (0,2) to (10,2), c is -20 and d is 30 / 10 = 3; with the ends swapped c is 20 and d
    // is -30 / -10 = 3 again. Results can be compared only for the same line.
    const float s = c > 0.0f ? -1.0f : 1.0f;
    const float d = (c + p.x * (a.y - b.y) + p.y * (b.x - a.x)) / (s * length);
    // A point this close counts as on the line, which absorbs rounding where segments share an
    // end.
    if (std::fabs(d) <= 0.00001f) return 0;
    return d > 0.0f ? 1 : -1;
}

bool CGGameElectricJointLevelObject::SegmentsCross(const CGVector2& a, const CGVector2& b, const CGVector2& c,
                                                   const CGVector2& d) {
    // Two segments cross when each has its ends on different sides of the other. For (0,0)-(10,10)
    // and (0,10)-(10,0), l and m are -1 and 1, o and r are 1 and -1, so they cross.
    const int32_t l = SideOfLine(a, c, d);
    const int32_t m = SideOfLine(b, c, d);
    const int32_t o = SideOfLine(c, a, b);
    const int32_t r = SideOfLine(d, a, b);
    // Touching is no crossing. Neighbouring segments of the path share an end, so without this
    // line ordinary joints could be taken for crossings. Segments lying along one line do not
    // count either.
    if (l == 0 || m == 0 || o == 0 || r == 0) return false;
    return l != m && o != r;
}

bool CGGameElectricJointLevelObject::PathCrosses() const {
    const size_t count = m_arrPath.size();
    for (size_t i = 0; i < count; ++i) {
        const SSegment& p = m_arrPath[i];
        // Starting at i + 1 tests each pair once and no segment against itself: four segments give
        // six tests.
        for (size_t j = i + 1; j < count; ++j) {
            const SSegment& q = m_arrPath[j];
            if (SegmentsCross(p.start, p.end, q.start, q.end)) return true;
        }
    }
    return false;
}

void CGGameElectricJointLevelObject::SkipGame() {
    m_arrPath.clear();
    const int32_t count = m_arrElements.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        // The order of the element list is the solution shown, closed from the last element back
        // to the first: three elements give 0-1, 1-2 and 2-0.
        const int32_t next = i + 1 < count ? i + 1 : 0;
        m_arrPath.push_back({m_arrElements.GetItems()[i]->m_v2Pos, m_arrElements.GetItems()[next]->m_v2Pos});
    }
    SetState(kSolved);
}

// ---- Mouse ----

bool CGGameElectricJointLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_nState == kSolved) return false;
    const CGVector2 p = LocalPoint(x, y);
    // The point is in the same local coordinates as the element positions, which the hit test and
    // the segment ends both need.
    m_nHover = ElementAt(p.x, p.y);
    // Before the first click the index is -1 and there is no segment to drag along.
    if (m_nFollowing >= 0 && m_nFollowing < static_cast<int32_t>(m_arrPath.size())) m_arrPath[m_nFollowing].end = p;
    return false;
}

bool CGGameElectricJointLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_nState == kSolved) return false;
    const CGVector2 p = LocalPoint(x, y);
    const int32_t i = ElementAt(p.x, p.y);
    // Editing comes before the rules of play: a click on an element swaps its type, a click
    // elsewhere adds an electron there, and the path is not touched.
    if (m_blEditMode) {
        if (i >= 0) {
            JointElement* e = m_arrElements.GetItems()[i];
            e->m_nStaticType = e->m_nStaticType == kElectron ? kPositron : kElectron;
        } else if (m_ElementArray.AddNew() >= 0) {
            // The element just added is taken to be the last in the list.
            JointElement* made = m_arrElements.GetItems()[m_arrElements.GetCount() - 1];
            made->m_nStaticType = kElectron;
            made->m_v2Pos = p;
        }
        return false;
    }
    // A click beside the elements is not a mistake; the open segment simply goes on following the
    // mouse.
    if (i < 0) return false;
    JointElement* e = m_arrElements.GetItems()[i];
    if (m_nFollowing >= 0 && m_nFollowing < static_cast<int32_t>(m_arrPath.size())) {
        // The end is moved from the mouse to the element's position before PathCrosses runs, so
        // the test sees the segment as it will stay.
        m_arrPath[m_nFollowing].end = e->m_v2Pos;
    }
    bool wrong = false;
    // The first click has no element before it, so it can't be of the wrong type and does not mark
    // the element as entered.
    if (m_nLastClicked >= 0 && m_nLastClicked < m_arrElements.GetCount()) {
        // Clicking the last element a second time is wrong as well, because its type is then
        // compared with itself.
        wrong = m_arrElements.GetItems()[m_nLastClicked]->m_nStaticType == e->m_nStaticType;
        e->m_blEntered = true;
    }
    m_nLastClicked = i;
    e->m_blLeft = true;
    // Mistakes are tested before completion, so a closing segment that crosses the path clears it
    // instead of solving the puzzle.
    if (wrong || PathCrosses()) {
        SetState(kWrongClick);
    } else if (AllJoined()) {
        SetState(kSolved);
    } else {
        // The new segment starts with no length and is stretched by the next mouse move. Until
        // then SideOfLine gives 0 for it, so it crosses nothing.
        m_arrPath.push_back({e->m_v2Pos, e->m_v2Pos});
        m_nFollowing = static_cast<int32_t>(m_arrPath.size()) - 1;
        // Runs for accepted clicks that leave the path open; the click that closes it goes to
        // kSolved instead.
        RunRightClickEvents();
        SetState(kPlaying);
    }
    return false;
}

// ---- Frames ----

bool CGGameElectricJointLevelObject::Update(int32_t frameId, float seconds) {
    // Counts hundredths of a second: a frame of 0.016 seconds adds 1.6. Render truncates the count
    // to seed the kinks, so this rate sets how often the arcs change shape.
    m_fArcClock += 100.0f * seconds;
    return CGLevelObject::Update(frameId, seconds);
}

int32_t CGGameElectricJointLevelObject::KinkCount(float length) const {
    // Written as a negated comparison so that a length that is not a number also gives a straight
    // line.
    if (!m_blUseSeparation || !(length > kStraightLength)) return 0;
    const double n = m_nEdgePointsPer100px;
    // With n kinks, 100 pixels fall into n + 1 parts, so each further 100 pixels adds n + 1 kinks.
    // For n = 5 and a length of 300 that is 5 + 2 * 6 = 17 kinks, or 18 parts of about 16.7
    // pixels. Below 100 pixels the addition is negative: a length of 50 gives 5 - 3 = 2.
    const int64_t more = Math_TruncToInt((static_cast<double>(length / 100.0f) - 1.0) * (n + 1.0));
    // Added in 64 bits and clamped before narrowing, so neither a negative nor a very large
    // setting reaches the point list as a bad count.
    const int64_t kinks = int64_t{m_nEdgePointsPer100px} + more;
    return static_cast<int32_t>(std::clamp<int64_t>(kinks, 0, kMaxKinks));
}

const std::vector<CGVector2>& CGGameElectricJointLevelObject::ArcPoints(const CGVector2& s,
                                                                        const CGVector2& e) const {
    const CGVector2 d{e.x - s.x, e.y - s.y};
    const int32_t kinks = KinkCount(Length(d));
    // One buffer is used again for every arc, so the returned reference holds its points just
    // until the next call.
    std::vector<CGVector2>& points = m_arrArcPoints;
    points.clear();
    points.reserve(static_cast<size_t>(kinks) + 2);
    points.push_back(s);
    // One part more than there are kinks, so a straight line has one part and the division below
    // is never by zero.
    const float parts = static_cast<float>(kinks + 1);
    const CGVector2 step{d.x / parts, d.y / parts};
    // Half a part is the upper limit of a kink's offset, which keeps it near its own place on the
    // line.
    const float a0 = Length(step) / 2.0f;
    for (int32_t j = 0; j < kinks; ++j) {
        // Each kink takes two numbers in a fixed order, so the same seed and the same path give
        // the same shape.
        const int32_t r1 = plat::Random::Next() % 50;
        const int32_t r2 = plat::Random::Next() % 50;
        // The offset runs from half of a0 to just below it: with parts of 20 pixels a0 is 10, r2 =
        // 0 gives 5 and r2 = 49 gives 9.9.
        const float a = static_cast<float>(r2 + 50) * a0 / 100.0f;
        const float along = static_cast<float>(j + 1);
        // A whole number of radians, not degrees; it picks the direction in which the kink leaves
        // its place on the line.
        const float angle = static_cast<float>(r1);
        points.push_back({s.x + step.x * along - a * std::sin(angle), s.y + step.y * along + a * std::cos(angle)});
    }
    // The exact end is added without an offset, so the arc meets its element or the mouse.
    points.push_back(e);
    return points;
}

void CGGameElectricJointLevelObject::DrawArc(CGERenderer* renderer, const SSegment& segment, uint32_t color) {
    const std::vector<CGVector2>& points = ArcPoints(segment.start, segment.end);
    // Each neighbouring pair of points becomes one piece. They are collected here and drawn
    // together by Render once all segments have been added.
    for (size_t i = 1; i < points.size(); ++i) {
        m_Arcs.Add(renderer, m_pEdgeTexture.Peek(), points[i - 1], points[i], color, m_fEdgeWidth, 1.0f);
    }
}

bool CGGameElectricJointLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // Matched by PopOrigin at the end; a return added between the two would leave the origin
    // pushed.
    PushOrigin(renderer, Origin(), false);
    const float alpha = GetEffectiveAlpha();
    for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
        const JointElement& e = *m_arrElements.GetItems()[i];
        JointStatic* look = StaticOf(e);
        if (!look) continue;
        // Hovering takes precedence. An element already on the path, entered or left, is shown
        // pressed; the others are shown normal.
        const int32_t index = i == m_nHover ? kOver : (!e.m_blEntered && !e.m_blLeft) ? kNormal : kPress;
        m_Joints.AddGeometryAt(look->PeekGeometry(index), e.m_v2Pos.x, e.m_v2Pos.y, alpha);
    }
    // The elements are drawn before the arcs, so the lightning lies over them.
    m_Joints.Draw(renderer);
    renderer->ApplyTransforms();
    // The lightning keeps its kinks within one hundredth of a second.
    plat::Random::Seed(static_cast<uint32_t>(Math_TruncToInt(m_fArcClock)));
    // Without a texture the path is not drawn, though the rules go on working with it.
    if (m_pEdgeTexture) {
        const uint32_t color = m_clrEdge.ToARGB();
        // The seed is set once for the whole path, so the segments take successive numbers and do
        // not all kink alike.
        for (const SSegment& segment : m_arrPath) DrawArc(renderer, segment, color);
        m_Arcs.Draw(renderer);
    }
    PopOrigin(renderer);
    return true;
}

bool CGGameElectricJointLevelObject::ReloadEdgeTexture() {
    // Released first, so a failed load or a missing renderer leaves no texture of an earlier name
    // behind.
    m_pEdgeTexture.Release();
    if (!m_pRenderer) return false;
    return LoadTexture(m_pEdgeTexture, m_strTexEdgeFilename);
}

void CGGameElectricJointLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    for (auto& look : m_pStatic) {
        if (look) look->OnCreateResources(renderer, type);
    }
    // OnFreeResources drops the texture altogether, so it has to be loaded by name again and not
    // merely refreshed.
    ReloadEdgeTexture();
}

void CGGameElectricJointLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (auto& look : m_pStatic) {
        if (look) look->OnReleaseResources(renderer, type);
    }
    m_pEdgeTexture.Release();
}

void CGGameElectricJointLevelObject::OnLoadResources() {
    for (auto& look : m_pStatic) {
        if (look) look->CreateVBs(m_pRenderer);
    }
    ReloadEdgeTexture();
}

// ---- Records ----

bool CGGameElectricJointLevelObject::TransferSettings(CRecordTransfer& t, CGRefArray<JointElement>& elements) {
    TransferPlacement(t);
    int32_t count = elements.GetCount();
    if (!t.Count(count, kElementBytes)) return false;
    // Holds for writing too: a list over the limit refuses to be saved, as it could not be loaded
    // again.
    if (count > IElementArray::kMaxElements) {
        LogRefused(u"more than 65536 elements");
        return t.Check(false);
    }
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        if (t.IsWriting()) {
            elements.GetItems()[i]->Transfer(t);
            continue;
        }
        // Reading makes a new element for each entry and adds it only when it was read whole; a
        // failure also ends the loop.
        CGCountedRef<JointElement> made;
        made.Adopt(JointElement::Make());
        if (made->Transfer(t)) elements.Add(made.Peek());
    }
    return t.Ok();
}

bool CGGameElectricJointLevelObject::TransferLooks(CRecordTransfer& t,
                                                   std::array<CGCountedRef<JointStatic>, 2>& statics,
                                                   CGERenderer* renderer, bool loadResources) {
    int32_t count = 2;
    if (!t.Count(count, kStaticEntryBytes)) return false;
    if (count > 2) {
        LogRefused(u"more than two element looks");
        return t.Check(false);
    }
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        // A missing look is recorded as not present. On reading, such an entry leaves the slot as
        // the caller filled it: the default look in Load, the current one in LoadState.
        bool present = static_cast<bool>(statics[i]);
        t.Optional(present, [&] {
            if (t.IsWriting()) return statics[i]->Transfer(t, renderer, loadResources);
            CGCountedRef<JointStatic> made;
            made.Adopt(JointStatic::Make());
            if (!made->Transfer(t, renderer, loadResources)) return false;
            // The slot is replaced, and only by a look read whole. The old look may be shared with
            // the live puzzle in LoadState, so it must not be read into directly.
            statics[i] = made;
            return true;
        });
    }
    t.String(m_strTexEdgeFilename);
    t.Color(m_clrEdge);
    return t.Float(m_fEdgeWidth);
}

bool CGGameElectricJointLevelObject::TransferEvents(CRecordTransfer& t, CGEventArray& right, CGEventArray& wrong) {
    t.Object(right);
    return t.Object(wrong);
}

bool CGGameElectricJointLevelObject::TransferTail(CRecordTransfer& t) {
    t.String(m_strElectricSnd);
    t.Bool(m_blUseSeparation);
    return t.Int32(m_nEdgePointsPer100px);
}

// Takes just what the first state stream carries. The looks and the edge's texture, colour and
// width are left to the callers, since LoadState may have read only one stream.
void CGGameElectricJointLevelObject::TakeSettings(CGGameElectricJointLevelObject& read) {
    TakePlacement(read);
    m_arrElements.RemoveAll();
    m_arrElements.CopyFrom(read.m_arrElements);
    // The contents are copied into the event arrays already held, so those objects stay the same
    // and are not left null.
    m_pOnRightClick->CopyFrom(read.m_pOnRightClick.Peek());
    m_pOnWrongClick->CopyFrom(read.m_pOnWrongClick.Peek());
    m_strElectricSnd = read.m_strElectricSnd;
    m_blUseSeparation = read.m_blUseSeparation;
    m_nEdgePointsPer100px = read.m_nEdgePointsPer100px;
}

// The second test also covers a solved or skipped game, where the last click is already -1 but the
// path is still there.
bool CGGameElectricJointLevelObject::IsUnderWay() const { return m_nLastClicked >= 0 || !m_arrPath.empty(); }

bool CGGameElectricJointLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // An untouched puzzle is written in the shorter version 1 form; the play is added only when
    // there is some.
    CRecordTransfer t = CRecordTransfer::Writer(*file, IsUnderWay() ? kUnderWayVersion : kRecordVersion);
    t.Version();
    TransferSettings(t, m_arrElements);
    TransferLooks(t, m_pStatic, nullptr, false);
    TransferEvents(t, *m_pOnRightClick.Peek(), *m_pOnWrongClick.Peek());
    SPlay play = Played();
    return TransferTail(t) && (!t.From(kUnderWayVersion) || TransferPlay(t, play));
}

bool CGGameElectricJointLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Everything is read into a separate object, so a damaged record does not leave this puzzle
    // with half of its settings.
    CGGameElectricJointLevelObject read;
    SPlay play;
    // The order must match Save step for step, and the chain stops at the first part that fails.
    const bool ok = t.Version() && read.TransferSettings(t, read.m_arrElements) &&
                    read.TransferLooks(t, read.m_pStatic, renderer, loadResources) &&
                    TransferEvents(t, *read.m_pOnRightClick.Peek(), *read.m_pOnWrongClick.Peek()) &&
                    read.TransferTail(t) && (!t.From(kUnderWayVersion) || TransferPlay(t, play));
    if (!ReadIntact(ok)) return false;
    TakeSettings(read);
    m_pStatic = read.m_pStatic;
    m_strTexEdgeFilename = read.m_strTexEdgeFilename;
    m_clrEdge = read.m_clrEdge;
    m_fEdgeWidth = read.m_fEdgeWidth;
    // The texture is loaded through the held renderer, so the context is set first.
    SetResourceContext(renderer, sound);
    if (loadResources) ReloadEdgeTexture();
    // Clears the old path before the saved one is tried. If the saved path is missing or does not
    // fit, the puzzle is left at its start.
    SetState(kRestart);
    RestorePlay(play);
    return true;
}

bool CGGameElectricJointLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    auto first = [&](CRecordTransfer& t) {
        TransferSettings(t, m_arrElements);
        TransferEvents(t, *m_pOnRightClick.Peek(), *m_pOnWrongClick.Peek());
        // The state adds the play each time, even an empty one, unlike the record.
        SPlay play = Played();
        return TransferTail(t) && TransferPlay(t, play);
    };
    auto rest = [&](CRecordTransfer& r) { return TransferLooks(r, m_pStatic, nullptr, false); };
    return WriteStateStreams(state, second, kStateVersion, kRecordVersion, first, rest);
}

bool CGGameElectricJointLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                               CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CGGameElectricJointLevelObject read;
    // Starts from the current looks, so a look missing from the second stream keeps its present
    // one.
    read.m_pStatic = m_pStatic;
    SPlay play;
    auto first = [&](CRecordTransfer& t) {
        return read.TransferSettings(t, read.m_arrElements) &&
               TransferEvents(t, *read.m_pOnRightClick.Peek(), *read.m_pOnWrongClick.Peek()) &&
               read.TransferTail(t) && (!t.From(2) || TransferPlay(t, play));
    };
    auto rest = [&](CRecordTransfer& r) { return read.TransferLooks(r, read.m_pStatic, renderer, loadResources); };
    if (!ReadIntact(ReadStateStreams(state, second, first, rest))) return false;
    // Each stream is optional, and only what an open one carried is taken over.
    if (IsOpen(state)) {
        TakeSettings(read);
        SetResourceContext(renderer, sound);
        SetState(kRestart);
        RestorePlay(play);
    }
    if (IsOpen(second)) {
        m_pStatic = read.m_pStatic;
        m_strTexEdgeFilename = read.m_strTexEdgeFilename;
        m_clrEdge = read.m_clrEdge;
        m_fEdgeWidth = read.m_fEdgeWidth;
        if (loadResources) ReloadEdgeTexture();
    }
    return true;
}

// The path as played: the last element clicked, the segment following the
// mouse, each element's entered and left flags and the segments.
CGGameElectricJointLevelObject::SPlay CGGameElectricJointLevelObject::Played() const {
    SPlay play{m_nLastClicked, m_nFollowing, {}, m_arrPath};
    // One pair per element in list order; RestorePlay matches them by index alone.
    for (const JointElement* e : m_arrElements) play.joined.push_back({e->m_blEntered, e->m_blLeft});
    return play;
}

// Version 2 of the state, and of the record of a path under way, ends with
// the path as played.
bool CGGameElectricJointLevelObject::TransferPlay(CRecordTransfer& t, SPlay& play) {
    t.Int32(play.lastClicked);
    t.Int32(play.following);
    int32_t elements = static_cast<int32_t>(play.joined.size());
    // The count is checked before the resize, so a damaged one can't ask for a huge list.
    if (!t.Count(elements, 2) || !t.Check(elements <= IElementArray::kMaxElements)) return false;
    play.joined.resize(static_cast<size_t>(elements));
    for (auto& [entered, left] : play.joined) {
        t.Bool(entered);
        t.Bool(left);
    }
    int32_t segments = static_cast<int32_t>(play.path.size());
    // Sixteen bytes are the four floats of a segment's two ends.
    if (!t.Count(segments, 16) || !t.Check(segments <= IElementArray::kMaxElements)) return false;
    play.path.resize(static_cast<size_t>(segments));
    for (SSegment& segment : play.path) {
        t.Vector2(segment.start);
        t.Vector2(segment.end);
    }
    return t.Ok();
}

// Goes on along a saved path that fits the elements; otherwise the path
// starts again.
void CGGameElectricJointLevelObject::RestorePlay(SPlay& play) {
    const auto elements = static_cast<int32_t>(m_arrElements.GetCount());
    const auto segments = static_cast<int32_t>(play.path.size());
    // All checks come before the first change, so a refused play leaves the freshly reset path as
    // it is. Flags for another number of elements can't be matched up.
    if (static_cast<int32_t>(play.joined.size()) != elements) return;
    if (play.lastClicked < -1 || play.lastClicked >= elements) return;
    // -1 means that no segment follows the mouse; otherwise the index must lie inside the saved
    // path.
    if (play.following < -1 || play.following >= segments) return;
    for (int32_t i = 0; i < elements; ++i) {
        m_arrElements.GetItems()[i]->m_blEntered = play.joined[static_cast<size_t>(i)].first;
        m_arrElements.GetItems()[i]->m_blLeft = play.joined[static_cast<size_t>(i)].second;
    }
    // The path is moved out, so the caller's play no longer holds it afterwards.
    m_arrPath = std::move(play.path);
    m_nLastClicked = play.lastClicked;
    m_nFollowing = play.following;
}

// ---- Properties ----

namespace {

template <int32_t Type>
bool GetLook(Joints& o, CEditParamValue& v) {
    v.SetObjectRef(o.m_pStatic[Type].Peek());
    return true;
}
template <int32_t Type>
bool SetLook(Joints& o, const CEditParamValue& v) {
    CEditParams* object = v.GetObjectRef();
    auto* look = dynamic_cast<JointStatic*>(object);
    if (object) object->Release();
    // An object of another class is refused, while null is accepted and empties the slot.
    if (object && !look) return false;
    o.m_pStatic[Type].Assign(look);
    return true;
}
// Gives the Init button a restart that runs no wrong-click events; the elements and settings stay.
void Restart(Joints& o) { o.SetState(Joints::kRestart); }

}  // namespace

const CPropertyRowTable& CGGameElectricJointLevelObject::GetPropertyRows() {
    using O = CGGameElectricJointLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    // The elements have just a plain row, as their array is reached through FindElementArray. The
    // two looks need their own accessors because they share one array indexed by type.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"ElectricJoint Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Plain(u"m_arrElements", nEPT_Array, u"Array Elements"),
        R::Custom<nEPT_Object, &GetLook<kPositron>, &SetLook<kPositron>>(u"m_pStaticPositron", u"Positron Static"),
        R::Custom<nEPT_Object, &GetLook<kElectron>, &SetLook<kElectron>>(u"m_pStaticElectron", u"Electron Static"),
        R::ImageLoadedOnRead<&O::m_strTexEdgeFilename, &O::ReloadEdgeTexture>(u"m_strTexEdgeFilename",
                                                                             u"Tex Edge Filename"),
        R::Field<nEPT_Color, &O::m_clrEdge>(u"m_clrEdge", u"Edge Color"),
        R::Field<nEPT_Float, &O::m_fEdgeWidth>(u"m_fEdgeWidth", u"Edge Width"),
        G::InPlace<&O::m_pOnRightClick>(u"m_pOnRightClick", u"On Right Click"),
        G::InPlace<&O::m_pOnWrongClick>(u"m_pOnWrongClick", u"On Wrong Click"),
        R::Field<nEPT_String, &O::m_strElectricSnd>(u"m_strElectricSnd", u"Electric Sound"),
        R::Field<nEPT_Int, &O::m_nEdgePointsPer100px>(u"m_nEdgePointsPer100px", u"Edge Points Per 100px"),
        R::Field<nEPT_Bool, &O::m_blUseSeparation>(u"m_blUseSeparation", u"Use Separation"),
        R::Field<nEPT_Bool, &O::m_blEditMode>(u"m_blEditMode", u"Edit Mode"),
        R::Button<&Restart>(u"m_btnInit", u"Init"),
        R::Button<&O::SkipGame>(u"m_btnSkip", u"Skip"),
        R::End(u"__ElectricJoint Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
