#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/CGRefArray.h"
#include "foundation/CGVector2.h"
#include "foundation/PropertyRows.h"
#include "minigames/cellgrids/CellGridPieces.h"
#include "minigames/common/CGMiniGameLevelObject.h"

namespace KV3 {

class CGButton;
class CGExpSimpleGeometryR;
class CParticleSystem;
class CRecordTransfer;

// Factory id 10021: disjoint lines. Coloured controls stand on nodes joined
// by edges, each node linked to at most one neighbour per direction (0 left,
// 1 up, 2 right, 3 down). A click selects a control; a release on one of the
// four direction buttons around it moves it along that edge, drawing a line
// in its colour behind it (a glide of 1 / speed seconds, at most the longest
// motion, foundation/WaitBounds.h), and stepping back along its last edge
// takes that edge back. No control steps onto a node another control stands
// on or another line reaches. Solved when every control stands on its end
// node. Things lower on the board are drawn larger.
//
// Positions are relative to the position alone; the game rect gives the
// depth scale and the starting bounds of the rect.
class CGGameDisjointLineLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10021;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr int32_t kDirections = 4;

    // An unordered edge between two node ids; `occupied` while it is part
    // of a line.
    struct SEdge {
        bool occupied = false;
        int32_t a = -1;
        int32_t b = -1;
        bool Joins(int32_t x, int32_t y) const { return (a == x && b == y) || (a == y && b == x); }
    };

    // A node: its id (its index), its position, the colour mark of the line
    // through it and its neighbour ids per direction (-1 for none).
    class CGGraphNode : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        int32_t GetClassID() override { return 0; }
        // " -> " then each link that is not -1 followed by a blank.
        const char16_t* GetDisplaySuffix() override;
        // The 32-byte node record: version 1, id, position, four links.
        bool Transfer(CRecordTransfer& t);

        int32_t m_nID = 0;
        CGVector2 m_vPos;
        uint32_t m_dwMark = 0;
        int32_t m_nLink[kDirections] = {-1, -1, -1, -1};

    private:
        CGString m_strSuffix;
    };

    // A coloured token: its start, end and current node, its line (edges in
    // travel order, a the node left, b the node entered), the solution line
    // skip shows, its looks and the effect shown on its end node.
    class CControl : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        explicit CControl(CGGameDisjointLineLevelObject* owner);
        ~CControl() override;

        int32_t GetClassID() override { return 0; }
        // 0x300 for the three geometries, 1 for the particle system.
        int32_t GetPropertyClassID(const char16_t* name) override;

        void OnCreateResources(CGERenderer* renderer, int32_t type);
        void OnReleaseResources(CGERenderer* renderer, int32_t type);
        void CreateVBs(CGERenderer* renderer);
        bool Update(int32_t frameId, float seconds);
        // Version 2: name, visible byte, current, start and end node, colour,
        // the three geometries, line, true path, particle system. Version 1
        // records start at the current node.
        bool Save(CGFile* file);
        bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool createNow);
        bool SaveState(CGFile* state, CGFile* resources);
        bool LoadState(CGFile* state, CGFile* resources, CGERenderer* renderer, CGSndManager* sound,
                       bool createNow);

        CGGameDisjointLineLevelObject* m_pOwner;
        CGString m_strID;
        bool m_blVisible = true;
        int32_t m_nStartNode = 0;
        int32_t m_nEndNode = 0;
        int32_t m_nCurNode = 0;
        uint32_t m_dwColor = 0;
        std::vector<SEdge> m_arrLine;
        std::vector<SEdge> m_arrTruePath;
        CGCountedRef<CGExpSimpleGeometryR> m_pGeomNorm;
        CGCountedRef<CGExpSimpleGeometryR> m_pGeomSel;
        CGCountedRef<CGExpSimpleGeometryR> m_pGeomOver;
        // The normal or the selected geometry (held by those fields).
        CGExpSimpleGeometryR* m_pCurrentGeometry = nullptr;
        CGCountedRef<CParticleSystem> m_pTruePosPS;

    private:
        bool TransferGeometries(CRecordTransfer& t, CGERenderer* renderer, bool createNow);
        bool TransferParticles(CRecordTransfer& t, CGERenderer* renderer, bool createNow);
    };

    CGGameDisjointLineLevelObject();
    ~CGGameDisjointLineLevelObject() override;

    KV3_CELL_GRID_GAME_SLOTS
    CGVector3 GetWorldPosition() override { return m_vPos; }
    KV3_LEVEL_OBJECT_DRAG
    KV3_CELL_GRID_PLAY_SLOTS
    bool Update(int32_t frameId, float seconds) override;
    KV3_CELL_GRID_OWN_DRAWING_SLOTS

    // Adding appends a new node (id: the last id plus 1) or control; 1, or 0.
    KV3_CELL_GRID_NODE_ARRAY_SLOTS

    // Controls back on their start nodes, lines, occupancy and marks cleared.
    void Init();
    // Node links again from the edge list.
    void UpdateNeighbors();
    // Every control's line becomes its true path.
    void SaveTruePath();
    // The edge list again from the node links (every edge free).
    void BuildEdges();
    // The depth scale at a local height: 0.61 at the rect's top, 1 at its
    // bottom (about the rect's middle height).
    float DepthScale(float y) const;
    // Whether the selected control may move in the direction.
    bool CanMove(int32_t direction) const;
    void Move(int32_t direction);
    bool CheckSolved();
    // Every control on its end node.
    bool BoardSolved() override;
    bool LoadEdgeTexture();
    bool LoadMoveSound();
    CGGraphNode* NodeOf(int32_t id) const;
    int32_t FindEdge(int32_t a, int32_t b) const;
    int32_t PickNode(const CGVector2& local) const;
    CControl* PickControl(const CGVector2& local) const;

    float m_fNodeRadius = 16.0f;
    float m_fEdgeWidth = 12.0f;
    int32_t m_nDraggedNode = -1;
    int32_t m_nFirstNode = -1;
    int32_t m_nSecondNode = -1;
    int32_t m_nClickedNodeID = -1;
    bool m_blShowSelection = false;
    bool m_blAllowed[kDirections] = {false, false, false, false};
    bool m_blAnimating = false;
    CGVector2 m_vAnimatedPos;
    CGVector3 m_vMoveOffset;
    float m_fAnimation = 0.0f;
    float m_fSpeedMove = 1.0f;
    CGCountedRef<CControl> m_pSelected;
    CGCountedRef<CControl> m_pHovered;
    CGCountedRef<CGButton> m_pButtons[kDirections];
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomCircle;
    CGRect m_rcCircle;
    CGString m_strSndEffectFilename;
    CGCountedRef<CGBassSound> m_pMoveSound;
    CGRefArray<CGGraphNode> m_arrNodes;
    std::vector<SEdge> m_arrEdges;
    bool m_blEditingMode = false;
    bool m_blCreateEdgeMode = false;
    bool m_blSolved = false;
    CGCountedRef<CGERTexture> m_pTexEdge;
    CGString m_strTexEdgeFilename;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomNode;
    CGRefArray<CControl> m_arrControls;

protected:
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    bool AllButtons() const;
    // The scene point in the selected control's frame for the buttons.
    CGVector2 ButtonPoint(float x, float y) const;
    void PlaceButtons();
    void TakeCircleBounds();
    // Occupancy and marks again from every control's line.
    void RebuildFromLines();
    void DrawControls(CGERenderer* renderer, float alpha);
    bool TransferPlace(CRecordTransfer& t);
    bool TransferNodes(CRecordTransfer& t);
    bool TransferGeometries(CRecordTransfer& t, CGERenderer* renderer, bool createNow);
    // Appends the edge and indexes it by its two ends (the first one listed
    // for a pair is the one found).
    void AddEdge(const SEdge& edge);

    // Edge indexes by their unordered pair of ends, so lookups stay cheap on
    // large graphs.
    std::unordered_map<uint64_t, int32_t> m_EdgeIndex;
    // The controls in drawing order, kept so a frame allocates nothing.
    std::vector<CControl*> m_arrDrawOrder;
};

}  // namespace KV3
