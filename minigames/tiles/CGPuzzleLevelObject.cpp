// The jigsaw: pieces dragged and turned back to their places.
#include "minigames/tiles/CGPuzzleLevelObject.h"

#include <cmath>
#include <utility>

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/MiniGameRows.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

using CGPuzzleElement = CGPuzzleLevelObject::CGPuzzleElement;

// The smallest record a piece's layout takes in the saved state: offset,
// turns, home flag, starting offset and turns.
constexpr uint32_t kStatePieceBytes = 36;

// GetObjectRef hands out a counted reference, which is given back here before returning. The
// result is therefore borrowed: it is good only while the value, or another owner, holds the
// object. Null means either no object or one of another class.
CGExpSimpleGeometryR* AsGeometry(const CEditParamValue& value) {
    CEditParams* object = value.GetObjectRef();
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    if (object) object->Release();
    return geometry;
}

}  // namespace

// ---- Pieces ----

CGPuzzleElement::CGPuzzleElement() = default;

CGPuzzleElement::~CGPuzzleElement() = default;

int32_t CGPuzzleElement::GetPropertyClassID(const char16_t* name) {
    if (Str_Compare(name, u"m_pGeometry") == 0 || Str_Compare(name, u"m_pOverGeometry") == 0) {
        return name ? CGExpSimpleGeometryR::kClassID : 0;
    }
    return CEditParams::GetPropertyClassID(name);
}

// Row 3 of the matrix holds the translation, and its z is the same number SetDepth writes.
// Home().z therefore changes as pieces are dragged and sorted, while x and y stay the fixed place
// in the picture.
CGVector3 CGPuzzleElement::Home() const {
    const CGExpSimpleGeometryR* geometry = m_pGeometry.Peek();
    if (!geometry) return {};
    return {geometry->m_mtrxWorld.m[3][0], geometry->m_mtrxWorld.m[3][1], geometry->m_mtrxWorld.m[3][2]};
}

CGVector3 CGPuzzleElement::Anchor() const {
    const CGVector3 home = Home();
    return {home.x + m_vOffset.x, home.y + m_vOffset.y, home.z + m_vOffset.z};
}

float CGPuzzleElement::GetDepth() const { return m_pGeometry ? m_pGeometry->m_mtrxWorld.m[3][2] : 0.0f; }

// Only the normal geometry carries the depth used for sorting and picking; the over geometry keeps
// its own z.
void CGPuzzleElement::SetDepth(float depth) {
    if (m_pGeometry) m_pGeometry->m_mtrxWorld.m[3][2] = depth;
}

// The piece must have a normal geometry when this is called.
CGMatrix CGPuzzleElement::TurnedMatrix() const {
    CGMatrix turn;
    turn.SetRotationZ(static_cast<float>(m_nTurns) * CGPuzzleLevelObject::kQuarterTurn);
    CGMatrix turned;
    return turn.Multiply(turned, m_pGeometry->m_mtrxWorld);
}

// The rotation is multiplied in front of the geometry's own matrix, so the piece spins about its
// local origin and its translation, depth included, stays as it was. One turn gives an angle of
// 1.5707964, three turns 4.712389. `work` must return a value and must finish with the matrix
// before it returns.
template <class Work>
auto CGPuzzleElement::WithTurns(CGExpSimpleGeometryR* geometry, bool turn, Work&& work) const {
    if (!turn || m_nTurns == 0) return work(geometry);
    const CGMatrix own = geometry->m_mtrxWorld;
    CGMatrix rotation;
    rotation.SetRotationZ(static_cast<float>(m_nTurns) * CGPuzzleLevelObject::kQuarterTurn);
    rotation.Multiply(geometry->m_mtrxWorld, own);
    // The result is held in a local because the matrix has to be put back after `work` has run and
    // before the caller goes on.
    auto result = work(geometry);
    geometry->m_mtrxWorld = own;
    return result;
}

namespace {

template <CGCountedRef<CGExpSimpleGeometryR> CGPuzzleElement::*Field>
bool GetPieceGeometry(CGPuzzleElement& piece, CEditParamValue& value) {
    value.SetObjectRef((piece.*Field).Peek());
    return true;
}

// The field is given as a template argument, so one getter and one setter serve both geometry
// properties.
template <CGCountedRef<CGExpSimpleGeometryR> CGPuzzleElement::*Field>
bool SetPieceGeometry(CGPuzzleElement& piece, const CEditParamValue& value) {
    CGExpSimpleGeometryR* geometry = AsGeometry(value);
    // A null geometry has two meanings: an object of the wrong class is refused and the field
    // stays as it was, while a value with no object clears the field.
    if (!geometry && value.m_Object) return false;
    (piece.*Field).Assign(geometry);
    return true;
}

}  // namespace

// Only the geometries and the starting layout are listed. The current offset, turns and home flag
// are play state, which the records carry but these rows do not.
const CPropertyRowTable& CGPuzzleElement::GetPropertyRows() {
    using O = CGPuzzleElement;
    using R = TPropertyRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Custom<nEPT_Object, &GetPieceGeometry<&O::m_pGeometry>, &SetPieceGeometry<&O::m_pGeometry>>(
            u"m_pGeometry", u"Normal Geometry"),
        R::Custom<nEPT_Object, &GetPieceGeometry<&O::m_pOverGeometry>, &SetPieceGeometry<&O::m_pOverGeometry>>(
            u"m_pOverGeometry", u"Over Geometry"),
        R::Field<nEPT_Vector3, &O::m_vDefaultPos>(u"m_vDefaultPos", u"Default Pos"),
        R::Field<nEPT_Int, &O::m_nDefaultAngle>(u"m_nDefaultAngle", u"Default Angle"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- The game ----

CGPuzzleLevelObject::CGPuzzleLevelObject()
    : CGMiniGameLevelObject(14, u"puzzle_", kFlags, kAvailableFlags, {0.0f, 0.0f, -1.0f}) {}

// The qualified name fixes which CleanUp runs, since virtual dispatch no longer reaches a derived
// class inside a destructor.
CGPuzzleLevelObject::~CGPuzzleLevelObject() { CGPuzzleLevelObject::CleanUp(); }

void CGPuzzleLevelObject::CleanUp() {
    // The flags and the other fields keep their values.
    CleanUpKeepingFlags();
    // The dragged and hovered pieces are counted on their own, so emptying the array alone would
    // keep those two alive.
    m_pDragged.Release();
    m_pHover.Release();
    DropSound(m_pSndEffect);
    DropContexts();
    m_pPSEffect.Release();
    m_arrParticles.RemoveAll();
    m_arrPuzzle.RemoveAll();
}

void CGPuzzleLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) { m_pSound.Assign(sound); }

void CGPuzzleLevelObject::SetParticleTemplate(CParticleSystem* system) { m_pPSEffect.Assign(system); }

// The name has to match the one m_PieceArray was built with; null tells the caller that this class
// has no such array.
IElementArray* CGPuzzleLevelObject::FindElementArray(const char16_t* name) {
    return m_PieceArray.Names(name) ? &m_PieceArray : nullptr;
}

// ---- Play ----

int32_t CGPuzzleLevelObject::CompareDepthDesc(float a, float b) {
    const float difference = b - a;
    // Equal when the difference in millionths is below one whole unit.
    const float scaled = difference * 1000000.0f;
    // For a = 0.5 and b = 0.75 the scaled difference is 250000 and the result is 1, so b belongs
    // first. For a = 0.5 and b = 0.5000005 it is about 0.5, and the two count as equal.
    if (scaled > -1.0f && scaled < 1.0f) return 0;
    return difference > 0.0f ? 1 : -1;
}

// An insertion sort: it needs no strict order, so the equal band is safe.
void CGPuzzleLevelObject::SortByDepth() {
    // The array order is also the drawing order, so the farthest piece comes first and nearer ones
    // are drawn over it: depths 0.2, 0.9, 0.5 become 0.9, 0.5, 0.2. Neighbours that compare equal
    // are not swapped. Raw pointers are exchanged, which leaves the reference counts alone.
    CGPuzzleElement** pieces = m_arrPuzzle.GetItems();
    for (int32_t i = 1; i < m_arrPuzzle.GetCount(); ++i) {
        for (int32_t j = i; j > 0 && CompareDepthDesc(pieces[j - 1]->GetDepth(), pieces[j]->GetDepth()) > 0; --j) {
            std::swap(pieces[j - 1], pieces[j]);
        }
    }
}

// Pieces at home are passed over, so they can be neither dragged nor turned nor hovered. The test
// uses the normal geometry even while the over geometry is the one drawn.
CGPuzzleElement* CGPuzzleLevelObject::PieceAt(float x, float y) {
    const CGVector2 point = BoardPoint(x, y);
    CGPuzzleElement* best = nullptr;
    float bestDepth = 0.0f;
    for (CGPuzzleElement* piece : m_arrPuzzle) {
        CGExpSimpleGeometryR* geometry = piece->m_pGeometry.Peek();
        if (piece->m_blHome || !geometry) continue;
        float depth = 0.0f;
        const bool hit = piece->WithTurns(geometry, true, [&](CGExpSimpleGeometryR* g) {
            return g->HitTestTransformed(point.x, point.y, &depth, Translation(piece->m_vOffset));
        });
        // The strict comparison keeps the earlier piece when two hits have the same depth.
        if (hit && (!best || depth < bestDepth)) {
            best = piece;
            bestDepth = depth;
        }
    }
    return best;
}

// Two passes are needed: the first scatters the pieces and finds the lowest and highest depth, the
// second rescales by that range, which is not known until every piece has been seen.
void CGPuzzleLevelObject::Reset() {
    float lowest = 0.0f;
    float highest = 0.0f;
    bool anyDepth = false;
    const float gameWidth = m_rcGame.right - m_rcGame.left;
    const float gameHeight = m_rcGame.bottom - m_rcGame.top;
    for (CGPuzzleElement* piece : m_arrPuzzle) {
        CGRect bounds;
        CGExpSimpleGeometryR* geometry = piece->m_pGeometry.Peek();
        if (!geometry || !geometry->GetBoundsTransformed(bounds, CGMatrix::Identity())) bounds = {};
        if (geometry) {
            const float depth = piece->GetDepth();
            // The first depth found replaces the initial zeros; otherwise a set of depths such as
            // 3 to 5 would be given a lowest value of 0.
            lowest = anyDepth ? std::min(lowest, depth) : depth;
            highest = anyDepth ? std::max(highest, depth) : depth;
            anyDepth = true;
        }
        if (m_blRandomPos) {
            const float width = bounds.right - bounds.left;
            const float height = bounds.bottom - bounds.top;
            const int32_t dx = Math_TruncToInt(gameWidth - width);
            const int32_t dy = Math_TruncToInt(gameHeight - height);
            // Draws in a fixed order: x, y, then the turns.
            const int32_t drawX = plat::Random::Next();
            // Both values are drawn even when there is no room to move, so a piece's size does not
            // change how many random numbers it uses.
            const int32_t drawY = plat::Random::Next();
            // A piece exactly as wide as the board leaves dx at 0, and a remainder by zero is
            // undefined, so the position is then 0.
            const int32_t rx = dx != 0 ? drawX % dx : 0;
            const int32_t ry = dy != 0 ? drawY % dy : 0;
            if (m_blRotate) piece->m_nTurns = plat::Random::Next() % 4;
            const CGVector3 home = piece->Home();
            // Home is subtracted because the offset is relative to it. With a board 800 wide, a
            // piece 100 wide and home.x at 300, a draw of 1503 gives rx = 1503 % 700 = 103 and an
            // offset of 103 + 50 - 300 = -147. The anchor is then at 153, inside the 50 to 750
            // that TryDrag allows.
            piece->m_vOffset = {static_cast<float>(rx) + width / 2.0f - home.x,
                                static_cast<float>(ry) + height / 2.0f - home.y, 0.0f};
        } else {
            piece->m_vOffset = piece->m_vDefaultPos;
            // With rotation switched off neither branch touches m_nTurns, and the piece keeps the
            // turns it had.
            if (m_blRotate) piece->m_nTurns = piece->m_nDefaultAngle;
        }
        // A stored starting position may have a z of its own; clearing it leaves the geometry's
        // matrix as the only source of depth.
        piece->m_vOffset.z = 0.0f;
        piece->m_blHome = false;
    }
    m_vDepthRange = {lowest, highest};
    const float span = highest - lowest;
    for (CGPuzzleElement* piece : m_arrPuzzle) {
        // Depths 1, 2 and 5 become 0, 0.25 and 1. When all are equal the span is 0, and every
        // piece gets 0 instead of a division by zero. EndDrag relies on this 0 to 1 range.
        piece->SetDepth(span > 0.0f ? (piece->GetDepth() - lowest) / span : 0.0f);
    }
    m_nOpenCount = m_arrPuzzle.GetCount();
}

// Load and LoadState use this count in place of the stored number, so the open count agrees with
// the home flags that were read.
int32_t CGPuzzleLevelObject::CountOpen() const {
    int32_t open = 0;
    for (const CGPuzzleElement* piece : m_arrPuzzle) {
        if (!piece->m_blHome) ++open;
    }
    return open;
}

// Unlike Snap, this starts no particle effect and leaves depths and drawing order alone. With the
// count at 0 the button handlers turn presses away and the mouse is no longer captured.
void CGPuzzleLevelObject::Skip() {
    for (CGPuzzleElement* piece : m_arrPuzzle) {
        piece->m_vOffset = {};
        piece->m_nTurns = 0;
        piece->m_blHome = true;
    }
    PlaySound(m_pSndEffect.Peek());
    Complete();
    m_nOpenCount = 0;
}

// The current offset and turns are cleared as well, so the pieces show at home at once. Their home
// flags and the open count are not changed.
void CGPuzzleLevelObject::ZeroDefaultPositions() {
    for (CGPuzzleElement* piece : m_arrPuzzle) {
        piece->m_vDefaultPos = {};
        piece->m_vOffset = {};
        piece->m_nTurns = 0;
    }
}

// The last piece in the array is drawn on top. Moving up by neighbour swaps keeps the order of the
// others, so moving B in A, B, C, D gives A, C, D, B. A piece that is not in the array changes
// nothing.
void CGPuzzleLevelObject::MoveToTop(CGPuzzleElement* piece) {
    for (int32_t i = 0; i < m_arrPuzzle.GetCount(); ++i) {
        if (m_arrPuzzle.GetItems()[i] != piece) continue;
        CGPuzzleElement** pieces = m_arrPuzzle.GetItems();
        for (int32_t j = i; j + 1 < m_arrPuzzle.GetCount(); ++j) std::swap(pieces[j], pieces[j + 1]);
        return;
    }
}

// The dragged piece is let go and the depths of the pieces in play return
// to 0..1, the last dragged piece nearest.
void CGPuzzleLevelObject::EndDrag() {
    // Without this guard each call with nothing dragged would squeeze the depths closer together.
    if (!m_pDragged) return;
    m_pDragged.Release();
    // The dragged piece was lowered by 1, so the depths in play span -1 to 1 and are mapped back
    // to 0 to 1. With depths 0.4 and 0.8, dragging the second makes it -0.2, and the release gives
    // 0.7 and 0.4. Pieces at home are mapped too, from 2 to 1.5 to 1.25, drifting towards 1.
    for (CGPuzzleElement* piece : m_arrPuzzle) piece->SetDepth((piece->GetDepth() + 1.0f) / 2.0f);
}

bool CGPuzzleLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_nOpenCount == 0) return false;
    m_vLastMouse = {x, y, 0.0f};
    CGPuzzleElement* piece = PieceAt(x, y);
    if (!piece) return false;
    // EndDrag may release this very piece if it was still being dragged, so a count is held here
    // until m_pDragged takes it again.
    CGCountedRef<CGPuzzleElement> held(piece);
    MoveToTop(piece);
    // A drag that never got its button release has to be closed first. Otherwise two pieces would
    // be lowered at once and the next rescaling would not bring the depths back as intended.
    EndDrag();
    m_pDragged.Assign(piece);
    piece->SetDepth(piece->GetDepth() - 1.0f);
    return true;
}

// Moves the piece by the delta unless its anchor would leave the play area
// shrunk by half its turned bounds.
bool CGPuzzleLevelObject::TryDrag(CGPuzzleElement& piece, const CGVector3& delta) {
    // The move is applied first because the anchor is computed from the offset; it is taken back
    // below if the new place is not allowed.
    piece.m_vOffset = {piece.m_vOffset.x + delta.x, piece.m_vOffset.y + delta.y, piece.m_vOffset.z + delta.z};
    CGExpSimpleGeometryR* geometry = piece.m_pGeometry.Peek();
    if (!geometry) return true;
    CGRect bounds;
    // The bounds are measured with the turns applied, so a 100 by 60 piece turned once is checked
    // as 60 by 100.
    const bool found = piece.WithTurns(geometry, true, [&](CGExpSimpleGeometryR* g) {
        return g->GetBoundsTransformed(bounds, CGMatrix::Identity());
    });
    if (!found) bounds = {};
    const CGVector3 anchor = piece.Anchor();
    const float ax = anchor.x + m_vPos.x + m_rcGame.left;
    const float ay = anchor.y + m_vPos.y + m_rcGame.top;
    const float halfWidth = (bounds.right - bounds.left) / 2.0f;
    const float halfHeight = (bounds.bottom - bounds.top) / 2.0f;
    // Position and game rect origin appear on both sides, so in effect the anchor must lie between
    // half the piece's size and the board's size less that half. On a board 800 wide a piece 100
    // wide may sit from 50 to 750; at 740, a move by 20 is refused.
    const bool inside = ax >= m_vPos.x + m_rcGame.left + halfWidth && ax <= m_vPos.x + m_rcGame.right - halfWidth &&
                        ay >= m_vPos.y + m_rcGame.top + halfHeight && ay <= m_vPos.y + m_rcGame.bottom - halfHeight;
    if (inside) return true;
    // The whole delta is undone even if only one axis went out, so a piece does not slide along
    // the edge.
    piece.m_vOffset = {piece.m_vOffset.x - delta.x, piece.m_vOffset.y - delta.y, piece.m_vOffset.z - delta.z};
    return false;
}

bool CGPuzzleLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (CGPuzzleElement* dragged = m_pDragged.Peek()) {
        TryDrag(*dragged, {x - m_vLastMouse.x, y - m_vLastMouse.y, 0.0f - m_vLastMouse.z});
    } else {
        CGPuzzleElement* piece = PieceAt(x, y);
        // The old flag is cleared before the new one is set. When both are the same piece, the
        // reverse order would leave it unmarked.
        if (m_pHover) m_pHover->m_blHover = false;
        m_pHover.Assign(piece);
        if (piece) piece->m_blHover = true;
    }
    // The position advances even when TryDrag refused the move, so refused deltas are dropped and
    // do not pile up into a later jump.
    m_vLastMouse = {x, y, 0.0f};
    return true;
}

void CGPuzzleLevelObject::Snap(CGPuzzleElement& piece) {
    // The offset is cleared first so that the anchor read for the effect below is exactly the home
    // place.
    piece.m_vOffset = {};
    // The new depth must be set before the sort, which then moves the piece to the front of the
    // array, where it is drawn beneath the pieces in play. It also replaces the lowered drag
    // depth, so the EndDrag that follows turns it into 1.5.
    piece.SetDepth(kHomeDepth);
    SortByDepth();
    piece.m_blHome = true;
    --m_nOpenCount;
    if (m_pPSEffect) {
        // Each snap plays its own copy, which leaves the template unchanged for the next one. The
        // reference Clone returned is given back after the copy has been added.
        if (CEditParams* copy = m_pPSEffect->Clone()) {
            const CGVector3 anchor = piece.Anchor();
            const CGVector3 at{m_vPos.x + m_rcGame.left + anchor.x, m_vPos.y + m_rcGame.top + anchor.y,
                               m_vPos.z + anchor.z};
            m_arrParticles.Add(at, dynamic_cast<CParticleSystem*>(copy), u"", false);
            copy->Release();
        }
    }
    PlaySound(m_pSndEffect.Peek());
    // A home piece can no longer be found by PieceAt, so its hover look is dropped now and does
    // not wait for the next mouse move.
    if (m_pHover) m_pHover->m_blHover = false;
    m_pHover.Release();
    if (m_nOpenCount == 0) Complete();
}

bool CGPuzzleLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    CGPuzzleElement* piece = m_pDragged.Peek();
    if (!piece) return true;
    // Editing stores the drop place and never snaps. In play both axes are tested separately and
    // strictly: with a distance of 10, an offset of (9.5, -9.5) snaps and (10, 0) does not. Turns
    // count only while rotation is switched on.
    if (m_blEditingMode) {
        piece->m_vDefaultPos = piece->m_vOffset;
    } else if (std::fabs(piece->m_vOffset.x) < m_fPlaceEpsilon && std::fabs(piece->m_vOffset.y) < m_fPlaceEpsilon &&
               (piece->m_nTurns == 0 || !m_blRotate) && piece->m_pGeometry) {
        Snap(*piece);
    }
    // This comes last because m_pDragged holds the count that goes with the local pointer, and
    // Snap must set its depth before the rescaling.
    EndDrag();
    return true;
}

bool CGPuzzleLevelObject::OnMouseRBtnDown(float x, float y, uint32_t) {
    if (m_nOpenCount == 0) return false;
    m_vLastMouse = {x, y, 0.0f};
    CGPuzzleElement* piece = PieceAt(x, y);
    if (!piece) return false;
    if (m_blRotate) {
        // The turns cycle 0, 1, 2, 3, 0. Taking the remainder first keeps the addition from
        // overflowing on a large stored value; a stored 7 becomes 3 and then 0.
        piece->m_nTurns = (piece->m_nTurns % 4 + 1) % 4;
        if (m_blEditingMode) piece->m_nDefaultAngle = piece->m_nTurns;
    }
    MoveToTop(piece);
    return true;
}

// Only the hover ends here; a drag in progress continues until the button is released.
bool CGPuzzleLevelObject::OnMouseLeave(float, float, uint32_t) {
    if (m_pHover) m_pHover->m_blHover = false;
    m_pHover.Release();
    return true;
}

bool CGPuzzleLevelObject::Update(int32_t frameId, float seconds) {
    // When the base update returns true the particles do not advance in this frame.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    m_arrParticles.Update(seconds);
    return false;
}

bool CGPuzzleLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, BoardOrigin(), true);
    const float alpha = GetEffectiveAlpha();
    // The pieces overlap in drawing order; runs of pieces that look alike
    // (one picture, one colour) are drawn as one batch each.
    for (CGPuzzleElement* piece : m_arrPuzzle) {
        CGExpSimpleGeometryR* geometry = piece->m_pGeometry.Peek();
        // The over geometry takes the piece's offset and turns but is placed from its own matrix.
        // A piece without one keeps its normal look while hovered.
        if (piece == m_pHover.Peek() && piece->m_pOverGeometry) geometry = piece->m_pOverGeometry.Peek();
        if (!geometry) continue;
        geometry->SetAlpha(alpha);
        geometry->SetColor(piece->m_blHome || m_blEditingMode ? m_dwOnOwnPlaceElementColor : m_dwWrongElementColor);
        // AddPlaced is called while the turned matrix is in place. The returned true has no
        // meaning of its own; WithTurns just needs a value to pass on.
        piece->WithTurns(geometry, m_blRotate, [&](CGExpSimpleGeometryR* g) {
            m_pieceRuns.AddPlaced(renderer, *g, Translation(piece->m_vOffset));
            return true;
        });
    }
    // The collected runs must be drawn before the origin is popped, or the pieces would lose the
    // board's placement.
    m_pieceRuns.Draw(renderer);
    PopOrigin(renderer);
    // The particles are drawn after the pop because Snap already added the board's position and
    // game rect origin to theirs.
    m_arrParticles.Render(renderer, alpha);
    return true;
}

// The work is a plain function pointer, so the lambdas passed in cannot capture; the renderer and
// type are handed through as arguments for that reason.
void CGPuzzleLevelObject::ForEachGeometry(void (*work)(CGExpSimpleGeometryR*, CGERenderer*, int32_t),
                                          CGERenderer* renderer, int32_t type) {
    for (CGPuzzleElement* piece : m_arrPuzzle) {
        if (piece->m_pGeometry) work(piece->m_pGeometry.Peek(), renderer, type);
        if (piece->m_pOverGeometry) work(piece->m_pOverGeometry.Peek(), renderer, type);
    }
}

void CGPuzzleLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    ForEachGeometry([](CGExpSimpleGeometryR* g, CGERenderer* r, int32_t t) { g->OnCreateResources(r, t); },
                    renderer, type);
    if (m_pPSEffect) m_pPSEffect->OnCreateResources(type);
    m_arrParticles.OnCreateResources(type);
}

void CGPuzzleLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    ForEachGeometry([](CGExpSimpleGeometryR* g, CGERenderer* r, int32_t t) { g->OnReleaseResources(r, t); },
                    renderer, type);
    if (m_pPSEffect) m_pPSEffect->OnReleaseResources(type);
    m_arrParticles.OnReleaseResources(type);
}

void CGPuzzleLevelObject::OnLoadResources() {
    // This call receives no renderer, so the one remembered from the last Load or LoadState is
    // used.
    ForEachGeometry([](CGExpSimpleGeometryR* g, CGERenderer* r, int32_t) { g->CreateVB(r); }, m_pGeometryRenderer, 0);
    if (m_pPSEffect) m_pPSEffect->CreateVBs();
    m_arrParticles.RecreateMaterials();
}

// ---- Records ----

bool CGPuzzleLevelObject::TransferGeometry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& field) {
    bool present = static_cast<bool>(field);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return field->SaveAsExpGeometry(&t.File());
        CGExpGeometry* record = CGExpGeometry::Read(&t.File());
        if (!record) return false;
        CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, m_pGeometryRenderer, false);
        record->Release();
        // Without a renderer no drawable geometry is made: the piece stays
        // without one.
        field.Assign(geometry && geometry->PeekMesh() ? geometry : nullptr);
        // Assign took a count of its own, so the one from creation is given back. The transfer
        // still succeeds without a drawable geometry, because the record has been read past and
        // the following fields line up.
        if (geometry) geometry->Release();
        return true;
    });
}

bool CGPuzzleLevelObject::TransferHead(CRecordTransfer& t) {
    return t.String(m_strName) && t.Vector3(m_vPos) && t.Rect(m_rcGame);
}

// The level record's pieces: count, then geometry, from 6 the starting
// layout, from 8 the over geometry.
bool CGPuzzleLevelObject::TransferPieces(CRecordTransfer& t) {
    int32_t count = m_arrPuzzle.GetCount();
    // The size given is that of the smallest possible piece, a lone present word of four bytes for
    // a piece without geometry in an old record.
    if (!t.Count(count, sizeof(int32_t))) return false;
    // Pieces are gathered apart and replace the current ones only after all were read, so a record
    // cut in the middle leaves the old array in place.
    CGRefArray<CGPuzzleElement> read;
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGPuzzleElement> piece(t.IsWriting() ? m_arrPuzzle.GetItems()[i] : nullptr);
        if (t.IsReading()) piece.Adopt(new CGPuzzleElement());
        TransferGeometry(t, piece->m_pGeometry);
        if (t.From(6)) {
            t.Vector3(piece->m_vDefaultPos);
            t.Int32(piece->m_nDefaultAngle);
        }
        if (t.From(8)) TransferGeometry(t, piece->m_pOverGeometry);
        if (!t.Ok()) return false;
        if (t.IsReading()) read.Add(piece.Peek());
    }
    if (t.IsReading()) m_arrPuzzle = std::move(read);
    return true;
}

bool CGPuzzleLevelObject::TransferOptions(CRecordTransfer& t) {
    // Each test skips what an older record lacks, and those fields keep their present values:
    // version 4 supplies colours, snap distance and sound name, but neither switch.
    if (t.From(2)) {
        t.UInt32(m_dwOnOwnPlaceElementColor);
        t.UInt32(m_dwWrongElementColor);
    }
    if (t.From(3)) t.Float(m_fPlaceEpsilon);
    if (t.From(4)) t.String(m_strSndFilename);
    if (t.From(5)) t.Bool32(m_blRotate);
    if (t.From(6)) t.Bool32(m_blRandomPos);
    return t.Ok();
}

bool CGPuzzleLevelObject::TransferTemplate(CRecordTransfer& t) {
    bool present = static_cast<bool>(m_pPSEffect);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return CParticleSystem::WriteToStream(m_pPSEffect.Peek(), &t.File());
        // A failed read leaves the template empty and makes the transfer fail.
        m_pPSEffect.Adopt(CParticleSystem::ReadFromStream(&t.File(), m_pGeometryRenderer, false));
        return static_cast<bool>(m_pPSEffect);
    });
}

// Per piece its offset, turns and home flag, then the open count.
bool CGPuzzleLevelObject::TransferLayout(CRecordTransfer& t) {
    // No count is stored with the layout, so the pieces must already have been transferred, in the
    // same order.
    for (CGPuzzleElement* piece : m_arrPuzzle) {
        t.Vector3(piece->m_vOffset);
        t.Int32(piece->m_nTurns);
        t.Bool32(piece->m_blHome);
    }
    return t.Int32(m_nOpenCount);
}

// The head, every option of the newest level record, then the open count.
bool CGPuzzleLevelObject::TransferStateHead(CRecordTransfer& t) {
    // The state stream is numbered by kStateVersion, which is 1; going by that number, the checks
    // in TransferOptions would skip every option.
    t.SetVersion(kRecordVersion);
    return TransferHead(t) && TransferOptions(t) && t.Int32(m_nOpenCount);
}

bool CGPuzzleLevelObject::TransferStatePiece(CRecordTransfer& t, CGPuzzleElement& piece) {
    t.Vector3(piece.m_vOffset);
    t.Int32(piece.m_nTurns);
    t.Bool32(piece.m_blHome);
    t.Vector3(piece.m_vDefaultPos);
    return t.Int32(piece.m_nDefaultAngle);
}

// The effect template, then each piece's normal and hover geometry.
bool CGPuzzleLevelObject::TransferStateLooks(CRecordTransfer& s) {
    // The second stream stores no piece count. It depends on m_arrPuzzle having the number and
    // order of pieces that the first stream describes.
    TransferTemplate(s);
    for (CGPuzzleElement* piece : m_arrPuzzle) {
        TransferGeometry(s, piece->m_pGeometry);
        TransferGeometry(s, piece->m_pOverGeometry);
    }
    return s.Ok();
}

bool CGPuzzleLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    // The order here is the file format. The template, though newer, stands before the layout, and
    // Load must follow the same order.
    return t.Version() && TransferHead(t) && TransferPieces(t) && TransferOptions(t) && TransferTemplate(t) &&
           TransferLayout(t);
}

bool CGPuzzleLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    // This has to be set before the transfers, since the geometries and the template are built
    // with it.
    m_pGeometryRenderer = renderer;
    SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (RecordVersionRefused(t, kRecordVersion)) return false;
    // The results of these steps are not tested one by one; a failure stays recorded in the
    // transfer and is seen by the Ok checks below.
    TransferHead(t);
    TransferPieces(t);
    TransferOptions(t);
    if (t.From(8)) TransferTemplate(t);
    if (t.Ok()) LoadSounds();
    // Records before version 7 have no layout, so the open count is then left as it was.
    if (t.From(7) && TransferLayout(t)) m_nOpenCount = CountOpen();
    return ReadIntact(t.Ok());
}

bool CGPuzzleLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kRecordVersion);
    int32_t version = kStateVersion;
    int32_t count = m_arrPuzzle.GetCount();
    // The state's version is written by hand because the writer itself was set up with the record
    // version, which governs the option checks.
    t.Int32(version);
    TransferStateHead(t);
    t.Count(count, kStatePieceBytes);
    for (CGPuzzleElement* piece : m_arrPuzzle) TransferStatePiece(t, *piece);
    if (!t.Ok()) return false;
    // Without a second stream the state is complete with settings and layout only, and no looks
    // are written.
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Writer(*second);
    s.Int32(version);
    return TransferStateLooks(s);
}

bool CGPuzzleLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                    bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (StateVersionRefused(t, kStateVersion)) return false;
    TransferStateHead(t);
    if (t.Ok()) LoadSounds();
    int32_t count = 0;
    t.Count(count, kStatePieceBytes);
    CGRefArray<CGPuzzleElement> read;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<CGPuzzleElement> piece;
        piece.Adopt(new CGPuzzleElement());
        TransferStatePiece(t, *piece.Peek());
        read.Add(piece.Peek());
    }
    // The piece array is replaced only past this point, so a cut state keeps the old pieces,
    // although the settings from the head have already been taken over.
    if (!ReadIntact(t.Ok())) return false;
    // Both references point at pieces of the array about to be replaced; kept, they would refer to
    // pieces no longer on the board.
    m_pDragged.Release();
    m_pHover.Release();
    m_arrPuzzle = std::move(read);
    m_nOpenCount = CountOpen();
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Reader(*second);
    int32_t word = 0;
    // Steps past the version word that SaveState puts in front of the template.
    s.Int32(word);
    // The new pieces have no geometries until this call fills them, so the array must already be
    // in place.
    TransferStateLooks(s);
    if (!s.Ok()) LogRefused(u"the geometries or the effect template are cut or unreadable");
    if (s.Ok() && loadResources) OnLoadResources();
    return s.Ok();
}

// ---- Properties ----

namespace {

bool GetTemplate(CGPuzzleLevelObject& o, CEditParamValue& value) {
    value.SetObjectRef(o.PeekParticleTemplate());
    return true;
}

bool SetTemplate(CGPuzzleLevelObject& o, const CEditParamValue& value) {
    CEditParams* object = value.GetObjectRef();
    auto* system = dynamic_cast<CParticleSystem*>(object);
    if (object) object->Release();
    // An object of another class is refused and the present template stays; a value without an
    // object clears it.
    if (!system && value.m_Object) return false;
    o.SetParticleTemplate(system);
    return true;
}

bool GetPuzzleHelp(CGPuzzleLevelObject&, CEditParamValue& value) {
    value.SetText(CGPuzzleLevelObject::kHelpKey);
    return true;
}

}  // namespace

const CPropertyRowTable& CGPuzzleLevelObject::GetPropertyRows() {
    using O = CGPuzzleLevelObject;
    using R = TMiniGameRows<O>;
    // The array row carries just a name and a type. Its elements are reached by that name through
    // FindElementArray, so the text must stay equal to the one given to m_PieceArray.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Puzzle Level Object"),
        R::Field<nEPT_Bool, &O::m_blEditingMode>(u"m_blEditingMode", u"Editing Mode"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Field<nEPT_Bool, &O::m_blRotate>(u"m_blRotate", u"Rotate"),
        R::PackedColor<&O::m_dwWrongElementColor>(u"m_dwWrongElementColor", u"Color of wrong element"),
        R::PackedColor<&O::m_dwOnOwnPlaceElementColor>(u"m_dwOnOwnPlaceElementColor", u"Color of right element"),
        R::Field<nEPT_Float, &O::m_fPlaceEpsilon>(u"m_fPlaceEpsilon", u"Place Epsilon"),
        R::SoundFile<&O::m_strSndFilename, &O::LoadSounds>(u"m_strSndFilename", u"Effect sound"),
        R::Custom<nEPT_Object, &GetTemplate, &SetTemplate>(u"m_pPSEffect", u"PS Effect"),
        R::Field<nEPT_Bool, &O::m_blRandomPos>(u"m_blRandomPos", u"Random Position"),
        R::Plain(u"m_arrPuzzle", nEPT_Array, u"Puzzle Elements"),
        R::Button<&O::Reset>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Skip>(u"m_btnBuild", u"Skip"),
        R::Button<&O::ZeroDefaultPositions>(u"m_btnZoroDefPos", u"Zero Def Pos"),
        R::Custom<nEPT_HelpText, &GetPuzzleHelp>(u"str_object_help", u"Minigame Help"),
        R::End(u"__Puzzle Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
