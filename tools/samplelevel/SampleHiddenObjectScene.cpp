// The sample level's hidden-object scene: the study behind the hub's locked
// door, its text items in the inventory frame, its hint rules and template.
#include "tools/samplelevel/SampleHiddenObjectScene.h"

#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "objects/CGActiveRectLevelObject.h"
#include "objects/CGContainerLevelObject.h"
#include "objects/CGHintLevelObject.h"
#include "objects/CGPortalLevelObject.h"
#include "objects/CGReplaceLevelObject.h"
#include "objects/CGStaticLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "objects/CGTxtMsgLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGChanelData.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLetter.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGProduction.h"
#include "scene/CGReplaceLOEvent.h"
#include "scene/CGShowDialogEvent.h"
#include "scene/CGSysCommand.h"
#include "scene/CGTargetString.h"
#include "scene/FrameFlags.h"
#include "scene/LevelObjectFlags.h"
#include "tools/samplelevel/SampleBorderMessages.h"
#include "tools/samplelevel/SampleLevel.h"
#include "tools/samplelevel/SampleLevelPlay.h"
#include "tools/samplelevel/SampleScenePictures.h"

namespace kv3tools {
namespace {

using namespace KV3;

constexpr uint32_t kHiddenObjectSceneShown = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
constexpr uint32_t kHiddenObjectSceneClickable =
    kHiddenObjectSceneShown | EGLevObjFlags_UILogicClick | EGLevObjFlags_Click;
constexpr int32_t kTextItems = 1;
constexpr int32_t kInventoryItems = 2;
constexpr int32_t kObjectsToFind = 3;
// Pixels per second: a flight across the screen takes about half a second.
constexpr float kFlyingSpeed = 2000.0f;
constexpr const char16_t* kHintCommand = u"SysCmd_BtnHelp";
// The study's rule that starts its search while it is unsolved.
constexpr const char16_t* kStudySearchRule = u"study_search";
// The border window's controls the study swaps: its list of things to find
// and the inventory's tab control.
constexpr const char16_t* kBorderList = u"wnd_border\\ho_list";
constexpr const char16_t* kBorderInventory = u"wnd_border\\tabctrl_inv";

struct SObject {
    const char16_t* name;
    float x, y, w, h;
    const char16_t* texture;
};
// The things to find, in the order of kSampleHiddenObjects: a coin on a
// shelf among brass, a quill on the table among papers and plumes, a lens
// on a shelf beside a clock and a globe.
constexpr SObject kHidden[kObjectsToFind] = {
    {kSampleHiddenObjects[0], kSampleLeft + 380, 330, 48, 48, kSampleHiddenPictures[0]},
    {kSampleHiddenObjects[1], kSampleLeft + 700, 470, 40, 96, kSampleHiddenPictures[1]},
    {kSampleHiddenObjects[2], kSampleLeft + 1020, 240, 64, 64, kSampleHiddenPictures[2]}};
static_assert(std::size(kSampleHiddenObjects) == kObjectsToFind);

void AddChild(IGLVCAPI& parent, CGLevelObject* child) {
    parent.AddChild(child);
    child->Release();
}

void HiddenObjectSceneAddArea(CGLevelFrame& frame, const char16_t* name, const CGRect& rect, uint32_t flags) {
    auto* area = new CGActiveRectLevelObject();
    area->SetName(name);
    area->m_rcActiveRect = rect;
    area->m_nAvailableFlags |= flags;
    area->m_nFlags = flags;
    AddChild(frame, area);
}

void HiddenObjectSceneAddVariable(CGLevelFrame& frame, CGBasicLogicVariable* variable, const char16_t* name) {
    variable->m_strName.Assign(name);
    frame.AddVariable(variable);
    variable->Release();
}

// A counter that reads true while it holds `trueFrom` or more.
void AddCounter(CGLevelFrame& frame, const char16_t* name, int32_t trueFrom) {
    auto* counter = new CGRefCounterLogicVariable();
    counter->AddInterval(trueFrom, 0x7FFFFFFF);
    HiddenObjectSceneAddVariable(frame, counter, name);
}

CGSimpleLetter* HiddenObjectSceneLetter(const char16_t* name, bool hintMark = false) {
    auto* letter = new CGSimpleLetter();
    letter->m_strName.Assign(name);
    letter->m_blHintMark = hintMark;
    return letter;
}

CGProduction* HiddenObjectSceneAddRule(CGLevelFrame& frame, const char16_t* name,
                                       std::initializer_list<CGSimpleLetter*> left,
                                       std::initializer_list<const char16_t*> right, int32_t flags) {
    auto* rule = new CGProduction();
    rule->m_strName.Assign(name);
    rule->SetFlags(flags, ~flags);
    for (CGSimpleLetter* letter : left) rule->AddLeftLetter(letter);
    for (const char16_t* letter : right) rule->AddRightLetter(HiddenObjectSceneLetter(letter));
    frame.AddProduction(rule);
    return rule;
}

void Add(CGProduction& rule, CGEvent* event) {
    rule.AddEvent(event);
    event->Release();
}

CGCmdEvent* HiddenObjectSceneCommand(int32_t id, const char16_t* frame = u"", const char16_t* object = u"") {
    auto* event = new CGCmdEvent();
    event->m_nCmdID = id;
    event->SetAddress(EGFrameAddr_System, EGEventHandler_System, u"");
    event->m_strFrameID.Assign(frame);
    event->m_strLOID.Assign(object);
    return event;
}

// A message for the game (the logic machine's user handler).
CGCmdStringEvent* Message(const char16_t* text) {
    auto* event = new CGCmdStringEvent();
    event->SetAddress(EGFrameAddr_UserHandler, EGEventHandler_System, u"");
    event->m_strCmdID.Assign(text);
    return event;
}

// Adds 1 to a counter of the study, wherever the event is sent from.
CGCounterEvent* CountInStudy(const char16_t* counter) { return SampleLevelPlay_CountIn(kSampleStudyFrame, counter); }

// GUI messages that show the border's list of things to find and hide its
// inventory, or the reverse.
CGChanelDataEvent* ShowHiddenObjectList(bool show) {
    return SampleBorder_Visibility({{kBorderList, show}, {kBorderInventory, !show}});
}

CGLevelFrame* Frame(CGLevel& level, const char16_t* path) {
    CGLevelFrame* frame = level.FindFrame(path);
    if (frame) frame->Release();  // the level holds it
    return frame;
}

// ---- The hub ----

constexpr const char16_t* kStudyDoorOpen = u"study_door_open";
constexpr const char16_t* kDoorLockedMessage = u"door_locked";
constexpr const char16_t* kDoorLockedKeyHeldMessage = u"door_locked_key_held";
// The locked door's message takes no click for this long, so the click
// that showed it (or the second click of a double click) does not put it
// away unread.
constexpr float kDoorMessageGuardSeconds = 0.5f;

// A message over the hall, hidden until a rule shows it. It stays until the
// player clicks (anywhere: it covers the whole screen for clicks), however
// long the player takes to read it in their language; that click only puts
// it away.
void AddDoorMessage(CGLevelFrame& manor, const char16_t* name, const char16_t* text) {
    auto* message = new CGTxtMsgLevelObject();
    message->SetName(name);
    message->m_strLocID.Assign(text);
    message->m_strFontName.Assign(u"Font_Candara_19i");
    message->m_fTextWidth = 360.0f;
    message->m_dwFontColor = 0xFFF0E8D8u;
    message->m_dwBackColor = 0xE0302418u;
    message->m_dwBorderColor = 0xFFC8A860u;
    message->m_fBorderMarginH = message->m_fBorderMarginV = 16.0f;
    message->m_vPos = {kSampleLeft + 880, 460, 0};
    message->SetDelayComplete(kDoorMessageGuardSeconds);
    // The frame counts the delay down only for an object that asks for time,
    // and the rule that hides the message again takes only an enabled one.
    // Without AutoLogic among its flags the message, its delay over, is
    // complete for a click alone: the rule waits for that click.
    // With WantUI it captures the clicks of its delay, so only a click after
    // the guard fires the rule, and none reaches the door or the key under it
    // (the door clicked twice would hide it again, the key be taken). A key
    // held on the pointer still drops through it onto the door.
    constexpr uint32_t kClicks = EGLevObjFlags_Click | EGLevObjFlags_WantUI;
    message->m_nAvailableFlags |= kHiddenObjectSceneShown | EGLevObjFlags_WantTU | kClicks;
    message->m_nAvailableFlags &= ~static_cast<uint32_t>(EGLevObjFlags_AutoLogic);
    message->m_nFlags = EGLevObjFlags_WantTU | EGLevObjFlags_Enable | kClicks;
    AddChild(manor, message);
    const std::u16string hide = std::u16string(name) + u"_read";
    HiddenObjectSceneAddRule(manor, hide.c_str(), {HiddenObjectSceneLetter(name)}, {}, CGProduction::kEnable);
}

CGSimpleLetter* HiddenObjectSceneNotLetter(const char16_t* name) {
    CGSimpleLetter* letter = HiddenObjectSceneLetter(name);
    letter->m_blNot = true;
    return letter;
}

// A click on the locked door says why it stays shut: before the key is
// found, that its key lies somewhere in the hall; once the key is in the
// bar, to use it on the door.
void AddLockedDoorMessages(CGLevelFrame& manor) {
    AddDoorMessage(manor, kDoorLockedMessage, u"msg_door_locked");
    AddDoorMessage(manor, kDoorLockedKeyHeldMessage, u"msg_door_locked_key_held");
    HiddenObjectSceneAddRule(manor, u"study_locked",
                             {HiddenObjectSceneLetter(kSampleStudyDoor), HiddenObjectSceneNotLetter(kSampleStudyUnlocked),
                              HiddenObjectSceneNotLetter(kSampleKeyFound)},
                             {kSampleStudyDoor, kDoorLockedMessage}, CGProduction::kEnable);
    // A variable named on the left is spent by the firing: the key's mark
    // is named on the right again.
    HiddenObjectSceneAddRule(manor, u"study_locked_key_held",
                             {HiddenObjectSceneLetter(kSampleStudyDoor), HiddenObjectSceneNotLetter(kSampleStudyUnlocked),
                              HiddenObjectSceneLetter(kSampleKeyFound)},
                             {kSampleStudyDoor, kSampleKeyFound, kDoorLockedKeyHeldMessage}, CGProduction::kEnable);
}

// The hub's key flies into the inventory when it is taken.
void TakeKeyIntoInventory(CGLevel& level, CGLevelFrame& manor) {
    CGLevelFrame* root = level.PeekRootFrame();
    CGCountedRef<CGLevelObject> item;
    if (root) item.Adopt(root->FindChildByName(kSampleKeyItem));
    if (!item) return;
    item->m_nInventoryCategory = kInventoryItems;
    // UILogicDrag lets a requested hint see the key as something to drop.
    item->m_nAvailableFlags |= kHiddenObjectSceneShown | EGLevObjFlags_DragAndDrop | EGLevObjFlags_UILogicDrag;
    item->m_nFlags = EGLevObjFlags_Enable | EGLevObjFlags_DragAndDrop | EGLevObjFlags_UILogicDrag;
    CGProduction* take = manor.FindProduction(u"take_key");
    if (!take) return;
    auto* fly = new CGAddToInventoryEvent();
    fly->SetAddress(EGFrameAddr_System, EGEventHandler_System, u"");
    fly->m_strFlyLOID.Assign(u"manor_key");
    fly->m_strNewLOID.Assign(kSampleKeyItem);
    Add(*take, fly);
}

// The open door's way into the study: a portal over the door, in front of
// it, hidden (and the study's discovery locked) until the door is
// unlocked. A click on it opens the study; a hint asked in the hall while
// the study still has something to find points at it, and since it is no
// rule, the map does not mark the hall for it.
void AddStudyPortal(CGLevelFrame& manor) {
    auto* portal = new CGPortalLevelObject();
    portal->SetName(kSampleStudyPortal);
    portal->m_rcActiveRect = {kSampleLeft + 820, 160, kSampleLeft + 940, 420, 1};
    portal->SetTargetFrameAddress(kSampleStudyFrame);
    // The sample's hints show no glints.
    portal->m_nAvailableFlags &= ~static_cast<uint32_t>(EGLevObjFlags_Glint);
    portal->m_nFlags &= ~static_cast<uint32_t>(EGLevObjFlags_Glint | EGLevObjFlags_Visible);
    // A portal always sets the pointer while it is under it, and an empty
    // name hides the pointer: over the open door it keeps the door's cog.
    portal->m_strMouseCur.Assign(u"action");
    AddChild(manor, portal);
}

// The study door: the key dropped on it unlocks it (and is used up), it
// stands open and its portal shows; a click on it then opens the study. A
// click while it is locked says so for a moment. The door is named on the
// right side too, so it stays in play. The unlocking rule serves as a hint:
// the door and the key in the bar.
void AddStudyDoor(CGERenderer& renderer, CGLevelFrame& manor) {
    // UILogicDrag lets a requested hint see the door as a place to drop on,
    // so the hint leads to the door while the key waits in the bar.
    HiddenObjectSceneAddArea(manor, kSampleStudyDoor, {kSampleLeft + 820, 160, kSampleLeft + 940, 420, 2},
                             kHiddenObjectSceneClickable | EGLevObjFlags_DragPair | EGLevObjFlags_UILogicDrag);
    SampleLevel_SetHintPoint(manor, kSampleStudyDoor, kSampleLeft + 880, 290);
    // Locked or open, a click on the door acts on it.
    SampleScenes_SetMouseCursor(manor, kSampleStudyDoor, u"action");
    SampleScenes_AddPicture(renderer, manor, kStudyDoorOpen, kSampleStudyDoorOpenPicture,
                            {kSampleLeft + 808, 146, 5}, 144, 278, kHiddenObjectSceneShown);
    SampleScenes_Hide(manor, kStudyDoorOpen);
    AddStudyPortal(manor);
    HiddenObjectSceneAddVariable(manor, new CGLogicVariable(), kSampleStudyUnlocked);
    CGProduction* unlock = HiddenObjectSceneAddRule(
        manor, u"unlock_study",
        {HiddenObjectSceneLetter(kSampleStudyDoor, true), HiddenObjectSceneLetter(kSampleKeyItem, true)},
        {kSampleStudyUnlocked, kSampleStudyDoor, kStudyDoorOpen, kSampleStudyPortal},
        CGProduction::kHint | CGProduction::kEnable | CGProduction::kOneTime);
    AddLockedDoorMessages(manor);
    // The key dropped through a locked message opens the door: the message
    // that says it is locked goes with it.
    for (const char16_t* message : {kDoorLockedMessage, kDoorLockedKeyHeldMessage}) {
        auto* hide = new CGLogicEvent();
        hide->SetAddress(EGFrameAddr_FramePath, EGEventHandler_LOID, message);
        hide->m_strFrameID.Assign(u"Root\\Manor\\");
        hide->m_nOff = EGLevObjFlags_Visible;
        Add(*unlock, hide);
    }
}

// ---- The study ----

// Each thing to find fires its own hint rule: it flies to its text line
// (a counted entry of the border's list) and counts as found.
void AddFind(CGERenderer& renderer, CGLevelFrame& study, const SObject& look) {
    SampleScenes_AddPicture(renderer, study, look.name, look.texture, {look.x, look.y, 2}, look.w, look.h,
                            kHiddenObjectSceneClickable);
    SampleLevel_SetHintPoint(study, look.name, look.w * 0.5f, look.h * 0.5f);
    const std::u16string rule = std::u16string(u"find_") + look.name;
    CGProduction* find = HiddenObjectSceneAddRule(study, rule.c_str(), {HiddenObjectSceneLetter(look.name, true)}, {},
                                 CGProduction::kHint | CGProduction::kEnable | CGProduction::kOneTime);
    auto* fly = new CGAutoReplaceLOEvent();
    fly->SetAddress(EGFrameAddr_System, EGEventHandler_System, look.name);
    fly->m_strReplacedLOIDSuff.Assign(u"_i");
    fly->m_strNewLOIDSuff.Assign(u"");
    fly->m_blCutPrefix = false;
    // The greyed line stays in the list.
    fly->m_blDelReplacedLO = false;
    fly->m_strISpyListContainerID.Assign(kSampleHiddenItems);
    Add(*find, fly);
    Add(*find, CountInStudy(kSampleStudyFound));
}

void FillStudy(CGERenderer& renderer, CGLevelFrame& study) {
    study.m_strOnCloseSetActiveFramePath.Assign(u"Root\\Manor\\");
    study.m_strBorderID.Assign(u"study");
    // The story book's chapter of the study opens once the study is
    // reached; the game unlocks a chapter only the first time.
    CGCmdStringEvent* book = Message(u"book");
    book->m_strSecondCmdID.Assign(kSampleStudyBookChapter);
    if (!study.m_pOnActiveEvents) study.m_pOnActiveEvents.Adopt(new CGEventArray());
    study.m_pOnActiveEvents->Add(book);
    book->Release();
    SampleScenes_AddPicture(renderer, study, u"study_wall", kSampleStudyPicture, {kSampleLeft, 0, 10}, 1366, 768,
                            kHiddenObjectSceneShown);
    for (const SObject& look : kHidden) AddFind(renderer, study, look);
    AddCounter(study, kSampleStudyFound, kObjectsToFind);
    AddCounter(study, kSampleStudyHints, 1);
    HiddenObjectSceneAddVariable(study, new CGLogicVariable(), kSampleStudySolved);
    CGProduction* done =
        HiddenObjectSceneAddRule(study, u"study_done", {HiddenObjectSceneLetter(kSampleStudyFound)},
                                 {kSampleStudySolved}, CGProduction::kEnable | CGProduction::kOneTime);
    Add(*done, Message(u"ispy_complete"));
    Add(*done, HiddenObjectSceneCommand(EGCEC_DelTarget, u"", kSampleStudyTarget));
    HiddenObjectSceneAddArea(study, u"study_close", {kSampleLeft + 1000, 84, kSampleLeft + 1083, 160, 0},
                             kHiddenObjectSceneClickable);
    CGProduction* close = HiddenObjectSceneAddRule(study, u"close_study", {HiddenObjectSceneLetter(u"study_close")},
                                                   {u"study_close"}, CGProduction::kEnable);
    CGCmdEvent* back = HiddenObjectSceneCommand(EGCEC_CloseFrame);
    back->SetAddress(EGFrameAddr_Active, EGEventHandler_Frame, u"");
    Add(*close, back);
}

// The study's search starts or goes on ("ispy_enable") only while it is
// unsolved: a rule of the study whose left part is kSampleStudySolved
// false, called by name (skipped by every search of rules, so it fires only
// when called). The variable is the level's own, saved with it, so a saved
// game decides by what it holds.
CGSysCommandEvent* StartStudySearch(CGLevelFrame& study) {
    CGSimpleLetter* unsolved = HiddenObjectSceneLetter(kSampleStudySolved);
    unsolved->m_blNot = true;
    CGProduction* start = HiddenObjectSceneAddRule(study, kStudySearchRule, {unsolved}, {},
                                                   CGProduction::kEnable | CGProduction::kSkipped);
    Add(*start, Message(u"ispy_enable"));
    auto* call = new CGSysCommandEvent();
    call->SetOpCode(CGSysCommandEvent::kExecSubRoutine);
    call->m_strSubRoutineID.Assign(kStudySearchRule);
    call->m_strCallFrame.Assign(kSampleStudyFrame);
    call->m_strSubRoutineFrame.Assign(kSampleStudyFrame);
    return call;
}

// However the study is entered (its door or the map) the border shows its
// list, the search starts or goes on while it is unsolved and the map's
// button shows: the study's own events on becoming active, which also run
// when the level comes back live with the study active (after the border
// was reset by the closing rule below). However it is left the border gets
// its inventory back and the search waits ("ispy_disable"): the rule the
// templates frame holds for the study's border id.
void AddStudyEntryAndExit(CGLevelFrame& study, CGLevelFrame& templates) {
    SampleBorder_Append(study.m_pOnActiveEvents, ShowHiddenObjectList(true));
    SampleBorder_Append(study.m_pOnActiveEvents, StartStudySearch(study));
    // With a second place to go the map's button shows.
    SampleBorder_Append(study.m_pOnActiveEvents, Message(u"show_map"));
    CGProduction* leave = HiddenObjectSceneAddRule(templates, u"study_OnClose", {}, {}, CGProduction::kEnable);
    Add(*leave, ShowHiddenObjectList(false));
    Add(*leave, Message(u"ispy_disable"));
}

// The text items of the border's list: one counted line per thing to find,
// named after it with "_i" in place of its number.
void AddTextItems(CGLevelFrame& root) {
    auto* items = new CGContainerLevelObject();
    items->SetName(kSampleHiddenItems);
    items->m_nInventoryCategory = kTextItems;
    items->m_nAvailableFlags |= kHiddenObjectSceneShown;
    items->m_nFlags |= kHiddenObjectSceneShown;
    for (const SObject& look : kHidden) {
        std::u16string name(look.name);
        name.replace(name.rfind(u'_'), std::u16string::npos, u"_i");
        auto* line = new CGTextStringLevelObject();
        line->SetName(name.c_str());
        line->m_strFontName.Assign(u"Font_system");
        line->SetLook(120.0f, 0xFFF0E8D8u, 0xFF707070u, 0);
        line->m_nInventoryCategory = kTextItems;
        line->m_nAvailableFlags |= kHiddenObjectSceneShown;
        line->m_nFlags |= kHiddenObjectSceneShown;
        AddChild(*items, line);
    }
    AddChild(root, items);
}

// The replace template every flight uses, and the template of a requested
// hint's marker: a glow of light centred on the marked point, in front of
// the object; a hint asked in the study is counted there.
void AddTemplates(CGERenderer& renderer, CGLevelFrame& templates) {
    auto* flight = new CGReplaceLevelObject();
    flight->SetName(u"replace_default");
    flight->m_blScale = false;
    flight->m_fFlyingSpeed = kFlyingSpeed;
    AddChild(templates, flight);
    auto* hint = new CGHintLevelObject();
    hint->SetName(u"hint_asked");
    hint->m_nMinLettersCount = 1;
    auto* glow = new CGStaticLevelObject();
    CGExpSimpleGeometryR* geometry =
        SampleScenes_PictureGeometry(renderer, u"hint_glow", kSampleHintGlowPicture, kSampleHintGlowSize,
                                     kSampleHintGlowSize);
    glow->SetGeometry(geometry);
    if (geometry) geometry->Release();
    glow->SetName(u"hint_glow");
    glow->m_vPos = {-kSampleHintGlowSize * 0.5f, -kSampleHintGlowSize * 0.5f, -1.0f};
    glow->m_nAvailableFlags |= kHiddenObjectSceneShown;
    glow->m_nFlags = kHiddenObjectSceneShown;
    AddChild(*hint, glow);
    CGCounterEvent* counted = CountInStudy(kSampleStudyHints);
    counted->SetAddress(EGFrameAddr_Active, EGEventHandler_Frame, u"");
    counted->m_strLOID.Assign(kSampleStudyHints);
    hint->OnActivateEventsCommon().Add(counted);
    counted->Release();
    AddChild(templates, hint);
}

// The hint button's command: a requested hint.
void AddHintCommand(CGLevel& level) {
    auto* command = new CGSysCommand();
    command->m_strCmdID.Assign(kHintCommand);
    command->m_pEventsArray.Adopt(new CGEventArray());
    CGCmdEvent* hint = HiddenObjectSceneCommand(EGCEC_DoHint);
    command->m_pEventsArray->Add(hint);
    hint->Release();
    level.AddSysCommand(command);
    command->Release();
}

}  // namespace

void SampleHiddenObjectScene_Add(CGERenderer& renderer, CGLevel& level) {
    CGLevelFrame* manor = Frame(level, u"Root\\Manor\\");
    CGLevelFrame* root = level.PeekRootFrame();
    CGLevelFrame* templates = level.PeekTemplatesFrame();
    if (!manor || !root || !templates) return;
    TakeKeyIntoInventory(level, *manor);
    AddStudyDoor(renderer, *manor);
    auto* study = new CGLevelFrame();
    study->SetName(u"Study");
    study->m_nFrameType = EGFrameType_HO;
    study->m_nFlags |= EGFrameFlags_AlphaFadeIn | EGFrameFlags_ShowHintEnable | EGFrameFlags_ShowAchievement |
                       EGFrameFlags_ShowMapEnable;
    manor->AddChildFrame(study);
    FillStudy(renderer, *study);
    AddStudyEntryAndExit(*study, *templates);
    study->Release();
    AddTextItems(*root);
    AddTemplates(renderer, *templates);
    auto* goal = new CGTargetString(kSampleStudyTarget);
    level.AddTargetString(goal, false);
    goal->Release();
    AddHintCommand(level);
}

}  // namespace kv3tools
