#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"

namespace KV3 {

class CGERTexture;
class CGImgFontR;
class CRecordTransfer;

// Factory id 21: dice between the player and the computer. Each "start"
// rolls two dice a side, shows the player's at once and the computer's
// after a delay, and marks the turn's winner. The higher sum wins, a tie
// goes to the player, and after two lost turns every turn is arranged for
// the player, so a match of three won turns lasts five turns at most. The
// results go to logic variables of the frame; the game sets no completion
// bits and takes no mouse input.
//
// Own record after the common one: int32 version 2 (1 and 2 read); name,
// position, font name, final, player-win and computer-win variable names,
// texture name, delay, the player's and the computer's rects, the ten mark
// rects; from 2 the turns (count, int32 each, non-zero for won), the step,
// step timer, wins, the four dice, their four positions and the last text.
// A record with more than five turns, wins other than the turns marked won,
// or a step outside 0..2, is refused.
// The saved state holds version 1 and every field without gates.
class CGGameDiceLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x446;
    static constexpr int32_t kRecordVersion = 2;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x200000D6;
    static constexpr int32_t kMaxTurns = 5;
    static constexpr int32_t kCheckRects = 10;
    // The line height numbers are placed with when there is no font.
    static constexpr int32_t kDefaultLineHeight = 20;
    enum EStep : int32_t { kIdle = 0, kUserShown = 1, kBothShown = 2 };

    CGGameDiceLevelObject();
    ~CGGameDiceLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    // Only "start" (or an empty text) is used; every other command text is
    // left alone, and other kinds go to the base.
    void ExecuteEvent(CGEvent* event) override;
    void CleanUp() override;
    // Keeps only the render context.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    void Reset() override;
    KV3_LEVEL_OBJECT_DRAWING
    void OnLoadResources() override { LoadTexture(); }
    float GetZ() override { return m_vPos.z; }
    KV3_LEVEL_OBJECT_SHAPE
    KV3_LEVEL_OBJECT_RECORDS

    // Plays one turn unless the player has won three.
    void Roll();
    bool LoadTexture();
    // Frames lend no fonts yet: with a frame the old font is let go.
    void LoadFont();
    int32_t TurnCount() const { return m_arrTurnResults.GetCount(); }
    int32_t LineHeight() const;

    CGRect m_rcUser;
    CGRect m_rcComp;
    CGString m_strFontName;
    CGString m_strFinalVarName;
    CGString m_strUserWinVarName;
    CGString m_strCompWinVarName;
    CGString m_strTexFilename;
    CGRect m_arrCheckRects[kCheckRects];
    float m_fDelayAfterFirstStep = 0.0f;
    int32_t m_nStep = kIdle;
    CGCountedRef<CGERTexture> m_pTexture;
    CGVector2 m_vTexScale{0.0f, 0.0f};
    CGCountedRef<CGImgFontR> m_pFont;
    float m_fStepTimer = 0.0f;
    int32_t m_nUserWins = 0;
    CGArray<uint8_t> m_arrTurnResults{8};
    int32_t m_nUserDice1 = 0;
    int32_t m_nUserDice2 = 0;
    int32_t m_nCompDice1 = 0;
    int32_t m_nCompDice2 = 0;
    CGVector3 m_vDicePos[4];
    CGString m_strDiceText;

private:
    void SetVariable(const CGString& name);
    void PlaceNumbers();
    void PlacePair(const CGRect& rect, CGVector3& first, CGVector3& second);
    CGRect Area() const;
    void DrawMarks(CGERenderer* renderer, int32_t turn, uint32_t color);
    void DrawNumber(CGERenderer* renderer, int32_t value, const CGVector3& at, uint32_t color);
    bool TransferSettings(CRecordTransfer& t);
    bool TransferPlay(CRecordTransfer& t);
    bool CheckRead(bool read);
};

}  // namespace KV3
