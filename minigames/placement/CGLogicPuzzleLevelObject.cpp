// The drag-and-place logic puzzle: pieces carried onto slots.
#include "minigames/placement/CGLogicPuzzleLevelObject.h"

#include <cmath>

#include "audio/CGBassSound.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/ElementGeometries.h"
#include "minigames/placement/PlacementRules.h"
#include "minigames/placement/TCarriedPieces.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/EventEditTables.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// The smallest stored piece: its present word and its progress entry.
constexpr uint32_t kPieceBytes = 4 + 20;
// A slot: three floats and the occupant.
constexpr uint32_t kPlaceBytes = 16;
// A piece of a saved state's first stream: start offset, drag word,
// offset, placed word, slot index.
constexpr uint32_t kStatePieceBytes = 36;

}  // namespace

// ---- Pieces ----

CGLogicPuzzleElement::CGLogicPuzzleElement() = default;
CGLogicPuzzleElement::~CGLogicPuzzleElement() = default;

// Gives the geometry row its class; a null or different name gives 0. The name must match the row
// in GetPropertyRows.
int32_t CGLogicPuzzleElement::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pGeometry") == 0) return CGExpSimpleGeometryR::kClassID;
    return 0;
}

// The depth is not asked for, since PickUp settles overlaps by array order. A piece without
// geometry is never hit.
bool CGLogicPuzzleElement::HitTest(const CGVector2& point) {
    return m_pGeometry && m_pGeometry->HitTestTransformed(point.x, point.y, nullptr, Translation(m_vPos));
}

// m_vPos is an offset from the true place, not a position: zero means the piece lies where its
// geometry was authored. The geometry's own position is the fourth matrix row, so one at (200,
// 100) with an offset of (-50, 30) has its pivot at (150, 130).
CGVector3 CGLogicPuzzleElement::Pivot() const {
    if (!m_pGeometry) return m_vPos;
    const CGMatrix& local = m_pGeometry->m_mtrxWorld;
    return CGVector3{local.m[3][0], local.m[3][1], local.m[3][2]} + m_vPos;
}

// A fixed piece has no start offset, so switching dragging off clears it. The readers set m_blDrag
// directly and therefore keep the stored offset.
void CGLogicPuzzleElement::SetDrag(bool drag) {
    m_blDrag = drag;
    if (!drag) m_vDefaultPos = {};
}

const CPropertyRowTable& CGLogicPuzzleElement::GetPropertyRows() {
    using O = CGLogicPuzzleElement;
    using R = TPropertyRows<O>;
    using G = TGameObjectRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Vector3, &O::m_vDefaultPos>(u"m_vDefaultPos", u"Default Pos"),
        R::Access<nEPT_Bool, &O::m_blDrag, &O::SetDrag>(u"m_blDrag", u"Drag"),
        G::Geometry<&O::m_pGeometry>(u"m_pGeometry", u"Geometry"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGLogicPuzzleLevelObject::CGLogicPuzzleLevelObject()
    : CGMiniGameLevelObject(kKind, u"logicpuzzle_", kFlags, kAvailableFlags, {}) {}

// Runs while the members still exist; the qualified name fixes the call to this class's version.
CGLogicPuzzleLevelObject::~CGLogicPuzzleLevelObject() { CGLogicPuzzleLevelObject::CleanUp(); }

void CGLogicPuzzleLevelObject::CleanUp() {
    DropSound(m_pEffectSound);
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
    m_Effects.Clear();
    // The carried piece is also an element of m_arrPuzzle and m_nCarried is an index into it, so
    // both are cleared before the list is freed.
    LetGo();
    m_arrPuzzle.Free();
    // Slots name their occupants by piece index, so they have no meaning without the piece list.
    m_arrPlaces.clear();
    m_nOpenCount = 0;
}

// The effect row is an object row, and its class is answered here; other names go to the base
// class.
int32_t CGLogicPuzzleLevelObject::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pPSEffect") == 0) return 1;
    return CGMiniGameLevelObject::GetPropertyClassID(name);
}

void CGLogicPuzzleLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    // Comes after the base call, which receives the new context. Load and LoadState reload once
    // more, because at this point they have not yet read the sound name.
    ReloadSound();
}

// The shift from the centre of a piece's bounds to its anchor. A piece 60 high gives (0, -30) for
// the top and (0, 30) for the bottom. Missing geometry or bounds give zero, and so does a type
// without a case of its own, which matters because the type is read from the record unchecked.
CGVector2 CGLogicPuzzleLevelObject::AnchorOffset(CGLogicPuzzleElement& piece) const {
    CGRect bounds;
    if (!piece.m_pGeometry || !piece.m_pGeometry->GetBounds(bounds)) return {};
    const float w = bounds.right - bounds.left;
    const float h = bounds.bottom - bounds.top;
    switch (m_nAnchorType) {
        case kCenterTop: return {0.0f, -h / 2.0f};
        case kLeftCenter: return {0.0f, -w / 2.0f};
        case kRightCenter: return {0.0f, w / 2.0f};
        case kCenterBottom: return {0.0f, h / 2.0f};
        default: return {};
    }
}

// The point compared with the slots: bounds centre plus offset plus anchor shift. Bounds from
// (100, 40) to (160, 100) have their centre at (130, 70); with the top anchor and an offset of
// (20, 0) the anchor point is (150, 40).
CGVector2 CGLogicPuzzleLevelObject::AnchorPoint(CGLogicPuzzleElement& piece) const {
    CGRect bounds;
    if (!piece.m_pGeometry || !piece.m_pGeometry->GetBounds(bounds)) bounds = {};
    const CGVector2 centre{(bounds.left + bounds.right) / 2.0f, (bounds.top + bounds.bottom) / 2.0f};
    return CGVector2{piece.m_vPos.x, piece.m_vPos.y} + centre + AnchorOffset(piece);
}

// Returns the first slot in list order within reach, so list order decides between slots closer
// together than the epsilon. The target is written just when a slot is found; callers must not use
// it after -1.
int32_t CGLogicPuzzleLevelObject::FindPlace(CGLogicPuzzleElement& piece, CGVector3& target) const {
    if (!piece.m_pGeometry) return -1;
    const CGVector2 anchor = AnchorPoint(piece);
    for (size_t k = 0; k < m_arrPlaces.size(); ++k) {
        const SPlace& place = m_arrPlaces[k];
        // Both axes must be strictly closer than the epsilon, so an epsilon of 0 matches nothing.
        // The negated form also turns away a NaN coordinate, which fails every comparison.
        if (!(std::fabs(anchor.x - place.x) < m_fPosEpsilon) || !(std::fabs(anchor.y - place.y) < m_fPosEpsilon)) {
            continue;
        }
        // Takes the anchor shift out again, giving the point for the piece's centre and not its
        // anchor. A slot at y = 40 with a shift of -30 gives a target y of 70.
        target = {place.x, place.y - AnchorOffset(piece).y, place.z};
        return static_cast<int32_t>(k);
    }
    return -1;
}

// ---- Play ----

void CGLogicPuzzleLevelObject::Init() {
    // The slots are not authored; they are built from the pieces. Each draggable piece with
    // geometry yields one slot at its own true place, and the piece itself then goes to its start
    // offset.
    m_arrPlaces.clear();
    m_arrPlaces.reserve(static_cast<size_t>(m_arrPuzzle.GetCount()));
    for (CGLogicPuzzleElement* piece : m_arrPuzzle) {
        // Fixed pieces get no slot and keep their offset; they are not part of the open count.
        if (!piece->m_blDrag) continue;
        piece->m_blOnOwnPlace = false;
        piece->m_vPos = piece->m_vDefaultPos;
        if (!piece->m_pGeometry) continue;
        CGRect bounds;
        if (!piece->m_pGeometry->GetBounds(bounds)) bounds = {};
        const CGVector2 offset = AnchorOffset(*piece);
        // The same sum as AnchorPoint but without m_vPos, that is, the anchor of the piece at
        // offset zero. The two must stay in step or a piece would miss its own slot. The occupant
        // -1 marks the slot as empty.
        m_arrPlaces.push_back({(bounds.left + bounds.right) / 2.0f + offset.x,
                               (bounds.top + bounds.bottom) / 2.0f + offset.y, 0.0f, -1});
    }
    // Equals what CountOpen would give now, since the slots were made under the same conditions
    // and no such piece is placed.
    m_nOpenCount = static_cast<int32_t>(m_arrPlaces.size());
}

// Uses the same conditions as Init. A draggable piece without geometry cannot be picked up, so
// counting it would keep the game from ever completing.
int32_t CGLogicPuzzleLevelObject::CountOpen() const {
    int32_t open = 0;
    for (const CGLogicPuzzleElement* piece : m_arrPuzzle) {
        if (piece->m_blDrag && piece->m_pGeometry && !piece->m_blOnOwnPlace) ++open;
    }
    return open;
}

void CGLogicPuzzleLevelObject::ZeroDefaultPositions() { TCarriedPieces<CGLogicPuzzleElement>::ZeroStarts(m_arrPuzzle); }

// The reference and the index describe the same piece and are cleared together. The piece keeps
// its offset; callers that want it back at its start move it themselves.
void CGLogicPuzzleLevelObject::LetGo() {
    m_pCarried.Release();
    m_nCarried = -1;
}

// Frees the slot a piece sits on (a stored index outside the list is
// ignored) and counts a placed piece as open again.
void CGLogicPuzzleLevelObject::TakeFromSlot(CGLogicPuzzleElement& piece) {
    if (piece.m_nPlace >= 0 && piece.m_nPlace < static_cast<int32_t>(m_arrPlaces.size())) {
        m_arrPlaces[static_cast<size_t>(piece.m_nPlace)].occupant = -1;
    }
    piece.m_nPlace = -1;
    // The flag guards the count: a piece that sat on a foreign slot, or on none, was still counted
    // as open and must not be counted twice.
    if (!piece.m_blOnOwnPlace) return;
    piece.m_blOnOwnPlace = false;
    ++m_nOpenCount;
}

bool CGLogicPuzzleLevelObject::PickUp(const CGVector2& point) {
    // Goes from the last piece to the first because Render draws in array order, so the piece seen
    // on top is the one taken.
    for (int32_t i = m_arrPuzzle.GetCount() - 1; i >= 0; --i) {
        CGLogicPuzzleElement* piece = m_arrPuzzle.GetItems()[i];
        if (!piece->HitTest(point)) continue;
        // A fixed piece on top ends the search, so a piece hidden beneath it cannot be taken
        // through it.
        if (!piece->m_blDrag) return true;
        TakeFromSlot(*piece);
        m_pCarried.Assign(piece);
        // PutDown stores this index as the slot's occupant, so it must be the position in
        // m_arrPuzzle.
        m_nCarried = i;
        return true;
    }
    return true;
}

// Needs a carried piece, as it dereferences it at once; OnMouseLBtnDown checks this before
// calling.
void CGLogicPuzzleLevelObject::PutDown() {
    CGLogicPuzzleElement& piece = *m_pCarried.Peek();
    CGVector3 target;
    const int32_t k = FindPlace(piece, target);
    if (k < 0) {
        // With no slot in reach the piece returns to its start offset, without sound or effect.
        piece.m_vPos = piece.m_vDefaultPos;
        LetGo();
        return;
    }
    SPlace& place = m_arrPlaces[static_cast<size_t>(k)];
    // Read before the slot is overwritten, as it names the piece to be handed back to the pointer.
    const int32_t previous = place.occupant;
    piece.SetPivot(target);
    place.occupant = m_nCarried;
    piece.m_nPlace = k;
    // Correctness is judged by the offset and not by the slot index: near zero means the true
    // place. With an epsilon of 5, an offset of (3, -4) counts and (5, 0) does not. A piece on a
    // foreign slot stays there but remains open.
    if (std::fabs(piece.m_vPos.x) < m_fPosEpsilon && std::fabs(piece.m_vPos.y) < m_fPosEpsilon) {
        piece.m_blOnOwnPlace = true;
        if (--m_nOpenCount == 0) Complete();
    }
    // Must be worked out before LetGo sets m_nCarried to -1. The range check is needed because
    // occupants can come from a record, and the last test keeps a piece from displacing itself.
    const bool swap = previous >= 0 && previous < m_arrPuzzle.GetCount() && previous != m_nCarried;
    LetGo();
    if (swap) {
        CGLogicPuzzleElement* other = m_arrPuzzle.GetItems()[previous];
        // The displaced piece becomes the carried one at once, so a click on an occupied slot
        // exchanges the two and the next click puts the other one down.
        m_pCarried.Assign(other);
        m_nCarried = previous;
        other->SetPivot({target.x, target.y, 0.0f});
        // Done by hand and not through TakeFromSlot: the other piece still names this slot, so
        // that call would reset the occupant that was just written for the new piece.
        other->m_nPlace = -1;
        if (other->m_blOnOwnPlace) {
            other->m_blOnOwnPlace = false;
            ++m_nOpenCount;
        }
    }
    PlaySound(m_pEffectSound.Peek());
    m_Effects.Start({place.x, place.y, place.z});
}

bool CGLogicPuzzleLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    // A finished game takes no presses, except in editing mode, where pieces can still be moved.
    if (m_nOpenCount == 0 && !m_blEditingMode) return false;
    if (!m_pCarried) {
        // Stored before the pick so that Follow starts from the point of the press and not from an
        // older pointer position.
        m_vLastMouse = {x, y, 0.0f};
        return PickUp(BoardPoint(x, y));
    }
    // In play a piece is carried between two clicks: the first takes it, the second puts it down.
    // In editing mode it is let go when the button is released.
    if (!m_blEditingMode) PutDown();
    return true;
}

bool CGLogicPuzzleLevelObject::OnMouseMove(float x, float y, uint32_t) {
    TCarriedPieces<CGLogicPuzzleElement>::Follow(m_pCarried.Peek(), m_vLastMouse, x, y, m_blEditingMode);
    return true;
}

bool CGLogicPuzzleLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    // Outside editing the release means nothing, since the piece stays on the pointer until the
    // next press.
    if (!m_blEditingMode) return false;
    LetGo();
    return true;
}

bool CGLogicPuzzleLevelObject::OnMouseLeave(float, float, uint32_t) {
    CGLogicPuzzleElement* piece = m_pCarried.Peek();
    CGVector3 target;
    // A piece out of reach of the slots would otherwise be left lying where the pointer went out.
    // In editing mode it stays there, as its position is what is being edited.
    if (piece && !m_blEditingMode && FindPlace(*piece, target) < 0) piece->m_vPos = piece->m_vDefaultPos;
    LetGo();
    return true;
}

// Every piece to its true place; a carried piece is let go there too.
void CGLogicPuzzleLevelObject::Skip() {
    LetGo();
    for (CGLogicPuzzleElement* piece : m_arrPuzzle) {
        // Zero is the true place for every piece, whatever its geometry, because offsets are
        // relative to it.
        piece->m_vPos = {};
        piece->m_blOnOwnPlace = true;
    }
    PlaySound(m_pEffectSound.Peek());
    Complete();
    m_nOpenCount = 0;
}

bool CGLogicPuzzleLevelObject::Update(int32_t frameId, float seconds) {
    const bool handled = CGMiniGameLevelObject::Update(frameId, seconds);
    // The effects stand still in a frame the base class has handled.
    if (!handled) m_Effects.Update(seconds);
    return handled;
}

// ---- Drawing and resources ----

namespace {

// Alpha and colour are set before each draw, and the matrix is restored afterwards so that one
// piece's offset does not add to the next.
void DrawPiece(CGLogicPuzzleElement& piece, CGERenderer* renderer, float alpha, uint32_t color) {
    if (!piece.m_pGeometry) return;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(Translation(piece.m_vPos));
    piece.m_pGeometry->SetAlpha(alpha);
    piece.m_pGeometry->SetColor(color);
    piece.m_pGeometry->Render(renderer);
    renderer->PopWorldMatrix();
}

}  // namespace

bool CGLogicPuzzleLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, BoardOrigin(), true);
    const float alpha = GetEffectiveAlpha();
    // In editing mode the pieces all take the colour of a placed piece, so the wrong-element tint
    // does not get in the way.
    auto colorOf = [&](const CGLogicPuzzleElement& piece) {
        return piece.m_blOnOwnPlace || m_blEditingMode ? m_dwOnOwnPlaceElementColor : m_dwWrongElementColor;
    };
    for (CGLogicPuzzleElement* piece : m_arrPuzzle) {
        // The carried piece is held back and drawn after the effects, so it stays above the other
        // pieces and the effects. When nothing is carried the comparison is with null and no piece
        // is skipped.
        if (piece != m_pCarried.Peek()) DrawPiece(*piece, renderer, alpha, colorOf(*piece));
    }
    m_Effects.Render(renderer, 1.0f);
    if (CGLogicPuzzleElement* carried = m_pCarried.Peek()) DrawPiece(*carried, renderer, alpha, colorOf(*carried));
    PopOrigin(renderer);
    return true;
}

void CGLogicPuzzleLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    ElementGeometries_Recreate<&CGLogicPuzzleElement::m_pGeometry>(m_arrPuzzle, renderer, type);
    m_Effects.OnRecreateResources(type);
}

void CGLogicPuzzleLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    ElementGeometries_Free<&CGLogicPuzzleElement::m_pGeometry>(m_arrPuzzle, renderer, type);
    m_Effects.OnFreeResources(type);
}

void CGLogicPuzzleLevelObject::OnLoadResources() {
    // No renderer is passed in, so the one remembered by Load or LoadState is used.
    ElementGeometries_CreateVBs<&CGLogicPuzzleElement::m_pGeometry>(m_arrPuzzle, m_pGeometryRenderer);
    if (m_Effects.m_pTemplate) m_Effects.m_pTemplate->CreateVBs();
}

// ---- Records ----

bool CGLogicPuzzleLevelObject::TransferScalars(CRecordTransfer& t) {
    // Shared by records and saved states in both directions, so a change of order or type here
    // alters both formats.
    Placement_RecordHead(t, *this);
    t.UInt32(m_dwOnOwnPlaceElementColor);
    t.UInt32(m_dwWrongElementColor);
    t.Float(m_fPosEpsilon);
    return t.Int32(m_nAnchorType);
}

bool CGLogicPuzzleLevelObject::TransferPlaces(CRecordTransfer& t) {
    // When writing this is the count to store; when reading it is replaced by the stored one.
    int32_t count = static_cast<int32_t>(m_arrPlaces.size());
    if (!t.Count(count, kPlaceBytes) || !t.Check(Placement_ListCountFits(count))) return false;
    // Reading fills a separate list, so a failure halfway leaves the current slots as they were.
    std::vector<SPlace> places = t.IsWriting() ? m_arrPlaces : std::vector<SPlace>(static_cast<size_t>(count));
    for (SPlace& place : places) {
        t.Float(place.x);
        t.Float(place.y);
        t.Float(place.z);
        t.Int32(place.occupant);
    }
    if (t.Ok() && t.IsReading()) m_arrPlaces = std::move(places);
    return t.Ok();
}

// The pieces, then one progress entry per stored piece; a piece whose
// record makes no drawable is left out with its progress entry.
bool CGLogicPuzzleLevelObject::ReadRecordPieces(CRecordTransfer& t, int32_t count, bool loadResources) {
    // The record holds the pieces first and their progress entries afterwards, matched by
    // position. Keeping an empty slot for a piece that could not be made preserves that match;
    // without it later pieces would get their neighbours' progress.
    std::vector<CGCountedRef<CGLogicPuzzleElement>> stored(static_cast<size_t>(count));
    for (auto& slot : stored) {
        CGCountedRef<CGExpSimpleGeometryR> geometry;
        CGVector3 start;
        bool drag = false;
        bool present = false;
        // An absent piece consists of its present word alone, so nothing more may be read for it
        // here. With its progress entry (12 + 4 + 4) it takes 24 bytes, which is kPieceBytes.
        if (!t.Bool32(present) || !present) continue;
        Placement_GeometryRecord(t, geometry, m_pGeometryRenderer, loadResources);
        t.Vector3(start);
        t.Bool32(drag);
        if (!t.Ok() || !geometry) continue;
        slot.Adopt(MakeElement());
        slot->m_pGeometry = geometry;
        slot->m_vDefaultPos = start;
        slot->m_blDrag = drag;
    }
    CGRefArray<CGLogicPuzzleElement> read;
    for (auto& slot : stored) {
        CGVector3 offset;
        bool placed = false;
        int32_t place = -1;
        // Read for empty slots too, as the entry is in the stream either way and skipping it would
        // shift what follows.
        t.Vector3(offset);
        t.Bool32(placed);
        t.Int32(place);
        if (!t.Ok() || !slot) continue;
        slot->m_vPos = offset;
        slot->m_blOnOwnPlace = placed;
        slot->m_nPlace = place;
        read.Add(slot.Peek());
    }
    if (!t.Ok()) return false;
    // The old pieces are dropped once both passes have succeeded.
    m_arrPuzzle.Free();
    for (CGLogicPuzzleElement* piece : read) m_arrPuzzle.Add(piece);
    return true;
}

// When reading, pieces and slots must already be in place: the index refers to m_arrPuzzle, and
// TakeFromSlot changes m_arrPlaces.
bool CGLogicPuzzleLevelObject::TransferCarry(CRecordTransfer& t) {
    int32_t index = m_nCarried;
    if (!Placement_TransferCarry(t, index, m_vLastMouse, m_arrPuzzle.GetCount()) || t.IsWriting()) return t.Ok();
    LetGo();
    CGLogicPuzzleElement* piece = index < 0 ? nullptr : m_arrPuzzle.GetItems()[index];
    // A negative index means nothing was carried. A fixed piece is not taken up, the same rule as
    // in PickUp.
    if (!piece || !piece->m_blDrag) return true;
    TakeFromSlot(*piece);
    m_pCarried.Assign(piece);
    m_nCarried = index;
    return true;
}

bool CGLogicPuzzleLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // The version depends on the moment of saving: the carry part is written just when a piece is
    // in hand, and the version tells the reader whether to expect it.
    CRecordTransfer t = CRecordTransfer::Writer(*file, m_pCarried ? kCarryRecordVersion : kRecordVersion);
    t.Version();
    TransferScalars(t);
    GameFields_Particles(t, m_Effects.m_pTemplate, nullptr, false);
    t.String(m_strSndFilename);
    int32_t count = m_arrPuzzle.GetCount();
    t.Int32(count);
    for (CGLogicPuzzleElement* piece : m_arrPuzzle) {
        Placement_GeometryEntry(t, piece->m_pGeometry, nullptr, false);
        // A piece without geometry writes its present word and stops; its progress entry still
        // follows in the second loop, as ReadRecordPieces expects.
        if (!piece->m_pGeometry) continue;
        t.Vector3(piece->m_vDefaultPos);
        t.Bool32(piece->m_blDrag);
    }
    for (CGLogicPuzzleElement* piece : m_arrPuzzle) {
        t.Vector3(piece->m_vPos);
        t.Bool32(piece->m_blOnOwnPlace);
        t.Int32(piece->m_nPlace);
    }
    TransferPlaces(t);
    t.Int32(m_nOpenCount);
    return t.From(kCarryRecordVersion) ? TransferCarry(t) : t.Ok();
}

bool CGLogicPuzzleLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    SetResourceContext(renderer, sound);
    m_pGeometryRenderer = renderer;
    // The carried index belongs to the old piece list, which is about to be replaced.
    LetGo();
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    int32_t count = 0;
    const bool read = t.Version() && TransferScalars(t) &&
                      GameFields_Particles(t, m_Effects.m_pTemplate, renderer, loadResources) &&
                      t.String(m_strSndFilename) && t.Count(count, kPieceBytes) &&
                      t.Check(Placement_ListCountFits(count)) && ReadRecordPieces(t, count, loadResources) &&
                      TransferPlaces(t) && t.Int32(m_nOpenCount) &&
                      (!t.From(kCarryRecordVersion) || TransferCarry(t));
    if (!ReadIntactOrCleanUp(read)) return false;
    // The stored count has been read to keep the stream in step, but the pieces' own flags decide.
    // This also covers a carried piece that TakeFromSlot has just opened again.
    m_nOpenCount = CountOpen();
    ReloadSound();
    return true;
}

// A saved state's pieces: start offset, drag word, offset, placed word and
// slot index in the state stream, the geometry in the resource stream when
// there is one.
bool CGLogicPuzzleLevelObject::ReadStatePieces(CRecordTransfer& t, CRecordTransfer* resources, int32_t count,
                                               bool loadResources) {
    CGRefArray<CGLogicPuzzleElement> read;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<CGLogicPuzzleElement> piece;
        piece.Adopt(MakeElement());
        // These five fields make up the 36 bytes of kStatePieceBytes: 12 + 4 + 12 + 4 + 4.
        // SaveState must write them in the same order.
        t.Vector3(piece->m_vDefaultPos);
        t.Bool32(piece->m_blDrag);
        t.Vector3(piece->m_vPos);
        t.Bool32(piece->m_blOnOwnPlace);
        t.Int32(piece->m_nPlace);
        if (resources) {
            // An error in the resource stream is passed on to t, which stops the loop and rejects
            // the pieces read so far.
            t.Check(Placement_GeometryEntry(*resources, piece->m_pGeometry, m_pGeometryRenderer, loadResources));
        }
        read.Add(piece.Peek());
    }
    if (!t.Ok()) return false;
    m_arrPuzzle.Free();
    for (CGLogicPuzzleElement* piece : read) m_arrPuzzle.Add(piece);
    return true;
}

bool CGLogicPuzzleLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    int32_t count = m_arrPuzzle.GetCount();
    t.Version();
    TransferScalars(t);
    t.Int32(count);
    t.String(m_strSndFilename);
    TransferPlaces(t);
    t.Int32(m_nOpenCount);
    const bool resources = IsOpen(second);
    // Without a second stream this writer is set on the state file but writes nothing; it exists
    // so that the final check can ask both writers.
    CRecordTransfer r = CRecordTransfer::Writer(resources ? *second : *state, 1);
    if (resources) {
        r.Version();
        GameFields_Particles(r, m_Effects.m_pTemplate, nullptr, false);
    }
    for (CGLogicPuzzleElement* piece : m_arrPuzzle) {
        t.Vector3(piece->m_vDefaultPos);
        t.Bool32(piece->m_blDrag);
        t.Vector3(piece->m_vPos);
        t.Bool32(piece->m_blOnOwnPlace);
        t.Int32(piece->m_nPlace);
        // Each geometry goes out in step with its piece, so the nth entry of one stream belongs to
        // the nth of the other.
        if (resources) Placement_GeometryEntry(r, piece->m_pGeometry, nullptr, false);
    }
    // Written whether or not a piece is carried, unlike in Save, where the version decides.
    TransferCarry(t);
    return t.Ok() && r.Ok();
}

bool CGLogicPuzzleLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                         bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    SetResourceContext(renderer, sound);
    m_pGeometryRenderer = renderer;
    LetGo();
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t count = 0;
    bool read = t.Version() && TransferScalars(t) && t.Count(count, kStatePieceBytes) &&
                t.Check(Placement_ListCountFits(count)) && t.String(m_strSndFilename) && TransferPlaces(t) &&
                t.Int32(m_nOpenCount);
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        // The particle template precedes the geometries in the resource stream, so it has to be
        // read first.
        read = r.Version() && GameFields_Particles(r, m_Effects.m_pTemplate, renderer, loadResources) &&
               ReadStatePieces(t, &r, count, loadResources);
    } else if (read) {
        read = ReadStatePieces(t, nullptr, count, loadResources);
    }
    // Comes last because it needs the new pieces and slots; a state whose version does not include
    // the carry part skips it.
    if (read && t.From(kStateVersion)) read = TransferCarry(t);
    if (!ReadIntactOrCleanUp(read)) return false;
    m_nOpenCount = CountOpen();
    ReloadSound();
    return true;
}

// ---- Properties ----

namespace {

constexpr const char16_t* kAnchorNames[] = {u"Center-Top", u"Left-Center", u"Center", u"Right-Center",
                                            u"Center-Bottom"};
// Names and values are paired by position, so both lists must be extended together and in the same
// order.
constexpr int32_t kAnchorValues[] = {0, 1, 2, 3, 4};
// The name ties the choices to the row m_nAnchorType; FindEnum looks them up by it.
constexpr SEditChoices kEnums[] = {EditChoices(u"m_nAnchorType", kAnchorNames, kAnchorValues)};

using Game = CGLogicPuzzleLevelObject;

bool GetEffect(Game& o, CEditParamValue& value) {
    o.m_Effects.GetTemplate(value);
    return true;
}

bool SetEffect(Game& o, const CEditParamValue& value) { return o.m_Effects.SetTemplate(value); }

}  // namespace

// The game's own choice lists are tried first, then those of the base class.
const SEditChoices* CGLogicPuzzleLevelObject::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kEnums, name);
    return own ? own : CGMiniGameLevelObject::FindEnum(name);
}

const CPropertyRowTable& CGLogicPuzzleLevelObject::GetPropertyRows() {
    using O = CGLogicPuzzleLevelObject;
    using R = TMiniGameRows<O>;
    // The anchor type is stored as an int but shown as a choice. Its new value affects FindPlace
    // at once, while the slots keep the old anchor until Init builds them again.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Logic Puzzle Level Object"),
        R::Field<nEPT_Bool, &O::m_blEditingMode>(u"m_blEditingMode", u"Editing Mode"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        EditRow_ShownAs(R::Field<nEPT_Int, &O::m_nAnchorType>(u"m_nAnchorType", u"Anchor Type"), nEPT_Enum),
        R::PackedColor<&O::m_dwWrongElementColor>(u"m_dwWrongElementColor", u"Color of wrong element"),
        R::PackedColor<&O::m_dwOnOwnPlaceElementColor>(u"m_dwOnOwnPlaceElementColor", u"Color of right element"),
        R::Field<nEPT_Float, &O::m_fPosEpsilon>(u"m_fPosEpsilon", u"Place Epsilon"),
        R::Custom<nEPT_Object, &GetEffect, &SetEffect>(u"m_pPSEffect", u"PS Effect"),
        R::SoundFile<&O::m_strSndFilename, &O::ReloadSound>(u"m_strSndFilename", u"Effect sound"),
        R::Plain(u"m_arrPuzzle", nEPT_Array, u"Puzzle's Array"),
        R::Button<&O::Init>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::Button<&O::ZeroDefaultPositions>(u"m_btnZoroDefPos", u"Zero Def Pos"),
        R::End(u"__Logic Puzzle Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
