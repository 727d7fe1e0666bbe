// The construct puzzle: parts carried from their sources into their slots.
#include "minigames/placement/CGGameConstructLevelObject.h"

#include <algorithm>

#include "audio/CGBassSound.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicVM.h"
#include "objects/ObjectMath.h"

namespace KV3 {

using Part = CGGameConstructLevelObject::CGConstructElement;

namespace {

// The smallest part of the level record: version, six present words, state.
constexpr uint32_t kPartBytes = 32;
// The smallest part of a saved state's first stream: version and state.
constexpr uint32_t kStatePartBytes = 8;

// Indexed by the picture constants of Part: PictureRow takes the name of picture Which from here.
// The order must therefore follow those constants, or a row would show one picture under another's
// name.
constexpr const char16_t* kPictureNames[Part::kPictures] = {
    u"m_pSourceGeometry", u"m_pCollisSourceGeometry", u"m_pOverSourceGeometry",
    u"m_pCursorGeometry", u"m_pSlotGeometry",         u"m_pDestGeometry",
};

// Takes the translation row of the geometry's matrix as its place on the board. Pictures are
// optional, so a null geometry gives a default vector and callers need no test of their own.
CGVector3 OriginOf(CGExpSimpleGeometryR* geometry) {
    if (!geometry) return {};
    const CGMatrix& local = geometry->m_mtrxWorld;
    return {local.m[3][0], local.m[3][1], local.m[3][2]};
}

// The picture index is a template argument, so each picture gets a plain function whose address
// can stand in a constexpr row.
template <int32_t Which>
bool GetPicture(Part& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_arrPictures[Which].Peek());
    return true;
}

template <int32_t Which>
bool SetPicture(Part& o, const CEditParamValue& value) {
    return GameFields_TakeGeometry(value, o.m_arrPictures[Which]);
}

template <int32_t Which>
constexpr SPropertyRow PictureRow(const char16_t* caption) {
    return TPropertyRows<Part>::Custom<nEPT_Object, &GetPicture<Which>, &SetPicture<Which>>(kPictureNames[Which],
                                                                                           caption);
}

}  // namespace

// ---- Parts ----

Part::CGConstructElement() = default;
Part::~CGConstructElement() = default;

// The six picture names share one class id; a null or unknown name gives 0.
int32_t Part::GetPropertyClassID(const char16_t* name) {
    if (!name) return 0;
    for (const char16_t* picture : kPictureNames) {
        if (Str_Compare(name, picture) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    return 0;
}

// Falls back from the cursor picture to the destination picture and then to the source picture.
// The result is still null for a part with none of the three, which MoveCarried and Render both
// allow for.
CGExpSimpleGeometryR* Part::CarriedPicture() const {
    if (Picture(kCursor)) return Picture(kCursor);
    return Picture(kDest) ? Picture(kDest) : Picture(kSource);
}

// The collision picture comes first because it is the one ElementAt tests the mouse against.
CGVector3 Part::SourceOrigin() const {
    return OriginOf(Picture(kCollision) ? Picture(kCollision) : Picture(kSource));
}

CGVector3 Part::DestOrigin() const { return OriginOf(Picture(kDest)); }

// The origin of the picture being carried, shifted by the carry offset m_vPos. With a cursor
// picture at (100, 50) and an offset of (20, -10) the pivot is (120, 40). MoveCarried holds this
// point inside the game area.
CGVector3 Part::Pivot() const {
    return m_vPos + OriginOf(Picture(kCursor) ? Picture(kCursor) : Picture(kDest));
}

const CPropertyRowTable& Part::GetPropertyRows() {
    static constexpr SPropertyRow kRows[] = {
        PictureRow<kSource>(u"Source Geometry"), PictureRow<kCollision>(u"Collis Source Geometry"),
        PictureRow<kOver>(u"Over Geometry"),     PictureRow<kCursor>(u"Cursor Geometry"),
        PictureRow<kSlot>(u"Slot Geometry"),     PictureRow<kDest>(u"Dest Geometry"),
    };
    // Rows and table are static, so the returned reference stays valid after the call.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGGameConstructLevelObject::CGGameConstructLevelObject()
    : CGMiniGameLevelObject(kKind, u"construct_", kFlags, kAvailableFlags, {}) {}

// The qualified call names this class's own CleanUp, since virtual dispatch in a destructor does
// not reach further derived classes.
CGGameConstructLevelObject::~CGGameConstructLevelObject() { CGGameConstructLevelObject::CleanUp(); }

void CGGameConstructLevelObject::CleanUp() {
    // The carried and hovered references go as well as the list; otherwise a later mouse event
    // could still work on a part that is no longer in m_arrPuzzle.
    m_pCarried.Release();
    m_pHovered.Release();
    DropSound(m_pEffectSound);
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
    m_Effects.Clear();
    m_arrPuzzle.Free();
    // With no open parts a press returns before it looks for a part to pick up.
    m_nOpenCount = 0;
    m_blDragCursor = false;
}

// The name must match the effect row in GetPropertyRows. Other names, and null, go to the base
// class.
int32_t CGGameConstructLevelObject::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pPSEffect") == 0) return 1;
    return CGMiniGameLevelObject::GetPropertyClassID(name);
}

bool CGGameConstructLevelObject::UpdateMouseCursor(float x, float y, uint32_t flags) {
    // Despite its name, m_blDragCursor is also set while the mouse merely rests on a part that can
    // be picked up. Without the flag or without a cursor name the base class chooses the cursor.
    if (!m_blDragCursor || !m_strDragTileCursor.IsNotEmpty()) {
        return CGMiniGameLevelObject::UpdateMouseCursor(x, y, flags);
    }
    CGCountedRef<CGLevelFrame> frame;
    // Adopt takes over the reference GetFrameRef hands out, so it is given back when the function
    // ends.
    frame.Adopt(GetFrameRef());
    if (frame) frame->SetMouseCursor(m_strDragTileCursor.GetText());
    return true;
}

// ---- Play ----

void CGGameConstructLevelObject::Init() {
    // State 0 is an open part and state 1 a built one. m_nOpenCount has to equal the number of
    // parts in state 0: with three parts it starts at 3, and the third Build brings it to 0 and
    // completes the game.
    for (Part* part : m_arrPuzzle) part->m_nState = 0;
    m_nOpenCount = m_arrPuzzle.GetCount();
}

// Finds the open part under the mouse, or null. The point is first turned into board coordinates,
// the space the pictures lie in. Built parts and parts without a collision picture are passed
// over, so the latter cannot be picked up with the mouse.
CGGameConstructLevelObject::CGConstructElement* CGGameConstructLevelObject::ElementAt(float x, float y) {
    const CGVector2 point = BoardPoint(x, y);
    const int32_t index = Placement_Pick(m_arrPuzzle.GetCount(), true, [&](int32_t i, float& depth) {
        Part* part = m_arrPuzzle.GetItems()[i];
        CGExpSimpleGeometryR* collision = part->Picture(Part::kCollision);
        return part->m_nState == 0 && collision && collision->HitTest(point.x, point.y, &depth);
    });
    return index < 0 ? nullptr : m_arrPuzzle.GetItems()[index];
}

void CGGameConstructLevelObject::SetHovered(CGConstructElement* part) {
    // The old part loses its bit before the new one gets it, so no part keeps its over picture
    // after the mouse has left it. Null just ends the hover.
    if (m_pHovered) m_pHovered->m_nFlags &= ~Part::kHovered;
    m_pHovered.Assign(part);
    if (part) part->m_nFlags |= Part::kHovered;
}

void CGGameConstructLevelObject::DropCarried() {
    // Clears the whole flag word, overlap bit included, so a later carry of the same part starts
    // without an old overlap. No move back is needed: Render ignores m_vPos for parts that are not
    // carried, so an open part shows at its source again.
    if (m_pCarried) m_pCarried->m_nFlags = 0;
    m_pCarried.Release();
}

void CGGameConstructLevelObject::PickUp(CGConstructElement* part) {
    DropCarried();
    SetHovered(nullptr);
    m_pCarried.Assign(part);
    // The carry starts from the source's place, not from the offset an earlier carry left in
    // m_vPos.
    part->SetPivot(part->SourceOrigin());
    part->m_nFlags = Part::kCarried;
}

// Expects an open part, since a second call for the same part would count it down twice. Its
// caller passes the carried part, which PickUp got from ElementAt and TransferCarry accepts only
// in state 0.
void CGGameConstructLevelObject::Build(CGConstructElement& part) {
    part.m_nState = 1;
    --m_nOpenCount;
    const CGVector3 at = part.DestOrigin();
    // Effects are drawn outside the board's origin, so the origin is added here. A destination at
    // (40, 30), a game position of (100, 50) and a game rect starting at (10, 20) put the effect
    // at (150, 100).
    m_Effects.Start({at.x + m_vPos.x + m_rcGame.left, at.y + m_vPos.y + m_rcGame.top, at.z + m_vPos.z});
    PlaySound(m_pEffectSound.Peek());
    if (m_nOpenCount == 0) Complete();
}

bool CGGameConstructLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_pCarried) {
        // The overlap bit is the one left by the last MoveCarried; nothing is tested at the press
        // itself. A second press without any move after the pick-up therefore just puts the part
        // back.
        if (m_pCarried->m_nFlags & Part::kOverlaps) Build(*m_pCarried.Peek());
        DropCarried();
        return false;
    }
    if (m_nOpenCount == 0) return false;
    // Stored before the pick-up so that the first move is measured from the press point.
    m_vLastMouse = {x, y, 0.0f};
    CGConstructElement* part = ElementAt(x, y);
    if (!part) return false;
    PickUp(part);
    return true;
}

// Moves the carried part unless its pivot would leave the game area, then
// tells whether its carried picture overlaps its slot.
void CGGameConstructLevelObject::MoveCarried(const CGVector3& delta) {
    // Needs a carried part, as the reference is taken without a test.
    Part& part = *m_pCarried.Peek();
    part.m_vPos = part.m_vPos + delta;
    const CGVector3 pivot = part.Pivot();
    const float width = m_rcGame.right - m_rcGame.left;
    const float height = m_rcGame.bottom - m_rcGame.top;
    // The pivot is in board coordinates, so the limits run from 0 to the size of the game rect,
    // edges included. With a width of 800, a pivot at x 790 and a step of 15 would reach 805, so
    // the whole step is undone, its vertical share too.
    if (!(pivot.x >= 0.0f && pivot.x <= width && pivot.y >= 0.0f && pivot.y <= height)) {
        part.m_vPos = part.m_vPos - delta;
    }
    CGExpSimpleGeometryR* slot = part.Picture(Part::kSlot);
    CGExpSimpleGeometryR* carried = part.CarriedPicture();
    // Only the carried picture is shifted by m_vPos; the slot is tested where it lies, hence the
    // identity matrix. Without a slot or a carried picture there is no overlap, and the next press
    // will not build the part.
    const bool overlaps =
        slot && carried && slot->IntersectsRectTransformed(CGMatrix().SetIdentity(), carried, Translation(part.m_vPos));
    part.m_nFlags = overlaps ? part.m_nFlags | Part::kOverlaps : part.m_nFlags & ~Part::kOverlaps;
    m_blDragCursor = true;
}

bool CGGameConstructLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_pCarried) {
        // The part moves by the difference to the last mouse point: from (300, 200) to (310, 195)
        // is a step of (10, -5). While carrying, no other part is looked up or hovered.
        MoveCarried(CGVector3{x, y, 0.0f} - m_vLastMouse);
    } else if (CGConstructElement* part = ElementAt(x, y)) {
        if (part != m_pHovered.Peek()) SetHovered(part);
        m_blDragCursor = true;
    } else {
        SetHovered(nullptr);
        m_blDragCursor = false;
    }
    // Updated on each move, even when MoveCarried undid its step, so the next step is again
    // measured from the real mouse position.
    m_vLastMouse = {x, y, 0.0f};
    return true;
}

// Every part built; a carried part is let go (built like the others).
void CGGameConstructLevelObject::Skip() {
    // Done first so that the carried part is drawn as a built one in the list and no longer
    // follows the mouse.
    DropCarried();
    for (Part* part : m_arrPuzzle) part->m_nState = 1;
    // Sounds once for all the parts and starts no particle effects, unlike Build.
    PlaySound(m_pEffectSound.Peek());
    Complete();
    m_nOpenCount = 0;
}

bool CGGameConstructLevelObject::Update(int32_t frameId, float seconds) {
    const bool handled = CGMiniGameLevelObject::Update(frameId, seconds);
    // The effects advance only on updates the base class did not handle; its answer is passed on
    // unchanged.
    if (!handled) m_Effects.Update(seconds);
    return handled;
}

// ---- Drawing and resources ----

bool CGGameConstructLevelObject::ShowsSlotHint() {
    CGCountedRef<CGLogicVM> logic;
    logic.Adopt(GetLogicVMRef());
    // Without a logic object the hint is shown; with one, advanced mode hides it.
    return !logic || !logic->IsAdvancedMode();
}

bool CGGameConstructLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, BoardOrigin(), true);
    const float alpha = GetEffectiveAlpha();
    auto draw = [&](CGExpSimpleGeometryR* geometry) {
        // Missing pictures are skipped here, so the calls below can pass any picture of a part.
        if (!geometry) return;
        geometry->SetAlpha(alpha);
        geometry->Render(renderer);
    };
    for (Part* part : m_arrPuzzle) {
        // In its place in the list the carried part draws at most its slot hint, and that only
        // while it overlaps. Its own picture follows after the loop, so it lies over the other
        // parts.
        if (part == m_pCarried.Peek()) {
            const bool hint = (part->m_nFlags & Part::kOverlaps) && m_blShowSlot;
            if (hint && ShowsSlotHint()) draw(part->Picture(Part::kSlot));
        } else if (part->m_nState == 1) {
            draw(part->Picture(Part::kDest));
        } else {
            // A hovered part without an over picture keeps showing its source picture.
            const bool over = (part->m_nFlags & Part::kHovered) && part->Picture(Part::kOver);
            draw(part->Picture(over ? Part::kOver : Part::kSource));
        }
    }
    if (Part* carried = m_pCarried.Peek()) {
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(Translation(carried->m_vPos));
        draw(carried->CarriedPicture());
        renderer->PopWorldMatrix();
    }
    // The origin is taken off before the effects are drawn, because Build has already added it to
    // their position.
    PopOrigin(renderer);
    m_Effects.Render(renderer, 1.0f);
    return true;
}

void CGGameConstructLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    for (Part* part : m_arrPuzzle) GameFields_CreateResources(part->m_arrPictures, renderer, type);
    m_Effects.OnRecreateResources(type);
}

void CGGameConstructLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (Part* part : m_arrPuzzle) GameFields_ReleaseResources(part->m_arrPictures, renderer, type);
    m_Effects.OnFreeResources(type);
}

void CGGameConstructLevelObject::OnLoadResources() {
    if (m_Effects.m_pTemplate) m_Effects.m_pTemplate->CreateVBs();
    // Uses the renderer kept by Load or LoadState, which CleanUp sets back to null.
    for (Part* part : m_arrPuzzle) GameFields_CreateVB(part->m_arrPictures, m_pGeometryRenderer);
}

// ---- Records ----

// The fields from the name to the open count; the level record gates the
// cursor name (2) and the show-slot byte (3), a saved state holds both.
bool CGGameConstructLevelObject::TransferScalars(CRecordTransfer& t, bool state) {
    // One function both reads and writes, so the order of the calls is the record format.
    // Inserting or moving a field needs a new version and a gate like those below.
    Placement_RecordHead(t, *this);
    t.String(m_strSndFilename);
    // A field the record does not hold keeps its present value: a level record of version 2 brings
    // the cursor name but leaves m_blShowSlot as it was.
    if (state || t.From(2)) t.String(m_strDragTileCursor);
    if (state || t.From(3)) t.Bool(m_blShowSlot);
    t.Float(m_fPlaceEpsilon);
    return TransferNumber(t, m_nOpenCount);
}

// The parts: in the level record each part's version, pictures and state;
// in a saved state the version and state in the first stream and the
// version and pictures in the resource stream (when there is one). A
// reader replaces the parts only when all were read.
bool CGGameConstructLevelObject::TransferParts(CRecordTransfer& t, CRecordTransfer* resources, int32_t count,
                                               bool loadResources) {
    // A writer fills this list with the game's own parts and a reader with new ones, so the loop
    // below serves both directions.
    CGRefArray<Part> parts;
    if (t.IsWriting()) {
        for (Part* part : m_arrPuzzle) parts.Add(part);
    } else {
        for (int32_t i = 0; i < count; ++i) {
            Part* part = MakeElement();
            parts.Add(part);
            // The list holds its own reference, so the one from creation is given up and the list
            // alone keeps the part alive.
            part->Release();
        }
    }
    CRecordTransfer* pictures = resources ? resources : &t;
    for (Part* part : parts) {
        int32_t version = 1;
        t.Int32(version);
        if (resources) {
            // Read just to keep the resource stream in step; the value is not used.
            int32_t resourceVersion = 1;
            resources->Int32(resourceVersion);
        }
        for (auto& picture : part->m_arrPictures) {
            // Check carries a failed picture over to the main transfer, so the Ok test below stops
            // the loop even when the pictures come from the other stream.
            t.Check(Placement_GeometryEntry(*pictures, picture, m_pGeometryRenderer, loadResources));
        }
        t.Int32(part->m_nState);
        if (!t.Ok()) return false;
    }
    // Errors on the second stream have to be asked for separately, as the main transfer does not
    // show all of them.
    if (t.IsWriting()) return !resources || resources->Ok();
    m_arrPuzzle.Free();
    for (Part* part : parts) m_arrPuzzle.Add(part);
    // An open count of 0 the completion bits do not back is counted again
    // from the parts not yet built.
    if (m_nOpenCount != 0 || ShowsCompletion()) return true;
    // The count is 0 at this point, so adding gives the right total: part states 0, 1, 0, 0 make 3
    // open parts.
    for (const Part* part : m_arrPuzzle) m_nOpenCount += part->m_nState == 0 ? 1 : 0;
    return true;
}

// Must run after TransferParts, because the carry is stored as an index into the part list. A
// writer with nothing carried finds no match and writes -1.
bool CGGameConstructLevelObject::TransferCarry(CRecordTransfer& t) {
    const auto carried = std::find(m_arrPuzzle.begin(), m_arrPuzzle.end(), m_pCarried.Peek());
    int32_t index = t.IsWriting() && carried != m_arrPuzzle.end()
                        ? static_cast<int32_t>(carried - m_arrPuzzle.begin())
                        : -1;
    if (!Placement_TransferCarry(t, index, m_vLastMouse, m_arrPuzzle.GetCount())) return false;
    Part* part = index < 0 ? nullptr : m_arrPuzzle.GetItems()[index];
    // Offset and flags pass through locals, so a failed read leaves the part untouched.
    CGVector3 offset = part ? part->m_vPos : CGVector3{};
    int32_t flags = part ? part->m_nFlags : 0;
    t.Vector3(offset);
    t.Int32(flags);
    if (!t.Ok() || t.IsWriting()) return t.Ok();
    DropCarried();
    // A built part is not carried again, but the record counts as read.
    if (!part || part->m_nState != 0) return true;
    m_pCarried.Assign(part);
    part->m_vPos = offset;
    // Of the stored flags only the overlap bit is taken over. With it, a press straight after
    // loading can build the part without a move first.
    part->m_nFlags = Part::kCarried | (flags & Part::kOverlaps);
    m_blDragCursor = true;
    return true;
}

bool CGGameConstructLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // The version depends on the carry, and the same version decides at the end whether the carry
    // is written. The results in between are not tested one by one; the last line reports the
    // state of the transfer.
    CRecordTransfer t = CRecordTransfer::Writer(*file, m_pCarried ? kCarryRecordVersion : kRecordVersion);
    int32_t count = m_arrPuzzle.GetCount();
    t.Version();
    TransferScalars(t, false);
    GameFields_Particles(t, m_Effects.m_pTemplate, nullptr, false);
    t.Int32(count);
    TransferParts(t, nullptr, count, false);
    return t.From(kCarryRecordVersion) ? TransferCarry(t) : t.Ok();
}

bool CGGameConstructLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    m_pCarried.Release();
    // Goes through SetHovered, not a bare release, so the old part also loses its hover bit.
    SetHovered(nullptr);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    int32_t count = 0;
    // The order follows Save, and the chain stops at the first failure. The count is checked
    // before TransferParts creates that many parts; the smallest part takes 4 + 6 x 4 + 4 = 32
    // bytes.
    const bool read = !RecordVersionRefused(t, kCarryRecordVersion) && t.Ok() && TransferScalars(t, false) &&
                      GameFields_Particles(t, m_Effects.m_pTemplate, renderer, loadResources) &&
                      t.Count(count, kPartBytes) && t.Check(Placement_ListCountFits(count)) &&
                      TransferParts(t, nullptr, count, loadResources) &&
                      (!t.From(kCarryRecordVersion) || TransferCarry(t));
    if (!ReadIntactOrCleanUp(read)) return false;
    // The context and the sound are set up only once the whole record has been read.
    SetResourceContext(renderer, sound);
    ReloadSound();
    return true;
}

bool CGGameConstructLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    int32_t count = m_arrPuzzle.GetCount();
    t.Version();
    TransferScalars(t, true);
    t.Int32(count);
    // Without a second stream the pictures go into the first one and the effect is not written.
    // LoadState makes the same choice, so a state has to be loaded with the second stream open or
    // closed as it was when saved.
    if (!IsOpen(second)) return TransferParts(t, nullptr, count, false) && TransferCarry(t);
    CRecordTransfer r = CRecordTransfer::Writer(*second, 1);
    r.Version();
    GameFields_Particles(r, m_Effects.m_pTemplate, nullptr, false);
    return TransferParts(t, &r, count, false) && TransferCarry(t);
}

bool CGGameConstructLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                           bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    m_pCarried.Release();
    SetHovered(nullptr);
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t count = 0;
    // A part is counted with only 8 bytes here, its version and state, because its pictures may
    // lie in the second stream.
    bool read = t.Version() && TransferScalars(t, true) && t.Count(count, kStatePartBytes) &&
                t.Check(Placement_ListCountFits(count));
    if (read) {
        // Unlike in Load, the context is set before the parts are read.
        SetResourceContext(renderer, sound);
        ReloadSound();
    }
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && GameFields_Particles(r, m_Effects.m_pTemplate, renderer, loadResources) &&
               TransferParts(t, &r, count, loadResources);
    } else if (read) {
        read = TransferParts(t, nullptr, count, loadResources);
    }
    // Older states end without a carry; the one held before was released above, so the game then
    // goes on with nothing carried.
    if (read && t.From(kStateVersion)) read = TransferCarry(t);
    return ReadIntactOrCleanUp(read);
}

// ---- Properties ----

namespace {

using ConstructGame = CGGameConstructLevelObject;

bool GetConstructEffect(ConstructGame& o, CEditParamValue& value) {
    o.m_Effects.GetTemplate(value);
    return true;
}

bool SetConstructEffect(ConstructGame& o, const CEditParamValue& value) { return o.m_Effects.SetTemplate(value); }

// The key of the editor's help text.
constexpr char16_t kConstructHelpKey[] = u"CGGameConstructLevelObject::str_object_help";

}  // namespace

const CPropertyRowTable& CGGameConstructLevelObject::GetPropertyRows() {
    using O = CGGameConstructLevelObject;
    using R = TMiniGameRows<O>;
    // The effect row's name is also the one GetPropertyClassID compares with, so the two must
    // change together. The buttons run the same Init and Skip as the game itself.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Game Construct Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Field<nEPT_Float, &O::m_fPlaceEpsilon>(u"m_fPlaceEpsilon", u"Place Epsilon"),
        R::Field<nEPT_Bool, &O::m_blShowSlot>(u"m_blShowSlot", u"Show Slot"),
        R::SoundFile<&O::m_strSndFilename, &O::ReloadSound>(u"m_strSndFilename", u"Effect sound"),
        R::Field<nEPT_String, &O::m_strDragTileCursor>(u"m_strDragTileCursor", u"Drag Tile Cursor"),
        R::Custom<nEPT_Object, &GetConstructEffect, &SetConstructEffect>(u"m_pPSEffect", u"PS Effect"),
        R::Plain(u"m_arrPuzzle", nEPT_Array, u"Construct Elements"),
        R::Button<&O::Init>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::HelpText<kConstructHelpKey>(u"str_object_help", u"Minigame Help"),
        R::End(u"__Game Construct Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
