#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CEditParams.h"
#include "foundation/CGColor.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/BoardsFreeformSlots.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/CTurnedPiecesBatch.h"
#include "minigames/freeform/CLightningLineBatch.h"
#include "minigames/freeform/CStarFieldBatch.h"

namespace KV3 {

class CGERTexture;
class CGExpSimpleGeometryR;

// Factory id 10030: the constellation puzzle. A night sky first shows the
// designed constellation (its stars joined by its edges) for the example
// delay (at most the longest delay, foundation/WaitBounds.h); then the
// sky turns slowly, the edges go, decoy stars join the designed ones and a
// field of twinkling background stars fades in, turning the other way. The
// player joins stars by clicking one and then another or by dragging from
// one to the other; clicking an edge away from any star removes it. Solved
// when every designed edge has been drawn (extra edges are allowed); the
// designed constellation is then shown again. The designer places the
// stars, the fixed decoys and the edges with the same mouse in three
// editing modes.
//
// Everything is drawn and the mouse is taken about the sky's origin, the
// position plus the game rectangle's centre.
//
// Own record after the common one (the object name is not written): int32
// version 1, position, game rect, edge texture name, edge colour, edge
// width, marker texture name, marker colour, marker width, the play star
// look and the background star look (present word, look record each), the
// designed stars, the designed edges, the random decoy count, the example
// delay, the two turning factors, the background star count, the fixed
// decoys (lists: count, then per entry a present word and the entry).
// A game under way (the example watched for a while, or play) is written
// as version 2, which adds the game as played, so a loaded game goes on
// with its stars and edges; a version 1 record starts a new game at the
// first update. The state (version 2) adds the game under way likewise; a
// version 1 state starts a new game.
class CGGameConsellationLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10030;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 1;
    // The record of a game under way: version 1 and the game as played.
    static constexpr int32_t kUnderWayVersion = 2;
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x60000007;
    // A star is picked within this distance of the mouse.
    static constexpr float kPickRadius = 30.0f;
    // The wave timer of a star whose wave has not started.
    static constexpr float kNoWave = 100000.0f;
    // The most entries a star or edge list holds, and the most random
    // decoys and background stars a new game makes.
    static constexpr int32_t kMaxEntries = 65536;

    enum EPhase : int32_t { kIdle = -1, kExample = 0, kPlaying = 1, kEditing = 3 };
    enum EStarKind : int32_t { kPlayStar = 0, kBackgroundStar = 1 };

    struct SStar {
        float x = 0.0f;
        float y = 0.0f;
        int32_t kind = kPlayStar;
        // Seconds since the star's wave started.
        float timer = kNoWave;
    };
    struct SEdge {
        int32_t a = 0;
        int32_t b = 0;
    };

    // The look of a kind of star: three geometries (normal, hovered,
    // selected) and a ring wave texture with its colour, speed and reach.
    class CStarType : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        static constexpr int32_t kVersion = 1;

        CStarType();
        ~CStarType() override;
        int32_t GetClassID() override { return 0; }
        // 0x300 (a geometry) for the three geometries, 0 otherwise.
        int32_t GetPropertyClassID(const char16_t* name) override;

        // Keeps the contexts the wave texture loads from.
        void SetResourceContext(CGERenderer* renderer, CGSndManager* sound);
        // The look record: version 1, wave distance, wave speed, wave
        // texture name, wave colour, then the three geometries (present
        // word and geometry record each).
        bool Save(CGFile* file);
        // Reads a look record whole or leaves the look as it was (false);
        // reloads the wave texture when `loadResources` is set, then keeps
        // the contexts.
        bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources);
        // State part: version 1, distance, speed, texture name and colour to
        // `state`; version 1 and the geometries to `second`.
        bool SaveState(CGFile* state, CGFile* second);
        bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                       bool loadResources);
        void OnCreateResources(CGERenderer* renderer, int32_t type);
        void OnReleaseResources(CGERenderer* renderer, int32_t type);
        void CreateVB(CGERenderer* renderer);
        // Releases the wave texture and loads it again by its name (false
        // without a renderer or a name, or when it does not load).
        bool ReloadWaveTexture();
        // Drops the geometries, the texture and the contexts.
        void Clear();

        float m_fWaveDistance = 20.0f;
        float m_fWaveSpeed = 10.0f;
        CGColor m_oWaveColor{1.0f, 1.0f, 1.0f, 1.0f};
        CGCountedRef<CGExpSimpleGeometryR> m_pGeomNorm;
        CGCountedRef<CGExpSimpleGeometryR> m_pGeomOver;
        CGCountedRef<CGExpSimpleGeometryR> m_pGeomPress;
        CGCountedRef<CGERTexture> m_pTexWave;
        CGString m_strTexWaveFilename;

    private:
        bool TransferLook(CRecordTransfer& t);
        bool TransferGeometries(CRecordTransfer& t, CGERenderer* renderer, bool loadResources);

        CGERenderer* m_pRenderer = nullptr;
        CGCountedRef<CGSndManager> m_pSound;
    };

    CGGameConsellationLevelObject();
    ~CGGameConsellationLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    // HitTest: inside GetRect's rectangle, edges included; z takes the
    // position's z. GetRect: the game rectangle moved to the sky's origin,
    // and further by the parent's world position when `world` is set.
    KV3_LEVEL_OBJECT_SHAPE
    // The mouse: each refuses (false) while the puzzle is solved.
    KV3_LEVEL_OBJECT_DRAG
    // Update: the sky clock; a puzzle read from a record and updated before
    // any new game starts one here (unless it is completed).
    KV3_DRAWN_GAME_SLOTS

    // A new game: the play stars (designed, fixed decoys, then random
    // decoys) and the background stars, the example shown from its start.
    void Init() override;
    // Shows the designed constellation (Edge Mode) and completes.
    void Skip() override;
    void SetSolved();
    // Whether the player's edges hold every designed edge, in either order.
    bool IsComplete() const;
    bool BoardSolved() override { return IsComplete(); }
    // Whether the example has been watched for a while or play has begun
    // (outside the editing modes).
    bool IsUnderWay() const;
    // The star of the picking list nearest to p (sky coordinates) within
    // the pick radius, or -1; only while playing or editing.
    int32_t StarAt(const CGVector2& p) const;
    // The edge of the picking list nearest to p's line within the edge
    // width, p nearer to each end than the edge is long; -1 for none or
    // outside playing and editing.
    int32_t EdgeAt(const CGVector2& p) const;
    // Loads the edge and marker textures and each look's wave texture.
    bool ReloadTextures();
    // A scene point in sky coordinates (turned back while the sky turns).
    CGVector2 SkyPoint(float x, float y) const;
    // The editing modes: turning one on turns the others off and edits;
    // turning one off leaves the puzzle idle.
    void SetEditMode(bool on);
    void SetEdgeMode(bool on);
    void SetNonRandomMode(bool on);
    void ClearStars();
    void ClearNonRandomStars();
    void ClearEdges();
    // Holds the look (null allowed) in place of the old one.
    void SetMainStarType(CStarType* type);
    void SetSlaveStarType(CStarType* type);

    // The stars drawn now and the edges drawn over them.
    const std::vector<SStar>& DrawnStars() const;
    const std::vector<SEdge>* DrawnEdges() const;

    CGString m_strTexEdgeFilename;
    CGColor m_oEdgeColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fEdgeWidth = 5.0f;
    CGString m_strTexMarkerFilename;
    CGColor m_oMarkerColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fMarkerWidth = 5.0f;
    CGCountedRef<CStarType> m_pMainStarExample;
    CGCountedRef<CStarType> m_pSlaveStarExample;
    int32_t m_nFictivStarCount = 3;
    int32_t m_nSlaveStarCount = 10;
    float m_fExampleDelay = 5.0f;
    float m_fMainStarTimeFactor = 1.0f;
    float m_fSlaveStarTimeFactor = 1.0f;
    bool m_blEdgeMode = false;
    bool m_blNonRandomMode = false;

    std::vector<SStar> m_arrStars;
    std::vector<SEdge> m_arrEdges;
    std::vector<SStar> m_arrFixedStars;
    std::vector<SStar> m_arrPlayStars;
    std::vector<SStar> m_arrSlaveStars;
    std::vector<SEdge> m_arrPlayerEdges;

    int32_t m_nSelected = -1;
    int32_t m_nHovered = -1;
    int32_t m_nHoveredEdge = -1;
    CGVector2 m_vMouse;
    float m_fSkyTime = 0.0f;
    int32_t m_nPhase = kIdle;
    // Set by Load and LoadState: the first Update starts a new game.
    bool m_blInitPending = false;
    CGCountedRef<CGERTexture> m_pTexEdge;
    CGCountedRef<CGERTexture> m_pTexMarker;

protected:
    // "skip_btn", "btn_skip" or no text (exact) skip; "reset" (letters
    // folded) starts a new game.
    const SPuzzleCommands& Commands() const override;

private:

    bool PlayView() const { return !m_blEdgeMode && !m_blEditMode && !m_blSolved && m_nPhase != kExample; }
    // The stars drawn now: the designed ones outside the play view, else
    // the fixed decoys while placing them, else the play stars.
    template <class Self>
    static auto& DrawnList(Self& self) {
        if (!self.PlayView()) return self.m_arrStars;
        return self.m_blNonRandomMode ? self.m_arrFixedStars : self.m_arrPlayStars;
    }
    bool Picking() const { return m_nPhase == kPlaying || m_nPhase == kEditing; }
    const std::vector<SStar>& PickStars() const;
    const std::vector<SEdge>& PickEdges() const;
    std::vector<SEdge>& EditedEdges() { return m_blEdgeMode ? m_arrEdges : m_arrPlayerEdges; }
    // The play stars turn by this angle (radians) at the current sky time.
    float PlayTurn() const;
    void EnterMode(bool& flag, bool on);
    // The edited star list (the designed stars in Edit Mode, else the fixed
    // decoys) gains a play star at p, or loses one with the designed edges
    // that name it (those naming later stars follow them down the list).
    void AddStar(const CGVector2& p);
    void RemoveStar(int32_t index);
    // Appends (selected, m) when the edited list lacks the pair, tests for
    // completion and clears the selection.
    void Join(int32_t m);
    void TestCompletion();
    void SkyClock(float seconds);
    void RenderBackground(CGERenderer* renderer, float alpha);
    void RenderEdges(CGERenderer* renderer);
    void RenderStars(CGERenderer* renderer, float alpha);
    // The settings and lists of the class record, the looks as present
    // words only when `state` (`present` tells which a reader found). A
    // refused value fails the transfer and names the reason in `why`.
    bool TransferRecord(CRecordTransfer& t, bool state, bool (&present)[2], CGERenderer* renderer,
                        CGSndManager* sound, bool loadResources, const char16_t*& why);
    // Takes the settings and lists of a puzzle read from a record, and the
    // looks it found; the puzzle is left idle until a new game.
    void Adopt(CGGameConsellationLevelObject& read, const bool (&present)[2]);
    // The game under way, the state's tail from version 2.
    bool TransferPlay(CRecordTransfer& t);
    void RestorePlay(CGGameConsellationLevelObject& read);

    // The background stars and their twinkles, drawn in batches.
    CStarFieldBatch m_BackgroundStars;
    // The play stars (each its wave square, then its look) and the edges.
    CTurnedPiecesBatch m_PlayStars;
    CLightningLineBatch m_Edges;
};

}  // namespace KV3
