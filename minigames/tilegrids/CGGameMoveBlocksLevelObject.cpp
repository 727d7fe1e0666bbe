// The moving blocks puzzle.
#include "minigames/tilegrids/CGGameMoveBlocksLevelObject.h"

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/boards/ButtonGridFields.h"
#include "minigames/common/PuzzleGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// Bytes of one cell in the records.
constexpr uint32_t kMoveBlocksCellBytes = 12;

}  // namespace

// Every push direction starts with a model button, because LayoutButtons can only place arrows by
// cloning a model. No buttons or cells are made in this body; they come with BuildGrid or a loaded
// record.
CGGameMoveBlocksLevelObject::CGGameMoveBlocksLevelObject()
    : TTileGridGame(kKind, u"mg_move_blocks_", kFlags, kAvailableFlags, 10, 50.0f) {
    PlaceAtScreenCentre();
    for (auto& model : m_Models) model = ButtonGrid_NewButton();
}

// The qualified call states plainly that this class's CleanUp runs: during destruction no override
// in a derived class could be reached anyway.
CGGameMoveBlocksLevelObject::~CGGameMoveBlocksLevelObject() { CGGameMoveBlocksLevelObject::CleanUp(); }

int32_t CGGameMoveBlocksLevelObject::GetPropertyClassID(const char16_t* name) {
    static constexpr const char16_t* kLooks[] = {u"m_pGeomCellStatic", u"m_pGeomCellMovable"};
    return LookClassID(name, kLooks);
}

// Leaves the object without models, looks, cells or placed buttons. LayoutButtons called
// afterwards makes no arrows, since each model reference is then null.
void CGGameMoveBlocksLevelObject::CleanUp() {
    for (auto& model : m_Models) {
        // A second CleanUp, such as the destructor's after an explicit one, finds the models
        // already released, hence the test before Clear.
        if (model) model->Clear();
        model.Release();
    }
    m_pGeomCellStatic.Release();
    m_pGeomCellMovable.Release();
    DropSound(m_pMoveSound);
    m_arrCells.clear();
    EmptyButtonLists();
    CleanUpGrid(kFlags, kCleanAvailableFlags);
}

void CGGameMoveBlocksLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(nullptr, sound);
    // The fetch follows the base call so that it works with the sound context just handed over.
    ReloadSound();
}

void CGGameMoveBlocksLevelObject::ReloadSound() { LoadSound(m_pMoveSound, m_strSndMoveFilename); }

// ---- Grid ----

void CGGameMoveBlocksLevelObject::BuildGrid() {
    MakeCells(m_arrCells);
    LayoutButtons();
}

// Checks the array's real size as well as the grid, because a record may carry fewer cells than
// rows x columns. A 3 x 3 grid with five cells therefore has places without a cell. Push,
// DrawCells and the edit click all take -1 as "no cell here" and pass over it, so any new user of
// the index must test it too.
int32_t CGGameMoveBlocksLevelObject::CellAt(int32_t row, int32_t column) const {
    const int32_t index = CellIndex(row, column, m_nRows, m_nCols);
    return index >= 0 && index < static_cast<int32_t>(m_arrCells.size()) ? index : -1;
}

void CGGameMoveBlocksLevelObject::EmptyButtonLists() {
    for (auto& list : m_Buttons) list.clear();
}

// Rebuilds all four lists from nothing, so it can be called again after any change of size, model
// or device resources. Buttons are added in rising row or column order, which makes a button's
// position in its list the number of the line it pushes. OnMouseLBtnUp hands that position
// straight to Push, so the order here must not change.
void CGGameMoveBlocksLevelObject::LayoutButtons() {
    EmptyButtonLists();
    const auto place = [this](EPush direction, int32_t row, int32_t column) {
        CGButton* model = m_Models[direction].Peek();
        // A direction without a model keeps an empty list instead of a list with gaps, which would
        // break the match between position and line.
        if (!model) return;
        CGCountedRef<CGButton> clone;
        clone.Adopt(static_cast<CGButton*>(model->Clone()));
        // Row and column may lie one step outside the grid here, which puts the arrow on the tile
        // next to the edge. With 4 columns the arrow pushing row 1 left stands at column 4 and the
        // one pushing it right at column -1.
        const CGVector2 at = CellCentre(row, column);
        clone->m_vPos = {at.x, at.y, 0.0f};
        m_Buttons[direction].push_back(clone);
    };
    // The arrow stands on the side opposite to its push: a left push starts from the right edge.
    for (int32_t r = 0; r < m_nRows; ++r) place(kLeft, r, m_nCols);
    for (int32_t r = 0; r < m_nRows; ++r) place(kRight, r, -1);
    for (int32_t c = 0; c < m_nCols; ++c) place(kUp, m_nRows, c);
    for (int32_t c = 0; c < m_nCols; ++c) place(kDown, -1, c);
}

// Walks the line once, starting at the edge the blocks move towards, and copies each cell into its
// empty neighbour ahead. Because the cell ahead has been dealt with before, a block moves one cell
// at most and a whole train can follow. Pushing 2 0 2 2 left gives 2 2 0 2 and then 2 2 2 0. With
// 0 1 2 nothing moves, as the static block neither moves nor makes room.
bool CGGameMoveBlocksLevelObject::Push(EPush direction, int32_t line) {
    const bool rows = direction == kLeft || direction == kRight;
    const int32_t length = rows ? m_nCols : m_nRows;
    // A row push takes its line number from the rows and its length from the columns; a column
    // push the other way round. A line off the grid changes nothing.
    if (line < 0 || line >= (rows ? m_nRows : m_nCols)) return false;
    // Lets the loop below treat rows and columns alike: `along` runs over the columns of a row or
    // over the rows of a column.
    const auto cell = [&](int32_t along) { return rows ? CellAt(line, along) : CellAt(along, line); };
    const bool forward = direction == kLeft || direction == kUp;
    bool copied = false;
    for (int32_t k = 1; k < length; ++k) {
        // Left and up count from the low end, right and down from the high end. For a right push
        // over 2 2 0 the first step is 2, which moves cell 1 into cell 2, and the next is 1, which
        // moves cell 0 into cell 1, giving 0 2 2. The opposite order would find cell 1 still
        // occupied and leave the rear block behind.
        const int32_t step = forward ? k : length - k;
        const int32_t nearer = cell(forward ? step - 1 : step);
        const int32_t farther = cell(forward ? step : step - 1);
        // Places the array does not reach can neither give nor take a block.
        if (nearer < 0 || farther < 0) continue;
        CCell& to = m_arrCells[nearer];
        CCell& from = m_arrCells[farther];
        // Only a static source is refused, so an empty cell copied onto an empty one also counts
        // as a copied step for the sound and the result.
        if (to.m_nCurrent != kEmpty || from.m_nCurrent == kStatic) continue;
        to.m_nCurrent = from.m_nCurrent;
        from.m_nCurrent = kEmpty;
        copied = true;
    }
    if (copied) PlaySound(m_pMoveSound.Peek());
    return copied;
}

// Compares the whole array without looking at rows and columns. All cells must agree, empty ones
// included, so a movable block left on a cell whose solved value is 0 keeps the puzzle open. An
// array without cells gives true.
bool CGGameMoveBlocksLevelObject::IsSolvedArrangement() const {
    for (const CCell& cell : m_arrCells) {
        if (cell.m_nCurrent != cell.m_nSolved) return false;
    }
    return true;
}

void CGGameMoveBlocksLevelObject::CheckSolved() {
    if (IsSolvedArrangement()) Solve();
}

// ---- Game ----

void CGGameMoveBlocksLevelObject::Init() {
    m_blSolved = false;
    // The initial and solved values are the stored puzzle and stay untouched, so the game can be
    // restarted any number of times.
    for (CCell& cell : m_arrCells) cell.m_nCurrent = cell.m_nInitial;
    ClearCompletion();
}

void CGGameMoveBlocksLevelObject::Skip() {
    if (CompletedAsShown(m_blSolved)) return;
    // The board is brought to the solved values before completion, so that what is drawn and saved
    // afterwards agrees with IsSolvedArrangement.
    for (CCell& cell : m_arrCells) cell.m_nCurrent = cell.m_nSolved;
    Solve();
}

// Makes the board as it stands the one Init returns to. Blocks are laid out by clicks in edit mode
// first, then stored with this from the property rows.
void CGGameMoveBlocksLevelObject::SaveInitial() {
    for (CCell& cell : m_arrCells) cell.m_nInitial = cell.m_nCurrent;
}

// Makes the board as it stands the goal. From then on IsSolvedArrangement holds, so the next mouse
// release completes the puzzle unless the board is changed before it; Init brings back the stored
// start.
void CGGameMoveBlocksLevelObject::SaveSolved() {
    for (CCell& cell : m_arrCells) cell.m_nSolved = cell.m_nCurrent;
}

// ---- Mouse ----

void CGGameMoveBlocksLevelObject::ToButtons(ButtonSlot slot, float x, float y, uint32_t keys) {
    // The clones were placed with CellCentre in the puzzle's own frame, so the scene point is
    // converted once for all of them.
    const CGVector2 at = LocalPoint(x, y);
    for (auto& list : m_Buttons) {
        for (auto& button : list) (button.Peek()->*slot)(at.x, at.y, keys);
    }
}

// Has no test of the solved flag, unlike the other mouse methods, so the buttons still hear of the
// pointer leaving after the release that completed the puzzle.
bool CGGameMoveBlocksLevelObject::OnMouseLeave(float x, float y, uint32_t keys) {
    ToButtons(&CGButton::OnMouseLeave, x, y, keys);
    return true;
}

bool CGGameMoveBlocksLevelObject::OnMouseMove(float x, float y, uint32_t keys) {
    if (m_blSolved) return false;
    ToButtons(&CGButton::OnMouseMove, x, y, keys);
    return true;
}

bool CGGameMoveBlocksLevelObject::OnMouseLBtnDown(float x, float y, uint32_t keys) {
    if (m_blSolved) return false;
    // The arrows get the press in edit mode too, so blocks can be pushed as well as set by hand
    // while editing.
    ToButtons(&CGButton::OnMouseDown, x, y, keys);
    if (!m_blEditMode) return true;
    int32_t row = 0;
    int32_t column = 0;
    // Takes the point as it came, while the buttons get the converted one. A point off the grid
    // needs no test here, since CellAt answers -1 for it.
    CellOfPoint(x, y, row, column);
    const int32_t index = CellAt(row, column);
    // Steps the cell through empty, static, movable and back to empty: a movable 2 becomes (2 + 1)
    // % 3 = 0. This relies on the ECell values being 0, 1 and 2, so a new kind of cell needs a new
    // divisor.
    if (index >= 0) m_arrCells[index].m_nCurrent = (m_arrCells[index].m_nCurrent + 1) % 3;
    return true;
}

// Pushes happen on release. At most one line per direction is pushed, the first whose button
// reports a click, and the win test follows once all pushes are done.
bool CGGameMoveBlocksLevelObject::OnMouseLBtnUp(float x, float y, uint32_t keys) {
    if (m_blSolved) return false;
    const CGVector2 at = LocalPoint(x, y);
    for (int32_t direction = 0; direction < kPushCount; ++direction) {
        int32_t clicked = -1;
        std::vector<CGCountedRef<CGButton>>& list = m_Buttons[direction];
        for (size_t i = 0; i < list.size(); ++i) {
            // OnMouseUp must stay the left operand: with the test of `clicked` first, the buttons
            // after the clicked one would not be told of the release.
            if (list[i]->OnMouseUp(at.x, at.y, keys) && clicked < 0) clicked = static_cast<int32_t>(i);
        }
        // Push changes cells only and leaves m_Buttons alone, so the list referred to above stays
        // valid.
        if (clicked >= 0) Push(static_cast<EPush>(direction), clicked);
    }
    CheckSolved();
    return true;
}

// ---- Frames ----

bool CGGameMoveBlocksLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, m_vPos, false);
    const float alpha = GetEffectiveAlpha();
    DrawCells(renderer, alpha);
    // Buttons come after the cells so that they lie on top. Cells drawn in batches are already out
    // by now, and cells that were queued stand ahead of the buttons in m_Pieces.
    QueueButtons(alpha);
    m_Pieces.Draw(renderer);
    PopOrigin(renderer);
    return true;
}

void CGGameMoveBlocksLevelObject::DrawCells(CGERenderer* renderer, float alpha) {
    // Looks that stay inside their tiles never overlap one another, so the
    // cells go in one batch per look; when a look reaches past its tile the
    // cells are queued with the buttons in drawing order.
    const auto insideTile = [this](const CGCountedRef<CGExpSimpleGeometryR>& look) {
        // A missing look is never drawn and so cannot overlap anything. Half the tile size is the
        // limit because looks are placed at cell centres.
        return !look || CGERGeometryBatch::FitsTile(*look.Peek(), m_vTileSize.x / 2.0f, m_vTileSize.y / 2.0f);
    };
    // One look that reaches past its tile sends both kinds through the queue, since order matters
    // between neighbours of either kind.
    const bool batched = insideTile(m_pGeomCellStatic) && insideTile(m_pGeomCellMovable);
    for (int32_t r = 0; r < m_nRows; ++r) {
        for (int32_t c = 0; c < m_nCols; ++c) {
            const int32_t index = CellAt(r, c);
            if (index < 0) continue;
            const int32_t value = m_arrCells[index].m_nCurrent;
            // An empty cell has no look, and neither has a value outside ECell that a record may
            // bring.
            CGExpSimpleGeometryR* look = value == kStatic    ? m_pGeomCellStatic.Peek()
                                         : value == kMovable ? m_pGeomCellMovable.Peek()
                                                             : nullptr;
            if (!look) continue;
            const CGVector2 at = CellCentre(r, c);
            if (!batched) {
                m_Pieces.AddGeometryAt(look, at.x, at.y, alpha);
                continue;
            }
            // One geometry object serves all cells of its kind, so its alpha is set on the shared
            // object and is the same throughout the frame.
            look->SetAlpha(alpha);
            m_Batch.AddAt(renderer, look, at.x, at.y);
        }
    }
    m_Batch.Draw(renderer);
}

void CGGameMoveBlocksLevelObject::QueueButtons(float alpha) {
    for (auto& list : m_Buttons) {
        for (auto& button : list) {
            // The button's current look at its position, as CGButton::Render draws it.
            CGExpSimpleGeometryR* look = button->GetStateGeometry(button->m_nState);
            // A state for which the button has no geometry leaves the arrow undrawn in this frame.
            if (!look) continue;
            CGMatrix place;
            place.SetTranslationV(button->m_vPos);
            m_Pieces.AddGeometry(look, place, alpha);
            look->Release();  // the button keeps its own reference
        }
    }
}

void CGGameMoveBlocksLevelObject::ForEachModel(void (*pass)(CGButton&, CGERenderer*, int32_t),
                                               CGERenderer* renderer, int32_t type) {
    for (auto& model : m_Models) {
        if (model) pass(*model.Peek(), renderer, type);
    }
}

// The device passes' order: Left, static look, Right, movable look, Up, Down.
void CGGameMoveBlocksLevelObject::PassResources(void (*model)(CGButton&, CGERenderer*, int32_t), GeometryPass look,
                                                CGERenderer* renderer, int32_t type) {
    const auto passModel = [&](int32_t push) {
        // Models are null after CleanUp, and a device pass may still arrive then.
        if (m_Models[push]) model(*m_Models[push].Peek(), renderer, type);
    };
    passModel(kLeft);
    GeometryPass_Each({&m_pGeomCellStatic, 1}, look, renderer, type);
    passModel(kRight);
    GeometryPass_Each({&m_pGeomCellMovable, 1}, look, renderer, type);
    passModel(kUp);
    passModel(kDown);
}

void CGGameMoveBlocksLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    PassResources([](CGButton& b, CGERenderer* r, int32_t t) { b.OnReleaseResources(r, t); }, &GeometryPass_Free,
                  renderer, type);
    // The clones were not part of the pass above, so they are dropped. Until OnRecreateResources
    // lays out new ones there are no arrows to draw or click.
    EmptyButtonLists();
}

void CGGameMoveBlocksLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    PassResources([](CGButton& b, CGERenderer* r, int32_t t) { b.OnCreateResources(r, t); }, &GeometryPass_Recreate,
                  renderer, type);
    // Comes after the models have been through the pass, so the new clones are taken from models
    // with their resources back.
    LayoutButtons();
}

void CGGameMoveBlocksLevelObject::OnLoadResources() {
    // Load and LoadState keep this renderer, so buffers can be made here for a game read with
    // loadResources false.
    CGERenderer* renderer = m_pGeometryRenderer;
    if (m_pGeomCellStatic) m_pGeomCellStatic->CreateVB(renderer);
    if (m_pGeomCellMovable) m_pGeomCellMovable->CreateVB(renderer);
    ForEachModel([](CGButton& b, CGERenderer* r, int32_t) { b.CreateVBs(r, 0); }, renderer, 0);
    // Clones made while loading are replaced by clones of the models that now have their buffers.
    LayoutButtons();
}

// ---- Records ----

bool CGGameMoveBlocksLevelObject::TransferCells(CRecordTransfer& t, std::vector<CCell>& cells) {
    // Three int32 values of 4 bytes make the 12 bytes given as the cell size, so ten cells take
    // 120 bytes after their count. A further field needs a new size, and it changes the records
    // and the states together, as both go through here for reading and writing.
    return GameRecord_Vector(t, cells, kMoveBlocksCellBytes, kMaxCells, [&](CCell& cell) {
        TransferNumber(t, cell.m_nCurrent);
        TransferNumber(t, cell.m_nInitial);
        TransferNumber(t, cell.m_nSolved);
    });
}

// Serves reading and writing alike, static look first; the writers pass no renderer. A failure on
// the first look ends the transfer before the second.
bool CGGameMoveBlocksLevelObject::TransferLooks(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& still,
                                                CGCountedRef<CGExpSimpleGeometryR>& movable, CGERenderer* renderer,
                                                bool loadResources) {
    return GameFields_Geometry(t, still, renderer, loadResources) &&
           GameFields_Geometry(t, movable, renderer, loadResources);
}

bool CGGameMoveBlocksLevelObject::Save(CGFile* file) {
    // The order of head, looks, buttons and cells is the record format, and Load must follow it
    // step by step.
    return CGLevelObject::Save(file) && WriteStream(file, kRecordVersion, [this](CRecordTransfer& t) {
               TransferCheckedHead(t, m_strSndMoveFilename);
               TransferLooks(t, m_pGeomCellStatic, m_pGeomCellMovable, nullptr, false);
               ButtonGrid_TransferButtons(t, m_Models, nullptr, nullptr, false);
               return TransferCells(t, m_arrCells);
           });
}

bool CGGameMoveBlocksLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    // Looks, models and cells are read into locals, so a record that breaks off halfway leaves the
    // members as they were.
    CGCountedRef<CGExpSimpleGeometryR> still;
    CGCountedRef<CGExpSimpleGeometryR> movable;
    std::array<CGCountedRef<CGButton>, kPushCount> models;
    std::vector<CCell> cells;
    // The head is read straight into the members. Its old values are therefore taken aside before
    // reading and put back if the record turns out broken.
    const SGridHead kept = TakeGridHead(m_strSndMoveFilename);
    const bool read = ReadStream(*file, [&](CRecordTransfer& t) {
        return TransferCheckedHead(t, m_strSndMoveFilename) &&
               TransferLooks(t, still, movable, renderer, loadResources) &&
               ButtonGrid_TransferButtons(t, models, renderer, sound, loadResources) && TransferCells(t, cells);
    });
    if (!ReadIntactOrPutBack(read, kept, m_strSndMoveFilename)) return false;
    m_pGeomCellStatic = still;
    m_pGeomCellMovable = movable;
    for (int32_t i = 0; i < kPushCount; ++i) {
        // A model missing from the record keeps the present one, so its direction does not lose
        // its arrows.
        if (models[i]) m_Models[i] = models[i];
    }
    m_arrCells = std::move(cells);
    m_blEditMode = false;
    ReloadSound();
    // A record without cells still gives a playable board of the size in its head.
    if (m_arrCells.empty()) BuildGrid();
    LayoutButtons();
    // Settled last, when the cells that the flag read with the head speaks of are in place.
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

bool CGGameMoveBlocksLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    const bool ok = WriteStream(state, kStateVersion, [this](CRecordTransfer& t) {
        TransferCheckedHead(t, m_strSndMoveFilename);
        std::array<bool, kPushCount> present{};
        // Only reading needs the flags afterwards, to know which models have a state to load; here
        // the array just meets the shared signature.
        ButtonGrid_TransferPresence(t, m_Models, present);
        return TransferCells(t, m_arrCells);
    });
    const bool looks = WriteStream(second, kStateVersion, [this](CRecordTransfer& r) {
        return TransferLooks(r, m_pGeomCellStatic, m_pGeomCellMovable, nullptr, false);
    });
    // The button states follow the game's own part in both streams, so LoadState has to read them
    // last.
    const bool buttons = ButtonGrid_SaveStates(m_Models, state, second);
    // With neither stream open nothing could be stored, which counts as a failure.
    return (IsOpen(state) || IsOpen(second)) && ok && looks && buttons;
}

bool CGGameMoveBlocksLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                            CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    std::array<bool, kPushCount> present{};
    std::vector<CCell> cells;
    const SGridHead kept = TakeGridHead(m_strSndMoveFilename);
    const bool first = IsOpen(state);
    // A closed first stream is no error: the head and the cells then stay as they are.
    bool read = !first || ReadStream(*state, [&](CRecordTransfer& t) {
        return TransferCheckedHead(t, m_strSndMoveFilename) && ButtonGrid_TransferPresence(t, m_Models, present) &&
               TransferCells(t, cells);
    });
    // The locals start from the present looks, so without a second stream the assignment further
    // down changes nothing.
    CGCountedRef<CGExpSimpleGeometryR> still = m_pGeomCellStatic;
    CGCountedRef<CGExpSimpleGeometryR> movable = m_pGeomCellMovable;
    const bool looks = read && IsOpen(second);
    if (looks) {
        read = ReadStream(*second, [&](CRecordTransfer& r) {
            return TransferLooks(r, still, movable, renderer, loadResources);
        });
    }
    // Work goes on with a copy of the references; m_Models is replaced only after everything has
    // been read intact.
    std::array<CGCountedRef<CGButton>, kPushCount> models = m_Models;
    read = read && ButtonGrid_LoadStates(models, present, state, second, renderer, sound, loadResources);
    if (!ReadIntactOrPutBack(read, kept, m_strSndMoveFilename)) return false;
    m_Models = models;
    m_pGeomCellStatic = still;
    m_pGeomCellMovable = movable;
    // Without the first stream `cells` is empty and moving it in would wipe the board, so both
    // this line and the rebuilding below ask for `first`.
    if (first) m_arrCells = std::move(cells);
    m_blEditMode = false;
    if (first && m_arrCells.empty()) BuildGrid();
    if (looks) {
        ReloadSound();
        LayoutButtons();
    }
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameMoveBlocksLevelObject::GetPropertyRows() {
    using O = CGGameMoveBlocksLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    // The four button names have no fields of their own: each row reaches one entry of m_Models by
    // its direction. The sound row is given ReloadSound with its field, and the two save rows run
    // the methods that store the start and the goal.
    static constexpr SPropertyRow kOwnRows[] = {
        G::Geometry<&O::m_pGeomCellStatic>(u"m_pGeomCellStatic", u"Geometry Static"),
        G::Geometry<&O::m_pGeomCellMovable>(u"m_pGeomCellMovable", u"Geometry Movable"),
        ButtonRow<&O::m_Models, kLeft>(u"m_pBtnLeft", u"Button Left"),
        ButtonRow<&O::m_Models, kRight>(u"m_pBtnRight", u"Button Right"),
        ButtonRow<&O::m_Models, kUp>(u"m_pBtnUp", u"Button Up"),
        ButtonRow<&O::m_Models, kDown>(u"m_pBtnDown", u"Button Down"),
        R::SoundFile<&O::m_strSndMoveFilename, &O::ReloadSound>(u"m_strSndMoveFilename", u"Snd Filename"),
        R::Field<nEPT_Bool, &O::m_blEditMode>(u"m_blEditMode", u"Edit mode"),
        R::Button<&O::SaveInitial>(u"m_btnSaveInitState", u"Save Init state"),
        R::Button<&O::SaveSolved>(u"m_btnSaveTrueState", u"Save True state"),
    };
    // The own rows stand between the grid rows and the closing puzzle rows, joined at compile time
    // into one array.
    static constexpr auto kRows = PropertyRows_Join(GridRows(u"Game Move Blocks"), kOwnRows,
                                                    PuzzleRows_Tail<O>(u"__Game Move Blocks"));
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
