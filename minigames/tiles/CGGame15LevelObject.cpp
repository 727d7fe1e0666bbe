// The sliding puzzle: tiles slide into the one empty cell.
#include "minigames/tiles/CGGame15LevelObject.h"

#include <algorithm>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/tiles/TPictureTiles.h"
#include "platform/os/Random.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {

// Runs a sliding puzzle on m_arrBoard, which holds for each cell the number of the tile lying
// there; a tile is home when the two numbers match. Reset deals and shuffles the board, a mouse
// move marks a movable cell, and a click slides its tile into m_nEmptyCell. m_nMisplaced counts
// the tiles away from home, leaving out the one EmptyTile names; the slide that brings it to 0
// completes the game, and at 0 the mouse handlers do nothing. Save, Load and the state pair share
// the Transfer methods, so one field order serves reading and writing.
CGGame15LevelObject::CGGame15LevelObject()
    : CGPictureTileGame(9, u"game15_", kFlags, kAvailableFlags, {100.0f, 100.0f, 100.0f}) {}

CGGame15LevelObject::~CGGame15LevelObject() { CGGame15LevelObject::CleanUp(); }

void CGGame15LevelObject::CleanUp() {
    CleanUpResettingFlags(kFlags, kAvailableFlags);
    m_strStateTexFilename.Clear();
    m_strOverTexFilename.Clear();
    ReleasePictures();
    DropSound(m_pSndEffect);
    DropContexts();
    PictureTiles_ClearBoard(*this);
}

int32_t CGGame15LevelObject::CellAt(float x, float y) const {
    return BoardCellAt(x, y, m_nRows, m_nCols, m_arrBoard.GetCount());
}

bool CGGame15LevelObject::IsMovable(int32_t cell) const {
    const int64_t e = m_nEmptyCell;
    // Both cells must exist, and a column count of 0 would divide by zero below.
    if (cell < 0 || e < 0 || m_nCols == 0) return false;
    const int64_t c = cell;
    const int64_t column = c % m_nCols;
    const int64_t row = c / m_nCols;
    // The column tests keep a row's end from touching the next row's start. With 4 columns and the
    // empty cell at 4, cell 3 fails although 3 + 1 is 4, because its column is the last; cells 0,
    // 5 and 8 pass on a board of three or more rows.
    return (column + 1 < m_nCols && c + 1 == e) || (column > 0 && c - 1 == e) || (row > 0 && c - m_nCols == e) ||
           (row + 1 < m_nRows && c + m_nCols == e);
}

void CGGame15LevelObject::SwapCells(int32_t a, int32_t b) {
    uint32_t* tiles = m_arrBoard.GetItems();
    std::swap(tiles[a], tiles[b]);
}

void CGGame15LevelObject::RecountMisplaced() {
    // The tile that stands for the empty cell is not counted. Once all the others are home, it can
    // only be home too.
    const uint64_t home = EmptyTile();
    m_nMisplaced = 0;
    for (int32_t c = 0; c < m_arrBoard.GetCount(); ++c) {
        const uint32_t t = m_arrBoard.GetItems()[c];
        if (t != static_cast<uint32_t>(c) && t != home) ++m_nMisplaced;
    }
}

// Random steps of the empty cell: 0 right, 1 left, 2 up, 3 down; a step
// off the board does nothing.
void CGGame15LevelObject::ShufflePass(int64_t n) {
    // Each step is a slide a player could make, so from an ordered board the shuffle can be undone
    // by play. A step off the board is used up all the same: on 4 x 4 with the empty cell at 15,
    // "down" leaves next at -1, while "up" gives 11.
    const uint32_t steps = std::min(m_nReplacingCount, kMaxStepsPerPass);
    for (uint32_t i = 0; i < steps; ++i) {
        const int32_t r = plat::Random::Next() % 4;
        const int64_t e = m_nEmptyCell;
        const int64_t column = e % m_nCols;
        const int64_t row = e / m_nCols;
        int64_t next = -1;
        if (r == 0 && column + 1 < m_nCols) next = e + 1;
        if (r == 1 && column > 0) next = e - 1;
        if (r == 2 && row > 0) next = e - m_nCols;
        if (r == 3 && row + 1 < m_nRows) next = e + m_nCols;
        if (next < 0 || next >= n) continue;
        SwapCells(static_cast<int32_t>(e), static_cast<int32_t>(next));
        m_nEmptyCell = static_cast<int32_t>(next);
    }
}

void CGGame15LevelObject::Reset() {
    const int64_t n = CellCount(m_nRows, m_nCols);
    if (n == 0 || n > kMaxCells) return;
    FillIdentity(m_arrBoard, n);
    // Both sizes are unsigned, so a size of 0 would wrap here to the largest value; the return on
    // n == 0 must stay ahead of these clamps.
    m_nEmptyRow = std::min(m_nEmptyRow, m_nRows - 1);
    m_nEmptyCol = std::min(m_nEmptyCol, m_nCols - 1);
    // On the ordered board a tile and its cell share one number, so the empty tile's number is
    // also the empty cell.
    m_nEmptyCell = static_cast<int32_t>(EmptyTile());
    // A pass that leaves every tile home is followed by another; without
    // steps or with a single cell no pass can misplace a tile, so one is made.
    const bool canMix = m_nReplacingCount != 0 && n > 1;
    int32_t passes = 0;
    do {
        // A further pass goes on from the board the last one left; the order is not filled in
        // again.
        ShufflePass(n);
        RecountMisplaced();
        ++passes;
    } while (m_nMisplaced == 0 && canMix && passes < kMaxShufflePasses);
    m_nHoverCell = -1;
}

void CGGame15LevelObject::Skip() {
    const int64_t n = CellCount(m_nRows, m_nCols);
    if (n == 0 || n > kMaxCells) return;
    FillIdentity(m_arrBoard, n);
    m_nHoverCell = -1;
    m_nMisplaced = 0;
    const uint64_t home = EmptyTile();
    // With -1 no cell counts as empty, so Render draws the whole picture.
    m_nEmptyCell = m_blShowEmptyTile || home >= static_cast<uint64_t>(n) ? -1 : static_cast<int32_t>(home);
    Complete();
}

bool CGGame15LevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_nMisplaced == 0) return false;
    const int32_t cell = CellAt(x, y);
    // A point off the board gives -1, which IsMovable turns down, so leaving the tiles also clears
    // the hover.
    m_nHoverCell = IsMovable(cell) ? cell : -1;
    return false;
}

bool CGGame15LevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_nMisplaced == 0 || m_nHoverCell == -1) return false;
    const int32_t cell = CellAt(x, y);
    // The cell is worked out afresh from the click, so it is tested again and need not be the
    // hovered one. IsMovable rules out a negative empty cell; the second test keeps the swap
    // within the array.
    if (!IsMovable(cell) || m_nEmptyCell >= m_arrBoard.GetCount()) return false;
    PlaySound(m_pSndEffect.Peek());
    const uint32_t tile = m_arrBoard.GetItems()[cell];
    // Only the sliding tile can change the count, so no recount is needed. Tile 14 leaving cell 14
    // for the empty cell 15 adds one; sliding back from 15 to 14 takes it off again. A slide
    // between two foreign cells changes nothing.
    if (tile == static_cast<uint32_t>(m_nEmptyCell)) {
        --m_nMisplaced;
    } else if (tile == static_cast<uint32_t>(cell)) {
        ++m_nMisplaced;
    }
    // The swap needs the old empty cell, so it comes before the update.
    SwapCells(cell, m_nEmptyCell);
    m_nEmptyCell = cell;
    // The clicked cell is now the empty one, and Render would still draw it while hovered. The
    // next slide needs a mouse move first.
    m_nHoverCell = -1;
    if (m_nMisplaced == 0) {
        if (m_blShowEmptyTile) m_nEmptyCell = -1;
        Complete();
    }
    return true;
}

bool CGGame15LevelObject::Render(CGERenderer* renderer) {
    const int32_t n = m_arrBoard.GetCount();
    if (!renderer || n == 0 || m_nRows == 0 || m_nCols == 0) return false;
    PushOrigin(renderer, BoardOrigin(), true);
    const uint32_t color = QuadColor();
    // Tiles are stretched to fill the game rect, whatever their size in the texture.
    const float w = (m_rcGame.right - m_rcGame.left) / static_cast<float>(m_nCols);
    const float h = (m_rcGame.bottom - m_rcGame.top) / static_cast<float>(m_nRows);
    // The tiles lie side by side: the plain ones go in one batch, the
    // hovered one is drawn by itself.
    for (int32_t c = 0; c < n; ++c) {
        const bool hovered = c == m_nHoverCell;
        CGERTexture* texture = hovered ? m_pOverTex.Peek() : m_pStateTex.Peek();
        // The empty cell is left out of the plain tiles only.
        if (!texture || (!hovered && c == m_nEmptyCell)) continue;
        const uint32_t t = m_arrBoard.GetItems()[c];
        const float column = static_cast<float>(static_cast<uint32_t>(c) % m_nCols);
        const float row = static_cast<float>(static_cast<uint32_t>(c) / m_nCols);
        // The cell c gives the place on screen, the tile t the part of the picture. With 4
        // columns, tile 6 is column 2, row 1; at a tile width of 64 in a texture 256 wide, u runs
        // from 0.5 to 0.75.
        const float tileColumn = static_cast<float>(t % m_nCols);
        const float tileRow = static_cast<float>(t / m_nCols);
        const CGRect rect{column * w, row * h, (column + 1.0f) * w, (row + 1.0f) * h, 0.0f};
        const CGRect uv{tileColumn * m_fTileWidth / m_vTexSize.x, tileRow * m_fTileHeight / m_vTexSize.y,
                        (tileColumn + 1.0f) * m_fTileWidth / m_vTexSize.x,
                        (tileRow + 1.0f) * m_fTileHeight / m_vTexSize.y, 0.0f};
        PutTile(renderer, texture, rect, color, uv, !hovered);
    }
    m_Tiles.Draw(renderer, m_pStateTex.Peek());
    PopOrigin(renderer);
    return true;
}

bool CGGame15LevelObject::LoadTextures() { return LoadPictures(m_strStateTexFilename, m_strOverTexFilename); }

// ---- Records ----

bool CGGame15LevelObject::TransferHead(CRecordTransfer& t) {
    return t.String(m_strName) && t.Vector3(m_vPos) && t.Rect(m_rcGame) && t.String(m_strStateTexFilename) &&
           t.String(m_strOverTexFilename) && t.UInt32(m_nRows) && t.UInt32(m_nCols) && t.Float(m_fTileWidth) &&
           t.Float(m_fTileHeight);
}

bool CGGame15LevelObject::TransferTail(CRecordTransfer& t) {
    // Fields an older record lacks keep their present values: version 4 brings the sound name but
    // leaves the empty cell's place, the step count and the flag alone. Loading sounds here means
    // a reader must set the contexts beforehand.
    if (t.From(3) && t.String(m_strSndFilename) && t.IsReading()) LoadSounds();
    if (t.From(5)) {
        t.UInt32(m_nEmptyRow);
        t.UInt32(m_nEmptyCol);
    }
    if (t.From(6)) t.UInt32(m_nReplacingCount);
    if (t.From(7)) t.Bool(m_blShowEmptyTile);
    return t.Ok();
}

bool CGGame15LevelObject::TransferBoard(CRecordTransfer& t, bool counted) {
    // Without a count the board is not in the record, and m_arrBoard stays as it was.
    if (counted) t.ValueList(m_arrBoard);
    return t.Int32(m_nEmptyCell) && t.UInt32(m_nMisplaced);
}

// The checks of a read record: a board that fits rows x columns, an empty
// cell on it or none.
bool CGGame15LevelObject::AfterRead(CRecordTransfer& t, bool counted) {
    if (!ReadIntact(t.Ok())) return false;
    const int64_t n = CellCount(m_nRows, m_nCols);
    // The board is checked only when the record held one. The fields are read straight into the
    // members, so a refusal does not restore their earlier values.
    if (n > kMaxCells || (counted && !BoardFits(m_arrBoard, n)) || !CellOrNone(m_nEmptyCell, n)) {
        LogRefused(u"the board does not fit rows x columns");
        return false;
    }
    return true;
}

bool CGGame15LevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && TransferHead(t) && TransferTail(t) && TransferBoard(t, true);
}

bool CGGame15LevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!t.Version()) return AfterRead(t, false);
    // The range is checked before any own field is read, as the gates only describe these
    // versions.
    if (t.GetVersion() < 1 || t.GetVersion() > kRecordVersion) {
        LogRefused(u"unknown version");
        return false;
    }
    // TransferHead runs as an argument, before the call itself, so the texture names are in place
    // when LoadTextures uses them.
    TakeContextsAndTextures(TransferHead(t), renderer, sound, loadResources, [this] { LoadTextures(); });
    TransferTail(t);
    // Version 1 has neither part; versions 2 and 3 hold just the empty cell and the misplaced
    // count.
    if (t.From(2)) TransferBoard(t, t.From(4));
    return AfterRead(t, t.From(4));
}

bool CGGame15LevelObject::SaveState(CGFile* state, CGFile* second) {
    return SaveStateWithWord(state, second, kStateVersion, kRecordVersion, [this](CRecordTransfer& t) {
        return TransferHead(t) && TransferTail(t) && TransferBoard(t, true);
    });
}

// The fields carry no gates: read as the newest record, every one of them is.
bool CGGame15LevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                    bool loadResources) {
    const auto fields = [&](CRecordTransfer& t) {
        // The contexts come first because TransferTail loads the sound as it reads. The results of
        // the single steps are not tested; AfterRead asks t.Ok() once at the end.
        SetResourceContext(renderer, sound);
        TransferHead(t);
        TransferTail(t);
        TransferBoard(t, true);
        return AfterRead(t, true);
    };
    return LoadStateWithWord(state, second, renderer, sound, loadResources, kStateVersion, kRecordVersion, fields,
                             [this] { LoadTextures(); });
}

// ---- Properties ----

const CPropertyRowTable& CGGame15LevelObject::GetPropertyRows() {
    using O = CGGame15LevelObject;
    using R = TMiniGameRows<O>;
    // Rows that shape the board run Reset after a write and so deal anew. The replacing count does
    // not, and takes effect at the next Reset.
    static constexpr SPropertyRow kOwnRows[] = {
        R::UInt<&O::m_nRows>(u"m_nRows", u"Rows Count").Then(R::Run<&O::Reset>),
        R::UInt<&O::m_nCols>(u"m_nCols", u"Columns Count").Then(R::Run<&O::Reset>),
        R::Field<nEPT_Float, &O::m_fTileWidth>(u"m_fTileWidth", u"Tile Width"),
        R::Field<nEPT_Float, &O::m_fTileHeight>(u"m_fTileHeight", u"Tile Height"),
        R::SoundFile<&O::m_strSndFilename, &O::LoadSounds>(u"m_strSndFilename", u"Effect sound"),
        R::UInt<&O::m_nEmptyRow>(u"m_nEmptyRow", u"Empty Row").Then(R::Run<&O::Reset>),
        R::UInt<&O::m_nEmptyCol>(u"m_nEmptyCol", u"Empty Col").Then(R::Run<&O::Reset>),
        R::Field<nEPT_Bool, &O::m_blShowEmptyTile>(u"m_blShowEmptyTile", u"Show Empty Tile After Finish"),
        R::UInt<&O::m_nReplacingCount>(u"m_nReplacingCount", u"Replacing Count"),
        R::Button<&O::Reset>(u"m_btnReset", u"Init"),
        R::End(u"__Game15 Level Object"),
    };
    static constexpr auto kRows = PropertyRows_Join(PictureTiles_HeadRows<O>(u"Game15 Level Object"), kOwnRows);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
