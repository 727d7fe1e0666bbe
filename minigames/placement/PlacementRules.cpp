// Rules every placement, board and cell-grid game follows.
#include "minigames/placement/PlacementRules.h"

#include <cmath>

#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

// Only the upper bound is applied here: zero and negative counts come back unchanged and without a
// log line, so a caller's loop has to cope with them. For example 2500000 steps become 1000000.
int64_t Placement_RandomSteps(CGLevelObject& game, int64_t steps) {
    if (steps <= kMaxRandomSteps) return steps;
    GLog_Write(nullptr, u"%s \"%s\": %lld random steps taken as %lld",
               CGLevelObject::GetClassDisplayName(game.GetCLSID()), game.GetName(), static_cast<long long>(steps),
               static_cast<long long>(kMaxRandomSteps));
    return kMaxRandomSteps;
}

int32_t Placement_CellNeighbour(int32_t cell, int32_t direction, int32_t columns, int32_t rows) {
    // The board is tested before the division, because zero columns would leave the remainder and
    // the quotient undefined.
    if (columns <= 0 || rows <= 0 || cell < 0 || cell >= columns * rows) return -1;
    const int32_t column = cell % columns;
    const int32_t row = cell / columns;
    // On 4 columns and 3 rows, cell 7 has column 3 and row 1: up gives 3, down 11 and left 6,
    // while right gives -1, since a step must not wrap into the next row.
    switch (direction) {
        case ECellDirection_Up: return row > 0 ? cell - columns : -1;
        case ECellDirection_Down: return row + 1 < rows ? cell + columns : -1;
        case ECellDirection_Left: return column > 0 ? cell - 1 : -1;
        case ECellDirection_Right: return column + 1 < columns ? cell + 1 : -1;
        default: return -1;
    }
}

int32_t Placement_MatchCommand(const SCommandTexts& accepted, const CGString& text) {
    // An empty text is looked up under emptyText like any other name; a null emptyText makes it
    // match nothing.
    const char16_t* asked = text.IsNotEmpty() ? text.GetText() : accepted.emptyText;
    if (!asked) return -1;
    for (int32_t i = 0; i < accepted.count; ++i) {
        const char16_t* name = accepted.texts[i];
        const int32_t order = accepted.ignoreCase ? Str_ICompare(asked, name) : Str_Compare(asked, name);
        if (order == 0) return i;
    }
    return -1;
}

SGameCommand Placement_ReadCommand(CGEvent* event, const SCommandTexts& accepted) {
    SGameCommand command;
    if (!event) return command;
    if (event->GetKind() == EGLEID_CmdEvent) {
        auto* typed = dynamic_cast<CGCmdEvent*>(event);
        command.kind = typed && typed->m_nCmdID == 13 ? SGameCommand::kSkip : SGameCommand::kNothing;
    } else if (event->GetKind() == EGLEID_CmdStringEvent) {
        auto* typed = dynamic_cast<CGCmdStringEvent*>(event);
        command.text = typed ? Placement_MatchCommand(accepted, typed->m_strCmdID) : -1;
        command.kind = command.text >= 0 ? SGameCommand::kText : SGameCommand::kNothing;
    } else {
        return command;
    }
    // Both command kinds get here, even when the id or text was not accepted, so a caller learns
    // from the command's kind, not from the processed mark, whether there is anything to do.
    event->SetProcessed(true);
    return command;
}

bool Placement_RecordHead(CRecordTransfer& t, CGMiniGameLevelObject& game) {
    t.String(game.m_strName);
    t.Vector3(game.m_vPos);
    return t.Rect(game.m_rcGame);
}

bool Placement_TransferCarry(CRecordTransfer& t, int32_t& index, CGVector3& mouse, int32_t count) {
    t.Int32(index);
    t.Vector3(mouse);
    return t.Check(index >= -1 && index < count);
}

bool Placement_GeometryEntry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& field, CGERenderer* renderer,
                             bool createNow) {
    bool present = static_cast<bool>(field);
    // The present flag is taken before this release, so a writer still records whether the field
    // is set, while a reader starts empty and an entry without a geometry leaves nothing old
    // behind.
    if (t.IsReading()) field.Release();
    return t.Optional(present, [&] { return Placement_GeometryRecord(t, field, renderer, createNow); });
}

bool Placement_GeometryRecord(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& field, CGERenderer* renderer,
                              bool createNow) {
    if (!t.Ok()) return false;
    if (t.IsWriting()) return t.Check(field && field->SaveAsExpGeometry(&t.File()));
    field.Release();
    CGExpGeometry* record = CGExpGeometry::Read(&t.File());
    if (!t.Check(record != nullptr)) return false;
    field.Adopt(CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, createNow));
    // The drawable has been made by now, so the reference that came from Read is given back here.
    record->Release();
    return true;
}

CGMatrix Placement_TurnMatrix(float angle) {
    CGMatrix turn;
    // By a quarter turn the local point (1, 0) goes to (0, -1).
    turn.SetRotationZInverse(angle);
    return turn;
}

namespace {

// Runs `use` with the geometry's local matrix turned, then restores it.
template <class Use>
bool WithTurn(CGExpSimpleGeometryR& geometry, float angle, Use&& use) {
    // The copy is both the right-hand factor of the product, which overwrites the geometry's own
    // matrix, and the value put back afterwards. Drawing and hit testing both go through here, so
    // a pick matches what is on screen.
    const CGMatrix kept = geometry.m_mtrxWorld;
    Placement_TurnMatrix(angle).Multiply(geometry.m_mtrxWorld, kept);
    const bool result = use();
    geometry.m_mtrxWorld = kept;
    return result;
}

}  // namespace

bool Placement_RenderTurned(CGExpSimpleGeometryR& geometry, float angle, CGERenderer* renderer) {
    return WithTurn(geometry, angle, [&] { return geometry.Render(renderer); });
}

bool Placement_HitTurned(CGExpSimpleGeometryR& geometry, float angle, float x, float y, float* depth) {
    return WithTurn(geometry, angle, [&] { return geometry.HitTest(x, y, depth); });
}

}  // namespace KV3
