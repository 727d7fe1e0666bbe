// The clock game: drag two hands to the true time.
#include "minigames/tiles/CGGameClockLevelObject.h"

#include <algorithm>
#include <cmath>

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MechanismGameFields.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// Runs a clock puzzle in which the player turns two hands until they show a set time. A press
// picks a hand and sets the drag mode, moves turn the cursor's angle into a whole hour or minute,
// and WinTest compares the result with the true time after each such move. Once solved, the drag
// mode locks out further mouse input. Drawing and picking build a hand's matrix from the same
// current hour and minute. Records and property edits change the same fields, so edits to the
// times run WinTest too.
constexpr float kFullTurn = 6.2831855f;
// The left button in the key state of a mouse move.
constexpr uint32_t kLeftButton = 0x1;

// The position is written into the fourth row after the rotation is set, so the hand turns about
// its own origin and the offset itself is not turned.
CGMatrix TurnThenMove(float angle, const CGVector3& origin) {
    CGMatrix turn;
    turn.SetRotationZ(angle);
    turn.m[3][0] = origin.x;
    turn.m[3][1] = origin.y;
    turn.m[3][2] = origin.z;
    return turn;
}

}  // namespace

CGGameClockLevelObject::CGGameClockLevelObject()
    : CGMiniGameLevelObject(17, u"game_clock_", kFlags, kAvailableFlags, {100.0f, 100.0f, 100.0f}) {}

CGGameClockLevelObject::~CGGameClockLevelObject() { CGGameClockLevelObject::CleanUp(); }

int32_t CGGameClockLevelObject::GetPropertyClassID(const char16_t* name) {
    if (name && (Str_Compare(name, u"m_pGeomArrowHour") == 0 || Str_Compare(name, u"m_pGeomArrowMin") == 0)) {
        return CGExpSimpleGeometryR::kClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

// The times go back to the values of the member initialisers. The destructor calls this by its
// qualified name, as virtual calls there no longer reach a derived class.
void CGGameClockLevelObject::CleanUp() {
    CleanUpResettingFlags(kFlags, kFlags);
    m_nTrueHour = 1;
    m_nTrueMin = 5;
    m_nTrueMinEpsilon = 2;
    m_nCurHour = 0;
    m_nCurMin = 0;
    m_pGeomArrowHour.Release();
    m_pGeomArrowMin.Release();
    DropContexts();
}

// Keeps the tolerance in 0 to 59: -3 becomes 0, 60 becomes 0 and 75 becomes 15.
void CGGameClockLevelObject::SetTolerance(int32_t minutes) { m_nTrueMinEpsilon = std::max(minutes, 0) % 60; }

// With a true minute of 5 and a tolerance of 2, minutes 3 to 7 win. The bounds are not wrapped, so
// a true minute of 0 gives -2 to 2 and minute 58 does not win. They are 64-bit because the fields
// can hold any int32 and the sums could overflow.
void CGGameClockLevelObject::WinTest() {
    const int64_t low = int64_t{m_nTrueMin} - m_nTrueMinEpsilon;
    const int64_t high = int64_t{m_nTrueMin} + m_nTrueMinEpsilon;
    if (m_nCurHour == m_nTrueHour && low <= m_nCurMin && m_nCurMin <= high) {
        m_nCurMin = m_nTrueMin;
        m_nDragMode = kSolved;
        SetFlags(kGameCompletionFlags, 0);
        return;
    }
    SetFlags(0, kGameCompletionFlags);
}

// Goes through WinTest so that locking and completion happen in one place. The test passes because
// the tolerance is never negative, which puts the true minute inside its own range.
void CGGameClockLevelObject::Skip() {
    m_nCurHour = m_nTrueHour;
    m_nCurMin = m_nTrueMin;
    WinTest();
}

// Ends a drag, and serves as the button-up handler too. A solved clock stays solved, since going
// back to idle would let the hands be picked again.
bool CGGameClockLevelObject::OnMouseLeave(float, float, uint32_t) {
    if (m_nDragMode == kSolved) return false;
    m_nDragMode = kIdle;
    return true;
}

// A missing hand is never picked. The test uses the resting position, without the vibration offset
// that Render adds.
bool CGGameClockLevelObject::PicksHand(CGExpSimpleGeometryR* hand, float angle, float x, float y) const {
    float depth = 0.0f;
    return hand && hand->HitTestTransformed(x, y, &depth, TurnThenMove(angle, m_vPos));
}

// The hour hand is tested first, so it takes the press where the two hands overlap. A press that
// misses both drops a drag left over from before.
bool CGGameClockLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_nDragMode == kSolved) return false;
    if (PicksHand(m_pGeomArrowHour.Peek(), static_cast<float>(m_nCurHour) * kHourAngle, x, y)) {
        m_nDragMode = kDragHour;
    } else if (PicksHand(m_pGeomArrowMin.Peek(), static_cast<float>(m_nCurMin) * kMinuteAngle, x, y)) {
        m_nDragMode = kDragMinute;
    } else {
        m_nDragMode = kIdle;
    }
    return true;
}

bool CGGameClockLevelObject::OnMouseMove(float x, float y, uint32_t keys) {
    if (m_nDragMode == kIdle || m_nDragMode == kSolved || !(keys & kLeftButton)) return false;
    // The angle is 0 at three o'clock and grows clockwise with y pointing down, hence the 3 hours
    // and 15 minutes added below. The negative half is moved up by a full turn first, so the
    // divisions give counts from zero.
    float e = std::atan2(y - m_vPos.y, x - m_vPos.x);
    if (e < 0.0f) e += kFullTurn;
    if (m_nDragMode == kDragHour) {
        // At 100 degrees the floor of 100 / 30 is 3, giving hour 6; at 310 degrees it is 10,
        // giving 13 and so 1. A dragged hour is therefore 1 to 12, with twelve kept as 12 and not
        // 0.
        m_nCurHour = 3 + static_cast<int32_t>(std::floor(e / kHourAngle));
        if (m_nCurHour > 12) m_nCurHour -= 12;
    } else {
        // At 100 degrees the floor of 100 / 6 is 16, giving minute 31; at 275 degrees it is 45,
        // giving 60 and so 0.
        m_nCurMin = 15 + static_cast<int32_t>(std::floor(e / kMinuteAngle));
        if (m_nCurMin >= 60) m_nCurMin -= 60;
    }
    // Tested during the drag, so the clock can lock before the button is released; later moves
    // then stop at the check above.
    WinTest();
    return false;
}

bool CGGameClockLevelObject::Update(int32_t frameId, float seconds) {
    const bool done = CGLevelObject::Update(frameId, seconds);
    if (done) return done;
    if (m_pGeomArrowMin) m_pGeomArrowMin->SetAlpha(m_fCurAlpha);
    if (m_pGeomArrowHour) m_pGeomArrowHour->SetAlpha(m_fCurAlpha);
    return false;
}

// A missing hand leaves the result as it was, so a clock without hands still renders as true.
void CGGameClockLevelObject::DrawHand(CGERenderer* renderer, CGExpSimpleGeometryR* hand, float angle,
                                      const CGVector3& origin, bool& result) {
    if (!hand) return;
    // The fade scale is multiplied into the hand's own matrix, so the matrix is put back after
    // drawing. Otherwise a scale of 0.5 would become 0.25 on the next frame.
    const CGMatrix own = hand->m_mtrxWorld;
    hand->m_mtrxWorld.m[0][0] *= m_fFadeScale;
    hand->m_mtrxWorld.m[1][1] *= m_fFadeScale;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(TurnThenMove(angle, origin));
    renderer->ApplyTransforms();
    hand->SetAlpha(GetEffectiveAlpha());
    result = hand->Render(renderer);
    hand->m_mtrxWorld = own;
    renderer->PopWorldMatrix();
    renderer->ApplyTransforms();
}

bool CGGameClockLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return true;
    CGVector3 origin = m_vPos;
    // One offset is taken for both hands, so they shake together.
    const CGVector2 shake = DrawVibrationOffset();
    origin.x += shake.x;
    origin.y += shake.y;
    bool result = true;
    DrawHand(renderer, m_pGeomArrowHour.Peek(), static_cast<float>(m_nCurHour) * kHourAngle, origin, result);
    DrawHand(renderer, m_pGeomArrowMin.Peek(), static_cast<float>(m_nCurMin) * kMinuteAngle, origin, result);
    return result;
}

void CGGameClockLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pGeomArrowHour) m_pGeomArrowHour->OnCreateResources(renderer, type);
    if (m_pGeomArrowMin) m_pGeomArrowMin->OnCreateResources(renderer, type);
}

void CGGameClockLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    if (m_pGeomArrowHour) m_pGeomArrowHour->OnReleaseResources(renderer, type);
    if (m_pGeomArrowMin) m_pGeomArrowMin->OnReleaseResources(renderer, type);
}

// This call brings no renderer, so it uses the one that Load or LoadState stored.
void CGGameClockLevelObject::OnLoadResources() {
    if (m_pGeomArrowHour) m_pGeomArrowHour->CreateVB(m_pGeometryRenderer);
    if (m_pGeomArrowMin) m_pGeomArrowMin->CreateVB(m_pGeometryRenderer);
}

bool CGGameClockLevelObject::GetRect(CGRect& out, bool world) {
    out = GameArea_Rect(m_rcActiveRect, world ? GetWorldPosition() : m_vPos);
    return true;
}

bool CGGameClockLevelObject::HitTest(float x, float y, float* z) {
    return GameArea_HitsOwnRect(*this, x, y, z, m_vPos.z);
}

// ---- Records ----

bool CGGameClockLevelObject::TransferTimes(CRecordTransfer& t) {
    // The same chain reads or writes, depending on the transfer, so its order is the stored
    // layout. It stops at the first field that fails.
    return t.Int32(m_nTrueHour) && t.Int32(m_nTrueMin) && t.Int32(m_nCurHour) && t.Int32(m_nCurMin);
}

bool CGGameClockLevelObject::TransferHands(CRecordTransfer& t, CGERenderer* renderer) {
    return GameFields_Geometry(t, m_pGeomArrowHour, renderer, false) &&
           GameFields_Geometry(t, m_pGeomArrowMin, renderer, false);
}

bool CGGameClockLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && t.String(m_strName) && t.Vector3(m_vPos) && TransferTimes(t) &&
           t.Int32(m_nTrueMinEpsilon) && TransferHands(t, nullptr) && t.Rect(m_rcActiveRect);
}

bool CGGameClockLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (RecordVersionRefused(t, kRecordVersion)) return false;
    m_pGeometryRenderer = renderer;
    // Version 1 has no tolerance, so the value the object already holds is kept.
    const bool read = t.String(m_strName) && t.Vector3(m_vPos) && TransferTimes(t) &&
                      (!t.From(2) || t.Int32(m_nTrueMinEpsilon)) && TransferHands(t, renderer) &&
                      t.Rect(m_rcActiveRect);
    // A tolerance is kept as its property keeps it: a negative one would
    // leave no minute that wins, not even the skip's.
    SetTolerance(m_nTrueMinEpsilon);
    return ReadIntact(read);
}

bool CGGameClockLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state);
    int32_t version = kStateVersion;
    if (!(t.Int32(version) && t.String(m_strName) && t.Vector3(m_vPos) && TransferTimes(t) &&
          t.Int32(m_nTrueMinEpsilon) && t.Rect(m_rcActiveRect))) {
        return false;
    }
    // The hands go to the second stream only. Without an open one, the state is complete with the
    // fields alone, and LoadState accepts that in the same way.
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Writer(*second);
    return s.Int32(version) && TransferHands(s, nullptr);
}

bool CGGameClockLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (StateVersionRefused(t, kStateVersion)) return false;
    m_pGeometryRenderer = renderer;
    const bool read = t.String(m_strName) && t.Vector3(m_vPos) && TransferTimes(t) && t.Int32(m_nTrueMinEpsilon) &&
                      t.Rect(m_rcActiveRect);
    // Runs before the read is judged, so even a broken read leaves a tolerance in range.
    SetTolerance(m_nTrueMinEpsilon);
    if (!ReadIntact(read)) return false;
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Reader(*second);
    int32_t word = 0;
    if (s.Int32(word) && TransferHands(s, renderer)) return true;
    LogRefused(u"the hands cannot be read");
    return false;
}

// ---- Properties ----

const CPropertyRowTable& CGGameClockLevelObject::GetPropertyRows() {
    using O = CGGameClockLevelObject;
    using R = TPropertyRows<O>;
    using G = TGameObjectRows<O>;
    // Each field that WinTest reads runs it after an edit. Setting the current minute to 6 with a
    // true time of 1:05, a tolerance of 2 and the hour at 1 therefore solves the clock and snaps
    // the minute to 5.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameClock Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        G::Geometry<&O::m_pGeomArrowHour>(u"m_pGeomArrowHour", u"Hour arrow"),
        G::Geometry<&O::m_pGeomArrowMin>(u"m_pGeomArrowMin", u"Min arrow"),
        R::Field<nEPT_Int, &O::m_nTrueHour>(u"m_nTrueHour", u"True Hour").Then(R::Run<&O::WinTest>),
        R::Field<nEPT_Int, &O::m_nTrueMin>(u"m_nTrueMin", u"True Min").Then(R::Run<&O::WinTest>),
        R::Access<nEPT_Int, &O::GetTolerance, &O::SetTolerance>(u"m_nTrueMinEpsilon", u"True Min Epsilon")
            .Then(R::Run<&O::WinTest>),
        R::Field<nEPT_Int, &O::m_nCurHour>(u"m_nCurHour", u"Current Hour").Then(R::Run<&O::WinTest>),
        R::Field<nEPT_Int, &O::m_nCurMin>(u"m_nCurMin", u"Current Min").Then(R::Run<&O::WinTest>),
        R::Field<nEPT_Rect, &O::m_rcActiveRect>(u"m_rcActiveRect", u"Active Rect"),
        R::End(u"__GameClock Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
