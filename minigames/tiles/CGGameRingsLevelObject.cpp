// The rings game: rings clicked or dragged round until they line up.
#include "minigames/tiles/CGGameRingsLevelObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/RingGames.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// The smallest ring entry: two present words.
constexpr uint32_t kRingBytes = 8;
// The depth a hover hit test starts from.
constexpr float kFarDepth = 1e38f;

// Names compare equal when either ring lacks a named normal picture.
int32_t CompareNames(const CGGameRingsLevelObject::CRingEntry& a, const CGGameRingsLevelObject::CRingEntry& b) {
    // Returning 0 here is not a true equality: an unnamed ring equals both "a" and "b" while those
    // two differ. The result is therefore not a strict weak ordering, and must not be handed to
    // std::sort.
    if (!GameFields_HasName(a.m_pGeometry.Peek()) || !GameFields_HasName(b.m_pGeometry.Peek())) return 0;
    return Str_Compare(a.m_pGeometry->GetName().GetText(), b.m_pGeometry->GetName().GetText());
}

using Mouse = TRingMouse<CGGameRingsLevelObject, &CGGameRingsLevelObject::m_nSelRing,
                         &CGGameRingsLevelObject::m_blPressed, &CGGameRingsLevelObject::m_blDragged,
                         &CGGameRingsLevelObject::m_vLastMouse>;

}  // namespace

CGGameRingsLevelObject::CGGameRingsLevelObject()
    : CGMiniGameLevelObject(25, u"rings_", kFlags, kAvailableFlags, {}) {}

// The qualified call runs this class's CleanUp, which is also what a virtual call would reach from
// a destructor.
CGGameRingsLevelObject::~CGGameRingsLevelObject() { CGGameRingsLevelObject::CleanUp(); }

// Empties the board but leaves the tolerance, the click angle and the fixed-zero switch alone in
// this body.
void CGGameRingsLevelObject::CleanUp() {
    CleanUpKeepingFlags();
    m_vPos = {};
    m_arrRings.clear();
    // The selection is an index into the list just cleared, so it goes back to -1, the value that
    // IsRing rejects.
    m_nSelRing = -1;
    m_blPressed = false;
    m_blDragged = false;
    m_blSolved = false;
    DropContexts();
}

// One turn is added or taken off, so inputs from -2 pi to 4 pi end in range: 6.60 becomes about
// 0.317 and -0.5 becomes about 5.783. Exactly 2 pi is left as it is, which BoardSolved treats as
// close to 0.
float CGGameRingsLevelObject::WrapAngle(float angle) {
    if (angle > kTwoPi) return angle - kTwoPi;
    if (angle < 0.0f) return kTwoPi - std::fabs(angle);
    return angle;
}

// Keeps the click angle finite and positive, because Init divides by it. The isfinite test also
// stops NaN, which would pass a plain comparison with 0.
bool CGGameRingsLevelObject::SetClickAngle(float angle) {
    if (!std::isfinite(angle) || angle <= 0.0f) {
        GLog_Write(nullptr, u"%s \"%s\": click angle %f refused, %f kept", GetClassDisplayName(GetCLSID()),
                   GetName(), static_cast<double>(angle), static_cast<double>(m_fClickAngle));
        return false;
    }
    m_fClickAngle = angle;
    return true;
}

// ---- Play ----

void CGGameRingsLevelObject::Init() {
    // A tiny click angle makes more steps than an int holds: they are capped.
    const double ratio = static_cast<double>(kTwoPi / m_fClickAngle);
    // The ratio is compared before the cast, since converting a value too large for int32 is
    // undefined. The fraction is cut off: a click angle of 1.0 gives 6.28 and so 6 steps.
    const int32_t steps = ratio < 2147483647.0 ? static_cast<int32_t>(ratio) : INT32_MAX;
    for (CRingEntry& ring : m_arrRings) {
        // A whole number of steps is drawn so that clicks, which add the same angle, can bring the
        // ring back. With 6 steps and a draw of 0.5, k is 3 and a click angle of 1.0 gives a start
        // angle of 3.0.
        const int32_t k = static_cast<int32_t>(plat::Random::NextUnit() * static_cast<float>(steps));
        ring.m_fRingAngle = static_cast<float>(k) * m_fClickAngle;
    }
    m_blSolved = false;
    UpdateGameRect();
}

// Shared end of a solved board and of Skip. The solved flag and the zero angles are set before
// Complete, so whatever that call leads to finds the finished state.
void CGGameRingsLevelObject::Solve() {
    if (CompletedAsShown(m_blSolved)) return;
    m_blSolved = true;
    for (CRingEntry& ring : m_arrRings) ring.m_fRingAngle = 0.0f;
    Complete();
}

// Each ring is compared with one reference, 0 or the first ring, and not with its neighbours. Two
// later rings may thus differ from each other by up to twice the tolerance. An empty list counts
// as solved, as all_of is true for no elements.
bool CGGameRingsLevelObject::BoardSolved() {
    float reference = 0.0f;
    if (!m_blFixedZeroAngle && !m_arrRings.empty()) reference = m_arrRings.front().m_fRingAngle;
    return std::all_of(m_arrRings.begin(), m_arrRings.end(), [&](const CRingEntry& ring) {
        const float d = std::fabs(ring.m_fRingAngle - reference);
        // The second test joins the two ends of the circle. With reference 0.05 and a ring at 6.25
        // the difference is 6.20, above 2 pi - 0.157 = 6.126, so the ring counts as lined up.
        return d <= m_fRingAngleEpsilon || d >= kTwoPi - m_fRingAngleEpsilon;
    });
}

void CGGameRingsLevelObject::CheckSolved() {
    if (!BoardSolved()) return;
    // Dropping the selection makes Render go back to the normal picture for the ring that was just
    // turned.
    m_nSelRing = -1;
    Solve();
}

// The bounds are taken without angle or position, so the rect stays in the game's own coordinates
// and does not change as rings turn. If no picture yields bounds, m_rcGame keeps its former value.
void CGGameRingsLevelObject::UpdateGameRect() {
    bool first = true;
    for (const CRingEntry& ring : m_arrRings) {
        for (CGExpSimpleGeometryR* geometry : {ring.m_pGeometry.Peek(), ring.m_pOverGeometry.Peek()}) {
            CGRect bounds;
            if (!geometry || !geometry->GetBounds(bounds)) continue;
            // The first bounds replace the old rect instead of being joined to it; otherwise the
            // rect could grow but not shrink when rings change.
            if (first) {
                m_rcGame = bounds;
                first = false;
                continue;
            }
            GameArea_Enclose(m_rcGame, bounds);
        }
    }
}

// An insertion sort: safe with the order's equal band of unnamed rings.
void CGGameRingsLevelObject::SortByName() {
    for (size_t i = 1; i < m_arrRings.size(); ++i) {
        // Only a strictly greater name moves, so equal rings keep their order. An unnamed ring
        // stops the walk: "b", unnamed, "a" stays as it is, and names are sorted only within the
        // runs between unnamed rings.
        for (size_t j = i; j > 0 && CompareNames(m_arrRings[j - 1], m_arrRings[j]) > 0; --j) {
            std::swap(m_arrRings[j - 1], m_arrRings[j]);
        }
    }
}

// Gives the hit test the placement that Render draws with: the turn about the ring's own origin,
// then the move to the game's position. The two have to agree, or the mouse would pick a ring
// where it is not seen.
CGMatrix CGGameRingsLevelObject::RingMatrix(const CRingEntry& ring) const {
    CGMatrix rotation;
    rotation.SetRotationZ(ring.m_fRingAngle);
    CGMatrix matrix;
    return rotation.Multiply(matrix, Translation(m_vPos));
}

// ---- Input ----

void CGGameRingsLevelObject::DragRing(float x, float y) {
    // The flag is set ahead of the ring check, so the movement is noted even when no valid ring is
    // selected.
    m_blDragged = true;
    if (!IsRing(m_nSelRing)) return;
    CRingEntry& ring = m_arrRings[m_nSelRing];
    m_vCurMouse = {x, y};
    CGRect area = m_rcGame;
    // m_rcGame is relative to the position, while x and y are not; the shift brings the centre
    // into the mouse's coordinates before DragStep uses it.
    area.OffsetByVector3(m_vPos);
    CGVector2 centre;
    area.GetCenter(centre);
    const float step = Mouse::DragStep(x - m_vLastMouse.x, y - m_vLastMouse.y, x, y, centre);
    CGRect bounds;
    // Only the translation is applied, not the ring's turn, so the width and with it the drag
    // speed stay the same at every angle.
    if (ring.m_pGeometry && ring.m_pGeometry->GetBoundsTransformed(bounds, Translation(m_vPos))) {
        const float width = bounds.right - bounds.left;
        // A ring without width cannot be turned by dragging.
        if (width != 0.0f && std::isfinite(width)) {
            // The factors reduce to step * pi / width: a drag as long as the ring is wide gives
            // half a turn. For width 200 and step 50 the ring turns by about 0.785, or 45 degrees.
            // One wrap is enough while the step is at most twice the width.
            ring.m_fRingAngle = WrapAngle(ring.m_fRingAngle + (step * kPi / 360.0f) * (360.0f / width));
        }
    }
    // The next movement is measured from here. This runs for a ring without usable width too, so
    // its movements do not pile up into one large step.
    m_vLastMouse = m_vCurMouse;
}

void CGGameRingsLevelObject::HoverRing(float x, float y) {
    m_nSelRing = -1;
    // The walk goes from last to first because Render draws in list order and a later ring covers
    // an earlier one. The first hit is thus the ring seen on top.
    for (int32_t i = static_cast<int32_t>(m_arrRings.size()) - 1; i >= 0; --i) {
        const CRingEntry& ring = m_arrRings[i];
        // A ring that has only a hover picture cannot be selected, as the hit test uses the normal
        // one.
        if (!ring.m_pGeometry) continue;
        // Set afresh for each ring, since the test gets its address and a value left by one ring
        // must not affect the next.
        float depth = kFarDepth;
        if (ring.m_pGeometry->HitTestTransformed(x, y, &depth, RingMatrix(ring))) {
            m_nSelRing = i;
            return;
        }
    }
}

// Guards each use of m_nSelRing as an index: it is -1 with nothing under the mouse, and the public
// ring list may have become shorter since it was set.
bool CGGameRingsLevelObject::IsRing(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(m_arrRings.size());
}

void CGGameRingsLevelObject::ClickRing() {
    if (!IsRing(m_nSelRing)) return;
    CRingEntry& ring = m_arrRings[m_nSelRing];
    // Clicks turn one way only and wrap past the full turn: with the default step, 6.2 becomes
    // 6.514 and then about 0.231.
    ring.m_fRingAngle = WrapAngle(ring.m_fRingAngle + m_fClickAngle);
}

// The handlers hold no logic of their own. TRingMouse works on the selection, press, drag and
// last-mouse fields named in the alias, and is a friend so that it can call the private ring
// methods.
bool CGGameRingsLevelObject::OnMouseMove(float x, float y, uint32_t) { return Mouse::Move(*this, x, y); }
bool CGGameRingsLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) { return Mouse::Press(*this, x, y); }
bool CGGameRingsLevelObject::OnMouseLBtnUp(float x, float y, uint32_t keys) {
    return Mouse::Release(*this, x, y, keys);
}
bool CGGameRingsLevelObject::OnMouseLeave(float, float, uint32_t) { return Mouse::Leave(*this); }

// ---- Drawing and resources ----

bool CGGameRingsLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // Paired with PopOrigin below; the null check comes first so that no return leaves the origin
    // pushed.
    PushOrigin(renderer, m_vPos, true);
    const float alpha = GetEffectiveAlpha();
    for (size_t i = 0; i < m_arrRings.size(); ++i) {
        const CRingEntry& ring = m_arrRings[i];
        // The hover picture takes the place of the normal one and is not laid over it, so a ring
        // draws at most one picture.
        CGExpSimpleGeometryR* shown =
            static_cast<int32_t>(i) == m_nSelRing ? ring.m_pOverGeometry.Peek() : ring.m_pGeometry.Peek();
        if (!shown) continue;
        // Each ring gets its own push and pop, as otherwise its turn would be added to that of the
        // rings drawn after it.
        renderer->PushWorldMatrix();
        CGMatrix rotation;
        rotation.SetRotationZ(ring.m_fRingAngle);
        renderer->MultiplyWorldMatrix(rotation);
        shown->SetAlpha(alpha);
        shown->Render(renderer);
        renderer->PopWorldMatrix();
    }
    PopOrigin(renderer);
    return true;
}

// Tests the stored hit rect, not the rings, so the gaps between ring pictures count as part of the
// game.
bool CGGameRingsLevelObject::HitTest(float x, float y, float* z) {
    return GameArea_HitTest(m_rcCollizion, m_vPos, x, y, z, HitDepth());
}

bool CGGameRingsLevelObject::GetRect(CGRect& out, bool world) {
    out = GameArea_Rect(m_rcCollizion, world ? GetWorldPosition() : m_vPos);
    return true;
}

void CGGameRingsLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    for (CRingEntry& ring : m_arrRings) {
        if (ring.m_pGeometry) ring.m_pGeometry->OnCreateResources(renderer, type);
        if (ring.m_pOverGeometry) ring.m_pOverGeometry->OnCreateResources(renderer, type);
    }
}

void CGGameRingsLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (CRingEntry& ring : m_arrRings) {
        if (ring.m_pGeometry) ring.m_pGeometry->OnReleaseResources(renderer, type);
        if (ring.m_pOverGeometry) ring.m_pOverGeometry->OnReleaseResources(renderer, type);
    }
}

// Uses the renderer that ReadOwn stored, which lets a game read without resources create its
// buffers later.
void CGGameRingsLevelObject::OnLoadResources() {
    for (CRingEntry& ring : m_arrRings) {
        if (ring.m_pGeometry) ring.m_pGeometry->CreateVB(m_pGeometryRenderer);
        if (ring.m_pOverGeometry) ring.m_pOverGeometry->CreateVB(m_pGeometryRenderer);
    }
}

// ---- Records ----

// The ring count and each ring's two pictures; `kept` tells, per ring
// read, whether it stayed (a ring with neither picture is dropped).
bool CGGameRingsLevelObject::TransferRings(CRecordTransfer& t, bool createNow, std::vector<bool>& kept) {
    int32_t count = static_cast<int32_t>(m_arrRings.size());
    if (!t.Count(count, kRingBytes)) return false;
    if (t.IsWriting()) {
        for (CRingEntry& ring : m_arrRings) {
            GameFields_Geometry(t, ring.m_pGeometry, nullptr, false);
            GameFields_Geometry(t, ring.m_pOverGeometry, nullptr, false);
        }
        return t.Ok();
    }
    // Rings are read into a separate list that replaces the current one only when all went well,
    // so a cut record leaves m_arrRings as it was.
    std::vector<CRingEntry> read;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CRingEntry ring;
        GameFields_Geometry(t, ring.m_pGeometry, m_pGeometryRenderer, createNow);
        GameFields_Geometry(t, ring.m_pOverGeometry, m_pGeometryRenderer, createNow);
        const bool keep = ring.m_pGeometry || ring.m_pOverGeometry;
        // Noted for dropped rings too, because the record holds an angle for each ring read and
        // ReadOwn has to step over theirs.
        kept.push_back(keep);
        if (keep) read.push_back(std::move(ring));
    }
    if (t.Ok()) m_arrRings = std::move(read);
    return t.Ok();
}

bool CGGameRingsLevelObject::Save(CGFile* file) { return CGLevelObject::Save(file) && WriteOwn(*file); }

bool CGGameRingsLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    return CGLevelObject::Load(file, renderer, sound, loadResources) && ReadOwn(*file, renderer, loadResources);
}

// A saved state is the base one followed by the class id and the fields of
// the level record. A state written before the rings kept their own (the
// base one alone) is read as it stands: the word after it is no class id.
bool CGGameRingsLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state);
    int32_t tag = kClassID;
    return t.Int32(tag) && WriteOwn(*state);
}

bool CGGameRingsLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    // Remembered before the tag is read, so that a word which is not ours can be given back to
    // whoever reads the stream next.
    const uint32_t start = state->Tell();
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t tag = 0;
    if (t.Int32(tag) && tag == kClassID) return ReadOwn(*state, renderer, loadResources);
    state->Seek(static_cast<int32_t>(start), FILE_BEGIN);
    return true;
}

// The order of these calls is the format, and ReadOwn must take the fields in the same order. The
// angles form a block of their own behind the rings because older records have none.
bool CGGameRingsLevelObject::WriteOwn(CGFile& file) {
    CRecordTransfer t = CRecordTransfer::Writer(file, kRecordVersion);
    std::vector<bool> kept;
    t.Version();
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.Float(m_fRingAngleEpsilon);
    t.Float(m_fClickAngle);
    t.Bool(m_blFixedZeroAngle);
    TransferRings(t, false, kept);
    t.Rect(m_rcCollizion);
    for (CRingEntry& ring : m_arrRings) t.Float(ring.m_fRingAngle);
    return t.Bool32(m_blSolved);
}

bool CGGameRingsLevelObject::ReadOwn(CGFile& file, CGERenderer* renderer, bool loadResources) {
    // Stored first, because TransferRings takes the renderer for new geometries from this member.
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(file);
    if (RecordVersionRefused(t, kRecordVersion)) return false;
    // Read into a local so that a bad value does not reach the member. SetClickAngle then decides;
    // a refusal keeps the current angle and does not fail the load.
    float clickAngle = m_fClickAngle;
    std::vector<bool> kept;
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.Float(m_fRingAngleEpsilon);
    t.Float(clickAngle);
    t.Bool(m_blFixedZeroAngle);
    if (t.Ok()) SetClickAngle(clickAngle);
    if (!ReadIntact(TransferRings(t, loadResources, kept))) return false;
    // Replaces the rect just read with one worked out from the pictures; the stored one survives
    // only if no picture has bounds.
    UpdateGameRect();
    // The value for records before version 3, which carry no hit rect; a newer record overwrites
    // it on the next line.
    m_rcCollizion = m_rcGame;
    if (t.From(3)) t.Rect(m_rcCollizion);
    if (t.From(2)) {
        size_t ring = 0;
        for (bool keep : kept) {
            float angle = 0.0f;
            t.Float(angle);
            // Angles are matched through `kept`: for three rings read with the second dropped, the
            // first angle goes to ring 0, the second is passed over and the third goes to ring 1.
            if (keep && ring < m_arrRings.size()) m_arrRings[ring++].m_fRingAngle = angle;
        }
        TransferSolvedWord(t, m_blSolved);
    }
    m_blSolved = TrustedSolved(m_blSolved);
    return ReadIntact(t.Ok());
}

// ---- Properties ----

namespace {

using Rings = CGGameRingsLevelObject;

bool GetClick(Rings& o, CEditParamValue& value) {
    value.SetFloat(o.GetClickAngle());
    return true;
}

// Edits take the same check as loading, so the property editor cannot store an angle that Init
// could not divide by.
bool SetClick(Rings& o, const CEditParamValue& value) { return o.SetClickAngle(value.m_fValue); }

}  // namespace

const CPropertyRowTable& CGGameRingsLevelObject::GetPropertyRows() {
    using O = CGGameRingsLevelObject;
    using R = TMiniGameRows<O>;
    static constexpr SPropertyRow kClick =
        R::Custom<nEPT_Float, &GetClick, &SetClick>(u"m_fClickAngle", u"Click angle");
    static constexpr SPropertyRow kOwn[] = {
        R::Button<&O::Init>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Solve>(u"m_btnSkip", u"Skip"),
    };
    static constexpr auto kRows = TRingRows<O>::Rows(kClick, kOwn);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
