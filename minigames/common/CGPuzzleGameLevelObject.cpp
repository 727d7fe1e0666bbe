// The puzzles' toolkit on top of the mini-game frame.
#include "minigames/common/CGPuzzleGameLevelObject.h"

#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "scene/CGCmdEvent.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

constexpr int32_t kLargestGridSide = 256;

// Both ends are accepted: 0 passes, so a grid may be empty, and 256 passes, while -1 and 257 fail.
bool GridSideFits(int32_t side) { return side >= 0 && side <= kLargestGridSide; }

}  // namespace

CGPuzzleGameLevelObject::CGPuzzleGameLevelObject(int32_t clsid, const char16_t* name, uint32_t flags,
                                                 uint32_t available, EOrigin origin)
    : CGMiniGameLevelObject(clsid, name, flags, available, {}), m_eOrigin(origin) {}

// The default table has a count of 0, so the null entries are never read. The skip command still
// works by its id, as whileUnsolved is false.
const SPuzzleCommands& CGPuzzleGameLevelObject::Commands() const {
    static constexpr SPuzzleCommands kNone{nullptr, 0, false, false};
    return kNone;
}

// An action number not listed here does nothing. An override that adds actions of its own has to
// hand these three on, or they stop working for its class.
void CGPuzzleGameLevelObject::RunAction(int32_t action) {
    if (action == kActionSkip) Skip();
    if (action == kActionInit) Init();
    if (action == kActionReset) ResetPuzzle();
}

int32_t CGPuzzleGameLevelObject::MatchCommand(const SPuzzleCommands& commands, const CGString& text) {
    for (int32_t i = 0; i < commands.count; ++i) {
        // Tested inside the loop, so an empty table still answers -1 for an empty text.
        if (!text.IsNotEmpty()) return i;
        const SPuzzleCommand& entry = commands.entries[i];
        // Either flag is enough to fold. With SkipOrResetCommands, "RESET" matches entry 2, while
        // "SKIP_BTN" matches nothing and gives -1.
        const bool fold = commands.ignoreCase || entry.foldCase;
        const int32_t order = fold ? Str_ICompare(text.GetText(), entry.text) : Str_Compare(text.GetText(), entry.text);
        if (order == 0) return i;
    }
    return -1;
}

void CGPuzzleGameLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    const int32_t kind = event->GetKind();
    if (kind != EGLEID_CmdEvent && kind != EGLEID_CmdStringEvent) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    event->SetProcessed(true);
    const SPuzzleCommands& commands = Commands();
    // Standing before both branches, the guard holds back the skip id as well as the texts.
    if (commands.whileUnsolved && CompletedAsShown(m_blSolved)) return;
    if (kind == EGLEID_CmdEvent) {
        auto* command = dynamic_cast<CGCmdEvent*>(event);
        if (command && command->m_nCmdID == kSkipCommand) RunAction(kActionSkip);
        return;
    }
    auto* command = dynamic_cast<CGCmdStringEvent*>(event);
    const int32_t index = command ? MatchCommand(commands, command->m_strCmdID) : -1;
    // The test keeps -1 from indexing the table. An empty text gives 0, which in kSkipOrInitTexts
    // is "skip_btn" and so skips.
    if (index >= 0) RunAction(commands.entries[index].action);
}

CGVector3 CGPuzzleGameLevelObject::Origin() const {
    if (m_eOrigin == kOriginPosition) return m_vPos;
    return {m_vPos.x + (m_rcGame.left + m_rcGame.right) * 0.5f, m_vPos.y + (m_rcGame.top + m_rcGame.bottom) * 0.5f,
            m_vPos.z};
}

// The centre is added to edges that already contain it. With left 10, right 30 and x 100, the
// shift is 100 + 20, giving 130 to 150. m_eOrigin plays no part.
void CGPuzzleGameLevelObject::GetCentredRect(CGRect& out, bool world) {
    CGVector3 at = world ? GetWorldPosition() : m_vPos;
    at.x += (m_rcGame.left + m_rcGame.right) * 0.5f;
    at.y += (m_rcGame.top + m_rcGame.bottom) * 0.5f;
    out = {m_rcGame.left + at.x, m_rcGame.top + at.y, m_rcGame.right + at.x, m_rcGame.bottom + at.y,
           m_rcGame.z + at.z};
}

// The answer points into the event, so it must not be used after the event is gone. Commands() and
// its whileUnsolved guard are not consulted; the caller decides through `skip`.
const CGString* CGPuzzleGameLevelObject::TakeCommandText(CGEvent* event, bool skip) {
    if (!event) return nullptr;
    const int32_t kind = event->GetKind();
    if (kind == EGLEID_CmdEvent) {
        event->SetProcessed(true);
        auto* command = dynamic_cast<CGCmdEvent*>(event);
        if (command && command->m_nCmdID == kSkipCommand && skip) Skip();
        return nullptr;
    }
    if (kind != EGLEID_CmdStringEvent) {
        CGLevelObject::ExecuteEvent(event);
        return nullptr;
    }
    event->SetProcessed(true);
    auto* command = dynamic_cast<CGCmdStringEvent*>(event);
    return command ? &command->m_strCmdID : nullptr;
}

CGVector2 CGPuzzleGameLevelObject::LocalPoint(float x, float y) const {
    const CGVector3 origin = Origin();
    return {x - origin.x, y - origin.y};
}

int32_t CGPuzzleGameLevelObject::CellIndex(int32_t row, int32_t column, int32_t rows, int32_t columns) {
    // Without the column test, row 0, column 10 on a grid 10 wide would give 10, the index of row
    // 1, column 0.
    if (row < 0 || column < 0 || row >= rows || column >= columns) return -1;
    // Multiplied in 64 bits so that large sides cannot overflow before the limit is tested. Row 2,
    // column 3 of 10 columns gives 23.
    const int64_t index = int64_t{row} * columns + column;
    return index > kMaxCells ? -1 : static_cast<int32_t>(index);
}

void CGPuzzleGameLevelObject::Solve() {
    // Set first, so whatever Complete calls already finds the puzzle solved.
    m_blSolved = true;
    Complete();
}

void CGPuzzleGameLevelObject::ClearCompletion() { SetFlags(0, kLevObjCompletionFlags & m_nAvailableFlags); }

// The order of the calls is the record's layout; changing it would misread records already
// written.
bool CGPuzzleGameLevelObject::TransferHead(CRecordTransfer& t) {
    t.String(m_strName);
    t.Vector3(m_vPos);
    return t.Rect(m_rcGame);
}

// A refused value leaves `side` as it was.
bool CGPuzzleGameLevelObject::TakeGridSide(int32_t& side, int32_t value, bool rows) {
    if (!GridSideFits(value)) {
        LogRefused(rows ? u"a row count outside 0 .. 256" : u"a column count outside 0 .. 256");
        return false;
    }
    side = value;
    return true;
}

bool CGPuzzleGameLevelObject::TakeCountedSide(int32_t& side, int32_t value, const char16_t* what) {
    if (!GridSideFits(value)) {
        LogSizeRefused(value, what);
        return false;
    }
    side = value;
    return true;
}

bool CGPuzzleGameLevelObject::CheckGridSides(CRecordTransfer& t, int32_t rows, int32_t columns) {
    // A transfer that has already failed is not checked, as its sides may never have been read.
    if (t.Ok() && (!GridSideFits(rows) || !GridSideFits(columns))) {
        LogRefused(u"a grid side outside 0 .. 256");
        t.Check(false);
    }
    return t.Ok();
}

bool CGPuzzleGameLevelObject::CheckReadSides(CRecordTransfer& t, int32_t rows, int32_t columns) {
    // On writing, the sides are not tested and the transfer's own state is the answer.
    if (t.Ok() && t.IsReading() && (!GridSideFits(rows) || !GridSideFits(columns))) {
        LogRefused(u"rows or columns outside 0 .. 256");
        t.Check(false);
    }
    return t.Ok();
}

}  // namespace KV3
