// Rotating tiles: 2 x 2 blocks of a cut picture turned back into place.
#include "minigames/placement/CGGameRotateRectLevelObject.h"

#include <utility>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/PropertyRowBuilder.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/PlacementRules.h"
#include "platform/os/Random.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"

namespace KV3 {

// ---- Construction ----

CGGameRotateRectLevelObject::CGGameRotateRectLevelObject()
    : CGGameRotateRectLevelObject(kKind, u"rotaterect_") {}

// Lets the simple variant reuse the whole game under its own kind and name, with the same flags.
CGGameRotateRectLevelObject::CGGameRotateRectLevelObject(int32_t kind, const char16_t* name)
    : CGMiniGameLevelObject(kind, name, kFlags, kAvailableFlags, {}) {}

// The qualified call runs this class's CleanUp; at this point no derived part is left to dispatch
// to.
CGGameRotateRectLevelObject::~CGGameRotateRectLevelObject() { CGGameRotateRectLevelObject::CleanUp(); }

void CGGameRotateRectLevelObject::CleanUp() {
    DropSound(m_pEffectSound);
    CleanUpResettingFlags(kFlags, kCleanAvailableFlags);
    m_strGameTexFilename.Clear();
    m_strOverRectTexFilename.Clear();
    m_pGameTexture.Release();
    m_pOverTexture.Release();
    DropContexts();
    m_arrBoard.Free();
    // With a count of zero OnMouseLBtnDown and OnMouseMove do nothing, which suits the board just
    // freed.
    m_nMisplaced = 0;
    m_nHovered = -1;
    m_fTurnTimer = 0.0f;
}

// ---- Board ----

void CGGameRotateRectLevelObject::TurnClockwise(int32_t k) {
    // Turns the 2 x 2 block whose top-left cell is k, by three swaps through k. Cells holding a, b
    // over c, d become b, a, c, d, then d, a, c, b, then c, a over d, b: each tile has moved one
    // cell clockwise.
    const int32_t n = m_arrBoard.GetCount();
    auto swap = [&](int32_t a, int32_t b) {
        // Swaps that reach past the board are skipped. The test does not notice a block running
        // over the right edge into the next row, so k must have a column to its right.
        if (a >= 0 && b >= 0 && a < n && b < n) std::swap(m_arrBoard.GetItems()[a], m_arrBoard.GetItems()[b]);
    };
    swap(k, k + 1);
    swap(k, k + m_nCols + 1);
    swap(k, k + m_nCols);
}

// Cell i is right when it holds tile i, so 0 means solved. An empty board also gives 0.
int32_t CGGameRotateRectLevelObject::CountMisplaced() const {
    int32_t misplaced = 0;
    for (int32_t i = 0; i < m_arrBoard.GetCount(); ++i) misplaced += m_arrBoard.GetItems()[i] != i ? 1 : 0;
    return misplaced;
}

// Lists the top-left cells of the blocks that can be turned: those whose row and column are both
// even or both odd. On a 4 x 4 board these are 0, 2, 5, 8 and 10. The odd blocks overlap the even
// ones, which lets tiles travel across the whole board.
void CGGameRotateRectLevelObject::ListBlocks(CGArray<int32_t>& blocks) const {
    blocks.SetGrowStep(m_nRows * m_nCols / 2 + 8);
    for (int32_t r = 0; r + 1 < m_nRows; ++r) {
        for (int32_t c = 0; c + 1 < m_nCols; ++c) {
            if (r % 2 == c % 2) blocks.AppendValue(r * m_nCols + c);
        }
    }
}

void CGGameRotateRectLevelObject::RandomTurn(const CGArray<int32_t>& blocks) {
    // The list must not be empty, as its count is the divisor. Scramble calls this after HasBlocks
    // has said there are blocks.
    TurnClockwise(blocks.GetItems()[plat::Random::Next() % blocks.GetCount()]);
}

// The first listed block is the one at cell 0. A single turn of a solved board misplaces four
// tiles, so the board is certain to be unsolved afterwards.
void CGGameRotateRectLevelObject::UnsolveTurn(const CGArray<int32_t>& blocks) { TurnClockwise(blocks.GetItems()[0]); }

// Deals a new board: every tile in its own cell, then random turns. As the tiles move just by
// block turns, the player can bring them back; three more turns of a block undo one.
void CGGameRotateRectLevelObject::Scramble() {
    const int64_t n = CellCount(static_cast<uint32_t>(m_nRows), static_cast<uint32_t>(m_nCols));
    // Without a usable size the current board and its count stay as they are.
    if (m_nRows <= 0 || m_nCols <= 0 || n == 0) return;
    m_arrBoard.Reset();
    if (!m_arrBoard.AddCount(static_cast<int32_t>(n))) return;
    for (int32_t i = 0; i < n; ++i) m_arrBoard.GetItems()[i] = i;
    if (HasBlocks()) {
        CGArray<int32_t> blocks;
        ListBlocks(blocks);
        const int64_t turns = Placement_RandomSteps(*this, m_nGenerateTurnCount);
        for (int64_t i = 0; i < turns; ++i) RandomTurn(blocks);
        // The random turns may cancel each other out, so a board that came out solved gets one
        // more turn.
        if (CountMisplaced() == 0) UnsolveTurn(blocks);
    }
    // A board without blocks is not mixed, so its count is 0 and the input methods treat it as
    // finished.
    m_nMisplaced = CountMisplaced();
    m_nHovered = -1;
    m_fTurnTimer = 0.0f;
}

void CGGameRotateRectLevelObject::Skip() {
    for (int32_t i = 0; i < m_arrBoard.GetCount(); ++i) m_arrBoard.GetItems()[i] = i;
    Complete();
    m_nHovered = -1;
    m_nMisplaced = 0;
}

// Odd sides go down to the next even number and anything below 4 becomes 4: 7 gives 6, 5 gives 4,
// 3 gives 4. With even sides the even blocks cover the board without a rest, which the border rule
// in BlockInCell relies on.
int32_t CGGameRotateRectLevelObject::AdjustSide(int32_t side) const {
    const int32_t even = side % 2 != 0 ? side - 1 : side;
    return even < 4 ? 4 : even;
}

bool CGGameRotateRectLevelObject::SetSide(int32_t& side, int32_t value, const char16_t* what) {
    const int32_t adjusted = AdjustSide(value);
    // The limit applies to the adjusted side, while the log line shows the value that was asked
    // for.
    if (!Placement_GridSideFits(adjusted)) {
        GLog_Write(nullptr, u"%s \"%s\": %s %d refused, %d kept", GetClassDisplayName(GetCLSID()), GetName(), what,
                   value, side);
        return false;
    }
    // This is a reference to m_nRows or m_nCols, so it must be set before Scramble, which sizes
    // the new board from both.
    side = adjusted;
    Scramble();
    return true;
}

bool CGGameRotateRectLevelObject::SetRows(int32_t rows) { return SetSide(m_nRows, rows, u"row count"); }
bool CGGameRotateRectLevelObject::SetCols(int32_t cols) { return SetSide(m_nCols, cols, u"column count"); }

// ---- Picking ----

int32_t CGGameRotateRectLevelObject::BlockInCell(int32_t row, int32_t col, float fx, float fy, float w,
                                                 float h) const {
    const int32_t i = row * m_nCols + col;
    // A border cell lies in one even block and in no odd one, so the position inside the cell does
    // not matter. On a 4 x 4 board the cell in row 0, column 3 gives block 2, and the one in row
    // 3, column 1 gives block 8.
    if (row == 0 || col == 0 || row == m_nRows - 1 || col == m_nCols - 1) {
        return (row - row % 2) * m_nCols + (col - col % 2);
    }
    // Inner cells: the cell is cut along the diagonal that does not join
    // the centres of its two blocks; on the cut the even block wins.
    const float across = fx * h + fy * w;  // compared with w x h: the anti-diagonal
    const float down = fy * w - fx * h;    // compared with 0: the main diagonal
    const bool rowOdd = row % 2 != 0;
    const bool colOdd = col % 2 != 0;
    if (rowOdd == colOdd) {
        // With equal parity the cell is the top-left cell of block i and the bottom-right cell of
        // the block one row up and one column left. On 4 columns, cell 5 chooses between 0 and 5,
        // cell 10 between 5 and 10. The choice of <= or < gives the cut to the even block: 0 in
        // the first case, 10 in the second.
        const bool topLeft = rowOdd ? across <= w * h : across < w * h;
        return topLeft ? i - m_nCols - 1 : i;
    }
    // With mixed parity the choice is between the block starting one cell to the left, centred at
    // this cell's bottom-left corner, and the one starting a row above, centred at its top-right
    // corner. On 4 columns, cell 6 lies in blocks 5 and 2, and the cut goes to 2; cell 9 lies in 8
    // and 5, and the cut goes to 8.
    const bool bottomLeft = rowOdd ? down > 0.0f : down >= 0.0f;
    return bottomLeft ? i - 1 : i - m_nCols;
}

int32_t CGGameRotateRectLevelObject::BlockAt(float x, float y) const {
    if (!HasBlocks() || m_nRows > kMaxGridSide || m_nCols > kMaxGridSide) return -1;
    const CGVector2 point = BoardPoint(x, y);
    const float width = m_rcGame.right - m_rcGame.left;
    const float height = m_rcGame.bottom - m_rcGame.top;
    // Written as a negated comparison so that a NaN size is turned away as well; the point test
    // below does the same for NaN coordinates.
    if (!(width > 0.0f) || !(height > 0.0f)) return -1;
    if (!(point.x >= 0.0f && point.x <= width && point.y >= 0.0f && point.y <= height)) return -1;
    const float w = width / static_cast<float>(m_nCols);
    const float h = height / static_cast<float>(m_nRows);
    // A cell size that rounds to 0 gives an infinite quotient: saturated.
    int32_t col = Math_TruncToInt(point.x / w);
    int32_t row = Math_TruncToInt(point.y / h);
    // The right and bottom edges count as inside. A point with x equal to the width divides to
    // m_nCols, one past the last column, and is brought back into it.
    col = col >= m_nCols ? m_nCols - 1 : col;
    row = row >= m_nRows ? m_nRows - 1 : row;
    return BlockInCell(row, col, point.x - w * static_cast<float>(col), point.y - h * static_cast<float>(row), w, h);
}

// ---- Input ----

bool CGGameRotateRectLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    // Refuses clicks on a solved or empty board and during a slide. The exact test against zero
    // holds because Update clamps the timer to 0.0f.
    if (m_nMisplaced == 0 || m_fTurnTimer != 0.0f) return false;
    const int32_t block = BlockAt(x, y);
    if (block < 0) return false;
    // AddTile takes the sliding block from m_nHovered, so it must name the block just turned.
    m_nHovered = block;
    TurnClockwise(block);
    // Runs after the turn and before the recount, so the count describes the board as this call
    // leaves it.
    AfterClickTurn();
    m_fTurnTimer = kSlideSeconds;
    m_nMisplaced = CountMisplaced();
    if (m_nMisplaced == 0) Complete();
    return true;
}

bool CGGameRotateRectLevelObject::OnMouseMove(float x, float y, uint32_t) {
    // The hover stays fixed during a slide; if it moved, AddTile would slide the tiles of another
    // block.
    if (m_nMisplaced != 0 && m_fTurnTimer == 0.0f) m_nHovered = BlockAt(x, y);
    return true;
}

bool CGGameRotateRectLevelObject::OnMouseLeave(float, float, uint32_t) {
    // With no hovered block AddTile applies no slide, so tiles still moving are drawn in their
    // final cells from here on.
    m_nHovered = -1;
    return true;
}

// ---- Time and drawing ----

bool CGGameRotateRectLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (m_fTurnTimer > 0.0f) {
        m_fTurnTimer -= seconds;
        // Ends on exactly zero, because the input methods and the hover drawing in Render compare
        // the timer with 0.0f.
        if (m_fTurnTimer <= 0.0f) m_fTurnTimer = 0.0f;
    }
    return false;
}

void CGGameRotateRectLevelObject::AddTile(int32_t cell, uint32_t color, float w, float h) {
    // The cell says where to draw and the tile says which piece of the picture to show. With 4
    // texture columns, tile 6 comes from column 2 of row 1, wherever it lies on the board.
    const int32_t tile = m_arrBoard.GetItems()[cell];
    const int32_t col = cell % m_nCols;
    const int32_t row = cell / m_nCols;
    const float u0 = m_fTileWidth * static_cast<float>(tile % m_nTexCols);
    const float v0 = m_fTileHeight * static_cast<float>(tile / m_nTexCols);
    float left = w * static_cast<float>(col);
    float top = h * static_cast<float>(row);
    const int32_t block = m_nHovered;
    if (m_fTurnTimer > 0.0f && block >= 0) {
        // The hovered block's tiles slide from where they came from.
        const float back = 2.0f * m_fTurnTimer;
        // The offsets mirror TurnClockwise: the top-left cell got its tile from below, the top
        // right from the left, the bottom right from above and the bottom left from the right. The
        // share falls from 1 at 0.5 s left to 0, so each tile ends in its cell.
        if (cell == block) top += back * h;
        if (cell == block + 1) left -= back * w;
        if (cell == block + m_nCols + 1) top -= back * h;
        if (cell == block + m_nCols) left += back * w;
    }
    const CGRect rect{left, top, left + w, top + h, 0.0f};
    // Offsets in the picture are in texture units of size, so dividing by the texture size turns
    // them into 0 .. 1 coordinates.
    m_Tiles.Add(rect, color, u0 / m_vTextureSize.x, v0 / m_vTextureSize.y, (u0 + m_fTileWidth) / m_vTextureSize.x,
                (v0 + m_fTileHeight) / m_vTextureSize.y);
}

bool CGGameRotateRectLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, BoardOrigin(), false);
    const uint32_t color = QuadColor();
    const float w = (m_rcGame.right - m_rcGame.left) / static_cast<float>(m_nCols);
    const float h = (m_rcGame.bottom - m_rcGame.top) / static_cast<float>(m_nRows);
    // AddTile divides by both column counts, so a zero in either keeps the tiles from being drawn.
    const bool drawable = m_pGameTexture && m_nCols > 0 && m_nTexCols > 0 && m_nRows > 0;
    for (int32_t cell = 0; drawable && cell < m_arrBoard.GetCount(); ++cell) AddTile(cell, color, w, h);
    m_Tiles.Draw(renderer, m_pGameTexture.Peek());
    // The hover picture is shown just while the game is unsolved, a block is hovered and nothing
    // slides.
    if (m_pOverTexture && m_nMisplaced != 0 && m_nHovered >= 0 && m_fTurnTimer == 0.0f && m_nCols > 0) {
        const int32_t row = m_nHovered / m_nCols;
        const int32_t col = m_nHovered % m_nCols;
        CGRect over;
        // Centred where the block's four cells meet, which is the bottom-right corner of its first
        // cell. On 4 columns, block 5 is row 1, column 1, so the centre is (2w, 2h).
        CGRect::FromCenter(over, {w * static_cast<float>(col + 1), h * static_cast<float>(row + 1)}, w, h, 0.0f);
        renderer->DrawTexturedRect(m_pOverTexture.Peek(), over, color, 0.0f, 0.0f, m_vOverUVScale.x,
                                   m_vOverUVScale.y);
    }
    PopOrigin(renderer);
    return true;
}

// ---- Resources ----

void CGGameRotateRectLevelObject::LoadTextures() {
    m_pGameTexture.Release();
    m_pOverTexture.Release();
    LoadTexture(m_pGameTexture, m_strGameTexFilename);
    LoadTexture(m_pOverTexture, m_strOverRectTexFilename, m_vOverUVScale);
    // AddTile divides by this size, so it is taken again whenever the textures change.
    m_vTextureSize = TextureSize(m_pGameTexture.Peek(), m_vTextureSize);
}

void CGGameRotateRectLevelObject::OnRecreateResources(CGERenderer*, int32_t type) {
    // Other resource types are ignored, matching OnFreeResources, which drops the textures for
    // this same type.
    if (type == kManagedResources) LoadTextures();
}

void CGGameRotateRectLevelObject::OnFreeResources(CGERenderer*, int32_t type) {
    if (type != kManagedResources) return;
    m_pGameTexture.Release();
    m_pOverTexture.Release();
}

// ---- Records ----

// The fields from the name to the tile sizes.
bool CGGameRotateRectLevelObject::TransferFields(CRecordTransfer& t) {
    // One sequence serves both reading and writing, so the order of these calls is the order in
    // the record.
    Placement_RecordHead(t, *this);
    t.String(m_strGameTexFilename);
    t.String(m_strOverRectTexFilename);
    t.String(m_strSndFilename);
    t.Int32(m_nRows);
    t.Int32(m_nCols);
    t.Int32(m_nTexRows);
    t.Int32(m_nTexCols);
    t.Float(m_fTileWidth);
    return t.Float(m_fTileHeight);
}

// The board, the misplaced count and the turn count; a reader checks the
// sides and the board's length (rows x columns, or none for a game not yet
// scrambled, which its start deals) before keeping anything. No board beside
// a misplaced count or the completion is of a game under way that lost it:
// refused.
bool CGGameRotateRectLevelObject::ReadFields(CRecordTransfer& t) {
    if (!TransferFields(t)) return false;
    // Tested before the sides are multiplied: with at most 256 each, the product is at most 65536
    // and cannot overflow.
    if (!t.Check(Placement_GridSideFits(m_nRows) && Placement_GridSideFits(m_nCols))) {
        LogRefused(u"board side outside 0 .. 256");
        return false;
    }
    int32_t count = 0;
    if (!t.Count(count, 4)) return false;
    if (!t.Check(count == 0 || count == m_nRows * m_nCols)) {
        LogRefused(u"board length is not rows x columns");
        return false;
    }
    // The cells are read into a local board, and m_arrBoard is replaced after the last check. The
    // plain fields above are already overwritten by then, so a caller has to clean up after a
    // failure, as Load and LoadState do.
    CGArray<int32_t> board;
    if (!t.Check(board.AddCount(count))) return false;
    for (int32_t i = 0; i < count && t.Ok(); ++i) t.Int32(board.GetItems()[i]);
    t.Int32(m_nMisplaced);
    if (!t.Int32(m_nGenerateTurnCount)) return false;
    if (!t.Check(count != 0 || m_nRows * m_nCols == 0 || ReadsAsNotYetDealt(m_nMisplaced == 0))) {
        LogRefused(u"no board in a game under way");
        return false;
    }
    m_arrBoard = std::move(board);
    return true;
}

bool CGGameRotateRectLevelObject::WriteFields(CRecordTransfer& t) {
    // Writes in the order ReadFields expects: the shared fields, the board's length and cells, the
    // misplaced count, then the turn count.
    TransferFields(t);
    int32_t count = m_arrBoard.GetCount();
    t.Int32(count);
    for (int32_t tile : m_arrBoard) t.Int32(tile);
    t.Int32(m_nMisplaced);
    return t.Int32(m_nGenerateTurnCount);
}

bool CGGameRotateRectLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    return WriteFields(t);
}

bool CGGameRotateRectLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // A record that cannot be read in full ends here, before any texture or sound is loaded for
    // it.
    if (!ReadIntactOrCleanUp(t.Version() && ReadFields(t))) return false;
    SetResourceContext(renderer, sound);
    if (loadResources) LoadTextures();
    ReloadSound();
    m_nHovered = -1;
    return true;
}

bool CGGameRotateRectLevelObject::SaveState(CGFile* state, CGFile* second) {
    // The state's own part is written by WriteFields as in Save, so a change to the fields affects
    // both formats.
    return SaveStateWithWord(state, second, 1, 1, [this](CRecordTransfer& t) { return WriteFields(t); });
}

bool CGGameRotateRectLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                            CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    // The second stream is optional, but once it is open its word must be readable too.
    const bool read = t.Version() && ReadFields(t) && (!IsOpen(second) || ReadSecondStreamWord(*second));
    if (!ReadIntactOrCleanUp(read)) return false;
    SetResourceContext(renderer, sound);
    ReloadSound();
    if (IsOpen(second) && loadResources) LoadTextures();
    m_nHovered = -1;
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameRotateRectLevelObject::GetPropertyRows() {
    using O = CGGameRotateRectLevelObject;
    using R = TMiniGameRows<O>;
    // The row and column counts go through SetRows and SetCols, so editing one adjusts it and
    // deals a new board. The texture rows run LoadTextures again.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameRotateRect Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::ImageFile<&O::m_strGameTexFilename, &O::LoadTextures>(u"m_strGameTexFilename", u"Game Texture"),
        R::ImageFile<&O::m_strOverRectTexFilename, &O::LoadTextures>(u"m_strOverRectTexFilename",
                                                                      u"Over Rect Texture"),
        R::SoundFile<&O::m_strSndFilename, &O::ReloadSound>(u"m_strSndFilename", u"Snd Filename"),
        R::Access<nEPT_Int, &O::m_nRows, &O::SetRows>(u"m_nRows", u"Rows Count"),
        R::Access<nEPT_Int, &O::m_nCols, &O::SetCols>(u"m_nCols", u"Columns Count"),
        R::Field<nEPT_Int, &O::m_nTexRows>(u"m_nTexRows", u"Tex Rows Count"),
        R::Field<nEPT_Int, &O::m_nTexCols>(u"m_nTexCols", u"Tex Columns Count"),
        R::Field<nEPT_Float, &O::m_fTileWidth>(u"m_fTileWidth", u"Tile Width"),
        R::Field<nEPT_Float, &O::m_fTileHeight>(u"m_fTileHeight", u"Tile Height"),
        R::Field<nEPT_Int, &O::m_nGenerateTurnCount>(u"m_nGenerateTurnCount", u"GenerateTurn Count"),
        R::Button<&O::Scramble>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__GameRotateRect Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- The simple variant ----

CGGameSimpleRotateRectLevelObject::CGGameSimpleRotateRectLevelObject()
    : CGGameRotateRectLevelObject(kKind, u"simple_rotaterect_") {}

// Uses the swaps of TurnClockwise in reverse order, so each of the two undoes the other on the
// same block. Cells holding a, b over c, d become b, d over a, c.
void CGGameSimpleRotateRectLevelObject::TurnAnticlockwise(int32_t k) {
    const int32_t n = m_arrBoard.GetCount();
    auto swap = [&](int32_t a, int32_t b) {
        if (a >= 0 && b >= 0 && a < n && b < n) std::swap(m_arrBoard.GetItems()[a], m_arrBoard.GetItems()[b]);
    };
    swap(k, k + m_nCols);
    swap(k, k + m_nCols + 1);
    swap(k, k + 1);
}

// Here every 2 x 2 block can be turned, not just those of equal parity: nine on a 4 x 4 board,
// with top-left cells 0 to 2, 4 to 6 and 8 to 10.
void CGGameSimpleRotateRectLevelObject::ListBlocks(CGArray<int32_t>& blocks) const {
    blocks.SetGrowStep(m_nRows * m_nCols + 8);
    for (int32_t r = 0; r + 1 < m_nRows; ++r) {
        for (int32_t c = 0; c + 1 < m_nCols; ++c) blocks.AppendValue(r * m_nCols + c);
    }
}

// Draws the column and row directly instead of using the list. The last column and row start no
// block, hence the minus 1; both sides must be at least 2 or the divisor would be 0. On a 4 x 4
// board the largest result is 2 * 4 + 2 = 10.
void CGGameSimpleRotateRectLevelObject::RandomTurn(const CGArray<int32_t>&) {
    const int32_t col = plat::Random::Next() % (m_nCols - 1);
    const int32_t row = plat::Random::Next() % (m_nRows - 1);
    TurnAnticlockwise(row * m_nCols + col);
}

// One turn of the block at cell 0 misplaces four tiles of a solved board.
void CGGameSimpleRotateRectLevelObject::UnsolveTurn(const CGArray<int32_t>&) { TurnAnticlockwise(0); }

// Picks the block whose centre is nearest to the point. Each quarter of a cell points to one of
// its corners, and the block centred at that corner is taken. On the cell's middle lines the left
// and upper quarter win.
int32_t CGGameSimpleRotateRectLevelObject::BlockInCell(int32_t r, int32_t c, float fx, float fy, float w,
                                                       float h) const {
    const bool left = fx <= w / 2.0f;
    const bool up = fy <= h / 2.0f;
    const int32_t lastRow = m_nRows - 1;
    const int32_t lastCol = m_nCols - 1;
    auto block = [&](int32_t row, int32_t col) { return row * m_nCols + col; };
    if (left && up && c > 0 && r > 0) return block(r - 1, c - 1);
    if (!left && up && r > 0 && c < lastCol) return block(r - 1, c);
    if (left && !up && c > 0 && r < lastRow) return block(r, c - 1);
    // Reached by the bottom-right quarter and by quarters facing the board's edge, where no block
    // is centred. These take the block that starts at this cell, as the whole cell in row 0,
    // column 0 does.
    if (c < lastCol && r < lastRow) return block(r, c);
    // Last column, but not the last row: no block starts here, so the one a column to the left is
    // used.
    if (r < lastRow) return block(r, c - 1);
    // Last row: the block starts one row up, and in the last column also one column to the left.
    // On a 4 x 4 board the bottom-right cell gives block 10.
    return c == lastCol ? block(r - 1, c - 1) : block(r - 1, c);
}

}  // namespace KV3
