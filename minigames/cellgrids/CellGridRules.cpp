// Rules the cell-matrix puzzles share.
#include "minigames/cellgrids/CellGridRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

// Turns command events into calls on a game's own callbacks and supplies the small geometry and
// drawing helpers its board needs. Both command readers built on Placement_ReadCommand answer true
// once the event is a command, even when no callback ran, so a caller passes on only what answers
// false. The helpers keep no state between calls; the drawing ones work through the renderer's
// world matrix, where each push needs its matching pop.
bool CellGrid_Command(CGEvent* event, const SCommandTexts& accepted, const std::function<void()>& skip,
                      const std::function<void(int32_t)>& act) {
    const SGameCommand command = Placement_ReadCommand(event, accepted);
    if (command.kind == SGameCommand::kSkip) skip();
    if (command.kind == SGameCommand::kText) act(command.text);
    return command.kind != SGameCommand::kNotCommand;
}

bool CellGrid_SkipOrReset(CGEvent* event, const std::function<void()>& skip, const std::function<void()>& reset) {
    static constexpr const char16_t* kTexts[] = {u"skip_btn", u"reset"};
    static constexpr SCommandTexts kAccepted{kTexts, 2, false, u"skip_btn"};
    // The index follows the order of kTexts, so reordering the texts means changing these tests
    // too.
    return CellGrid_Command(event, kAccepted, skip, [&](int32_t i) {
        if (i == 0) skip();
        if (i == 1) reset();
    });
}

bool CellGrid_SkipTextsOrReset(CGEvent* event, const std::function<void()>& skip, const std::function<void()>& reset) {
    static constexpr const char16_t* kSkipTexts[] = {u"skip_btn", u"btn_skip"};
    static constexpr SCommandTexts kSkip{kSkipTexts, 2, false, u"skip_btn"};
    static constexpr const char16_t* kResetTexts[] = {u"reset"};
    static constexpr SCommandTexts kReset{kResetTexts, 1, true, nullptr};
    // The event is read against the skip texts first; only a command that matches none of them is
    // read again for the reset text, so one event never runs both callbacks.
    const SGameCommand command = Placement_ReadCommand(event, kSkip);
    if (command.kind == SGameCommand::kNotCommand) return false;
    if (command.kind != SGameCommand::kNothing) {
        skip();
    } else if (Placement_ReadCommand(event, kReset).kind == SGameCommand::kText) {
        reset();
    }
    return true;
}

int32_t CellGrid_PointedDirection(float dx, float dy) {
    // For example (-5, 2) gives left and (3, -3), a tie, gives up.
    if (std::fabs(dx) > std::fabs(dy)) return dx >= 0.0f ? ECellDirection_Right : ECellDirection_Left;
    return dy >= 0.0f ? ECellDirection_Down : ECellDirection_Up;
}

bool CellGrid_SideFits(CGLevelObject& game, int64_t side) {
    if (Placement_GridSideFits(side)) return true;
    GLog_Write(nullptr, u"%s \"%s\": grid side %lld refused", CGLevelObject::GetClassDisplayName(game.GetCLSID()),
               game.GetName(), static_cast<long long>(side));
    return false;
}

// The version is a by-value copy, so a word read from a record is dropped here and the caller
// never sees it.
bool CellGrid_VersionWord(CRecordTransfer& t, int32_t version) { return t.Int32(version); }

bool CellGrid_SpeedMoves(float speed) { return std::isfinite(speed) && speed > 0.0f; }

namespace {

float AxisSpan(float from, float to) {
    const float distance = std::fabs(to - from);
    // Infinity and NaN both fail this test; the next line tells them apart, since only infinity is
    // above 0. Going from -3e38 to 3e38 overflows to infinity and yields the largest float.
    if (distance <= std::numeric_limits<float>::max()) return distance;
    return distance > 0.0f ? std::numeric_limits<float>::max() : 0.0f;
}

}  // namespace

float CellGrid_MotionSpan(const CGVector3& from, const CGVector3& to) {
    return std::max(AxisSpan(from.x, to.x), AxisSpan(from.y, to.y));
}

void CellGrid_DrawOutline(CGERenderer* renderer, const CGRect& rect, float alpha) {
    renderer->ApplyTransforms();
    renderer->DrawRectFrame(ColorARGB_ScaleAlpha(0xFFFF8040u, alpha), rect);
}

void CellGrid_PushPlace(CGERenderer* renderer, const CGVector3& at, float angle) {
    renderer->PushWorldMatrix();
    CGMatrix move;
    if (angle != 0.0f) {
        move.SetRotationZ(angle);
        // The fourth row holds the translation, so the geometry turns about its own origin and is
        // then moved to the place.
        move.m[3][0] = at.x;
        move.m[3][1] = at.y;
        move.m[3][2] = at.z;
    } else {
        move.SetTranslationV(at);
    }
    renderer->MultiplyWorldMatrix(move);
}

void CellGrid_PopPlace(CGERenderer* renderer) { renderer->PopWorldMatrix(); }

CGVector3 CellGrid_RectCentre(const CGVector3& position, const CGRect& rect) {
    // Position (10, 20) with a rect of 0 to 100 by 0 to 50 gives (60, 45); the rect's own z is not
    // used.
    return {position.x + (rect.left + rect.right) * 0.5f, position.y + (rect.top + rect.bottom) * 0.5f, position.z};
}

void CellGrid_MoveByParent(CGLevelObject& game, CGRect& rect) {
    IGLVCAPI* parent = game.GetParent();
    if (!parent) return;
    if (auto* object = dynamic_cast<CGLevelObject*>(parent)) {
        const CGVector3 offset = object->GetWorldPosition();
        rect.left += offset.x;
        rect.right += offset.x;
        rect.top += offset.y;
        rect.bottom += offset.y;
        rect.z += offset.z;
    }
    // Released whether or not the parent was a level object, since GetParent handed out a
    // reference.
    parent->Release();
}

}  // namespace KV3
