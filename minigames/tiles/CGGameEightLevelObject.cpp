// The two-circle ball game: two crossing rings of balls turned by commands.
#include "minigames/tiles/CGGameEightLevelObject.h"

#include <algorithm>
#include <cmath>

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/MechanismGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/tiles/TTransformRows.h"
#include "platform/os/Random.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "scene/CGCmdEvent.h"

namespace KV3 {
namespace {

// Runs a puzzle of two crossing rings of balls in two colours, stored as 0 and 1, where turning
// one ring carries balls into the other through the shared places. A command text reaches Turn,
// which moves the ring arrays at once and adds an angle that Update runs down, so the picture
// slides towards a board that is already final. Each ring keeps its own copy of the shared balls,
// and every turn copies them across. The number of zeros in ring 1 decides completion. Turns are
// accepted only once Reset, Skip or a read record has filled both rings to the ball count.
constexpr float kEightFullTurn = 6.2831855f;
constexpr float kHalfTurn = 3.1415927f;
// Two full turns a second over N steps: one step in half a second.
constexpr float kTurnSpeed = 12.566371f;

struct SRingCommand {
    const char16_t* text;
    int32_t turn;
};
// The texts are compared whole in ExecuteEvent, and the turn beside each is the kind that Turn and
// TurnArrays take.
constexpr SRingCommand kRingCommands[] = {
    {u"circle1_left", CGGameEightLevelObject::kRing1Left},
    {u"circle1_right", CGGameEightLevelObject::kRing1Right},
    {u"circle2_left", CGGameEightLevelObject::kRing2Left},
    {u"circle2_right", CGGameEightLevelObject::kRing2Right},
};

// The last value moved to the front, or the first to the back.
void RotateUp(CGArray<int32_t>& ring) {
    // Below two values there is nothing to move, and with an empty ring the middle iterator would
    // fall before the start.
    const int32_t n = ring.GetCount();
    if (n < 2) return;
    std::rotate(ring.begin(), ring.begin() + (n - 1), ring.end());
}
void RotateDown(CGArray<int32_t>& ring) {
    if (ring.GetCount() < 2) return;
    std::rotate(ring.begin(), ring.begin() + 1, ring.end());
}

}  // namespace

CGGameEightLevelObject::CGGameEightLevelObject()
    : CGMiniGameLevelObject(18, u"game8_", kFlags, kAvailableFlags, {}) {}

// The qualified call names this class's own clean-up, since a virtual call made during destruction
// could not reach a further derived one.
CGGameEightLevelObject::~CGGameEightLevelObject() { CGGameEightLevelObject::CleanUp(); }

void CGGameEightLevelObject::CleanUp() {
    CleanUpKeepingFlags();
    m_pTexture.Release();
    DropContexts();
}

// The sound manager is replaced by null whatever the caller passes, so the game holds only the
// renderer.
void CGGameEightLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager*) {
    CGMiniGameLevelObject::SetResourceContext(renderer, nullptr);
}

// With two balls and different shared indices every place would be shared, ring 2 would get no
// ball of the second colour, and the scramble loop in Reset could never end. The arguments are
// unsigned, so a negative setting cast by a caller becomes a huge number and is refused here as
// well.
bool CGGameEightLevelObject::IsPlayable(uint32_t balls, uint32_t k1, uint32_t k2) {
    return balls > 2 && balls <= kMaxBalls && k1 < balls && k2 < balls;
}

// Gives 0 for no balls to avoid the division. With 10 balls a step is about 0.628, or 36 degrees.
float CGGameEightLevelObject::Step() const {
    return m_nBallsCount == 0 ? 0.0f : kEightFullTurn / static_cast<float>(m_nBallsCount);
}

// Ring 1 runs by falling angle and ring 2 by rising angle, so that equal indices meet at the
// shared places. With N = 10, k1 = 1 and k2 = 5, ring 1 has place 1 at -36 degrees and ring 2 has
// it at 180 + 36 * (1 - 6) = 0 degrees, which is the same point once CenterRing2 has set the
// centre. DrawRing repeats these formulas, so both must change together.
CGVector3 CGGameEightLevelObject::BallPosition(int32_t ring, int32_t i) const {
    const float g = Step();
    const float index = static_cast<float>(i);
    if (ring == 1) {
        const float a = -g * index;
        return m_vCircle1Pos + CGVector3{m_fCircleRad * std::cos(a), m_fCircleRad * std::sin(a), 0.0f};
    }
    const float b = kHalfTurn + g * (index - static_cast<float>(m_nIntersectID1) - static_cast<float>(m_nIntersectID2));
    return m_vCircle2Pos + CGVector3{m_fCircleRad * std::cos(b), m_fCircleRad * std::sin(b), 0.0f};
}

// C2 = C1 + A + B: ring 1's centre mirrored across the line through the
// two shared balls.
void CGGameEightLevelObject::CenterRing2() {
    // The two angles are those ring 1 gives its shared places, so they must follow the same sign
    // as in BallPosition.
    const float g = Step();
    const float a = -g * static_cast<float>(m_nIntersectID1);
    const float b = -g * static_cast<float>(m_nIntersectID2);
    m_vCircle2Pos = m_vCircle1Pos + CGVector3{m_fCircleRad * std::cos(a), m_fCircleRad * std::sin(a), 0.0f} +
                    CGVector3{m_fCircleRad * std::cos(b), m_fCircleRad * std::sin(b), 0.0f};
}

// The ring that just turned holds the true values and overwrites the other's copies. A wrong
// direction would undo the exchange of balls. The indices are not checked here, so both arrays
// must already be filled to the ball count.
void CGGameEightLevelObject::CopyShared(bool fromRing1) {
    int32_t* one = m_arrRing1.GetItems();
    int32_t* two = m_arrRing2.GetItems();
    for (uint32_t k : {m_nIntersectID1, m_nIntersectID2}) {
        if (fromRing1) {
            two[k] = one[k];
        } else {
            one[k] = two[k];
        }
    }
}

// The same word moves the arrays in opposite ways, because the index angle falls along ring 1 and
// rises along ring 2. A left turn thus lowers the drawn angle in both: ring 1's ball i goes to i +
// 1, ring 2's to i - 1. This moves values only and leaves the count, the animation and completion
// to the caller.
void CGGameEightLevelObject::TurnArrays(int32_t kind) {
    if (kind == kRing1Left) RotateUp(m_arrRing1);
    if (kind == kRing1Right) RotateDown(m_arrRing1);
    if (kind == kRing2Left) RotateDown(m_arrRing2);
    if (kind == kRing2Right) RotateUp(m_arrRing2);
    CopyShared(kind == kRing1Left || kind == kRing1Right);
}

void CGGameEightLevelObject::CountFirstColor() {
    m_nFirstColorCount = static_cast<int32_t>(std::count(m_arrRing1.begin(), m_arrRing1.end(), 0));
}

// Looking at ring 1 is enough: turns only move balls about, and the solved layout has exactly N of
// the first colour, so when they fill ring 1 the rest of ring 2 is of the second.
void CGGameEightLevelObject::CompleteWhenSolved() {
    if (static_cast<uint32_t>(m_nFirstColorCount) == m_nBallsCount) Complete();
}

bool CGGameEightLevelObject::Turn(int32_t kind) {
    const auto n = static_cast<int32_t>(m_nBallsCount);
    if (!IsPlayable() || m_arrRing1.GetCount() != n || m_arrRing2.GetCount() != n) return false;
    // While a turn is shown only the same kind may follow, because a single angle and kind
    // describe the whole animation. A different command is dropped, not queued.
    if (m_nTurn != kNoTurn && m_nTurn != kind) return false;
    const bool ring2 = kind == kRing2Left || kind == kRing2Right;
    // These must be read before TurnArrays, which overwrites them through the shared places.
    int32_t before[2] = {m_arrRing1.GetItems()[m_nIntersectID1], m_arrRing1.GetItems()[m_nIntersectID2]};
    TurnArrays(kind);
    m_nTurn = kind;
    // The angle is added, not set, so repeated commands pile up: two quick turns with N = 10 leave
    // 72 degrees to slide, which takes one second.
    m_fTurnAngleLeft += Step();
    // Turning ring 1 only reorders its own balls, so its count of zeros cannot change. Only a ring
    // 2 turn can solve the board.
    if (!ring2) return true;
    const uint32_t shared[2] = {m_nIntersectID1, m_nIntersectID2};
    for (int32_t s = 0; s < 2; ++s) {
        // Of ring 1, a ring 2 turn touches just the shared places, so comparing them keeps the
        // count right without a recount. If the count is 9 of 10 and a shared 1 becomes 0, it
        // reaches 10 and the game completes at once, while the slide is still to be shown.
        const int32_t now = m_arrRing1.GetItems()[shared[s]];
        if (before[s] == 1 && now == 0) ++m_nFirstColorCount;
        if (before[s] == 0 && now == 1) --m_nFirstColorCount;
        // With k1 equal to k2 the one shared ball changes once.
        if (shared[0] == shared[1]) break;
    }
    CompleteWhenSolved();
    return true;
}

// Returns false before touching the arrays when the settings are not playable, so the old board
// stays.
bool CGGameEightLevelObject::LaySolvedRings() {
    if (!IsPlayable()) return false;
    m_arrRing1.Reset();
    m_arrRing2.Reset();
    for (uint32_t i = 0; i < m_nBallsCount; ++i) {
        m_arrRing1.AppendValue(0);
        m_arrRing2.AppendValue(i == m_nIntersectID1 || i == m_nIntersectID2 ? 0 : 1);
    }
    return true;
}

void CGGameEightLevelObject::Reset() {
    if (!LaySolvedRings()) return;
    // Ring 2 holds at least one ball of the second colour (N > 2), so a
    // scramble leaves the solved position with certainty in the long run.
    do {
        // The scramble uses legal turns from the solved board, so it can always be undone by play.
        // It calls TurnArrays and not Turn, which would start animations and could complete the
        // game. Turn kinds start at 1, hence the + 1; 10 balls get 40 turns.
        for (uint32_t i = 0; i < 4 * m_nBallsCount; ++i) TurnArrays(plat::Random::Next() % 4 + 1);
        // TurnArrays does not keep the count, so it is taken afresh before the loop tests it.
        CountFirstColor();
    } while (static_cast<uint32_t>(m_nFirstColorCount) == m_nBallsCount);
    CenterRing2();
}

void CGGameEightLevelObject::Skip() {
    if (!LaySolvedRings()) return;
    // The count is set by hand to match the solved layout just laid.
    m_nFirstColorCount = static_cast<int32_t>(m_nBallsCount);
    Complete();
}

void CGGameEightLevelObject::ExecuteEvent(CGEvent* event) {
    if (event && event->GetKind() == EGLEID_CmdStringEvent) {
        auto* command = dynamic_cast<CGCmdStringEvent*>(event);
        // A text that matches the skip command is kept from the ring table and left to the base
        // call below, which receives every event.
        const bool skip = command && CommandMatches(command->m_strCmdID, kSkipText);
        if (command && !skip) {
            for (const SRingCommand& ring : kRingCommands) {
                if (Str_Compare(command->m_strCmdID.GetText(), ring.text) == 0) Turn(ring.turn);
            }
        }
    }
    CGMiniGameLevelObject::ExecuteEvent(event);
}

bool CGGameEightLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (m_nTurn == kNoTurn) return false;
    // The kind is cleared on the update after the angle has run out, so a turn of another kind is
    // refused until then.
    if (m_fTurnAngleLeft <= 0.0f) {
        m_fTurnAngleLeft = 0.0f;
        m_nTurn = kNoTurn;
        return false;
    }
    if (m_nBallsCount != 0) m_fTurnAngleLeft -= seconds * kTurnSpeed / static_cast<float>(m_nBallsCount);
    return false;
}

void CGGameEightLevelObject::DrawRing(CGERenderer* renderer, int32_t ring, uint32_t color) {
    const CGArray<int32_t>& values = ring == 1 ? m_arrRing1 : m_arrRing2;
    const bool ring2Turning = m_nTurn == kRing2Left || m_nTurn == kRing2Right;
    const int32_t plus = ring == 1 ? kRing1Left : kRing2Left;
    const int32_t minus = ring == 1 ? kRing1Right : kRing2Right;
    const float g = Step();
    // The arrays already hold the end position, so the offset starts each ball where it came from
    // and shrinks to 0. After a ring 1 left turn, the ball moved from place 2 to 3 rests at -3g
    // and is first drawn at -3g + g = -2g, its old place.
    float offset = 0.0f;
    if (m_nTurn == plus) offset = m_fTurnAngleLeft;
    if (m_nTurn == minus) offset = -m_fTurnAngleLeft;
    const CGVector3 centre = ring == 1 ? m_vCircle1Pos : m_vCircle2Pos;
    const float halfU = m_vTexExtent.x * 0.5f;
    for (int32_t i = 0; i < values.GetCount(); ++i) {
        const auto index = static_cast<uint32_t>(i);
        const bool shared = index == m_nIntersectID1 || index == m_nIntersectID2;
        // The shared balls turn with ring 2 while it turns and with ring 1 otherwise.
        if (shared && (ring == 1) == ring2Turning) continue;
        const float base = ring == 1 ? -g * static_cast<float>(i)
                                     : kHalfTurn + g * (static_cast<float>(i) - static_cast<float>(m_nIntersectID1) -
                                                        static_cast<float>(m_nIntersectID2));
        const float angle = base + offset;
        const CGVector3 at = centre + CGVector3{m_fCircleRad * std::cos(angle), m_fCircleRad * std::sin(angle), 0.0f};
        const CGRect rect{m_rcBall.left + at.x, m_rcBall.top + at.y, m_rcBall.right + at.x, m_rcBall.bottom + at.y,
                          m_rcBall.z + at.z};
        // The texture holds the two balls side by side: the left half for value 0, the right half
        // for value 1.
        const float u0 = values.GetItems()[i] == 0 ? 0.0f : halfU;
        renderer->DrawTexturedRect(m_pTexture.Peek(), rect, color, u0, 0.0f, u0 + halfU, m_vTexExtent.y);
    }
}

bool CGGameEightLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix matrix;
    BuildWorldMatrix(matrix);
    const CGVector2 shake = DrawVibrationOffset();
    // The shake goes into the translation row, after the world matrix is built, so it moves the
    // whole board without changing its stored position.
    matrix.m[3][0] += shake.x;
    matrix.m[3][1] += shake.y;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(matrix);
    renderer->ApplyTransforms();
    const uint32_t color = QuadColor();
    DrawRing(renderer, 1, color);
    DrawRing(renderer, 2, color);
    PopOrigin(renderer);
    return true;
}

bool CGGameEightLevelObject::LoadTexture() {
    // The extent returns to the full texture first, so one from an earlier image does not remain
    // if the load sets none.
    m_vTexExtent = {1.0f, 1.0f};
    return CGMiniGameLevelObject::LoadTexture(m_pTexture, m_strTexFilename, m_vTexExtent);
}

void CGGameEightLevelObject::OnRecreateResources(CGERenderer*, int32_t type) {
    if (type == kManagedResources) LoadTexture();
}

void CGGameEightLevelObject::OnFreeResources(CGERenderer*, int32_t type) {
    if (type == kManagedResources) m_pTexture.Release();
}

// The box spans both ring centres, widened by the radius plus half a ball: a radius of 100 with
// balls 40 wide reaches 120 to each side.
bool CGGameEightLevelObject::GetRect(CGRect& out, bool) {
    const float halfWidth = (m_rcBall.right - m_rcBall.left) * 0.5f;
    const float halfHeight = (m_rcBall.bottom - m_rcBall.top) * 0.5f;
    const float rx = m_fCircleRad + halfWidth;
    const float ry = m_fCircleRad + halfHeight;
    const CGVector3 at = GetWorldPosition();
    out.left = std::fmin(m_vCircle1Pos.x, m_vCircle2Pos.x) - rx + at.x;
    out.right = std::fmax(m_vCircle1Pos.x, m_vCircle2Pos.x) + rx + at.x;
    out.top = std::fmin(m_vCircle1Pos.y, m_vCircle2Pos.y) - ry + at.y;
    out.bottom = std::fmax(m_vCircle1Pos.y, m_vCircle2Pos.y) + ry + at.y;
    out.z = at.z;
    return true;
}

bool CGGameEightLevelObject::HitTest(float x, float y, float* z) {
    return GameArea_HitsOwnRect(*this, x, y, z, m_vPos.z, true);
}

// ---- Settings ----

void CGGameEightLevelObject::SetBallsCount(int32_t balls) {
    // The new value is tested together with the current other settings before it is stored.
    // Shrinking N to or below a shared index is therefore refused, and the index has to be lowered
    // first.
    if (!IsPlayable(static_cast<uint32_t>(balls), m_nIntersectID1, m_nIntersectID2)) return;
    m_nBallsCount = static_cast<uint32_t>(balls);
    Reset();
}

void CGGameEightLevelObject::SetIntersect1(int32_t index) {
    if (!IsPlayable(m_nBallsCount, static_cast<uint32_t>(index), m_nIntersectID2)) return;
    m_nIntersectID1 = static_cast<uint32_t>(index);
    Reset();
}

void CGGameEightLevelObject::SetIntersect2(int32_t index) {
    if (!IsPlayable(m_nBallsCount, m_nIntersectID1, static_cast<uint32_t>(index))) return;
    m_nIntersectID2 = static_cast<uint32_t>(index);
    Reset();
}

// ---- Records ----

bool CGGameEightLevelObject::TransferSettings(CRecordTransfer& t, bool gated) {
    if (!t.String(m_strName) || !t.Vector3(m_vPos)) return false;
    // The saved state passes gated as false because its version is numbered apart from the
    // record's, and it holds the scale and angle at version 1.
    if ((!gated || t.From(2)) && !(t.Vector3(m_vScale) && t.Float(m_fAngleZ))) return false;
    return t.String(m_strTexFilename) && t.Rect(m_rcBall) && t.Vector3(m_vCircle1Pos) && t.UInt32(m_nBallsCount) &&
           t.Float(m_fCircleRad) && t.UInt32(m_nIntersectID1) && t.UInt32(m_nIntersectID2);
}

// The rings: n (ring 1's count), then n values of each ring. A reader
// takes them only when both came through.
bool CGGameEightLevelObject::TransferBoard(CRecordTransfer& t) {
    int32_t n = m_arrRing1.GetCount();
    if (t.IsWriting()) {
        if (!t.Int32(n)) return false;
        for (const CGArray<int32_t>* ring : {&m_arrRing1, &m_arrRing2}) {
            for (int32_t i = 0; i < n; ++i) {
                // Ring 2 is padded with zeros if it is shorter, so that the reader finds exactly n
                // values for each ring.
                int32_t value = i < ring->GetCount() ? ring->GetItems()[i] : 0;
                if (!t.Int32(value)) return false;
            }
        }
        return true;
    }
    // Each unit of n stands for eight bytes, one int32 in either ring.
    if (!t.Count(n, 2 * sizeof(int32_t))) return false;
    CGArray<int32_t> rings[2];
    for (CGArray<int32_t>& ring : rings) {
        for (int32_t i = 0; i < n; ++i) {
            int32_t value = 0;
            if (!t.Int32(value)) return false;
            ring.AppendValue(value);
        }
    }
    m_arrRing1 = std::move(rings[0]);
    m_arrRing2 = std::move(rings[1]);
    return true;
}

bool CGGameEightLevelObject::TransferMotion(CRecordTransfer& t) {
    return t.Int32(m_nTurn) && t.Int32(m_nFirstColorCount) && t.Vector3(m_vCircle2Pos) && t.Float(m_fTurnAngleLeft);
}

// The checks of a read record: playable settings, rings of N balls of the
// two colours (or none) sharing their crossing balls, a known turn.
bool CGGameEightLevelObject::CheckRead(bool read) {
    if (!ReadIntact(read)) return false;
    // This must pass before the rings are indexed below by the shared indices.
    if (!IsPlayable()) {
        LogRefused(u"the ball count must be above 2 and the shared indices below it");
        return false;
    }
    const int32_t n = m_arrRing1.GetCount();
    // Empty rings are accepted, as a record may hold a board that was never laid. The turn test
    // relies on the kinds being numbered without gaps from 0 to 4.
    bool fits = (n == 0 || static_cast<uint32_t>(n) == m_nBallsCount) && m_nTurn >= kNoTurn &&
                m_nTurn <= kRing2Right && m_nFirstColorCount >= 0 &&
                static_cast<uint32_t>(m_nFirstColorCount) <= m_nBallsCount;
    for (int32_t i = 0; fits && i < n; ++i) {
        // The joined value exceeds 1 if either ball has a higher bit set, as 2 | 0 = 2 does. A
        // negative ball would slip through, since -1 | 0 is -1, hence the separate tests for the
        // sign.
        fits = (m_arrRing1.GetItems()[i] | m_arrRing2.GetItems()[i]) <= 1 && m_arrRing1.GetItems()[i] >= 0 &&
               m_arrRing2.GetItems()[i] >= 0;
    }
    if (fits && n > 0) {
        const int32_t* one = m_arrRing1.GetItems();
        const int32_t* two = m_arrRing2.GetItems();
        // Both copies of a shared ball must agree, as CopyShared leaves them after each turn.
        fits = one[m_nIntersectID1] == two[m_nIntersectID1] && one[m_nIntersectID2] == two[m_nIntersectID2];
    }
    if (!fits) LogRefused(u"the board does not fit the rings");
    return fits;
}

bool CGGameEightLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && TransferSettings(t, true) && TransferBoard(t) && TransferMotion(t);
}

bool CGGameEightLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (RecordVersionRefused(t, kRecordVersion)) return false;
    TakeContextsAndTextures(TransferSettings(t, true), renderer, sound, loadResources, [this] { LoadTexture(); });
    // The board comes before the motion although it joined the record later, so a version 3 record
    // goes straight from the settings to the motion. Failures of either part are picked up by the
    // final check.
    if (t.From(4)) TransferBoard(t);
    if (t.From(3)) TransferMotion(t);
    return CheckRead(t.Ok());
}

bool CGGameEightLevelObject::SaveState(CGFile* state, CGFile* second) {
    return SaveStateWithWord(state, second, kStateVersion, kRecordVersion, [this](CRecordTransfer& t) {
        return TransferSettings(t, false) && TransferBoard(t) && TransferMotion(t);
    });
}

bool CGGameEightLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    const auto fields = [&](CRecordTransfer& t) {
        // The fields are checked before the contexts are taken, so a refused state does not change
        // them here.
        if (!CheckRead(TransferSettings(t, false) && TransferBoard(t) && TransferMotion(t))) return false;
        SetResourceContext(renderer, sound);
        return true;
    };
    return LoadStateWithWord(state, second, renderer, sound, loadResources, kStateVersion, kRecordVersion, fields,
                             [this] { LoadTexture(); });
}

// ---- Properties ----

const CPropertyRowTable& CGGameEightLevelObject::GetPropertyRows() {
    using O = CGGameEightLevelObject;
    using R = TMiniGameRows<O>;
    // The ball count and shared indices go through setters, which refuse unplayable values and lay
    // a new scrambled board for accepted ones.
    static constexpr SPropertyRow kOwnRows[] = {
        R::ImageFile<&O::m_strTexFilename, &O::LoadTexture>(u"m_strTexFilename", u"Texture Filename"),
        R::Field<nEPT_Rect, &O::m_rcBall>(u"m_rcBall", u"Ball Rect"),
        R::Field<nEPT_Vector3, &O::m_vCircle1Pos>(u"m_vCircle1Pos", u"Circle1 Position"),
        R::Access<nEPT_Int, &O::GetBallsCount, &O::SetBallsCount>(u"m_nBallsCount", u"Balls Count"),
        R::Field<nEPT_Float, &O::m_fCircleRad>(u"m_fCircleRad", u"Radius"),
        R::Access<nEPT_Int, &O::GetIntersect1, &O::SetIntersect1>(u"m_nIntersectID1", u"Intersect Index 1"),
        R::Access<nEPT_Int, &O::GetIntersect2, &O::SetIntersect2>(u"m_nIntersectID2", u"Intersect Index 2"),
        R::Button<&O::Reset>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__Game Eight Level Object"),
    };
    static constexpr auto kRows = PropertyRows_Join(TransformRows_Head<O>(u"Game Eight Level Object"), kOwnRows);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
