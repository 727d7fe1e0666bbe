// The catalogue game: find the right tiles of a scrolled catalogue page.
#include "minigames/tiles/CGCatalogLevelObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/tiles/TPictureTiles.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevelFrame.h"

namespace KV3 {
namespace {

// A window row or column of a point: floor(d / size) when it lies in 0 .. limit - 1, else -1.
int64_t WindowIndex(float d, float size, int32_t limit) {
    const double at = std::floor(static_cast<double>(d) / static_cast<double>(size));
    if (!(at >= 0.0) || !(at < limit)) return -1;
    return static_cast<int64_t>(at);
}

}  // namespace

// ---- Right tiles ----

const char16_t* CGCatalogLevelObject::CGRightTile::GetDisplaySuffix() {
    m_strSuffix.Assign(u" (");
    m_strSuffix.AppendInt(m_nRow);
    m_strSuffix.Append(u", ");
    m_strSuffix.AppendInt(m_nCol);
    m_strSuffix.Append(u")");
    return m_strSuffix.GetText();
}

const CPropertyRowTable& CGCatalogLevelObject::CGRightTile::GetPropertyRows() {
    using O = CGRightTile;
    using R = TPropertyRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &O::m_nRow>(u"m_nRow", u"Row"),
        R::Field<nEPT_Int, &O::m_nCol>(u"m_nCol", u"Column"),
        R::Field<nEPT_String, &O::m_strLogicVarName>(u"m_strLogicVarName", u"Logic Var Name"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- The game ----

CGCatalogLevelObject::CGCatalogLevelObject()
    : CGPictureTileGame(11, u"catalog_", kFlags, kAvailableFlags, {100.0f, 100.0f, 0.0f}) {}

CGCatalogLevelObject::~CGCatalogLevelObject() { CGCatalogLevelObject::CleanUp(); }

void CGCatalogLevelObject::CleanUp() {
    CleanUpResettingFlags(kFlags, kAvailableFlags);
    m_strStateTexFilename.Clear();
    m_strOverTexFilename.Clear();
    ReleasePictures();
    DropSound(m_pRightSnd);
    DropSound(m_pWrongSnd);
    DropContexts();
    m_nShowRows = 0;
    m_nShowCols = 0;
    m_arrRightTiles.RemoveAll();
    m_fTexTileWidth = 64.0f;
    m_fTexTileHeight = 64.0f;
    m_vTexSize = {256.0f, 256.0f};
}

IElementArray* CGCatalogLevelObject::FindElementArray(const char16_t* name) {
    return m_TileArray.Names(name) ? &m_TileArray : nullptr;
}

void CGCatalogLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    auto* command = event->GetKind() == EGLEID_CmdStringEvent ? dynamic_cast<CGCmdStringEvent*>(event) : nullptr;
    if (command) {
        if (CommandMatches(command->m_strCmdID, u"left")) {
            ScrollLeft();
            event->SetProcessed(true);
        } else if (CommandMatches(command->m_strCmdID, u"right")) {
            ScrollRight();
            event->SetProcessed(true);
        }
    }
    CGLevelObject::ExecuteEvent(event);
}

void CGCatalogLevelObject::ScrollLeft() {
    const int64_t next = int64_t{m_nColScroll} + m_nDeltaColScroll;
    if (next < m_nRealCols) m_nColScroll = static_cast<int32_t>(next);
}

void CGCatalogLevelObject::ScrollRight() {
    const int64_t next = int64_t{m_nColScroll} - m_nDeltaColScroll;
    if (m_nColScroll >= m_nDeltaColScroll && next <= INT32_MAX) m_nColScroll = static_cast<int32_t>(next);
}

int64_t CGCatalogLevelObject::RealCells() const {
    if (m_nRealRows < 0 || m_nRealCols < 0) return -1;
    return int64_t{m_nRealRows} * m_nRealCols;
}

void CGCatalogLevelObject::Reset() {
    const int64_t n = RealCells();
    if (n < 0 || n > kMaxCells) return;
    m_arrCellStates.Reset();
    if (n > 0) m_arrCellStates.AddCount(static_cast<int32_t>(n));
    m_nOpenCount = static_cast<int32_t>(n);
    m_nRowScroll = 0;
    m_nColScroll = 0;
}

int32_t CGCatalogLevelObject::CellAt(float x, float y) const {
    const CGVector2 point = BoardPoint(x, y);
    const int64_t column = WindowIndex(point.x, m_fRealTileWidth, m_nShowCols);
    const int64_t row = WindowIndex(point.y, m_fRealTileHeight, m_nShowRows);
    if (column < 0 || row < 0) return -1;
    const int64_t c = m_nColScroll + column;
    const int64_t r = m_nRowScroll + row;
    if (c < 0 || r < 0 || c >= m_nRealCols || r >= m_nRealRows) return -1;
    const int64_t cell = r * m_nRealCols + c;
    return cell < m_arrCellStates.GetCount() ? static_cast<int32_t>(cell) : -1;
}

bool CGCatalogLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_nOpenCount == 0) return false;
    const int32_t cell = CellAt(x, y);
    if (cell >= 0) m_nHoverCell = cell;
    return false;
}

// The first entry naming the cell decides: a find sets its variable in the
// frame; without an entry the click is wrong.
void CGCatalogLevelObject::ClickCell(int32_t cell) {
    int32_t* state = m_arrCellStates.GetItemAddress(cell);
    for (CGRightTile* tile : m_arrRightTiles) {
        if (int64_t{m_nRealCols} * tile->m_nRow + tile->m_nCol != cell) continue;
        PlaySound(m_pRightSnd.Peek());
        *state = kCellRight;
        --m_nOpenCount;
        if (CGLevelFrame* frame = GetFrameRef()) {
            // The search hands the variable out with a reference.
            if (CGBasicLogicVariable* variable = frame->FindVariable(tile->m_strLogicVarName.GetText())) {
                variable->SetValue(true);
                variable->Release();
            }
            frame->Release();
        }
        return;
    }
    PlaySound(m_pWrongSnd.Peek());
    *state = kCellWrong;
}

bool CGCatalogLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    const int32_t cell = m_nOpenCount == 0 ? -1 : CellAt(x, y);
    if (cell < 0) return false;
    if (m_arrCellStates.GetItems()[cell] == kCellOpen) ClickCell(cell);
    if (m_nOpenCount == 0) Complete();
    return true;
}

bool CGCatalogLevelObject::Render(CGERenderer* renderer) {
    const int64_t cells = RealCells();
    if (!renderer || cells <= 0 || cells > kMaxCells) return false;
    PushOrigin(renderer, BoardOrigin(), true);
    const uint32_t color = QuadColor();
    const float w = m_fRealTileWidth;
    const float h = m_fRealTileHeight;
    // Only window cells over the catalogue are drawn; the others stay empty.
    // The tiles lie side by side: the plain ones go in one batch, the
    // hovered one is drawn by itself.
    const int64_t firstRow = std::max<int64_t>(0, -int64_t{m_nRowScroll});
    const int64_t firstColumn = std::max<int64_t>(0, -int64_t{m_nColScroll});
    const int64_t rows = std::min<int64_t>(m_nShowRows, int64_t{m_nRealRows} - m_nRowScroll);
    const int64_t columns = std::min<int64_t>(m_nShowCols, int64_t{m_nRealCols} - m_nColScroll);
    for (int64_t wr = firstRow; wr < rows; ++wr) {
        for (int64_t wc = firstColumn; wc < columns; ++wc) {
            const int64_t r = m_nRowScroll + wr;
            const int64_t c = m_nColScroll + wc;
            const int64_t cell = r * m_nRealCols + c;
            const bool hovered = cell == m_nHoverCell;
            CGERTexture* texture = hovered ? m_pOverTex.Peek() : m_pStateTex.Peek();
            if (!texture) continue;
            const auto fc = static_cast<float>(wc);
            const auto fr = static_cast<float>(wr);
            const CGRect rect{fc * w, fr * h, (fc + 1.0f) * w, (fr + 1.0f) * h, 0.0f};
            const CGVector2 texel{static_cast<float>(c) * m_fTexTileWidth, static_cast<float>(r) * m_fTexTileHeight};
            PutTile(renderer, texture, rect, color, TileUV(texel, {m_fTexTileWidth, m_fTexTileHeight}), !hovered);
            const int32_t state = cell < m_arrCellStates.GetCount() ? m_arrCellStates.GetItems()[cell] : kCellOpen;
            if (!m_pCheckTex || (state != kCellRight && state != kCellWrong)) continue;
            const float half = m_vCheckExtent.x / 2.0f;
            const float left = state == kCellRight ? 0.0f : half;
            m_Checks.Add(rect, color, left, 0.0f, left + half, m_vCheckExtent.y);
        }
    }
    // Each mark lies over its own tile only: all tiles first, then all marks.
    m_Tiles.Draw(renderer, m_pStateTex.Peek());
    m_Checks.Draw(renderer, m_pCheckTex.Peek());
    PopOrigin(renderer);
    return true;
}

bool CGCatalogLevelObject::LoadTextures() {
    const bool pictures = LoadPictures(m_strStateTexFilename, m_strOverTexFilename);
    const bool check = LoadTexture(m_pCheckTex, m_strCheckTexFilename);
    m_vCheckExtent = check ? m_pCheckTex->GetUVScale() : CGVector2{1.0f, 1.0f};
    return pictures && check;
}

void CGCatalogLevelObject::ReleasePictures() {
    CGPictureTileGame::ReleasePictures();
    m_pCheckTex.Release();
}

bool CGCatalogLevelObject::LoadSounds() {
    const bool right = LoadSound(m_pRightSnd, m_strRightSndFilename);
    const bool wrong = LoadSound(m_pWrongSnd, m_strWrongSndFilename);
    return right && wrong;
}

// ---- Records ----

bool CGCatalogLevelObject::TransferHead(CRecordTransfer& t) {
    return t.String(m_strName) && t.Vector3(m_vPos) && t.Rect(m_rcGame) && t.String(m_strStateTexFilename) &&
           t.String(m_strOverTexFilename) && t.String(m_strCheckTexFilename) && t.Int32(m_nRealRows) &&
           t.Int32(m_nRealCols) && t.Int32(m_nShowRows) && t.Int32(m_nShowCols) && t.Int32(m_nRowScroll) &&
           t.Int32(m_nColScroll) && t.Float(m_fRealTileWidth) && t.Float(m_fRealTileHeight) &&
           t.Float(m_fTexTileWidth) && t.Float(m_fTexTileHeight) && t.Int32(m_nDeltaRowScroll) &&
           t.Int32(m_nDeltaColScroll) && TransferRightTiles(t);
}

// A count, then per entry a presence word and the entry; entries marked
// absent are skipped on reading.
bool CGCatalogLevelObject::TransferRightTiles(CRecordTransfer& t) {
    int32_t count = m_arrRightTiles.GetCount();
    if (!t.Count(count, sizeof(int32_t))) return false;
    CGRefArray<CGRightTile> read;
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGRightTile> tile(t.IsWriting() ? m_arrRightTiles.GetItems()[i] : nullptr);
        if (t.IsReading()) tile.Adopt(new CGRightTile());
        bool present = true;
        const bool ok = t.Optional(present, [&] {
            return t.Int32(tile->m_nRow) && t.Int32(tile->m_nCol) && t.String(tile->m_strLogicVarName);
        });
        if (!ok) return false;
        if (present && t.IsReading()) read.Add(tile.Peek());
    }
    if (t.IsReading()) m_arrRightTiles = std::move(read);
    return true;
}

bool CGCatalogLevelObject::TransferSounds(CRecordTransfer& t) {
    return t.String(m_strRightSndFilename) && t.String(m_strWrongSndFilename);
}

bool CGCatalogLevelObject::TransferCells(CRecordTransfer& t, bool counted) {
    if (counted) t.ValueList(m_arrCellStates);
    return TransferNumber(t, m_nOpenCount);
}

// The checks of a read record: sizes that are not negative and stay within
// the largest board, and cell states that fit the catalogue, or none for a
// catalogue not yet set out (Reset makes its states) or one whose states the
// rest of the record tells (StatesTold). An open count of 0 the completion
// bits do not back is counted again from the states.
bool CGCatalogLevelObject::AfterRead(CRecordTransfer& t, bool counted) {
    if (!ReadIntact(t.Ok())) return false;
    const int64_t n = RealCells();
    const int32_t states = m_arrCellStates.GetCount();
    if (n < 0 || n > kMaxCells || (counted && states != 0 && states != n)) {
        LogRefused(u"the cell states do not fit the catalogue");
        return false;
    }
    if (counted && states == 0 && n > 0 && !StatesTold(n)) {
        LogRefused(u"no cell states in a catalogue under way");
        return false;
    }
    if (!counted || m_nOpenCount != 0 || ShowsCompletion()) return true;
    for (int32_t state : m_arrCellStates) m_nOpenCount += state == kCellRight ? 0 : 1;
    return true;
}

// A record that holds no cell states for a catalogue of n cells. Reset sets
// the open count to the cells and only a right find lowers it, so with no
// completion shown an open count of 0 is a catalogue not yet set out, and
// one of n is a catalogue set out that found nothing: its states are those
// Reset makes, every cell open (a wrong click's mark is all it may lose).
// Any other count is of a catalogue under way that lost which cells it
// found: false.
bool CGCatalogLevelObject::StatesTold(int64_t n) {
    if (!ReadsAsNotYetDealt(m_nOpenCount == 0 || m_nOpenCount == n)) return false;
    return m_nOpenCount != n || m_arrCellStates.AddCount(static_cast<int32_t>(n));
}

bool CGCatalogLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && TransferHead(t) && TransferSounds(t) && TransferCells(t, true);
}

bool CGCatalogLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (RecordVersionRefused(t, kRecordVersion)) return false;
    TakeContextsAndTextures(TransferHead(t), renderer, sound, loadResources, [this] { LoadTextures(); });
    if (t.From(3) && TransferSounds(t)) LoadSounds();
    if (t.From(2)) TransferCells(t, t.From(4));
    return AfterRead(t, t.From(4));
}

bool CGCatalogLevelObject::SaveState(CGFile* state, CGFile* second) {
    return SaveStateWithWord(state, second, kStateVersion, kRecordVersion, [this](CRecordTransfer& t) {
        return TransferHead(t) && TransferSounds(t) && TransferCells(t, true);
    });
}

bool CGCatalogLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                     bool loadResources) {
    const auto fields = [&](CRecordTransfer& t) {
        if (TransferHead(t)) SetResourceContext(renderer, sound);
        if (TransferSounds(t)) LoadSounds();
        TransferCells(t, true);
        return AfterRead(t, true);
    };
    return LoadStateWithWord(state, second, renderer, sound, loadResources, kStateVersion, kRecordVersion, fields,
                             [this] { LoadTextures(); });
}

// ---- Properties ----

const CPropertyRowTable& CGCatalogLevelObject::GetPropertyRows() {
    using O = CGCatalogLevelObject;
    using R = TMiniGameRows<O>;
    static constexpr SPropertyRow kOwnRows[] = {
        R::ImageFile<&O::m_strCheckTexFilename, &O::LoadTextures>(u"m_strCheckTexFilename", u"Check Texture"),
        R::Field<nEPT_Float, &O::m_fTexTileWidth>(u"m_fTexTileWidth", u"Tex Tile Width"),
        R::Field<nEPT_Float, &O::m_fTexTileHeight>(u"m_fTexTileHeight", u"Tex Tile Height"),
        R::Field<nEPT_Int, &O::m_nRealRows>(u"m_nRealRows", u"Real Rows Count").Then(R::Run<&O::Reset>),
        R::Field<nEPT_Int, &O::m_nRealCols>(u"m_nRealCols", u"Real Columns Count").Then(R::Run<&O::Reset>),
        R::Field<nEPT_Float, &O::m_fRealTileWidth>(u"m_fRealTileWidth", u"Real Tile Width"),
        R::Field<nEPT_Float, &O::m_fRealTileHeight>(u"m_fRealTileHeight", u"Real Tile Height"),
        R::Field<nEPT_Int, &O::m_nShowRows>(u"m_nShowRows", u"Show Rows"),
        R::Field<nEPT_Int, &O::m_nShowCols>(u"m_nShowCols", u"Show Columns"),
        R::Field<nEPT_Int, &O::m_nDeltaRowScroll>(u"m_nDeltaRowScroll", u"Row Scroll"),
        R::Field<nEPT_Int, &O::m_nDeltaColScroll>(u"m_nDeltaColScroll", u"Column Scroll"),
        R::Plain(u"m_arrRightTiles", nEPT_Array, u"Array of Right Tiles"),
        R::SoundFile<&O::m_strRightSndFilename, &O::LoadSounds>(u"m_strRightSndFilename", u"Right Effect sound"),
        R::SoundFile<&O::m_strWrongSndFilename, &O::LoadSounds>(u"m_strWrongSndFilename", u"Wrong Effect sound"),
        R::Button<&O::Reset>(u"m_btnReset", u"Reset"),
        R::Button<&O::ScrollLeft>(u"m_btnLeft", u"Left"),
        R::Button<&O::ScrollRight>(u"m_btnRight", u"Right"),
        R::End(u"__Catalog Level Object"),
    };
    static constexpr auto kRows = PropertyRows_Join(PictureTiles_HeadRows<O>(u"Catalog Level Object"), kOwnRows);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
