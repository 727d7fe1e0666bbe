#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGMatrix.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CTurnedPiecesBatch.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/common/TElementArray.h"
#include "minigames/freeform/CGIndexListElement.h"
#include "minigames/freeform/CGTurnedPuzzleLevelObject.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// Factory id 10039: the polygon-twister puzzle. G groups of C pieces sit on
// small circles in a ring around the centre. A group's button turns its
// pieces one place round its circle; each group's first place lies on the
// central circle, and the central button turns those first places one
// place round it, moving one piece from every group into the next. Solved
// when every group holds the pieces that started in it, in any order.
// Turns are animated over the moving time (at most the longest delay,
// foundation/WaitBounds.h) with a per-group environment geometry (and a
// central one) turning along.
//
// The puzzle's centre is the position plus the game rectangle's centre;
// the whole puzzle is turned by the angle (degrees). Only AutoLogic is
// available. A level holds the saved initial arrangement; without one Init
// builds the solved board (in edit mode, which never completes).
//
// Own record after the common one: int32 version (1), position, game rect,
// name, angle, G, C, the saved groups and pieces, the radii, the moving
// time, the two button geometries, the piece types' geometries, the moving
// sound name and the environment geometries. G x C above 65,536 is refused.
// A game under way (a turn made or turning) is written as version 2, which
// adds the game as played, so a loaded game goes on where it was, inside a
// turn too; a version 1 record starts again. The state (version 2) adds
// the game as played likewise; a version 1 state starts again.
class CGGamePolygonTwisterLevelObject : public CGTurnedPuzzleLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10039;
    static constexpr int32_t kClassID = 0x475;
    static constexpr int32_t kRecordVersion = 1;
    // The record of a game under way: version 1 and the game as played.
    static constexpr int32_t kUnderWayVersion = 2;
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x60000007;
    static constexpr int64_t kMaxPieces = 65536;

    enum EGameState : int32_t { kUnstarted = -1, kIdle = 0, kTurning = 1, kDone = 2 };

    struct SPiece {
        int32_t home = 0;
        int32_t type = 0;
        CGVector2 pos;
        CGVector2 start;
    };

    // One group: its places (piece indexes, place 0 first), radius and centre.
    class CPolygonTwisterGroup : public CGIndexListElement {
        KV3_PROPERTY_INTERFACE(CGIndexListElement)

    public:
        CPolygonTwisterGroup() : CGIndexListElement(u"m_arrElementIndexes", m_arrElementIndexes, false) {}
        CPolygonTwisterGroup* Clone() override;
        // The record: version 1, radius, centre, count and indexes.
        bool Transfer(CRecordTransfer& t);

        std::vector<int32_t> m_arrElementIndexes;
        float m_fRadius = 0.0f;
        CGVector2 m_vCentre;
    };

    using Groups = CGRefArray<CPolygonTwisterGroup>;
    using GeometryList = std::vector<CGCountedRef<CGExpSimpleGeometryR>>;

    CGGamePolygonTwisterLevelObject();
    ~CGGamePolygonTwisterLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    KV3_ARRAY_SLOT_DECLARATIONS
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    KV3_LEVEL_OBJECT_GEOMETRY_PASSES
    KV3_LEVEL_OBJECT_RECORDS

    void Init() override;
    void Skip() override;
    void ResetGame() override;
    void SaveInitState();
    void Build();
    void Layout();
    void SetGameState(int32_t state);
    bool IsSolved() const;
    // Whether a turn runs, the game is done or the groups left the
    // arrangement a new game starts from.
    bool IsUnderWay() const;
    // The button under a point of the turned frame: G for the central one,
    // a group index, or -1 (always -1 outside the idle state).
    int32_t ButtonAt(float x, float y) const;
    // Group and piece counts as the editor sets them (each rebuilds); a
    // negative count or more than 65,536 pieces is refused with a log line.
    bool SetGroupCount(int32_t count);
    bool SetChildCount(int32_t count);
    void SetEditMode(bool on);

    float m_fCenterRadius = 100.0f;
    float m_fChildRadius = 50.0f;
    int32_t m_nGroupCount = 4;
    int32_t m_nChildInGroupCount = 4;
    float m_fMovingTime = 1.0f;
    GeometryList m_arrStaticTypes;
    GeometryList m_arrCenterEnvs;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomButtonNormal;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomButtonOver;
    CGString m_strSndMovingID;
    Groups m_arrGroups;
    std::vector<SPiece> m_arrPieces;
    Groups m_arrSavedGroups;
    std::vector<SPiece> m_arrSavedPieces;
    int32_t m_nGameState = kUnstarted;
    int32_t m_nPressed = -1;
    float m_fTimer = 0.0f;
    CGMatrix m_mtrxTurnBase;

private:
    // Takes both counts and rebuilds; refused counts log `asked` as `what`.
    bool SetCounts(int32_t groups, int32_t children, int32_t asked, const char16_t* what);
    GeometryList* FindGeometryList(const char16_t* name);
    CGExpSimpleGeometryR* PressedEnv();
    CGExpSimpleGeometryR* Env(int32_t index) const;
    SPiece* PieceAt(int32_t index);
    void CentralExchange();
    bool TransferSettings(CRecordTransfer& t, Groups& savedGroups);
    bool TransferLooks(CRecordTransfer& t, CGERenderer* renderer, bool loadResources);
    void TakeRead(CGGamePolygonTwisterLevelObject& read);
    bool TransferPlay(CRecordTransfer& t);
    void RestorePlay(CGGamePolygonTwisterLevelObject& read);
    // Whether groups and pieces fit the board: G groups of C places over
    // G x C pieces, each place naming one of them.
    bool ArrangementFits(const Groups& groups, const std::vector<SPiece>& pieces) const;
    // Replaces (with a log line) a saved arrangement that does not fit the
    // board, as the counts may have changed after it was saved, by the board
    // built anew: Init then starts play from it, out of edit mode (where a
    // solved arrangement would not complete) as from the design's own,
    // rather than taking groups the counts do not lay out; and what the game
    // writes later holds an arrangement that fits.
    void ReplaceSavedArrangementThatDoesNotFit();
    void ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type);
    void DrawButton(int32_t index, const CGVector2& at, float alpha);

    CGERenderer* m_pGeometryRenderer = nullptr;
    // The buttons and pieces of a frame, drawn a few batches at a time.
    CTurnedPiecesBatch m_Batch;
};

}  // namespace KV3
