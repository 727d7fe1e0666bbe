// The sliding box board.
#include "minigames/boards/CGGameMultiOrboxLevelObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/CGSndManager.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/boards/BoardPieceLooks.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Boxes = CGGameMultiOrboxLevelObject;
using Look = CGGameMultiOrboxLevelObject::CMultiOrboxStatic;
using Box = CGGameMultiOrboxLevelObject::CMultiOrboxElement;

// Runs a board on which boxes slide along rows and columns until something stops them, and
// completes it when each box that has a look stands on its true cell. A press picks a box, pointer
// movement picks a free side, and a second press off the boxes starts the slide, which SetState
// carries on cell by cell as Update reports each step's end. The cell index in m_Cells is rebuilt
// lazily from the boxes' places, so code that moves, adds or removes boxes marks it stale before
// the next lookup. Records are read into local boxes first and installed by TakeRead, whose Init
// puts the boxes at their start cells; GoOnFrom must therefore run after it to restore saved play.
constexpr int32_t kLoopFlag = 0x10;
// Bytes of one element without a look: version 4, use flag 1, four cell numbers 16, duration 4 and
// the look's present word 4, which makes 29.
constexpr uint32_t kElementBytes = 4 + 1 + 16 + 4 + 4;
// The same without the present word, 25 bytes, because a saved state keeps the looks in its second
// file.
constexpr uint32_t kElementStateBytes = 4 + 1 + 16 + 4;
// From version 3 the saved state (and the level record of a game under way)
// ends with the board as played: the phase, the selected box and every
// box's step (see TransferPlayed).
constexpr int32_t kMultiOrboxPlayedStateVersion = CGGameMultiOrboxLevelObject::kPlayVersion;

using Step = CGGameMultiOrboxLevelObject::SBoxStep;

// The frame about each cell in edit mode: opaque red.
constexpr uint32_t kEditFrameColor = 0xFFFF0000u;

// Where a box stands or steps: the cells of its step, its place and the
// step's time left.
bool TransferStep(CRecordTransfer& t, Step& s) {
    // The one sequence of calls both reads and writes, so the order of these fields is the record
    // format.
    t.Int32(s.fromX);
    t.Int32(s.fromY);
    t.Int32(s.toX);
    t.Int32(s.toY);
    t.Float(s.x);
    t.Float(s.y);
    t.Float(s.timeLeft);
    return t.Ok();
}

}  // namespace

// ---- Looks ----

Look::~CMultiOrboxStatic() = default;
Look* Look::Make() { return new CMultiOrboxStatic(); }

int32_t Look::GetPropertyClassID(const char16_t* name) {
    // The lookup comes first so that a name outside the table answers 0 instead of falling through
    // to the geometry class.
    const SPropertyRow* row = GetPropertyRows().Lookup(name);
    if (!row) return 0;
    const bool animation = Str_Compare(name, u"m_pAnimationOnTrueState") == 0 ||
                           Str_Compare(name, u"m_pAnimationInTrueState") == 0;
    return animation ? CGSpriteAnimation::kClassID : CGExpSimpleGeometryR::kClassID;
}

void Look::SetOnTrue(const CGCountedRef<CGSpriteAnimation>& animation) {
    m_pOnTrue = animation;
    // The loop bit is cleared on the animation object itself, so other holders of it see the
    // change. This animation has to reach its end for TrueAnimation to pass on to the in-true one.
    if (m_pOnTrue) m_pOnTrue->SetFlags(m_pOnTrue->GetFlags() & ~kLoopFlag);
}

void Look::SetInTrue(const CGCountedRef<CGSpriteAnimation>& animation) {
    m_pInTrue = animation;
    // Nothing follows the in-true animation in TrueAnimation, so it is made to loop.
    if (m_pInTrue) m_pInTrue->SetFlags(m_pInTrue->GetFlags() | kLoopFlag);
}

CGSpriteAnimation* Look::TrueAnimation() const {
    // The on-true animation is chosen until its cycle-ended flag is set, then the in-true one.
    // Without an on-true animation the in-true one is chosen at once, and the result is null when
    // the one chosen is not set.
    if (m_pOnTrue && (m_pOnTrue->GetFlags() & CGSpriteAnimation::kFlagCycleEnded) == 0) return m_pOnTrue.Peek();
    return m_pInTrue.Peek();
}

bool Look::Render(CSteppedBoardBatch& batch, CGERenderer* renderer, int32_t look, float alpha, const CGVector3& at) {
    return BoardLooks_Render(batch, renderer, m_Look, look, alpha, at, kTrueAnimation, TrueAnimation());
}

void Look::UpdateAnimation(float seconds) {
    // Advances just the animation now showing, so the in-true one does not run on while the
    // on-true one plays.
    if (CGSpriteAnimation* animation = TrueAnimation()) animation->Update(seconds, nullptr, nullptr);
}

void Look::RewindAnimations() {
    // Both are rewound, not just the one showing, because ResetPositions and Skip place boxes
    // without a slide and either animation may have run before.
    if (m_pInTrue) m_pInTrue->Rewind();
    if (m_pOnTrue) m_pOnTrue->Rewind();
}

bool Look::HitTestTransformed(float x, float y, int32_t look, const CGMatrix& matrix) {
    return BoardLooks_HitTest(m_Look, x, y, look, matrix);
}

bool Look::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    int32_t version = 1;
    // The number is carried in the record, but no field below depends on it.
    t.Int32(version);
    if (!GameFields_Geometries(t, m_Look, renderer, loadResources)) return false;
    // Reading goes into local references, so a failure in either animation leaves both members as
    // they were. In the record the in-true animation comes before the on-true one.
    CGCountedRef<CGSpriteAnimation> in = m_pInTrue;
    CGCountedRef<CGSpriteAnimation> on = m_pOnTrue;
    if (!GameFields_Animation(t, in, renderer, sound, loadResources)) return false;
    if (!GameFields_Animation(t, on, renderer, sound, loadResources)) return false;
    if (t.IsReading()) {
        // The setters force the loop bits, whatever flags the record held.
        SetInTrue(in);
        SetOnTrue(on);
    }
    return t.Ok();
}

void Look::ForEach(CGERenderer* renderer, int32_t type, int32_t pass) {
    // Both animations take part in the pass, whichever of them is showing.
    BoardLooks_ForEach(m_Look, {m_pInTrue.Peek(), m_pOnTrue.Peek()}, renderer, type, pass);
}

const CPropertyRowTable& Look::GetPropertyRows() {
    using L = TBoardLookRows<Look>;
    // The animation rows go through SetOnTrue and SetInTrue, so an animation set as a property
    // gets its loop bit just as a loaded one does.
    static constexpr SPropertyRow kRows[] = {
        L::Geometry<&Look::m_Look, 0>(u"m_pGeomNorm", u"Geometry Normal"),
        L::Geometry<&Look::m_Look, 1>(u"m_pGeomOver", u"Geometry Over"),
        L::Geometry<&Look::m_Look, 2>(u"m_pGeomPress", u"Geometry Press"),
        L::Geometry<&Look::m_Look, 3>(u"m_pGeomTrue", u"Geometry True"),
        L::Animation<&Look::m_pOnTrue, &Look::SetOnTrue>(u"m_pAnimationOnTrueState", u"Animation On True"),
        L::Animation<&Look::m_pInTrue, &Look::SetInTrue>(u"m_pAnimationInTrueState", u"Animation In True"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Elements ----

Box::~CMultiOrboxElement() = default;
Box* Box::Make() { return new CMultiOrboxElement(); }

int32_t Box::GetPropertyClassID(const char16_t*) { return 0; }

void Box::SetUseStatic(bool use) {
    // Turning the use off drops the look with its settings; turning it on keeps a look already
    // there and makes an empty one otherwise.
    m_blUseStatic = use;
    if (!use) {
        m_pStatic.Release();
        return;
    }
    if (!m_pStatic) m_pStatic.Adopt(Look::Make());
}

void Box::SetStatic(Look* look) {
    // A null look clears the reference and leaves m_blUseStatic as it was.
    m_pStatic.Assign(look);
    // A look makes the element one with a look, so its record reads back whole.
    if (look) m_blUseStatic = true;
}

void Box::Update(float seconds) {
    // Runs before the place is worked out, so a box that arrives in this frame starts its
    // animation in the next one.
    if (m_pStatic && IsAtTrue()) m_pStatic->UpdateAnimation(seconds);
    // The time left counts down to 0 and stays there while the element
    // stands, so a board at rest holds still however long it waits; a time
    // left that is not a number ends the step.
    const float left = m_fTimeLeft - seconds;
    m_fTimeLeft = left > 0.0f ? left : 0.0f;
    // Bounded by the same call as the time left in StartMove, so a fresh step begins with f at 1.
    const float duration = Wait_Delay(m_fDuration);
    if (m_fTimeLeft <= 0.0f || duration <= 0.0f) {
        // The place is set to the whole cell numbers rather than left to the blend, because
        // IsAtTrue compares exactly. A box at rest is also put back on its target cell here in
        // each update, so whoever places a box must set the target too or keep Update from
        // running.
        m_fX = static_cast<float>(m_nToX);
        m_fY = static_cast<float>(m_nToY);
        return;
    }
    // f is the share of the step still to go, and the duration is above 0 here. From column 1 to 2
    // with a duration of 0.5 and 0.125 left, f is 0.25 and the column is 0.75 * 2 + 0.25 * 1 =
    // 1.75.
    const float f = m_fTimeLeft / duration;
    m_fX = (1.0f - f) * static_cast<float>(m_nToX) + f * static_cast<float>(m_nFromX);
    m_fY = (1.0f - f) * static_cast<float>(m_nToY) + f * static_cast<float>(m_nFromY);
}

void Box::StartMove(int32_t col, int32_t row, float duration) {
    // The start cell is the truncated present place, which for a box at rest is the cell it stands
    // on.
    m_nFromX = Math_TruncToInt(m_fX);
    m_nFromY = Math_TruncToInt(m_fY);
    m_nToX = col;
    m_nToY = row;
    // A moving time of 0 or less ends the step at once; a step lasts at
    // most the longest delay.
    m_fDuration = duration;
    m_fTimeLeft = Wait_Delay(duration);
    if (m_fTimeLeft <= 0.0f) {
        m_fX = static_cast<float>(col);
        m_fY = static_cast<float>(row);
    }
}

bool Box::IsAtTrue() const {
    // An exact comparison works because a finished step, a reset and a skip store whole cell
    // numbers; a box at 1.75 is not on cell 2.
    return m_fX == static_cast<float>(m_nTrueX) && m_fY == static_cast<float>(m_nTrueY);
}

bool Box::TransferPlace(CRecordTransfer& t) {
    int32_t version = 1;
    // The number is carried, but the fields below do not depend on it. In the record the true cell
    // comes before the start cell.
    t.Int32(version);
    bool use = m_blUseStatic;
    t.Bool(use);
    // A set flag makes an empty look at once, which TransferLook fills later from the level record
    // or the second state file.
    if (t.IsReading() && t.Ok() && use) SetUseStatic(true);
    t.Int32(m_nTrueX);
    t.Int32(m_nTrueY);
    t.Int32(m_nInitX);
    t.Int32(m_nInitY);
    t.Float(m_fDuration);
    return t.Ok();
}

bool Box::TransferLook(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    // When writing, the look itself decides, not m_blUseStatic. When reading, the record's value
    // replaces this one.
    bool present = static_cast<bool>(m_pStatic);
    return t.Optional(present, [&] {
        if (t.IsReading()) {
            // A present look is read whatever the flag before it said.
            if (!m_pStatic) m_pStatic.Adopt(Look::Make());
            m_blUseStatic = true;
        }
        // Relies on being run for a present look only, since m_pStatic is used without a test when
        // writing.
        return m_pStatic->Transfer(t, renderer, sound, loadResources);
    });
}

namespace {

struct BoxRows {
    static bool GetUse(Box& o, CEditParamValue& v) {
        v.SetBool(o.m_blUseStatic);
        return true;
    }
    static bool SetUse(Box& o, const CEditParamValue& v) {
        o.SetUseStatic(v.m_blValue);
        return true;
    }
    static bool GetLook(Box& o, CEditParamValue& v) {
        v.SetObjectRef(o.m_pStatic.Peek());
        return true;
    }
    static bool SetLook(Box& o, const CEditParamValue& v) {
        // GetObjectRef hands over a counted reference, so each path with an object releases it
        // once: here when the object is not a look, below after SetStatic has taken its own.
        CEditParams* object = v.GetObjectRef();
        auto* look = dynamic_cast<Look*>(object);
        if (object && !look) {
            object->Release();
            return false;
        }
        o.SetStatic(look);
        if (look) look->Release();
        return true;
    }
};

}  // namespace

const CPropertyRowTable& Box::GetPropertyRows() {
    using R = TPropertyRows<Box>;
    // The use flag and the look go through accessors because setting either may change the other;
    // the four cell numbers are plain fields without a range check.
    static constexpr SPropertyRow kRows[] = {
        R::Custom<nEPT_Bool, &BoxRows::GetUse, &BoxRows::SetUse>(u"m_blUseStatic", u"Use Static"),
        R::Custom<nEPT_Object, &BoxRows::GetLook, &BoxRows::SetLook>(u"m_pStatic", u"Static"),
        R::Field<nEPT_Int, &Box::m_nInitX>(u"m_nInitX", u"Init X"),
        R::Field<nEPT_Int, &Box::m_nInitY>(u"m_nInitY", u"Init Y"),
        R::Field<nEPT_Int, &Box::m_nTrueX>(u"m_nTrueX", u"True X"),
        R::Field<nEPT_Int, &Box::m_nTrueY>(u"m_nTrueY", u"True Y"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- The board ----

CGGameMultiOrboxLevelObject::CGGameMultiOrboxLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"mg_multiorbox", kFlags, kAvailableFlags, kOriginRectCentre) {
    // A 512 by 512 rectangle whose centre is at 0.
    m_rcGame = {-256.0f, -256.0f, 256.0f, 256.0f, 0.0f};
}

// Naming the class makes plain that this class's own CleanUp runs during destruction.
CGGameMultiOrboxLevelObject::~CGGameMultiOrboxLevelObject() { CGGameMultiOrboxLevelObject::CleanUp(); }

int32_t CGGameMultiOrboxLevelObject::GetPropertyClassID(const char16_t* name) {
    // The name is tested for null before it is compared; names other than the two arrows go on to
    // CGLevelObject.
    if (name && (Str_Compare(name, u"m_pArrowNormal") == 0 || Str_Compare(name, u"m_pArrowOver") == 0)) {
        return CGExpSimpleGeometryR::kClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

IElementArray* CGGameMultiOrboxLevelObject::FindElementArray(const char16_t* name) {
    // A name that is not this array's leaves the cell index as it stands.
    if (!m_ElementArray.Names(name)) return nullptr;
    // The caller may add, remove or swap elements.
    m_Cells.MarkStale();
    return &m_ElementArray;
}

const SPuzzleCommands& CGGameMultiOrboxLevelObject::Commands() const {
    return SkipOrResetCommands<kActionReset>();
}

void CGGameMultiOrboxLevelObject::CleanUp() {
    m_pArrowNormal.Release();
    m_pArrowOver.Release();
    m_arrElements.RemoveAll();
    // The index holds positions in m_arrElements, which is now empty. TakeRead also comes through
    // here after a failed read, so a refused record leaves no boxes behind.
    m_Cells.MarkStale();
    m_strMovingSnd.Assign(u"");
    CleanUpKeepingFlags();
    DropContexts();
}

CGVector2 CGGameMultiOrboxLevelObject::BoardPoint(float col, float row) const {
    // Maps cell numbers to points about the board's middle, fractions included, so a sliding box
    // gets a place between cells. With 5 columns 64 wide, column 2 gives (2 - 2.5 + 0.5) * 64 = 0
    // and column 0 gives -128.
    return {(col - static_cast<float>(m_Board.cols) * 0.5f + 0.5f) * static_cast<float>(m_Board.cellW),
            (row - static_cast<float>(m_Board.rows) * 0.5f + 0.5f) * static_cast<float>(m_Board.cellH)};
}

CGVector3 CGGameMultiOrboxLevelObject::Project(float col, float row) const {
    const CGVector2 board = BoardPoint(col, row);
    // The third number is the size factor used for hit tests and arrows, so a flat board answers
    // 1.
    if (m_Board.angle == 0.0f) return {board.x, board.y, 1.0f};
    return m_Board.Project(board);
}

CGVector2 CGGameMultiOrboxLevelObject::Unproject(const CGVector2& point) const {
    // Takes the same shortcut for a flat board as Project, so that the two stay each other's
    // inverse.
    return m_Board.angle == 0.0f ? point : m_Board.Unproject(point);
}

void CGGameMultiOrboxLevelObject::IndexCells() const {
    m_Cells.Reset(m_Board.rows, m_Board.cols);
    for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
        const Box* e = m_arrElements.GetItems()[i];
        // Truncation gives a sliding box one cell at a time: between columns 1 and 2 it is indexed
        // at column 1, whichever way it slides.
        m_Cells.Place(Math_TruncToInt(e->m_fX), Math_TruncToInt(e->m_fY), i);
    }
}

int32_t CGGameMultiOrboxLevelObject::FindElementAt(int32_t col, int32_t row) const {
    // Off the board is -2 and a free cell is -1. Callers looking for room test for -1 exactly, so
    // the edge stops a box just as another box does.
    if (!m_Board.OnBoard(col, row)) return -2;
    // The index is rebuilt here when it is stale or the board's sides have changed, so several
    // lookups in a row share one pass over the boxes.
    if (!m_Cells.IsCurrent(m_Board.rows, m_Board.cols)) IndexCells();
    return m_Cells.At(col, row);
}

int32_t CGGameMultiOrboxLevelObject::HitTestElement(const CGVector2& point) const {
    if (!m_Board.IsValid()) return -1;
    for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
        const Box* e = m_arrElements.GetItems()[i];
        // A box without a look cannot be hit, and therefore cannot be picked, but it still takes
        // up its cell.
        if (!e->m_pStatic) continue;
        const CGVector3 p = Project(e->m_fX, e->m_fY);
        CGMatrix scaling;
        scaling.SetScaling(p.z, p.z, p.z);
        // The point is moved into the box's own frame and the look is scaled as the tilt asks. The
        // normal look is tested whatever look is drawn, so hovering does not change the area hit;
        // where boxes overlap, the lowest index wins.
        if (e->m_pStatic->HitTestTransformed(point.x - p.x, point.y - p.y, kNorm, scaling)) return i;
    }
    return -1;
}

bool CGGameMultiOrboxLevelObject::AllAtTrue() const {
    for (const Box* e : m_arrElements) {
        // Boxes without a look are obstacles and do not count. When no box has a look the answer
        // is true.
        if (e->m_pStatic && !e->IsAtTrue()) return false;
    }
    return true;
}

float CGGameMultiOrboxLevelObject::StepTime() const {
    // A slide across the board takes one step fewer than the cells it crosses.
    const float steps = static_cast<float>(std::max({m_Board.rows - 1, m_Board.cols - 1, 1}));
    // On a 5 by 9 board steps is 8, so a moving time above an eighth of the longest delay is cut
    // to that eighth. A moving time that is not a number fails this test and gets the cut value
    // too.
    if (m_fMovingTime * steps <= kWaitLongestDelay) return m_fMovingTime;
    return kWaitLongestDelay / steps;
}

Box* CGGameMultiOrboxLevelObject::Selected() const {
    // The index is checked against the present count, since elements may have been removed since
    // the box was picked; callers must expect null.
    return m_nSelected >= 0 && m_nSelected < m_arrElements.GetCount() ? m_arrElements.GetItems()[m_nSelected]
                                                                       : nullptr;
}

void CGGameMultiOrboxLevelObject::SetState(int32_t state) {
    // The state is stored before its entry work, because that work may call SetState again.
    // kStepEnded does not last: the same call leads on to moving, idle or completed.
    m_nState = state;
    if (state == kIdle) {
        m_nFree = m_nPointed = 0;
        m_nSelected = m_nHover = -1;
    } else if (state == kMoving) {
        // Each cell of a slide enters kMoving anew, so the sound is started once per step rather
        // than once per slide.
        if (m_pSound && m_strMovingSnd.IsNotEmpty()) m_pSound->PlaySound(m_strMovingSnd.GetText());
    } else if (state == kStepEnded) {
        Box* e = Selected();
        if (!e) {
            SetState(kIdle);
            return;
        }
        // The next cell in the same direction lies as far past the target as the start lay before
        // it: from 1 to 2 gives 2 * 2 - 1 = 3. If start and target are equal, this is the box's
        // own cell, which is taken, and the slide ends.
        const int32_t nx = 2 * e->m_nToX - e->m_nFromX;
        const int32_t ny = 2 * e->m_nToY - e->m_nFromY;
        if (FindElementAt(nx, ny) == -1) {
            e->StartMove(nx, ny, StepTime());
            m_Cells.MarkStale();
            SetState(kMoving);
            return;
        }
        // The solution is judged only where a slide stops, so a box that passes over its true cell
        // does not complete the board.
        SetState(AllAtTrue() ? kCompleted : kIdle);
    } else if (state == kCompleted) {
        SetCompleted();
    }
}

void CGGameMultiOrboxLevelObject::ResetPositions() {
    m_Cells.MarkStale();
    for (Box* e : m_arrElements) {
        // Start and target are set along with the place, because Update moves a box with no time
        // left onto its target cell.
        e->m_nFromX = e->m_nToX = e->m_nInitX;
        e->m_nFromY = e->m_nToY = e->m_nInitY;
        e->m_fX = static_cast<float>(e->m_nInitX);
        e->m_fY = static_cast<float>(e->m_nInitY);
        if (e->m_pStatic) e->m_pStatic->RewindAnimations();
    }
}

void CGGameMultiOrboxLevelObject::ResetPuzzle() {
    ResetPositions();
    // Ends steps still under way, which ResetPositions leaves running.
    for (Box* e : m_arrElements) e->m_fTimeLeft = 0.0f;
    // A completed board gets its boxes moved back but stays completed.
    if (m_nState != kCompleted) SetState(kIdle);
}

void CGGameMultiOrboxLevelObject::Init() {
    // The layout is brought up to date first, then the boxes are placed, and the state last drops
    // any selection or hover from before.
    UpdateLayout();
    ResetPositions();
    SetState(kIdle);
}

void CGGameMultiOrboxLevelObject::Skip() {
    m_Cells.MarkStale();
    for (Box* e : m_arrElements) {
        // The step targets keep their old cells. That holds because the completed state set below
        // stops Update from moving the boxes back to them.
        e->m_fX = static_cast<float>(e->m_nTrueX);
        e->m_fY = static_cast<float>(e->m_nTrueY);
        if (e->m_pStatic) e->m_pStatic->RewindAnimations();
    }
    SetState(kCompleted);
}

// ---- Mouse ----

bool CGGameMultiOrboxLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (!m_Board.IsValid()) return false;
    const CGVector2 p = LocalPoint(x, y);
    // The hit test takes the point as seen on the tilted board, while the direction is worked out
    // on the flat one, so both forms are kept.
    const CGVector2 u = Unproject(p);
    // The hover follows the pointer in each state; the direction below is worked out only while a
    // box is selected.
    m_nHover = HitTestElement(p);
    Box* e = Selected();
    if (m_nState != kSelected || !e) return false;
    // The board point of the middle of the cell's top edge.
    const CGVector2 r = BoardPoint(e->m_fX, e->m_fY - 0.5f);
    const float dx = u.x - r.x;
    const float dy = u.y - r.y;
    uint32_t side = 0;
    // The longer of the two distances decides the axis, and a tie goes to the row. With dx = 10
    // and dy = -30 the side is kUp.
    if (std::fabs(dy) > std::fabs(dx)) {
        side = dy >= 0.0f ? kDown : kUp;
    } else {
        side = dx >= 0.0f ? kRight : kLeft;
    }
    // A side that is not free counts as no side, so no arrow lights up and a press starts nothing.
    m_nPointed = (m_nFree & side) ? side : 0;
    return false;
}

bool CGGameMultiOrboxLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (!m_Board.IsValid()) return false;
    const int32_t hit = HitTestElement(LocalPoint(x, y));
    if (m_nState == kIdle) {
        // A box already on its true cell cannot be picked, so once at rest there it stays until a
        // reset.
        if (hit < 0 || m_arrElements.GetItems()[hit]->IsAtTrue()) return false;
        const Box* e = m_arrElements.GetItems()[hit];
        const int32_t cx = Math_TruncToInt(e->m_fX);
        const int32_t cy = Math_TruncToInt(e->m_fY);
        m_nFree = 0;
        // The comparison with -1 leaves out both taken cells and those off the board, which answer
        // -2. The free sides stay right while the box is selected, because no box moves in that
        // state.
        if (FindElementAt(cx + 1, cy) == -1) m_nFree |= kRight;
        if (FindElementAt(cx, cy - 1) == -1) m_nFree |= kUp;
        if (FindElementAt(cx - 1, cy) == -1) m_nFree |= kLeft;
        if (FindElementAt(cx, cy + 1) == -1) m_nFree |= kDown;
        m_nSelected = hit;
        SetState(kSelected);
        return false;
    }
    // Presses during a slide or on a completed board do nothing.
    if (m_nState != kSelected) return false;
    // A press on a box, the selected one or another, drops the selection; picking the other box
    // takes a further press.
    if (hit >= 0) {
        SetState(kIdle);
        return false;
    }
    Box* e = Selected();
    // The side comes from the last OnMouseMove, not from this press, and going idle clears it. A
    // press with no free side pointed at leaves the box selected.
    if (!e || m_nPointed == 0) return false;
    static constexpr struct {
        uint32_t side;
        int32_t dx, dy;
    } kSteps[] = {{kRight, 1, 0}, {kUp, 0, -1}, {kLeft, -1, 0}, {kDown, 0, 1}};
    for (const auto& s : kSteps) {
        if ((m_nPointed & s.side) == 0) continue;
        // Starts the first cell of the slide; SetState adds the following ones in the same
        // direction.
        e->StartMove(Math_TruncToInt(e->m_fX + static_cast<float>(s.dx)),
                     Math_TruncToInt(e->m_fY + static_cast<float>(s.dy)), StepTime());
        m_Cells.MarkStale();
        SetState(kMoving);
        break;
    }
    return false;
}

// ---- Frames ----

bool CGGameMultiOrboxLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // Boxes on a completed board must not be updated: after Skip their step targets still name
    // other cells, and Update would move them there.
    if (m_nState == kCompleted) return false;
    for (Box* e : m_arrElements) e->Update(seconds);
    // Must come before the step's end is handled, because that looks up the next cell and needs
    // the boxes' new places.
    m_Cells.MarkStale();
    Box* e = Selected();
    // Checked after the boxes have moved, so the box stands exactly on its cell. The next step
    // starts with its full time and nothing is carried over from this frame, so a slide advances
    // at most one cell per update.
    if (m_nState == kMoving && e && !e->IsMoving()) SetState(kStepEnded);
    return false;
}

void CGGameMultiOrboxLevelObject::RenderArrows(CGERenderer* renderer, const Box& e, const CGVector3& t, float alpha) {
    static constexpr struct {
        uint32_t side;
        float dx, dy;
    } kArrows[] = {{kRight, 1.0f, 0.0f}, {kUp, 0.0f, -1.0f}, {kLeft, -1.0f, 0.0f}, {kDown, 0.0f, 1.0f}};
    for (int32_t k = 0; k < 4; ++k) {
        const auto& arrow = kArrows[k];
        // Each arrow is placed on the neighbouring cell, through the same projection as the boxes.
        const CGVector3 a = Project(e.m_fX + arrow.dx, e.m_fY + arrow.dy);
        float angle = 0.0f;
        if (arrow.side == kUp || arrow.side == kDown) {
            // On a tilted board the line from the box to the cell above or below may lean. The
            // angle between that line and the vertical turns the arrow along it; on a flat board
            // vx is 0 and there is no lean.
            const float vx = a.x - t.x;
            const float vy = a.y - t.y;
            Vec2_Angle(&angle, vx, vy, 0.0f, vy >= 0.0f ? 1.0f : -1.0f);
            // The lean is turned the other way to the right of the board's middle.
            if (a.x > 0.0f) angle = -angle;
        }
        if ((m_nFree & arrow.side) == 0) continue;
        CGExpSimpleGeometryR* look = m_nPointed == arrow.side ? m_pArrowOver.Peek() : m_pArrowNormal.Peek();
        if (!look) continue;
        CGMatrix rotation;
        // One drawing serves all four sides, a quarter turn apart in the table's order: right is
        // not turned, up is turned by -90 degrees, left by -180 and down by -270.
        rotation.SetRotationZ(angle - static_cast<float>(k) * 1.5707964f);
        CGMatrix scaling;
        scaling.SetScaling(a.z, a.z, a.z);
        CGMatrix move;
        move.SetTranslation(a.x, a.y, a.z);
        CGMatrix scaled;
        // Turn, scale and move are combined in this order, so the scaling does not shift the
        // arrow's place.
        rotation.Multiply(scaled, scaling);
        CGMatrix placed;
        scaled.Multiply(placed, move);
        m_Batch.Add(renderer, look, alpha, placed);
    }
}

bool CGGameMultiOrboxLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // Returns before the origin is pushed, which keeps push and pop in pairs.
    if (!m_Board.IsValid()) return true;
    PushOrigin(renderer, Origin(), false);
    const float alpha = GetEffectiveAlpha();
    // Goes through the cells rather than the list of boxes, so the drawing order follows the rows
    // from the top whatever order the boxes are stored in.
    for (int32_t row = 0; row < m_Board.rows; ++row) {
        for (int32_t col = 0; col < m_Board.cols; ++col) {
            if (m_blEditMode) {
                const CGVector3 c = Project(static_cast<float>(col), static_cast<float>(row));
                CGMatrix move;
                move.SetTranslation(c.x, c.y, c.z);
                // The frame is a 16 by 16 mark about the cell's middle, whatever the size of the
                // cell.
                m_Batch.AddFrame(kEditFrameColor, {-8.0f, -8.0f, 8.0f, 8.0f, 0.0f}, move);
            }
            const int32_t index = FindElementAt(col, row);
            // The cell is found by truncated place, but the box is drawn at its exact one, so a
            // sliding box moves smoothly between cells.
            if (index < 0) continue;
            const Box& e = *m_arrElements.GetItems()[index];
            const CGVector3 t = Project(e.m_fX, e.m_fY);
            if (e.m_pStatic) {
                if (e.IsAtTrue()) {
                    e.m_pStatic->Render(m_Batch, renderer, kTrue, alpha, t);
                    e.m_pStatic->Render(m_Batch, renderer, kTrueAnimation, alpha, t);
                } else {
                    // Hover wins over selection, so the selected box shows the over look while the
                    // pointer is on it.
                    const int32_t number = index == m_nHover ? kOver : index == m_nSelected ? kPress : kNorm;
                    e.m_pStatic->Render(m_Batch, renderer, number, alpha, t);
                }
            }
            if (m_nState == kSelected && index == m_nSelected) RenderArrows(renderer, e, t, alpha);
        }
    }
    // The looks were gathered relative to the pushed origin, so they are drawn before it is
    // popped.
    m_Batch.Flush(renderer);
    PopOrigin(renderer);
    return true;
}

void CGGameMultiOrboxLevelObject::ForEachLook(CGERenderer* renderer, int32_t type, int32_t pass) {
    for (Box* e : m_arrElements) {
        if (e->m_pStatic) e->m_pStatic->ForEach(renderer, type, pass);
    }
    LookPass_Run(m_pArrowNormal.Peek(), renderer, type, pass);
    LookPass_Run(m_pArrowOver.Peek(), renderer, type, pass);
}

// ---- Records ----

bool CGGameMultiOrboxLevelObject::TransferSettings(CRecordTransfer& t) {
    // Shared by the level record and the saved state. The board's depth is left to the callers,
    // because it follows the elements in the first and these settings in the second.
    TiltedBoard_TransferHead(t, *this, [this] { LogRefused(u"rows or columns outside 0 .. 256"); });
    t.Float(m_fMovingTime);
    t.Float(m_Board.angle);
    return t.Ok();
}

bool CGGameMultiOrboxLevelObject::TransferPlayed(CRecordTransfer& t, int32_t& phase, int32_t& selected,
                                                 std::vector<SBoxStep>& steps) {
    if (t.IsWriting()) {
        // When writing, the steps are taken from the boxes here. When reading, the caller must
        // have sized the list to the number of boxes, since the record holds no count for it.
        steps.clear();
        for (const Box* b : m_arrElements) {
            steps.push_back({b->m_nFromX, b->m_nFromY, b->m_nToX, b->m_nToY, b->m_fX, b->m_fY, b->m_fTimeLeft});
        }
    }
    t.Int32(phase);
    t.Int32(selected);
    for (Step& step : steps) TransferStep(t, step);
    return t.Ok();
}

bool CGGameMultiOrboxLevelObject::PlayUnderWay() const {
    // A selected box alone makes the game count as under way, even with each box on its start
    // cell.
    if (m_nState != kIdle) return true;
    return std::any_of(m_arrElements.begin(), m_arrElements.end(), [](const Box* b) {
        return b->IsMoving() || b->m_fX != static_cast<float>(b->m_nInitX) ||
               b->m_fY != static_cast<float>(b->m_nInitY);
    });
}

bool CGGameMultiOrboxLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // The version is settled by the state of play, and the From test further down writes the
    // played part for that same version.
    CRecordTransfer t = CRecordTransfer::Writer(*file, PlayUnderWay() ? kPlayVersion : kVersion);
    // The order from here on is the one Load reads: settings, elements, depth, both arrows, then
    // the sound.
    t.Version();
    TransferSettings(t);
    BoardPieces_TransferCounted(t, m_arrElements, kElementBytes,
                  [&](Box& b) { return b.TransferPlace(t) && b.TransferLook(t, nullptr, nullptr, false); });
    t.Float(m_Board.depth);
    GameFields_Geometry(t, m_pArrowNormal, nullptr, false);
    GameFields_Geometry(t, m_pArrowOver, nullptr, false);
    t.String(m_strMovingSnd);
    if (!t.From(kPlayVersion)) return t.Ok();
    int32_t phase = m_nState;
    int32_t selected = m_nSelected;
    std::vector<Step> steps;
    return TransferPlayed(t, phase, selected, steps);
}

bool CGGameMultiOrboxLevelObject::TakeRead(bool read, CGRefArray<Box>& boxes,
                                           CGCountedRef<CGExpSimpleGeometryR>& normal,
                                           CGCountedRef<CGExpSimpleGeometryR>& over, CGERenderer* renderer,
                                           CGSndManager* sound) {
    // The settings have already been read into the members by now, so a failed read clears the
    // whole board instead of keeping a mixture.
    if (!ReadIntact(read)) {
        boxes.Free();
        CleanUp();
        return false;
    }
    // The boxes go in before Init, which places them and drops the old selection.
    BoardPieces_Replace(m_arrElements, boxes);
    m_pArrowNormal = normal;
    m_pArrowOver = over;
    SetResourceContext(renderer, sound);
    Init();
    return true;
}

bool CGGameMultiOrboxLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Boxes and arrows are collected outside the board and reach it through TakeRead once the
    // whole record has been read.
    CGRefArray<Box> boxes;
    CGCountedRef<CGExpSimpleGeometryR> normal;
    CGCountedRef<CGExpSimpleGeometryR> over;
    bool read = t.Version() && TransferSettings(t) &&
                BoardPieces_TransferCounted(t, boxes, kElementBytes,
                              [&](Box& b) {
                                  return b.TransferPlace(t) && b.TransferLook(t, renderer, sound, loadResources);
                              }) &&
                t.Float(m_Board.depth) && GameFields_Geometry(t, normal, renderer, loadResources) &&
                GameFields_Geometry(t, over, renderer, loadResources);
    // A version 1 record ends before the sound name, so it is not asked for there.
    if (read && t.GetVersion() > 1) read = t.String(m_strMovingSnd);
    // A game under way: the board as played.
    const bool played = read && t.From(kPlayVersion);
    int32_t phase = kIdle;
    int32_t selected = -1;
    // One step per box read, as the played part relies on the element count given earlier.
    std::vector<Step> steps(played ? static_cast<size_t>(boxes.GetCount()) : 0u);
    if (played) read = TransferPlayed(t, phase, selected, steps);
    if (!TakeRead(read, boxes, normal, over, renderer, sound)) return false;
    // Comes after TakeRead, whose Init would otherwise put the boxes back on their start cells.
    if (played) GoOnFrom(phase, selected, steps);
    return true;
}

// The loaded board takes up its saved play: every box where it stood or
// stepped, a slide going on, a solved board solved (one the completion bits
// do not back is judged by its boxes anew). A selection waits for a new
// click.
void CGGameMultiOrboxLevelObject::GoOnFrom(int32_t phase, int32_t selected, const std::vector<SBoxStep>& steps) {
    // The floor of 0 keeps the upper bound of each clamp from falling below the lower one on a
    // board without columns or rows.
    const int32_t lastColumn = std::max(m_Board.cols - 1, 0);
    const int32_t lastRow = std::max(m_Board.rows - 1, 0);
    for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
        Box& b = *m_arrElements.GetItems()[i];
        // Needs one step for each element, in the same order; both loaders size the list from the
        // element count.
        const Step& s = steps[static_cast<size_t>(i)];
        // Cells from the record are pulled onto the board: on 5 columns a stored 7 becomes 4.
        b.m_nFromX = std::clamp(s.fromX, 0, lastColumn);
        b.m_nFromY = std::clamp(s.fromY, 0, lastRow);
        b.m_nToX = std::clamp(s.toX, 0, lastColumn);
        b.m_nToY = std::clamp(s.toY, 0, lastRow);
        b.m_fX = std::clamp(s.x, 0.0f, static_cast<float>(lastColumn));
        b.m_fY = std::clamp(s.y, 0.0f, static_cast<float>(lastRow));
        // A step counts its time down from its duration; at 0 or less it
        // has arrived.
        b.m_fTimeLeft = std::min(s.timeLeft, Wait_Delay(b.m_fDuration));
    }
    m_Cells.MarkStale();
    if (phase == kCompleted) {
        if (ShowsCompletion()) {
            // Set directly, so a completion already recorded does not run SetCompleted again.
            m_nState = kCompleted;
        } else {
            SetState(AllAtTrue() ? kCompleted : kIdle);
        }
        return;
    }
    // Other phases stay in the idle state that Init has set, as does a slide whose box number is
    // out of range.
    if ((phase != kMoving && phase != kStepEnded) || selected < 0 || selected >= m_arrElements.GetCount()) return;
    m_nSelected = selected;
    // Set directly, so loading does not play the moving sound. A step saved just as it ended is
    // taken as moving too, and the next Update finds it finished and carries on from there.
    m_nState = kMoving;
}

bool CGGameMultiOrboxLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    // Unlike Save, this writes the played part whatever the state of play.
    CRecordTransfer t = CRecordTransfer::Writer(*state, kMultiOrboxPlayedStateVersion);
    t.Version();
    TransferSettings(t);
    t.Float(m_Board.depth);
    int32_t count = m_arrElements.GetCount();
    t.Count(count, kElementStateBytes);
    t.String(m_strMovingSnd);
    // Places go into the first file and looks into the second, so the boxes must be written in the
    // same order in both.
    for (Box* b : m_arrElements) b->TransferPlace(t);
    int32_t phase = m_nState;
    int32_t selected = m_nSelected;
    std::vector<Step> steps;
    TransferPlayed(t, phase, selected, steps);
    // Without an open second file the state holds no arrows or looks.
    if (!IsOpen(second)) return t.Ok();
    CRecordTransfer r = CRecordTransfer::Writer(*second, kVersion);
    r.Version();
    GameFields_Geometry(r, m_pArrowNormal, nullptr, false);
    GameFields_Geometry(r, m_pArrowOver, nullptr, false);
    for (Box* b : m_arrElements) {
        // Each look in the second file is preceded by a version number of its own, which LoadState
        // reads and does not use.
        int32_t version = 1;
        r.Int32(version);
        b->TransferLook(r, nullptr, nullptr, false);
    }
    return t.Ok() && r.Ok();
}

bool CGGameMultiOrboxLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                            CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t count = 0;
    // The count is checked before any box is made, and each test stops the chain at the first
    // failure.
    bool read = t.Version() && TransferSettings(t) && t.Float(m_Board.depth) && t.Count(count, kElementStateBytes) &&
                t.Check(count <= IElementArray::kMaxElements) && t.String(m_strMovingSnd);
    CGRefArray<Box> boxes;
    for (int32_t i = 0; read && i < count; ++i) {
        CGCountedRef<Box> made;
        made.Adopt(Box::Make());
        // The list takes its own reference; the local one is given up at the end of each pass.
        boxes.Add(made.Peek());
    }
    // Starts from the present arrows, so a state without a second file keeps them.
    CGCountedRef<CGExpSimpleGeometryR> normal = m_pArrowNormal;
    CGCountedRef<CGExpSimpleGeometryR> over = m_pArrowOver;
    // Once one read has failed the remaining boxes are skipped, and TakeRead then refuses the
    // whole state.
    for (Box* b : boxes) read = read && b->TransferPlace(t);
    // From version 3 the board as played; older states start it anew.
    const bool played = read && t.From(kMultiOrboxPlayedStateVersion);
    int32_t phase = kIdle;
    int32_t selected = -1;
    std::vector<Step> steps(played ? static_cast<size_t>(count) : 0u);
    if (played) read = TransferPlayed(t, phase, selected, steps);
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && GameFields_Geometry(r, normal, renderer, loadResources) &&
               GameFields_Geometry(r, over, renderer, loadResources);
        for (Box* b : boxes) {
            int32_t version = 0;
            read = read && r.Int32(version) && b->TransferLook(r, renderer, sound, loadResources);
        }
    }
    if (!TakeRead(read, boxes, normal, over, renderer, sound)) return false;
    // As in Load, the saved play is put back after TakeRead has run Init.
    if (played) GoOnFrom(phase, selected, steps);
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameMultiOrboxLevelObject::GetPropertyRows() {
    using O = CGGameMultiOrboxLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    using B = TTiltedBoardRows<O>;
    static constexpr SPropertyRow kGroup[] = {R::Group(u"MultiOrbox Level Object")};
    static constexpr SPropertyRow kLists[] = {R::Plain(u"m_arrElements", nEPT_Array, u"Elements")};
    static constexpr SPropertyRow kPlay[] = {
        R::Field<nEPT_Float, &O::m_fMovingTime>(u"m_fMovingTime", u"Moving Time"),
        R::Custom<nEPT_Object, &G::GetObject<&O::m_pArrowNormal>, &G::SetGeometry<&O::m_pArrowNormal>>(
            u"m_pArrowNormal", u"Arrow Normal"),
        R::Custom<nEPT_Object, &G::GetObject<&O::m_pArrowOver>, &G::SetGeometry<&O::m_pArrowOver>>(u"m_pArrowOver",
                                                                                                   u"Arrow Over"),
        R::Field<nEPT_String, &O::m_strMovingSnd>(u"m_strMovingSnd", u"Moving Sound"),
        R::Flag<&O::m_blEditMode>(u"m_blEditMode", u"Edit Mode"),
        R::Button<&O::Init>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__MultiOrbox Level Object"),
    };
    // The order of the join is the order of the rows: the group's opening, place and sides, the
    // element list, the tilt, then the play settings with the closing row.
    static constexpr auto kRows = PropertyRows_Join(kGroup, B::PlaceAndSides(), kLists, B::Tilt(), kPlay);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
