#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "foundation/CGRefArray.h"
#include "foundation/CGVector2.h"
#include "foundation/PropertyRows.h"
#include "minigames/cellgrids/CellGridPieces.h"
#include "minigames/common/CGMiniGameLevelObject.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CRecordTransfer;

// Factory id 10009: the one-stroke graph. The player clicks a node to
// start, then neighbouring nodes one after another; each click along an
// edge not drawn yet extends the stroke, a click back along the stroke's
// last edge takes that edge back, and an edge is never drawn twice. Solved
// when the stroke holds every edge. While drawing, a band follows the mouse
// from the current node and shows whether the hovered node is a legal step.
//
// Nodes are numbered by their place in the node list; edges are built from
// each node's neighbour numbers. Positions are in the game's own frame,
// placed by the object's scale, turn and position.
class CGGameEulerGraphLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10009;
    // Records without the current node's picture are written as version 3,
    // records holding it as version 4 (it follows the current node; version
    // 2 records hold it there too).
    static constexpr int32_t kRecordVersion = 3;
    static constexpr int32_t kRecordVersionWithMouse = 4;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr float kLineWidth = 32.0f;
    static constexpr float kLineRepeat = 32.0f;

    // A node: its number (its index in the node list), its position and the
    // numbers of the nodes joined to it.
    class CGGraphNode : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        int32_t GetClassID() override { return 0; }
        // " -> " then every neighbour number followed by a blank.
        const char16_t* GetDisplaySuffix() override;
        KV3_CELL_GRID_NODE_ARRAY_SLOTS
        bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
        int32_t AddArrayValue(const char16_t* name, const CEditParamValue& value) override;

        // The node record: version 1, number, position, neighbour count and
        // numbers. A reader appends the numbers it reads.
        bool Transfer(CRecordTransfer& t);

        int32_t m_nID = 0;
        CGVector2 m_vPos;
        std::vector<int32_t> m_arrNeighbours;

    private:
        bool IsNeighbours(const char16_t* name) const;
        CGString m_strSuffix;
    };

    // An undirected edge between two node numbers; `drawn` while it is in
    // the stroke.
    struct SEdge {
        bool drawn = false;
        int32_t a = 0;
        int32_t b = 0;
        bool Joins(int32_t x, int32_t y) const { return (a == x && b == y) || (a == y && b == x); }
    };

    CGGameEulerGraphLevelObject();
    ~CGGameEulerGraphLevelObject() override;

    KV3_CELL_GRID_GAME_SLOTS
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_MOUSE
    bool CapturesMouse() override { return true; }
    CGVector3 GetScale() override { return m_vScale; }
    float GetAngle() override { return m_fAngleZ; }
    CGVector3 GetWorldPosition() override { return m_vPos; }
    void Reset() override;
    void Skip() override;
    // Hits and rects: inside the local rect (game rect grown by the nodes,
    // placed by the world matrix), edges included; the depth is the
    // position's z.
    KV3_CELL_GRID_OWN_DRAWING_SLOTS

    // Adding appends a new node; 1, or 0 when none can be added.
    KV3_CELL_GRID_NODE_ARRAY_SLOTS

    bool LoadTextures();
    bool LoadSounds();
    // The edge list again from the nodes' neighbour numbers (every mark clear).
    void BuildEdges();
    // The index of the first edge joining a and b, or -1.
    int32_t FindEdge(int32_t a, int32_t b) const;
    // The node within the pick radius of a point of the parent's space (the
    // first in list order), or -1; the point in the game's frame becomes the
    // mouse point. A world matrix that cannot be inverted finds no node.
    int32_t NodeAt(float x, float y);
    // Completes when the stroke holds as many edges as the list.
    bool CheckCompleted();
    // Every edge drawn.
    bool BoardSolved() override { return m_arrEdges.size() == m_arrStroke.size(); }

    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    CGString m_strSndEffectFilename;
    CGString m_strCantMoveSndEffectFilename;
    CGVector2 m_vMouse;
    int32_t m_nCurrentNode = -1;
    float m_fNodeRadius = 16.0f;
    CGRefArray<CGGraphNode> m_arrNodes;
    std::vector<SEdge> m_arrEdges;
    std::vector<SEdge> m_arrStroke;
    bool m_blEditingMode = false;
    bool m_blCompleted = false;
    bool m_blMouseInside = false;
    bool m_blLegalMove = false;
    int32_t m_nHoverNode = -1;
    CGCountedRef<CGBassSound> m_pMoveSound;
    CGCountedRef<CGBassSound> m_pCantMoveSound;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomVertNormal;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomVertOverTrue;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomVertOverFalse;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomVertSelected;
    CGCountedRef<CGERTexture> m_pTexDisable;
    CGCountedRef<CGERTexture> m_pTexTrue;
    CGCountedRef<CGERTexture> m_pTexFalse;
    CGCountedRef<CGERTexture> m_pTexSelected;
    CGString m_strTexDisableFilename;
    CGString m_strTexTrueFilename;
    CGString m_strTexFalseFilename;
    CGString m_strTexSelectedFilename;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomMouse;

protected:
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    bool IsNodes(const char16_t* name) const;
    // Appends the edge and indexes it by its two ends (the first one listed
    // for a pair is the one found).
    void AddEdge(const SEdge& edge);
    bool TransferPlace(CRecordTransfer& t);
    bool TransferNames(CRecordTransfer& t);
    bool TransferGeometries(CRecordTransfer& t, CGERenderer* renderer, bool createNow);
    bool TransferNodes(CRecordTransfer& t);
    bool TransferStroke(CRecordTransfer& t);
    // Marks every edge the stroke holds as drawn.
    void MarkStroke();
    CGGraphNode* NodeOf(int32_t number) const;
    void DrawEdge(CGERenderer* renderer, const SEdge& edge, CGERTexture* texture, uint32_t color);
    static void DrawPicture(CGERenderer* renderer, CGExpSimpleGeometryR* picture, const CGVector2& at, float alpha);
    void ForEachGeometry(const std::function<void(CGExpSimpleGeometryR&)>& use);

    // Edge indexes by their unordered pair of ends, so lookups stay cheap on
    // large graphs.
    std::unordered_map<uint64_t, int32_t> m_EdgeIndex;
};

}  // namespace KV3
