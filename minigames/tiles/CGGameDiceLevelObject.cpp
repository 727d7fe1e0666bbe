// The dice game: the player against the computer, three won turns to win.
#include "minigames/tiles/CGGameDiceLevelObject.h"

#include <algorithm>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/MechanismGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "platform/os/Random.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevelFrame.h"

namespace KV3 {
namespace {

// Plays a dice game in turns, each begun by a start command. Roll settles the whole turn at once:
// it picks all four dice, sets the level variables, records the result and places the numbers. The
// step then only governs what is shown: first the player's dice, then, when Update has run the
// delay down, the computer's dice and the turn's marks. The list of turn results and the win count
// must agree, because Roll derives the lost turns from them and a read record is refused when they
// differ.
constexpr const char16_t* kStartText = u"start";
// Centred horizontally and vertically.
constexpr uint32_t kCentred = 3;
// The player's marks are the first five rects, the computer's the next five.
constexpr int32_t kComputerMarks = 5;

// For a non-negative random number the remainder is 0 to sides - 1, so the die shows 1 to sides.
int32_t Die(int32_t sides) { return plat::Random::Next() % sides + 1; }

// Loads the font at once, so a new name takes effect without waiting for the next start command.
bool SetFontName(CGGameDiceLevelObject& game, const CEditParamValue& value) {
    game.m_strFontName.Assign(value.m_strValue);
    game.LoadFont();
    return true;
}

bool GetFontName(CGGameDiceLevelObject& game, CEditParamValue& value) {
    value.SetString(game.m_strFontName.GetText());
    return true;
}

// The texture is taken again by the resource calls, not by a new name.
void LoadNothing(CGGameDiceLevelObject&) {}

}  // namespace

CGGameDiceLevelObject::CGGameDiceLevelObject()
    : CGMiniGameLevelObject(21, u"game_dice_", kFlags, kFlags, {100.0f, 100.0f, 100.0f}) {}

CGGameDiceLevelObject::~CGGameDiceLevelObject() { CGGameDiceLevelObject::CleanUp(); }

// Releases the font and texture but leaves the turns and dice alone; Reset is what clears the
// play.
void CGGameDiceLevelObject::CleanUp() {
    CleanUpKeepingFlags();
    m_pTexture.Release();
    m_pFont.Release();
    DropContexts();
}

// Passes on a null sound manager whatever the caller gives.
void CGGameDiceLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager*) {
    CGMiniGameLevelObject::SetResourceContext(renderer, nullptr);
}

// The results and the win count are cleared together, since Roll subtracts one from the other. The
// old dice may stay, because Render draws nothing while idle.
void CGGameDiceLevelObject::Reset() {
    m_nStep = kIdle;
    m_arrTurnResults.Reset();
    m_fStepTimer = 0.0f;
    m_nUserWins = 0;
}

void CGGameDiceLevelObject::LoadFont() { CGMiniGameLevelObject::LoadFont(m_pFont, m_strFontName); }

bool CGGameDiceLevelObject::LoadTexture() {
    return CGMiniGameLevelObject::LoadTexture(m_pTexture, m_strTexFilename, m_vTexScale);
}

// The default height lets PlacePair work before a font is loaded.
int32_t CGGameDiceLevelObject::LineHeight() const { return m_pFont ? m_pFont->GetLineHeight() : kDefaultLineHeight; }

// Only the start command is marked as processed; other command strings are left untouched and
// other kinds of event go to the base class. A start is accepted in any step, so it also cuts
// short a delay that is still running.
void CGGameDiceLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    if (event->GetKind() != EGLEID_CmdStringEvent) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    auto* command = dynamic_cast<CGCmdStringEvent*>(event);
    if (!command || !CommandMatches(command->m_strCmdID, kStartText)) return;
    // The font must be there before Roll, because placing the numbers depends on its line height.
    if (m_nStep == kIdle) LoadFont();
    m_fStepTimer = m_fDelayAfterFirstStep;
    m_nStep = kUserShown;
    Roll();
    event->SetProcessed(true);
}

// The frame comes with a reference that is released here once the operation is applied.
void CGGameDiceLevelObject::SetVariable(const CGString& name) {
    CGLevelFrame* frame = GetFrameRef();
    if (!frame) return;
    frame->ApplyVariableOperation(name.GetText(), 0, true);
    frame->Release();
}

void CGGameDiceLevelObject::Roll() {
    // After the third win no turn is added. A further start command only shows the last turn
    // again, with its delay.
    if (m_nUserWins >= 3) return;
    // Turns less wins are the lost turns. After two of them the roll is arranged so that the
    // player wins, which ends the game by the fifth turn: two lost and three won.
    if (int64_t{TurnCount()} - m_nUserWins >= 2) {
        // The first die starts at 2, so the sum is at least 3 and the b - 2 below cannot be zero
        // as a divisor.
        m_nUserDice1 = plat::Random::Next() % 5 + 2;
        m_nUserDice2 = Die(6);
        const int32_t sum = m_nUserDice1 + m_nUserDice2;
        const int32_t b = std::min(sum, 6);
        // The first computer die is at most b - 2, which leaves at least 2 of the sum, so e - 1 is
        // at least 1. The second die stays below what is left, so the computer totals less than
        // the player. With 6 and 4 the sum is 10: a first die of 4 gives e = 6, the second is at
        // most 5, and the total is at most 9.
        m_nCompDice1 = plat::Random::Next() % (b - 2) + 1;
        const int32_t e = std::min(sum - m_nCompDice1, 6);
        m_nCompDice2 = plat::Random::Next() % (e - 1) + 1;
    } else {
        m_nUserDice1 = Die(6);
        m_nUserDice2 = Die(6);
        m_nCompDice1 = Die(6);
        m_nCompDice2 = Die(6);
        // A tie is turned into a win for the player with the dice kept in 1 to 6. The last branch
        // is reached only with 1 and 6 on both sides, where the computer's 6 becomes 5 and the
        // turn ends 7 to 6.
        if (m_nUserDice1 + m_nUserDice2 == m_nCompDice1 + m_nCompDice2) {
            if (m_nUserDice2 < 6) {
                ++m_nUserDice2;
            } else if (m_nCompDice1 > 1) {
                --m_nCompDice1;
            } else {
                --m_nCompDice2;
            }
        }
    }
    const bool won = m_nUserDice1 + m_nUserDice2 > m_nCompDice1 + m_nCompDice2;
    if (won) {
        ++m_nUserWins;
        SetVariable(m_strUserWinVarName);
        // The third win sets the final variable in addition to the one for a won turn.
        if (m_nUserWins == 3) SetVariable(m_strFinalVarName);
    } else {
        SetVariable(m_strCompWinVarName);
    }
    // Added after the lost turns were counted above, so that count covers earlier turns only. From
    // here the newest result is the last item, which Render relies on.
    m_arrTurnResults.AppendValue(won ? 1 : 0);
    PlaceNumbers();
}

// Puts two numbers at a quarter and three quarters of the width: in a rect from 100 to 200 they
// stand at 125 and 175.
void CGGameDiceLevelObject::PlacePair(const CGRect& rect, CGVector3& first, CGVector3& second) {
    const float h = static_cast<float>(LineHeight());
    const float middle = (rect.left + rect.right) * 0.5f;
    const float quarter = (rect.right - rect.left) * 0.25f;
    first.x = middle - quarter;
    second.x = middle + quarter;
    first.z = 0.0f;
    second.z = 0.0f;
    const float room = (rect.bottom - rect.top) - h;
    if (room > 0.0f) {
        // Whole units of room; a range beyond int32 is held there.
        const auto span = static_cast<int32_t>(std::min(room, 2147483520.0f));
        // The text is centred on its point, so half a line is kept free at the edges. With a
        // height of 100 and a line of 20, span is 80 and y lies 10 to 89 below the top. Room of
        // less than one unit gives a span of 0, which must not be used as a divisor.
        const int32_t half = LineHeight() / 2;
        for (CGVector3* at : {&first, &second}) {
            at->y = static_cast<float>(span > 0 ? plat::Random::Next() % span + half : half) + rect.top;
        }
        return;
    }
    // With no room to spare the heights are not random: one number goes a quarter of the height
    // above the centre and the other a quarter below, which keeps them as far apart as their
    // columns.
    const float centre = (rect.top + rect.bottom) * 0.5f;
    const float quarterHeight = (rect.bottom - rect.top) * 0.25f;
    first.y = centre - quarterHeight;
    second.y = centre + quarterHeight;
}

// Both pairs are placed when the turn is rolled, so the numbers stand still from frame to frame.
// Places 0 and 1 are the player's, 2 and 3 the computer's, as Render reads them.
void CGGameDiceLevelObject::PlaceNumbers() {
    PlacePair(m_rcUser, m_vDicePos[0], m_vDicePos[1]);
    PlacePair(m_rcComp, m_vDicePos[2], m_vDicePos[3]);
}

bool CGGameDiceLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (m_nStep != kUserShown) return false;
    // The timer is tested before it is reduced, so the step changes on the update after it runs
    // out. A delay of 1.0 with updates of 0.5 changes on the third one.
    if (m_fStepTimer <= 0.0f) {
        m_fStepTimer = 0.0f;
        m_nStep = kBothShown;
    } else {
        m_fStepTimer -= seconds;
    }
    return false;
}

// The range check also covers the turn -1 that Render passes when no turn has been played.
void CGGameDiceLevelObject::DrawMarks(CGERenderer* renderer, int32_t turn, uint32_t color) {
    if (!m_pTexture || turn < 0 || turn >= std::min(TurnCount(), kMaxTurns)) return;
    const bool won = m_arrTurnResults.GetItems()[turn] != 0;
    const float u = m_vTexScale.x;
    const float v = m_vTexScale.y;
    // The lower half marks a won turn, the upper half a lost one.
    auto draw = [&](const CGRect& rect, bool lower) {
        renderer->DrawTexturedRect(m_pTexture.Peek(), rect, color, 0.0f, lower ? 0.5f * v : 0.0f, u,
                                   lower ? v : 0.5f * v);
    };
    // The two marks of a turn are always opposites: turn 2 uses rects 2 and 7, and if the player
    // won it, rect 2 gets the lower half and rect 7 the upper.
    draw(m_arrCheckRects[turn], won);
    draw(m_arrCheckRects[turn + kComputerMarks], !won);
}

// Needs a font, which Render checks before calling. The text member is reused for each number, so
// it is cleared first.
void CGGameDiceLevelObject::DrawNumber(CGERenderer* renderer, int32_t value, const CGVector3& at, uint32_t color) {
    m_strDiceText.Clear();
    m_strDiceText.AppendInt(value);
    m_pFont->DrawText(renderer, m_strDiceText.GetText(), m_strDiceText.GetLength(), at.x, at.y, at.z, color,
                      kCentred);
}

bool CGGameDiceLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    if (m_nStep == kIdle) return true;
    PushOrigin(renderer, m_vPos, true);
    const uint32_t color = QuadColor();
    const int32_t n = TurnCount();
    // The newest turn is left out here, because its marks would give the result away before the
    // computer's dice are shown. With three turns this draws 0 and 1, and turn 2 follows in the
    // step that shows both.
    for (int32_t turn = 0; turn + 1 < n; ++turn) DrawMarks(renderer, turn, color);
    if (m_pFont) {
        DrawNumber(renderer, m_nUserDice1, m_vDicePos[0], color);
        DrawNumber(renderer, m_nUserDice2, m_vDicePos[1], color);
    }
    if (m_nStep == kBothShown) {
        DrawMarks(renderer, n - 1, color);
        if (m_pFont) {
            DrawNumber(renderer, m_nCompDice1, m_vDicePos[2], color);
            DrawNumber(renderer, m_nCompDice2, m_vDicePos[3], color);
        }
    }
    PopOrigin(renderer);
    return true;
}

// Reacts to managed resources only, the same type for which OnFreeResources lets the texture go.
void CGGameDiceLevelObject::OnRecreateResources(CGERenderer*, int32_t type) {
    if (type == kManagedResources) LoadTexture();
}

void CGGameDiceLevelObject::OnFreeResources(CGERenderer*, int32_t type) {
    if (type == kManagedResources) m_pTexture.Release();
}

// The box round the user's and the computer's rects and the check rects,
// with the user rect's depth.
CGRect CGGameDiceLevelObject::Area() const {
    // The marks are included, so the area can reach beyond the two dice rects.
    CGRect box = m_rcUser;
    GameArea_Enclose(box, m_rcComp);
    for (const CGRect& rect : m_arrCheckRects) GameArea_Enclose(box, rect);
    return box;
}

// The area moved by the position, whether or not the world is asked for.
bool CGGameDiceLevelObject::GetRect(CGRect& out, bool) {
    out = GameArea_Rect(Area(), m_vPos);
    return true;
}

bool CGGameDiceLevelObject::HitTest(float x, float y, float* z) {
    return GameArea_HitsOwnRect(*this, x, y, z, m_vPos.z);
}

// ---- Records ----

bool CGGameDiceLevelObject::TransferSettings(CRecordTransfer& t) {
    // Records and saved states share this order, so a change here alters both formats.
    if (!(t.String(m_strName) && t.Vector3(m_vPos) && t.String(m_strFontName) && t.String(m_strFinalVarName) &&
          t.String(m_strUserWinVarName) && t.String(m_strCompWinVarName) && t.String(m_strTexFilename) &&
          t.Float(m_fDelayAfterFirstStep) && t.Rect(m_rcUser) && t.Rect(m_rcComp))) {
        return false;
    }
    for (CGRect& rect : m_arrCheckRects) {
        if (!t.Rect(rect)) return false;
    }
    return true;
}

// The turns (int32 each; any non-zero value a won turn), then the play.
bool CGGameDiceLevelObject::TransferPlay(CRecordTransfer& t) {
    int32_t count = TurnCount();
    // Turns read from a file are gathered here first, so a list that breaks off adds none of them.
    // Each is stored as 0 or 1, since CheckRead counts the items equal to 1.
    CGArray<uint8_t> results(8);
    const bool turns = t.List(count, sizeof(int32_t), [&](int32_t index) {
        int32_t won = t.IsWriting() ? m_arrTurnResults.GetItems()[index] : 0;
        if (!t.Int32(won)) return false;
        return t.IsWriting() || results.AppendValue(won != 0 ? 1 : 0);
    });
    if (!turns) return false;
    if (t.IsReading()) m_arrTurnResults.AppendAll(results);
    if (!(t.Int32(m_nStep) && t.Float(m_fStepTimer) && t.Int32(m_nUserWins) && t.Int32(m_nUserDice1) &&
          t.Int32(m_nUserDice2) && t.Int32(m_nCompDice1) && t.Int32(m_nCompDice2))) {
        return false;
    }
    for (CGVector3& at : m_vDicePos) {
        if (!t.Vector3(at)) return false;
    }
    return t.String(m_strDiceText);
}

// The checks of a read record: five turns at most (each has its mark
// rects), the user's wins the turns marked won (play counts both together;
// fewer wins would roll turns past the fifth) and a known step.
bool CGGameDiceLevelObject::CheckRead(bool read) {
    if (!ReadIntact(read)) return false;
    // Matches the value 1 exactly, which is enough because Roll and TransferPlay store nothing but
    // 0 and 1.
    const auto won = std::count(m_arrTurnResults.begin(), m_arrTurnResults.end(), uint8_t{1});
    if (TurnCount() > kMaxTurns || m_nStep < kIdle || m_nStep > kBothShown || m_nUserWins != won) {
        LogRefused(u"more than five turns, wins other than the turns won or an unknown step");
        return false;
    }
    return true;
}

bool CGGameDiceLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && TransferSettings(t) && TransferPlay(t);
}

bool CGGameDiceLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (RecordVersionRefused(t, kRecordVersion)) return false;
    TakeContextsAndTextures(TransferSettings(t), renderer, sound, loadResources, [this] { LoadTexture(); });
    // A version 1 record holds the settings alone, so the play keeps its present values. The
    // return value is not needed, as the check below asks the transfer itself.
    if (t.From(2)) TransferPlay(t);
    return CheckRead(t.Ok());
}

bool CGGameDiceLevelObject::SaveState(CGFile* state, CGFile* second) {
    return SaveStateWithWord(state, second, kStateVersion, kStateVersion,
                             [this](CRecordTransfer& t) { return TransferSettings(t) && TransferPlay(t); });
}

bool CGGameDiceLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                      bool loadResources) {
    const auto fields = [&](CRecordTransfer& t) {
        // The contexts are taken only when the settings were read whole; CheckRead then decides
        // whether the state is accepted.
        if (TransferSettings(t)) SetResourceContext(renderer, sound);
        TransferPlay(t);
        return CheckRead(t.Ok());
    };
    return LoadStateWithWord(state, second, renderer, sound, loadResources, kStateVersion, kStateVersion, fields,
                             [this] { LoadTexture(); });
}

// ---- Properties ----

const CPropertyRowTable& CGGameDiceLevelObject::GetPropertyRows() {
    using O = CGGameDiceLevelObject;
    using R = TMiniGameRows<O>;
    // The check rects are one array of ten: 0 to 4 are the player's and 5 to 9 the computer's, the
    // same split that DrawMarks makes with kComputerMarks. Their order must not change on one side
    // alone.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameDice Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Custom<nEPT_String, &GetFontName, &SetFontName>(u"m_strFontName", u"Font name"),
        R::Field<nEPT_String, &O::m_strFinalVarName>(u"m_strFinalVarName", u"Final var name"),
        R::Field<nEPT_String, &O::m_strUserWinVarName>(u"m_strUserWinVarName", u"User win var name"),
        R::Field<nEPT_String, &O::m_strCompWinVarName>(u"m_strCompWinVarName", u"Comp win var name"),
        R::ImageFile<&O::m_strTexFilename, &LoadNothing>(u"m_strTexFilename", u"Texture filename"),
        R::Field<nEPT_Float, &O::m_fDelayAfterFirstStep>(u"m_fDelayAfterFirstStep", u"Delay after first step"),
        R::Field<nEPT_Rect, &O::m_rcUser>(u"m_rcUser", u"User rect"),
        R::Field<nEPT_Rect, &O::m_rcComp>(u"m_rcComp", u"Comp rect"),
        R::RectAt<&O::m_arrCheckRects, 0>(u"m_arrCheckRects_0", u"UserCheckRect_0"),
        R::RectAt<&O::m_arrCheckRects, 1>(u"m_arrCheckRects_1", u"UserCheckRect_1"),
        R::RectAt<&O::m_arrCheckRects, 2>(u"m_arrCheckRects_2", u"UserCheckRect_2"),
        R::RectAt<&O::m_arrCheckRects, 3>(u"m_arrCheckRects_3", u"UserCheckRect_3"),
        R::RectAt<&O::m_arrCheckRects, 4>(u"m_arrCheckRects_4", u"UserCheckRect_4"),
        R::RectAt<&O::m_arrCheckRects, 5>(u"m_arrCheckRects_5", u"CompCheckRect_0"),
        R::RectAt<&O::m_arrCheckRects, 6>(u"m_arrCheckRects_6", u"CompCheckRect_1"),
        R::RectAt<&O::m_arrCheckRects, 7>(u"m_arrCheckRects_7", u"CompCheckRect_2"),
        R::RectAt<&O::m_arrCheckRects, 8>(u"m_arrCheckRects_8", u"CompCheckRect_3"),
        R::RectAt<&O::m_arrCheckRects, 9>(u"m_arrCheckRects_9", u"CompCheckRect_4"),
        R::End(u"__GameDice Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
