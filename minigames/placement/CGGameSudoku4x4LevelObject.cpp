// The small sudoku: four 2x2 blocks, a digit dialog, clash marks.
#include "minigames/placement/CGGameSudoku4x4LevelObject.h"

#include <algorithm>
#include <utility>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "platform/os/Random.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

using Sudoku4x4Game = CGGameSudoku4x4LevelObject;

// The cells of each block in its order: upper left, upper right, lower
// left, lower right.
constexpr int32_t kBlockCells[4][4] = {{0, 1, 4, 5}, {2, 3, 6, 7}, {8, 9, 12, 13}, {10, 11, 14, 15}};

int32_t BlockOf(int32_t cell) { return (cell / 8) * 2 + (cell % 4) / 2; }
int32_t QuarterOf(int32_t cell) { return ((cell / 4) % 2) * 2 + cell % 2; }

// The digit a stored or board value shows: marked and given values less 10.
int32_t Shown(int32_t value) { return value <= 10 ? value : value - 10; }

bool GetPSEffect(Sudoku4x4Game& game, CEditParamValue& value) {
    game.m_Effects.GetTemplate(value);
    return true;
}
bool SetPSEffect(Sudoku4x4Game& game, const CEditParamValue& value) { return game.m_Effects.SetTemplate(value); }

template <int32_t Index>
bool GetDialogRect(Sudoku4x4Game& game, CEditParamValue& value) {
    value.SetRect(Index < 0 ? game.m_Dialog.m_rcDialog : game.m_Dialog.m_arrDialogRects[Index < 0 ? 0 : Index]);
    return true;
}
template <int32_t Index>
bool SetDialogRect(Sudoku4x4Game& game, const CEditParamValue& value) {
    (Index < 0 ? game.m_Dialog.m_rcDialog : game.m_Dialog.m_arrDialogRects[Index < 0 ? 0 : Index]) = value.m_rcRect;
    return true;
}
template <int32_t Index>
bool GetField(Sudoku4x4Game& game, CEditParamValue& value) {
    value.SetInt(game.m_arrGameFields[Index]);
    return true;
}
template <int32_t Index>
bool SetField(Sudoku4x4Game& game, const CEditParamValue& value) {
    game.m_arrGameFields[Index] = value.m_nValue;
    return true;
}

template <int32_t Index>
constexpr SPropertyRow DialogRect(const char16_t* name, const char16_t* caption) {
    return TPropertyRows<Sudoku4x4Game>::Custom<nEPT_Rect, &GetDialogRect<Index>, &SetDialogRect<Index>>(name, caption);
}
template <int32_t Index>
constexpr SPropertyRow FieldRow(const char16_t* name, const char16_t* caption) {
    return TPropertyRows<Sudoku4x4Game>::Custom<nEPT_Int, &GetField<Index>, &SetField<Index>>(name, caption);
}

// The generate flag's four bytes: the first holds the flag.
bool TransferGenerate(CRecordTransfer& t, bool& flag) {
    uint32_t word = flag ? 1u : 0u;
    if (!t.UInt32(word)) return false;
    flag = (word & 0xFFu) != 0;
    return true;
}

}  // namespace

// ---- Dialog ----

void CGGameSudoku4x4LevelObject::CGSelectDialog::Open() {
    m_fTimer = kDialogSeconds;
    m_blVisible = true;
    m_nMode = kOpening;
    m_nHighlight = -1;
}

void CGGameSudoku4x4LevelObject::CGSelectDialog::Close() {
    m_nHighlight = -1;
    m_fTimer = kDialogSeconds;
    m_nMode = kClosing;
}

void CGGameSudoku4x4LevelObject::CGSelectDialog::Update(float seconds) {
    if (m_nMode == kStill) return;
    m_fTimer -= seconds;
    if (m_fTimer > 0.0f) return;
    if (m_nMode == kClosing) m_blVisible = false;
    m_fTimer = 0.0f;
    m_nMode = kStill;
}

int32_t CGGameSudoku4x4LevelObject::CGSelectDialog::DigitAt(const CGVector2& point) const {
    const CGVector2 local{point.x - m_vPos.x, point.y - m_vPos.y};
    for (int32_t i = 0; i < 4; ++i) {
        if (m_arrDialogRects[i].Contains(local)) return i;
    }
    return -1;
}

void CGGameSudoku4x4LevelObject::CGSelectDialog::HoverAt(const CGVector2& point) {
    const int32_t digit = DigitAt(point);
    if (digit >= 0) m_nHighlight = digit;
}

bool CGGameSudoku4x4LevelObject::CGSelectDialog::ChooseAt(const CGVector2& point) {
    const int32_t digit = DigitAt(point);
    if (digit < 0) return false;
    m_nHighlight = digit + 1;
    return true;
}

float CGGameSudoku4x4LevelObject::CGSelectDialog::Scale() const {
    if (m_nMode == kOpening) return 1.0f - 4.0f * m_fTimer;
    if (m_nMode == kClosing) return 4.0f * m_fTimer;
    return 1.0f;
}

// ---- Game ----

CGGameSudoku4x4LevelObject::CGGameSudoku4x4LevelObject()
    : CGMiniGameLevelObject(kKind, u"sudoku4x4_", kFlags, kAvailableFlags, {100.0f, 100.0f, 100.0f}) {}

CGGameSudoku4x4LevelObject::~CGGameSudoku4x4LevelObject() { CGGameSudoku4x4LevelObject::CleanUp(); }

void CGGameSudoku4x4LevelObject::CleanUp() {
    m_Effects.Clear();
    m_pTilesTexture.Release();
    m_pDialogTexture.Release();
    m_pDialogTilesTexture.Release();
    DropSound(m_pClickSound);
    DropSound(m_pWrongSound);
    DropSound(m_pTruthSound);
    CleanUpKeepingFlags();
    DropContexts();
}

int32_t CGGameSudoku4x4LevelObject::GetPropertyClassID(const char16_t* name) {
    return name && Str_Compare(name, u"m_pPSEffect") == 0 ? 1 : CGLevelObject::GetPropertyClassID(name);
}

void CGGameSudoku4x4LevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
}

bool CGGameSudoku4x4LevelObject::LoadTextures() {
    bool any = CGMiniGameLevelObject::LoadTexture(m_pTilesTexture, m_strTilesTexFilename, m_vTileUVScale);
    any = CGMiniGameLevelObject::LoadTexture(m_pDialogTexture, m_strDialogTexFilename) || any;
    any = CGMiniGameLevelObject::LoadTexture(m_pDialogTilesTexture, m_strDialogTilesTexFilename) || any;
    return any;
}

bool CGGameSudoku4x4LevelObject::LoadSounds() {
    bool any = LoadSound(m_pClickSound, m_strOnClickSndFilename);
    any = LoadSound(m_pWrongSound, m_strWrongTileSndFilename) || any;
    any = LoadSound(m_pTruthSound, m_strTruthTileSndFilename) || any;
    return any;
}

// ---- Board ----

bool CGGameSudoku4x4LevelObject::GetCellRect(int32_t cell, CGRect& out) const {
    if (cell < 0 || cell >= kCells) return false;
    const CGRect& block = m_arrRects[BlockOf(cell)];
    const int32_t quarter = QuarterOf(cell);
    const float w = block.right - block.left;
    const float h = block.bottom - block.top;
    const CGVector2 centre{(block.left + block.right) / 2.0f + (quarter % 2 == 0 ? -w / 4.0f : w / 4.0f),
                           (block.top + block.bottom) / 2.0f + (quarter < 2 ? -h / 4.0f : h / 4.0f)};
    CGRect::FromCenter(out, centre, w / 4.0f, h / 4.0f, 0.0f);
    return true;
}

int32_t CGGameSudoku4x4LevelObject::CellAt(float x, float y) const {
    const CGVector2 point{x - m_vPos.x, y - m_vPos.y};
    for (int32_t k = 0; k < 4; ++k) {
        const CGRect& block = m_arrRects[k];
        if (!block.Contains(point)) continue;
        const float cx = (block.left + block.right) / 2.0f;
        const float cy = (block.top + block.bottom) / 2.0f;
        const bool left = point.x < cx;
        const bool right = point.x > cx;
        const bool above = point.y < cy;
        const bool below = point.y > cy;
        if ((!left && !right) || (!above && !below)) continue;
        return kBlockCells[k][(below ? 2 : 0) + (right ? 1 : 0)];
    }
    return -1;
}

bool CGGameSudoku4x4LevelObject::CheckCell(int32_t cell, int32_t digit) {
    for (int32_t& value : m_arrBoard) {
        if (value > 10) value -= 10;
    }
    if (digit == 0 || digit > 10) return false;
    bool clash = false;
    auto mark = [&](int32_t other) {
        if (other == cell || m_arrBoard[other] != digit) return;
        m_arrBoard[other] += 10;
        clash = true;
    };
    const int32_t row = cell / 4;
    const int32_t column = cell % 4;
    for (int32_t r = 0; r < 4; ++r) mark(r * 4 + column);
    for (int32_t c = 0; c < 4; ++c) mark(row * 4 + c);
    for (int32_t other : kBlockCells[BlockOf(cell)]) mark(other);
    if (clash) m_arrBoard[cell] += 10;
    return clash;
}

bool CGGameSudoku4x4LevelObject::IsSolved() const {
    for (int32_t i = 0; i < 4; ++i) {
        int32_t row = 0;
        int32_t column = 0;
        int32_t block = 0;
        for (int32_t j = 0; j < 4; ++j) {
            row += m_arrBoard[i * 4 + j];
            column += m_arrBoard[j * 4 + i];
            block += m_arrBoard[kBlockCells[i][j]];
        }
        if (row != 10 || column != 10 || block != 10) return false;
    }
    return true;
}

void CGGameSudoku4x4LevelObject::Reset() {
    for (int32_t step = 0; m_blGenerateGame && step < kShuffleSteps; ++step) {
        const int32_t r1 = plat::Random::Next() % 2;
        const int32_t r2 = plat::Random::Next() % 4;
        const int32_t a = r2 < 2 ? 0 : 2;
        for (int32_t i = 0; i < 4; ++i) {
            if (r1 == 0) {
                std::swap(m_arrGameFields[i * 4 + a], m_arrGameFields[i * 4 + a + 1]);
            } else {
                std::swap(m_arrGameFields[a * 4 + i], m_arrGameFields[(a + 1) * 4 + i]);
            }
        }
    }
    for (int32_t i = 0; i < kCells; ++i) m_arrBoard[i] = m_arrGameFields[i] <= 10 ? 0 : m_arrGameFields[i] - 10;
    m_blSelecting = false;
    if (m_Dialog.m_blVisible && m_Dialog.m_nMode != CGSelectDialog::kClosing) m_Dialog.Close();
}

void CGGameSudoku4x4LevelObject::Skip() {
    if (m_blSelecting) {
        m_Dialog.Close();
        m_blSelecting = false;
    }
    for (int32_t i = 0; i < kCells; ++i) m_arrBoard[i] = Shown(m_arrGameFields[i]);
    Complete();
    m_blCompleted = true;
}

void CGGameSudoku4x4LevelObject::Place(int32_t digit) {
    if (m_nSelectedCell >= 0 && m_nSelectedCell < kCells) {
        m_arrBoard[m_nSelectedCell] = digit;
        PlaySound(CheckCell(m_nSelectedCell, digit) ? m_pWrongSound.Peek() : m_pTruthSound.Peek());
        CGRect rect;
        GetCellRect(m_nSelectedCell, rect);
        m_Effects.Start({(rect.left + rect.right) / 2.0f, (rect.top + rect.bottom) / 2.0f, 0.0f});
    }
    m_Dialog.Close();
    m_blSelecting = false;
    if (!IsSolved()) return;
    Complete();
    m_blCompleted = true;
    m_nHoverCell = -1;
}

bool CGGameSudoku4x4LevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blCompleted) return false;
    const CGVector2 point{x - m_vPos.x, y - m_vPos.y};
    if (m_blSelecting) {
        if (m_Dialog.ChooseAt(point)) Place(m_Dialog.m_nHighlight);
        return true;
    }
    const int32_t cell = CellAt(x, y);
    if (cell < 0 || m_arrGameFields[cell] >= 10) return true;
    PlaySound(m_pClickSound.Peek());
    m_nSelectedCell = cell;
    m_blSelecting = true;
    OpenDialog();
    return true;
}

void CGGameSudoku4x4LevelObject::OpenDialog() {
    m_Dialog.Open();
    CGRect rect;
    GetCellRect(m_nSelectedCell, rect);
    m_Dialog.m_vPos = {(rect.left + rect.right) / 2.0f, (rect.top + rect.bottom) / 2.0f, 0.0f};
}

bool CGGameSudoku4x4LevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_blCompleted) return false;
    if (m_blSelecting) {
        m_Dialog.HoverAt({x - m_vPos.x, y - m_vPos.y});
        return true;
    }
    const int32_t cell = CellAt(x, y);
    m_nHoverCell = cell >= 0 && m_arrGameFields[cell] < 10 ? cell : -1;
    return true;
}

bool CGGameSudoku4x4LevelObject::OnMouseLeave(float, float, uint32_t) {
    if (!m_blSelecting) m_nHoverCell = -1;
    return true;
}

bool CGGameSudoku4x4LevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    m_Dialog.Update(seconds);
    m_Effects.Update(seconds);
    return false;
}

// ---- Rects ----

bool CGGameSudoku4x4LevelObject::GetRect(CGRect& out, bool world) {
    CGRect box = m_arrRects[0];
    for (const CGRect& r : m_arrRects) GameArea_Enclose(box, r);
    const CGRect& dialog = m_Dialog.m_rcDialog;
    const float growX = (dialog.right - dialog.left) / 2.0f;
    const float growY = (dialog.bottom - dialog.top) / 2.0f;
    const CGVector3 at = world ? GetWorldPosition() : m_vPos;
    out = {box.left - growX + at.x, box.top - growY + at.y, box.right + growX + at.x, box.bottom + growY + at.y,
           box.z + at.z};
    return true;
}

bool CGGameSudoku4x4LevelObject::HitTest(float x, float y, float* z) {
    CGRect rect;
    GetRect(rect, true);
    if (!rect.Contains({x, y})) return false;
    if (z) *z = m_vPos.z;
    return true;
}

// ---- Drawing and resources ----

void CGGameSudoku4x4LevelObject::RenderDialog(CGERenderer* renderer, float alpha) {
    if (!m_Dialog.m_blVisible) return;
    PushOrigin(renderer, m_Dialog.m_vPos, false);
    const float s = m_Dialog.Scale();
    CGMatrix scale;
    scale.SetScaling(s, s, 1.0f);
    const uint32_t color = ColorARGB_ScaleAlpha(0xFFFFFFFFu, alpha);
    if (m_pDialogTexture) {
        CGRect rect;
        CGRect::TransformBoundsKeepZ(rect, m_Dialog.m_rcDialog, scale);
        const CGVector2 whole = m_pDialogTexture->GetUVScale();
        renderer->DrawTexturedRect(m_pDialogTexture.Peek(), rect, color, 0.0f, 0.0f, whole.x, whole.y);
    }
    const float su = m_vTileUVScale.x;
    const float sv = m_vTileUVScale.y;
    for (int32_t i = 0; i < 4 && m_pDialogTilesTexture; ++i) {
        CGRect rect;
        CGRect::TransformBoundsKeepZ(rect, m_Dialog.m_arrDialogRects[i], scale);
        const float top = i == m_Dialog.m_nHighlight ? sv / 2.0f : 0.0f;
        renderer->DrawTexturedRect(m_pDialogTilesTexture.Peek(), rect, color, su * static_cast<float>(i) / 4.0f, top,
                                   su * static_cast<float>(i + 1) / 4.0f, top + sv / 2.0f);
    }
    PopOrigin(renderer);
}

bool CGGameSudoku4x4LevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, m_vPos, true);
    for (int32_t k = 0; k < 4 && m_blDrawBoundRects; ++k) renderer->DrawRectFrame(0xFFFFFFFFu, m_arrRects[k]);
    const float alpha = GetEffectiveAlpha();
    const uint32_t wrong = ColorARGB_ScaleAlpha(m_dwWrongTileColor, alpha);
    const uint32_t fixed = ColorARGB_ScaleAlpha(m_dwFixedTileColor, alpha);
    const uint32_t normal = ColorARGB_ScaleAlpha(m_dwNormalTileColor, alpha);
    const float su = m_vTileUVScale.x;
    const float sv = m_vTileUVScale.y;
    for (int32_t i = 0; i < kCells && m_pTilesTexture; ++i) {
        const int32_t v = m_arrBoard[i];
        const auto g = static_cast<float>(Shown(v));
        uint32_t color = m_arrGameFields[i] > 10 ? fixed : normal;
        if (v > 10 && m_blEnableWrongColor) color = wrong;
        const float top = i == m_nHoverCell ? sv / 2.0f : 0.0f;
        CGRect rect;
        GetCellRect(i, rect);
        renderer->DrawTexturedRect(m_pTilesTexture.Peek(), rect, color, g * su / 5.0f, top, (g + 1.0f) * su / 5.0f,
                                   top + sv / 2.0f);
    }
    RenderDialog(renderer, alpha);
    m_Effects.Render(renderer, 1.0f);
    PopOrigin(renderer);
    return true;
}

void CGGameSudoku4x4LevelObject::OnRecreateResources(CGERenderer*, int32_t type) {
    if (type == kManagedResources) LoadTextures();
    m_Effects.OnRecreateResources(type);
}

void CGGameSudoku4x4LevelObject::OnFreeResources(CGERenderer*, int32_t type) {
    if (type != kManagedResources) return;
    m_pTilesTexture.Release();
    m_pDialogTexture.Release();
    m_pDialogTilesTexture.Release();
    m_Effects.OnFreeResources(type);
}

void CGGameSudoku4x4LevelObject::OnLoadResources() {
    LoadTextures();
    if (m_Effects.m_pTemplate) m_Effects.m_pTemplate->CreateVBs();
}

// ---- Records ----

bool CGGameSudoku4x4LevelObject::TransferHead(CRecordTransfer& t) {
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.String(m_strDialogTexFilename);
    t.Rect(m_Dialog.m_rcDialog);
    for (CGRect& r : m_Dialog.m_arrDialogRects) t.Rect(r);
    t.String(m_strTilesTexFilename);
    TransferGenerate(t, m_blGenerateGame);
    t.UInt32(m_dwFixedTileColor);
    t.UInt32(m_dwWrongTileColor);
    t.UInt32(m_dwNormalTileColor);
    t.String(m_strOnClickSndFilename);
    t.String(m_strWrongTileSndFilename);
    for (CGRect& r : m_arrRects) t.Rect(r);
    for (int32_t& field : m_arrGameFields) TransferNumber(t, field);
    return t.Ok();
}

bool CGGameSudoku4x4LevelObject::TransferPlay(CRecordTransfer& t) {
    for (int32_t& cell : m_arrBoard) TransferNumber(t, cell);
    t.Bool32(m_blSelecting);
    TransferSolvedWord(t, m_blCompleted);
    return t.Int32(m_nSelectedCell);
}

void CGGameSudoku4x4LevelObject::CheckSelected() {
    if (m_nSelectedCell < 0 || m_nSelectedCell >= kCells) m_blSelecting = false;
    if (m_blSelecting) OpenDialog();
}

bool CGGameSudoku4x4LevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    TransferHead(t);
    t.String(m_strDialogTilesTexFilename);
    GameFields_Particles(t, m_Effects.m_pTemplate, nullptr, false);
    t.String(m_strTruthTileSndFilename);
    TransferPlay(t);
    return t.Bool(m_blEnableWrongColor);
}

bool CGGameSudoku4x4LevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    t.Version();
    TransferHead(t);
    if (t.From(2)) {
        t.String(m_strDialogTilesTexFilename);
        GameFields_Particles(t, m_Effects.m_pTemplate, renderer, loadResources);
        t.String(m_strTruthTileSndFilename);
    }
    if (t.Ok()) {
        SetResourceContext(renderer, sound);
        if (loadResources) LoadTextures();
        LoadSounds();
    }
    if (t.From(3)) TransferPlay(t);
    if (t.From(4)) t.Bool(m_blEnableWrongColor);
    if (!ReadIntactOrCleanUp(t.Ok())) return false;
    CheckSelected();
    m_blCompleted = TrustedSolved(m_blCompleted);
    return true;
}

bool CGGameSudoku4x4LevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    t.Version();
    TransferHead(t);
    t.String(m_strDialogTilesTexFilename);
    t.String(m_strTruthTileSndFilename);
    TransferPlay(t);
    t.Bool(m_blEnableWrongColor);
    if (!IsOpen(second)) return t.Ok();
    CRecordTransfer r = CRecordTransfer::Writer(*second, 1);
    r.Version();
    GameFields_Particles(t, m_Effects.m_pTemplate, nullptr, false);
    return t.Ok() && r.Ok();
}

bool CGGameSudoku4x4LevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                           bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    t.Version();
    TransferHead(t);
    t.String(m_strDialogTilesTexFilename);
    t.String(m_strTruthTileSndFilename);
    if (t.Ok()) {
        SetResourceContext(renderer, sound);
        LoadSounds();
    }
    TransferPlay(t);
    t.Bool(m_blEnableWrongColor);
    if (t.Ok() && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        t.Check(r.Version());
        GameFields_Particles(t, m_Effects.m_pTemplate, renderer, loadResources);
        if (t.Ok() && loadResources) LoadTextures();
    }
    if (!ReadIntactOrCleanUp(t.Ok())) return false;
    CheckSelected();
    m_blCompleted = TrustedSolved(m_blCompleted);
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameSudoku4x4LevelObject::GetPropertyRows() {
    using O = CGGameSudoku4x4LevelObject;
    using R = TMiniGameRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Sudoku4x4 Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Bool, &O::m_blGenerateGame>(u"m_blGenerateGame", u"Generate Game"),
        R::Group(u"Select Dialog"),
        R::ImageFile<&O::m_strDialogTexFilename, &O::LoadTextures>(u"m_strDialogTexFilename",
                                                                   u"Dialog Tex Filename"),
        R::ImageFile<&O::m_strDialogTilesTexFilename, &O::LoadTextures>(u"m_strDialogTilesTexFilename",
                                                                        u"Dialog Tiles Tex Filename"),
        DialogRect<-1>(u"m_rcDialog", u"Dialog Rect"),
        DialogRect<0>(u"m_arrDialogRects[0]", u"Rect[0]"),
        DialogRect<1>(u"m_arrDialogRects[1]", u"Rect[1]"),
        DialogRect<2>(u"m_arrDialogRects[2]", u"Rect[2]"),
        DialogRect<3>(u"m_arrDialogRects[3]", u"Rect[3]"),
        R::End(u"__Select Dialog"),
        R::ImageFile<&O::m_strTilesTexFilename, &O::LoadTextures>(u"m_strTilesTexFilename", u"Tiles Tex Filename"),
        R::PackedColor<&O::m_dwFixedTileColor>(u"m_dwFixedTileColor", u"Fixed Tile Color"),
        R::Field<nEPT_Bool, &O::m_blEnableWrongColor>(u"m_blEnableWrongColor", u"Enable Wrong Color"),
        R::PackedColor<&O::m_dwWrongTileColor>(u"m_dwWrongTileColor", u"Wrong Tile Color"),
        R::PackedColor<&O::m_dwNormalTileColor>(u"m_dwNormalTileColor", u"Normal Tile Color"),
        R::SoundFile<&O::m_strOnClickSndFilename, &O::LoadSounds>(u"m_strOnClickSndFilename",
                                                                  u"On Click Snd Filename"),
        R::SoundFile<&O::m_strWrongTileSndFilename, &O::LoadSounds>(u"m_strWrongTileSndFilename",
                                                                    u"Wrong Tile Snd Filename"),
        R::SoundFile<&O::m_strTruthTileSndFilename, &O::LoadSounds>(u"m_strTruthTileSndFilename",
                                                                    u"Truth Tile Snd Filename"),
        R::Custom<nEPT_Object, &GetPSEffect, &SetPSEffect>(u"m_pPSEffect", u"PS Effect"),
        R::RectAt<&O::m_arrRects, 0>(u"m_arrRects[0]", u"Rect[0]"),
        R::RectAt<&O::m_arrRects, 1>(u"m_arrRects[1]", u"Rect[1]"),
        R::RectAt<&O::m_arrRects, 2>(u"m_arrRects[2]", u"Rect[2]"),
        R::RectAt<&O::m_arrRects, 3>(u"m_arrRects[3]", u"Rect[3]"),
        R::Group(u"Game Matrix"),
        FieldRow<0>(u"m_arrGameFields[0][0]", u"GameField[0][0]"),
        FieldRow<1>(u"m_arrGameFields[0][1]", u"GameField[0][1]"),
        FieldRow<2>(u"m_arrGameFields[0][2]", u"GameField[0][2]"),
        FieldRow<3>(u"m_arrGameFields[0][3]", u"GameField[0][3]"),
        FieldRow<4>(u"m_arrGameFields[1][0]", u"GameField[1][0]"),
        FieldRow<5>(u"m_arrGameFields[1][1]", u"GameField[1][1]"),
        FieldRow<6>(u"m_arrGameFields[1][2]", u"GameField[1][2]"),
        FieldRow<7>(u"m_arrGameFields[1][3]", u"GameField[1][3]"),
        FieldRow<8>(u"m_arrGameFields[2][0]", u"GameField[2][0]"),
        FieldRow<9>(u"m_arrGameFields[2][1]", u"GameField[2][1]"),
        FieldRow<10>(u"m_arrGameFields[2][2]", u"GameField[2][2]"),
        FieldRow<11>(u"m_arrGameFields[2][3]", u"GameField[2][3]"),
        FieldRow<12>(u"m_arrGameFields[3][0]", u"GameField[3][0]"),
        FieldRow<13>(u"m_arrGameFields[3][1]", u"GameField[3][1]"),
        FieldRow<14>(u"m_arrGameFields[3][2]", u"GameField[3][2]"),
        FieldRow<15>(u"m_arrGameFields[3][3]", u"GameField[3][3]"),
        R::End(u"__Game Matrix"),
        R::Field<nEPT_Bool, &O::m_blDrawBoundRects>(u"m_blDrawBoundRects", u"Draw Bound Rects"),
        R::Button<&O::Reset>(u"m_btnInit", u"Init Game"),
        R::End(u"__Sudoku4x4 Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
