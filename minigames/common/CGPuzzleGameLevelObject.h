#pragma once
#include <cstdint>

#include "minigames/common/CGMiniGameLevelObject.h"

namespace KV3 {

class CRecordTransfer;

// The command texts a puzzle takes: each text names one of the class's
// actions. Texts are compared exactly or with the letters A-Z folded (the
// whole table, or one entry of an exact table); a command-string event
// without text names every text, so it runs the first entry.
struct SPuzzleCommand {
    const char16_t* text;
    int32_t action;
    bool foldCase = false;
};
struct SPuzzleCommands {
    const SPuzzleCommand* entries;
    int32_t count;
    bool ignoreCase;
    // The texts and the skip command act only while the puzzle is unsolved
    // (its solved flag backed by the completion bits).
    bool whileUnsolved;
};

// The toolkit the tile-grid, board and free-form puzzles share on top of the
// mini-game frame: the solved and edit-mode flags, the command road over a
// class's table of texts, Init behind Reset, completion and its reverse, the
// two drawing origins (the position, or the position plus the game
// rectangle's centre), the record head every class writes, and grid cells.
//
// It is a toolkit, not a rule: a class picks its origin and its table, and
// overrides what its own rules change (guards, hit tests, clean-ups).
class CGPuzzleGameLevelObject : public CGMiniGameLevelObject {
public:
    // The actions every table may name (reset runs ResetPuzzle); classes
    // number theirs from kFirstOwnAction.
    enum EAction : int32_t { kActionSkip = 0, kActionInit = 1, kActionReset = 2, kFirstOwnAction = 3 };
    enum EOrigin : int32_t { kOriginPosition = 0, kOriginRectCentre = 1 };
    // The texts most tables hold: "skip_btn" and "btn_skip" skip, "reset"
    // (or, in the second table, "reset_btn") and "btn_reset" run Init.
    static constexpr SPuzzleCommand kSkipOrInitTexts[] = {
        {u"skip_btn", kActionSkip}, {u"btn_skip", kActionSkip}, {u"reset", kActionInit}, {u"btn_reset", kActionInit}};
    static constexpr SPuzzleCommand kSkipOrInitButtonTexts[] = {{u"skip_btn", kActionSkip},
                                                                {u"btn_skip", kActionSkip},
                                                                {u"reset_btn", kActionInit},
                                                                {u"btn_reset", kActionInit}};

    // Command events: id 13 skips; command-string events run the action of
    // the first matching text; both are marked processed, matched or not,
    // and the class's guard may leave them without effect. Other kinds go
    // to the scene-object base.
    void ExecuteEvent(CGEvent* event) override;
    void Reset() override { Init(); }
    bool CapturesMouse() override { return true; }

    // The class's new game.
    virtual void Init() {}

    // The drawing and mouse origin at the position's z.
    CGVector3 Origin() const;
    // A scene point in the puzzle's own frame (less the origin).
    CGVector2 LocalPoint(float x, float y) const;

    // The index of a text in the table, or -1 (the table's own comparison;
    // an empty text names the first entry).
    static int32_t MatchCommand(const SPuzzleCommands& commands, const CGString& text);

    // Grid cells stored row by row: the index of (row, column) on a grid of
    // `columns` x `rows`, or -1 outside it.
    static int32_t CellIndex(int32_t row, int32_t column, int32_t rows, int32_t columns);

    bool m_blSolved = false;
    bool m_blEditMode = false;

protected:
    CGPuzzleGameLevelObject(int32_t clsid, const char16_t* name, uint32_t flags, uint32_t available, EOrigin origin);

    // The class's command texts (none by default).
    virtual const SPuzzleCommands& Commands() const;
    // Runs an action named by a command: skip, init and reset here, the
    // class's own beyond them.
    virtual void RunAction(int32_t action);
    // The reset a class's table names (kActionReset); nothing by default.
    virtual void ResetPuzzle() {}

    // Sets the solved flag and the completion bits the available flags hold.
    void Solve();
    // Clears AutoLogic, UILogicClick and UILogicDrag as far as available
    // and tells OnFlagsChanged which bits went.
    void ClearCompletion();

    // A hit on the game rectangle reports the position's depth.
    float HitDepth() override { return m_vPos.z; }

    // Name, position and game rectangle: the head of the puzzles' records.
    bool TransferHead(CRecordTransfer& t);

    // Grids of up to 256 cells a side (the tile grids, the needlework). A
    // row (or column) count the editor sets is stored when it lies in
    // 0 .. 256; another is refused with the log line "a row count outside
    // 0 .. 256" ("a column count ...").
    bool TakeGridSide(int32_t& side, int32_t value, bool rows);
    // The same check; a refused count is logged as "<value> <what> refused".
    bool TakeCountedSide(int32_t& side, int32_t value, const char16_t* what);
    // After a record's sides: one outside 0 .. 256 is logged as refused ("a
    // grid side outside 0 .. 256") and fails the transfer.
    bool CheckGridSides(CRecordTransfer& t, int32_t rows, int32_t columns);
    // The same check on reading only, logged as "rows or columns outside 0 .. 256".
    bool CheckReadSides(CRecordTransfer& t, int32_t rows, int32_t columns);

    // The table of the puzzles that take the skip texts exactly and "reset"
    // (letters folded) for an action of their own, `ResetAction`.
    template <int32_t ResetAction>
    static const SPuzzleCommands& SkipOrResetCommands() {
        static constexpr SPuzzleCommand kTexts[] = {
            {u"skip_btn", kActionSkip}, {u"btn_skip", kActionSkip}, {u"reset", ResetAction, true}};
        static constexpr SPuzzleCommands kCommands{kTexts, 3, false, false};
        return kCommands;
    }
    // The same with "start" (letters folded) for `StartAction` after them.
    template <int32_t ResetAction, int32_t StartAction>
    static const SPuzzleCommands& SkipResetOrStartCommands() {
        static constexpr SPuzzleCommand kTexts[] = {{u"skip_btn", kActionSkip},
                                                    {u"btn_skip", kActionSkip},
                                                    {u"reset", ResetAction, true},
                                                    {u"start", StartAction, true}};
        static constexpr SPuzzleCommands kCommands{kTexts, 4, false, false};
        return kCommands;
    }
    // The game rectangle laid around its own centre moved by the position
    // (the world position): the rect of the puzzles drawn about that centre.
    void GetCentredRect(CGRect& out, bool world);
    // For the classes that read their command texts themselves: a command
    // event is marked processed and id 13 skips when `skip` holds; kinds
    // other than command strings go to the scene object; a command string is
    // marked processed and its text is the answer (null for none).
    const CGString* TakeCommandText(CGEvent* event, bool skip);

    EOrigin m_eOrigin;
};

}  // namespace KV3
