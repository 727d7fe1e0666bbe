#include "tools/samplelevel/SampleLevel.h"

#include <fstream>
#include <string>

#include "foundation/CGString.h"
#include "minigames/tiles/CGGameSimple15LevelObject.h"
#include "minigames/tiles/TilesKinds.h"
#include "objects/CGActiveRectLevelObject.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLetter.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGProduction.h"
#include "scene/CGSysCommand.h"
#include "scene/CTxtHelpArray.h"
#include "scene/FrameFlags.h"
#include "scene/LevelObjectFlags.h"
#include "tools/samplelevel/SampleBonusCubes.h"
#include "tools/samplelevel/SampleBonusPuzzles.h"
#include "tools/samplelevel/SampleBonusScene.h"
#include "tools/samplelevel/SampleBorderMessages.h"
#include "tools/samplelevel/SampleHiddenObjectScene.h"
#include "tools/samplelevel/SampleLevelPlay.h"
#include "tools/samplelevel/SampleScenePictures.h"

namespace kv3tools {
namespace {

using namespace KV3;

constexpr uint32_t kShown = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
constexpr uint32_t kClickable = kShown | EGLevObjFlags_UILogicClick;

// The desk's two goals: the box solved and the letter read.
constexpr int32_t kDeskGoals = 2;
// The desk's tile-swap game: a 2 x 2 board over a picture of 2 x 2 tiles.
constexpr uint32_t kDeskGameCells = 2;
constexpr uint32_t kDeskGameTile = 64;
constexpr float kDeskGameSize = 160.0f;
// The generator seed the board is shuffled with, so the file comes out the
// same on every build.
constexpr uint32_t kDeskGameSeed = 1807;

void AddArea(CGLevelFrame& frame, const char16_t* name, const CGRect& rect) {
    auto* area = new CGActiveRectLevelObject();
    area->SetName(name);
    area->m_rcActiveRect = rect;
    area->m_nAvailableFlags |= kClickable;
    area->m_nFlags = kClickable;
    frame.AddChild(area);
    area->Release();
}

void AddVariable(CGLevelFrame& frame, const char16_t* name, bool value) {
    auto* variable = new CGLogicVariable();
    variable->m_strName.Assign(name);
    variable->SetValue(value);
    frame.AddVariable(variable);
    variable->Release();
}

CGSimpleLetter* Letter(const char16_t* name, bool negated = false) {
    auto* letter = new CGSimpleLetter();
    letter->m_strName.Assign(name);
    letter->m_blNot = negated;
    return letter;
}

// A requested hint may point at a rule's objects: the rule serves as a hint
// and its first left letter's object gets the marker.
void MarkForHints(CGProduction& rule) {
    rule.SetHint(true);
    if (rule.GetLeftCount() > 0) rule.GetLeftLetter(0)->m_blHintMark = true;
}

// A rule: when every left letter holds, the left part is spent, the right
// letters become true and the events run.
CGProduction* AddRule(CGLevelFrame& frame, const char16_t* name, std::initializer_list<const char16_t*> left,
                      std::initializer_list<const char16_t*> right, int32_t flags = CGProduction::kEnable) {
    auto* production = new CGProduction();
    production->m_strName.Assign(name);
    production->SetFlags(flags, ~flags);
    for (const char16_t* letter : left) production->AddLeftLetter(Letter(letter));
    for (const char16_t* letter : right) production->AddRightLetter(Letter(letter));
    frame.AddProduction(production);
    return production;
}

CGCmdEvent* Command(int32_t id, const char16_t* frameId) {
    auto* event = new CGCmdEvent();
    event->m_nCmdID = id;
    event->SetAddress(EGFrameAddr_System, EGEventHandler_System, u"");
    event->m_strFrameID.Assign(frameId);
    return event;
}

CGLevelFrame* AddFrame(CGLevelFrame& parent, const char16_t* name, int32_t type, uint32_t flags) {
    auto* frame = new CGLevelFrame();
    frame->SetName(name);
    frame->m_nFrameType = type;
    frame->m_nFlags |= flags;
    parent.AddChildFrame(frame);
    frame->Release();
    return frame;
}

CGLevelFrame* NewRootAndTemplates(CGLevel& level) {
    auto* root = new CGLevelFrame();
    root->SetName(u"Root");
    auto* templates = new CGLevelFrame();
    templates->SetName(u"Templates");
    // The templates are never drawn or made active themselves: their
    // pictures (a hint's marker) are loaded with the level.
    templates->m_blOnDemandLoading = 0;
    level.SetRootFrame(root);
    level.SetTemplatesFrame(templates);
    templates->Release();
    root->Release();
    return root;
}

void FillManor(CGERenderer& renderer, CGLevelFrame& manor) {
    manor.m_strBorderID.Assign(u"manor");
    SampleScenes_AddPicture(renderer, manor, u"manor_wall", u"manor_wall.png", {kSampleLeft, 0, 10}, 1366, 768, kShown);
    SampleScenes_AddPicture(renderer, manor, u"manor_painting", u"manor_painting.png", {kSampleLeft + 520, 140, 5},
                            240, 180, kShown);
    SampleScenes_AddPicture(renderer, manor, u"manor_key", u"manor_key.png", {kSampleLeft + 900, 610, 1}, 64, 32,
                            kClickable);
    AddArea(manor, u"desk_area", {kSampleLeft + 300, 420, kSampleLeft + 560, 620, 2});
    // The pointer shows what a click does: the key is taken, the desk is
    // looked at closely.
    SampleScenes_SetMouseCursor(manor, u"manor_key", u"hand");
    SampleScenes_SetMouseCursor(manor, u"desk_area", u"lupa");
    AddVariable(manor, kSampleKeyFound, false);
    AddVariable(manor, u"desk_seen", false);
    auto* deskGoals = new CGRefCounterLogicVariable();
    deskGoals->m_strName.Assign(kSampleDeskGoals);
    deskGoals->AddInterval(kDeskGoals, 0x7FFFFFFF);
    manor.AddVariable(deskGoals);
    deskGoals->Release();
    // Clicking the key puts it into the inventory's place of the rules.
    MarkForHints(*AddRule(manor, u"take_key", {u"manor_key"}, {kSampleKeyFound}));
    SampleLevel_SetHintPoint(manor, u"manor_key", 32, 16);
    // A fired rule takes its left-side objects out of play; the desk's area
    // is named on the right too, so it stays clickable and the desk opens
    // every time. While one of the desk's goals is left the rule that opens
    // it is a hint (and marks the hall on the map); once both are done a
    // second rule opens it.
    CGProduction* toDesk = AddRule(manor, u"go_to_desk", {u"desk_area"}, {u"desk_seen", u"desk_area"});
    toDesk->AddLeftLetter(Letter(kSampleDeskGoals, true));
    MarkForHints(*toDesk);
    CGProduction* again = AddRule(manor, u"go_to_desk_again", {u"desk_area"}, {u"desk_seen", u"desk_area"});
    SampleLevel_SetHintPoint(manor, u"desk_area", kSampleLeft + 430, 520);
    for (CGProduction* rule : {toDesk, again}) {
        CGCmdEvent* open = Command(EGCEC_SetActiveFrame, u"Root\\Manor\\Desk\\");
        rule->AddEvent(open);
        open->Release();
    }
}

// The rule lets a hint at the desk point inside the box, or stops it.
void SetBoxHint(CGProduction& rule, bool on) {
    auto* event = new CGLogicEvent();
    event->SetAddress(EGFrameAddr_FramePath, EGEventHandler_LOID, kSampleDeskGame);
    event->m_strFrameID.Assign(kSampleDeskFrame);
    (on ? event->m_nOn : event->m_nOff) = EGLevObjFlags_HintInsideLO;
    rule.AddEvent(event);
    event->Release();
}

// Counts one of the desk's goals done in the hall.
void CountDeskGoal(CGProduction& rule) {
    CGCounterEvent* count = SampleLevelPlay_CountIn(u"Root\\Manor\\", kSampleDeskGoals);
    rule.AddEvent(count);
    count->Release();
}

// The desk's tile-swap game; its board starts shuffled.
void AddDeskGame(CGERenderer& renderer, CGLevelFrame& desk) {
    auto* game = new CGGameSimple15LevelObject();
    game->SetName(kSampleDeskGame);
    game->m_vPos = {kSampleLeft + 340, kSampleDeskTop + kSampleDeskGameDrop, 2};
    game->m_rcGame = {0, 0, kDeskGameSize, kDeskGameSize, 0};
    game->m_strStateTexFilename.Assign(kSampleDeskGamePicture);
    game->m_strOverTexFilename.Assign(kSampleDeskGameOverPicture);
    game->m_strSelectTexFilename.Assign(kSampleDeskGameSelectPicture);
    game->m_nRows = game->m_nCols = kDeskGameCells;
    game->m_nTexRows = game->m_nTexCols = kDeskGameCells;
    game->m_fTileWidth = game->m_fTileHeight = static_cast<float>(kDeskGameTile);
    // Completion marks the game for the rules: the completion bits must be
    // available to it.
    game->m_nAvailableFlags |= kLevObjCompletionFlags | EGLevObjFlags_HintInsideLO;
    // Once the letter is read a hint at the desk points at the box.
    game->m_vHintPos = {kDeskGameSize * 0.5f, kDeskGameSize * 0.5f, 0.0f};
    game->m_blHintPosEnable = true;
    game->SetResourceContext(&renderer, nullptr);
    plat::Random::Seed(kDeskGameSeed);
    game->Reset();
    desk.AddChild(game);
    game->Release();
}

// When the desk's game is solved (its completion bits, seen by the
// automatic search), the rule notes it, the goal of solving it goes and a
// hint no longer points inside the box.
void AddDeskGameRule(CGLevelFrame& desk) {
    AddVariable(desk, kSampleDeskGameSolved, false);
    // The game is named on the right too, so the whole picture stays shown.
    CGProduction* solved = AddRule(desk, u"desk_game_done", {kSampleDeskGame}, {kSampleDeskGameSolved, kSampleDeskGame},
                                   CGProduction::kEnable | CGProduction::kOneTime);
    CGCmdEvent* goal = Command(EGCEC_DelTarget, u"");
    goal->m_strLOID.Assign(kSampleDeskGameTarget);
    solved->AddEvent(goal);
    goal->Release();
    SetBoxHint(*solved, false);
    CountDeskGoal(*solved);
}

// Once the letter is read, a requested hint at the desk points inside the
// box, but only while the box is unsolved: the automatic rule fires once,
// at the first update after the put-down, and never when the box was
// solved first (its solve rule turns the box's hint off for good, so the
// letter must not turn it on again).
void AddBoxHintRule(CGLevelFrame& desk) {
    CGProduction* hint = AddRule(desk, u"box_hint_after_letter", {kSampleLetterRead}, {kSampleLetterRead},
                                 CGProduction::kEnable | CGProduction::kOneTime);
    hint->AddLeftLetter(Letter(kSampleDeskGameSolved, true));
    SetBoxHint(*hint, true);
}

// The desk game's picture, a house under the moon: the house stands where
// the four tiles meet, so any wrong order breaks its walls and roof. Each
// tile keeps a thin dark edge so the cuts show.
bool InCircle(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool InBox(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

// The house's parts, in the 128 x 128 picture: the roof a triangle over the
// walls, a chimney, two lit windows and a door.
uint32_t HouseTexel(int32_t x, int32_t y) {
    const int32_t roofHalf = (y - 28) * 38 / 32;
    if (InBox(x, y, 78, 30, 86, 52)) return 0xFF5A3A2Au;
    if (y >= 28 && y < 60 && x >= 64 - roofHalf && x < 64 + roofHalf) return 0xFFA8322Au;
    if (!InBox(x, y, 34, 60, 94, 106)) return 0;
    if (InBox(x, y, 40, 68, 54, 82) || InBox(x, y, 74, 68, 88, 82)) return 0xFFF2D060u;
    if (InBox(x, y, 57, 82, 71, 106)) return 0xFF6A4020u;
    return 0xFFE8DCC0u;
}

uint32_t DeskGameTexel(uint32_t px, uint32_t py) {
    const int32_t x = static_cast<int32_t>(px), y = static_cast<int32_t>(py);
    const int32_t tile = static_cast<int32_t>(kDeskGameTile);
    const int32_t tx = x % tile, ty = y % tile;
    if (tx == 0 || ty == 0 || tx == tile - 1 || ty == tile - 1) return 0xFF202020u;
    if (const uint32_t house = HouseTexel(x, y)) return house;
    if (InCircle(x, y, 24, 24, 13)) return 0xFFF6F0C8u;
    // A tree right of the house: its trunk and its crown.
    if (InBox(x, y, 106, 84, 112, 110)) return 0xFF6A4020u;
    if (InCircle(x, y, 109, 76, 13)) return 0xFF2E7A3Au;
    if (y >= 104) return 0xFF3F8F3Fu;
    // The night sky, lighter towards the horizon.
    const uint32_t lift = static_cast<uint32_t>(y) / 2;
    return 0xFF000000u | ((0x18u + lift / 2) << 16) | ((0x24u + lift / 2) << 8) | (0x60u + lift);
}

// The picture with every pixel's colour channels moved towards `towards`
// by half.
plat::gfx::Image Tinted(const plat::gfx::Image& picture, uint32_t towards) {
    plat::gfx::Image out = picture;
    for (uint32_t& pixel : out.pixels) {
        uint32_t mixed = pixel & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t a = (pixel >> shift) & 0xFFu;
            const uint32_t b = (towards >> shift) & 0xFFu;
            mixed |= ((a + b) / 2) << shift;
        }
        pixel = mixed;
    }
    return out;
}

// The first time the letter is put down it counts as read: the rule, tried
// before the plain closing rule, notes it in the desk and removes the
// letter's goal (the desk's rule AddBoxHintRule then lets a hint point
// inside the box while it is unsolved). Reading ends with the put-down, so
// a last goal's closing movie never hides the letter.
CGProduction* AddPutDownRule(CGLevelFrame& letter) {
    CGProduction* read = AddRule(letter, u"put_letter_down", {u"letter_close"}, {u"letter_close", kSampleLetterRead},
                                 CGProduction::kEnable | CGProduction::kOneTime);
    CGCmdEvent* goal = Command(EGCEC_DelTarget, u"");
    goal->m_strLOID.Assign(u"find_key");
    read->AddEvent(goal);
    goal->Release();
    CountDeskGoal(*read);
    return read;
}

// The letter's close-up: the sheet with its text, put down by a click
// anywhere on it.
void FillLetter(CGERenderer& renderer, CGLevelFrame& letter) {
    letter.m_strOnCloseSetActiveFramePath.Assign(kSampleDeskFrame);
    constexpr float kLeft = kSampleLeft + 427.0f, kTop = 50.0f;
    SampleScenes_AddPicture(renderer, letter, u"letter_page", kSampleLetterPagePicture, {kLeft, kTop, 10}, 520, 560,
                            kShown);
    SampleScenes_AddText(letter, kSampleLetterText, u"Font_Candara_19i", {kLeft + 256, kTop + 250, 2}, 420,
                         0xFF2A1E12u);
    SampleScenes_AddText(letter, u"letter_put_down", u"Font_system", {kLeft + 256, kTop + 590, 2}, 500, 0xFFE8DCC0u);
    AddArea(letter, u"letter_close", {kLeft, kTop, kLeft + 512, kTop + 550, 0});
    CGProduction* putDown = AddPutDownRule(letter);
    CGProduction* close = AddRule(letter, u"close_letter", {u"letter_close"}, {u"letter_close"});
    for (CGProduction* rule : {putDown, close}) {
        CGCmdEvent* back = Command(EGCEC_CloseFrame, u"");
        back->SetAddress(EGFrameAddr_Active, EGEventHandler_Frame, u"");
        rule->AddEvent(back);
        back->Release();
    }
}

// A click on the desk's letter opens its close-up. Until it has been read
// (put down once) the opening rule is the one a requested hint at the desk
// points at; after that a second rule opens it. The letter stays on the desk.
void AddLetterRules(CGLevelFrame& desk) {
    AddVariable(desk, kSampleLetterRead, false);
    CGProduction* read = AddRule(desk, u"read_letter", {u"desk_letter"}, {u"desk_letter"});
    read->AddLeftLetter(Letter(kSampleLetterRead, true));
    MarkForHints(*read);
    CGProduction* again = AddRule(desk, u"read_letter_again", {u"desk_letter", kSampleLetterRead},
                                  {u"desk_letter", kSampleLetterRead});
    for (CGProduction* rule : {read, again}) {
        CGCmdEvent* open = Command(EGCEC_SetActiveFrame, kSampleLetterFrame);
        rule->AddEvent(open);
        open->Release();
    }
}

void FillDesk(CGERenderer& renderer, CGLevelFrame& desk) {
    desk.m_strOnCloseSetActiveFramePath.Assign(u"Root\\Manor\\");
    SampleScenes_AddPicture(renderer, desk, u"desk_top", u"desk_top.png", {kSampleLeft + 283, kSampleDeskTop, 10}, 800,
                            600, kShown);
    SampleScenes_AddPicture(renderer, desk, u"desk_letter", u"desk_letter.png",
                            {kSampleLeft + 600, kSampleDeskTop + 216, 1}, 160, 120, kClickable);
    // The close area over the round button the desk's picture draws.
    AddArea(desk, u"desk_close", {kSampleLeft + 1000, kSampleDeskTop, kSampleLeft + 1083, kSampleDeskTop + 76, 0});
    AddLetterRules(desk);
    SampleLevel_SetHintPoint(desk, u"desk_letter", 80, 60);
    SampleScenes_SetMouseCursor(desk, u"desk_letter", u"lupa");
    CGProduction* close = AddRule(desk, u"close_desk", {u"desk_close"}, {u"desk_close"});
    CGCmdEvent* back = Command(EGCEC_CloseFrame, u"");
    back->SetAddress(EGFrameAddr_Active, EGEventHandler_Frame, u"");
    close->AddEvent(back);
    back->Release();
    AddDeskGame(renderer, desk);
    AddDeskGameRule(desk);
    AddBoxHintRule(desk);
    SampleBorder_OfferSkipWhileUnsolved(desk, u"Root\\Manor\\Desk", {kSampleDeskGameSolved});
    FillLetter(renderer, *AddFrame(desk, u"Letter", EGFrameType_MiniZoom,
                                   EGFrameFlags_AlphaFadeIn | EGFrameFlags_AlphaFadeOut));
}

// The games table's skip, offered while one of its five puzzles is
// unsolved. Its rules come after the puzzles' own, which go first when both
// could fire.
void OfferBonusSkip(CGLevel& level) {
    CGCountedRef<CGLevelFrame> bonus;
    bonus.Adopt(level.FindFrame(kSampleBonusFrame));
    if (!bonus) return;
    SampleBorder_OfferSkipWhileUnsolved(*bonus.Peek(), kSampleBonusFrame,
                                        {kSampleBonusSolved, kSampleBonusCubesSolved, kSampleBonusBallsSolved,
                                         kSampleBonusMazeSolved, kSampleBonusKeysSolved});
}

void AddSysCommand(CGLevel& level, const char16_t* name, CGEvent* event) {
    auto* command = new CGSysCommand();
    command->m_strCmdID.Assign(name);
    command->m_pEventsArray.Adopt(new CGEventArray());
    command->m_pEventsArray->Add(event);
    event->Release();
    level.AddSysCommand(command);
    command->Release();
}

// The back button's command, and the skip button's (shown only in the
// frames with puzzles, each of which points the skip command at its own
// puzzles as it becomes active).
void AddButtonCommands(CGLevel& level) {
    AddSysCommand(level, u"SysCmd_BtnBack", Command(EGCEC_SetActiveFrame, u"Root\\Manor\\"));
    AddSysCommand(level, kSampleSkipCommand, SampleBorder_SkipFrame(u"Root\\Manor\\Desk"));
}

}  // namespace

void SampleLevel_SetHintPoint(CGLevelFrame& frame, const char16_t* name, float x, float y) {
    CGCountedRef<CGLevelObject> object;
    object.Adopt(frame.FindChildByName(name));
    if (!object) return;
    object->m_vHintPos = {x, y, 0.0f};
    object->m_blHintPosEnable = true;
}

CGLevel* SampleLevel_NewHubLevel(const char16_t* name, const char16_t* hub, CGLevelFrame** hubFrame) {
    auto* level = new CGLevel();
    level->SetLevelName(name);
    *hubFrame = AddFrame(*NewRootAndTemplates(*level), hub, EGFrameType_Hub, 0);
    return level;
}

void SampleLevel_Ready(CGLevel& level, CGLevelFrame& active) {
    level.EnsureConstructFrame();
    level.CreateLogicVM(nullptr);
    level.SetActiveFrame(&active);
}

CGLevel* SampleLevel_Build(CGERenderer& renderer) {
    Tiles_RegisterKinds();
    auto* level = new CGLevel();
    level->SetLevelName(u"sample");
    CGLevelFrame* root = NewRootAndTemplates(*level);
    root->m_nFrameType = EGFrameType_Inventory;
    SampleScenes_AddItemPicture(renderer, *root, u"key_inv", u"key_inv.png", 64, 64, EGLevObjFlags_Enable);
    CGLevelFrame* templates = level->PeekTemplatesFrame();
    AddRule(*templates, u"manor_OnActive", {}, {u"manor_entered"}, CGProduction::kEnable | CGProduction::kOneTime);
    CGLevelFrame* manor = AddFrame(*root, u"Manor", EGFrameType_Hub,
                                   EGFrameFlags_AlphaFadeIn | EGFrameFlags_ShowMapEnable |
                                       EGFrameFlags_ShowHintEnable);
    FillManor(renderer, *manor);
    FillDesk(renderer, *AddFrame(*manor, u"Desk", EGFrameType_MiniZoom,
                                 EGFrameFlags_AlphaFadeIn | EGFrameFlags_AlphaFadeOut |
                                     EGFrameFlags_ShowHintEnable));
    SampleBonusScene_Add(renderer, *manor);
    SampleBonusCubes_Add(renderer, *manor);
    SampleBonusPuzzles_Add(renderer, *manor);
    OfferBonusSkip(*level);
    SampleHiddenObjectScene_Add(renderer, *level);
    SampleLevelPlay_Add(*level);
    level->EnsureConstructFrame();
    auto* goal = new CGTargetString(u"find_key");
    level->AddTargetString(goal, false);
    goal->Release();
    auto* gameGoal = new CGTargetString(kSampleDeskGameTarget);
    level->AddTargetString(gameGoal, false);
    gameGoal->Release();
    level->PeekTextHelp()->Add(1, u"hint_desk", u"Look at the desk.");
    AddButtonCommands(*level);
    level->CreateLogicVM(nullptr);
    level->SetActiveFrame(manor);
    return level;
}

std::vector<SamplePicture> SampleLevel_Pictures() {
    plat::gfx::Image picture;
    picture.width = picture.height = kDeskGameCells * kDeskGameTile;
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) picture.pixels.push_back(DeskGameTexel(x, y));
    }
    std::vector<SamplePicture> pictures;
    pictures.push_back({kSampleDeskGameOverPicture, Tinted(picture, 0xFFFFFFFFu)});
    pictures.push_back({kSampleDeskGameSelectPicture, Tinted(picture, 0xFFFFD700u)});
    pictures.push_back({kSampleDeskGamePicture, std::move(picture)});
    plat::gfx::Image white;
    white.width = white.height = 4;
    white.pixels.assign(16, 0xFFFFFFFFu);
    pictures.push_back({kSampleWhitePicture, std::move(white)});
    return pictures;
}

bool SampleLevel_WritePictureFiles(const std::string& dataFolder, const std::vector<SamplePicture>& pictures,
                                   std::string& error) {
    for (const SamplePicture& picture : pictures) {
        std::vector<uint8_t> png;
        if (!plat::gfx::EncodePng(picture.image, png, error)) return false;
        const std::u16string name16(picture.file);
        const std::string path = dataFolder + "/" + std::string(name16.begin(), name16.end());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        out.close();
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

bool SampleLevel_WritePictures(const std::string& dataFolder, std::string& error) {
    return SampleLevel_WritePictureFiles(dataFolder, SampleLevel_Pictures(), error);
}

CGLevel* SampleLevel_BuildSynthetic(CGERenderer& renderer, const SyntheticLevelSettings& settings) {
    auto* level = new CGLevel();
    level->SetLevelName(u"synthetic");
    CGLevelFrame* root = NewRootAndTemplates(*level);
    for (int32_t f = 0; f < settings.frames; ++f) {
        const std::string number = std::to_string(f);
        const std::u16string frameName = u"Frame" + std::u16string(number.begin(), number.end());
        CGLevelFrame* frame = AddFrame(*root, frameName.c_str(), EGFrameType_FullScreenZoom, 0);
        frame->m_blOnDemandLoading = settings.onDemand ? 1 : 0;
        for (int32_t i = 0; i < settings.objects; ++i) {
            const std::string index = std::to_string(f) + "_" + std::to_string(i);
            const std::u16string name = u"pic_" + std::u16string(index.begin(), index.end());
            const CGVector3 position{static_cast<float>((i * 131) % 1300), static_cast<float>((i * 71) % 700),
                                     static_cast<float>(i % 10)};
            SampleScenes_AddPicture(renderer, *frame, name.c_str(), settings.texture, position, 64, 64, kClickable,
                      settings.facesPerObject);
            if (i % 10 != 0) continue;
            const std::u16string flag = u"seen_" + std::u16string(index.begin(), index.end());
            AddVariable(*frame, flag.c_str(), false);
            AddRule(*frame, flag.c_str(), {name.c_str()}, {flag.c_str()});
        }
    }
    level->EnsureConstructFrame();
    level->CreateLogicVM(nullptr);
    level->SetActiveFrame(root);
    return level;
}

}  // namespace kv3tools
