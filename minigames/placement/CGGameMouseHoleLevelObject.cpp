// The mouse hole: a cheese moved by commands, a mouse chasing it.
#include "minigames/placement/CGGameMouseHoleLevelObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/CGBassSound.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MechanismGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"

namespace KV3 {
namespace {

constexpr const char16_t* kMouseHoleCommandTexts[] = {u"left", u"right", u"up", u"down", u"skip_btn", u"reset"};
constexpr SCommandTexts kMouseHoleCommands{kMouseHoleCommandTexts, 6, false, u"left"};
constexpr int32_t kMouseHoleSkipIndex = 4;
constexpr int32_t kResetIndex = 5;
constexpr int32_t kMouseHoleSteps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
// Neighbour orders: the wave's spread (right, left, down, up) and the
// way back (up, down, left, right), as row and column steps.
constexpr int32_t kSpread[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
constexpr int32_t kBack[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr float kHalfPi = 1.5707964f;

}  // namespace

CGGameMouseHoleLevelObject::CGGameMouseHoleLevelObject()
    : CGMiniGameLevelObject(kKind, u"mouse_hole_", kFlags, kAvailableFlags, {}) {
    m_pOnLoseEvents.Adopt(new CGEventArray());
    Rebuild();
}

CGGameMouseHoleLevelObject::~CGGameMouseHoleLevelObject() { CGGameMouseHoleLevelObject::CleanUp(); }

// The grid goes with its cells, so a cleaned-up game stays consistent.
void CGGameMouseHoleLevelObject::CleanUp() {
    CleanUpResettingFlags(kCleanFlags, kCleanAvailableFlags);
    if (m_pCheeseGeometry) m_pCheeseGeometry->Clear();
    m_pCheeseGeometry.Release();
    for (CGCountedRef<CGSpriteAnimation>* animation : {&m_pMouseRunAnim, &m_pMouseStandAnim}) {
        if (*animation) (*animation)->Clear();
        animation->Release();
    }
    DropSound(m_pWrongSound);
    DropSound(m_pEatenSound);
    DropContexts();
    if (m_pOnLoseEvents) m_pOnLoseEvents->RemoveAll();
    m_pOnLoseEvents.Release();
    m_arrCells.clear();
    m_arrHomePath.clear();
    m_nRows = 0;
    m_nCols = 0;
}

int32_t CGGameMouseHoleLevelObject::GetPropertyClassID(const char16_t* name) {
    if (!name) return 0;
    if (Str_Compare(name, u"m_pCheeseGeometry") == 0) return 0x300;
    if (Str_Compare(name, u"m_pMouseRunAnim") == 0 || Str_Compare(name, u"m_pMouseStandAnim") == 0) return 0x102;
    return CGLevelObject::GetPropertyClassID(name);
}

void CGGameMouseHoleLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
}

void CGGameMouseHoleLevelObject::ReloadSounds() {
    LoadSound(m_pWrongSound, m_strWrongSndFilename);
    LoadSound(m_pEatenSound, m_strCheeseEatenSndFilename);
}

// ---- Grid ----

void CGGameMouseHoleLevelObject::Rebuild() {
    m_arrCells.assign(static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nCols), SCell{});
    KeepCellsOnGrid();
}

void CGGameMouseHoleLevelObject::KeepCellsOnGrid() { Grid().ClampAll(StoredCells(*this)); }

bool CGGameMouseHoleLevelObject::SetSide(int32_t& side, int32_t value) {
    if (value > kMaxGridSide) return false;
    if (value <= 0) return true;
    side = value;
    Rebuild();
    return true;
}

bool CGGameMouseHoleLevelObject::SetRows(int32_t rows) { return SetSide(m_nRows, rows); }
bool CGGameMouseHoleLevelObject::SetCols(int32_t cols) { return SetSide(m_nCols, cols); }

int32_t CGGameMouseHoleLevelObject::CellIndex(int32_t row, int32_t column) const {
    return Grid().Holds(row, column) && !m_arrCells.empty() ? row * m_nCols + column : -1;
}

bool CGGameMouseHoleLevelObject::Consistent() const {
    return Grid().Playable(m_arrCells.size(), StoredCells(*this));
}

int32_t CGGameMouseHoleLevelObject::Wave(int32_t from, int32_t to, int32_t limit, std::vector<int32_t>* path) {
    for (SCell& cell : m_arrCells) cell.wave = -1;
    const auto cells = static_cast<int32_t>(m_arrCells.size());
    if (from < 0 || to < 0 || from >= cells || to >= cells) return kNotFound;
    const int32_t fromRow = from / m_nCols;
    const int32_t fromColumn = from % m_nCols;
    if (limit > 0 && std::abs(fromRow - to / m_nCols) + std::abs(fromColumn - to % m_nCols) > limit) return kNotFound;
    std::vector<int32_t>& frontier = m_arrWaveFrontier;
    std::vector<int32_t>& next = m_arrWaveNext;
    frontier.assign(1, to);
    if (m_arrCells[to].open) m_arrCells[to].wave = 0;
    int32_t ring = 1;
    bool found = false;
    for (;; ++ring) {
        if (limit >= 0 && ring - 1 >= limit) return kNotFound;
        next.clear();
        for (size_t f = 0; f < frontier.size() && !found; ++f) {
            const int32_t row = frontier[f] / m_nCols;
            const int32_t column = frontier[f] % m_nCols;
            for (const auto& step : kSpread) {
                const int32_t neighbour = CellIndex(row + step[0], column + step[1]);
                if (neighbour < 0) continue;
                SCell& cell = m_arrCells[neighbour];
                if (cell.open && cell.wave == -1) {
                    cell.wave = ring;
                    next.push_back(neighbour);
                }
                if (neighbour == from) {
                    found = true;
                    break;
                }
            }
        }
        if (found) break;
        if (next.empty()) return kNotFound;
        frontier.swap(next);
    }
    if (!path) return ring;
    path->clear();
    int32_t at = from;
    for (int32_t left = ring - 1; left >= 0; --left) {
        int32_t chosen = -1;
        for (const auto& step : kBack) {
            const int32_t neighbour = CellIndex(at / m_nCols + step[0], at % m_nCols + step[1]);
            if (neighbour >= 0 && m_arrCells[neighbour].wave == left) {
                chosen = neighbour;
                break;
            }
        }
        // A target on a wall carries no wave: the way cannot end on it.
        if (chosen < 0) return kNotFound;
        path->push_back(chosen);
        at = chosen;
    }
    return ring;
}

// ---- The mouse ----

bool CGGameMouseHoleLevelObject::Runs() const { return std::isfinite(m_fMouseSpeed) && m_fMouseSpeed > 0.0f; }

float CGGameMouseHoleLevelObject::StepRate() const {
    // A straight run across the grid takes one step fewer than its cells.
    return Wait_MotionRate(m_fMouseSpeed, static_cast<float>(std::max({m_nRows - 1, m_nCols - 1, 1})));
}

void CGGameMouseHoleLevelObject::Stand() {
    m_fMouseTimer = Wait_Delay(m_fMouseStandDelay);
    m_vStepOffset = {};
    m_nMouseState = kStanding;
}

void CGGameMouseHoleLevelObject::StepMouse(int32_t cell) {
    const int32_t from = m_nMouseRow * m_nCols + m_nMouseCol;
    if (cell == from - 1) m_nHeading = kLeft;
    if (cell == from + 1) m_nHeading = kRight;
    if (cell == from + m_nCols) m_nHeading = kDown;
    if (cell == from - m_nCols) m_nHeading = kUp;
    m_fMouseTimer = StepSeconds();
    const int32_t row = cell / m_nCols;
    const int32_t column = cell % m_nCols;
    m_vStepOffset = {static_cast<float>(m_nMouseCol - column) * m_fTileWidth,
                     static_cast<float>(m_nMouseRow - row) * m_fTileHeight};
    m_nMouseRow = row;
    m_nMouseCol = column;
}

bool CGGameMouseHoleLevelObject::TryChase() {
    m_vStepOffset = {};
    if (!Runs()) return false;
    const int32_t mouse = CellIndex(m_nMouseRow, m_nMouseCol);
    const int32_t distance = Wave(mouse, CellIndex(m_nCheeseRow, m_nCheeseCol), m_nNorm, nullptr);
    if (distance == kNotFound) return false;
    int32_t next = -1;
    for (const auto& step : kBack) {
        const int32_t neighbour = CellIndex(m_nMouseRow + step[0], m_nMouseCol + step[1]);
        if (neighbour >= 0 && m_arrCells[neighbour].wave == distance - 1) {
            next = neighbour;
            break;
        }
    }
    // The cheese on a wall next to the mouse: no cell carries the wave 0.
    if (next < 0) return false;
    m_nMouseState = kChasing;
    StepMouse(next);
    if (m_nMouseRow == m_nCheeseRow && m_nMouseCol == m_nCheeseCol) m_blCheeseLocked = 1;
    return true;
}

void CGGameMouseHoleLevelObject::GoHome() {
    if (m_nMouseState == kGoingHome) {
        ++m_nPathPos;
    } else {
        m_vStepOffset = {};
        const bool home = m_nMouseRow == m_nStartMouseRow && m_nMouseCol == m_nStartMouseCol;
        if (home || !Runs() ||
            Wave(CellIndex(m_nMouseRow, m_nMouseCol), CellIndex(m_nStartMouseRow, m_nStartMouseCol), -1,
                 &m_arrHomePath) == kNotFound) {
            Stand();
            return;
        }
        m_nPathPos = 0;
        m_nMouseState = kGoingHome;
    }
    if (m_nPathPos >= static_cast<int32_t>(m_arrHomePath.size())) {
        Stand();
        return;
    }
    StepMouse(m_arrHomePath[m_nPathPos]);
}

bool CGGameMouseHoleLevelObject::CheckEaten() {
    if (m_nMouseRow != m_nCheeseRow || m_nMouseCol != m_nCheeseCol || m_blGameOver) return false;
    m_blGameOver = 1;
    Stand();
    if (m_pEatenSound) m_pEatenSound->Play(false);
    if (m_pOnLoseEvents) {
        CGRefArray<CGEvent> events;
        for (int32_t i = 0; i < m_pOnLoseEvents->GetCount(); ++i) events.Add(m_pOnLoseEvents->PeekAt(i));
        GameEvents_Run(*this, events);
    }
    return true;
}

void CGGameMouseHoleLevelObject::Win() {
    Complete();
    Stand();
    m_blSolved = 1;
    m_blGameOver = 1;
}

bool CGGameMouseHoleLevelObject::Update(int32_t frameId, float seconds) {
    const bool handled = CGLevelObject::Update(frameId, seconds);
    if (m_pMouseRunAnim) m_pMouseRunAnim->Update(Runs() ? seconds * m_fMouseSpeed : 0.0f, nullptr, nullptr);
    if (m_pMouseStandAnim) m_pMouseStandAnim->Update(seconds, nullptr, nullptr);
    if (m_nMouseState == kChasing) {
        m_fMouseTimer -= seconds;
        if (m_fMouseTimer > 0.0f) return handled;
        if (m_nMouseRow == m_nFinishRow && m_nMouseCol == m_nFinishCol) {
            Win();
        } else if (!CheckEaten() && !TryChase()) {
            Stand();
        }
    } else if (m_nMouseState == kStanding) {
        if (m_blSolved || m_blGameOver) return handled;
        m_fMouseTimer -= seconds;
        if (m_fMouseTimer <= 0.0f && !TryChase()) GoHome();
    } else if (m_nMouseState == kGoingHome) {
        m_fMouseTimer -= seconds;
        if (m_fMouseTimer <= 0.0f && !TryChase()) GoHome();
    }
    return handled;
}

// ---- Commands and editing ----

void CGGameMouseHoleLevelObject::ExecuteEvent(CGEvent* event) {
    const SGameCommand command = Placement_ReadCommand(event, kMouseHoleCommands);
    if (command.kind == SGameCommand::kNotCommand) {
        CGLevelObject::ExecuteEvent(event);
    } else if (command.kind == SGameCommand::kSkip ||
               (command.kind == SGameCommand::kText && command.text == kMouseHoleSkipIndex)) {
        Skip();
    } else if (command.kind == SGameCommand::kText && command.text == kResetIndex) {
        Reset();
    } else if (command.kind == SGameCommand::kText) {
        MoveCheese(kMouseHoleSteps[command.text][0], kMouseHoleSteps[command.text][1]);
    }
}

bool CGGameMouseHoleLevelObject::MoveCheese(int32_t dRow, int32_t dColumn) {
    const int32_t target = CellIndex(m_nCheeseRow + dRow, m_nCheeseCol + dColumn);
    if (target < 0 || m_blSolved || m_blGameOver) return false;
    if (!m_arrCells[target].open) {
        if (m_pWrongSound) m_pWrongSound->Play(true);
        return false;
    }
    if (m_blCheeseLocked) return false;
    m_nCheeseRow += dRow;
    m_nCheeseCol += dColumn;
    CheckEaten();
    return true;
}

void CGGameMouseHoleLevelObject::Reset() {
    if (m_arrCells.empty()) return;
    m_nMouseRow = m_nStartMouseRow;
    m_nMouseCol = m_nStartMouseCol;
    m_nCheeseRow = m_nStartCheeseRow;
    m_nCheeseCol = m_nStartCheeseCol;
    m_blSolved = 0;
    m_blGameOver = 0;
    m_blCheeseLocked = 0;
    Stand();
}

void CGGameMouseHoleLevelObject::Skip() {
    m_nCheeseRow = m_nMouseRow = m_nFinishRow;
    m_nCheeseCol = m_nMouseCol = m_nFinishCol;
    m_blSolved = 1;
    Stand();
    Complete();
}

bool CGGameMouseHoleLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (!m_blEditingMode) return false;
    const int32_t cell = Grid().EditingCell(m_vPos, x, y, static_cast<int32_t>(m_arrCells.size()));
    if (cell < 0) return false;
    m_arrCells[cell].open = m_arrCells[cell].open == 1 ? 0 : 1;
    return true;
}

CGLevelObject* CGGameMouseHoleLevelObject::Duplicate() {
    auto* copy = new CGGameMouseHoleLevelObject();
    copy->m_strName.Assign(m_strName.GetText());
    copy->m_vPos = m_vPos;
    copy->SetResourceContext(m_pRenderer, m_pSound.Peek());
    copy->m_strWrongSndFilename.Assign(m_strWrongSndFilename.GetText());
    copy->m_strCheeseEatenSndFilename.Assign(m_strCheeseEatenSndFilename.GetText());
    copy->ReloadSounds();
    copy->m_pCheeseGeometry.Assign(m_pCheeseGeometry.Peek());
    if (m_pMouseRunAnim) copy->m_pMouseRunAnim.Adopt(m_pMouseRunAnim->Clone());
    if (m_pMouseStandAnim) copy->m_pMouseStandAnim.Adopt(m_pMouseStandAnim->Clone());
    copy->m_fTileWidth = m_fTileWidth;
    copy->m_fTileHeight = m_fTileHeight;
    copy->m_nRows = m_nRows;
    copy->m_nCols = m_nCols;
    copy->m_nStartCheeseRow = m_nStartCheeseRow;
    copy->m_nStartCheeseCol = m_nStartCheeseCol;
    copy->m_nStartMouseRow = m_nStartMouseRow;
    copy->m_nStartMouseCol = m_nStartMouseCol;
    copy->m_fMouseSpeed = m_fMouseSpeed;
    copy->m_fMouseStandDelay = m_fMouseStandDelay;
    copy->m_nFinishRow = m_nFinishRow;
    copy->m_nFinishCol = m_nFinishCol;
    copy->m_nNorm = m_nNorm;
    if (m_pOnLoseEvents) copy->m_pOnLoseEvents.Adopt(CGEventArray::CreateCopy(m_pOnLoseEvents.Peek()));
    copy->m_arrCells = m_arrCells;
    copy->CopyFrom(this);
    return copy;
}

// ---- Drawing and resources ----

bool CGGameMouseHoleLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const SMazeGrid grid = Grid();
    PushOrigin(renderer, grid.Origin(m_vPos), true);
    if (m_blEditingMode) {
        grid.DrawEditing(renderer, static_cast<int32_t>(m_arrCells.size()),
                         [&](int32_t i) { return m_arrCells[i].open == 1; });
        PopOrigin(renderer);
        return true;
    }
    if (!m_blGameOver && m_pCheeseGeometry) {
        const CGVector2 at = grid.CellCentre(m_nCheeseRow, m_nCheeseCol);
        PushOrigin(renderer, {at.x, at.y, 0.0f}, false);
        m_pCheeseGeometry->Render(renderer);
        PopOrigin(renderer);
    }
    const bool running = m_nMouseState == kChasing || m_nMouseState == kGoingHome;
    CGSpriteAnimation* look = running ? m_pMouseRunAnim.Peek() : m_pMouseStandAnim.Peek();
    if (look) {
        const CGVector2 centre = grid.CellCentre(m_nMouseRow, m_nMouseCol);
        const float k = Runs() ? m_fMouseTimer * StepRate() : 0.0f;
        const CGVector3 at{centre.x + m_vStepOffset.x * k, centre.y + m_vStepOffset.y * k, 0.0f};
        CGMatrix matrix;
        matrix.SetScaleRotateTranslate({1.0f, 1.0f, 1.0f},
                                       {0.0f, 0.0f, running ? static_cast<float>(m_nHeading) * kHalfPi : 0.0f}, at);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(matrix);
        renderer->ApplyTransforms();
        look->Render(renderer);
        PopOrigin(renderer);
    }
    PopOrigin(renderer);
    return true;
}

void CGGameMouseHoleLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pCheeseGeometry) m_pCheeseGeometry->OnCreateResources(renderer, type);
    if (m_pMouseRunAnim) m_pMouseRunAnim->OnCreateResources(renderer, type);
    if (m_pMouseStandAnim) m_pMouseStandAnim->OnCreateResources(renderer, type);
}

void CGGameMouseHoleLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    if (m_pCheeseGeometry) m_pCheeseGeometry->OnReleaseResources(renderer, type);
    if (m_pMouseRunAnim) m_pMouseRunAnim->OnReleaseResources(renderer, type);
    if (m_pMouseStandAnim) m_pMouseStandAnim->OnReleaseResources(renderer, type);
}

void CGGameMouseHoleLevelObject::OnLoadResources() {
    if (!m_pLookRenderer) return;
    if (m_pCheeseGeometry) m_pCheeseGeometry->CreateVB(m_pLookRenderer);
    if (m_pMouseRunAnim) m_pMouseRunAnim->CreateVBs(m_pLookRenderer);
    if (m_pMouseStandAnim) m_pMouseStandAnim->CreateVBs(m_pLookRenderer);
}

bool CGGameMouseHoleLevelObject::GetRect(CGRect& out, bool world) {
    out = Grid().Rect(world ? GetWorldPosition() : m_vPos);
    return true;
}

bool CGGameMouseHoleLevelObject::HitTest(float x, float y, float* z) { return Grid().Hit(m_vPos, x, y, z); }

// ---- Records ----

bool CGGameMouseHoleLevelObject::TransferScalars(CRecordTransfer& t) {
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.String(m_strWrongSndFilename);
    t.String(m_strCheeseEatenSndFilename);
    t.Float(m_fTileWidth);
    t.Float(m_fTileHeight);
    t.Int32(m_nRows);
    t.Int32(m_nCols);
    for (int32_t* field : {&m_nStartCheeseRow, &m_nStartCheeseCol, &m_nCheeseRow, &m_nCheeseCol, &m_nStartMouseRow,
                           &m_nStartMouseCol, &m_nMouseRow, &m_nMouseCol, &m_nFinishRow, &m_nFinishCol}) {
        TransferNumber(t, *field);
    }
    t.Int32(m_nMouseState);
    t.Float(m_fMouseSpeed);
    t.Float(m_fMouseStandDelay);
    t.Int32(m_nNorm);
    return TransferSolved(t, m_blSolved);
}

bool CGGameMouseHoleLevelObject::TransferCells(CRecordTransfer& t) {
    return GameRecord_Vector(t, m_arrCells, 8, kMaxListEntries, [&](SCell& cell) {
        t.Int32(cell.open);
        t.Int32(cell.wave);
    });
}

bool CGGameMouseHoleLevelObject::TransferLoseEvents(CRecordTransfer& t) {
    return GameEvents_TransferArray(t, m_pOnLoseEvents);
}

bool CGGameMouseHoleLevelObject::TransferLooks(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound,
                                               bool loadResources) {
    Placement_GeometryEntry(t, m_pCheeseGeometry, renderer, loadResources);
    GameFields_Animation(t, m_pMouseRunAnim, renderer, sound, loadResources);
    return GameFields_Animation(t, m_pMouseStandAnim, renderer, sound, loadResources);
}

// A read record is taken only when its grid and cells fit; the flags of a
// game over and of a locked cheese start clear.
bool CGGameMouseHoleLevelObject::FinishRead(bool read, CGERenderer* renderer, CGSndManager* sound) {
    if (!ReadIntact(read) || !Consistent()) {
        if (read) LogRefused(u"cells do not fit the grid");
        CleanUp();
        return false;
    }
    m_blGameOver = 0;
    m_blCheeseLocked = 0;
    m_arrHomePath.clear();
    m_pLookRenderer = renderer;
    SetResourceContext(renderer, sound);
    ReloadSounds();
    m_blSolved = TrustedSolved(m_blSolved != 0) ? 1 : 0;
    return true;
}

bool CGGameMouseHoleLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && TransferScalars(t) && TransferLooks(t, nullptr, nullptr, false) && TransferCells(t) &&
           TransferLoseEvents(t);
}

bool CGGameMouseHoleLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    const bool read = t.Version() && TransferScalars(t) && TransferLooks(t, renderer, sound, loadResources) &&
                      TransferCells(t) && TransferLoseEvents(t);
    return FinishRead(read, renderer, sound);
}

bool CGGameMouseHoleLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    if (!(t.Version() && TransferScalars(t) && TransferCells(t) && TransferLoseEvents(t))) return false;
    if (!IsOpen(second)) return true;
    CRecordTransfer r = CRecordTransfer::Writer(*second, 1);
    return r.Version() && TransferLooks(r, nullptr, nullptr, false);
}

bool CGGameMouseHoleLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                           bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool read = t.Version() && TransferScalars(t) && TransferCells(t) && TransferLoseEvents(t);
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && TransferLooks(r, renderer, sound, loadResources);
    }
    return FinishRead(read, renderer, sound);
}

// ---- Properties ----

const CPropertyRowTable& CGGameMouseHoleLevelObject::GetPropertyRows() {
    using O = CGGameMouseHoleLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameMouseHole"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Bool, &O::m_blEditingMode>(u"m_blEditingMode", u"Editing Mode"),
        R::Field<nEPT_Float, &O::m_fTileWidth>(u"m_fTileWidth", u"Tile Width"),
        R::Field<nEPT_Float, &O::m_fTileHeight>(u"m_fTileHeight", u"Tile Height"),
        R::CheckedInt<&O::GetRows, &O::SetRows>(u"m_nRows", u"Rows"),
        R::CheckedInt<&O::GetCols, &O::SetCols>(u"m_nCols", u"Cols"),
        G::Geometry<&O::m_pCheeseGeometry>(u"m_pCheeseGeometry", u"CheeseGeometry"),
        R::Field<nEPT_Int, &O::m_nStartCheeseRow>(u"m_nStartCheeseRow", u"StartCheeseRow")
            .Then(R::template Run<&O::KeepCellsOnGrid>),
        R::Field<nEPT_Int, &O::m_nStartCheeseCol>(u"m_nStartCheeseCol", u"StartCheeseCols")
            .Then(R::template Run<&O::KeepCellsOnGrid>),
        G::Animation<&O::m_pMouseRunAnim>(u"m_pMouseRunAnim", u"MouseRunAnim"),
        G::Animation<&O::m_pMouseStandAnim>(u"m_pMouseStandAnim", u"MouseStandAnim"),
        R::Field<nEPT_Int, &O::m_nStartMouseRow>(u"m_nStartMouseRow", u"StartMouseRow")
            .Then(R::template Run<&O::KeepCellsOnGrid>),
        R::Field<nEPT_Int, &O::m_nStartMouseCol>(u"m_nStartMouseCol", u"StartMouseCol")
            .Then(R::template Run<&O::KeepCellsOnGrid>),
        R::Field<nEPT_Float, &O::m_fMouseSpeed>(u"m_fMouseSpeed", u"MouseSpeed(Cell/s)"),
        R::Field<nEPT_Float, &O::m_fMouseStandDelay>(u"m_fMouseStandDelay", u"MouseStandDelay"),
        R::Field<nEPT_Int, &O::m_nFinishRow>(u"m_nFinishRow", u"FinishRow")
            .Then(R::template Run<&O::KeepCellsOnGrid>),
        R::Field<nEPT_Int, &O::m_nFinishCol>(u"m_nFinishCol", u"FinishCol")
            .Then(R::template Run<&O::KeepCellsOnGrid>),
        R::Field<nEPT_Int, &O::m_nNorm>(u"m_nNorm", u"Norm"),
        R::SoundFile<&O::m_strWrongSndFilename, &O::ReloadSounds>(u"m_strWrongSndFilename", u"WrongSndFilename"),
        R::SoundFile<&O::m_strCheeseEatenSndFilename, &O::ReloadSounds>(u"m_strCheeseEatenSndFilename",
                                                                        u"CheeseEatenSndFilename"),
        G::InPlace<&O::m_pOnLoseEvents>(u"m_pOnLoseEvents", u"OnLoseEvents"),
        R::HelpText<O::kHelpKey>(u"str_object_help", u"Help"),
        R::Button<&O::Reset>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__GameMouseHole"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
