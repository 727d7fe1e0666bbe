// The labyrinth: a token stepped through a maze by direction commands.
#include "minigames/placement/CGGameLabyrinthLevelObject.h"

#include <initializer_list>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

// Direction texts first, in the order of kSteps.
constexpr const char16_t* kLabyrinthCommandTexts[] = {u"left", u"right", u"up", u"down", u"skip_btn"};
constexpr SCommandTexts kLabyrinthCommands{kLabyrinthCommandTexts, 5, false, u"left"};
// Position of "skip_btn" in the text list above. Indexes 0 to 3 are the directions, so adding or
// reordering texts means changing this number and kSteps together.
constexpr int32_t kSkipIndex = 4;
// Each pair is a row change and a column change. Rows grow downwards: "up", index 2, gives {-1,
// 0}, while "left", index 0, gives {0, -1}.
constexpr int32_t kSteps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

}  // namespace

CGGameLabyrinthLevelObject::CGGameLabyrinthLevelObject()
    : CGMiniGameLevelObject(kKind, u"labyrinth_", kFlags, kAvailableFlags, {}) {
    Rebuild();
}

// The qualified name fixes the call to this class's own CleanUp, with no virtual dispatch during
// destruction.
CGGameLabyrinthLevelObject::~CGGameLabyrinthLevelObject() { CGGameLabyrinthLevelObject::CleanUp(); }

// The grid goes with its cells, so a cleaned-up game stays consistent.
void CGGameLabyrinthLevelObject::CleanUp() {
    CleanUpResettingFlags(kCleanFlags, kCleanAvailableFlags);
    m_strTexFilename.Clear();
    m_strWrongSndFilename.Clear();
    m_pTexture.Release();
    m_pWrongSound.Release();
    DropContexts();
    m_arrCells.clear();
    m_nRows = 0;
    m_nCols = 0;
}

void CGGameLabyrinthLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
}

// Drops the old maze and fills the grid with closed cells: 3 rows by 4 columns give 12 zeros. The
// sides are widened to size_t before multiplying, so the product is not formed in 32-bit int.
void CGGameLabyrinthLevelObject::Rebuild() {
    m_arrCells.assign(static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nCols), 0);
    KeepCellsOnGrid();
}

void CGGameLabyrinthLevelObject::KeepCellsOnGrid() { Grid().ClampAll(StoredCells(*this)); }

// A value above kMaxGridSide is refused with nothing changed, and a negative one is stored as 0.
// The side is a reference to m_nRows or m_nCols and must be written before Rebuild, which reads
// both. Each accepted value clears the maze, even one equal to the old side.
bool CGGameLabyrinthLevelObject::SetSide(int32_t& side, int32_t value) {
    if (value > kMaxGridSide) return false;
    side = value > 0 ? value : 0;
    Rebuild();
    return true;
}

bool CGGameLabyrinthLevelObject::SetRows(int32_t rows) { return SetSide(m_nRows, rows); }
bool CGGameLabyrinthLevelObject::SetCols(int32_t cols) { return SetSide(m_nCols, cols); }

// Judges the cell count and the stored places together. Both loaders call it after reading, before
// the object is given its contexts.
bool CGGameLabyrinthLevelObject::Consistent() const {
    return Grid().Playable(m_arrCells.size(), StoredCells(*this));
}

// ---- Play ----

void CGGameLabyrinthLevelObject::ExecuteEvent(CGEvent* event) {
    const SGameCommand command = Placement_ReadCommand(event, kLabyrinthCommands);
    if (command.kind == SGameCommand::kNotCommand) {
        // Events that are not commands go on to the base class; those read as commands are not
        // forwarded.
        CGLevelObject::ExecuteEvent(event);
    } else if (command.kind == SGameCommand::kSkip ||
               (command.kind == SGameCommand::kText && command.text == kSkipIndex)) {
        Skip();
    } else if (command.kind == SGameCommand::kText) {
        // The skip text was taken by the branch above, so the index left here is one of the four
        // directions.
        Move(kSteps[command.text][0], kSteps[command.text][1]);
    }
}

// With no cells there is no start to return to, so the token and the solved flag keep their
// values. The maze itself is never changed here.
void CGGameLabyrinthLevelObject::Reset() {
    if (m_arrCells.empty()) return;
    m_nTokenRow = m_nStartRow;
    m_nTokenCol = m_nStartCol;
    m_blSolved = 0;
}

void CGGameLabyrinthLevelObject::Skip() {
    m_nTokenRow = m_nFinishRow;
    m_nTokenCol = m_nFinishCol;
    Complete();
    // Written after Complete(), so the flag ends as 1 whatever that call leaves in it.
    m_blSolved = 1;
}

// Steps the token by one cell and starts its slide. A closed cell, the grid's edge or a game
// already solved plays the wrong sound, if there is one, and answers false.
bool CGGameLabyrinthLevelObject::Move(int32_t dRow, int32_t dColumn) {
    const SMazeGrid grid = Grid();
    const int32_t row = m_nTokenRow + dRow;
    const int32_t column = m_nTokenCol + dColumn;
    // The order matters: both places are checked against the grid before the cell is read. Cells
    // lie row by row, so with 4 columns row 2, column 1 is at 2 * 4 + 1 = 9.
    const bool open = !m_blSolved && grid.Holds(m_nTokenRow, m_nTokenCol) && grid.Holds(row, column) &&
                      m_arrCells[static_cast<size_t>(row) * m_nCols + column] != 0;
    if (!open) {
        if (m_pWrongSound) m_pWrongSound->Play(true);
        return false;
    }
    // Old place minus new, so the drawing starts from the cell just left: a step from column 2 to
    // 3 with a tile width of 64 gives x = -64. It must be worked out before the token is moved
    // below.
    m_vSlideOffset = {static_cast<float>(m_nTokenCol - column) * m_fTileWidth,
                      static_cast<float>(m_nTokenRow - row) * m_fTileHeight, 0.0f};
    m_nTokenRow = row;
    m_nTokenCol = column;
    m_fSlideTime = kSlideSeconds;
    // The token already stands on the finish, so Skip here only completes the game and sets the
    // flag; the slide runs on.
    if (row == m_nFinishRow && column == m_nFinishCol) Skip();
    return true;
}

bool CGGameLabyrinthLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (!m_blEditingMode) return false;
    const int32_t cell = Grid().EditingCell(m_vPos, x, y, static_cast<int32_t>(m_arrCells.size()));
    if (cell < 0) return false;
    // A 1 becomes 0 and any other value becomes 1. Play takes every nonzero cell as open.
    m_arrCells[cell] = m_arrCells[cell] == 1 ? 0 : 1;
    return true;
}

bool CGGameLabyrinthLevelObject::Update(int32_t frameId, float seconds) {
    const bool handled = CGLevelObject::Update(frameId, seconds);
    m_fSlideTime -= seconds;
    // The time goes on falling below zero while the token rests. Clearing the offset keeps the
    // negative fraction in Render from moving the token.
    if (m_fSlideTime <= 0.0f) m_vSlideOffset = {};
    return handled;
}

// ---- Drawing and resources ----

bool CGGameLabyrinthLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const SMazeGrid grid = Grid();
    // From here to PopOrigin there is no early return, so each push is matched by a pop.
    PushOrigin(renderer, grid.Origin(m_vPos), true);
    if (m_blEditingMode) {
        grid.DrawEditing(renderer, static_cast<int32_t>(m_arrCells.size()),
                         [&](int32_t i) { return m_arrCells[i] != 0; });
    } else if (m_pTexture) {
        const CGVector2 centre = grid.CellCentre(m_nTokenRow, m_nTokenCol);
        // Falls from 1 to 0 during the slide. Halfway, an offset of -64 puts the token 32 to the
        // left of its new cell's centre.
        const float k = m_fSlideTime / kSlideSeconds;
        CGRect rect;
        CGRect::FromCenter(rect, {centre.x + m_vSlideOffset.x * k, centre.y + m_vSlideOffset.y * k},
                           m_fFishkaWidth / 2.0f, m_fFishkaHeight / 2.0f, 0.0f);
        renderer->DrawTexturedRect(m_pTexture.Peek(), rect, QuadColor(), 0.0f, 0.0f, m_vUVScale.x, m_vUVScale.y);
    }
    PopOrigin(renderer);
    return true;
}

bool CGGameLabyrinthLevelObject::LoadTexture() {
    return CGMiniGameLevelObject::LoadTexture(m_pTexture, m_strTexFilename, m_vUVScale);
}

void CGGameLabyrinthLevelObject::OnRecreateResources(CGERenderer*, int32_t type) {
    if (type == kManagedResources) LoadTexture();
}

void CGGameLabyrinthLevelObject::OnFreeResources(CGERenderer*, int32_t type) {
    if (type == kManagedResources) m_pTexture.Release();
}

bool CGGameLabyrinthLevelObject::GetRect(CGRect& out, bool world) {
    out = Grid().Rect(world ? GetWorldPosition() : m_vPos);
    return true;
}

bool CGGameLabyrinthLevelObject::HitTest(float x, float y, float* z) { return Grid().Hit(m_vPos, x, y, z); }

// ---- Records ----

bool CGGameLabyrinthLevelObject::Transfer(CRecordTransfer& t) {
    // Save, Load, SaveState and LoadState share this one sequence, so the order of calls is the
    // record layout and changing it makes existing records unreadable.
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.String(m_strTexFilename);
    t.String(m_strWrongSndFilename);
    t.Float(m_fFishkaWidth);
    t.Float(m_fFishkaHeight);
    t.Float(m_fTileWidth);
    t.Float(m_fTileHeight);
    t.Int32(m_nRows);
    t.Int32(m_nCols);
    for (int32_t* place : {&m_nTokenRow, &m_nTokenCol, &m_nStartRow, &m_nStartCol, &m_nFinishRow, &m_nFinishCol}) {
        TransferNumber(t, *place);
    }
    TransferSolved(t, m_blSolved);
    // The cells are transferred apart from the sides, so a record can hold a list that does not
    // match them; the loaders test this with Consistent.
    return GameRecord_Vector(t, m_arrCells, 4, kMaxListEntries, [&](int32_t& cell) { t.Int32(cell); });
}

bool CGGameLabyrinthLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && Transfer(t);
}

bool CGGameLabyrinthLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    const bool read = ReadIntact(t.Version() && Transfer(t));
    if (!read || !Consistent()) {
        // Logged only when the data was read but does not fit. In both cases CleanUp then removes
        // what was read, so a failed load leaves no partial maze.
        if (read) LogRefused(u"cells do not fit the grid");
        CleanUp();
        return false;
    }
    // The contexts are set before the texture and the sound are loaded, since those calls are
    // given neither the renderer nor the sound manager.
    SetResourceContext(renderer, sound);
    if (loadResources) LoadTexture();
    ReloadSound();
    m_blSolved = TrustedSolved(m_blSolved != 0) ? 1 : 0;
    return true;
}

bool CGGameLabyrinthLevelObject::SaveState(CGFile* state, CGFile* second) {
    return SaveStateWithWord(state, second, 1, 1, [this](CRecordTransfer& t) { return Transfer(t); });
}

bool CGGameLabyrinthLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                           bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool read = ReadIntact(t.Version() && Transfer(t));
    // The extra word is read only when the second stream is open, and failing to read it fails the
    // whole load.
    if (read && IsOpen(second)) read = ReadIntact(ReadSecondStreamWord(*second));
    if (!read || !Consistent()) {
        if (read) LogRefused(u"cells do not fit the grid");
        CleanUp();
        return false;
    }
    SetResourceContext(renderer, sound);
    ReloadSound();
    // The texture is loaded here only if the second stream is open as well, while the sound is
    // reloaded in either case.
    if (IsOpen(second) && loadResources) LoadTexture();
    m_blSolved = TrustedSolved(m_blSolved != 0) ? 1 : 0;
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameLabyrinthLevelObject::GetPropertyRows() {
    using O = CGGameLabyrinthLevelObject;
    using R = TMiniGameRows<O>;
    // Rows and Cols go through their setters, so editing them clears the maze. The start and
    // finish numbers are written directly, then KeepCellsOnGrid runs on them.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameLabyrinth"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Bool, &O::m_blEditingMode>(u"m_blEditingMode", u"Editing Mode"),
        R::Field<nEPT_Float, &O::m_fFishkaWidth>(u"m_fFishkaWidth", u"Fishka Width"),
        R::Field<nEPT_Float, &O::m_fFishkaHeight>(u"m_fFishkaHeight", u"Fishka Height"),
        R::Field<nEPT_Float, &O::m_fTileWidth>(u"m_fTileWidth", u"Tile Width"),
        R::Field<nEPT_Float, &O::m_fTileHeight>(u"m_fTileHeight", u"Tile Height"),
        R::CheckedInt<&O::GetRows, &O::SetRows>(u"m_nRows", u"Rows"),
        R::CheckedInt<&O::GetCols, &O::SetCols>(u"m_nCols", u"Cols"),
        R::Field<nEPT_Int, &O::m_nStartRow>(u"m_nStartRow", u"StartRow")
            .Then(R::template Run<&O::KeepCellsOnGrid>),
        R::Field<nEPT_Int, &O::m_nStartCol>(u"m_nStartCol", u"StartCol")
            .Then(R::template Run<&O::KeepCellsOnGrid>),
        R::Field<nEPT_Int, &O::m_nFinishRow>(u"m_nFinishRow", u"FinishRow")
            .Then(R::template Run<&O::KeepCellsOnGrid>),
        R::Field<nEPT_Int, &O::m_nFinishCol>(u"m_nFinishCol", u"FinishCol")
            .Then(R::template Run<&O::KeepCellsOnGrid>),
        R::ImageFile<&O::m_strTexFilename, &O::LoadTexture>(u"m_strTexFilename", u"TexFilename"),
        R::SoundFile<&O::m_strWrongSndFilename, &O::ReloadSound>(u"m_strWrongSndFilename", u"WrongSndFilename"),
        R::HelpText<O::kHelpKey>(u"str_object_help", u"Help"),
        R::Button<&O::Reset>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__GameLabyrinth"),
    };
    // Both the rows and the table are static, so the returned reference stays valid after the
    // call.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
