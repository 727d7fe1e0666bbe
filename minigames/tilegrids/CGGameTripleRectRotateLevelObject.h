#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/common/TElementArray.h"
#include "minigames/tilegrids/TTileGridGame.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// Factory id 10010: the block rotation tile puzzle. A grid of picture tiles;
// a click turns the ring of eight tiles around the 3 x 3 block under the
// mouse one step clockwise (the centre stays) and they slide to their new
// places over the rotate time (at most the longest delay,
// foundation/WaitBounds.h). Solved when every tile shows its solved type; a
// new game starts from the solved arrangement and scrambles it by random
// counter-clockwise turns, so it can always be solved.
//
// Tiles lie row by row centred on the position. Every look-up is bounded by
// the grid and by the tile array (a missing tile acts as one outside the
// grid). A grid under 3 rows or columns has no block: clicks and Init's
// turns do nothing there. Sides are 0 .. 256.
//
// Own record after the common one: int32 version 1, name, turn sound,
// position, game rect, rows, columns, tile size, the solved byte, slide
// time, scramble turns, the cursor geometry (present word, record), the
// tile types (count, then present word and record each) and the tiles
// (count, then 20 bytes each: current, initial and solved type, slide
// offset). The state holds int32 1 and the same without geometries, which
// go to the second stream after its own int32 1.
class CGGameTripleRectRotateLevelObject : public TTileGridGame<CGGameTripleRectRotateLevelObject> {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10010;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr bool kCommandsWhileUnsolved = false;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x780000C7;
    static constexpr int32_t kMaxTurns = 1000000;
    // Further turns after a scramble that landed on the solved arrangement.
    static constexpr int32_t kMaxExtraTurns = 64;

    struct CTile {
        int32_t m_nCurrent = 0;
        int32_t m_nInitial = 0;
        int32_t m_nSolved = 0;
        CGVector2 m_vSlide{0.0f, 0.0f};
    };

    CGGameTripleRectRotateLevelObject();
    ~CGGameTripleRectRotateLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    const char16_t* GetEditorKind(const char16_t* name) override;
    // Replaces the tile type below the count, appends at any other index;
    // a value that is not a geometry changes nothing.
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    // Keeps the sound context and reloads the turn sound.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_MOUSE
    KV3_LEVEL_OBJECT_GEOMETRY_BUFFERED_DRAWING

    // Clears the solved flag (completion bits and mouse cell kept), then
    // the initial arrangement (no turns) or the solved one scrambled.
    void Init() override;
    // The solved arrangement at once, then completes.
    void Skip() override;
    void SaveSolved();
    void SaveInitial();
    // Empties the tiles and makes rows x columns zero tiles (the grid's
    // size setters make it afresh).
    void BuildGrid();
    // The tile of (row, column); null off the grid or beyond the array.
    CTile* Tile(int32_t row, int32_t column);
    // Whether the grid has a block (at least 3 x 3).
    bool HasBlocks() const { return m_nRows >= 3 && m_nCols >= 3; }
    // A block centre forced into 1 .. rows - 2 and 1 .. columns - 2.
    void Clamp(int32_t& row, int32_t& column) const;
    // Turns the ring around the clamped centre one step; nothing without blocks.
    void Turn(int32_t row, int32_t column, bool clockwise);
    bool IsSolvedArrangement() const;
    bool BoardSolved() override { return IsSolvedArrangement(); }
    bool IsSliding() const { return m_fTurnTimer > 0.0f; }
    void ReloadSound();

    float m_fRotateTime = 1.5f;
    int32_t m_nGenerateTurnCount = 16;
    CGString m_strSndFilename;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomCursor;
    CGRefArray<CGExpSimpleGeometryR> m_arrTileTypes;
    std::vector<CTile> m_arrTiles;
    float m_fTurnTimer = 0.0f;
    int32_t m_nMouseRow = -1;
    int32_t m_nMouseCol = -1;

private:
    static CGExpSimpleGeometryR* NewType() { return new CGExpSimpleGeometryR(); }
    IElementArray* FindElementArray(const char16_t* name);
    void StopSlides();
    void ClearMouse() { m_nMouseRow = m_nMouseCol = -1; }
    bool TransferSettings(CRecordTransfer& t);
    bool TransferTiles(CRecordTransfer& t, std::vector<CTile>& tiles);
    bool TransferLooks(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& cursor,
                       CGRefArray<CGExpSimpleGeometryR>& types, CGERenderer* renderer, bool loadResources);
    void ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type);

    CGCountedRef<CGBassSound> m_pTurnSound;
    TElementArray<CGExpSimpleGeometryR, &NewType> m_TypesArray{u"m_arrTileTypes", m_arrTileTypes};
};

}  // namespace KV3
