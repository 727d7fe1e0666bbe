#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/common/TElementArray.h"
#include "minigames/placement/CNullOutsideArray.h"
#include "minigames/placement/CPlacementPieceRuns.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

class CGButtonLevelObject;
class CRecordTransfer;

// Factory id 55: grouped rotating tiles. Sixteen tiles lie in four groups
// of four at the corners of four small buttons, each touching one corner of
// a centre button. A small button turns its group's tiles one corner on
// (clockwise); the centre button moves the four tiles that touch it one
// group on (clockwise). The game is solved when each group holds the four
// tiles of its block (group id q: tiles 4q .. 4q + 3), in any order. Each
// turn slides over 0.5 s. The area is the union of the button rectangles.
//
// Own record after the common one: int32 version (any value read); name,
// position, the centre and small rectangles, the tile count and the tile
// geometry records, the centre and small buttons (each a present word and
// the button's record, kind 10 first), the four group ids (0 .. 3), the
// five group rectangles, the slot table (16 int32: tiles 0 .. the larger of
// the tile count and 16, less 1), the sound file name, the turn count and
// the solved byte. A button record of another kind, a group id outside
// 0 .. 3 or a slot value outside its range refuse the record. The saved
// state holds the scalars and the button present words in the first
// stream, the tiles in the second, then each present button's own state.
class CGGameRotateRectExtLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 55;
    static constexpr int32_t kClassID = 1123;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x7B0000C7;
    static constexpr uint32_t kCleanAvailableFlags = 0x7B000006;
    static constexpr int32_t kButtonKind = 10;
    static constexpr int32_t kCentre = 4;
    static constexpr float kSlideSeconds = 0.5f;

    static CGExpSimpleGeometryR* MakeTile();

    CGGameRotateRectExtLevelObject();
    ~CGGameRotateRectExtLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    // Keeps the sound context only; loads nothing.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_DRAG
    bool CapturesMouse() override { return !m_blSolved; }
    void Reset() override { Scramble(); }
    void Skip() override;
    float HitDepth() override { return m_vPos.z; }
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING

    // With tiles: the table solved, one centre turn, then the turn count's
    // draws (rand() mod 6: groups 0 .. 3, else the centre; at most
    // 1,000,000), and one more centre turn when the table came out solved.
    // The solved flag is cleared in every case.
    void Scramble();
    // The slots as the group ids have them solved.
    void SetSolvedTable();
    bool IsTableSolved() const;
    bool BoardSolved() override { return IsTableSolved(); }
    void TurnGroup(int32_t group);
    void TurnCentre();
    // Fills the button slots (the centre button, copies of the small one),
    // then Layout.
    void SetUpButtons();
    // The group rectangles from the centre and small rectangles, the
    // buttons placed at their centres, and the area.
    void Layout();
    // The first button slot hit at a scene point, or -1.
    int32_t ButtonAt(float x, float y);
    // The corner (1 top-left .. 4 bottom-left) of a group's rectangle that
    // slot `slot` of `group` lies at.
    static int32_t CornerOf(int32_t group, int32_t slot) { return (group + 2 + slot) % 4 + 1; }
    // A group id as the properties set it: 0 .. 3, else refused with a log
    // line; a change sets the table solved.
    bool SetGroupId(int32_t group, int32_t id);
    void ReloadSound() { LoadSound(m_pEffectSound, m_strSndFilename); }
    void ButtonSetUpAndScramble();
    IElementArray* FindElementArray(const char16_t* name) {
        return m_Elements.Names(name) ? &m_ElementSlots : nullptr;
    }

    CGRefArray<CGExpSimpleGeometryR> m_arrElements{8};
    CGRect m_rcCenter{-100.0f, -100.0f, 100.0f, 100.0f, 0.0f};
    CGRect m_rcSmall{-50.0f, -50.0f, 50.0f, 50.0f, 0.0f};
    CGCountedRef<CGButtonLevelObject> m_pCenterBtn;
    CGCountedRef<CGButtonLevelObject> m_pSmallBtn;
    int32_t m_arrGroupIds[4] = {0, 1, 2, 3};
    CGRect m_arrGroupRects[5] = {};
    CGCountedRef<CGButtonLevelObject> m_arrButtons[5];
    int32_t m_arrSlots[4][4] = {};
    int32_t m_nHovered = -1;
    int32_t m_nTurned = -1;
    float m_fTurnTimer = 0.0f;
    CGCountedRef<CGBassSound> m_pEffectSound;
    CGString m_strSndFilename;
    int32_t m_nGenerateTurnCount = 20;
    bool m_blSolved = false;
    bool m_blPressed = false;

private:
    bool TransferGroups(CRecordTransfer& t);
    bool CheckGroups(CRecordTransfer& t);
    bool ReadTiles(CRecordTransfer& t, int32_t count, bool loadResources, CGRefArray<CGExpSimpleGeometryR>& tiles);
    // Reads an embedded button's kind word and makes the button when there
    // is none; false for a cut word or a button of another kind (logged).
    bool TakeButton(CGFile& file, CGCountedRef<CGButtonLevelObject>& button);
    bool ReadButton(CGFile& file, bool present, CGCountedRef<CGButtonLevelObject>& button, CGERenderer* renderer,
                    CGSndManager* sound, bool loadResources);
    bool ReadButtonState(CGFile& state, CGFile* second, bool present, CGCountedRef<CGButtonLevelObject>& button,
                         CGERenderer* renderer, CGSndManager* sound, bool loadResources);
    void DrawTiles(CGERenderer* renderer);
    template <class Visit>
    void ForEachButton(Visit&& visit);

    TElementArray<CGExpSimpleGeometryR, &CGGameRotateRectExtLevelObject::MakeTile> m_Elements{u"m_arrElements",
                                                                                              m_arrElements};
    CNullOutsideArray m_ElementSlots{m_Elements, true};
    CGERenderer* m_pGeometryRenderer = nullptr;
    // The tiles of a frame, drawn in runs of tiles that look alike.
    CPlacementPieceRuns m_Tiles;
};

}  // namespace KV3
