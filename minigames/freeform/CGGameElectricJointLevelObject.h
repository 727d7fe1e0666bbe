#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/CGColor.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/BoardsFreeformSlots.h"
#include "minigames/common/CGPuzzleGameElement.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/CTurnedPiecesBatch.h"
#include "minigames/common/TElementArray.h"
#include "minigames/freeform/CLightningLineBatch.h"

namespace KV3 {

class CGERTexture;
class CGEventArray;
class CGExpSimpleGeometryR;
struct CGMatrix;

// Factory id 10041 (class id 0x477): the electric-joints puzzle. Charged
// elements of two types (0 positron, 1 electron) are joined one after
// another by clicks: each click on an element closes the arc from the
// previous one and starts a new arc that follows the pointer. Neighbours of
// one type or two crossing arcs are a wrong click, which runs the
// wrong-click events and clears the path. Solved when every element has
// been entered and left, so the path has to come back to its first element.
// Arcs are textured bands, straight or, with "Use Separation", jagged
// lightning that changes every hundredth of a second.
//
// Elements and the path are in board coordinates: scene points less the
// position plus the game rectangle's centre. Only AutoLogic is available.
//
// Own record after the common one: int32 version 1, position, game rect,
// name, elements (count; per element version, type, x, y), statics (count
// 2; per static a present word, then version 1 and three geometry fields),
// texture name, edge colour, width, right-click and wrong-click event
// arrays, sound name, use-separation byte, kink density. A path under way
// is written as version 2, which ends with the path as played (as the
// state's tail), so a loaded game goes on along it; a version 1 record
// starts the path again. State: version 2, position, rect, name, elements,
// event arrays, sound name, separation and density, the path as played;
// the second stream: version 1, statics, texture name, colour, width.
class CGGameElectricJointLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10041;
    static constexpr int32_t kClassID = 0x477;
    static constexpr int32_t kRecordVersion = 1;
    // The record of a path under way: version 1 and the path as played.
    static constexpr int32_t kUnderWayVersion = 2;
    // Version 2 of the state adds the path as played.
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x60000007;
    // Arcs this long or shorter are drawn straight.
    static constexpr float kStraightLength = 35.0f;
    // The most kinks one arc gets, whatever the density.
    static constexpr int32_t kMaxKinks = 256;

    enum EState : int32_t { kPlaying = 0, kRestart = 1, kWrongClick = 3, kSolved = 4 };
    enum ELook : int32_t { kNormal = 0, kOver = 1, kPress = 2 };
    enum EType : int32_t { kPositron = 0, kElectron = 1 };

    // One charged element: its type, its place and whether the path has
    // entered and left it.
    class CElectricJointElement : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        static CElectricJointElement* Make() { return new CElectricJointElement(); }
        // Version 1, type, x, y.
        bool Transfer(CRecordTransfer& t);

        int32_t m_nStaticType = -1;
        CGVector2 m_v2Pos;
        bool m_blEntered = false;
        bool m_blLeft = false;
    };

    // The look of one element type: normal, over and press geometries.
    class CElectricJointStatic : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        CElectricJointStatic();
        ~CElectricJointStatic() override;
        static CElectricJointStatic* Make();
        int32_t GetPropertyClassID(const char16_t* name) override;
        void SetGeometry(int32_t index, CGExpSimpleGeometryR* geometry);
        // The geometry with its count raised (the caller releases it), or null.
        CGExpSimpleGeometryR* GetGeometry(int32_t index);
        // Geometry `index` without its count raised, or null.
        CGExpSimpleGeometryR* PeekGeometry(int32_t index) const;
        bool HitTest(float x, float y, int32_t index);
        bool HitTestTransformed(float x, float y, int32_t index, const CGMatrix& matrix);
        // Version 1, then the three geometry fields.
        bool Transfer(CRecordTransfer& t, CGERenderer* renderer, bool loadResources);
        void OnCreateResources(CGERenderer* renderer, int32_t type);
        void OnReleaseResources(CGERenderer* renderer, int32_t type);
        void CreateVBs(CGERenderer* renderer);

        std::array<CGCountedRef<CGExpSimpleGeometryR>, 3> m_Geometry;
    };

    // One arc of the path, from its start to its end.
    struct SSegment {
        CGVector2 start;
        CGVector2 end;
    };
    // The path as played, in a saved state.
    struct SPlay {
        int32_t lastClicked = -1;
        int32_t following = -1;
        std::vector<std::pair<bool, bool>> joined;
        std::vector<SSegment> path;
    };

    CGGameElectricJointLevelObject();
    ~CGGameElectricJointLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    void Init() override { SetState(kRestart); }
    void Skip() override { SkipGame(); }
    bool CapturesMouse() override { return false; }
    KV3_LEVEL_OBJECT_SHAPE
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    KV3_DRAWN_GAME_SLOTS

    bool ReloadEdgeTexture();
    void RunRightClickEvents();
    void RunWrongClickEvents();
    // The first element whose type has a look and whose normal geometry is
    // hit at the board point; -1 when none is.
    int32_t ElementAt(float x, float y) const;
    // The game's own state; the base's SetState (the controllers' pass)
    // stays in view beside it.
    using CGPuzzleGameLevelObject::SetState;
    void SetState(int32_t state);
    // Every element entered and left (true for none).
    bool AllJoined() const;
    // Whether any two arcs of the path cross.
    bool PathCrosses() const;
    // Whether segment a-b crosses segment c-d: each pair of ends strictly on
    // both sides of the other's line (shared ends, touching and collinear
    // segments never cross).
    static bool SegmentsCross(const CGVector2& a, const CGVector2& b, const CGVector2& c, const CGVector2& d);
    // The side of the line through a and b that p lies on: +1, -1, or 0
    // within 0.00001 of the line (and for a line of no length).
    static int32_t SideOfLine(const CGVector2& p, const CGVector2& a, const CGVector2& b);
    // The path round every element in array order and back to the first; solved.
    void SkipGame();
    void ResetPath();
    // Whether an element has been clicked or an arc drawn.
    bool IsUnderWay() const;
    SPlay Played() const;
    static bool TransferPlay(CRecordTransfer& t, SPlay& play);
    void RestorePlay(SPlay& play);
    // The kinks of an arc of the length drawn as lightning (0 for a straight one).
    int32_t KinkCount(float length) const;
    // The corners of the band from s to e: s, the kinks (drawing two numbers
    // of the engine generator each) and e, in a buffer the next call reuses.
    const std::vector<CGVector2>& ArcPoints(const CGVector2& s, const CGVector2& e) const;

    CGRefArray<CElectricJointElement> m_arrElements;
    std::array<CGCountedRef<CElectricJointStatic>, 2> m_pStatic;
    CGString m_strTexEdgeFilename;
    CGColor m_clrEdge{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fEdgeWidth = 10.0f;
    CGCountedRef<CGEventArray> m_pOnRightClick;
    CGCountedRef<CGEventArray> m_pOnWrongClick;
    CGString m_strElectricSnd;
    int32_t m_nEdgePointsPer100px = 5;
    bool m_blUseSeparation = false;

    int32_t m_nHover = -1;
    int32_t m_nFollowing = -1;
    int32_t m_nState = kPlaying;
    int32_t m_nLastClicked = -1;
    // Hundredths of a second, grown by every update.
    float m_fArcClock = 0.0f;
    std::vector<SSegment> m_arrPath;
    CGCountedRef<CGERTexture> m_pEdgeTexture;

protected:
    // The skip texts exactly; "reset" (letters folded) plays the wrong click.
    const SPuzzleCommands& Commands() const override;
    void RunAction(int32_t action) override;
    static constexpr int32_t kActionWrongClick = kFirstOwnAction;

private:
    IElementArray* FindElementArray(const char16_t* name);
    CElectricJointStatic* StaticOf(const CElectricJointElement& element) const;
    void DrawArc(CGERenderer* renderer, const SSegment& segment, uint32_t color);
    bool TransferSettings(CRecordTransfer& t, CGRefArray<CElectricJointElement>& elements);
    bool TransferLooks(CRecordTransfer& t, std::array<CGCountedRef<CElectricJointStatic>, 2>& statics,
                       CGERenderer* renderer, bool loadResources);
    bool TransferEvents(CRecordTransfer& t, CGEventArray& right, CGEventArray& wrong);
    bool TransferTail(CRecordTransfer& t);
    void TakeSettings(CGGameElectricJointLevelObject& read);

    TElementArray<CElectricJointElement, &CElectricJointElement::Make> m_ElementArray{u"m_arrElements",
                                                                                       m_arrElements};
    // The corners of the arc being drawn, kept so frames allocate nothing.
    mutable std::vector<CGVector2> m_arrArcPoints;
    // The joints and the arcs of a frame, drawn a few batches at a time.
    CTurnedPiecesBatch m_Joints;
    CLightningLineBatch m_Arcs;
};

}  // namespace KV3
