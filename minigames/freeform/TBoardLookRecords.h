// Shared by the fill-hex and needlework puzzles: the level record and the saved state (and their four slots) of a
// game made of settings, an array of looks and one board, the board's own transfer, and the looks' resource passes.
#pragma once
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/GeometryPassSlots.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// A board as the records keep it: the solved byte, a count (an entry takes
// at least `entryBytes`), then per entry a present word (written 1) and the
// entry by `entry(t, value)`; entries marked absent are skipped on reading.
template <class Value, class Entry>
bool BoardLooks_TransferBoard(CRecordTransfer& t, bool& solved, std::vector<Value>& board, uint32_t entryBytes,
                              Entry&& entry) {
    t.Bool(solved);
    int32_t count = static_cast<int32_t>(board.size());
    if (!t.Count(count, entryBytes) || !t.Check(count <= CGMiniGameLevelObject::kMaxCells)) return false;
    if (t.IsWriting()) {
        for (Value& value : board) {
            int32_t present = 1;
            t.Int32(present);
            entry(t, value);
        }
        return t.Ok();
    }
    board.clear();
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        int32_t present = 0;
        Value value = 0;
        if (t.Int32(present) && present != 0 && entry(t, value)) board.push_back(value);
    }
    return t.Ok();
}

// The record: version, settings, looks, then the board (its solved flag
// first); a game under way (out of edit mode, `IsUnderWay`, and not shown
// completed), or solved while the flags do not show it, is written as
// `kUnderWayVersion`, which ends with the play.
// The state: version, settings, the solved flag, the board, then (from
// version 2) the play; the second stream: version and looks. A record or
// state that does not read cleans the game up; a read board starts the game
// again unless it was solved and the completion bits back that, which the
// game keeps showing; the play of a state or of a record of a game under
// way then goes on where it was saved, and a solved flag whose board as
// played is solved (a game saved while a rule hid it) is kept.
//
// `Game` befriends this toolkit and names its board (`Board`, a member),
// the board's transfer (`TransferBoard`) and whether looks read from a
// second stream leave the edit mode (`LooksLeaveEditing`). It gives its
// play as `Play` with `TransferPlay`, `CurrentPlay`, `RestorePlay` and
// `IsUnderWay` (the play differs from a new game's).
template <class Game, auto Board, auto TransferBoard, bool LooksLeaveEditing>
struct TBoardLookRecords {
    using Cells = std::remove_cvref_t<decltype(std::declval<Game&>().*Board)>;
    using Looks = decltype(Game::m_Geometry);

    static bool Save(Game& game, CGFile* file) {
        if (!game.CGLevelObject::Save(file)) return false;
        // A solved game the flags do not show completed (a rule hid it) keeps
        // its play too: the board it was solved on backs its flag when read.
        const bool shownSolved = game.CompletedAsShown(game.m_blSolved);
        const bool underWay = !game.m_blEditMode && !shownSolved && (game.m_blSolved || game.IsUnderWay());
        CRecordTransfer t = CRecordTransfer::Writer(*file, underWay ? Game::kUnderWayVersion : Game::kRecordVersion);
        t.Version();
        game.TransferSettings(t);
        GameFields_Geometries(t, game.m_Geometry, nullptr, false);
        bool solved = game.m_blSolved;
        (game.*TransferBoard)(t, solved, game.*Board);
        if (!underWay) return t.Ok();
        typename Game::Play play = game.CurrentPlay();
        return Game::TransferPlay(t, play);
    }

    static bool Load(Game& game, CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
        if (!game.CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
        game.m_pGeometryRenderer = renderer;
        CRecordTransfer t = CRecordTransfer::Reader(*file);
        Looks looks;
        Cells cells;
        typename Game::Play play{};
        bool solved = false;
        const bool read = t.Version() && game.TransferSettings(t) &&
                          GameFields_Geometries(t, looks, renderer, loadResources) &&
                          (game.*TransferBoard)(t, solved, cells) &&
                          (!t.From(Game::kUnderWayVersion) || Game::TransferPlay(t, play));
        if (!game.ReadIntact(read)) {
            game.CleanUp();
            return false;
        }
        game.m_Geometry = looks;
        game.*Board = std::move(cells);
        game.m_blEditMode = false;
        game.SetResourceContext(renderer, sound);
        Start(game, solved, t.From(Game::kUnderWayVersion), std::move(play));
        return true;
    }

    static bool SaveState(Game& game, CGFile* state, CGFile* second) {
        if (!game.CGLevelObject::SaveState(state, second)) return false;
        bool written = true;
        if (Game::IsOpen(state)) {
            CRecordTransfer t = CRecordTransfer::Writer(*state, Game::kStateVersion);
            t.Version();
            game.TransferSettings(t);
            bool solved = game.m_blSolved;
            t.Bool(solved);
            typename Game::Play play = game.CurrentPlay();
            written = (game.*TransferBoard)(t, solved, game.*Board) && Game::TransferPlay(t, play);
        }
        if (!Game::IsOpen(second)) return written;
        CRecordTransfer r = CRecordTransfer::Writer(*second, Game::kStateVersion);
        r.Version();
        return GameFields_Geometries(r, game.m_Geometry, nullptr, false) && written;
    }

    static bool LoadState(Game& game, CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                          bool loadResources) {
        if (!game.CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
        game.m_pGeometryRenderer = renderer;
        Cells cells;
        typename Game::Play play{};
        bool solved = false;
        bool read = true;
        const bool withState = Game::IsOpen(state);
        if (withState) {
            CRecordTransfer t = CRecordTransfer::Reader(*state);
            read = t.Version() && game.TransferSettings(t) && t.Bool(solved) &&
                   (game.*TransferBoard)(t, solved, cells) && (!t.From(2) || Game::TransferPlay(t, play));
        }
        Looks looks = game.m_Geometry;
        const bool withLooks = read && Game::IsOpen(second);
        if (withLooks) {
            CRecordTransfer r = CRecordTransfer::Reader(*second);
            read = r.Version() && GameFields_Geometries(r, looks, renderer, loadResources);
        }
        if (!game.ReadIntact(read)) {
            game.CleanUp();
            return false;
        }
        game.m_Geometry = looks;
        if (LooksLeaveEditing && withLooks) game.m_blEditMode = false;
        if (!withState) return true;
        game.SetResourceContext(renderer, sound);
        game.*Board = std::move(cells);
        Start(game, solved, true, std::move(play));
        return true;
    }

private:
    // The game read goes on: solved where the flags show it completed;
    // otherwise started and given the play read (when `played`), and then
    // solved where the flag read is set and the board as played is solved
    // (a won game saved while a rule hid it).
    static void Start(Game& game, bool solved, bool played, typename Game::Play&& play) {
        if (game.CompletedAsShown(solved)) {
            game.KeepSolved();
            return;
        }
        game.Init();
        if (played) game.RestorePlay(std::move(play));
        if (game.TrustedSolved(solved)) game.KeepSolved();
    }
};

}  // namespace KV3

// The resource passes over a game's looks (its ForEachGeometry), the depth of
// its position and the record slots kept by its `Records` (a TBoardLookRecords).
#define KV3_BOARD_LOOK_GAME_SLOTS                                                                       \
    KV3_LEVEL_OBJECT_GEOMETRY_PASSES                                                                    \
    float GetZ() override { return m_vPos.z; }                                                          \
    bool Save(CGFile* file) override { return Records::Save(*this, file); }                             \
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override {  \
        return Records::Load(*this, file, renderer, sound, loadResources);                              \
    }                                                                                                   \
    bool SaveState(CGFile* state, CGFile* second) override {                                            \
        return Records::SaveState(*this, state, second);                                                \
    }                                                                                                   \
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,           \
                   bool loadResources) override {                                                       \
        return Records::LoadState(*this, state, second, renderer, sound, loadResources);                \
    }
