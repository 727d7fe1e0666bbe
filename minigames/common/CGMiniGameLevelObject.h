#pragma once
#include <cstdint>
#include <functional>

#include "foundation/CGArray.h"
#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGBassSound;
class CGERTexture;
class CGEventArray;
class CGImgFontR;
class CGERenderer;
class CGSndManager;
class CRecordTransfer;

// The record slots of a game with records of its own, declared in its class
// and defined in its .cpp: Save and Load of the level record, SaveState and
// LoadState of the saved state.
#define KV3_LEVEL_OBJECT_RECORDS                                                                        \
    bool Save(CGFile* file) override;                                                                   \
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;   \
    bool SaveState(CGFile* state, CGFile* second) override;                                             \
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,           \
                   bool loadResources) override;

// The resource passes of a game with resources of its own: remaking and
// freeing them when the device is lost and back.
#define KV3_LEVEL_OBJECT_RESOURCES                                                                      \
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;                             \
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;

// A drawn game's frame slots: Render, Update and the resource passes.
#define KV3_LEVEL_OBJECT_DRAWING                                                                        \
    bool Render(CGERenderer* renderer) override;                                                        \
    bool Update(int32_t frameId, float seconds) override;                                               \
    KV3_LEVEL_OBJECT_RESOURCES

// The mouse slots of a game played with the left button: leaving, moving
// and pressing.
#define KV3_LEVEL_OBJECT_MOUSE                                                                          \
    bool OnMouseLeave(float x, float y, uint32_t keys) override;                                        \
    bool OnMouseMove(float x, float y, uint32_t keys) override;                                         \
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;

// The mouse slots of a game played by dragging with the left button:
// KV3_LEVEL_OBJECT_MOUSE and the release.
#define KV3_LEVEL_OBJECT_DRAG                                                                           \
    KV3_LEVEL_OBJECT_MOUSE                                                                              \
    bool OnMouseLBtnUp(float x, float y, uint32_t keys) override;

// The kind slots of a game with a class id of its own (its kClassID), its
// own property classes and its own clean-up.
#define KV3_LEVEL_OBJECT_KIND                                                                           \
    int32_t GetClassID() override { return kClassID; }                                                  \
    int32_t GetPropertyClassID(const char16_t* name) override;                                          \
    void CleanUp() override;

// The hit test and rectangle of a game with a shape of its own.
#define KV3_LEVEL_OBJECT_SHAPE                                                                          \
    bool HitTest(float x, float y, float* z) override;                                                  \
    bool GetRect(CGRect& out, bool world) override;

// What every mini-game of this library shares: its own name, its position
// in the parent's space, the game rectangle relative to that position, the
// render and sound contexts its pictures and sounds come from, the skip
// command, completion, hit tests and rects over the game rectangle, and the
// drawing origin that trembles while the object vibrates.
//
// Each game lists its own properties after the 42 common ones and keeps its
// records itself; this class adds no property and no record field.
class CGMiniGameLevelObject : public CGLevelObject {
public:
    // Editor filters of texture and sound file names: pairs of description
    // and pattern, each text ending in a zero unit, one more ending the list.
    static constexpr char16_t kImageFilter[] = u"Image files (*.jpg, *.png)\0*.jpg;*.png\0All files *.*\0*.*\0";
    static constexpr char16_t kSoundFilter[] =
        u"Sound files (*.ogg, *.mp3, *.wav)\0*.ogg;*.mp3;*.wav\0All files *.*\0*.*\0";
    // The command id and the command text that skip a game.
    static constexpr int32_t kSkipCommand = 13;
    static constexpr const char16_t* kSkipText = u"skip_btn";
    // The renderer's resource kind whose textures the games reload and free.
    static constexpr int32_t kManagedResources = 16;
    // The largest board a game builds (rows x columns); larger layouts make
    // no board, so sizes read from data never make a huge allocation.
    static constexpr int64_t kMaxCells = 65536;
    // The bound of a number a game reads to step from, add up or scale (a
    // grid place, a digit on a board): a few such numbers summed, or one
    // times a board side, stay inside the int32 range.
    static constexpr int32_t kMaxStoredNumber = 1 << 20;

    ~CGMiniGameLevelObject() override;

    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    // The parent's world position plus the own position.
    CGVector3 GetWorldPosition() override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    // Keeps both contexts (the sound context counted); null is accepted.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    // Command id 13 and the command text "skip_btn" (or an empty text) run
    // the skip and are marked processed; other command ids are only marked
    // processed; every other kind goes to the base. Null is ignored.
    void ExecuteEvent(CGEvent* event) override;
    // Inside the game rectangle moved by the position, edges included; z
    // receives HitDepth().
    bool HitTest(float x, float y, float* z) override;
    // The game rectangle moved by the position, or by the world position.
    bool GetRect(CGRect& out, bool world) override;

    // Puts the board into its solved state and completes the game.
    virtual void Skip() {}

    // Whether the flags show the game completed: every completion bit the
    // available flags allow is set (true when none is allowed, as then no
    // flag can show it).
    bool ShowsCompletion() const;
    // A game's own solved (completed, over) flag as the completion bits back
    // it: set only while the flags show the game completed. A skip that does
    // nothing once solved asks it, so a game the level does not see
    // completed is always completed; a game whose board keeps no trace of
    // its win reads its flag through it.
    bool CompletedAsShown(bool solved) const { return solved && ShowsCompletion(); }
    // Whether the board as it stands is solved, by the game's own test (the
    // one its moves end with); false for a game with no board to test.
    virtual bool BoardSolved() { return false; }
    // A solved flag as a record or state carries it: set only where the
    // flags show the game completed or the board is solved. A reader asks it
    // of the flag read once the whole record or state is read (the flag may
    // come before the board), so a won game saved while a rule hid it (its
    // completion bits cleared) stays won, while a damaged flag over an
    // unsolved board reads clear and play and skip complete the game. A
    // writer asks it too, so a flag set without either (a game lost rather
    // than won) is written clear, as it would be read.
    bool TrustedSolved(bool solved) { return solved && (ShowsCompletion() || BoardSolved()); }
    // Whether a record that holds no board is of a game not yet dealt (a
    // designer's level, whose new game deals it): `untouched` says the
    // game's own fields show nothing played (nothing found, selected or
    // moved, no misplaced count), and the flags show no completion. A game
    // under way whose board was lost reads otherwise, and is refused: read
    // as not yet dealt, a saved game would go on with no board.
    bool ReadsAsNotYetDealt(bool untouched) const;

    // The object's mouse operations, as the scene's mouse handling calls
    // them: a point of the parent's space and the button key state. The
    // answer tells whether the game used the input; the frame answers false.
    bool OnMouseLeave(float, float, uint32_t) override { return false; }
    bool OnMouseMove(float, float, uint32_t) override { return false; }
    bool OnMouseLBtnDown(float, float, uint32_t) override { return false; }
    bool OnMouseLBtnUp(float, float, uint32_t) override { return false; }
    bool OnMouseRBtnDown(float, float, uint32_t) override { return false; }
    // Whether the game keeps the mouse after a press (open, unsolved).
    bool CapturesMouse() override { return false; }

    // Whether the text of a command-string event names the command; an
    // empty text names every command.
    static bool CommandMatches(const CGString& text, const char16_t* command);

    CGString m_strName;
    CGVector3 m_vPos;
    CGRect m_rcGame;

    // Takes the name, the position and the game rectangle of a copy that
    // read them.
    void TakePlacement(const CGMiniGameLevelObject& read);
    // The position, the game rectangle and the name through the transfer,
    // in that order, as the games' records lead with them; true while the
    // transfer is good.
    bool TransferPlacement(CRecordTransfer& t);

protected:
    CGMiniGameLevelObject(int32_t clsid, const char16_t* name, uint32_t flags, uint32_t available,
                          const CGVector3& position);

    // The depth a hit on the game rectangle reports.
    virtual float HitDepth() { return m_rcGame.z + m_vPos.z; }
    // A point of the parent's space measured from the game rectangle's
    // top-left corner.
    CGVector2 BoardPoint(float x, float y) const;
    // The board's top-left corner in the parent's space at the position's z.
    CGVector3 BoardOrigin() const;
    // Sets AutoLogic, UILogicClick and UILogicDrag as far as available and
    // tells OnFlagsChanged which bits this turned on.
    void Complete() { SetCompleted(); }
    // White with the object's effective alpha.
    uint32_t QuadColor();
    // Pushes the world matrix and moves it to `origin`, plus the trembling
    // offset while the object vibrates and `tremble` is set.
    void PushOrigin(CGERenderer* renderer, CGVector3 origin, bool tremble);
    static void PopOrigin(CGERenderer* renderer);

    // Replaces the texture by the one of the file (through the render
    // context's data folder); null without a context or a name, or when the
    // file does not load. True when a texture was taken.
    bool LoadTexture(CGCountedRef<CGERTexture>& texture, const CGString& file);
    // The same, and a texture taken gives its image's share of the texture
    // (GetUVScale) to `uvScale`, which is kept otherwise.
    bool LoadTexture(CGCountedRef<CGERTexture>& texture, const CGString& file, CGVector2& uvScale);
    // Lets the font go and takes the frame's font of that name (null when
    // the level has none). Without a frame nothing changes.
    void LoadFont(CGCountedRef<CGImgFontR>& font, const CGString& name);
    // The level-0 size of a texture, or the fallback without one.
    static CGVector2 TextureSize(CGERTexture* texture, const CGVector2& fallback);
    // Stops and drops the sound, then takes the file's sound from the sound
    // context; null without a context or a name. True when a sound was taken.
    bool LoadSound(CGCountedRef<CGBassSound>& sound, const CGString& file);
    static void DropSound(CGCountedRef<CGBassSound>& sound);
    static void PlaySound(CGBassSound* sound);

    // Runs the events (none: nothing) in the logic machine of the object's
    // frame, as the games' event arrays are run; nothing without a frame.
    void RunFrameEvents(CGEventArray* events);
    // Pushes the world matrix scaled by the fade scale and moved to the
    // position plus the trembling offset, and applies it.
    void PushFadedOrigin(CGERenderer* renderer);
    // A saved state written to whichever of its two streams is open, each
    // after its version word: `first` in the state (`stateVersion`), `rest`
    // in the second stream (`secondVersion`). The answer is theirs (a
    // stream that is not open counts as written).
    using StatePart = std::function<bool(CRecordTransfer&)>;
    static bool WriteStateStreams(CGFile* state, CGFile* second, int32_t stateVersion, int32_t secondVersion,
                                  const StatePart& first, const StatePart& rest);
    // Reads what WriteStateStreams wrote: each open stream's version word,
    // then its part (the second only once the state went through). True
    // when every open stream was read and its part answered true.
    static bool ReadStateStreams(CGFile* state, CGFile* second, const StatePart& first, const StatePart& rest);
    // One stream of a saved state, when it is open: the version word
    // `version`, then `part` through a transfer whose gates read as a record
    // of version `gates`. The answer is the part's (a stream that is not
    // open counts as written).
    static bool WriteStateStream(CGFile* file, int32_t version, int32_t gates, const StatePart& part);
    // The end of a saved state whose first stream `first` is written: the
    // second stream, when open, as the version word `version` and `rest`.
    // True when the first stream went through, and the second when open.
    static bool EndWithSecondStream(const CRecordTransfer& first, CGFile* second, int32_t version,
                                    const std::function<void(CRecordTransfer&)>& rest);
    // Clears the own fields a clean-up empties in every game: the contexts.
    void DropContexts();
    // The common clean-up (links, event arrays, common fields) for the games
    // whose own clean-up leaves the flags as they are.
    void CleanUpKeepingFlags();
    // The common clean-up for the games that start afresh: the flags set to
    // the given ones, the name and the position emptied.
    void CleanUpResettingFlags(uint32_t flags, uint32_t available);
    static bool IsOpen(CGFile* file);
    // The level record of a game whose own part is one field list for both
    // directions, `transfer(t, createNow)`. Saving writes the base's record,
    // then the part as `version`; loading reads the base's record, keeps
    // the contexts, then reads the part, and a part not read whole is
    // logged and cleans the object up (false).
    using RecordPart = std::function<bool(CRecordTransfer&, bool)>;
    bool SaveRecord(CGFile* file, int32_t version, const RecordPart& transfer);
    bool LoadRecord(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources,
                    const RecordPart& transfer);
    // The second stream of a saved state for the games that keep nothing
    // there but the state's version word: written when the stream is open
    // (true when it is not), and read back from an open stream (false when
    // the word is cut).
    static bool WriteSecondStreamWord(CGFile* second, int32_t version);
    // A saved state written to whichever of its two streams is open, each
    // as its version word (`version`) and its fields: `first` in the state,
    // `rest` in the second stream. True when a stream was open and each one
    // written went through.
    static bool WriteOpenStreams(CGFile* state, CGFile* second, int32_t version,
                                 const std::function<void(CRecordTransfer&)>& first,
                                 const std::function<void(CRecordTransfer&)>& rest);
    static bool ReadSecondStreamWord(CGFile& second);
    // The end of such a game's LoadState: true without a second stream; with
    // one, false when its word is cut, else `loadTextures()` runs when
    // resources are to be made, and true.
    template <class LoadTextures>
    static bool ReadSecondStreamAndTextures(CGFile* second, bool loadResources, LoadTextures&& loadTextures) {
        if (!IsOpen(second)) return true;
        if (!ReadSecondStreamWord(*second)) return false;
        if (loadResources) loadTextures();
        return true;
    }
    // The saved state of a game that keeps its fields in the first stream,
    // after the version word `version`, and that word alone in the second.
    // `fields(t)` exchanges the fields through a transfer whose gates read
    // as a level record of version `gates`, and answers whether they went
    // through (on reading: were read whole and fit). Saving writes the
    // base's state first; loading reads it, refuses another word, reads the
    // fields, then the second stream as ReadSecondStreamAndTextures does
    // (`loadTextures` may be empty).
    bool SaveStateWithWord(CGFile* state, CGFile* second, int32_t version, int32_t gates, const StatePart& fields);
    bool LoadStateWithWord(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                           bool loadResources, int32_t version, int32_t gates, const StatePart& fields,
                           const std::function<void()>& loadTextures);
    // A level record's head, once `read`, names the textures: the contexts
    // are kept and `loadTextures()` runs when resources are to be made.
    template <class LoadTextures>
    void TakeContextsAndTextures(bool read, CGERenderer* renderer, CGSndManager* sound, bool loadResources,
                                 LoadTextures&& loadTextures) {
        if (!read) return;
        SetResourceContext(renderer, sound);
        if (loadResources) loadTextures();
    }

    // Board helpers of the grid games. The cell (row by row) of a board
    // point on a grid of rows x columns cells over width x height: -1 left
    // of or above the board, on or beyond its right or bottom edge, and for
    // an empty grid or one beyond the largest board.
    static int32_t GridCell(const CGVector2& point, float width, float height, uint32_t rows, uint32_t columns);
    // rows x columns, without overflow: counts beyond the largest board
    // all answer kMaxCells + 1.
    static int64_t CellCount(uint32_t rows, uint32_t columns) {
        const uint64_t n = uint64_t{rows} * columns;
        return n > uint64_t{kMaxCells} ? kMaxCells + 1 : static_cast<int64_t>(n);
    }
    // Whether a stored board holds exactly n tiles, each a cell of the board.
    static bool BoardFits(const CGArray<uint32_t>& board, int64_t n);
    // Whether a stored cell index is -1 (none) or a cell below n.
    static bool CellOrNone(int32_t cell, int64_t n) { return cell >= -1 && cell < n; }
    // The board 0 .. n - 1 (nothing for n beyond kMaxCells).
    static void FillIdentity(CGArray<uint32_t>& board, int64_t n);
    // Logs a refused record of the class.
    void LogRefused(const char16_t* what);
    // Logs a size the editor set that the game does not take: the kind's
    // name, the object's name in quotes, then "<value> <what> refused".
    void LogSizeRefused(int32_t value, const char16_t* what);
    // Passes `read` on; a record that was not read whole is logged as
    // refused, cut or unreadable.
    bool ReadIntact(bool read);
    // ReadIntact, and a record not read whole also cleans the object up, so
    // no half-read field stays behind.
    bool ReadIntactOrCleanUp(bool read);
    // Reads a level record's version word: true (and logged as an unknown
    // version) when it was read and lies outside 1 .. newest. A word that
    // cannot be read is left to the transfer's own failure.
    bool RecordVersionRefused(CRecordTransfer& t, int32_t newest);
    // Reads a state record's version word: true (and logged as an unknown
    // state version) when it was read and is not `expected`. A word that
    // cannot be read is left to the transfer's own failure.
    bool StateVersionRefused(CRecordTransfer& t, int32_t expected);
    // A version word inside a state record: written as `version`; on
    // reading, another value fails the transfer.
    static void TransferVersionWord(CRecordTransfer& t, int32_t version);
    // A number the game steps from, adds up or scales: a reader fails the
    // transfer on one beyond kMaxStoredNumber either way.
    static bool TransferNumber(CRecordTransfer& t, int32_t& value);
    // The game's solved flag (one byte): written as TrustedSolved has it,
    // read as stored; a reader passes what it read through TrustedSolved
    // once the rest of the record or state is read.
    bool TransferSolved(CRecordTransfer& t, bool& solved);
    bool TransferSolved(CRecordTransfer& t, uint8_t& solved);
    // The same stored as an int32 word.
    bool TransferSolvedWord(CRecordTransfer& t, bool& solved);

    CGERenderer* m_pRenderer = nullptr;
    CGCountedRef<CGSndManager> m_pSound;
};

}  // namespace KV3
