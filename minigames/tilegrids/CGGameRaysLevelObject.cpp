// The rays and mirrors puzzle.
#include "minigames/tilegrids/CGGameRaysLevelObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "audio/CGSndManager.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicVM.h"

namespace KV3 {
namespace {

using Rays = CGGameRaysLevelObject;
using Type = CGRaysBallType;
using Ball = CGRaysBall;

// A quarter turn in radians, the spacing between the four-way directions that RayAngle and
// LookAngle count off from a ball's own angle.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
constexpr uint32_t kMirrorOutline = 0xFF00FF00u;
constexpr float kRayWidth = 10.0f;
constexpr float kRayRepeat = 30.0f;
constexpr float kMarkerRepeat = 1.0f;

constexpr SPuzzleCommand kCommandTexts[] = {
    {u"skip_btn", Rays::kActionSkip},
    {u"btn_skip", Rays::kActionSkip},
    {u"reset", Rays::kActionInit, true},
};

CGVector2 Direction(float angle) { return {std::cos(angle), std::sin(angle)}; }

// Pushes the world matrix turned by `angle` and moved to `at`.
void PushPlaced(CGERenderer* renderer, const CGVector2& at, float angle) {
    // The turn comes before the move, so a picture spins about its own origin and is then carried
    // to `at`. The other way round it would swing around the origin of the field. A caller has to
    // balance this with PopPlaced.
    CGMatrix turn;
    turn.SetRotationZ(angle);
    CGMatrix move;
    move.SetTranslation(at.x, at.y, 0.0f);
    CGMatrix placed;
    turn.Multiply(placed, move);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(placed);
    renderer->ApplyTransforms();
}

void PopPlaced(CGERenderer* renderer) {
    renderer->PopWorldMatrix();
    renderer->ApplyTransforms();
}

// A missing look is skipped before anything is pushed, so the matrix stack stays balanced.
void DrawLook(CGERenderer* renderer, CGExpSimpleGeometryR* look, const CGVector2& at, float angle) {
    if (!look) return;
    PushPlaced(renderer, at, angle);
    look->Render(renderer);
    PopPlaced(renderer);
}

}  // namespace

CGGameRaysLevelObject::CGGameRaysLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"mg_rays_", kFlags, kAvailableFlags, kOriginPosition) {
    m_rcGame = {-256.0f, -256.0f, 256.0f, 256.0f, 0.0f};
    m_pOnIncorrectEvents.Adopt(new CGEventArray());
}

// The qualified call fixes which CleanUp runs, as virtual dispatch no longer reaches a derived
// class during destruction.
CGGameRaysLevelObject::~CGGameRaysLevelObject() { CGGameRaysLevelObject::CleanUp(); }

IElementArray* CGGameRaysLevelObject::FindElementArray(const char16_t* name) {
    if (m_PaletteArray.Names(name)) return &m_PaletteArray;
    return m_BallArray.Names(name) ? &m_BallArray : nullptr;
}

bool CGGameRaysLevelObject::InsertNewArrayElement(const char16_t* name, int32_t index) {
    // `made` arrives with its creator's reference. That reference is released whether or not the
    // insert worked, so a refused element does not leak and an inserted one is left to the array.
    // The limit is tested first, so a full array is not touched.
    auto insert = [index](auto& items, auto* made) {
        const bool inserted = items.GetCount() < IElementArray::kMaxElements && items.InsertAt(made, index);
        made->Release();
        return inserted;
    };
    if (m_PaletteArray.Names(name)) return insert(m_arrBallPalette, CBallType::Make());
    if (m_BallArray.Names(name)) return insert(m_arrBalls, CBall::Make());
    return CGLevelObject::InsertNewArrayElement(name, index);
}

// The skip texts compare exactly (the toolkit's table); "reset" ignores case.
const SPuzzleCommands& CGGameRaysLevelObject::Commands() const {
    // The 3 is the number of rows in kCommandTexts and has to change along with them.
    static constexpr SPuzzleCommands kCommands{kCommandTexts, 3, false, false};
    return kCommands;
}

// Returns the object to an empty shell: events, textures, balls, rays and palette go before the
// contexts are dropped. The destructor uses it too, so it must cope with members that are already
// null. Afterwards there is no event array until a load brings one.
void CGGameRaysLevelObject::CleanUp() {
    if (m_pOnIncorrectEvents) m_pOnIncorrectEvents->RemoveAll();
    m_pOnIncorrectEvents.Release();
    m_pTexRay.Release();
    m_pTexMarker.Release();
    m_arrBalls.RemoveAll();
    m_Rays.clear();
    m_Rays.shrink_to_fit();
    m_arrBallPalette.RemoveAll();
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
}

// Both textures are released before the renderer is tested, so without a renderer the result is
// false and neither old texture stays behind. Changing one file name therefore reloads both.
bool CGGameRaysLevelObject::ReloadTextures() {
    m_pTexRay.Release();
    m_pTexMarker.Release();
    if (!m_pRenderer) return false;
    LoadTexture(m_pTexRay, m_strTexRayFilename);
    LoadTexture(m_pTexMarker, m_strTexMarkerFilename);
    return true;
}

// ---- Geometry of the field ----

float CGGameRaysLevelObject::RayAngle(int32_t source, float angle) {
    // Source 0 leaves a quarter turn before the ball's angle. For an unturned ball source 0 points
    // at -90 degrees, direction (0, -1), and source 1 at 0 degrees, direction (1, 0).
    return angle + static_cast<float>(source - 1) * kHalfPi;
}

float CGGameRaysLevelObject::LookAngle(int32_t source, float angle) {
    // A quarter turn ahead of RayAngle for the same source, so the aim picture has to be drawn
    // pointing along -y: at source 0 of an unturned ball it is shown unrotated while the ray flies
    // to (0, -1).
    return angle + static_cast<float>(source) * kHalfPi;
}

// Mirrors the direction about a surface lying along `angle`, by taking away twice its part along
// the normal n. With angle 0, n is (0, -1); a ray going (1, 1) has the dot product -1, so twice is
// -2 and the result is (1, -1). The length of the direction is kept.
CGVector2 CGGameRaysLevelObject::Reflect(const CGVector2& direction, float angle) {
    const CGVector2 n = Direction(angle - kHalfPi);
    const float twice = 2.0f * Vec2_Dot(direction, n);
    return {direction.x - twice * n.x, direction.y - twice * n.y};
}

// Null when the ball's type index lies outside the palette, which can happen because balls and
// palette are edited and loaded separately. Callers have to test for it before using the type.
CGRaysBallType* CGGameRaysLevelObject::TypeOf(const CBall& ball) const {
    if (ball.m_nBallType < 0 || ball.m_nBallType >= m_arrBallPalette.GetCount()) return nullptr;
    return m_arrBallPalette.GetItems()[ball.m_nBallType];
}

// The first ball in array order that covers the point, or -1. `skip` leaves out one ball: a ray
// passes its source here, because it starts on that ball and would otherwise hit it at once.
int32_t CGGameRaysLevelObject::BallAt(const CGVector2& point, int32_t skip) const {
    for (int32_t i = 0; i < m_arrBalls.GetCount(); ++i) {
        if (i == skip) continue;
        const CBall& ball = *m_arrBalls.GetItems()[i];
        const CBallType* type = TypeOf(ball);
        const float dx = point.x - ball.m_vPos.x;
        const float dy = point.y - ball.m_vPos.y;
        if (type && type->m_nType == CBallType::kMirror) {
            // The point is turned back by the mirror's angle, so the box can be tested unrotated.
            // For a mirror of m_fR 40 and m_fMirrorH 10 turned by 90 degrees, a point 15 below the
            // centre becomes (15, 0), which is within 20 by 5 and hits.
            CGVector2 own;
            Vec2_Rotate(own, dx, dy, -ball.m_fAngle);
            const float w = type->m_fR / 2.0f;
            const float h = type->m_fMirrorH / 2.0f;
            if (own.x >= -w && own.x <= w && own.y >= -h && own.y <= h) return i;
            continue;
        }
        // For the other kinds m_fR is a radius, while for a mirror it is the full width. A ball
        // without a type gets radius 0 and is met only exactly at its centre.
        const float r = type ? type->m_fR : 0.0f;
        if (dx * dx + dy * dy <= r * r) return i;
    }
    return -1;
}

// Searches from the back, so with several stone entries the last one is what a stonable ball turns
// into. -1 means the palette has none.
int32_t CGGameRaysLevelObject::StoneTypeIndex() const {
    for (int32_t i = m_arrBallPalette.GetCount() - 1; i >= 0; --i) {
        if (m_arrBallPalette.GetItems()[i]->m_nType == CBallType::kStone) return i;
    }
    return -1;
}

// Stones, main sources and mirrors need no light, and balls without a type are passed over. A
// stonable ball counts as a target until React has given it the stone type. A board without
// targets gives true.
bool CGGameRaysLevelObject::AllTargetsLit() const {
    for (const CBall* ball : m_arrBalls) {
        const CBallType* type = TypeOf(*ball);
        if (!type) continue;
        const int32_t kind = type->m_nType;
        if (kind == CBallType::kStone || kind == CBallType::kMainSource || kind == CBallType::kMirror) continue;
        if (!ball->IsLit()) return false;
    }
    return true;
}

// ---- Game ----

void CGGameRaysLevelObject::Init() {
    for (CBall* ball : m_arrBalls) {
        ball->m_nHitCount = 0;
        if (ball->m_nTypeBeforeStone >= 0) ball->m_nBallType = ball->m_nTypeBeforeStone;
        ball->m_nTypeBeforeStone = -1;
    }
    m_blMoveMode = false;
    m_blEditMode = false;
    m_nGameState = kArranging;
    m_Rays.clear();
    m_nRunningRays = 0;
    m_blTipOutside = false;
}

// Leaves the balls and rays as they are. The state kOver is what stops Update from growing the
// rays further.
void CGGameRaysLevelObject::Skip() {
    Complete();
    m_nGameState = kOver;
}

// Update calls this on every frame of a run, so the test for a sound still playing keeps copies
// from piling up.
void CGGameRaysLevelObject::PlayUnlessPlaying(const CGString& name) {
    if (!m_pSound || !name.IsNotEmpty() || m_pSound->IsSoundPlaying(name.GetText())) return;
    m_pSound->PlaySound(name.GetText());
}

void CGGameRaysLevelObject::Fail() {
    // Several places can fail the same run, such as the ray limit in AppendRay followed by
    // CheckEnd. This test makes the incorrect events run once for it.
    if (m_nGameState == kOver) return;
    m_nGameState = kOver;
    RunFrameEvents(m_pOnIncorrectEvents.Peek());
}

// Adds a running ray and counts it. push_back may move the whole list, so references into m_Rays
// must not be held across a call of this or of SendRays.
void CGGameRaysLevelObject::AppendRay(const CGVector2& start, const CGVector2& direction, int32_t source) {
    if (static_cast<int32_t>(m_Rays.size()) >= kMaxRays) return;
    SRay ray;
    ray.start = start;
    ray.direction = direction;
    ray.source = source;
    m_Rays.push_back(ray);
    ++m_nRunningRays;
    if (!Inside(start)) m_blTipOutside = true;
    // Reaching the limit ends the run as failed. That also bounds a board on which mirrors would
    // throw a ray back and forth without end.
    if (static_cast<int32_t>(m_Rays.size()) >= kMaxRays) Fail();
}

void CGGameRaysLevelObject::StopRay(SRay& ray) {
    // m_nRunningRays must equal the number of rays with `running` set. Without this test a second
    // stop would count a ray off twice and end the run early.
    if (!ray.running) return;
    ray.running = false;
    --m_nRunningRays;
}

bool CGGameRaysLevelObject::Inside(const CGVector2& point) const {
    return point.x >= m_rcGame.left && point.x <= m_rcGame.right && point.y >= m_rcGame.top &&
           point.y <= m_rcGame.bottom;
}

// Starts one ray from the ball's centre for each direction it aims at, with the ball's index as
// the source to be skipped. A ball without aims still plays the sound but adds nothing.
void CGGameRaysLevelObject::SendRays(int32_t index) {
    PlayUnlessPlaying(m_strSndEmmitter);
    const CBall& ball = *m_arrBalls.GetItems()[index];
    for (int32_t source = 0; source < CBall::kSources; ++source) {
        if (ball.Aims(source)) AppendRay(ball.m_vPos, Direction(RayAngle(source, ball.m_fAngle)), index);
    }
}

void CGGameRaysLevelObject::StartRays(int32_t index) {
    // The state is set before the rays are sent, because AppendRay may already fail the run and
    // set kOver, which a later assignment would overwrite.
    m_nGameState = kRunning;
    m_nRunSource = index;
    SendRays(index);
    m_nSelectedBallIndex = -1;
    ClearStates();
}

// The length a ray gains in one update. m_fRaySpeed counts per update, not per second; the other
// value is a lower bound by time, enough to cross the diagonal of the game rect in
// kWaitLongestDelay seconds. A field of 300 by 400 has the diagonal 500, so after half that delay
// the bound alone adds up to 250.
float CGGameRaysLevelObject::Growth(float seconds) const {
    const float across = std::hypot(m_rcGame.right - m_rcGame.left, m_rcGame.bottom - m_rcGame.top);
    return std::max(m_fRaySpeed, seconds * across / kWaitLongestDelay);
}

void CGGameRaysLevelObject::Grow(SRay& ray, float growth) {
    // The growth is cut into steps of about one unit so that the tip does not jump over a thin
    // mirror or small ball. A growth of 7.5 below the cap gives 7 steps of about 1.07. Beyond
    // kMaxGrowthSteps the number of steps stays and each gets longer. The cap is tested before the
    // cast, which keeps a huge growth from overflowing the integer.
    const int32_t steps =
        growth < 1.0f ? 1 : (growth >= kMaxGrowthSteps ? kMaxGrowthSteps : static_cast<int32_t>(growth));
    const float step = growth / static_cast<float>(steps);
    for (int32_t i = 0; i < steps; ++i) {
        ray.length += step;
        // The ray halts at the first ball under its tip, leaving Update to react to it there. A
        // lit ball halts it too but causes no reaction, so the ray crosses it by one step an
        // update.
        if (BallAt(ray.Tip(), ray.source) >= 0) break;
    }
    if (!Inside(ray.Tip())) m_blTipOutside = true;
}

// What a ball does when a ray's tip meets it. The caller guarantees that the ball has a type and
// is not lit yet. The order of sending and stopping within a case does not affect the outcome,
// because Update calls CheckEnd only after this returns.
void CGGameRaysLevelObject::React(size_t rayIndex, int32_t index) {
    CBall& ball = *m_arrBalls.GetItems()[index];
    const int32_t kind = TypeOf(ball)->m_nType;
    // A copy, and `stop` looks the ray up by index again, because AppendRay and SendRays may
    // reallocate m_Rays.
    const SRay ray = m_Rays[rayIndex];
    auto stop = [&] { StopRay(m_Rays[rayIndex]); };
    switch (kind) {
        case CBallType::kMainSource:
            stop();
            return;
        case CBallType::kMirror:
            stop();
            // The reflected ray starts at the point of contact with the mirror as its source, so
            // it does not hit the same mirror again on its way out.
            AppendRay(ray.Tip(), Reflect(ray.direction, ball.m_fAngle), index);
            return;
        case CBallType::kDoubleTouch:
            // The first ray raises the count from 0 to 1 and ends there. The second raises it to
            // 2, which lights the ball and sends its own rays.
            if (ball.m_nHitCount < 2) {
                stop();
                ++ball.m_nHitCount;
            }
            if (ball.m_nHitCount != 2) return;
            ball.m_nHitCount = CBall::kLit;
            SendRays(index);
            return;
        case CBallType::kStone:
            stop();
            Fail();
            return;
        case CBallType::kStonable: {
            // The ball passes the light on once and then takes the stone type, so the next ray to
            // reach it lands in the kStone case and fails the run. Without a stone in the palette
            // it keeps its type and only counts the hit.
            SendRays(index);
            const int32_t stone = StoneTypeIndex();
            if (stone != -1) {
                // The former type is noted only if none is held yet, so that Init gets back the
                // type from before the run.
                if (ball.m_nTypeBeforeStone < 0) ball.m_nTypeBeforeStone = ball.m_nBallType;
                ball.m_nBallType = stone;
            }
            stop();
            // A count read from a file may already stand at the top.
            if (ball.m_nHitCount < INT32_MAX) ++ball.m_nHitCount;
            return;
        }
        default:
            // An ordinary target is lit by one hit, sends its own rays and ends the incoming one.
            // Later rays pass over it, as Update does not react to lit balls.
            SendRays(index);
            stop();
            ball.m_nHitCount = CBall::kLit;
            return;
    }
}

void CGGameRaysLevelObject::CheckEnd() {
    if (m_nGameState == kOver) return;
    // With no ray left the targets decide between completion and failure. This comes before the
    // outside test, so a run whose last ray has just stopped is judged by its targets alone.
    if (m_nRunningRays == 0) {
        if (!AllTargetsLit()) {
            Fail();
            return;
        }
        m_nGameState = kOver;
        Complete();
        return;
    }
    // A ray that leaves the field is not stopped, it only sets the flag. While any ray still runs,
    // that fails the whole run, even if the targets are lit.
    if (m_blTipOutside) Fail();
}

bool CGGameRaysLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    m_fMarkerTime += seconds;
    // The absolute sine keeps the pulse within 0 and 1. With a factor of 2 it fades in and out
    // about every 1.57 seconds.
    m_fMarkerPulse = std::fabs(std::sin(m_fMarkerTime * m_fMarkerBlendingTimeFactor));
    if (m_nGameState != kRunning) return false;
    PlayUnlessPlaying(m_strSndRay);
    // A ray that cannot grow would keep the run going for ever.
    if (!(m_fRaySpeed > 0.0f)) {
        Fail();
        return false;
    }
    // The count is taken before any reaction, so rays added during this update start to grow in
    // the next one. All rays grow first and only then react, each addressed by index because the
    // list may move.
    const size_t count = m_Rays.size();
    const float growth = Growth(seconds);
    for (size_t i = 0; i < count; ++i) {
        if (m_Rays[i].running) Grow(m_Rays[i], growth);
    }
    for (size_t i = 0; i < count; ++i) {
        if (!m_Rays[i].running) continue;
        const int32_t hit = BallAt(m_Rays[i].Tip(), m_Rays[i].source);
        if (hit >= 0 && !m_arrBalls.GetItems()[hit]->IsLit() && TypeOf(*m_arrBalls.GetItems()[hit])) React(i, hit);
        CheckEnd();
    }
    // A run without rays (no aim flags, or restored while rays ran) ends now.
    if (m_nGameState == kRunning && m_nRunningRays == 0) CheckEnd();
    return false;
}

// ---- Mouse ----

void CGGameRaysLevelObject::ClearStates() {
    for (CBall* ball : m_arrBalls) ball->m_nState = CBall::kNormal;
}

void CGGameRaysLevelObject::Select(int32_t index) {
    ClearStates();
    m_nSelectedBallIndex = index;
    m_arrBalls.GetItems()[index]->m_nState = CBall::kSelected;
}

// Turns the selected ball by the angle the mouse has swept around its centre since the last move.
// For a ball at the origin, going from (10, 0) to (0, 10) gives the cross product 100, which is
// positive, so the ball turns by +90 degrees; the way back turns it by -90.
void CGGameRaysLevelObject::TurnSelected(const CGVector2& point) {
    CBall& ball = *m_arrBalls.GetItems()[m_nSelectedBallIndex];
    const CGVector2 u{m_vLastMouse.x - ball.m_vPos.x, m_vLastMouse.y - ball.m_vPos.y};
    const CGVector2 v{point.x - ball.m_vPos.x, point.y - ball.m_vPos.y};
    float step = 0.0f;
    // Without a usable angle between the two directions the ball keeps its angle for this move.
    if (!Vec2_Angle(&step, u.x, u.y, v.x, v.y)) return;
    if (step > 0.0f) PlayUnlessPlaying(m_strSndRotate);
    ball.m_fAngle += Vec2_Cross(u.x, u.y, v.x, v.y) > 0.0f ? step : -step;
}

bool CGGameRaysLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_nGameState != kArranging) return false;
    const CGVector2 point = LocalPoint(x, y);
    const bool selected = m_nSelectedBallIndex >= 0 && m_nSelectedBallIndex < m_arrBalls.GetCount();
    // Hovering is shown only while nothing is selected. With a selection, the move mode drags the
    // ball to the mouse and otherwise the mouse turns it.
    if (!selected) {
        ClearStates();
        const int32_t over = BallAt(point);
        if (over >= 0) m_arrBalls.GetItems()[over]->m_nState = CBall::kHovered;
    } else if (m_blMoveMode) {
        m_arrBalls.GetItems()[m_nSelectedBallIndex]->m_vPos = point;
    } else {
        TurnSelected(point);
    }
    // Kept on moves without a selection too, so that the first turn after a press is measured from
    // where the mouse was and the ball does not jump.
    m_vLastMouse = point;
    return true;
}

bool CGGameRaysLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    const int32_t index = BallAt(LocalPoint(x, y));
    // Editing comes before the state test and can therefore select any ball, mirrors, stones and
    // locked ones included, even during or after a run.
    if (m_blEditMode) {
        if (index >= 0) Select(index);
        return true;
    }
    if (m_nGameState != kArranging) return false;
    if (index < 0) return true;
    const CBall& ball = *m_arrBalls.GetItems()[index];
    const CBallType* type = TypeOf(ball);
    const int32_t kind = type ? type->m_nType : 0;
    // A click on a main source starts the run, whether or not that ball is locked. Stones, mirrors
    // and locked balls cannot be selected in play.
    if (kind == CBallType::kMainSource) {
        StartRays(index);
    } else if (!ball.m_blLocked && kind != CBallType::kStone && kind != CBallType::kMirror) {
        Select(index);
    }
    // Restarts the pulse at sin(0) = 0, so the markers fade in from nothing after a press.
    m_fMarkerTime = 0.0f;
    return true;
}

bool CGGameRaysLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    m_nSelectedBallIndex = -1;
    ClearStates();
    return true;
}

// Leaving ends the selection just as releasing the button does, so a ball does not go on following
// a mouse that comes back.
bool CGGameRaysLevelObject::OnMouseLeave(float x, float y, uint32_t keys) { return OnMouseLBtnUp(x, y, keys); }

// ---- Drawing ----

void CGGameRaysLevelObject::DrawMarkers(CGERenderer* renderer, float alpha) {
    if (m_nSelectedBallIndex < 0 || m_nSelectedBallIndex >= m_arrBalls.GetCount() || !m_pTexMarker) return;
    // The marker colour's own alpha is overwritten on each draw by pulse and object alpha, so a
    // value set for it has no lasting effect.
    m_oMarkerColor.a = m_fMarkerPulse * alpha;
    const uint32_t color = m_oMarkerColor.ToARGB();
    const CBall& ball = *m_arrBalls.GetItems()[m_nSelectedBallIndex];
    for (int32_t source = 0; source < CBall::kSources; ++source) {
        if (!ball.Aims(source)) continue;
        CGVector2 reach;
        // Uses the same RayAngle as SendRays, so the markers show where the rays of this ball will
        // go.
        Vec2_Rotate(reach, m_fMarkerLength, 0.0f, RayAngle(source, ball.m_fAngle));
        const CGVector2 end{ball.m_vPos.x + reach.x, ball.m_vPos.y + reach.y};
        renderer->DrawTexturedLine(m_pTexMarker.Peek(), ball.m_vPos, end, color, m_fMarkerWidth, kMarkerRepeat);
    }
}

void CGGameRaysLevelObject::DrawRays(CGERenderer* renderer, float alpha) {
    if (!m_pTexRay) return;
    // Pushes the matrix unchanged, because the rays are already held relative to the position. The
    // push is there to match PopPlaced at the end.
    renderer->PushWorldMatrix();
    renderer->ApplyTransforms();
    const uint32_t color = ColorARGB_ScaleAlpha(0xFFFFFFFFu, alpha);
    for (const SRay& ray : m_Rays) {
        renderer->DrawTexturedLine(m_pTexRay.Peek(), ray.start, ray.Tip(), color, kRayWidth, kRayRepeat);
    }
    PopPlaced(renderer);
}

void CGGameRaysLevelObject::DrawBall(CGERenderer* renderer, const CBall& ball) {
    const CBallType* type = TypeOf(ball);
    if (!type) return;
    if (CGExpSimpleGeometryR* aim = type->Look(CBallType::kRaySource)) {
        for (int32_t source = 0; source < CBall::kSources; ++source) {
            if (ball.Aims(source)) DrawLook(renderer, aim, ball.m_vPos, LookAngle(source, ball.m_fAngle));
        }
    }
    CGExpSimpleGeometryR* body = nullptr;
    if (ball.m_nState == CBall::kHovered) body = type->Look(CBallType::kOver);
    if (ball.m_nState == CBall::kSelected) body = type->Look(CBallType::kPress);
    // A type without a picture for the hovered or selected state falls back to its normal one.
    if (!body) body = type->Look(CBallType::kNorm);
    const bool outline = m_blEditMode && type->m_nType == CBallType::kMirror;
    if (body || outline) {
        PushPlaced(renderer, ball.m_vPos, ball.m_fAngle);
        if (body) body->Render(renderer);
        const float w = type->m_fR / 2.0f;
        const float h = type->m_fMirrorH / 2.0f;
        // The outline is the box BallAt tests, m_fR wide and m_fMirrorH high around the centre,
        // drawn under the ball's turned matrix. A mirror without a picture can thus be found while
        // editing.
        if (outline) renderer->DrawRectFrame(kMirrorOutline, {-w, -h, w, h, 0.0f});
        PopPlaced(renderer);
    }
    // The light map and the lock picture are drawn with angle 0, so they stay upright while the
    // ball turns.
    DrawLook(renderer, type->Look(CBallType::kLightmap), ball.m_vPos, 0.0f);
    if (ball.m_blLocked) DrawLook(renderer, type->Look(CBallType::kLocked), ball.m_vPos, 0.0f);
}

bool CGGameRaysLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, m_vPos, false);
    const float alpha = GetEffectiveAlpha();
    // Markers and rays come first, so the balls cover the points where they start.
    DrawMarkers(renderer, alpha);
    DrawRays(renderer, alpha);
    for (const CBall* ball : m_arrBalls) DrawBall(renderer, *ball);
    PopOrigin(renderer);
    return true;
}

// ---- Resources ----

void CGGameRaysLevelObject::PassLooks(GeometryPass pass, CGERenderer* renderer, int32_t type) {
    for (CBallType* entry : m_arrBallPalette) entry->ForEachGeometry(pass, renderer, type);
}

void CGGameRaysLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    ReloadTextures();
    PassLooks(&GeometryPass_Recreate, renderer, type);
}

void CGGameRaysLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    m_pTexRay.Release();
    m_pTexMarker.Release();
    PassLooks(&GeometryPass_Free, renderer, type);
}

void CGGameRaysLevelObject::OnLoadResources() {
    ReloadTextures();
    // The looks use the renderer kept by StartReading, while ReloadTextures works with
    // m_pRenderer.
    PassLooks(&GeometryPass_MakeBuffers, m_pGeometryRenderer, 0);
}

// ---- Records ----

bool CGGameRaysLevelObject::TransferSettings(CRecordTransfer& t, CGEventArray* events, int32_t& gameState) {
    t.String(m_strName);
    t.String(m_strTexRayFilename);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.Int32(gameState);
    t.Float(m_fRaySpeed);
    bool present = events != nullptr;
    return t.Optional(present, [&] { return t.IsWriting() ? events->Write(&t.File()) : events->Read(&t.File()); });
}

bool CGGameRaysLevelObject::TransferMarkers(CRecordTransfer& t) {
    t.Float(m_fMarkerBlendingTimeFactor);
    t.Float(m_fMarkerLength);
    t.Color(m_oMarkerColor);
    t.String(m_strTexMarkerFilename);
    return t.Float(m_fMarkerWidth);
}

bool CGGameRaysLevelObject::TransferSounds(CRecordTransfer& t) {
    t.String(m_strSndRay);
    t.String(m_strSndRotate);
    return t.String(m_strSndEmmitter);
}

bool CGGameRaysLevelObject::TransferBalls(CRecordTransfer& t, CGRefArray<CBall>& balls) {
    int32_t count = balls.GetCount();
    // The count is checked against the bytes each ball needs and against the element limit before
    // a ball is made, so a damaged count cannot cause a flood of allocations.
    if (!t.Count(count, CBall::kRecordBytes) || !t.Check(count <= IElementArray::kMaxElements)) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (t.IsWriting()) {
            balls.GetItems()[i]->Transfer(t);
            continue;
        }
        CGCountedRef<CBall> ball;
        ball.Adopt(CBall::Make());
        // Reads into the given array, which a load keeps apart from m_arrBalls, so a ball that
        // fails leaves the current board's list alone.
        if (!ball->Transfer(t) || !balls.Add(ball.Peek())) return false;
    }
    return t.Ok();
}

// The start every record and state shares: the version word, the settings
// and the palette's count.
void CGGameRaysLevelObject::WriteHead(CRecordTransfer& t) {
    t.Version();
    int32_t gameState = m_nGameState;
    TransferSettings(t, m_pOnIncorrectEvents.Peek(), gameState);
    int32_t count = m_arrBallPalette.GetCount();
    t.Int32(count);
}

// Keeps the contexts (the renderer for the looks too) and readies `loaded`
// with an empty event array.
void CGGameRaysLevelObject::StartReading(SLoaded& loaded, CGERenderer* renderer, CGSndManager* sound,
                                         bool loadResources) {
    SetResourceContext(renderer, sound);
    m_pGeometryRenderer = renderer;
    loaded.events.Adopt(new CGEventArray());
    loaded.loadResources = loadResources;
}

// WriteHead read back: a version above `newest` is refused, the count must
// leave `entryBytes` for each entry and stay within the element limit.
bool CGGameRaysLevelObject::ReadHead(CRecordTransfer& t, int32_t newest, SLoaded& loaded, int32_t& count,
                                     uint32_t entryBytes) {
    return !RecordVersionRefused(t, newest) && t.Ok() && TransferSettings(t, loaded.events.Peek(), loaded.gameState) &&
           t.Count(count, entryBytes) && t.Check(count <= IElementArray::kMaxElements);
}

// Puts the loaded parts in place once the whole read has succeeded. The selection and the rays
// hold indexes into the old ball array, so they are dropped with it. The textures are loaded here
// because their file names came with the record.
void CGGameRaysLevelObject::TakeLoaded(SLoaded& loaded) {
    m_pOnIncorrectEvents = loaded.events;
    m_arrBallPalette = std::move(loaded.palette);
    m_arrBalls = std::move(loaded.balls);
    m_nGameState = loaded.gameState;
    m_nSelectedBallIndex = -1;
    m_Rays.clear();
    m_nRunningRays = 0;
    m_blTipOutside = false;
    if (loaded.loadResources) ReloadTextures();
}

bool CGGameRaysLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    const bool running = m_nGameState == kRunning;
    // The higher version is written only while rays run, as only then the index of the starting
    // ball follows at the end. Load tests for the same version before it reads that index.
    CRecordTransfer t = CRecordTransfer::Writer(*file, running ? kPlayRecordVersion : kRecordVersion);
    WriteHead(t);
    for (CBallType* entry : m_arrBallPalette) entry->Transfer(t, nullptr, false);
    TransferBalls(t, m_arrBalls);
    TransferMarkers(t);
    TransferSounds(t);
    if (running) t.Int32(m_nRunSource);
    return t.Ok();
}

bool CGGameRaysLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    SLoaded loaded;
    StartReading(loaded, renderer, sound, loadResources);
    int32_t count = 0;
    bool read = ReadHead(t, kPlayRecordVersion, loaded, count, CBallType::kRecordBytes);
    for (int32_t i = 0; read && i < count; ++i) {
        CGCountedRef<CBallType> entry;
        entry.Adopt(CBallType::Make());
        read = entry->Transfer(t, renderer, loadResources) && loaded.palette.Add(entry.Peek());
    }
    read = read && TransferBalls(t, loaded.balls);
    // Markers and sounds were appended by versions 2 and 3, so a shorter record leaves these
    // members as they are.
    if (read && t.From(2)) read = TransferMarkers(t);
    if (read && t.From(3)) read = TransferSounds(t);
    // A game whose rays ran: the ball that started them.
    const bool running = t.From(kPlayRecordVersion);
    int32_t runSource = -1;
    if (read && running) read = t.Int32(runSource);
    if (!ReadIntactOrCleanUp(read)) return false;
    TakeLoaded(loaded);
    // A record below that version that still holds the running state has no rays after loading,
    // and Update ends such a run.
    if (running) RunAgain(runSource);
    return true;
}

bool CGGameRaysLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    WriteHead(t);
    TransferBalls(t, m_arrBalls);
    TransferMarkers(t);
    TransferSounds(t);
    t.Int32(m_nRunSource);
    std::optional<CRecordTransfer> r;
    // The second stream is optional. When open it starts with its own version word, and the
    // palette's looks are shared out between both streams.
    if (IsOpen(second)) {
        r.emplace(CRecordTransfer::Writer(*second, kStateVersion));
        r->Version();
    }
    TileGrid_WriteLookSets(m_arrBallPalette, t, r);
    return t.Ok() && (!r || r->Ok());
}

bool CGGameRaysLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                      bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    SLoaded loaded;
    StartReading(loaded, renderer, sound, loadResources);
    int32_t count = 0;
    int32_t runSource = -1;
    // The order mirrors SaveState: the palette's count stands in the head, but its entries come
    // last, after the run source. A state of version 1 has no run source, so it stays -1 and
    // RunAgain goes back to arranging.
    bool read = ReadHead(t, kStateVersion, loaded, count, CBallType::kStateBytes) && TransferBalls(t, loaded.balls) &&
                TransferMarkers(t) && TransferSounds(t) && (!t.From(2) || t.Int32(runSource));
    std::optional<CRecordTransfer> r;
    if (read && IsOpen(second)) {
        r.emplace(CRecordTransfer::Reader(*second));
        read = r->Version();
    }
    for (int32_t i = 0; read && i < count; ++i) {
        CGCountedRef<CBallType> entry;
        read = TileGrid_ReadLookSet(entry, t, r, renderer, loadResources);
        read = read && loaded.palette.Add(entry.Peek());
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    TakeLoaded(loaded);
    RunAgain(runSource);
    return true;
}

// The rays in flight are not kept: a game saved while they ran lights its
// balls again from the ball that started them (the run's outcome does not
// depend on when it was cut), or, without that ball, waits for a new start.
void CGGameRaysLevelObject::RunAgain(int32_t source) {
    if (m_nGameState != kRunning) return;
    // Init clears the hits and restores stones before the start, so the repeated run meets the
    // balls as the first one did. It also leaves the state at arranging, which is what remains if
    // the index is out of range.
    Init();
    if (source >= 0 && source < m_arrBalls.GetCount()) StartRays(source);
}

// ---- Properties ----

namespace {

bool GetSelected(Rays& o, CEditParamValue& value) {
    value.SetInt(o.m_nSelectedBallIndex);
    return true;
}

bool GetEvents(Rays& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_pOnIncorrectEvents.Peek());
    return true;
}

}  // namespace

const CPropertyRowTable& CGGameRaysLevelObject::GetPropertyRows() {
    using O = CGGameRaysLevelObject;
    using R = TMiniGameRows<O>;
    static constexpr SPropertyRow kOwnRows[] = {
        R::ImageFile<&O::m_strTexRayFilename, &O::ReloadTextures>(u"m_strTexRayFilename", u"Ray Texture"),
        R::ImageFile<&O::m_strTexMarkerFilename, &O::ReloadTextures>(u"m_strTexMarkerFilename", u"Marker Texture"),
        R::Field<nEPT_Bool, &O::m_blEditMode>(u"m_blEditMode", u"Edit Mode"),
        R::Field<nEPT_Bool, &O::m_blMoveMode>(u"m_blMoveMode", u"Move Mode"),
        R::Custom<nEPT_Int, &GetSelected>(u"m_nSelectedBallIndex", u"Selected Ball index"),
        R::Plain(u"m_arrBallPalette", nEPT_Array, u"Balls Palette"),
        R::Field<nEPT_Float, &O::m_fRaySpeed>(u"m_fRaySpeed", u"Ray Speed"),
        R::Plain(u"m_arrBalls", nEPT_Array, u"Balls"),
        R::Custom<nEPT_Object, &GetEvents>(u"m_pOnIncorrectEvents", u"On Incorrect Events"),
        R::Field<nEPT_Float, &O::m_fMarkerLength>(u"m_fMarkerLength", u"Marker Length"),
        R::Field<nEPT_Float, &O::m_fMarkerBlendingTimeFactor>(u"m_fMarkerBlendingTimeFactor", u"Marker Blending"),
        R::Field<nEPT_Color, &O::m_oMarkerColor>(u"m_oMarkerColor", u"Marker Color"),
        R::Field<nEPT_Float, &O::m_fMarkerWidth>(u"m_fMarkerWidth", u"Marker Width"),
        R::Field<nEPT_String, &O::m_strSndRay>(u"m_strSndRay", u"Ray Sound"),
        R::Field<nEPT_String, &O::m_strSndRotate>(u"m_strSndRotate", u"Rotate Sound"),
        R::Field<nEPT_String, &O::m_strSndEmmitter>(u"m_strSndEmmitter", u"Emmitter Sound"),
    };
    static constexpr auto kRows =
        PropertyRows_Join(PuzzleRows_Head<O>(u"Game Rays"), kOwnRows, PuzzleRows_Tail<O>(u"__Game Rays"));
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
