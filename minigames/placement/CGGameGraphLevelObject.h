#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGRefArray.h"
#include "foundation/EditArraySlots.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "render/CGERRectBatch.h"

namespace KV3 {

class CGERTexture;
class CRecordTransfer;

// Factory id 52: a sliding-tile puzzle on a graph. Nodes stand on a circle
// about the position (node i at angle 2 pi i / n + start angle); every node
// but one carries a tile. A click on a tile whose node lists the empty node
// among its neighbours (lists are one-way) slides it there in 0.5 s; the
// move that brings every tile home completes at once. Reset shuffles by
// walking the hole along random edges from the solved board (one draw,
// rand() % k, per step); a shuffle that ends solved walks on, with the
// same draws, until it is not (at most as many steps again). In editing
// mode moves neither count nor complete.
//
// Own record after the common one: int32 version 3 (any value read); name,
// position, scale, angle (radians), texture and move sound names, from 3
// the can't-move sound name, the texture cell size and the drawn tile size
// (two floats each), radius, shuffle steps, the empty node, the open
// count, from 2 the start angle (radians), then the node count and per node
// int32 version 1, current tile, true tile, the rect (5 floats), the
// neighbour count and the neighbours (int32 each). Neighbour indexes
// outside the nodes are kept and skipped by play. A reader counts the open
// nodes again from the tiles, whatever the stored count says.
class CGGameGraphLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 52;
    static constexpr int32_t kClassID = 1127;
    static constexpr int32_t kRecordVersion = 3;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr float kSlideSeconds = 0.5f;

    // One node: the tile on it (-1 empty), the tile that belongs there (-1
    // for the node empty when solved), its rect on the board and the nodes
    // a tile on it may slide to.
    class CGGraphNode : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        static constexpr int32_t kClassID = 1128;

        CGGraphNode();
        ~CGGraphNode() override;
        int32_t GetClassID() override { return kClassID; }
        // " -> " and every neighbour followed by a blank.
        const char16_t* GetDisplaySuffix() override;

        // The list "m_arrNeighbours" of ints (at most 65,536).
        KV3_EDIT_ARRAY_SLOTS
        bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
        bool InsertNewArrayElement(const char16_t* name, int32_t index) override;

        int32_t m_nTile = 0;
        int32_t m_nTrueID = 0;
        CGRect m_rc;
        std::vector<int32_t> m_arrNeighbours;

    private:
        CGString m_strSuffix;
    };

    CGGameGraphLevelObject();
    ~CGGameGraphLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    KV3_LEVEL_OBJECT_MOUSE
    bool CapturesMouse() override { return m_nOpenCount != 0; }
    // Keeps the renderer, and the sound context when one is given.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    // Its own position alone.
    CGVector3 GetWorldPosition() override { return m_vPos; }
    CGVector3 GetScale() override { return m_vScale; }
    float GetAngle() override { return m_fAngleZ; }
    // Layout, then the shuffle (when steps are set), then the count.
    void Reset() override;
    // Every tile home, completion, count 0; the hole and a slide stay.
    void Skip() override;
    KV3_LEVEL_OBJECT_DRAWING
    void OnLoadResources() override { LoadTexture(); }
    float GetZ() override { return m_vPos.z; }
    // GetRect: the nodes' bounding box through the object matrix; in world
    // coordinates moved by the parent's world position too.
    KV3_LEVEL_OBJECT_SHAPE
    KV3_LEVEL_OBJECT_RECORDS

    // The node array's editor operations: adding and inserting lay the
    // nodes out again; adding answers 1.
    KV3_EDIT_ARRAY_SLOTS
    bool InsertNewArrayElement(const char16_t* name, int32_t index) override;

    // Node rects on the circle.
    void Layout();
    // The node under a scene point (through the inverse object matrix), or
    // -1; none when the matrix cannot be inverted.
    int32_t NodeAt(float x, float y);
    // The move of a click on node c.
    void Move(int32_t c);
    int32_t CountOpen() const;
    // Whether the nodes are a board play can solve: their true ids are
    // distinct and their tiles are the true ids in some order, as a move
    // keeps them (the open count a move adjusts stays the count of nodes off
    // their tile only then, and the board can be solved only then).
    bool NodesFit() const;
    bool LoadTexture();
    void ReloadSounds();
    float GetAngleDegrees() const;
    void SetAngleDegrees(float degrees) { m_fAngleZ = degrees * 0.017453292f; }
    float GetStartAngleDegrees() const;
    void SetStartAngleDegrees(float degrees);

    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    CGString m_strTexFilename;
    CGString m_strSndEffectFilename;
    CGString m_strCantMoveSndEffectFilename;
    CGVector2 m_vTexTileSize{64.0f, 64.0f};
    CGVector2 m_vRealTileSize{64.0f, 64.0f};
    float m_fRadius = 50.0f;
    float m_fStartAngel = 0.0f;
    int32_t m_nGenerateShift = 10;
    bool m_blEditingMode = false;
    CGRefArray<CGGraphNode> m_arrNodes;
    int32_t m_nOpenCount = 0;
    int32_t m_nEmptyNode = -1;
    int32_t m_nHoverNode = -1;
    int32_t m_nSlidingNode = -1;
    CGVector2 m_vSlide;
    float m_fSlideTime = 0.0f;
    CGCountedRef<CGERTexture> m_pTexture;
    CGVector2 m_vTextureSize{0.0f, 0.0f};
    CGCountedRef<CGBassSound> m_pMoveSound;
    CGCountedRef<CGBassSound> m_pCantMoveSound;

private:
    bool IsNames(const char16_t* name) const;
    bool ValidNode(int32_t index) const { return index >= 0 && index < m_arrNodes.GetCount(); }
    // One step of the hole: from node `empty` along a drawn edge; answers
    // the new empty node and the change of the open count.
    int32_t ShuffleStep(int32_t empty, int32_t& open);
    bool HasUsableNeighbour(int32_t node) const;
    void Shuffle();
    bool TransferScalars(CRecordTransfer& t);
    bool TransferNodes(CRecordTransfer& t);

    // The tiles of a frame, drawn as one batch in node order.
    CGERRectBatch m_Tiles;
};

}  // namespace KV3
