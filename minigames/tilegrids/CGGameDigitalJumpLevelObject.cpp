// The number jump puzzle.
#include "minigames/tilegrids/CGGameDigitalJumpLevelObject.h"

#include <cstdlib>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/boards/ButtonGridFields.h"
#include "minigames/common/PuzzleGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Jump = CGGameDigitalJumpLevelObject;

// One cell's size in a record: the three int32 fields TransferCells moves, 3 x 4 = 12. A field
// added there has to change this number too.
constexpr uint32_t kCellBytes = 12;

// In the order of m_Buttons, since the property rows pair name i with button i. The first four
// draw the numbers 1 to 4, the last one marks a cell a jump can land on.
constexpr const char16_t* kButtonNames[Jump::kButtonCount] = {u"m_pBtn_1", u"m_pBtn_2", u"m_pBtn_3", u"m_pBtn_4",
                                                             u"m_pBtn_place"};

}  // namespace

CGGameDigitalJumpLevelObject::CGGameDigitalJumpLevelObject()
    : TTileGridGame(kKind, u"mg_djump_", kFlags, kAvailableFlags, 10, 50.0f) {
    PlaceAtScreenCentre();
    // Fills each slot up front, so a new game has a button object to edit behind every button
    // property.
    for (auto& button : m_Buttons) button = ButtonGrid_NewButton();
}

// The qualified name makes plain that this class's CleanUp runs: a destructor no longer dispatches
// to an override in a derived class.
CGGameDigitalJumpLevelObject::~CGGameDigitalJumpLevelObject() { CGGameDigitalJumpLevelObject::CleanUp(); }

int32_t CGGameDigitalJumpLevelObject::GetPropertyClassID(const char16_t* name) {
    return LookClassID(name, kButtonNames);
}

// Each button is cleared while its reference is still held, then released. The slots stay empty
// afterwards, which is why drawing and the resource calls test a button before using it.
void CGGameDigitalJumpLevelObject::CleanUp() {
    for (auto& button : m_Buttons) {
        if (button) button->Clear();
        button.Release();
    }
    DropSound(m_pMoveSound);
    DropSound(m_pClickSound);
    m_arrCells.clear();
    CleanUpGrid(kFlags, kCleanAvailableFlags);
}

// The renderer argument is ignored and the base gets null in its place. The base call comes first,
// so the sounds are loaded after the new sound manager has been handed over.
void CGGameDigitalJumpLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(nullptr, sound);
    ReloadSounds();
}

// Works from the current file names, so callers set those first: both loaders call it after a good
// read, and the two sound file properties name it as their follow-up.
void CGGameDigitalJumpLevelObject::ReloadSounds() {
    LoadSound(m_pMoveSound, m_strSndMoveFilename);
    LoadSound(m_pClickSound, m_strSndClickFilename);
}

// ---- Grid ----

void CGGameDigitalJumpLevelObject::BuildGrid() { MakeCells(m_arrCells); }

// Callers take null to mean that there is no such cell, and test for it.
Jump::CCell* CGGameDigitalJumpLevelObject::Cell(int32_t row, int32_t column) { return CellOf(m_arrCells, row, column); }

Jump::CCell* CGGameDigitalJumpLevelObject::CellAtPoint(float x, float y, int32_t& row, int32_t& column) {
    CellOfPoint(x, y, row, column);
    return Cell(row, column);
}

// Drops the old hover before anything else, so a mouse handler that returns early leaves nothing
// highlighted. A solved game yields null for every point, which stops hovering, selecting and
// editing alike.
Jump::CCell* CGGameDigitalJumpLevelObject::PlayedCellAt(float x, float y, int32_t& row, int32_t& column) {
    ClearHover();
    CCell* cell = CellAtPoint(x, y, row, column);
    return m_blSolved ? nullptr : cell;
}

void CGGameDigitalJumpLevelObject::ClearTargets() {
    // Takes off the target bit alone; a locked cell has to stay locked.
    for (CCell& cell : m_arrCells) cell.m_nFlags &= ~kTarget;
}

// Marks the empty, unlocked cells exactly n steps away in the eight directions, n being the number
// at the start cell, and returns how many there are. From (2, 2) with a 2 on a 5 x 5 grid these
// can be (0, 0), (0, 2), (0, 4), (2, 0), (2, 4), (4, 0), (4, 2) and (4, 4). Cells in between are
// not looked at. A start number of 0 would match the start cell itself, at distance 0; both
// callers test IsActive first.
int32_t CGGameDigitalJumpLevelObject::MarkTargets(int32_t row, int32_t column) {
    ClearTargets();
    const CCell* from = Cell(row, column);
    if (!from) return 0;
    const int32_t n = from->m_nNumber;
    int32_t count = 0;
    for (int32_t r = 0; r < m_nRows; ++r) {
        for (int32_t c = 0; c < m_nCols; ++c) {
            CCell* cell = Cell(r, c);
            if (!cell || cell->m_nNumber != 0 || (cell->m_nFlags & kLocked)) continue;
            const int32_t dr = std::abs(row - r);
            const int32_t dc = std::abs(column - c);
            // Diagonal, same row, same column. With n = 2, a cell 2 rows and 1 column away fits
            // none of the three and is passed over.
            if ((dr == n && dc == n) || (dr == 0 && dc == n) || (dr == n && dc == 0)) {
                cell->m_nFlags |= kTarget;
                ++count;
            }
        }
    }
    return count;
}

// ---- Game ----

void CGGameDigitalJumpLevelObject::Init() {
    m_blSolved = false;
    // Zeroing the flags removes locks and targets together, so every cell can be played again from
    // its initial number.
    for (CCell& cell : m_arrCells) {
        cell.m_nNumber = cell.m_nInitial;
        cell.m_nFlags = 0;
    }
    ClearCompletion();
}

void CGGameDigitalJumpLevelObject::Skip() {
    if (CompletedAsShown(m_blSolved)) return;
    // A plain assignment, so target marks vanish with it. The numbers stay where they are and are
    // drawn in the disabled state.
    for (CCell& cell : m_arrCells) cell.m_nFlags = kLocked;
    Solve();
}

// The counterpart of Init. Edit clicks change m_nNumber only, so an edited board is lost at the
// next Init unless it is stored here.
void CGGameDigitalJumpLevelObject::SaveInitial() {
    for (CCell& cell : m_arrCells) cell.m_nInitial = cell.m_nNumber;
}

// Solved as soon as no cell is active; a number that is active but has nowhere to land keeps the
// game open. The first test keeps Solve from running again for a game already solved.
void CGGameDigitalJumpLevelObject::CheckSolved() {
    if (m_blSolved) return;
    for (const CCell& cell : m_arrCells) {
        if (IsActive(cell)) return;
    }
    Solve();
}

// The selection is set first and taken back if the number has no landing cell; the click sound is
// then left out. Changing from one number to another needs no extra cleanup, because MarkTargets
// removes the old marks.
void CGGameDigitalJumpLevelObject::Select(int32_t row, int32_t column) {
    m_nSelRow = row;
    m_nSelCol = column;
    if (MarkTargets(row, column) == 0) {
        ClearSelection();
        return;
    }
    PlaySound(m_pClickSound.Peek());
}

// MarkTargets marks only cells holding 0, so the swap moves the number and empties its old cell: 3
// and 0 become 0 and 3. The old cell is not locked, so a later jump may land there. The swap must
// come before ClearSelection, which forgets where the number came from, and the lock before
// CheckSolved, which judges the finished move.
void CGGameDigitalJumpLevelObject::Jump(CCell& target) {
    CCell* from = Cell(m_nSelRow, m_nSelCol);
    if (from) std::swap(from->m_nNumber, target.m_nNumber);
    target.m_nFlags = kLocked;
    ClearSelection();
    ClearTargets();
    CheckSolved();
    PlaySound(m_pMoveSound.Peek());
}

// ---- Mouse ----

bool CGGameDigitalJumpLevelObject::OnMouseLeave(float, float, uint32_t) {
    ClearHover();
    return true;
}

bool CGGameDigitalJumpLevelObject::OnMouseMove(float x, float y, uint32_t) {
    int32_t row = 0;
    int32_t column = 0;
    CCell* cell = PlayedCellAt(x, y, row, column);
    if (!cell) return true;
    // What lights up depends on the mode: every cell when editing, open targets while a number is
    // selected, active numbers otherwise. With a selection, other numbers stay dark although a
    // click on one would select it.
    bool hover = IsActive(*cell);
    if (m_blEditMode) {
        hover = true;
    } else if (m_nSelRow >= 0) {
        hover = IsOpenTarget(*cell);
    }
    if (!hover) return true;
    m_nHoverRow = row;
    m_nHoverCol = column;
    return true;
}

bool CGGameDigitalJumpLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    int32_t row = 0;
    int32_t column = 0;
    CCell* cell = PlayedCellAt(x, y, row, column);
    if (!cell) return true;
    // Unlike a mouse move, a click highlights whichever cell it hits, playable or not.
    m_nHoverRow = row;
    m_nHoverCol = column;
    if (m_blEditMode) {
        m_nSelRow = row;
        m_nSelCol = column;
        // Steps 0, 1, 2, 3, 4 and back to 0; anything above 4 also returns to 0.
        cell->m_nNumber = cell->m_nNumber >= 4 ? 0 : cell->m_nNumber + 1;
        return true;
    }
    // With a number selected, a click on an open target jumps, a click on an active number selects
    // that one instead, and a click on any other cell drops the selection together with its marks.
    if (m_nSelRow >= 0 && IsOpenTarget(*cell)) {
        Jump(*cell);
    } else if (IsActive(*cell)) {
        Select(row, column);
    } else if (m_nSelRow >= 0) {
        ClearTargets();
        ClearSelection();
    }
    return true;
}

// ---- Frames ----

void CGGameDigitalJumpLevelObject::RenderCell(CGERenderer* renderer, int32_t row, int32_t column,
                                              const CCell& cell) {
    const bool hovered = row == m_nHoverRow && column == m_nHoverCol;
    int32_t button = -1;
    int32_t state = CGButton::kNormal;
    // The range test also guards the index: number 3 uses button 2, and a number outside 0 to 4,
    // as a record might bring in, draws nothing. A lock outranks the selection, and the selection
    // outranks the hover.
    if (cell.m_nNumber >= 1 && cell.m_nNumber <= 4) {
        button = cell.m_nNumber - 1;
        const bool selected = row == m_nSelRow && column == m_nSelCol;
        state = (cell.m_nFlags & kLocked) ? CGButton::kDisable
                : selected                 ? CGButton::kClick
                : hovered                  ? CGButton::kOver
                                           : CGButton::kNormal;
    } else if (cell.m_nNumber == 0 && (cell.m_nFlags & kTarget)) {
        button = kPlaceButton;
        state = hovered ? CGButton::kOver : CGButton::kNormal;
    }
    // The -1 stands for a cell without a look, such as an empty one that is no target.
    if (button < 0 || !m_Buttons[button]) return;
    CGCountedRef<CGExpSimpleGeometryR> look;
    look.Adopt(m_Buttons[button]->GetStateGeometry(state));
    if (look) TileGrid_RenderAt(renderer, *look.Peek(), CellCentre(row, column));
}

bool CGGameDigitalJumpLevelObject::Render(CGERenderer* renderer) {
    // Tested before PushOrigin, so that each push is matched by the pop below.
    if (!renderer) return false;
    PushOrigin(renderer, m_vPos, false);
    for (int32_t r = 0; r < m_nRows; ++r) {
        for (int32_t c = 0; c < m_nCols; ++c) {
            if (const CCell* cell = Cell(r, c)) RenderCell(renderer, r, c, *cell);
        }
    }
    PopOrigin(renderer);
    return true;
}

void CGGameDigitalJumpLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    for (auto& button : m_Buttons) {
        if (button) button->OnCreateResources(renderer, type);
    }
}

void CGGameDigitalJumpLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (auto& button : m_Buttons) {
        if (button) button->OnReleaseResources(renderer, type);
    }
}

void CGGameDigitalJumpLevelObject::OnLoadResources() {
    for (auto& button : m_Buttons) {
        if (button) button->CreateVBs(m_pGeometryRenderer, 0);
    }
}

// ---- Records ----

bool CGGameDigitalJumpLevelObject::TransferCells(CRecordTransfer& t, std::vector<CCell>& cells) {
    // One function serves reading and writing, so the order of these three lines is the record's
    // layout. The flags are stored as they are, target marks included; SelectRead renews or clears
    // those after a load when the stream carries a selection.
    return GameRecord_Vector(t, cells, kCellBytes, kMaxCells, [&](CCell& cell) {
        t.Int32(cell.m_nNumber);
        t.Int32(cell.m_nInitial);
        t.Int32(cell.m_nFlags);
    });
}

bool CGGameDigitalJumpLevelObject::TransferSelection(CRecordTransfer& t, int32_t& row, int32_t& column) {
    t.Int32(row);
    return t.Int32(column);
}

// Checks a selection that was read against the cells now in place, so it must run after they are
// replaced. Targets are computed afresh instead of relying on the stored marks. It plays no sound,
// unlike Select, and a position that cannot be played ends with no selection and no marks.
void CGGameDigitalJumpLevelObject::SelectRead(int32_t row, int32_t column) {
    const CCell* cell = Cell(row, column);
    if (cell && IsActive(*cell) && MarkTargets(row, column) > 0) {
        m_nSelRow = row;
        m_nSelCol = column;
        return;
    }
    ClearTargets();
    ClearSelection();
}

bool CGGameDigitalJumpLevelObject::Save(CGFile* file) {
    // The record's version tells whether a selection follows: kPlayRecordVersion adds row and
    // column at the end, and without a selection the lower version ends after the click sound's
    // name.
    const bool selected = m_nSelRow >= 0;
    return CGLevelObject::Save(file) &&
           WriteStream(file, selected ? kPlayRecordVersion : kRecordVersion, [&](CRecordTransfer& t) {
               TransferCheckedHead(t, m_strSndMoveFilename);
               ButtonGrid_TransferButtons(t, m_Buttons, nullptr, nullptr, false);
               TransferCells(t, m_arrCells);
               t.String(m_strSndClickFilename);
               return !selected || TransferSelection(t, m_nSelRow, m_nSelCol);
           });
}

bool CGGameDigitalJumpLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    // The head is read straight into the members, so the old values are kept to be put back if the
    // read fails. Buttons and cells go into locals and reach the members only after success.
    const SGridHead kept = TakeGridHead(m_strSndMoveFilename);
    const CGString keptClick = m_strSndClickFilename;
    std::array<CGCountedRef<CGButton>, kButtonCount> buttons = m_Buttons;
    std::vector<CCell> cells;
    SReadSelection selection;
    // Records before version 2 hold no click sound name; without this the name from before the
    // load would survive.
    m_strSndClickFilename.Assign(u"");
    const bool read = ReadStream(*file, [&](CRecordTransfer& t) {
        selection.read = t.From(kPlayRecordVersion);
        return TransferCheckedHead(t, m_strSndMoveFilename) &&
               ButtonGrid_TransferButtons(t, buttons, renderer, sound, loadResources) && TransferCells(t, cells) &&
               (!t.From(2) || t.String(m_strSndClickFilename)) &&
               (!selection.read || TransferSelection(t, selection.row, selection.column));
    });
    if (!ReadIntactOrPutBack(read, kept, m_strSndMoveFilename)) {
        m_strSndClickFilename = keptClick;
        return false;
    }
    m_Buttons = buttons;
    m_arrCells = std::move(cells);
    m_blEditMode = false;
    ReloadSounds();
    // A record without cells gets a fresh grid, and it has to exist before SelectRead looks a cell
    // up.
    if (m_arrCells.empty()) BuildGrid();
    if (selection.read) SelectRead(selection.row, selection.column);
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

// The first stream takes the head, button presence, cells, click sound name and selection, the
// second one its word; the button states then follow on both. The selection is written even when
// there is none, so the version need not vary as in Save.
bool CGGameDigitalJumpLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    const bool ok = WriteStream(state, kStateVersion, [this](CRecordTransfer& t) {
        TransferCheckedHead(t, m_strSndMoveFilename);
        std::array<bool, kButtonCount> present{};
        ButtonGrid_TransferPresence(t, m_Buttons, present);
        TransferCells(t, m_arrCells);
        t.String(m_strSndClickFilename);
        return TransferSelection(t, m_nSelRow, m_nSelCol);
    });
    // The second stream's word stays 1: the selection is on the first.
    const bool word = WriteSecondStreamWord(second, 1);
    const bool buttons = ButtonGrid_SaveStates(m_Buttons, state, second);
    // All parts have been attempted by now, so one failure does not keep the others from being
    // written. With both streams closed the result is false.
    return (IsOpen(state) || IsOpen(second)) && ok && word && buttons;
}

bool CGGameDigitalJumpLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                             CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    const SGridHead kept = TakeGridHead(m_strSndMoveFilename);
    const CGString keptClick = m_strSndClickFilename;
    std::array<bool, kButtonCount> present{};
    std::vector<CCell> cells;
    SReadSelection selection;
    const bool first = IsOpen(state);
    // A closed first stream counts as read, and its fields keep their present values.
    bool read = !first || ReadStream(*state, [&](CRecordTransfer& t) {
        selection.read = t.From(kStateVersion);
        return TransferCheckedHead(t, m_strSndMoveFilename) && ButtonGrid_TransferPresence(t, m_Buttons, present) &&
               TransferCells(t, cells) && t.String(m_strSndClickFilename) &&
               (!selection.read || TransferSelection(t, selection.row, selection.column));
    });
    // The word precedes the button states on the second stream, so it must be consumed before
    // ButtonGrid_LoadStates.
    if (read && IsOpen(second)) read = ReadSecondStreamWord(*second);
    std::array<CGCountedRef<CGButton>, kButtonCount> buttons = m_Buttons;
    read = read && ButtonGrid_LoadStates(buttons, present, state, second, renderer, sound, loadResources);
    if (!ReadIntactOrPutBack(read, kept, m_strSndMoveFilename)) {
        m_strSndClickFilename = keptClick;
        return false;
    }
    m_Buttons = buttons;
    // Without a first stream the local list is empty, and moving it in would wipe the board.
    if (first) m_arrCells = std::move(cells);
    m_blEditMode = false;
    ReloadSounds();
    if (m_arrCells.empty()) BuildGrid();
    if (selection.read) SelectRead(selection.row, selection.column);
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameDigitalJumpLevelObject::GetPropertyRows() {
    using O = CGGameDigitalJumpLevelObject;
    using R = TMiniGameRows<O>;
    static constexpr SPropertyRow kOwnRows[] = {
        ButtonRow<&O::m_Buttons, 0>(kButtonNames[0], u"Button 1"),
        ButtonRow<&O::m_Buttons, 1>(kButtonNames[1], u"Button 2"),
        ButtonRow<&O::m_Buttons, 2>(kButtonNames[2], u"Button 3"),
        ButtonRow<&O::m_Buttons, 3>(kButtonNames[3], u"Button 4"),
        ButtonRow<&O::m_Buttons, kPlaceButton>(kButtonNames[kPlaceButton], u"Button cursor"),
        R::SoundFile<&O::m_strSndMoveFilename, &O::ReloadSounds>(u"m_strSndMoveFilename", u"Snd MOVE"),
        R::SoundFile<&O::m_strSndClickFilename, &O::ReloadSounds>(u"m_strSndClickFilename", u"Snd CLICK"),
        R::Field<nEPT_Bool, &O::m_blEditMode>(u"m_blEditMode", u"Edit mode"),
        R::Button<&O::SaveInitial>(u"m_btnSaveInitState", u"Save Init state"),
    };
    // The joined order is the table's order: grid rows, this game's own rows, then the common
    // tail.
    static constexpr auto kRows = PropertyRows_Join(GridRows(u"Game Digital Jump"), kOwnRows,
                                                    PuzzleRows_Tail<O>(u"__Game Digital Jump"));
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
