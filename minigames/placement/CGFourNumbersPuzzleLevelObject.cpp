// Edge-matching number tiles: tiles dropped into a grid where the symbols of
// neighbouring edges match.
#include "minigames/placement/CGFourNumbersPuzzleLevelObject.h"

#include <cmath>

#include "audio/CGBassSound.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/PlacementRules.h"
#include "minigames/placement/TCarriedPieces.h"
#include "objects/TextKindSupport.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevelFrame.h"
#include "objects/ObjectMath.h"

namespace KV3 {

using Tile = CGFourNumbersPuzzleElement;

namespace {

// A tile record (cell, position, placed word, four uint16 symbols, start
// place, drag word) and the smallest cell entry (its present word).
constexpr uint32_t kTileBytes = 44;
constexpr uint32_t kCellBytes = 4;

// A uint16 in a call of its own.
bool TransferUInt16(CRecordTransfer& t, uint16_t& value) {
    // After a failure this does nothing more, so a caller can run several transfers in a row and
    // test only the last result.
    if (!t.Ok()) return false;
    if (t.IsWriting()) return t.Check(t.File().Write(&value, 2) == 2);
    // The value is read into a local first, so a short read leaves the field unchanged.
    uint16_t read = 0;
    if (!t.Check(t.File().Read(&read, 2) == 2)) return false;
    value = read;
    return true;
}

// A tile record.
bool TransferTile(CRecordTransfer& t, Tile& tile) {
    // The order of these calls is the file layout for both reading and writing. The sizes are 4
    // for the cell, 12 for the position, 4 for the placed word, 8 for the four symbols, 12 for the
    // start place and 4 for the drag word. That makes 44, and kTileBytes must follow any change
    // here.
    t.Int32(tile.m_nSolutionCell);
    t.Vector3(tile.m_vPos);
    t.Bool32(tile.m_blPlacedByGame);
    for (uint16_t& number : tile.m_arrNumbers) TransferUInt16(t, number);
    t.Vector3(tile.m_vDefaultPos);
    return t.Bool32(tile.m_blDrag);
}

}  // namespace

// ---- Tiles ----

CGFourNumbersPuzzleElement::CGFourNumbersPuzzleElement() = default;
CGFourNumbersPuzzleElement::~CGFourNumbersPuzzleElement() = default;

// Switching drag off also forgets the start place. Code that needs to lock a tile but send it back
// later, such as PlaceFixedTile, writes m_blDrag directly instead.
void CGFourNumbersPuzzleElement::SetDrag(bool drag) {
    m_blDrag = drag;
    if (!drag) m_vDefaultPos = {};
}

const CPropertyRowTable& CGFourNumbersPuzzleElement::GetPropertyRows() {
    using O = CGFourNumbersPuzzleElement;
    using R = TPropertyRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Vector3, &O::m_vDefaultPos>(u"m_vDefaultPos", u"Default Pos"),
        R::Access<nEPT_Bool, &O::m_blDrag, &O::SetDrag>(u"m_blDrag", u"Drag"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGFourNumbersPuzzleLevelObject::CGFourNumbersPuzzleLevelObject()
    : CGMiniGameLevelObject(kKind, u"fournumbers_", kFlags, kAvailableFlags, {}) {}

// The qualified name binds the call to this class's CleanUp, as a destructor cannot reach an
// override of a derived class anyway.
CGFourNumbersPuzzleLevelObject::~CGFourNumbersPuzzleLevelObject() { CGFourNumbersPuzzleLevelObject::CleanUp(); }

// The grid goes with its size, so a cleaned-up game saves a record that
// reads back.
void CGFourNumbersPuzzleLevelObject::CleanUp() {
    m_arrGrid.clear();
    m_dwNumColumns = 0;
    m_dwNumRows = 0;
    // With both counts at zero the divisions give infinity or not-a-number. CellAt tests for this
    // and reports no cell.
    RecomputeCellSizes();
    DropSound(m_pEffectSound);
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
    m_Effects.Clear();
    // m_pCarried and m_nCarried describe the same carry and are cleared together wherever a carry
    // ends.
    m_pCarried.Release();
    m_nCarried = -1;
    m_pTileGeometry.Release();
    m_pFont.Release();
    m_dwFontColor = 0xFFFFFFFFu;
    m_dwFontTextParams = 3;
    m_arrPuzzle.Free();
    m_arrEnvGeometry.Free();
}

int32_t CGFourNumbersPuzzleLevelObject::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pPSEffect") == 0) return 1;
    if (name && Str_Compare(name, u"m_pTileGeometry") == 0) return CGExpSimpleGeometryR::kClassID;
    return CGMiniGameLevelObject::GetPropertyClassID(name);
}

void CGFourNumbersPuzzleLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    // The base call comes first so that ReloadSound runs with the new contexts.
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    ReloadSound();
}

void CGFourNumbersPuzzleLevelObject::FindFont() {
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    // Without a frame there is nowhere to look, and the font held so far stays.
    if (!frame) return;
    m_pFont.Adopt(TextKind_FindFont(frame.Peek(), m_strFontName, u"CGFourNumbersPuzzleLevelObject", GetName()));
}

IElementArray* CGFourNumbersPuzzleLevelObject::FindElementArray(const char16_t* name) {
    if (m_TrayArray.Names(name)) return &m_TrayArray;
    return m_EnvArray.Names(name) ? &m_EnvArray : nullptr;
}

void CGFourNumbersPuzzleLevelObject::ExecuteEvent(CGEvent* event) {
    static constexpr const char16_t* kTexts[] = {kSkipText, u"reset"};
    static constexpr SCommandTexts kAccepted{kTexts, 2, false, kSkipText};
    const SGameCommand command = Placement_ReadCommand(event, kAccepted);
    if (command.kind == SGameCommand::kNotCommand) {
        // Events that are no command go straight to CGLevelObject, past the direct base class.
        CGLevelObject::ExecuteEvent(event);
    } else if (command.kind == SGameCommand::kSkip || (command.kind == SGameCommand::kText && command.text == 0)) {
        SkipGame();
    } else if (command.kind == SGameCommand::kText) {
        ResetGame();
    }
}

// ---- Grid ----

void CGFourNumbersPuzzleLevelObject::RecomputeCellSizes() {
    // The margin is taken off the whole width once, and each cell size then includes the margin in
    // front of its cell. A matrix 410 wide with a margin of 10 and 4 columns gives (410 - 10) / 4
    // = 100 per column, with the last 10 left over as the closing margin. A count of zero gives no
    // finite size.
    m_fCellSizeX = ((m_rcCellMatrix.right - m_rcCellMatrix.left) - m_fMarginH) / static_cast<float>(m_dwNumColumns);
    m_fCellSizeY = ((m_rcCellMatrix.bottom - m_rcCellMatrix.top) - m_fMarginV) / static_cast<float>(m_dwNumRows);
}

bool CGFourNumbersPuzzleLevelObject::SetGridSize(uint32_t columns, uint32_t rows, bool force) {
    if (!Placement_GridSideFits(columns) || !Placement_GridSideFits(rows)) {
        GLog_Write(nullptr, u"%s \"%s\": grid of %u x %u refused, %u x %u kept", GetClassDisplayName(GetCLSID()),
                   GetName(), columns, rows, m_dwNumColumns, m_dwNumRows);
        return false;
    }
    // An unchanged size keeps the tiles that lie in the grid. The force flag rebuilds regardless,
    // which TransferTiles relies on.
    if (!force && columns == m_dwNumColumns && rows == m_dwNumRows) return true;
    // Clearing before the resize matters because an index means another cell once the column count
    // changes: index 5 is row 1, column 1 with 4 columns but row 1, column 2 with 3.
    m_arrGrid.clear();
    m_dwNumColumns = columns;
    m_dwNumRows = rows;
    m_arrGrid.resize(static_cast<size_t>(columns) * rows);
    RecomputeCellSizes();
    return true;
}

// Maps a board point to a cell index, or -1 when the point lies outside the grid or the grid has
// no usable size. With cells of 100 x 100, 4 columns and at least 2 rows, a point 250 right of and
// 130 below the matrix corner is column 2, row 1, so cell 1 * 4 + 2 = 6. The margin in front of a
// cell counts as part of that cell.
int32_t CGFourNumbersPuzzleLevelObject::CellAt(float x, float y) const {
    const bool sized = m_fCellSizeX > 0.0f && std::isfinite(m_fCellSizeX) && m_fCellSizeY > 0.0f &&
                       std::isfinite(m_fCellSizeY);
    if (!sized || m_arrGrid.empty()) return -1;
    const float dx = x - m_rcCellMatrix.left;
    const float dy = y - m_rcCellMatrix.top;
    // The negated comparisons also turn away not-a-number, for which a plain "less than zero" test
    // would be false.
    if (!(dx >= 0.0f) || !(dy >= 0.0f)) return -1;
    const float column = std::trunc(dx / m_fCellSizeX);
    const float row = std::trunc(dy / m_fCellSizeY);
    // The range is tested while the values are still floats, because converting a float too large
    // for an int32_t is undefined. This also rejects the closing margin: 405 / 100 gives column 4
    // of 4.
    if (!(column < static_cast<float>(m_dwNumColumns)) || !(row < static_cast<float>(m_dwNumRows))) return -1;
    return static_cast<int32_t>(row) * static_cast<int32_t>(m_dwNumColumns) + static_cast<int32_t>(column);
}

// Gives the middle of the cell's area behind its leading margins. With a cell size of 100 and a
// margin of 10, column 0 is centred at 10 + 90 * 0.5 = 55 and column 3 at 355, measured from the
// matrix edge.
CGVector2 CGFourNumbersPuzzleLevelObject::CellCentre(int32_t cell) const {
    // An empty grid has no columns, and the integer division and remainder below must not see a
    // zero.
    if (m_dwNumColumns == 0) return {};
    const auto column = static_cast<float>(static_cast<uint32_t>(cell) % m_dwNumColumns);
    const auto row = static_cast<float>(static_cast<uint32_t>(cell) / m_dwNumColumns);
    return {m_rcCellMatrix.left + column * m_fCellSizeX + m_fMarginH + (m_fCellSizeX - m_fMarginH) * 0.5f,
            m_rcCellMatrix.top + row * m_fCellSizeY + m_fMarginV + (m_fCellSizeY - m_fMarginV) * 0.5f};
}

// Checks the tile only against the neighbours of the cell. Whether the cell itself is free is left
// to the caller, and TryDrop tests it first.
bool CGFourNumbersPuzzleLevelObject::CanPlace(const Tile& tile, int32_t cell) const {
    if (m_arrGrid.empty() || m_dwNumColumns == 0 || m_dwNumRows == 0) return false;
    const auto columns = static_cast<int32_t>(m_dwNumColumns);
    const auto rows = static_cast<int32_t>(m_dwNumRows);
    struct Facing {
        int32_t direction;
        int32_t own;
        int32_t theirs;
    };
    // Each row pairs an edge of the tile with the edge it touches on the neighbour, so a left
    // symbol is compared with the right symbol of the tile to its left.
    static constexpr Facing kFacing[] = {{ECellDirection_Left, Tile::kLeft, Tile::kRight},
                                         {ECellDirection_Up, Tile::kTop, Tile::kBottom},
                                         {ECellDirection_Right, Tile::kRight, Tile::kLeft},
                                         {ECellDirection_Down, Tile::kBottom, Tile::kTop}};
    for (const Facing& f : kFacing) {
        const int32_t next = Placement_CellNeighbour(cell, f.direction, columns, rows);
        // A neighbour beyond the border or an empty cell sets no condition, so a tile with no
        // neighbours fits anywhere.
        const Tile* neighbour = next < 0 ? nullptr : GridTile(next);
        if (neighbour && neighbour->m_arrNumbers[f.theirs] != tile.m_arrNumbers[f.own]) return false;
    }
    return true;
}

// Chooses the cell by the tile's own position, not by the mouse. On success the tile snaps to the
// centre in x and y, keeps its z, and the grid gains a reference; the tray still lists it until
// Drop removes it. On failure nothing changes.
bool CGFourNumbersPuzzleLevelObject::TryDrop(Tile& tile) {
    const int32_t cell = CellAt(tile.m_vPos.x, tile.m_vPos.y);
    if (cell < 0 || GridTile(cell) || !CanPlace(tile, cell)) return false;
    const CGVector2 centre = CellCentre(cell);
    tile.m_vPos.x = centre.x;
    tile.m_vPos.y = centre.y;
    m_arrGrid[static_cast<size_t>(cell)].Assign(&tile);
    return true;
}

// The returned index is a tray index when inTray is true and a cell index otherwise, so callers
// must look at both. A result of -1 means no tile was hit, whatever inTray says.
int32_t CGFourNumbersPuzzleLevelObject::TileAt(const CGVector2& point, bool& inTray) {
    if (!m_pTileGeometry) return -1;
    auto hit = [&](Tile* tile) {
        return tile && m_pTileGeometry->HitTestTransformed(point.x, point.y, nullptr, Translation(tile->m_vPos));
    };
    inTray = true;
    // The search runs against the drawing order: the tray is drawn after the grid and its later
    // tiles over its earlier ones, so the tile seen on top is found first.
    for (int32_t i = m_arrPuzzle.GetCount() - 1; i >= 0; --i) {
        if (hit(m_arrPuzzle.GetItems()[i])) return i;
    }
    inTray = false;
    for (int32_t cell = 0; cell < GridCells(); ++cell) {
        if (hit(GridTile(cell))) return cell;
    }
    return -1;
}

int32_t CGFourNumbersPuzzleLevelObject::TrayIndexOf(Tile* tile) const {
    for (int32_t i = 0; i < m_arrPuzzle.GetCount(); ++i) {
        if (m_arrPuzzle.GetItems()[i] == tile) return i;
    }
    return -1;
}

// ---- New game ----

void CGFourNumbersPuzzleLevelObject::ReturnGridTiles(bool onlyDraggable, bool restoreDrag) {
    // Moves tiles from the grid back to the tray and to their start places. InitGame and SkipGame
    // take all of them and unlock those the game placed, while ResetGame takes only draggable
    // ones, so the fixed tile stays where it is.
    for (auto& cell : m_arrGrid) {
        Tile* tile = cell.Peek();
        if (!tile || (onlyDraggable && !tile->m_blDrag)) continue;
        // This reads m_blPlacedByGame and so has to come before the flag is cleared below.
        if (restoreDrag && tile->m_blPlacedByGame) tile->m_blDrag = true;
        tile->m_vPos = tile->m_vDefaultPos;
        tile->m_blPlacedByGame = false;
        // The tray takes its reference before the cell gives up its own; the other way round the
        // tile could be destroyed in between.
        m_arrPuzzle.Add(tile);
        cell.Release();
    }
}

// The order of the steps matters. GenerateNumbers sees only tray tiles, so the grid is emptied
// first. It also takes the tray order as the solution, so the shuffle must follow it.
// PlaceFixedTile finds its tile by solution cell and therefore works after the shuffle.
void CGFourNumbersPuzzleLevelObject::InitGame() {
    ReturnGridTiles(false, true);
    for (Tile* tile : m_arrPuzzle) {
        if (!tile->m_blDrag) continue;
        tile->m_blPlacedByGame = false;
        tile->m_vPos = tile->m_vDefaultPos;
    }
    GenerateNumbers();
    Shuffle();
    PlaceFixedTile();
}

// Draws a symbol between the start and end symbols, both included, that the tile does not carry
// yet. For 'A' to 'D' the range is 4, and a random value of 16384 gives 0.5 * 4 + 65 = 67, which
// is 'C'.
uint16_t CGFourNumbersPuzzleLevelObject::DrawNumber(const Tile& tile) const {
    const auto range = static_cast<float>(m_chEndSymbol - m_chStartSymbol + 1);
    uint16_t value = 0;
    for (int32_t attempt = 0; attempt < kDrawAttempts; ++attempt) {
        const float drawn = static_cast<float>(plat::Random::Next()) / 32768.0f * range + m_chStartSymbol;
        value = static_cast<uint16_t>(static_cast<int32_t>(drawn));
        bool repeated = false;
        for (uint16_t number : tile.m_arrNumbers) repeated = repeated || number == value;
        if (!repeated) return value;
    }
    // The number of attempts is limited because a short range may have no unused symbol left. The
    // last draw is then accepted although it repeats one.
    return value;
}

// Builds a solvable set by laying the tray out row by row as the finished board. Each tile copies
// its left and top symbols from tiles already done and draws the other two, so touching edges
// match in the solution. A reversed symbol range or a grid without cells leaves the tiles as they
// are.
void CGFourNumbersPuzzleLevelObject::GenerateNumbers() {
    if (m_chEndSymbol < m_chStartSymbol || m_dwNumColumns == 0 || m_dwNumRows == 0) return;
    for (Tile* tile : m_arrPuzzle) {
        // The old symbols must go first, since DrawNumber would otherwise avoid them as repeats.
        for (uint16_t& number : tile->m_arrNumbers) number = 0;
        tile->m_nSolutionCell = -1;
    }
    const auto columns = static_cast<int32_t>(m_dwNumColumns);
    Tile* const* tray = m_arrPuzzle.GetItems();
    for (int32_t i = 0; i < m_arrPuzzle.GetCount(); ++i) {
        const int32_t column = i % columns;
        const int32_t row = i / columns;
        // Tiles beyond the last cell keep solution cell -1 and zero symbols, and SkipGame leaves
        // such tiles in the tray.
        if (row >= static_cast<int32_t>(m_dwNumRows)) break;
        Tile& tile = *tray[i];
        tile.m_nSolutionCell = i;
        uint16_t* n = tile.m_arrNumbers;
        // The tiles read here have lower indexes and are complete. With 3 columns, tile 4 is
        // column 1, row 1: its left symbol comes from tile 3 and its top symbol from tile 1.
        n[Tile::kLeft] = column > 0 ? tray[i - 1]->m_arrNumbers[Tile::kRight] : DrawNumber(tile);
        n[Tile::kTop] = row > 0 ? tray[i - columns]->m_arrNumbers[Tile::kBottom] : DrawNumber(tile);
        n[Tile::kRight] = DrawNumber(tile);
        n[Tile::kBottom] = DrawNumber(tile);
    }
}

// Swaps random pairs of tray tiles. Swapping both the start places and the array slots leaves each
// start place with its slot: if slots a and b hold tiles at P and Q, slot a still starts at P
// afterwards but holds the other tile. Only the tiles change places, and the layout of the tray
// stays the same.
void CGFourNumbersPuzzleLevelObject::Shuffle() {
    const int32_t count = m_arrPuzzle.GetCount();
    if (count == 0 || m_dwNumShuffleIterations == 0) return;
    const int64_t steps = Placement_RandomSteps(*this, m_dwNumShuffleIterations);
    auto draw = [count] {
        // The scaled value is cut down to a whole index: with 9 tiles, a random value of 32767
        // gives 8.99 and so index 8. Drawing the same index twice is harmless, as the tile is
        // swapped with itself.
        return static_cast<int32_t>(static_cast<float>(plat::Random::Next()) / 32768.0f * static_cast<float>(count));
    };
    for (int64_t step = 0; step < steps; ++step) {
        const int32_t a = draw();
        const int32_t b = draw();
        Tile* first = m_arrPuzzle.GetItems()[a];
        Tile* second = m_arrPuzzle.GetItems()[b];
        std::swap(first->m_vDefaultPos, second->m_vDefaultPos);
        first->m_vPos = first->m_vDefaultPos;
        second->m_vPos = second->m_vDefaultPos;
        m_arrPuzzle.Swap(a, b);
    }
}

void CGFourNumbersPuzzleLevelObject::PlaceFixedTile() {
    // kFixedCell / m_dwNumColumns is the row of the fixed cell. A grid without that row, or with
    // the cell already taken, gets no fixed tile.
    if (m_dwNumColumns == 0 || kFixedCell / m_dwNumColumns >= m_dwNumRows || GridTile(kFixedCell)) return;
    for (int32_t i = m_arrPuzzle.GetCount() - 1; i >= 0; --i) {
        Tile* tile = m_arrPuzzle.GetItems()[i];
        if (tile->m_nSolutionCell != kFixedCell) continue;
        const CGVector2 centre = CellCentre(kFixedCell);
        tile->m_vPos.x = centre.x;
        tile->m_vPos.y = centre.y;
        // The grid takes its reference before RemoveAt drops the tray's.
        m_arrGrid[kFixedCell].Assign(tile);
        tile->m_blPlacedByGame = true;
        // The flag is written directly because SetDrag(false) would also zero m_vDefaultPos, which
        // ReturnGridTiles needs to send the tile back in the next game.
        tile->m_blDrag = false;
        m_arrPuzzle.RemoveAt(i);
        return;
    }
}

// ---- Play ----

void CGFourNumbersPuzzleLevelObject::EndCarry() {
    // A carried tile stays listed in the tray during the whole carry, so sending it back only
    // takes its start position.
    if (m_pCarried) m_pCarried->m_vPos = m_pCarried->m_vDefaultPos;
    m_pCarried.Release();
    m_nCarried = -1;
}

// Solves the board for the player: all tiles go back to the tray, then each one with a solution
// cell is put there. Emptying the grid first frees cells held by tiles that matched but lay
// outside the generated solution.
void CGFourNumbersPuzzleLevelObject::SkipGame() {
    EndCarry();
    if (m_dwNumColumns != 0 && m_dwNumRows != 0) {
        ReturnGridTiles(false, true);
        // Walking from the end lets RemoveAt drop entry i without shifting entries still to be
        // visited.
        for (int32_t i = m_arrPuzzle.GetCount() - 1; i >= 0; --i) {
            Tile* tile = m_arrPuzzle.GetItems()[i];
            const int32_t cell = tile->m_nSolutionCell;
            // Skips tiles without a solution cell, with a cell outside the present grid, or with a
            // cell another tile has already taken.
            if (cell < 0 || cell >= GridCells() || GridTile(cell)) continue;
            const CGVector2 centre = CellCentre(cell);
            tile->m_vPos.x = centre.x;
            tile->m_vPos.y = centre.y;
            m_arrGrid[static_cast<size_t>(cell)].Assign(tile);
            tile->m_blPlacedByGame = true;
            m_arrPuzzle.RemoveAt(i);
        }
        PlaySound(m_pEffectSound.Peek());
    }
    // The game is completed even when it has no grid, so a skip cannot leave it unfinished.
    Complete();
    m_blSolved = true;
}

void CGFourNumbersPuzzleLevelObject::ResetGame() {
    // A solved board stays as it is; only InitGame takes it apart.
    if (m_blSolved) return;
    PlaySound(m_pEffectSound.Peek());
    EndCarry();
    ReturnGridTiles(true, false);
}

void CGFourNumbersPuzzleLevelObject::ZeroDefaultPositions() { TCarriedPieces<Tile>::ZeroStarts(m_arrPuzzle); }

// Ends the carry by placing the tile or sending it back. A tile must be carried, as the pointer is
// used without a test; OnMouseLBtnDown makes sure of that.
void CGFourNumbersPuzzleLevelObject::Drop() {
    Tile& tile = *m_pCarried.Peek();
    if (!TryDrop(tile)) {
        // A refused tile goes to its start place even if it was lifted from the grid, since
        // picking it up already moved it into the tray.
        tile.m_vPos = tile.m_vDefaultPos;
        m_pCarried.Release();
        m_nCarried = -1;
        return;
    }
    const int32_t index = TrayIndexOf(&tile);
    // The grid has held a reference since TryDrop, so the tile survives leaving both the tray and
    // the carry.
    if (index >= 0) m_arrPuzzle.RemoveAt(index);
    PlaySound(m_pEffectSound.Peek());
    m_Effects.Start(tile.m_vPos);
    m_pCarried.Release();
    m_nCarried = -1;
    // Each drop was checked against its neighbours, so an empty tray means a finished board. Any
    // matching arrangement wins, not only the generated one, because m_nSolutionCell is not
    // consulted.
    if (m_arrPuzzle.GetCount() != 0) return;
    m_blSolved = true;
    Complete();
}

bool CGFourNumbersPuzzleLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blSolved) return false;
    // In play a carry lasts from one press to the next: the first press lifts a tile and the
    // second drops it. In editing mode the second press does nothing here, because OnMouseLBtnUp
    // ends the carry.
    if (m_pCarried) {
        if (!m_blEditingMode) Drop();
        return true;
    }
    m_vLastMouse = {x, y, 0.0f};
    bool inTray = false;
    const int32_t index = TileAt(BoardPoint(x, y), inTray);
    if (index < 0) return true;
    Tile* tile = inTray ? m_arrPuzzle.GetItems()[index] : GridTile(index);
    // A locked tile swallows the press without being lifted.
    if (!tile->m_blDrag) return true;
    m_pCarried.Assign(tile);
    tile->m_blPlacedByGame = false;
    m_nCarried = index;
    if (!inTray) {
        // The carried tile must be in the tray, where EndCarry and TransferCarry expect it. Adding
        // it before the cell is released keeps it referenced, and its index is now the last one of
        // the tray.
        m_arrPuzzle.Add(tile);
        m_arrGrid[static_cast<size_t>(index)].Release();
        m_nCarried = m_arrPuzzle.GetCount() - 1;
    }
    return true;
}

bool CGFourNumbersPuzzleLevelObject::OnMouseMove(float x, float y, uint32_t) {
    TCarriedPieces<Tile>::Follow(m_pCarried.Peek(), m_vLastMouse, x, y, m_blEditingMode);
    return true;
}

bool CGFourNumbersPuzzleLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    // In editing mode the tile stays where the button was released, without snapping into a cell
    // or returning to its start place.
    if (!m_blEditingMode) return false;
    m_pCarried.Release();
    m_nCarried = -1;
    return true;
}

bool CGFourNumbersPuzzleLevelObject::Update(int32_t frameId, float seconds) {
    const bool handled = CGMiniGameLevelObject::Update(frameId, seconds);
    // The particles advance only when the base class has not already handled the update.
    if (!handled) m_Effects.Update(seconds);
    return handled;
}

// ---- Drawing and resources ----

void CGFourNumbersPuzzleLevelObject::DrawNumbers(Tile& tile, CGERenderer* renderer, float alpha) {
    // Draws the four symbols one at a time under the tile's matrix. It is used only by DrawTile;
    // batched tiles get their symbols in QueueTile, and the two must agree on positions, colour
    // and flags.
    if (!m_pFont) return;
    // The same edge number indexes this array and m_arrNumbers, so the order here has to follow
    // Tile::kLeft, kTop, kRight and kBottom.
    const CGVector3* glyphs[] = {&m_vGlyphPosLeft, &m_vGlyphPosTop, &m_vGlyphPosRight, &m_vGlyphPosBottom};
    const uint32_t color = ColorARGB_ScaleAlpha(m_dwFontColor, alpha);
    for (int32_t edge = 0; edge < 4; ++edge) {
        const char16_t text[] = {static_cast<char16_t>(tile.m_arrNumbers[edge]), 0};
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(Translation(*glyphs[edge]));
        // DrawText needs the changed world matrix in effect, so it is applied after the
        // translation and before the call.
        renderer->ApplyTransforms();
        m_pFont->DrawText(renderer, text, 0, 0.0f, 0.0f, 0.0f, color, m_dwFontTextParams);
        renderer->PopWorldMatrix();
    }
}

void CGFourNumbersPuzzleLevelObject::DrawTile(Tile& tile, CGERenderer* renderer, float alpha) {
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(Translation(tile.m_vPos));
    m_pTileGeometry->SetAlpha(alpha);
    m_pTileGeometry->Render(renderer);
    DrawNumbers(tile, renderer, alpha);
    renderer->PopWorldMatrix();
}

void CGFourNumbersPuzzleLevelObject::QueueTile(Tile& tile, CGERenderer* renderer, float alpha, const CGRect* cell) {
    if (!m_Tiles.Add(renderer, *m_pTileGeometry.Peek(), tile.m_vPos, cell)) {
        // When the batch refuses the tile, the tiles queued so far are drawn first. Drawing this
        // one at once without that would put it beneath tiles that belong under it.
        m_Tiles.Draw(renderer);
        DrawTile(tile, renderer, alpha);
        return;
    }
    if (!m_pFont) return;
    const CGVector3* glyphs[] = {&m_vGlyphPosLeft, &m_vGlyphPosTop, &m_vGlyphPosRight, &m_vGlyphPosBottom};
    const uint32_t color = ColorARGB_ScaleAlpha(m_dwFontColor, alpha);
    for (int32_t edge = 0; edge < 4; ++edge) {
        const char16_t text[] = {static_cast<char16_t>(tile.m_arrNumbers[edge]), 0};
        // Adding the offsets gives the same place as the two nested translations of DrawTile: a
        // tile at (200, 100) with a glyph offset of (-30, 0) has its symbol at (170, 100).
        const CGVector3 at{tile.m_vPos.x + glyphs[edge]->x, tile.m_vPos.y + glyphs[edge]->y,
                           tile.m_vPos.z + glyphs[edge]->z};
        m_Tiles.AddText(renderer, m_pFont.Peek(), text, at, color, m_dwFontTextParams);
    }
}

// Gives the full cell with its leading margins, so neighbouring cells share a border but do not
// overlap, as the tile batch requires. The column count must not be zero; Render asks only for
// cells that exist in the grid.
CGRect CGFourNumbersPuzzleLevelObject::CellRect(int32_t cell) const {
    const auto column = static_cast<float>(static_cast<uint32_t>(cell) % m_dwNumColumns);
    const auto row = static_cast<float>(static_cast<uint32_t>(cell) / m_dwNumColumns);
    const float left = m_rcCellMatrix.left;
    const float top = m_rcCellMatrix.top;
    return {left + column * m_fCellSizeX, top + row * m_fCellSizeY, left + (column + 1.0f) * m_fCellSizeX,
            top + (row + 1.0f) * m_fCellSizeY, 0.0f};
}

bool CGFourNumbersPuzzleLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, BoardOrigin(), true);
    const float alpha = GetEffectiveAlpha();
    // The tile geometry is needed for the whole board: without it the scenery, the frame and the
    // effects are not drawn either.
    if (m_pTileGeometry) {
        // Grid tiles in cell order, then the tray's and the carried one, each
        // run drawn as batches of tiles and of symbols.
        m_pTileGeometry->SetAlpha(alpha);
        // Cells must be queued in rising order, because the batch's test for sharing a level
        // relies on later cells lying to the right or below.
        for (size_t cell = 0; cell < m_arrGrid.size(); ++cell) {
            if (!m_arrGrid[cell]) continue;
            const CGRect rect = CellRect(static_cast<int32_t>(cell));
            QueueTile(*m_arrGrid[cell].Peek(), renderer, alpha, &rect);
        }
        // The grid is flushed here so that the scenery and the frame come out above its tiles but
        // below the tray.
        m_Tiles.Draw(renderer);
        EnvGeometry_RenderList(m_arrEnvGeometry, renderer, alpha);
        if (m_blDrawRect) {
            renderer->ApplyTransforms();
            renderer->DrawRectFrame(ColorARGB_ScaleAlpha(0xFF000000u | kRectColor, alpha), m_rcCellMatrix);
        }
        for (Tile* tile : m_arrPuzzle) {
            // The carried tile is also in the tray, so it is left out here and queued last, which
            // puts it on top.
            if (tile != m_pCarried.Peek()) QueueTile(*tile, renderer, alpha, nullptr);
        }
        if (m_pCarried) QueueTile(*m_pCarried.Peek(), renderer, alpha, nullptr);
        m_Tiles.Draw(renderer);
        m_Effects.Render(renderer, 1.0f);
    }
    PopOrigin(renderer);
    return true;
}

void CGFourNumbersPuzzleLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pTileGeometry) m_pTileGeometry->OnCreateResources(renderer, type);
    m_Effects.OnRecreateResources(type);
    EnvGeometry_Recreate(m_arrEnvGeometry, renderer, type);
}

void CGFourNumbersPuzzleLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    if (m_pTileGeometry) m_pTileGeometry->OnReleaseResources(renderer, type);
    m_Effects.OnFreeResources(type);
    EnvGeometry_Free(m_arrEnvGeometry, renderer, type);
}

void CGFourNumbersPuzzleLevelObject::OnLoadResources() {
    // No renderer is passed in, so the one remembered by Load or LoadState is used.
    if (m_pTileGeometry) m_pTileGeometry->CreateVB(m_pGeometryRenderer);
    EnvGeometry_CreateVBs(m_arrEnvGeometry, m_pGeometryRenderer);
    if (m_Effects.m_pTemplate) m_Effects.m_pTemplate->CreateVBs();
}

// ---- Records ----

// From the name to the shuffle count; a saved state keeps the draw-rect
// flag in a byte, the level record in a word.
bool CGFourNumbersPuzzleLevelObject::TransferHead(CRecordTransfer& t, bool state) {
    Placement_RecordHead(t, *this);
    t.Float(m_fPosEpsilon);
    if (state) {
        t.Bool(m_blDrawRect);
    } else {
        t.Bool32(m_blDrawRect);
    }
    for (CGVector3* glyph : {&m_vGlyphPosLeft, &m_vGlyphPosTop, &m_vGlyphPosRight, &m_vGlyphPosBottom}) {
        t.Vector3(*glyph);
    }
    // The cells are laid out by the matrix and the margins: within reach.
    t.Within(m_rcCellMatrix);
    // The counts are stored unchecked at this point and need not fit the grid yet. TransferTiles,
    // which has to follow, checks its own copy and brings counts and cells together.
    t.UInt32(m_dwNumColumns);
    t.UInt32(m_dwNumRows);
    t.Within(m_fMarginH);
    t.Within(m_fMarginV);
    return t.UInt32(m_dwNumShuffleIterations);
}

bool CGFourNumbersPuzzleLevelObject::TransferFont(CRecordTransfer& t) {
    t.String(m_strFontName);
    t.UInt32(m_dwFontColor);
    t.UInt32(m_dwFontTextParams);
    TransferUInt16(t, m_chStartSymbol);
    // This result speaks for the whole group, as a failure in an earlier field makes this call
    // fail too.
    return TransferUInt16(t, m_chEndSymbol);
}

// The tray (count and tile records) and the grid (cell count, columns,
// rows, per cell a present word and a tile record). A reader replaces both
// only when all was read, and refuses a grid whose cell count is not
// columns x rows or whose side is above 256.
bool CGFourNumbersPuzzleLevelObject::TransferTiles(CRecordTransfer& t) {
    if (t.IsWriting()) {
        // The transfer calls take references they can also read into, so the writer hands them
        // local copies.
        int32_t count = m_arrPuzzle.GetCount();
        t.Int32(count);
        for (Tile* tile : m_arrPuzzle) TransferTile(t, *tile);
        int32_t cells = GridCells();
        t.Int32(cells);
        t.UInt32(m_dwNumColumns);
        t.UInt32(m_dwNumRows);
        for (auto& cell : m_arrGrid) {
            bool present = static_cast<bool>(cell);
            t.Bool32(present);
            if (present) TransferTile(t, *cell.Peek());
        }
        return t.Ok();
    }
    int32_t count = 0;
    // Each tile takes 44 bytes, so a count the rest of the file cannot hold is turned away before
    // tiles are created.
    if (!t.Count(count, kTileBytes) || !t.Check(Placement_ListCountFits(count))) return false;
    CGRefArray<Tile> tray;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        Tile* tile = MakeTile();
        tray.Add(tile);
        // The tray holds the tile after Add, so the reference from MakeTile can go before the tile
        // is filled.
        tile->Release();
        TransferTile(t, *tile);
    }
    int32_t cells = 0;
    uint32_t columns = 0;
    uint32_t rows = 0;
    if (!t.Count(cells, kCellBytes) || !t.UInt32(columns) || !t.UInt32(rows)) return false;
    // The product is formed in 64 bits so that it cannot wrap. A grid of 4 x 3 must announce
    // exactly 12 cells.
    const bool fits = Placement_GridSideFits(columns) && Placement_GridSideFits(rows) &&
                      static_cast<int64_t>(cells) == static_cast<int64_t>(columns) * rows;
    if (!t.Check(fits)) return false;
    std::vector<CGCountedRef<Tile>> grid(static_cast<size_t>(cells));
    for (auto& cell : grid) {
        bool present = false;
        // After a failed read the remaining rounds change nothing, and the check after the loop
        // reports the failure.
        if (!t.Bool32(present) || !present) continue;
        // Adopt takes over the reference from MakeTile, so no Release follows as it does for the
        // tray.
        cell.Adopt(MakeTile());
        TransferTile(t, *cell.Peek());
    }
    if (!t.Ok()) return false;
    // The carry refers to the old tray, so it ends before that tray is replaced. TransferCarry may
    // set a new one afterwards.
    m_pCarried.Release();
    m_nCarried = -1;
    m_arrPuzzle.Free();
    for (Tile* tile : tray) m_arrPuzzle.Add(tile);
    // Force is needed because TransferHead has already stored the counts. They would usually look
    // unchanged, and the early return would leave the cell sizes computed from the old matrix and
    // margins.
    SetGridSize(columns, rows, true);
    m_arrGrid = std::move(grid);
    return true;
}

bool CGFourNumbersPuzzleLevelObject::TransferCarry(CRecordTransfer& t) {
    // The carry is stored as a tray index, so a reader must have the new tray in place first; that
    // is why this comes after TransferTiles.
    int32_t index = m_nCarried;
    if (!Placement_TransferCarry(t, index, m_vLastMouse, m_arrPuzzle.GetCount()) || t.IsWriting()) return t.Ok();
    m_pCarried.Release();
    m_nCarried = -1;
    Tile* tile = index < 0 ? nullptr : m_arrPuzzle.GetItems()[index];
    // An index of -1 or a locked tile means that nothing is carried. Neither counts as a damaged
    // record.
    if (!tile || !tile->m_blDrag) return true;
    m_pCarried.Assign(tile);
    m_nCarried = index;
    return true;
}

bool CGFourNumbersPuzzleLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // The newer record version is written only while a tile is carried, because only that version
    // ends with the carry block.
    CRecordTransfer t = CRecordTransfer::Writer(*file, m_pCarried ? kCarryRecordVersion : kRecordVersion);
    t.Version();
    // Results in between are not tested, since the transfer object remembers a failure and the
    // last line returns it.
    TransferHead(t, false);
    Placement_GeometryEntry(t, m_pTileGeometry, nullptr, false);
    TransferFont(t);
    GameFields_Particles(t, m_Effects.m_pTemplate, nullptr, false);
    t.String(m_strSndFilename);
    TransferTiles(t);
    EnvGeometry_TransferList(t, m_arrEnvGeometry, nullptr, false);
    return t.From(kCarryRecordVersion) ? TransferCarry(t) : t.Ok();
}

bool CGFourNumbersPuzzleLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    SetResourceContext(renderer, sound);
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // The blocks must come in the same order as in Save. The chain stops at the first failure, so
    // nothing is read from a wrong place after it.
    const bool read = t.Version() && TransferHead(t, false) &&
                      Placement_GeometryEntry(t, m_pTileGeometry, renderer, loadResources) && TransferFont(t) &&
                      GameFields_Particles(t, m_Effects.m_pTemplate, renderer, loadResources) &&
                      t.String(m_strSndFilename) && TransferTiles(t) &&
                      EnvGeometry_TransferList(t, m_arrEnvGeometry, renderer, loadResources) &&
                      (!t.From(kCarryRecordVersion) || TransferCarry(t));
    // A failed read goes through clean-up, so a half-filled game is not left behind.
    if (!ReadIntactOrCleanUp(read)) return false;
    // The sound file and font names are known only after the record was read, so both lookups wait
    // until here.
    ReloadSound();
    FindFont();
    return true;
}

bool CGFourNumbersPuzzleLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    t.Version();
    TransferHead(t, true);
    TransferFont(t);
    t.String(m_strSndFilename);
    TransferTiles(t);
    // Unlike Save, a state contains the carry block even when no tile is held; the index is then
    // -1.
    TransferCarry(t);
    // The geometry, particles and scenery go into the second file, and are left out when it is not
    // open.
    if (!IsOpen(second)) return t.Ok();
    CRecordTransfer r = CRecordTransfer::Writer(*second, 1);
    r.Version();
    Placement_GeometryEntry(r, m_pTileGeometry, nullptr, false);
    GameFields_Particles(r, m_Effects.m_pTemplate, nullptr, false);
    EnvGeometry_TransferList(r, m_arrEnvGeometry, nullptr, false);
    return t.Ok() && r.Ok();
}

bool CGFourNumbersPuzzleLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                               CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool read = t.Version();
    if (read) SetResourceContext(renderer, sound);
    read = read && TransferHead(t, true) && TransferFont(t) && t.String(m_strSndFilename) && TransferTiles(t) &&
           (!t.From(kStateVersion) || TransferCarry(t));
    if (read) FindFont();
    // Without an open second file, the geometry, particles and scenery already held stay in use.
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && Placement_GeometryEntry(r, m_pTileGeometry, renderer, loadResources) &&
               GameFields_Particles(r, m_Effects.m_pTemplate, renderer, loadResources) &&
               EnvGeometry_TransferList(r, m_arrEnvGeometry, renderer, loadResources);
        if (read) ReloadSound();
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    return true;
}

// ---- Properties ----

namespace {

using Game = CGFourNumbersPuzzleLevelObject;

// The member pointer is a template argument, so one getter serves both counts and still fits the
// plain function pointer of a property row.
template <uint32_t Game::*Side>
bool GetSide(Game& o, CEditParamValue& value) {
    value.SetInt(static_cast<int32_t>(o.*Side));
    return true;
}

bool SetColumns(Game& o, const CEditParamValue& value) {
    // Negative input is refused before the cast, which would turn -1 into 4294967295. SetGridSize
    // judges the upper limit.
    return value.m_nValue >= 0 && o.SetGridSize(static_cast<uint32_t>(value.m_nValue), o.m_dwNumRows, false);
}

bool SetRows(Game& o, const CEditParamValue& value) {
    return value.m_nValue >= 0 && o.SetGridSize(o.m_dwNumColumns, static_cast<uint32_t>(value.m_nValue), false);
}

template <float Game::*Size>
bool GetSize(Game& o, CEditParamValue& value) {
    value.SetFloat(o.*Size);
    return true;
}

bool SetMarginH(Game& o, const CEditParamValue& value) {
    o.m_fMarginH = value.m_fValue;
    // A margin affects only the cell size of its own axis, so the other is left alone. The formula
    // has to match RecomputeCellSizes.
    o.m_fCellSizeX = ((o.m_rcCellMatrix.right - o.m_rcCellMatrix.left) - o.m_fMarginH) /
                     static_cast<float>(o.m_dwNumColumns);
    return true;
}

bool SetMarginV(Game& o, const CEditParamValue& value) {
    o.m_fMarginV = value.m_fValue;
    o.m_fCellSizeY = ((o.m_rcCellMatrix.bottom - o.m_rcCellMatrix.top) - o.m_fMarginV) /
                     static_cast<float>(o.m_dwNumRows);
    return true;
}

template <uint16_t Game::*Symbol>
bool GetSymbol(Game& o, CEditParamValue& value) {
    const char16_t text[] = {static_cast<char16_t>(o.*Symbol), 0};
    value.SetString(text);
    return true;
}

// The first character of the text; a value without text is refused.
template <uint16_t Game::*Symbol>
bool SetSymbol(Game& o, const CEditParamValue& value) {
    if (!value.m_strValue.IsNotEmpty()) return false;
    o.*Symbol = static_cast<uint16_t>(value.m_strValue.GetText()[0]);
    return true;
}

bool GetEffect(Game& o, CEditParamValue& value) {
    o.m_Effects.GetTemplate(value);
    return true;
}

bool SetEffect(Game& o, const CEditParamValue& value) { return o.m_Effects.SetTemplate(value); }

}  // namespace

const SEditChoices* CGFourNumbersPuzzleLevelObject::FindFlags(const char16_t* name) {
    // Text anchor names are looked up first, and other names fall through to the base class.
    const SEditChoices* anchors = TextKind_FindAnchorFlags(name);
    return anchors ? anchors : CGMiniGameLevelObject::FindFlags(name);
}

const CPropertyRowTable& CGFourNumbersPuzzleLevelObject::GetPropertyRows() {
    using O = CGFourNumbersPuzzleLevelObject;
    using R = TMiniGameRows<O>;
    using T = TTextKindRows<O>;
    using G = TGameObjectRows<O>;
    // Some rows do more than store a value: a new font name looks the font up again, and a new
    // shuffle count starts a new game through InitGame. The cell sizes have a getter but no
    // setter, since they follow from the matrix, the margins and the counts.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Four Numbers Puzzle Level Object"),
        R::Field<nEPT_Bool, &O::m_blEditingMode>(u"m_blEditingMode", u"Editing Mode"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Field<nEPT_Rect, &O::m_rcCellMatrix>(u"m_rcCellMatrix", u"Cell Matrix Rect"),
        R::Custom<nEPT_Int, &GetSide<&O::m_dwNumColumns>, &SetColumns>(u"m_dwNumColumns", u"Num Columns in Matrix"),
        R::Custom<nEPT_Int, &GetSide<&O::m_dwNumRows>, &SetRows>(u"m_dwNumRows", u"Num Rows in Matrix"),
        R::Custom<nEPT_Float, &GetSize<&O::m_fMarginH>, &SetMarginH>(u"m_fMarginH", u"Cell Margin H"),
        R::Custom<nEPT_Float, &GetSize<&O::m_fMarginV>, &SetMarginV>(u"m_fMarginV", u"Cell Margin V"),
        R::Custom<nEPT_Float, &GetSize<&O::m_fCellSizeX>>(u"m_fCellSizeX", u"Cell Size X [read only]"),
        R::Custom<nEPT_Float, &GetSize<&O::m_fCellSizeY>>(u"m_fCellSizeY", u"Cell Size Y [read only]"),
        R::Field<nEPT_Bool, &O::m_blDrawRect>(u"m_blDrawRect", u"Draw Rect"),
        R::Field<nEPT_Vector3, &O::m_vGlyphPosLeft>(u"m_vGlyphPosLeft", u"Left Glyph Position"),
        R::Field<nEPT_Vector3, &O::m_vGlyphPosTop>(u"m_vGlyphPosTop", u"Top Glyph Position"),
        R::Field<nEPT_Vector3, &O::m_vGlyphPosRight>(u"m_vGlyphPosRight", u"Right Glyph Position"),
        R::Field<nEPT_Vector3, &O::m_vGlyphPosBottom>(u"m_vGlyphPosBottom", u"Bottom Glyph Position"),
        R::Custom<nEPT_String, &GetSymbol<&O::m_chStartSymbol>, &SetSymbol<&O::m_chStartSymbol>>(
            u"m_chStartSymbol", u"Start Font Symbol"),
        R::Custom<nEPT_String, &GetSymbol<&O::m_chEndSymbol>, &SetSymbol<&O::m_chEndSymbol>>(u"m_chEndSymbol",
                                                                                           u"End Font Symbol"),
        R::Field<nEPT_String, &O::m_strFontName>(u"m_strFontName", u"Font Name").Then(R::Run<&O::FindFont>),
        R::PackedColor<&O::m_dwFontColor>(u"m_dwFontColor", u"Font color"),
        T::Mask<&O::m_dwFontTextParams>(u"m_dwFontTextParams", u"Text anchors"),
        R::Field<nEPT_Float, &O::m_fPosEpsilon>(u"m_fPosEpsilon", u"Place Epsilon"),
        R::UInt<&O::m_dwNumShuffleIterations>(u"m_dwNumShuffleIterations", u"Num Shuffle Iterations")
            .Then(R::Run<&O::InitGame>),
        R::Custom<nEPT_Object, &GetEffect, &SetEffect>(u"m_pPSEffect", u"PS Effect"),
        R::SoundFile<&O::m_strSndFilename, &O::ReloadSound>(u"m_strSndFilename", u"Effect sound"),
        G::Geometry<&O::m_pTileGeometry>(u"m_pTileGeometry", u"Tile Geometry"),
        R::Plain(u"m_arrPuzzle", nEPT_Array, u"Puzzle's Array"),
        R::Plain(u"m_arrEnvGeometry", nEPT_Array, u"Env Geometry Array"),
        R::Button<&O::InitGame>(u"m_btnInit", u"Init Game"),
        R::Button<&O::SkipGame>(u"m_btnSkip", u"Skip"),
        R::Button<&O::ZeroDefaultPositions>(u"m_btnZeroDefPos", u"Zero Def Pos"),
        R::Button<&O::ResetGame>(u"m_btnReset", u"Reset"),
        R::End(u"__Four Numbers Puzzle Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
