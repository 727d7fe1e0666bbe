// The tile-swap puzzle: two selected tiles change places.
#include "minigames/tiles/CGGameSimple15LevelObject.h"

#include <algorithm>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/tiles/TPictureTiles.h"
#include "platform/os/Random.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"

namespace KV3 {

// Keeps the board as an array whose index is a cell and whose value is the tile lying there, so
// the puzzle is solved when each value equals its index. Reset deals a shuffled board and counts
// the misplaced tiles. A first click selects a cell and a second click on another cell swaps the
// two, corrects the count and starts a slide that Update times and Render draws; a count of zero
// leads to Complete. Saving and loading go through the same Transfer methods, so the field order
// is written once, and AfterRead checks what was read.
CGGameSimple15LevelObject::CGGameSimple15LevelObject()
    : CGPictureTileGame(24, u"simple15_", kFlags, kAvailableFlags, {100.0f, 100.0f, 100.0f}) {}

// Virtual dispatch stops at this class while its destructor runs, so the call is qualified to say
// which CleanUp is meant.
CGGameSimple15LevelObject::~CGGameSimple15LevelObject() { CGGameSimple15LevelObject::CleanUp(); }

void CGGameSimple15LevelObject::CleanUp() {
    CleanUpResettingFlags(kFlags, kCleanAvailableFlags);
    m_strStateTexFilename.Clear();
    m_strOverTexFilename.Clear();
    ReleasePictures();
    DropSound(m_pSelectSnd);
    DropSound(m_pMoveSnd);
    DropContexts();
    PictureTiles_ClearBoard(*this);
}

// Needs rows and columns that are not zero; Render tests both before it draws.
CGVector2 CGGameSimple15LevelObject::CellSize() const {
    return {(m_rcGame.right - m_rcGame.left) / static_cast<float>(m_nCols),
            (m_rcGame.bottom - m_rcGame.top) / static_cast<float>(m_nRows)};
}

// Cells are numbered row by row and the result is relative to the board's corner. With 4 columns
// and cells of 100 x 50, cell 5 is column 1, row 1, at {100, 50}. Zero columns would be an integer
// division by zero here.
CGVector2 CGGameSimple15LevelObject::CellPos(int32_t cell) const {
    const CGVector2 size = CellSize();
    const auto c = static_cast<uint32_t>(cell);
    return {static_cast<float>(c % m_nCols) * size.x, static_cast<float>(c / m_nCols) * size.y};
}

int32_t CGGameSimple15LevelObject::CellAt(float x, float y) const {
    return BoardCellAt(x, y, m_nRows, m_nCols, m_arrBoard.GetCount());
}

// j = i + rand() mod (n - i) for each i, counting the cells left misplaced.
void CGGameSimple15LevelObject::Shuffle(int64_t n) {
    FillIdentity(m_arrBoard, n);
    m_nMisplaced = 0;
    uint32_t* tiles = m_arrBoard.GetItems();
    for (int64_t i = 0; i < n; ++i) {
        const int64_t j = i + plat::Random::Next() % (n - i);
        std::swap(tiles[i], tiles[j]);
        // Slot i is final once its swap is done, as later rounds swap only slots above i, so it
        // can be counted in the same pass.
        if (tiles[i] != static_cast<uint32_t>(i)) ++m_nMisplaced;
    }
}

// Zero cells or more than kMaxCells leaves the old board and selection untouched.
void CGGameSimple15LevelObject::Reset() {
    const int64_t n = CellCount(m_nRows, m_nCols);
    if (n == 0 || n > kMaxCells) return;
    // A solved permutation would take no input: draw again.
    int32_t shuffles = 0;
    // A one-cell board has no misplaced tile however it is dealt, so n > 1 ends the loop after one
    // round; kMaxShuffles bounds the redraws on larger boards.
    do {
        Shuffle(n);
        ++shuffles;
    } while (m_nMisplaced == 0 && n > 1 && shuffles < kMaxShuffles);
    m_nHoverCell = -1;
    m_nSelectedCell = -1;
    m_vSlideOffset = {};
    m_nSlideCellA = -1;
    m_nSlideCellB = -1;
}

// Solves the board by writing each tile into its own cell, then ends the game through Complete as
// a winning click does. The zero count makes the mouse handlers ignore the board from then on.
void CGGameSimple15LevelObject::Skip() {
    const int64_t n = CellCount(m_nRows, m_nCols);
    if (n == 0 || n > kMaxCells) return;
    FillIdentity(m_arrBoard, n);
    m_nHoverCell = -1;
    m_nSelectedCell = -1;
    m_nMisplaced = 0;
    Complete();
}

bool CGGameSimple15LevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_nMisplaced == 0) return true;
    const int32_t cell = CellAt(x, y);
    if (cell != m_nSelectedCell) m_nHoverCell = cell;
    return true;
}

bool CGGameSimple15LevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    const int32_t cell = CellAt(x, y);
    // Refused are clicks on a solved board, outside the cells, or on the tile already selected,
    // which stays selected.
    if (m_nMisplaced == 0 || cell < 0 || cell == m_nSelectedCell) return false;
    const int32_t selected = m_nSelectedCell;
    // A selection beyond the board's end counts as none, so the swap below never indexes outside
    // the array.
    if (selected < 0 || selected >= m_arrBoard.GetCount()) {
        m_nSelectedCell = cell;
        PlaySound(m_pSelectSnd.Peek());
        return true;
    }
    uint32_t* tiles = m_arrBoard.GetItems();
    const auto at = [tiles](int32_t c) { return tiles[c] == static_cast<uint32_t>(c) ? 1 : 0; };
    // A swap changes two cells, so the count is corrected from them instead of rescanning the
    // board: tiles at home before the swap are added, those at home after it taken off. With 2
    // misplaced and both coming home, 2 + 0 - 2 gives 0 and the game is won; moving two home tiles
    // away gives 0 + 2 more.
    int64_t misplaced = int64_t{m_nMisplaced} + at(cell) + at(selected);
    std::swap(tiles[cell], tiles[selected]);
    PlaySound(m_pMoveSnd.Peek());
    misplaced -= at(cell) + at(selected);
    // The sum is signed and 64 bits wide, and is held at zero because a negative value would wrap
    // to a huge count in the unsigned field.
    m_nMisplaced = static_cast<uint32_t>(std::max<int64_t>(misplaced, 0));
    const CGVector2 to = CellPos(cell);
    const CGVector2 from = CellPos(selected);
    // The tile now in the first selected cell came from the clicked one, so this offset added to
    // its new place gives its old one. The other tile uses the same offset negated.
    m_vSlideOffset = {to.x - from.x, to.y - from.y};
    m_fSlideTime = kSlideTime;
    // One slide is tracked at a time: a swap made while another still runs takes over these
    // fields, and the earlier pair is drawn at rest at once.
    m_nSlideCellA = selected;
    m_nSlideCellB = cell;
    m_nSelectedCell = -1;
    m_nHoverCell = -1;
    // Tested on the click itself, without waiting for the slide to end.
    if (m_nMisplaced == 0) Complete();
    return true;
}

bool CGGameSimple15LevelObject::Update(int32_t frameId, float seconds) {
    // When the base class returns true the slide timer does not advance in this call.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // Written as a negated comparison so that a timer that is not a number also counts as no
    // slide.
    if (m_nSlideCellA == -1 || !(m_fSlideTime > 0.0f)) return false;
    m_fSlideTime -= seconds;
    if (m_fSlideTime <= 0.0f) {
        m_fSlideTime = 0.0f;
        // Clearing the cells hands both tiles back to the resting pass in Render, where they can
        // show the selected or hover picture again.
        m_nSlideCellA = -1;
        m_nSlideCellB = -1;
        m_vSlideOffset = {};
    }
    return false;
}

void CGGameSimple15LevelObject::DrawTile(CGERenderer* renderer, CGERTexture* texture, int32_t cell,
                                         const CGVector2& shift, uint32_t color) {
    // A missing texture leaves the cell undrawn, and zero texture columns would divide by zero
    // below.
    if (!texture || m_nTexCols == 0) return;
    const CGVector2 size = CellSize();
    const CGVector2 at = CellPos(cell);
    // The tile's number, not its cell, picks the part of the picture, and the texture's own column
    // count is used, which may differ from the board's. With 4 texture columns, tile 6 is taken
    // from column 2, row 1.
    const uint32_t t = m_arrBoard.GetItems()[cell];
    const CGVector2 texel{static_cast<float>(t % m_nTexCols) * m_fTileWidth,
                          static_cast<float>(t / m_nTexCols) * m_fTileHeight};
    const CGRect rect{at.x + shift.x, at.y + shift.y, at.x + size.x + shift.x, at.y + size.y + shift.y, 0.0f};
    const CGRect uv = TileUV(texel, {m_fTileWidth, m_fTileHeight});
    PutTile(renderer, texture, rect, color, uv, texture == m_pStateTex.Peek());
}

// The resting tiles lie side by side: the selected and hovered ones are
// drawn by themselves, the plain ones go in one batch, and the two sliding
// tiles, which cross their neighbours, join the batch after them.
bool CGGameSimple15LevelObject::Render(CGERenderer* renderer) {
    const int32_t n = m_arrBoard.GetCount();
    if (!renderer || n == 0 || m_nRows == 0 || m_nCols == 0) return false;
    PushOrigin(renderer, BoardOrigin(), false);
    const uint32_t color = QuadColor();
    // The two sliding tiles glide from where they came: 2 x timer x offset.
    const float glide = 2.0f * m_fSlideTime;
    const CGVector2 shiftA{glide * m_vSlideOffset.x, glide * m_vSlideOffset.y};
    const CGVector2 shiftB{-shiftA.x, -shiftA.y};
    for (int32_t i = 0; i < n; ++i) {
        // Sliding cells are left out here even when selected or hovered, and are drawn below with
        // the plain texture.
        if (i == m_nSlideCellA || i == m_nSlideCellB) continue;
        CGERTexture* texture = m_pStateTex.Peek();
        // Selection wins over hover when both name the same cell.
        if (i == m_nSelectedCell) {
            texture = m_pSelectTex.Peek();
        } else if (i == m_nHoverCell) {
            texture = m_pOverTex.Peek();
        }
        DrawTile(renderer, texture, i, {}, color);
    }
    // The bounds are tested again because a slide cell of -1 means none and DrawTile indexes the
    // board without a check.
    if (m_nSlideCellA >= 0 && m_nSlideCellA < n) DrawTile(renderer, m_pStateTex.Peek(), m_nSlideCellA, shiftA, color);
    if (m_nSlideCellB >= 0 && m_nSlideCellB < n) DrawTile(renderer, m_pStateTex.Peek(), m_nSlideCellB, shiftB, color);
    // The tile rectangles are relative to the board's corner, so the batch is drawn before the
    // origin is popped.
    m_Tiles.Draw(renderer, m_pStateTex.Peek());
    PopOrigin(renderer);
    return true;
}

bool CGGameSimple15LevelObject::LoadTextures() {
    // Both loads run before the results are combined; joined in one expression, a failed first
    // load would skip the selected-tile texture.
    const bool pictures = LoadPictures(m_strStateTexFilename, m_strOverTexFilename);
    const bool select = LoadTexture(m_pSelectTex, m_strSelectTexFilename);
    return pictures && select;
}

void CGGameSimple15LevelObject::ReleasePictures() {
    CGPictureTileGame::ReleasePictures();
    m_pSelectTex.Release();
}

bool CGGameSimple15LevelObject::LoadSounds() {
    const bool move = LoadSound(m_pMoveSnd, m_strMoveSndFilename);
    const bool select = LoadSound(m_pSelectSnd, m_strSelectSndFilename);
    // One loaded sound is enough for success, unlike LoadTextures, which needs both of its
    // results.
    return move || select;
}

// ---- Records ----

bool CGGameSimple15LevelObject::TransferHead(CRecordTransfer& t) {
    // The order of these calls is the record layout for reading and writing alike, so a new field
    // needs a version gate to keep older records readable.
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.String(m_strStateTexFilename);
    t.String(m_strOverTexFilename);
    t.String(m_strSelectTexFilename);
    t.UInt32(m_nRows);
    t.UInt32(m_nCols);
    // Version 1 records lack the texture grid, so reading one leaves both counts as they were.
    if (t.From(2)) {
        t.UInt32(m_nTexRows);
        t.UInt32(m_nTexCols);
    }
    t.Float(m_fTileWidth);
    return t.Float(m_fTileHeight);
}

bool CGGameSimple15LevelObject::TransferPlay(CRecordTransfer& t, bool counted) {
    // Records of version 3 hold the play fields without the board, and counted is false for them.
    if (counted) t.ValueList(m_arrBoard);
    return t.Int32(m_nSelectedCell) && t.UInt32(m_nMisplaced) && t.Float(m_fSlideTime) &&
           t.Vector2(m_vSlideOffset) && t.Int32(m_nSlideCellA) && t.Int32(m_nSlideCellB);
}

bool CGGameSimple15LevelObject::TransferSounds(CRecordTransfer& t) {
    return t.String(m_strSelectSndFilename) && t.String(m_strMoveSndFilename);
}

// The checks of a read record: a board that fits rows x columns, or none
// for a game not yet set out (Reset deals its board), selected and sliding
// cells on it or none. No board beside a misplaced count, a selected or a
// sliding cell, or the completion, is of a game under way that lost it:
// refused.
bool CGGameSimple15LevelObject::AfterRead(CRecordTransfer& t, bool counted) {
    if (!ReadIntact(t.Ok())) return false;
    const int64_t n = CellCount(m_nRows, m_nCols);
    const bool dealt = m_arrBoard.GetCount() > 0;
    // The board is checked only if the record carried one. For 3 x 3, n is 9 and a selected cell
    // of 9 is refused, since the cells run from 0 to 8.
    if (n > kMaxCells || (counted && dealt && !BoardFits(m_arrBoard, n)) || !CellOrNone(m_nSelectedCell, n) ||
        !CellOrNone(m_nSlideCellA, n) || !CellOrNone(m_nSlideCellB, n)) {
        LogRefused(u"the board or a cell does not fit rows x columns");
        return false;
    }
    const bool untouched = m_nMisplaced == 0 && m_nSelectedCell == -1 && m_nSlideCellA == -1 && m_nSlideCellB == -1;
    // An empty board with 5 misplaced tiles is refused, while one with a zero count and no cells
    // set may pass as not yet dealt. A grid of zero cells is exempt, having no board to lose.
    if (counted && !dealt && n > 0 && !ReadsAsNotYetDealt(untouched)) {
        LogRefused(u"no board in a game under way");
        return false;
    }
    return true;
}

bool CGGameSimple15LevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && TransferHead(t) && TransferPlay(t, true) && TransferSounds(t);
}

bool CGGameSimple15LevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (RecordVersionRefused(t, kRecordVersion)) return false;
    // The head is read while the arguments are evaluated, so the file names are in place before
    // LoadTextures can run.
    TakeContextsAndTextures(TransferHead(t), renderer, sound, loadResources, [this] { LoadTextures(); });
    // A version 2 record ends after the head, version 3 adds the play fields, 4 the board and 5
    // the sound names. The results are not tested here because AfterRead looks at the state of the
    // transfer.
    if (t.From(3)) TransferPlay(t, t.From(4));
    if (t.From(5)) TransferSounds(t);
    if (!AfterRead(t, t.From(4))) return false;
    // Sounds are loaded after the checks, so a refused record loads none; a failed sound load does
    // not fail the record.
    LoadSounds();
    return true;
}

bool CGGameSimple15LevelObject::SaveState(CGFile* state, CGFile* second) {
    return SaveStateWithWord(state, second, kStateVersion, kRecordVersion, [this](CRecordTransfer& t) {
        return TransferHead(t) && TransferPlay(t, true) && TransferSounds(t);
    });
}

// The fields carry no gates: read as the newest record, every one of them is.
bool CGGameSimple15LevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    const auto fields = [&](CRecordTransfer& t) {
        // The context is set before LoadSounds below, and only if the head was read.
        if (TransferHead(t)) SetResourceContext(renderer, sound);
        TransferPlay(t, true);
        TransferSounds(t);
        if (!AfterRead(t, true)) return false;
        LoadSounds();
        return true;
    };
    return LoadStateWithWord(state, second, renderer, sound, loadResources, kStateVersion, kRecordVersion, fields,
                             [this] { LoadTextures(); });
}

// ---- Properties ----

const CPropertyRowTable& CGGameSimple15LevelObject::GetPropertyRows() {
    using O = CGGameSimple15LevelObject;
    using R = TMiniGameRows<O>;
    static constexpr SPropertyRow kOwnRows[] = {
        R::ImageFile<&O::m_strSelectTexFilename, &O::LoadTextures>(u"m_strSelectTexFilename", u"Select Texture"),
        R::UInt<&O::m_nRows>(u"m_nRows", u"Rows Count").Then(R::Run<&O::Reset>),
        R::UInt<&O::m_nCols>(u"m_nCols", u"Columns Count").Then(R::Run<&O::Reset>),
        R::UInt<&O::m_nTexRows>(u"m_nTexRows", u"Tex Rows Count"),
        R::UInt<&O::m_nTexCols>(u"m_nTexCols", u"Tex Columns Count"),
        R::Field<nEPT_Float, &O::m_fTileWidth>(u"m_fTileWidth", u"Tile Width"),
        R::Field<nEPT_Float, &O::m_fTileHeight>(u"m_fTileHeight", u"Tile Height"),
        R::SoundFile<&O::m_strSelectSndFilename, &O::LoadSounds>(u"m_strSelectSndFilename", u"SelectSndFilename"),
        R::SoundFile<&O::m_strMoveSndFilename, &O::LoadSounds>(u"m_strMoveSndFilename", u"MoveSndFilename"),
        R::Button<&O::Reset>(u"m_btnReset", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__GameSimple15 Level Object"),
    };
    // The shared head rows come first, then the rows above. Static storage keeps the returned
    // reference valid after the call.
    static constexpr auto kRows = PropertyRows_Join(PictureTiles_HeadRows<O>(u"GameSimple15 Level Object"), kOwnRows);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
