// The marble jump board.
#include "minigames/boards/CGGameKlarblesLevelObject.h"

#include <algorithm>
#include <cmath>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/boards/BoardPieceLooks.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MechanismGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"

namespace KV3 {
namespace {

using Marbles = CGGameKlarblesLevelObject;
using Logic = CGGameKlarblesLevelObject::CKlarblesLogic;
using Static = CGGameKlarblesLevelObject::CKlarblesStatic;

// Four int32 fields of 4 bytes each, as Logic::Transfer passes them: version, static type, X and
// Y. A field added there changes this sum.
constexpr uint32_t kLogicBytes = 16;
constexpr uint32_t kStaticBytes = 4 + 16;
constexpr int32_t kEventArrayClass = 0x438;
constexpr int32_t kLoopFlag = 0x10;

}  // namespace

// ---- Elements ----

const CPropertyRowTable& Logic::GetPropertyRows() {
    using R = TPropertyRows<Logic>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &Logic::m_nStaticType>(u"m_nStaticType", u"Static Type"),
        R::Field<nEPT_Int, &Logic::m_nX>(u"m_nX", u"X"),
        R::Field<nEPT_Int, &Logic::m_nY>(u"m_nY", u"Y"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Init puts these copies on the board, so jumps change the copies and m_arrInit keeps the starting
// layout. A field added to the element has to be copied here too, or it falls back to its default
// in play.
Logic* Logic::CloneLogic() const {
    auto* copy = new CKlarblesLogic();
    copy->m_nStaticType = m_nStaticType;
    copy->m_nX = m_nX;
    copy->m_nY = m_nY;
    return copy;
}

// One routine serves reading and writing, so the order of the calls is the record layout. The
// version is passed through but does not choose between layouts.
bool Logic::Transfer(CRecordTransfer& t) {
    int32_t version = 1;
    t.Int32(version);
    t.Int32(m_nStaticType);
    t.Int32(m_nX);
    t.Int32(m_nY);
    return t.Ok();
}

Static::~CKlarblesStatic() = default;

Static* Static::Make() { return new CKlarblesStatic(); }

int32_t Static::GetPropertyClassID(const char16_t* name) {
    // Asked first because m_pAnimation is also a row of the table below, and the lookup would
    // answer with the geometry class. The other rows of that table are the four geometries; a name
    // outside it gives 0.
    if (name && Str_Compare(name, u"m_pAnimation") == 0) return CGSpriteAnimation::kClassID;
    return GetPropertyRows().Lookup(name) ? CGExpSimpleGeometryR::kClassID : 0;
}

void Static::SetAnimation(const CGCountedRef<CGSpriteAnimation>& animation) {
    m_pAnimation = animation;
    // The flag is cleared on the animation object itself, so whoever else holds the same object
    // sees it stop looping as well.
    if (m_pAnimation) m_pAnimation->SetFlags(m_pAnimation->GetFlags() & ~kLoopFlag);
}

bool Static::Render(CSteppedBoardBatch& batch, CGERenderer* renderer, int32_t look, float alpha, const CGVector3& at) {
    // Looks 0 to 3 are positions in m_Look. kDelete is 5, outside that array, and is handed over
    // with the animation as the number that stands for it.
    return BoardLooks_Render(batch, renderer, m_Look, look, alpha, at, kDelete, m_pAnimation.Peek());
}

void Static::UpdateAnimation(float seconds) {
    if (m_pAnimation) m_pAnimation->Update(seconds, nullptr, nullptr);
}

// False means there is nothing to rewind. The length of a removal does not hang on this, since the
// board counts its own timer.
bool Static::RewindAnimation() {
    if (!m_pAnimation) return false;
    m_pAnimation->Rewind();
    return true;
}

bool Static::HitTestTransformed(float x, float y, int32_t look, const CGMatrix& matrix) {
    return BoardLooks_HitTest(m_Look, x, y, look, matrix);
}

bool Static::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    int32_t version = Marbles::kVersion;
    t.Int32(version);
    if (!GameFields_Geometries(t, m_Look, renderer, loadResources)) return false;
    // Records up to version 1 end after the geometries, so reading on would take bytes that belong
    // to whatever follows. The animation held so far is left alone.
    if (t.IsReading() && version <= 1) return t.Ok();
    // The transfer works on a local reference. When reading, the member is replaced only after
    // success and through SetAnimation, which also clears the loop flag; when writing, the member
    // is not touched.
    CGCountedRef<CGSpriteAnimation> animation = m_pAnimation;
    if (!GameFields_Animation(t, animation, renderer, sound, loadResources)) return false;
    if (t.IsReading()) SetAnimation(animation);
    return t.Ok();
}

void Static::ForEach(CGERenderer* renderer, int32_t type, int32_t pass) {
    BoardLooks_ForEach(m_Look, {m_pAnimation.Peek()}, renderer, type, pass);
}

const CPropertyRowTable& Static::GetPropertyRows() {
    using L = TBoardLookRows<Static>;
    // The geometry positions 0 to 3 must agree with kNorm, kOver, kMouse and kTarget, because
    // drawing and hit testing pass those numbers as the look.
    static constexpr SPropertyRow kRows[] = {
        L::Geometry<&Static::m_Look, 0>(u"m_pGeomNorm", u"Geometry Normal"),
        L::Geometry<&Static::m_Look, 1>(u"m_pGeomOver", u"Geometry Over"),
        L::Geometry<&Static::m_Look, 2>(u"m_pGeomMouse", u"Geometry Mouse"),
        L::Geometry<&Static::m_Look, 3>(u"m_pGeomTarget", u"Geometry Target"),
        L::Animation<&Static::m_pAnimation, &Static::SetAnimation>(u"m_pAnimation", u"Delete Animation"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- The board ----

CGGameKlarblesLevelObject::CGGameKlarblesLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"mg_klarbles", kFlags, kAvailableFlags, kOriginRectCentre) {
    // A square of 512 by 512 with its centre at 0, 0, so by default the game rectangle adds no
    // offset to the object's position.
    m_rcGame = {-256.0f, -256.0f, 256.0f, 256.0f, 0.0f};
    m_pOnRightStep.Adopt(new CGEventArray());
    m_pOnWrongStep.Adopt(new CGEventArray());
}

CGGameKlarblesLevelObject::~CGGameKlarblesLevelObject() { CGGameKlarblesLevelObject::CleanUp(); }

int32_t CGGameKlarblesLevelObject::GetPropertyClassID(const char16_t* name) {
    if (name && (Str_Compare(name, u"m_pOnRightStep") == 0 || Str_Compare(name, u"m_pOnWrongStep") == 0)) {
        return kEventArrayClass;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

// Only the initial layout and the static types can be reached by name. The marbles in play are not
// offered, as Init rebuilds them from the layout; an unknown name gives null.
IElementArray* CGGameKlarblesLevelObject::FindElementArray(const char16_t* name) {
    if (m_InitArray.Names(name)) return &m_InitArray;
    return m_StaticArray.Names(name) ? &m_StaticArray : nullptr;
}

const SPuzzleCommands& CGGameKlarblesLevelObject::Commands() const {
    return SkipOrResetCommands<kActionInit>();
}

// Serves the destructor and also a failed load. The cell index holds positions in m_arrElements,
// so it has to be marked stale once that list is emptied.
void CGGameKlarblesLevelObject::CleanUp() {
    m_pOnRightStep.Release();
    m_pOnWrongStep.Release();
    m_arrInit.RemoveAll();
    m_arrStaticTypes.RemoveAll();
    m_arrElements.RemoveAll();
    m_Cells.MarkStale();
    CleanUpKeepingFlags();
    DropContexts();
}

void CGGameKlarblesLevelObject::UpdateLayout() {
    // The flag makes a run of failed layouts log one line, and a good layout arms it again. With
    // rows at 0, two calls log once; after rows go to 8 and back to 0, the next call logs a second
    // time.
    if (m_Board.Layout(m_rcGame)) {
        m_blLoggedNoBoard = false;
        return;
    }
    if (m_blLoggedNoBoard) return;
    m_blLoggedNoBoard = true;
    LogRefused(u"rows, columns or cells below 1: no board");
}

// Accepts any index, including the -1 that stands for no marble, so m_nSelected or m_nRemoving can
// be passed unchecked. Null also comes back for an element whose type is outside the list, such as
// -1; such elements are neither drawn nor hit.
Static* CGGameKlarblesLevelObject::StaticOf(int32_t element) const {
    if (element < 0 || element >= m_arrElements.GetCount()) return nullptr;
    const int32_t type = m_arrElements.GetItems()[element]->m_nStaticType;
    return type >= 0 && type < m_arrStaticTypes.GetCount() ? m_arrStaticTypes.GetItems()[type] : nullptr;
}

// Const because lookups call it on demand; m_Cells is a mutable cache. Elements are placed in
// ascending array order, which matters when two share a cell.
void CGGameKlarblesLevelObject::IndexCells() const {
    m_Cells.Reset(m_Board.rows, m_Board.cols);
    for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
        const Logic* e = m_arrElements.GetItems()[i];
        m_Cells.Place(e->m_nX, e->m_nY, i);
    }
}

int32_t CGGameKlarblesLevelObject::FindElementIndex(int32_t col, int32_t row) const {
    if (m_Board.OnBoard(col, row)) {
        // The rebuild is put off to the first lookup, so code that moves, adds or removes an
        // element needs to call MarkStale and nothing more. Without that call a lookup could
        // return an index that now means another marble.
        if (!m_Cells.IsCurrent(m_Board.rows, m_Board.cols)) IndexCells();
        return m_Cells.At(col, row);
    }
    // Marbles placed off the board are still found where they stand.
    for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
        const Logic* e = m_arrElements.GetItems()[i];
        if (e->m_nX == col && e->m_nY == row) return i;
    }
    return -1;
}

// The way back from Project(CellToBoard(...)), which places the marbles: first the tilt is undone,
// then the flat point is turned into a column and row. The result may lie off the board, so
// callers check it.
void CGGameKlarblesLevelObject::CellAt(const CGVector2& point, int32_t& col, int32_t& row) const {
    m_Board.BoardToCell(m_Board.Unproject(point), col, row);
}

// Tests the marbles' shapes rather than the cell under the point, since a tilted marble can reach
// over its cell's edge. The first hit in array order wins.
int32_t CGGameKlarblesLevelObject::HitTestElement(const CGVector2& point, int32_t look) const {
    if (!m_Board.IsValid()) return -1;
    for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
        Static* type = StaticOf(i);
        if (!type) continue;
        const Logic* e = m_arrElements.GetItems()[i];
        const CGVector3 p = m_Board.Project(m_Board.CellToBoard(e->m_nX, e->m_nY));
        // The point is moved into the marble's own frame instead of moving the geometry. With the
        // marble at 100, 30 and scale 0.5, the point 110, 40 is tested as 10, 10 against the
        // geometry scaled by 0.5.
        CGMatrix scaling;
        scaling.SetScaling(p.z, p.z, p.z);
        if (type->HitTestTransformed(point.x - p.x, point.y - p.y, look, scaling)) return i;
    }
    return -1;
}

bool CGGameKlarblesLevelObject::HasLegalJump() const {
    static constexpr int32_t kSteps[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
        const Logic* e = m_arrElements.GetItems()[i];
        if (e->m_nStaticType < 0) continue;
        for (const auto& step : kSteps) {
            // Worked out in 64 bits, so a stored coordinate near the int32 limit cannot overflow.
            // For a marble in column 2 stepping right, the neighbour is column 3 and the landing
            // column 4, which a board of 4 columns refuses.
            const int64_t tx = int64_t{e->m_nX} + 2 * step[0];
            const int64_t ty = int64_t{e->m_nY} + 2 * step[1];
            // Landing cells lie on the board.
            if (tx < 0 || ty < 0 || tx >= m_Board.cols || ty >= m_Board.rows) continue;
            // The landing check above has already bounded the element's own coordinates to within
            // two cells of the board, so these int32 sums cannot overflow.
            const int32_t n = FindElementIndex(e->m_nX + step[0], e->m_nY + step[1]);
            const int32_t t = FindElementIndex(static_cast<int32_t>(tx), static_cast<int32_t>(ty));
            const bool over = n >= 0 && m_arrElements.GetItems()[n]->m_nStaticType != -1;
            const bool free = t < 0 || m_arrElements.GetItems()[t]->m_nStaticType == -1;
            if (over && free) return true;
        }
    }
    return false;
}

// Tells whether the selected marble may land on the cell, and gives the index of the marble it
// would jump. Whenever the answer is false, over is -1.
bool CGGameKlarblesLevelObject::JumpTarget(int32_t col, int32_t row, int32_t& over) const {
    over = -1;
    if (m_nSelected < 0 || m_nSelected >= m_arrElements.GetCount() || !m_Board.OnBoard(col, row)) return false;
    // The selected marble still occupies its own cell, so a second click on it fails here and
    // counts as a wrong step.
    if (FindElementIndex(col, row) >= 0) return false;
    const Logic* s = m_arrElements.GetItems()[m_nSelected];
    // One coordinate must match and the other differ by exactly 2, which rules out diagonals. From
    // column 2, row 3 to column 4, row 3 passes, and the cell between is column (4 + 2) / 2 = 3,
    // row 3.
    const bool inRow = row == s->m_nY && std::abs(int64_t{col} - s->m_nX) == 2;
    const bool inColumn = col == s->m_nX && std::abs(int64_t{row} - s->m_nY) == 2;
    if (!inRow && !inColumn) return false;
    over = FindElementIndex(static_cast<int32_t>((int64_t{col} + s->m_nX) / 2),
                            static_cast<int32_t>((int64_t{row} + s->m_nY) / 2));
    return over >= 0;
}

// Entering a state does its work at once and may lead on to another, so m_nState after the call
// can differ from the argument: kIdle may end in kCompleted or restart the board, and kWrongStep
// falls back to kIdle.
void CGGameKlarblesLevelObject::SetState(int32_t state) {
    m_nState = state;
    switch (state) {
        case kIdle:
            // Comes before the search for jumps: a lone marble has nothing to jump over, so a
            // solved board would otherwise be taken for a stuck one and started over.
            if (m_nMarbles <= 1) {
                SetState(kCompleted);
                return;
            }
            if (!HasLegalJump()) {
                // A layout that is stuck from the start is logged and left standing. Calling Init
                // here would lead straight back to this point without end.
                if (m_blInInit) {
                    GLog_Write(nullptr, u"%s \"%s\": no legal jump in the initial layout", GetClassDisplayName(kKind),
                               GetName());
                } else {
                    // Init enters kIdle itself through a nested call and clears the selection
                    // there, so nothing is left to do after it.
                    Init();
                    return;
                }
            }
            m_nSelected = m_nHover = m_nRemoving = -1;
            m_nTargetCol = m_nTargetRow = -1;
            break;
        case kSelected:
            m_nHover = -1;
            break;
        case kRemoving:
            m_fRemoveTimer = Wait_Delay(m_fDeleteDelay);
            m_nSelected = m_nHover = -1;
            m_nTargetCol = m_nTargetRow = -1;
            // The animation belongs to the static type and is shared by the marbles of that type,
            // so it may still stand at its end from an earlier removal. m_nRemoving must be set
            // before this state is entered.
            if (Static* type = StaticOf(m_nRemoving)) type->RewindAnimation();
            RunFrameEvents(m_pOnRightStep.Peek());
            break;
        case kWrongStep:
            m_nSelected = m_nHover = m_nRemoving = -1;
            m_nTargetCol = m_nTargetRow = -1;
            RunFrameEvents(m_pOnWrongStep.Peek());
            // The step is over within this call, so no frame waits in kWrongStep. Going through
            // kIdle also applies its checks for a solved or stuck board.
            SetState(kIdle);
            break;
        case kCompleted:
            SetCompleted();
            break;
        default:
            break;
    }
}

// Also the way a stuck board starts over. Each element is cloned in order, so the two lists match
// index by index until play changes them, which PlayUnderWay relies on.
void CGGameKlarblesLevelObject::Init() {
    m_arrElements.RemoveAll();
    m_Cells.MarkStale();
    UpdateLayout();
    m_nMarbles = 0;
    for (const Logic* e : m_arrInit) {
        CGCountedRef<Logic> copy;
        copy.Adopt(e->CloneLogic());
        m_arrElements.Add(copy.Peek());
        // Elements with a negative type are copied but not counted, so they do not keep the board
        // from being solved.
        if (e->m_nStaticType >= 0) ++m_nMarbles;
    }
    m_blInInit = true;
    SetState(kIdle);
    m_blInInit = false;
}

// m_arrInit is left as it is, so a later Init can lay the board out again.
void CGGameKlarblesLevelObject::Skip() {
    m_arrElements.RemoveAll();
    m_Cells.MarkStale();
    SetState(kCompleted);
}

// ---- Mouse ----

bool CGGameKlarblesLevelObject::OnMouseMove(float x, float y, uint32_t) {
    const CGVector2 point = LocalPoint(x, y);
    // Stored in every state, because Render draws a selected marble at this point and a click can
    // select one before the next move.
    m_vMouse = point;
    if (!m_Board.IsValid()) return false;
    int32_t col = -1;
    int32_t row = -1;
    CellAt(point, col, row);
    if (m_nState == kIdle) {
        m_nHover = -1;
        m_nHover = HitTestElement(point, kNorm);
    } else if (m_nState == kSelected) {
        int32_t over = -1;
        // The same test decides the click, so the target look appears just where a click would
        // make the jump.
        const bool target = JumpTarget(col, row, over);
        m_nTargetCol = target ? col : -1;
        m_nTargetRow = target ? row : -1;
    }
    return false;
}

// The first click picks a marble and the second jumps or counts as a wrong step. Clicks while a
// marble is being taken off, or after completion, change nothing, so m_nRemoving stays valid
// through the delay.
bool CGGameKlarblesLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (!m_Board.IsValid()) return false;
    const CGVector2 point = LocalPoint(x, y);
    int32_t col = -1;
    int32_t row = -1;
    CellAt(point, col, row);
    if (m_nState == kIdle) {
        m_nSelected = HitTestElement(point, kNorm);
        if (m_nSelected >= 0) SetState(kSelected);
        return false;
    }
    if (m_nState != kSelected) return false;
    int32_t over = -1;
    if (!JumpTarget(col, row, over)) {
        SetState(kWrongStep);
        return false;
    }
    // Set before SetState(kRemoving), which rewinds this marble's animation. The jumping marble
    // takes its new cell now, while the jumped one stays in the list until Update removes it.
    m_nRemoving = over;
    Logic* s = m_arrElements.GetItems()[m_nSelected];
    s->m_nX = col;
    s->m_nY = row;
    m_Cells.MarkStale();
    SetState(kRemoving);
    return false;
}

// ---- Frames ----

bool CGGameKlarblesLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (m_nState != kRemoving) return false;
    if (Static* type = StaticOf(m_nRemoving)) type->UpdateAnimation(seconds);
    m_fRemoveTimer -= seconds;
    // Removal waits for the timer, not for the animation's end. A timer at 1.0 with frames of 0.25
    // seconds reaches 0 on the fourth frame, and the marble goes then.
    if (m_fRemoveTimer > 0.0f) return false;
    if (m_nRemoving >= 0 && m_nRemoving < m_arrElements.GetCount()) m_arrElements.RemoveAt(m_nRemoving);
    // Removing an entry shifts the later ones down by one, so the indexed positions no longer
    // hold.
    m_Cells.MarkStale();
    m_nRemoving = -1;
    // Has to come before SetState(kIdle), which judges by this count whether the board is solved.
    // Going from 2 to 1 completes it.
    --m_nMarbles;
    SetState(kIdle);
    return false;
}

bool CGGameKlarblesLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    if (!m_Board.IsValid()) return true;
    PushOrigin(renderer, Origin(), false);
    const float alpha = GetEffectiveAlpha();
    Static* selected = StaticOf(m_nSelected);
    for (int32_t row = 0; row < m_Board.rows; ++row) {
        for (int32_t col = 0; col < m_Board.cols; ++col) {
            const CGVector3 p = m_Board.Project(m_Board.CellToBoard(col, row));
            // The landing cell is marked with the selected marble's own type, so the preview looks
            // like the marble that would arrive.
            if (selected && col == m_nTargetCol && row == m_nTargetRow) {
                selected->Render(m_Batch, renderer, kTarget, alpha, p);
            }
            const int32_t index = FindElementIndex(col, row);
            Static* look = StaticOf(index);
            // The selected marble is left out of its cell because it is drawn at the mouse after
            // the loop, on top of the others.
            if (!look || index == m_nSelected) continue;
            const int32_t number = index == m_nHover ? kOver : index == m_nRemoving ? kDelete : kNorm;
            look->Render(m_Batch, renderer, number, alpha, p);
        }
    }
    if (selected) {
        selected->Render(m_Batch, renderer, kMouse, alpha, {m_vMouse.x, m_vMouse.y, m_Board.ScaleAt(m_vMouse.y)});
    }
    // The queued pieces are positioned about the pushed origin, so they have to be flushed before
    // it is popped.
    m_Batch.Flush(renderer);
    PopOrigin(renderer);
    return true;
}

void CGGameKlarblesLevelObject::ForEachLook(CGERenderer* renderer, int32_t type, int32_t pass) {
    for (Static* s : m_arrStaticTypes) s->ForEach(renderer, type, pass);
}

// ---- Records ----

bool CGGameKlarblesLevelObject::TransferSettings(CRecordTransfer& t) {
    // Shared by the level record and the saved state, so a change of order here alters both. The
    // depth is not among these fields: both formats keep it behind the initial elements.
    TiltedBoard_TransferHead(t, *this, [this] { LogRefused(u"rows or columns outside 0 .. 256"); });
    t.Float(m_fDeleteDelay);
    t.Float(m_Board.angle);
    GameEvents_TransferArray(t, m_pOnRightStep);
    GameEvents_TransferArray(t, m_pOnWrongStep);
    return t.Ok();
}

bool CGGameKlarblesLevelObject::TransferStatics(CRecordTransfer& t, CGRefArray<CKlarblesStatic>& statics,
                                                CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    return BoardPieces_TransferCounted(
        t, statics, kStaticBytes, [&](CKlarblesStatic& s) { return s.Transfer(t, renderer, sound, loadResources); });
}

bool CGGameKlarblesLevelObject::TransferLogic(CRecordTransfer& t, CGRefArray<CKlarblesLogic>& elements) {
    return BoardPieces_TransferCounted(t, elements, kLogicBytes, [&](CKlarblesLogic& e) { return e.Transfer(t); });
}

// The index of the marble being taken off is read before the list it points into, so it cannot be
// checked here; GoOnFrom does that. A failed field stops the rest.
bool CGGameKlarblesLevelObject::TransferPlayed(CRecordTransfer& t, int32_t& phase, int32_t& removing, float& timer,
                                               CGRefArray<CKlarblesLogic>& board) {
    return t.Int32(phase) && t.Int32(removing) && t.Float(timer) && TransferLogic(t, board);
}

// Comparing by index works because Init clones in order. A mere selection already counts as under
// way, as does a completed board, since neither is kIdle.
bool CGGameKlarblesLevelObject::PlayUnderWay() const {
    if (m_nState != kIdle || m_arrElements.GetCount() != m_arrInit.GetCount()) return true;
    for (int32_t i = 0; i < m_arrInit.GetCount(); ++i) {
        const Logic& now = *m_arrElements.GetItems()[i];
        const Logic& start = *m_arrInit.GetItems()[i];
        if (now.m_nStaticType != start.m_nStaticType || now.m_nX != start.m_nX || now.m_nY != start.m_nY) return true;
    }
    return false;
}

bool CGGameKlarblesLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // The version is chosen from the state of play, and the From check at the end follows it, so
    // the played board is written exactly when the header announces it.
    CRecordTransfer t = CRecordTransfer::Writer(*file, PlayUnderWay() ? kPlayVersion : kVersion);
    t.Version();
    TransferSettings(t);
    TransferStatics(t, m_arrStaticTypes, nullptr, nullptr, false);
    TransferLogic(t, m_arrInit);
    t.Float(m_Board.depth);
    if (t.From(kPlayVersion)) TransferPlayed(t, m_nState, m_nRemoving, m_fRemoveTimer, m_arrElements);
    return t.Ok();
}

bool CGGameKlarblesLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // The lists are read into locals and replace the members only once the whole record was read.
    // The settings go straight into the members, so a failure ends in CleanUp rather than leaving
    // a mix of old and new.
    CGRefArray<CKlarblesStatic> statics;
    CGRefArray<CKlarblesLogic> elements;
    bool read = t.Version() && TransferSettings(t) && TransferStatics(t, statics, renderer, sound, loadResources) &&
                TransferLogic(t, elements);
    // A version 1 record ends before the depth, and the board then keeps the depth it already has.
    if (read && t.GetVersion() > 1) read = t.Float(m_Board.depth);
    // A game under way: the board as played.
    SPlayed played;
    read = read && ReadPlayed(t, played);
    if (!ReadIntact(read)) {
        statics.Free();
        elements.Free();
        played.board.Free();
        CleanUp();
        return false;
    }
    BoardPieces_Replace(m_arrStaticTypes, statics);
    BoardPieces_Replace(m_arrInit, elements);
    SetResourceContext(renderer, sound);
    // Init needs the new layout in place, and TakePlayed has to follow it: it replaces the fresh
    // marbles with the saved ones, which Init would otherwise wipe out.
    Init();
    TakePlayed(played);
    return true;
}

bool CGGameKlarblesLevelObject::ReadPlayed(CRecordTransfer& t, SPlayed& played) {
    played.present = t.From(kPlayVersion);
    return !played.present || TransferPlayed(t, played.phase, played.removing, played.timer, played.board);
}

void CGGameKlarblesLevelObject::TakePlayed(SPlayed& played) {
    if (played.present) GoOnFrom(played.phase, played.removing, played.timer, played.board);
    played.board.Free();
}

bool CGGameKlarblesLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    // Unlike Save, this writes the played board even for an untouched game. The static types are
    // not part of this stream; they go to the second file when that one is open.
    CRecordTransfer t = CRecordTransfer::Writer(*state, kPlayVersion);
    t.Version();
    TransferSettings(t);
    TransferLogic(t, m_arrInit);
    t.Float(m_Board.depth);
    TransferPlayed(t, m_nState, m_nRemoving, m_fRemoveTimer, m_arrElements);
    if (!IsOpen(second)) return t.Ok();
    CRecordTransfer r = CRecordTransfer::Writer(*second, kVersion);
    r.Version();
    TransferStatics(r, m_arrStaticTypes, nullptr, nullptr, false);
    return t.Ok() && r.Ok();
}

bool CGGameKlarblesLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    CGRefArray<CKlarblesStatic> statics;
    CGRefArray<CKlarblesLogic> elements;
    bool read = t.Version() && TransferSettings(t) && TransferLogic(t, elements) && t.Float(m_Board.depth);
    // From version 3 the board as played; older states start it anew.
    SPlayed played;
    read = read && ReadPlayed(t, played);
    // Without an open second file the static types already held stay in use, and the elements'
    // type numbers refer to them.
    const bool withLooks = read && IsOpen(second);
    if (withLooks) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && TransferStatics(r, statics, renderer, sound, loadResources);
    }
    if (!ReadIntact(read)) {
        statics.Free();
        elements.Free();
        played.board.Free();
        CleanUp();
        return false;
    }
    BoardPieces_Replace(m_arrInit, elements);
    if (withLooks) m_arrStaticTypes.CopyFrom(statics);
    statics.Free();
    SetResourceContext(renderer, sound);
    Init();
    TakePlayed(played);
    return true;
}

// The loaded board takes up its saved play: the marbles left, a marble
// being taken off goes on going (its events ran before the save), a solved
// board stays solved (one the completion bits do not back is judged by its
// marbles anew). A selection waits for a new click.
void CGGameKlarblesLevelObject::GoOnFrom(int32_t phase, int32_t removing, float timer,
                                         const CGRefArray<CKlarblesLogic>& board) {
    m_arrElements.RemoveAll();
    m_arrElements.CopyFrom(board);
    m_Cells.MarkStale();
    // Counted afresh from the saved marbles, because Init has just counted the initial layout.
    m_nMarbles = 0;
    for (const Logic* e : m_arrElements) {
        if (e->m_nStaticType >= 0) ++m_nMarbles;
    }
    if (phase == kCompleted && ShowsCompletion()) {
        // The state is set directly, as SetState(kCompleted) would call SetCompleted a second time
        // for a board already completed.
        m_nState = kCompleted;
        return;
    }
    if (phase == kRemoving && removing >= 0 && removing < m_arrElements.GetCount()) {
        // SetState(kRemoving) is avoided because it would run the right-step events again and
        // restart the full delay.
        m_nState = kRemoving;
        m_nRemoving = removing;
        // A saved time is never longer than the present delay allows: against a limit of 1.0, a
        // saved 0.4 stays 0.4 and a saved 3.0 becomes 1.0.
        m_fRemoveTimer = std::min(timer, Wait_Delay(m_fDeleteDelay));
        return;
    }
    SetState(kIdle);
}

// ---- Properties ----

namespace {

// Answers false to any value, so the two event rows can be read as properties but not set through
// them.
bool RefuseEventsRow(Marbles&, const CEditParamValue&) { return false; }

}  // namespace

const CPropertyRowTable& CGGameKlarblesLevelObject::GetPropertyRows() {
    using O = CGGameKlarblesLevelObject;
    using R = TMiniGameRows<O>;
    using B = TTiltedBoardRows<O>;
    using G = TGameObjectRows<O>;
    static constexpr SPropertyRow kGroup[] = {R::Group(u"Klarbles Level Object")};
    static constexpr SPropertyRow kLists[] = {
        R::Plain(u"m_arrInit", nEPT_Array, u"Elements"),
        R::Plain(u"m_arrStaticTypes", nEPT_Array, u"Static Types"),
    };
    static constexpr SPropertyRow kPlay[] = {
        R::Field<nEPT_Float, &O::m_fDeleteDelay>(u"m_fDeleteDelay", u"Delete Delay"),
        R::Custom<nEPT_Object, &G::GetObject<&O::m_pOnRightStep>, &RefuseEventsRow>(
            u"m_pOnRightStep", u"Events on Right Step"),
        R::Custom<nEPT_Object, &G::GetObject<&O::m_pOnWrongStep>, &RefuseEventsRow>(
            u"m_pOnWrongStep", u"Events on Wrong Step"),
        R::Button<&O::Init>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__Klarbles Level Object"),
    };
    // The groups are joined at compile time in the order given, which puts the place and sides
    // ahead of the lists, and the tilt between the lists and the play rows.
    static constexpr auto kRows = PropertyRows_Join(kGroup, B::PlaceAndSides(), kLists, B::Tilt(), kPlay);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
