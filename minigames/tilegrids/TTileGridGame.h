// What the square tile-grid games share: the grid centred on the position with its size setters, cell geometry,
// constants, commands, record head and frame, look-array records, clean-up's end, and grid and button rows.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRows.h"
#include "foundation/StrFunctions.h"
#include "minigames/boards/ButtonGridFields.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// How a grid refuses a side the editor sets: "a row count outside 0 .. 256"
// (kGridSide) or "<value> rows refused" (kCountedSide); records refuse
// theirs as "a grid side outside 0 .. 256" or "rows or columns outside 0 .. 256".
enum class ETileGridRefusal { kGridSide, kCountedSide };

// Draws `look` with the world matrix moved to `at` (relative to the origin pushed).
template <class Look>
void TileGrid_RenderAt(CGERenderer* renderer, Look& look, const CGVector2& at) {
    CGMatrix move;
    move.SetTranslation(at.x, at.y, 0.0f);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(move);
    look.Render(renderer);
    renderer->PopWorldMatrix();
}

// `Game` brings BuildGrid, which makes its cells afresh for the sides.
template <class Game, ETileGridRefusal Refusal = ETileGridRefusal::kGridSide>
class TTileGridGame : public CGPuzzleGameLevelObject {
public:
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kStateVersion = 1;
    // The largest number of rows or columns.
    static constexpr int32_t kMaxSide = 256;

    // A side of 0 .. 256 is stored and the grid built afresh; another is
    // refused with a log line and the side kept.
    bool SetRows(int32_t rows) { return SetSide(m_nRows, rows, true); }
    bool SetColumns(int32_t columns) { return SetSide(m_nCols, columns, false); }
    int32_t GetRows() const { return m_nRows; }
    int32_t GetColumns() const { return m_nCols; }

    // The centre of (row, column) relative to the position; rows and columns
    // just outside the grid lie beside it.
    CGVector2 CellCentre(int32_t row, int32_t column) const {
        return ButtonGrid_CellCentre(m_nRows, m_nCols, m_vTileSize, row, column);
    }
    // The (row, column) under a scene point, each truncated toward zero.
    void CellOfPoint(float x, float y, int32_t& row, int32_t& column) const {
        ButtonGrid_CellOfPoint(m_nRows, m_nCols, m_vTileSize, LocalPoint(x, y), row, column);
    }

    CGVector2 m_vTileSize;

    // The first rows of a grid game's table: its group, then position, game
    // rect, rows and columns (set through the size setters) and tile size.
    static constexpr std::array<SPropertyRow, 6> GridRows(const char16_t* group) {
        using R = TMiniGameRows<Game>;
        return {R::Group(group),
                R::template Field<nEPT_Vector3, &Game::m_vPos>(u"m_vPos", u"Position"),
                R::template Field<nEPT_Rect, &Game::m_rcGame>(u"m_rcGame", u"Game Rect"),
                R::template CheckedInt<&Game::GetRows, &Game::SetRows>(u"m_nRows", u"Rows Count"),
                R::template CheckedInt<&Game::GetColumns, &Game::SetColumns>(u"m_nCols", u"Columns Count"),
                R::template Field<nEPT_Vector2, &Game::m_vTileSize>(u"m_vTileSize", u"Tile size")};
    }

    // A row listing the model button `Index` of the game's array `Buttons`;
    // writes are refused.
    template <auto Buttons, int32_t Index>
    static constexpr SPropertyRow ButtonRow(const char16_t* name, const char16_t* caption) {
        return TMiniGameRows<Game>::template Custom<nEPT_Object, &GetButton<Buttons, Index>, &SetNothing>(name,
                                                                                                         caption);
    }

protected:
    // The skip and reset texts; they act only while unsolved when the game's
    // kCommandsWhileUnsolved says so.
    const SPuzzleCommands& Commands() const override {
        static constexpr SPuzzleCommands kCommands{kSkipOrInitTexts, 4, true, Game::kCommandsWhileUnsolved};
        return kCommands;
    }

    // The game's row-by-row list of rows x columns cells, each made afresh.
    template <class Cell>
    void MakeCells(std::vector<Cell>& cells) const {
        cells.assign(static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nCols), Cell{});
    }
    // The cell of (row, column) in that list; null outside the grid or past
    // the list's end.
    template <class Cell>
    Cell* CellOf(std::vector<Cell>& cells, int32_t row, int32_t column) const {
        const int32_t index = CellIndex(row, column, m_nRows, m_nCols);
        return index >= 0 && index < static_cast<int32_t>(cells.size()) ? &cells[index] : nullptr;
    }

    // The geometry class id for the names of the game's looks (or model
    // buttons), the base's answer for another name.
    template <size_t N>
    int32_t LookClassID(const char16_t* name, const char16_t* const (&looks)[N]) {
        for (const char16_t* look : looks) {
            if (name && Str_Compare(name, look) == 0) return CGExpSimpleGeometryR::kClassID;
        }
        return CGLevelObject::GetPropertyClassID(name);
    }

    TTileGridGame(int32_t kind, const char16_t* name, uint32_t flags, uint32_t available, int32_t side, float tile)
        : CGPuzzleGameLevelObject(kind, name, flags, available, kOriginPosition),
          m_vTileSize{tile, tile},
          m_nRows(side),
          m_nCols(side) {}

    // The placement of the games that start at the screen's centre with a
    // 600 x 600 game rect.
    void PlaceAtScreenCentre() {
        m_vPos = {512.0f, 384.0f, 0.0f};
        m_rcGame = {-300.0f, -300.0f, 300.0f, 300.0f, 0.0f};
    }

    // Name, the sound file, position, game rect, rows, columns, tile size and
    // the solved byte (as the game holds it; a reader trusts it once the
    // board is read, through TrustedSolved): the head of the records.
    bool TransferGridHead(CRecordTransfer& t, CGString& sound) {
        t.String(m_strName);
        t.String(sound);
        t.Vector3(m_vPos);
        t.Rect(m_rcGame);
        t.Int32(m_nRows);
        t.Int32(m_nCols);
        t.Vector2(m_vTileSize);
        return TransferSolved(t, m_blSolved);
    }
    // The head, then the sides checked: the whole settings of a grid game
    // without fields of its own there.
    bool TransferCheckedHead(CRecordTransfer& t, CGString& sound) {
        TransferGridHead(t, sound);
        return CheckSides(t);
    }
    // After a record's fields: sides outside 0 .. 256 are logged and fail the transfer.
    bool CheckSides(CRecordTransfer& t) {
        if constexpr (Refusal == ETileGridRefusal::kGridSide) {
            return CheckGridSides(t, m_nRows, m_nCols);
        } else {
            return CheckReadSides(t, m_nRows, m_nCols);
        }
    }

    // The head's fields with the sound, kept to be put back when a record fails part-way.
    struct SGridHead {
        CGString name;
        CGString sound;
        CGVector3 position;
        CGRect game;
        int32_t rows;
        int32_t columns;
        CGVector2 tile;
        bool solved;
    };
    SGridHead TakeGridHead(const CGString& sound) const {
        return {m_strName, sound, m_vPos, m_rcGame, m_nRows, m_nCols, m_vTileSize, m_blSolved};
    }
    void PutGridHead(const SGridHead& head, CGString& sound) {
        m_strName = head.name;
        sound = head.sound;
        m_vPos = head.position;
        m_rcGame = head.game;
        m_nRows = head.rows;
        m_nCols = head.columns;
        m_vTileSize = head.tile;
        m_blSolved = head.solved;
    }

    // ReadIntact; a record not read whole puts the head back and cleans the
    // object up.
    bool ReadIntactOrPutBack(bool read, const SGridHead& head, CGString& sound) {
        if (ReadIntact(read)) return true;
        PutGridHead(head, sound);
        CleanUp();
        return false;
    }

    // A record of the grid games (the level record, a saved state's stream,
    // the looks some keep in the state's second stream): true when the file
    // is not open; else the version word, then `parts(t)`, whose answer is
    // returned.
    template <class Parts>
    static bool WriteStream(CGFile* file, int32_t version, Parts&& parts) {
        if (!IsOpen(file)) return true;
        CRecordTransfer t = CRecordTransfer::Writer(*file, version);
        t.Version();
        return parts(t);
    }
    // Reads such a record back: the version word, then `parts(t)`.
    template <class Parts>
    static bool ReadStream(CGFile& file, Parts&& parts) {
        CRecordTransfer t = CRecordTransfer::Reader(file);
        return t.Version() && parts(t);
    }

    // The games keeping their looks in the array `Game::m_Geometry`: the
    // level record holds them after the settings, a saved state in its
    // second stream after the version word.

    // The level record: `settings(t)`, the looks, then `rest(t)`.
    template <class Settings, class Rest>
    bool SaveWithLooks(CGFile* file, Settings&& settings, Rest&& rest) {
        return CGLevelObject::Save(file) && WriteStream(file, Game::kRecordVersion, [&](CRecordTransfer& t) {
                   settings(t);
                   GameFields_Geometries(t, Looks(), nullptr, false);
                   return rest(t);
               });
    }
    // Reads it back into fresh looks (taken when the record is whole) and
    // what `rest` reads into; a record not read whole cleans the object up.
    template <class Settings, class Rest>
    bool LoadWithLooks(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources,
                       Settings&& settings, Rest&& rest) {
        if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
        m_pGeometryRenderer = renderer;
        auto looks = decltype(Game::m_Geometry){};
        const bool read = ReadStream(*file, [&](CRecordTransfer& t) {
            return settings(t) && GameFields_Geometries(t, looks, renderer, loadResources) && rest(t);
        });
        if (!ReadIntactOrCleanUp(read)) return false;
        Looks() = looks;
        return true;
    }
    // A saved state: `parts(t)` in the state's stream, the looks in the second.
    template <class Parts>
    bool SaveStateWithLooks(CGFile* state, CGFile* second, Parts&& parts) {
        if (!CGLevelObject::SaveState(state, second)) return false;
        const bool written = WriteStream(state, Game::kStateVersion, parts);
        const auto looks = [this](CRecordTransfer& r) { return GameFields_Geometries(r, Looks(), nullptr, false); };
        return WriteStream(second, Game::kStateVersion, looks) && written;
    }
    // Reads it back: `parts(t)` when the state is open, the looks (taken when
    // all is read whole) when the second stream is too; a failure cleans up.
    template <class Parts>
    bool LoadStateWithLooks(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                            bool loadResources, Parts&& parts) {
        if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
        m_pGeometryRenderer = renderer;
        bool read = !IsOpen(state) || ReadStream(*state, parts);
        auto looks = Looks();
        if (read && IsOpen(second)) {
            read = ReadStream(*second, [&](CRecordTransfer& r) {
                return GameFields_Geometries(r, looks, renderer, loadResources);
            });
        }
        if (!ReadIntactOrCleanUp(read)) return false;
        Looks() = looks;
        return true;
    }

    // The end of a grid game's clean-up: the common clean-up keeping the
    // flags, the contexts and the geometry renderer dropped.
    void CleanUpGrid() {
        CleanUpKeepingFlags();
        DropContexts();
        m_pGeometryRenderer = nullptr;
    }
    // The same, the flags then set to the given clean ones.
    void CleanUpGrid(uint32_t flags, uint32_t available) {
        CleanUpGrid();
        m_nFlags = flags;
        m_nAvailableFlags = available;
    }

    int32_t m_nRows;
    int32_t m_nCols;
    CGERenderer* m_pGeometryRenderer = nullptr;

private:
    auto& Looks() { return static_cast<Game&>(*this).m_Geometry; }

    template <auto Buttons, int32_t Index>
    static bool GetButton(Game& game, CEditParamValue& value) {
        value.SetObjectRef((game.*Buttons)[Index].Peek());
        return true;
    }
    static bool SetNothing(Game&, const CEditParamValue&) { return false; }

    bool SetSide(int32_t& side, int32_t value, bool rows) {
        const bool taken = Refusal == ETileGridRefusal::kGridSide
                               ? TakeGridSide(side, value, rows)
                               : TakeCountedSide(side, value, rows ? u"rows" : u"columns");
        if (!taken) return false;
        static_cast<Game&>(*this).BuildGrid();
        return true;
    }
};

}  // namespace KV3
